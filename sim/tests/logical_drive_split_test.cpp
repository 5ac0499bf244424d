// JOIN/SPLIT LOGICAL DRIVE (0x5E) splitting a mirrored logical drive, and
// the SET that marks a split half as a backup, on the split lab: the
// record's data map names the drives that leave, bytes 232-233 the new
// logical drive; and the same command joining two halves again (byte 56 =
// 2 or 14), keeping the addressed drive's blocks. The controller refuses,
// and changes nothing, what a real one refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_writes.h"
#include "sim/topology.h"

namespace Sim {
namespace {

constexpr std::size_t kAssignedDrives = 10;
constexpr std::size_t kFaultTolerance = 12;
constexpr std::size_t kSmallDataMap = 46;
constexpr std::size_t kBreakUp = 56;
constexpr std::size_t kBiosDisable = 73;
constexpr std::size_t kConfigModMajorVer = 82;
constexpr std::size_t kProperty = 87;
constexpr std::size_t kBackupStamp = 89;
constexpr std::size_t kBigDataMap = 98;
constexpr std::size_t kOtherNumber = 232;
constexpr std::size_t kExtendedDataOffset = 250;

Topology Lab() {
  Topology topology;
  std::string error;
  EXPECT_TRUE(LoadTopologyFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/split-lab.json", topology, error))
      << error;
  return topology;
}

// The sensed record of logical drive number made a split record: the data
// map names drives (in whichever form the controller uses), the new number
// is other, byte 12 the new level's code.
std::vector<std::uint8_t> SplitRecord(const Controller& controller, std::uint16_t number,
                                      const std::vector<std::uint16_t>& drives, std::uint16_t other,
                                      std::uint8_t code) {
  std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(controller, number);
  std::size_t map = kBigDataMap;
  std::size_t bytes = 16;
  if (controller.limits.maxPhysicalDrives > 128) {
    map = Bytes::Get16(record.data(), kExtendedDataOffset);
    bytes = (controller.limits.maxPhysicalDrives + 7u) / 8u;
  }
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(map), record.begin() + static_cast<std::ptrdiff_t>(map + bytes), 0);
  Bytes::Put32(record.data(), kSmallDataMap, 0);
  for (std::uint16_t d : drives) record[map + d / 8] |= static_cast<std::uint8_t>(1u << (d % 8));
  Bytes::Put16(record.data(), kAssignedDrives, static_cast<std::uint16_t>(drives.size()));
  Bytes::Put16(record.data(), kFaultTolerance, code);
  record[kBreakUp] = 1;
  Bytes::Put16(record.data(), kOtherNumber, other);
  return record;
}

// The controller as a saved topology would hold it.
std::string Saved(const Controller& controller) {
  Topology topology;
  topology.controllers.push_back(controller);
  return SerializeTopology(topology);
}

bool Split(Controller& controller, std::uint16_t number, const std::vector<std::uint8_t>& record,
           std::string& reason) {
  return ApplyLogicalDriveConfigWrite(controller, kOpcodeJoinSplitLogicalDrive, number, record.data(), record.size(),
                                      reason);
}

TEST(LogicalDriveSplitTest, BothLogicalDrivesOfAnArrayGoToOneNewArray) {
  Controller controller = Lab().controllers.at(0);
  std::string reason;
  std::vector<std::uint8_t> first = SplitRecord(controller, 0, {0, 1}, 3, 0);
  first[kBiosDisable] |= 0x02;
  ASSERT_TRUE(Split(controller, 0, first, reason)) << reason;
  ASSERT_TRUE(Split(controller, 1, SplitRecord(controller, 1, {0, 1}, 4, 0), reason)) << reason;

  ASSERT_EQ(controller.arrays.size(), 3u);
  const Array& kept = controller.arrays[0];
  const Array& half = controller.arrays[2];
  EXPECT_EQ(kept.dataDrives, (std::vector<std::string>{"1I:1:3", "1I:1:4"}));
  EXPECT_EQ(half.id, "B");
  EXPECT_EQ(half.dataDrives, (std::vector<std::string>{"1I:1:1", "1I:1:2"}));
  ASSERT_EQ(half.logicalDrives.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(kept.logicalDrives[i].raidLevel, "0");
    EXPECT_EQ(half.logicalDrives[i].raidLevel, "0");
    EXPECT_EQ(half.logicalDrives[i].sizeBlocks, kept.logicalDrives[i].sizeBlocks);
    EXPECT_EQ(half.logicalDrives[i].dataOffset, kept.logicalDrives[i].dataOffset);
    EXPECT_EQ(half.logicalDrives[i].extra["details"]["otherVolume"], kept.logicalDrives[i].number);
    EXPECT_EQ(kept.logicalDrives[i].extra["details"]["otherVolume"], half.logicalDrives[i].number);
    EXPECT_FALSE(kept.logicalDrives[i].extra["details"].contains("splitPending"));
  }
  EXPECT_EQ(half.logicalDrives[0].number, 3);
  EXPECT_EQ(half.logicalDrives[0].extra["details"].value("hidden", false), true);
  EXPECT_EQ(half.logicalDrives[1].extra["details"].value("hidden", false), false);

  // The backup marks of a split half are taken, with the data map in
  // another form; anything else in the record is not.
  std::vector<std::uint8_t> marks = *BuildLogicalDriveConfig(controller, 3);
  Bytes::Put32(marks.data(), kSmallDataMap, 0);
  marks[kProperty] |= 0x02;
  Bytes::Put32(marks.data(), kBackupStamp, 0x7EA1CB2D);
  marks[kConfigModMajorVer] = 7;
  ASSERT_TRUE(ApplyLogicalDriveConfigWrite(controller, kOpcodeSetLogicalDriveConfig, 3, marks.data(), marks.size(),
                                           reason))
      << reason;
  const nlohmann::json& details = controller.arrays[2].logicalDrives[0].extra["details"];
  EXPECT_EQ(details.value("splitMirrorBackup", false), true);
  EXPECT_EQ(details.value("backupTimestamp", 0u), 0x7EA1CB2Du);
  EXPECT_EQ(details.value("hidden", false), true);
  const std::vector<std::uint8_t> reported = *BuildLogicalDriveConfig(controller, 3);
  EXPECT_EQ(reported[kProperty] & 0x02, 0x02);
  EXPECT_EQ(Bytes::Get32(reported.data(), kBackupStamp), 0x7EA1CB2Du);
}

TEST(LogicalDriveSplitTest, ATripleMirrorOnExtendedMapsLeavesTwoDrivesAsRaid1) {
  Controller controller = Lab().controllers.at(1);
  std::string reason;
  ASSERT_TRUE(Split(controller, 0, SplitRecord(controller, 0, {1, 2}, 1, 2), reason)) << reason;
  ASSERT_EQ(controller.arrays.size(), 2u);
  EXPECT_EQ(controller.arrays[0].dataDrives, std::vector<std::string>{"2E:1:1"});
  EXPECT_EQ(controller.arrays[0].logicalDrives[0].raidLevel, "0");
  EXPECT_EQ(controller.arrays[1].dataDrives, (std::vector<std::string>{"2E:1:2", "2E:1:3"}));
  EXPECT_EQ(controller.arrays[1].logicalDrives[0].raidLevel, "1");
}

TEST(LogicalDriveSplitTest, RefusedSplitsChangeNothing) {
  const Topology lab = Lab();
  struct Case {
    const char* name;
    std::size_t controller;
    std::uint16_t number;
    std::vector<std::uint16_t> drives;
    std::uint16_t other;
    std::uint8_t code;
    std::size_t cut;  // bytes dropped from the record's end
    const char* reason;
  };
  const Case cases[] = {
      {"both drives of a mirror pair", 0, 0, {0, 2}, 3, 0, 0, "one of each mirror pair"},
      {"a drive of another array", 0, 0, {0, 4}, 3, 0, 0, "one of each mirror pair"},
      {"a number in use", 0, 0, {0, 1}, 2, 0, 0, "is in use"},
      {"a number past the limit", 0, 0, {0, 1}, 64, 0, 0, "beyond the controller's limit"},
      {"an unmirrored logical drive", 0, 2, {4}, 3, 0, 0, "is not mirrored"},
      {"one drive of a group of three", 1, 0, {2}, 1, 0, 0, "two of each mirror group"},
      {"a record shorter than sensed", 1, 0, {1, 2}, 1, 2, 4, "shorter than"},
  };
  for (const Case& c : cases) {
    Controller controller = lab.controllers.at(c.controller);
    std::vector<std::uint8_t> record = SplitRecord(controller, c.number, c.drives, c.other, c.code);
    record.resize(record.size() - c.cut);
    const std::string before = Saved(controller);
    std::string reason;
    EXPECT_FALSE(Split(controller, c.number, record, reason)) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_EQ(Saved(controller), before) << c.name;
  }
}

// The sensed record of keeper made a join record with other: both
// halves' drives in the map, byte 12 the mirror code, byte 56 breakUp.
std::vector<std::uint8_t> JoinRecord(const Controller& controller, std::uint16_t keeper, std::uint16_t other,
                                     const std::vector<std::uint16_t>& drives, std::uint8_t code,
                                     std::uint8_t breakUp) {
  std::vector<std::uint8_t> record = SplitRecord(controller, keeper, drives, other, code);
  record[kBreakUp] = breakUp;
  Bytes::Put32(record.data(), 58, 0);
  return record;
}

// Slot 2 of the split lab: logical drives 0 (array A, drive 0) and 1
// (array B, drive 1) are the halves of one split; 2 is RAID 0 on drives 2
// and 3 (array C); drives 4 and 5 are unassigned.
TEST(LogicalDriveJoinTest, AJoinKeepsTheAddressedHalfOnBothHalvesDrives) {
  for (const std::uint8_t breakUp : {std::uint8_t{2}, std::uint8_t{14}}) {
    Controller controller = Lab().controllers.at(2);
    std::string reason;
    ASSERT_TRUE(Split(controller, 1, JoinRecord(controller, 1, 0, {0, 1}, 2, breakUp), reason)) << reason;
    ASSERT_EQ(controller.arrays.size(), 2u);
    EXPECT_EQ(controller.arrays[0].id, "B");
    EXPECT_EQ(controller.arrays[0].dataDrives, (std::vector<std::string>{"1I:1:2", "1I:1:1"}));
    ASSERT_EQ(controller.arrays[0].logicalDrives.size(), 1u);
    EXPECT_EQ(controller.arrays[0].logicalDrives[0].number, 1);
    EXPECT_EQ(controller.arrays[0].logicalDrives[0].raidLevel, "1");
    EXPECT_TRUE(controller.arrays[0].logicalDrives[0].extra.value("details", nlohmann::json::object()).empty());
  }
}

TEST(LogicalDriveJoinTest, RefusedJoinsChangeNothing) {
  const Topology lab = Lab();
  // A hidden RAID 0 twin of logical drive 2 on drives 4 and 5 (logical
  // drive 3), of another size when short.
  const auto withTwin = [](Controller& c, std::uint64_t size, std::uint64_t offset) {
    Array twin;
    twin.id = "D";
    twin.dataDrives = {"1I:1:5", "1I:1:6"};
    LogicalDrive drive;
    drive.number = 3;
    drive.raidLevel = "0";
    drive.sizeBlocks = size;
    drive.dataOffset = offset;
    drive.extra["details"]["hidden"] = true;
    twin.logicalDrives.push_back(drive);
    c.arrays.push_back(twin);
  };
  struct Case {
    const char* name;
    std::function<void(Controller&)> edit;
    std::uint16_t keeper;
    std::uint16_t other;
    std::vector<std::uint16_t> drives;
    std::uint8_t code;
    const char* reason;
  };
  const Case cases[] = {
      {"a drive that is not the keeper's partner", nullptr, 1, 2, {1, 2, 3}, 2, "not the two halves"},
      {"only the keeper's drive in the map", nullptr, 1, 0, {1}, 2, "not the drives of both halves"},
      {"a drive of another array in the map", nullptr, 1, 0, {0, 1, 2}, 2, "not the drives of both halves"},
      {"no mirror code", nullptr, 1, 0, {0, 1}, 0, "is not the mirror"},
      {"a twin of another size", [&](Controller& c) { withTwin(c, 1000, 0); }, 2, 3, {2, 3, 4, 5}, 2,
       "in size, offset or strip"},
      {"a twin at another offset", [&](Controller& c) { withTwin(c, 524288000, 4096); }, 2, 3, {2, 3, 4, 5}, 2,
       "in size, offset or strip"},
      {"no join/split support", [](Controller& c) { c.extra["information"]["identify"]["moreFlags"] = 0; }, 1, 0,
       {0, 1}, 2, "cannot split or join"},
  };
  for (const Case& c : cases) {
    Controller controller = lab.controllers.at(2);
    if (c.edit) c.edit(controller);
    const std::vector<std::uint8_t> record = JoinRecord(controller, c.keeper, c.other, c.drives, c.code, 2);
    const std::string before = Saved(controller);
    std::string reason;
    EXPECT_FALSE(Split(controller, c.keeper, record, reason)) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_EQ(Saved(controller), before) << c.name;
  }
}

}  // namespace
}  // namespace Sim
