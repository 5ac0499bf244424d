// What the simulated controller refuses of the configuration writes (set
// 0x51, change 0x54) that reach it through the tool's own transport: each
// refusal is a failed command, with the topology left byte for byte as it
// was; what it takes of the record's alignment is saved with the drive.

#include "sal/tests/layout_planner_fixture.h"

namespace {

using namespace LayoutPlannerTesting;

// Senses a logical drive's configuration record, spoils chosen bytes of it and sends it back, then
// looks for the outcome in three places: the command's result, the saved topology file and the
// controller's log of configuration writes. Sense and Send carry whole records as plain byte
// vectors, so a case can edit them by offset with Put, which stores little-endian values. A case
// starts from a record the controller itself reported, so the edited bytes are what the refusal is
// about. The file text must be read after Start or Restart and before Send, or the comparison
// would measure the wrong change.
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Makes the 16-byte sum of the geometry table at 30 zero again.
void FixChecksum(std::vector<std::uint8_t>& bytes) {
  // Eight-bit arithmetic keeps the sum modulo 256. If bytes 30 to 44 add up to 0x34, byte 45
  // becomes 0xCC and the sixteen together give 0x100, which is 0 in a byte; a sum of 0 stores 0,
  // since 0x100 is cut to its low byte.
  std::uint8_t sum = 0;
  for (std::size_t i = 30; i < 45; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  bytes[45] = static_cast<std::uint8_t>(0x100 - sum);
}

// Adds raw record access to the planner fixture. Both commands are addressed to array "0",
// whichever logical drive number they name.
class ControllerRefusalsTest : public LayoutPlannerTest {
 protected:
  // Returns a copy of the bytes, so edits stay with the test until Send. The length is the
  // controller's own, which is how the tests tell a fixed record from a longer one.
  std::vector<std::uint8_t> Sense(std::uint16_t number) {
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    EXPECT_TRUE(Operations::ExecuteAndRecordCommand(sense, Typed(), result));
    const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
    return std::vector<std::uint8_t>(record.bytes(), record.bytes() + record.size());
  }

  // Sends record with opcode for logical drive number; true when taken.
  bool Send(std::uint8_t opcode, std::uint16_t number, const std::vector<std::uint8_t>& record) {
    // The buffer takes its size from the vector, not from the structure, so a shortened record
    // really goes out short.
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> buffer =
        Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>::ByteArray(static_cast<unsigned int>(record.size()));
    std::memcpy(buffer.bytes(), record.data(), record.size());
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    // Only 0x51 selects the set command; any other opcode is sent as a change.
    if (opcode == 0x51) {
      SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
      set.SetBuffer(buffer);
      return Operations::ExecuteAndRecordCommand(set, Typed(), result);
    }
    SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(number);
    change.SetBuffer(buffer);
    return Operations::ExecuteAndRecordCommand(change, Typed(), result);
  }

  // Looked up afresh for each command because Start and Restart discover a new tree, and a
  // reference kept across them would point into the old one. The cast throws if the device found
  // is not a Schema::Array.
  Schema::Array& Typed() { return dynamic_cast<Schema::Array&>(*ArrayNumbered("0")); }
};

// Rows that add a drive to the map also raise the drive count at byte 10 to 4, so that the count
// check cannot refuse them first: map 0x07 with drive 6 added is 0x47, four bits set. Likewise the
// rows that empty the geometry table call FixChecksum, except the one that is about the checksum.
TEST_F(ControllerRefusalsTest, WhatAControllerRefusesFailsTheCommandAndChangesNothing) {
  struct Case {
    const char* name;
    std::uint8_t opcode;
    // The number the command names. The row for the unconfigured number 9 still sends logical
    // drive 1's record.
    std::uint16_t number;
    std::function<void(std::vector<std::uint8_t>&)> edit;  // of logical drive 1's sensed record
    // A part of the logged reason, searched for as a substring. It proves that the intended check
    // refused the record and not another one.
    const char* reason;
    bool shortOffsetsOnly = false;  // the controller has no 64-bit data offsets
  };
  // Logical drive 1 of array A: RAID 5 on drives 0 to 2 (map byte 98),
  // drive 3 the array's spare, drives 4 and 5 array B's, 6 and 7 free. Its
  // size ends inside a cylinder, so its record carries the 64-bit size: the
  // rows about the geometry table clear it first.
  const Case cases[] = {
      {"a missing drive", 0x54, 1, [](auto& b) { b[98 + 2] = 0x01; Put(b, 10, 2, 4); }, "drive 16 is missing"},
      {"a failed drive", 0x54, 1, [](auto& b) { b[98] = 0x47; Put(b, 10, 2, 4); }, "drive 6 has failed"},
      {"a spare", 0x54, 1, [](auto& b) { b[98] = 0x0F; Put(b, 10, 2, 4); }, "drive 3 is a spare"},
      {"another array's drive", 0x54, 1, [](auto& b) { b[98] = 0x17; Put(b, 10, 2, 4); }, "drive 4 belongs to array B"},
      {"an empty map", 0x54, 1, [](auto& b) { b[98] = 0; Put(b, 10, 2, 0); }, "the drive map is empty"},
      {"a drive count that is not the map's", 0x54, 1, [](auto& b) { Put(b, 10, 2, 2); },
       "the assigned drive count is not the map's 3"},
      {"RAID 6 on three drives", 0x54, 1, [](auto& b) { Put(b, 12, 2, 5); }, "the RAID code does not fit 3 drives"},
      {"RAID 50 in groups of one drive", 0x54, 1, [](auto& b) { b[6] = 7; b[29] = 3; },
       "the RAID code does not fit 3 drives"},
      {"strip 0", 0x54, 1, [](auto& b) { Put(b, 50, 2, 0); }, "the strip size is 0"},
      {"past the drives' usable blocks", 0x54, 1, [](auto& b) { Put(b, 66, 4, 19900000); },
       "reaches past the drives' 19999968 usable blocks"},
      {"over logical drive 0", 0x54, 1, [](auto& b) { Put(b, 66, 4, 0); }, "the extent overlaps logical drive 0"},
      {"a 64-bit offset without their support", 0x54, 1,
       [](auto& b) { Put(b, 66, 4, 0xFFFFFFFF); Put(b, 234, 8, 3000000); }, "the controller has no 64-bit data offsets",
       true},
      {"a change of an unconfigured number", 0x54, 9, [](auto&) {}, "logical drive 9 is not configured"},
      {"a set re-laying a drive that has not failed", 0x51, 1, [](auto& b) { b[98] = 0x43; },
       "logical drive 1 is configured and its data drives differ"},
      {"no heads", 0x54, 1, [](auto& b) { Put(b, 16, 8, 0); b[32] = 0; FixChecksum(b); }, "the geometry table names no cylinder size"},
      {"no cylinders", 0x54, 1, [](auto& b) { Put(b, 16, 8, 0); Put(b, 30, 2, 0); FixChecksum(b); }, "the geometry table names no cylinders"},
      {"a wrong checksum", 0x54, 1, [](auto& b) { Put(b, 16, 8, 0); Put(b, 30, 2, 100); }, "the geometry table's checksum is wrong"},
      {"a 64-bit size the table holds", 0x54, 1, [](auto& b) { Put(b, 30, 2, 0xFFFF); Put(b, 16, 8, 1000000); },
       "the 64-bit size 1000000 fits the geometry table"},
      {"a 64-bit size beside a table not full", 0x54, 1,
       [](auto& b) { Put(b, 16, 8, 600000000); },
       "the 64-bit size 600000000 fits the geometry table"},
      // Unit 2^(3 + 9) bytes: 8 blocks.
      {"an offset off its alignment", 0x54, 1, [](auto& b) { b[88] = 3; Put(b, 66, 4, 2000004); },
       "the data offset 2000004 is not a multiple of its alignment of 8 blocks"},
      {"an alignment past 32-bit block counts", 0x54, 1, [](auto& b) { b[88] = 60; },
       "the alignment exponent 60 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each row gives it an unspoilt topology and an empty write log. Drive 6 is
    // marked failed in all rows, though only the failed-drive and re-laying rows put it in the
    // map.
    Start("planner-lab.json", [&c](json& t) {
      t["controllers"][0]["physicalDrives"][6]["failed"] = true;
      // The identify flag word without bit 9.
      if (c.shortOffsetsOnly) t["controllers"][0]["information"]["identify"]["evenMoreFlags"] = "0x20011000";
    });
    // Read after Start, so the edits made to the copy are part of the text compared.
    const std::string before = ReadText(TopologyPath());
    std::vector<std::uint8_t> record = Sense(1);
    c.edit(record);
    EXPECT_FALSE(Send(c.opcode, c.number, record));
    EXPECT_EQ(before, ReadText(TopologyPath()));
    const std::vector<Sim::ConfigWriteLog::Entry> writes = Writes();
    // Refused writes are logged too, and sensing is not a configuration write, so exactly one
    // entry is due. The assertion also guards the indexing below.
    ASSERT_EQ(1u, writes.size());
    EXPECT_FALSE(writes[0].accepted);
    EXPECT_NE(std::string::npos, writes[0].reason.find(c.reason)) << writes[0].reason;
  }
}

TEST_F(ControllerRefusalsTest, ARecordShorterThanTheControllersIsRefused) {
  const std::string before = ReadText(TopologyPath());
  std::vector<std::uint8_t> record = Sense(1);
  // 24 bytes fewer than the 1024 this controller reports; the bytes that remain are unchanged.
  record.resize(1000);
  EXPECT_FALSE(Send(0x54, 1, record));
  EXPECT_EQ(before, ReadText(TopologyPath()));
  const std::vector<Sim::ConfigWriteLog::Entry> writes = Writes();
  ASSERT_EQ(1u, writes.size());
  EXPECT_FALSE(writes[0].accepted);
  EXPECT_NE(std::string::npos, writes[0].reason.find("shorter than the controller's 1024 bytes")) << writes[0].reason;
}

TEST_F(ControllerRefusalsTest, AnAlignmentTakenIsSavedAndReportedFromThenOn) {
  std::vector<std::uint8_t> record = Sense(1);
  record[88] = 3;  // 4 KiB; the drive starts at block 2,000,000
  // The reason is read only when a write was logged, since the command may fail before it reaches
  // the controller.
  ASSERT_TRUE(Send(0x54, 1, record)) << (Writes().empty() ? "" : Writes()[0].reason);
  const json saved = json::parse(ReadText(TopologyPath()));
  // Exponent 3 means units of 8 blocks, and 2,000,000 / 8 = 250,000 leaves no remainder, so the
  // record is taken. The default 0 makes a missing key fail the comparison.
  EXPECT_EQ(3, saved["controllers"][0]["arrays"][0]["logicalDrives"][1].value("alignmentExponent", 0));
  // Restart, not Start: Start would write the bundled topology over the file and lose the saved
  // exponent.
  Restart();
  EXPECT_EQ(3, Sense(1)[88]);
  // A record without an alignment takes it away again.
  record = Sense(1);
  record[88] = 0;
  ASSERT_TRUE(Send(0x54, 1, record));
  const json cleared = json::parse(ReadText(TopologyPath()));
  // The key has to be gone altogether; a saved 0 would fail here.
  EXPECT_FALSE(cleared["controllers"][0]["arrays"][0]["logicalDrives"][1].contains("alignmentExponent"));
}

}  // namespace

namespace {

// Reuses the helpers on a topology whose records are longer than 1024 bytes. The base fixture's
// tests do not run again for it.
class ExtendedMapRefusalsTest : public ControllerRefusalsTest {
 protected:
  void SetUp() override { Start("two-controllers.json"); }
};

TEST_F(ExtendedMapRefusalsTest, AMapOffsetOutsideTheRecordIsRefused) {
  const struct {
    const char* name;
    std::uint64_t offset;
  } cases[] = {{"past the end", 0xFFFF}, {"inside the fixed part", 100}};
  // The topology is not reinstalled between the cases, so the log grows and the newest entry is
  // the one to look at. The second case can rely on the first having changed nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = ReadText(TopologyPath());
    std::vector<std::uint8_t> record = Sense(0);
    ASSERT_GT(record.size(), 1024u);
    // The word at 250 says where the data drive map begins, counted from the start of the record.
    // 0xFFFF lies behind its end, and 100 would put the map among the fixed fields.
    Put(record, 250, 2, c.offset);
    EXPECT_FALSE(Send(0x54, 0, record));
    EXPECT_EQ(before, ReadText(TopologyPath()));
    const std::vector<Sim::ConfigWriteLog::Entry> writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_NE(std::string::npos, writes.back().reason.find("lies outside the record")) << writes.back().reason;
  }
}

}  // namespace
