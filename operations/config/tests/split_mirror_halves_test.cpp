// What ending a split shares: the halves' logical drives ordered by their
// full 64-bit offsets (a 32-bit reading would pair drives past 2^32
// blocks wrongly), and the join record of one pair.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/filter.h"
#include "operations/config/split_mirror_halves.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace {

namespace Halves = Operations::SplitMirrorHalves;
using Handle = Common::shared_ptr<Core::Device>;

// The drives must come back from LogicalDrivesInOffsetOrder sorted by their data offset, whatever
// order they were added in and whatever their numbers are.
TEST(SplitMirrorHalvesTest, LogicalDrivesAreOrderedByTheirWhole64BitOffsets) {
  // Offsets 2^32 and 2^33 read as 32-bit numbers are both 0, before 100.
  Handle holder(new Schema::PhysicalDrive("holder", 0, -1));
  // Neither the order of adding nor the drive numbers follow the offsets, so a list returned
  // unsorted fails. Drives 1 and 4 lie one block apart, which also puts the lowest bit of the
  // comparison to the test.
  const std::vector<std::pair<unsigned short, const char*>> drives = {
      {1, "4294967296"}, {2, "100"}, {3, "8589934592"}, {4, "4294967297"}};
  for (const auto& [number, offset] : drives) {
    Handle drive(new Schema::LogicalDrive(number, "ld"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", offset));
    holder->AddChild(drive);
  }
  std::vector<std::uint16_t> order;
  for (const Handle& drive : Halves::LogicalDrivesInOffsetOrder(holder))
    order.push_back(Schema::LogicalDrive::GetDriveNumber(*drive));
  // By whole offsets: 100, 2^32, 2^32 + 1, 2^33. Cut to 32 bits they would be 100, 0, 1, 0, which
  // puts drive 2 last instead of first.
  EXPECT_EQ((std::vector<std::uint16_t>{2, 1, 4, 3}), order);
}

TEST(SplitMirrorHalvesTest, TheJoinRecordMirrorsOverTheJoinedDrivesAndDropsThePartnerSignature) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> drives;
    bool threeWay;
    std::uint8_t breakUp;
    std::uint16_t code;
    // The two-way cases expect the 0x1234 placed there beforehand, so the field must be left
    // alone. The three-way cases expect it overwritten: three and four drives both give 2, six
    // give 4.
    std::uint16_t forFaultTolerance;  // bytes 14-15
  };
  // The code follows threeWay and not the number of drives: four drives give 2 in the rollback and
  // 6 in the three-way join.
  const Case cases[] = {
      {"two RAID 0 halves", {0, 1}, false, 2, 2, 0x1234},
      {"a rollback of RAID 0 halves on four drives", {0, 1, 2, 3}, false, 14, 2, 0x1234},
      {"a RAID 1 half and its RAID 0 partner", {0, 1, 2}, true, 2, 6, 2},
      {"three-way halves on four drives", {0, 1, 2, 3}, true, 2, 6, 2},
      {"three-way halves on six drives", {0, 1, 2, 3, 4, 5}, true, 2, 6, 4},
  };
  for (const Case& c : cases) {
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record;
    // Taken once and read again after the call, so the expectations below rely on MakeJoinRecord
    // filling this same storage.
    std::uint8_t* bytes = record.bytes();
    bytes[14] = 0x34;
    bytes[15] = 0x12;
    // Filled with a nonzero value so that the zeros expected later show the bytes being cleared,
    // not merely never written.
    for (std::size_t at = 58; at < 62; ++at) bytes[at] = 0xAB;
    bytes[46] = 0xFF;  // an old small-form map
    PhysicalDriveMap joined(PhysicalDriveMap::ByteCountFor(128));
    for (std::uint32_t d : c.drives) joined.Set(d);
    Halves::JoinRequest request;
    // The two bytes differ so that a swap would show: 0x02 belongs at 232 and 0x01 at 233.
    request.other = 0x0102;
    request.threeWay = c.threeWay;
    request.breakUpFlags = c.breakUp;
    // A refused record ends the whole test here, since its bytes would say nothing about the join.
    ASSERT_TRUE(Halves::MakeJoinRecord(record, joined, 128, request)) << c.what;
    // Two-byte fields are read low byte first; the shift binds tighter than the or.
    EXPECT_EQ(c.code, bytes[12] | bytes[13] << 8) << c.what;
    EXPECT_EQ(c.forFaultTolerance, bytes[14] | bytes[15] << 8) << c.what;
    EXPECT_EQ(c.drives.size(), static_cast<std::size_t>(bytes[10] | bytes[11] << 8)) << c.what;
    EXPECT_EQ(c.breakUp, bytes[56]) << c.what;
    EXPECT_EQ(0x0102, bytes[232] | bytes[233] << 8) << c.what;
    for (std::size_t at = 58; at < 62; ++at) EXPECT_EQ(0, bytes[at]) << c.what << " byte " << at;
    EXPECT_EQ(0, bytes[46]) << c.what;
    // The drives of each case run from 0 without a gap and number fewer than eight, so the map
    // fills the low bits of one byte: four drives give (1 << 4) - 1 = 0x0F. A case with a gap or
    // more than eight drives would need another expectation.
    EXPECT_EQ((1u << c.drives.size()) - 1, bytes[98]) << c.what;
  }
}

// Two functions are run over the same array: PassSplitHalfArrayChecks, which stops at a bad
// status, and PassSplitHalfChecksPastStatus, which goes on to the later checks.
TEST(SplitMirrorHalvesTest, AnArrayNotInAGoodStateIsRefusedForItsStateBeforeItsLogicalDrivesAreLookedAt) {
  // A status other than good ends the checks: a failed logical drive or an
  // unsaved array must not hide that the array itself is not good.
  struct Case {
    const char* what;
    const char* arrayStatus;  // nullptr: no status at all
    bool saved;
    const char* driveStatus;
    const char* raid;
    const char* reason;  // nullptr: the checks pass
    // The reason where a status other than good leaves the later checks
    // to run, a later reason replacing it.
    const char* pastStatusReason;
  };
  // In the first three cases the two functions give different reasons, which shows where the first
  // one stopped. For the degraded RAID 5 array, that is the array's status against the drive's
  // RAID level. In the other cases both agree.
  const Case cases[] = {
      {"a failed array with a failed logical drive", "ATTR_VALUE_STATUS_FAILED", true, "ATTR_VALUE_STATUS_FAILED",
       "ATTR_VALUE_RAID_0", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK"},
      {"an array without a status and nothing saved", nullptr, false, "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_RAID_0",
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED"},
      {"a degraded array of RAID 5", "ATTR_VALUE_STATUS_FAILED", true, "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_RAID_5",
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK", "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0"},
      {"an array with an initializing logical drive", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE", true,
       "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_RAID_0", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"},
      {"a good array saved with no logical drive", "ATTR_VALUE_STATUS_OK", false, "ATTR_VALUE_STATUS_OK",
       "ATTR_VALUE_RAID_0", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED"},
      {"a good array with a failed logical drive", "ATTR_VALUE_STATUS_OK", true, "ATTR_VALUE_STATUS_FAILED",
       "ATTR_VALUE_RAID_0", "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK"},
      {"a good array of RAID 5", "ATTR_VALUE_STATUS_OK", true, "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_RAID_5",
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0", "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0"},
      {"an array whose spare is too small", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL", true,
       "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_RAID_0", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    LogicalDriveMap logical(4);
    // Being saved is told by the array's own map of logical drives. The child drive is added in
    // either case, so its presence alone must not count as saved.
    if (c.saved) logical.Set(0);
    Handle array(new Schema::Array(0, logical, PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                   PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
    if (c.arrayStatus != nullptr) array->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", c.arrayStatus));
    Handle drive(new Schema::LogicalDrive(0, "ld"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", c.driveStatus));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_RAID", c.raid));
    array->AddChild(drive);
    Core::FilterReturn result;
    const bool passed = Halves::PassSplitHalfArrayChecks(array, result);
    EXPECT_EQ(c.reason == nullptr, passed) << c.what;
    // The return value and the filled-in result must agree, so both are held to the same
    // expectation.
    EXPECT_EQ(c.reason == nullptr, result.IsAvailable()) << c.what;
    if (c.reason != nullptr) {
      EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.what;
    }
    // A fresh result, so that a reason left by the first function cannot pass for one given by the
    // second.
    Core::FilterReturn past;
    Halves::PassSplitHalfChecksPastStatus(array, past);
    EXPECT_EQ(c.pastStatusReason == nullptr, past.IsAvailable()) << c.what;
    // With no reason expected there is no text to compare with, and availability alone decides the
    // case.
    if (c.pastStatusReason != nullptr) {
      EXPECT_EQ(c.pastStatusReason, past.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.what;
    }
  }
}

}  // namespace
