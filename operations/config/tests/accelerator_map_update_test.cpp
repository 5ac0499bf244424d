// The accelerator map update: what it sets back (0xC0) from the sensed
// cache configuration (0xC1), the tree's accelerator states and the drives
// asked for.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/mod_root.h"
#include "operations/config/cache_config_status.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
using Handle = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;

// One update: the tree and the sensed record going in, and the bytes expected in the record sent
// back.
struct Case {
  const char* what;
  std::uint16_t slots;
  std::vector<bool> treeOn;  // accelerator of logical drives 0, 1, ...
  bool enable;
  std::vector<std::uint16_t> asked;
  // Planted in the sensed record at bytes 9 and 10, low byte first: 300 is stored as 2C 01.
  std::uint16_t offsetAt9;  // in the sensed record
  Bytes sensedAt0;          // the sensed map bytes at offset 0
  // What goes back: bytes 0-3, byte 8, the offset at 9, and with more
  // than 32 slots the map at that offset.
  Bytes back0;
  // Expected byte 8: 1 when no drive is left with its accelerator on, otherwise 0.
  std::uint8_t disable;
  std::uint16_t backOffset;
  Bytes extended;
};

// Builds a controller with one array and the case's drives, runs the update against the fake
// controller and returns the record it set back. The result is empty if no such command was sent.
Bytes Update(const Case& c) {
  qmvlk_test::FakeControllerScope scope;
  Handle root = (new Schema::ModRoot())->GetSelf();
  Handle controller(new Schema::ArrayController(qmvlk_test::FakeAddress(), c.slots, 128, "K"));
  root->AddChild(controller);
  Handle array(new Schema::Array(0, LogicalDriveMap(8), PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                 PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
  controller->AddChild(array);
  for (std::size_t n = 0; n < c.treeOn.size(); ++n) {
    Handle drive(new Schema::LogicalDrive(static_cast<std::uint16_t>(n), "ld" + std::to_string(n)));
    array->AddChild(drive);
    // The number is also given as an attribute, in text form, next to the one passed to the
    // constructor.
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, std::to_string(n)));
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_ARRAY_ACCELERATOR, c.treeOn[n]
                                                                            ? LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED
                                                                            : LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED));
  }
  Bytes sent;
  // Must be in place before the update runs. Byte 6 of the command tells the sense (0xC1) from the
  // set (0xC0); every other command gets a default answer.
  scope.controller->respond = [&](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    if (data == nullptr) return qmvlk_test::Answer{};
    if (e.cdb[6] == 0xC1) {
      // Cleared first, so all bytes the case does not plant are known to be zero.
      std::memset(data, 0, e.length);
      if (!c.sensedAt0.empty()) std::memcpy(data, c.sensedAt0.data(), c.sensedAt0.size());
      data[9] = static_cast<std::uint8_t>(c.offsetAt9);
      data[10] = static_cast<std::uint8_t>(c.offsetAt9 >> 8);
    } else if (e.cdb[6] == 0xC0) {
      // Copied out because the buffer belongs to the command; if several were sent, the last one
      // would be kept.
      sent.assign(data, data + e.length);
    }
    return qmvlk_test::Answer{};
  };
  EXPECT_TRUE(Operations::SenseCacheConfigStatus(controller, c.enable, c.asked).IsSuccess());
  return sent;
}

TEST(AcceleratorMapUpdateTest, SetsBackTheTreesStatesWithTheAskedDrivesChanged) {
  // In the map a set bit means accelerator off. With drive 0 on and all others off, bit 0 alone is
  // clear and the first byte is 0xFE; with drives 0 and 1 on it is 0xFC. Bits of drives that are
  // not in the tree are set too.
  const Case cases[] = {
      {"the last drive with the accelerator on goes off: all bits off, flag 1",
       32, {false, true}, false, {1}, 0, {0x01, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}, 1, 0, {}},
      {"32 slots: an offset inside the record goes back as 0",
       32, {true, false}, false, {}, 300, {}, {0xFE, 0xFF, 0xFF, 0xFF}, 0, 0, {}},
      {"numbers beyond the map are passed over",
       32, {true}, true, {32, 40}, 0, {}, {0xFE, 0xFF, 0xFF, 0xFF}, 0, 0, {}},
      {"a drive not asked keeps the tree's state, not the controller's",
       32, {true, false}, true, {1}, 0, {0x01, 0, 0, 0}, {0xFC, 0xFF, 0xFF, 0xFF}, 0, 0, {}},
      {"64 slots: the map is 8 bytes at the offset at 9",
       64, {true, false, true}, false, {2}, 200, {}, {0, 0, 0, 0}, 0, 200,
       {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes sent = Update(c);
    // Has to stop the test on failure, since the lines below index into the record and an empty
    // one would be read out of bounds.
    ASSERT_EQ(512u, sent.size());
    EXPECT_EQ(c.back0, Bytes(sent.begin(), sent.begin() + 4));
    EXPECT_EQ(c.disable, sent[8]);
    EXPECT_EQ(c.backOffset, sent[9] | sent[10] << 8);
    // Only the case with 64 slots fills this. Its map takes bytes 200 to 207, while the four bytes
    // at offset 0 go back as zero.
    if (!c.extended.empty()) {
      EXPECT_EQ(c.extended, Bytes(sent.begin() + c.backOffset, sent.begin() + c.backOffset + c.extended.size()));
    }
  }
}

// An extended-map offset whose map runs past the record would be copied
// past the buffer: nothing is set back and the update fails.
TEST(AcceleratorMapUpdateTest, AMapPastTheRecordSendsNothing) {
  // With 64 slots the map is 8 bytes long. At offset 510 it would end at 518, past the 512 bytes
  // of the record.
  qmvlk_test::FakeControllerScope scope;
  Handle root = (new Schema::ModRoot())->GetSelf();
  Handle controller(new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"));
  root->AddChild(controller);
  scope.controller->respond = [](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    if (data != nullptr && e.cdb[6] == 0xC1) {
      std::memset(data, 0, e.length);
      data[9] = 0xFE;  // 510
      data[10] = 0x01;
    }
    return qmvlk_test::Answer{};
  };
  EXPECT_FALSE(Operations::SenseCacheConfigStatus(controller, false, {0}).IsSuccess());
  // The failure has to come before the set command, so that the controller keeps its
  // configuration.
  EXPECT_EQ(0u, scope.controller->CountOpcode(0xC0));
}

}  // namespace
