// The cache configuration status and controller parameters dumps over a
// scripted controller: the extended cache-disabled map read only where it
// lies inside what the controller sent, and the priorities and elevator
// sort by the configured logical-drive count, and the local NVRAM's raw
// member over the whole buffer read.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/diagnostic/cache_config_status_dump.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "operations/diagnostic/controller_parameters_dump.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/local_nvram_dump.h"
#include "operations/diagnostic/tests/scripted_controller.h"

namespace {

using Operations::FindChildByName;
using Operations::RecordNode;
using qmvlk_test::Children;
using qmvlk_test::Meaning;
using qmvlk_test::ScriptedController;
using qmvlk_test::Text;

constexpr std::uint8_t kIdentify = 0x11;
constexpr std::uint8_t kParameters = 0x64;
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

// The identify answer of a controller with count logical drives: the
// byte at 0, or 0xFF and the word at 154.
std::vector<std::uint8_t> Identify(std::uint8_t configured, std::uint16_t extended = 0) {
  std::vector<std::uint8_t> bytes(512, 0);
  bytes[0] = configured;
  Put16(bytes, 154, extended);
  return bytes;
}

TEST(ControllerParametersDumpTest, PrioritiesAndElevatorSortFollowTheConfiguredCount) {
  qmvlk_test::RegisterLayouts();
  const struct {
    std::vector<std::uint8_t> identify;  // empty: the identify is refused
    bool identifyFails;                  // the answer comes with a failed status
    std::uint8_t priority;              // both priority bytes
    const char* rebuild;
    const char* rapidRebuild;
    const char* expand;
    const char* elevator;  // with bElevatorState 1
  } cases[] = {
      {Identify(0), false, 118, "MEDIUM", "RAPID_HIGH", "MEDIUM", "ENABLED"},
      {{}, false, 0, "MEDIUM", "RAPID_HIGH", "MEDIUM", "ENABLED"},
      {Identify(0xFF, 0), false, 118, "MEDIUM", "RAPID_HIGH", "MEDIUM", "ENABLED"},
      {Identify(3), false, 0, "LOW", "RAPID_LOW", "LOW", "DISABLED"},
      {Identify(3), false, 1, "MEDIUM", "RAPID_LOW", "MEDIUM", "DISABLED"},
      {Identify(3), false, 64, "MEDIUM", "RAPID_LOW", "MEDIUM", "DISABLED"},
      {Identify(3), false, 65, "MEDIUM", "RAPID_HIGH", "MEDIUM", "DISABLED"},
      {Identify(3), false, 68, "MEDIUM", "RAPID_MEDIUM", "MEDIUM", "DISABLED"},
      {Identify(3), false, 76, "MEDIUM", "RAPID_MEDIUM_HIGH", "MEDIUM", "DISABLED"},
      {Identify(3), false, 117, "MEDIUM", "RAPID_HIGH", "MEDIUM", "DISABLED"},
      {Identify(3), false, 118, "HIGH", "RAPID_HIGH", "HIGH", "DISABLED"},
      {Identify(0xFF, 300), false, 118, "HIGH", "RAPID_HIGH", "HIGH", "DISABLED"},
      // A failed identify's count is read from what it delivered.
      {Identify(3), true, 118, "HIGH", "RAPID_HIGH", "HIGH", "DISABLED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("identify " + std::to_string(c.identify.empty() ? -1 : c.identify[0]) + ", byte " +
                 std::to_string(c.priority));
    for (const bool rapid : {false, true}) {
      ScriptedController controller;
      if (!c.identify.empty()) controller.answers[kIdentify] = c.identify;
      if (c.identifyFails) controller.failedAnswers.push_back(kIdentify);
      std::vector<std::uint8_t> parameters(512, 0);
      parameters[10] = 1;
      parameters[14] = c.priority;
      parameters[15] = c.priority;
      controller.answers[kParameters] = parameters;
      const RecordNode parent = NewParent();
      Operations::DumpControllerParameters(rapid, controller, parent);
      ASSERT_EQ(controller.asked.size(), 2u);
      EXPECT_EQ(controller.asked[0].first, kIdentify);
      EXPECT_EQ(controller.asked[1].first, kParameters);
      EXPECT_EQ(Meaning(Member(parent, "bRebuildPriority")),
                std::string("ATTR_VALUE_REBUILD_PRIORITY_") + (rapid ? c.rapidRebuild : c.rebuild));
      EXPECT_EQ(Meaning(Member(parent, "bExpandPriority")), std::string("ATTR_VALUE_EXPAND_PRIORITY_") + c.expand);
      EXPECT_EQ(Meaning(Member(parent, "bElevatorState")), std::string("ATTR_VALUE_ELEVATOR_SORT_") + c.elevator);
    }
  }
}

}  // namespace

// The raw NVRAM member formats the whole buffer the read filled: the
// structure's bytes, or more where the controller's transfer size for the
// opcode was recorded larger (a Pellor read of the same controller before
// its board was known); its size stays the structure's.
TEST(LocalNvramDumpTest, TheRawMemberHoldsEveryByteOfTheBuffer) {
  qmvlk_test::RegisterLayouts();
  constexpr std::uint8_t kNvram = 0x43;
  constexpr std::uint32_t kGlimrodBoard = 0x20011E5C;  // halves exchanged: in the list
  const struct {
    const char* name;
    std::uint32_t board;
    const char* family;
    std::uint32_t recorded;  // transfer size known for the opcode (0: none)
    const char* structure;
    const char* size;
    std::size_t bytes;
  } cases[] = {
      {"Glimrod board", kGlimrodBoard, "", 0, "GLIMROD_LOCAL_NVRAM", "1024", 1024},
      {"Glimrod board after an 8,192-byte read", kGlimrodBoard, "", 8192, "GLIMROD_LOCAL_NVRAM", "1024", 8192},
      {"Pellor family", 0, Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR, 0,
       "PELLOR_LOCAL_NVRAM", "8192", 8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedController controller;
    controller.answers[kNvram] = std::vector<std::uint8_t>(9000, 0xAB);
    if (c.recorded != 0) controller.SetTransferSize(kNvram, c.recorded);
    const RecordNode parent = NewParent();
    Operations::DumpLocalNvram(controller, c.board, c.family, parent);
    const std::vector<RecordNode> records = Children(parent);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Text(records[0], "ATTR_NAME_NAME"), c.structure);
    const RecordNode raw = FindChildByName(records[0], "bNVRAMRawHexDump");
    EXPECT_EQ(Text(raw, "ATTR_NAME_SIZE"), c.size);
    EXPECT_EQ(Text(raw, "ATTR_NAME_OFFSET"), "0");
    EXPECT_EQ(Text(raw, "ATTR_NAME_VALUE").size(), 5 * c.bytes - 1);
  }
}
