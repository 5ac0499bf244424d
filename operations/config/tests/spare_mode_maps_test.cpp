// The spare activation mode written to a controller of 128 drives with one
// array of two RAID 0 logical drives, a RAID 5 and a failed RAID 0: the
// mode bit of the parameter block and the bytes of each RAID 0 drive's
// configuration record, in the order sent.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_set_spare_mode.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;
namespace Ret = Interface::NIMBMod::OperationReturn;

// A sensed configuration record: every byte its offset's low byte, so
// that each byte that changes shows.
Bytes SensedRecord(std::size_t length) {
  Bytes record(length);
  for (std::size_t i = 0; i < length; ++i) record[i] = static_cast<std::uint8_t>(i | 1);
  return record;
}

struct Sent {
  int opcode;
  int drive;
  Bytes data;
};

class SpareModeMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, width, "K"));
    root->AddChild(controller);
    PhysicalDriveMap spares(16);
    spares.Set(3);
    spares.Set(9);
    Handle array(new Schema::Array(0, LogicalDriveMap(8), PhysicalDriveMap(16), PhysicalDriveMap(16), spares,
                                   PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
    controller->AddChild(array);
    const struct {
      const char* raid;
      const char* status;
    } drives[] = {{"ATTR_VALUE_RAID_0", "ATTR_VALUE_STATUS_OK"},
                  {"ATTR_VALUE_RAID_5", "ATTR_VALUE_STATUS_OK"},
                  {"ATTR_VALUE_RAID_0", "ATTR_VALUE_STATUS_FAILED"},
                  {"ATTR_VALUE_RAID_0", "ATTR_VALUE_STATUS_OK"}};
    for (int n = 0; n < 4; ++n) {
      Handle drive(new Schema::LogicalDrive(static_cast<std::uint16_t>(n), "ld" + std::to_string(n)));
      array->AddChild(drive);
      drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(n)));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_RAID", drives[n].raid));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", drives[n].status));
    }
    scope.controller->respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      qmvlk_test::Answer answer;
      if (data == nullptr) return answer;
      const int opcode = e.cdb[6];
      if (opcode == 0x64) {
        std::memset(data, 0, e.length);
        data[125] = flags;
      } else if (opcode == 0x50) {
        Bytes record = SensedRecord(e.length);
        Place(record, 250, dataAt);
        Place(record, 252, spareAt);
        std::memcpy(data, record.data(), e.length);
      } else if (opcode == 0x63 || opcode == 0x51) {
        sent.push_back({opcode, e.cdb[1], Bytes(data, data + e.length)});
        if (opcode == refusedOpcode && e.cdb[1] == refusedDrive) answer.commandStatus = 4;
      }
      return answer;
    };
  }

  Core::OperationReturn Perform(const char* mode) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteSetSpareMode());
    Core::SetExplicitArgument(*operation, "ATTR_NAME_SPARE_MODE", mode);
    return controller->Perform(operation);
  }

  // The extended maps' offsets of the sensed records.
  static void Place(Bytes& record, std::size_t field, std::uint16_t offset) {
    record[field] = static_cast<std::uint8_t>(offset);
    record[field + 1] = static_cast<std::uint8_t>(offset >> 8);
  }

  qmvlk_test::FakeControllerScope scope;
  std::uint16_t width = 128;
  std::uint16_t dataAt = 0;
  std::uint16_t spareAt = 0;
  Handle root, controller;
  std::uint8_t flags = 0;
  int refusedOpcode = -1;
  int refusedDrive = -1;
  std::vector<Sent> sent;
};

// Turning predictive on: the mode bit first, then each RAID 0 drive that
// has not failed gets the array's spares in the 16-byte form at 114, the
// 4-byte forms at 46 and 52 and the extended offsets at 250 and 252
// zeroed, every other byte as sensed. Turning it off: the maps first, of
// no spares, then the mode bit cleared.
TEST_F(SpareModeMapsTest, TheModeBitAndTheRaid0SpareMapsGoInTheirOrder) {
  const struct {
    const char* mode;
    std::uint8_t flagsBefore;
    std::vector<int> order;  // opcodes sent
    std::uint8_t spareByte;  // byte 114 of the records set (drives 3 and 9: 0x08 and 0x02 at 115)
  } cases[] = {
      {"ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD", 0x01, {0x63, 0x51, 0x51}, 0x08},
      {"ATTR_VALUE_SPARE_MODE_LEGACY", 0x81, {0x51, 0x51, 0x63}, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    flags = c.flagsBefore;
    if (c.flagsBefore & 0x80)
      controller->SetAttribute(Core::Attribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                               "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"));
    EXPECT_TRUE(Perform(c.mode).IsSuccess());
    std::vector<int> order;
    for (const Sent& s : sent) order.push_back(s.opcode);
    EXPECT_EQ(order, c.order);
    std::vector<int> drives;
    for (const Sent& s : sent) {
      if (s.opcode == 0x63) {
        ASSERT_GT(s.data.size(), 125u);
        EXPECT_EQ(s.data[125], c.flagsBefore ^ 0x80);
        continue;
      }
      drives.push_back(s.drive);
      Bytes expected = SensedRecord(s.data.size());
      for (std::size_t i : {46, 47, 48, 49, 52, 53, 54, 55, 250, 251, 252, 253}) expected[i] = 0;
      for (std::size_t i = 114; i < 130; ++i) expected[i] = 0;
      expected[114] = c.spareByte;
      expected[115] = c.spareByte != 0 ? 0x02 : 0x00;
      EXPECT_EQ(s.data, expected) << "drive " << s.drive;
    }
    EXPECT_EQ(drives, (std::vector<int>{0, 3}));
  }
}

// A refused step is reported and nothing is written back: turning on, the
// spares still go to the drives after a refused mode write; a refused map
// write is followed by the next drive's, and turning off still sends the
// mode write, the map's refusal staying the result.
TEST_F(SpareModeMapsTest, ARefusedStepIsReportedAndTheOthersStillGo) {
  const struct {
    const char* label;
    const char* mode;
    std::uint8_t flagsBefore;
    int opcode, drive;
    std::vector<int> order;
  } cases[] = {
      {"mode refused, turning on", "ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD", 0, 0x63, 0, {0x63, 0x51, 0x51}},
      {"map refused, turning on", "ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD", 0, 0x51, 0, {0x63, 0x51, 0x51}},
      {"map refused, turning off", "ATTR_VALUE_SPARE_MODE_LEGACY", 0x80, 0x51, 0, {0x51, 0x51, 0x63}},
      {"mode refused, turning off", "ATTR_VALUE_SPARE_MODE_LEGACY", 0x80, 0x63, 0, {0x51, 0x51, 0x63}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    flags = c.flagsBefore;
    refusedOpcode = c.opcode;
    refusedDrive = c.drive;
    if (c.flagsBefore & 0x80)
      controller->SetAttribute(Core::Attribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                               "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"));
    const Core::OperationReturn result = Perform(c.mode);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_COMMAND_STATUS), "4");
    std::vector<int> order;
    for (const Sent& s : sent) order.push_back(s.opcode);
    EXPECT_EQ(order, c.order);
  }
}

// 256 drives: the extended forms of 32 bytes at the offsets the record
// gives. The data map is read, its other forms cleared and the map written
// back, wherever it lies in the record; then the spare map's other forms
// are cleared and the spares written. A spare map that starts before the
// end of its offset field fails each drive, and nothing is written.
TEST_F(SpareModeMapsTest, ExtendedMapsAreWrittenWhereTheRecordPlacesThem) {
  const struct {
    const char* label;
    std::uint16_t dataAt, spareAt;
    std::vector<std::pair<std::size_t, std::size_t>> zeroed;  // [from, to) as sent
    bool sent;
  } cases[] = {
      {"maps past the fixed fields", 600, 640, {{46, 50}, {52, 56}, {98, 130}}, true},
      {"data map over the 16-byte forms", 98, 640, {{46, 50}, {52, 56}, {114, 130}}, true},
      {"data map over the record's head", 0, 640, {{46, 50}, {52, 56}, {98, 130}}, true},
      {"spare map over the offset fields", 600, 240, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    width = 256;
    SetUp();
    dataAt = c.dataAt;
    spareAt = c.spareAt;
    const Core::OperationReturn result = Perform("ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD");
    EXPECT_EQ(c.sent, result.IsSuccess());
    std::vector<int> drives;
    for (const Sent& s : sent) {
      if (s.opcode != 0x51) continue;
      drives.push_back(s.drive);
      Bytes expected = SensedRecord(s.data.size());
      Place(expected, 250, c.dataAt);
      Place(expected, 252, c.spareAt);
      for (const auto& range : c.zeroed)
        for (std::size_t i = range.first; i < range.second; ++i) expected[i] = 0;
      for (std::size_t i = c.spareAt; i < c.spareAt + 32u; ++i) expected[i] = 0;
      expected[c.spareAt] = 0x08;  // drives 3 and 9
      expected[c.spareAt + 1] = 0x02;
      EXPECT_EQ(s.data, expected) << "drive " << s.drive;
    }
    EXPECT_EQ(drives, c.sent ? (std::vector<int>{0, 3}) : (std::vector<int>{}));
  }
}

}  // namespace
