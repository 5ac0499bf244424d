// The cache configuration status dump over a scripted controller: the
// extended cache-disabled map read only where it lies inside what the
// controller sent.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/diagnostic/cache_config_status_dump.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/tests/scripted_controller.h"

namespace {

using Operations::FindChildByName;
using Operations::RecordNode;
using qmvlk_test::Children;
using qmvlk_test::Meaning;
using qmvlk_test::ScriptedController;
using qmvlk_test::Text;

constexpr std::uint8_t kCacheStatus = 0xC1;

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

RecordNode NewParent() { return RecordNode(new Core::AttributeComposite()); }

RecordNode Member(const RecordNode& parent, const char* name) {
  return FindChildByName(Children(parent).at(0), name);
}

TEST(CacheConfigStatusDumpTest, TheExtendedMapIsReadOnlyInsideWhatTheControllerSent) {
  qmvlk_test::RegisterLayouts();
  const struct {
    std::uint16_t maxLogicalDrives;
    std::uint32_t total;  // the length the controller reports
    std::uint16_t offset;
    const char* size;  // of the extended map's record; "-" for none
  } cases[] = {
      {32, 512, 256, "-"},  // no extended map below 33 logical drives
      {33, 512, 256, "40"},
      {64, 512, 256, "64"},
      {64, 512, 504, "64"},  // its last byte is the structure's last
      {64, 512, 505, "-"},   // one byte past what was sent
      {64, 512, 0xFFFF, "-"},
      {64, 700, 692, "64"},  // inside the longer structure the controller reported
      {64, 700, 693, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxLogicalDrives) + " drives, offset " + std::to_string(c.offset));
    ScriptedController controller;
    controller.maxLogicalDrives = c.maxLogicalDrives;
    std::vector<std::uint8_t> status(c.total, 0);
    Put16(status, 9, c.offset);
    Put32(status, 16, c.total);
    if (c.offset + 8u <= c.total) status[c.offset] = 0x05;
    controller.answers[kCacheStatus] = status;
    const RecordNode parent = NewParent();
    Operations::DumpCacheConfigStatus(controller, parent);
    const RecordNode structure = Children(parent).at(0);
    ASSERT_EQ(Text(structure, "ATTR_NAME_NAME"), "CACHE_CONFIG_STATUS");
    const std::vector<RecordNode> members = Children(structure);
    ASSERT_FALSE(members.empty());
    const RecordNode last = members.back();
    const bool extended = Text(last, "ATTR_NAME_NAME") == "bExtendedCacheDisabledMap";
    EXPECT_EQ(extended ? Text(last, "ATTR_NAME_SIZE") : "-", c.size);
    if (!extended) continue;
    EXPECT_EQ(Text(last, "ATTR_NAME_OFFSET"), std::to_string(c.offset));
    EXPECT_EQ(Text(last, "ATTR_NAME_TYPE"), "BYTE []");
    EXPECT_EQ(Text(last, "ATTR_NAME_VALUE").substr(0, 9), "0x05 0x00");
  }
}

}  // namespace
