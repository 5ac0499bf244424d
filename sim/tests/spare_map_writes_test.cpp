// SET LOGICAL DRIVE CONFIGURATION on a configured logical drive: only its
// spare map (and the roaming bit) may change, only to present, working
// drives that are no data drive of any array and not smaller than the
// array's; the map it takes is the one its configuration record reports
// next, and once every logical drive of the array carries it, the array's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_writes.h"
#include "sim/topology.h"

namespace Sim {
namespace {

constexpr std::size_t kBigDataMap = 98;
constexpr std::size_t kBigSpareMap = 114;
constexpr std::size_t kExtendedSpareOffset = 252;
constexpr std::size_t kMoreUnitFlags = 26;

Controller Load(std::uint32_t maxPhysicalDrives) {
  const std::string text = R"({"name": "t", "controllers": [{
    "driver": "qmra", "name": "qmra0", "model": "Corvex C400i", "slot": 0, "serialNumber": "S1",
    "firmwareVersion": "2.10", "driverVersion": "3.4.4",
    "pciIds": {"vendor": "0x1E5C", "device": "0x0400", "subsystemVendor": "0x1E5C", "subsystemDevice": "0x4001"},
    "pciLocation": {"domain": 0, "bus": 3, "device": 1, "function": 0},
    "limits": {"maxLogicalDrives": 64, "maxPhysicalDrives": )" +
                           std::to_string(maxPhysicalDrives) + R"(, "maxDrivesPerLogicalDrive": 32},
    "enclosures": [{"port": "1I", "box": 1, "bays": 8}],
    "physicalDrives": [
      {"location": "1I:1:1", "number": 0, "sizeBlocks": 100000}, {"location": "1I:1:2", "number": 1, "sizeBlocks": 100000},
      {"location": "1I:1:3", "number": 2, "sizeBlocks": 100000}, {"location": "1I:1:4", "number": 3, "sizeBlocks": 100000},
      {"location": "1I:1:5", "number": 4, "sizeBlocks": 100000, "failed": true},
      {"location": "1I:1:6", "number": 5, "sizeBlocks": 50000},
      {"location": "1I:1:7", "number": 6, "sizeBlocks": 100000}],
    "arrays": [
      {"id": "A", "dataDrives": ["1I:1:1"], "spares": ["1I:1:2"],
       "logicalDrives": [{"number": 0, "raidLevel": "0", "sizeBlocks": 1000}]},
      {"id": "B", "dataDrives": ["1I:1:3"], "spares": ["1I:1:4"],
       "logicalDrives": [{"number": 1, "raidLevel": "0", "sizeBlocks": 1000}]}]}]})";
  Topology topology;
  std::string error;
  EXPECT_TRUE(ParseTopology(text, topology, error)) << error;
  return topology.controllers.at(0);
}

bool Write(Controller& controller, const std::vector<std::uint8_t>& record, std::string& reason) {
  return ApplyLogicalDriveConfigWrite(controller, kOpcodeSetLogicalDriveConfig, 0, record.data(), record.size(),
                                      reason);
}

TEST(SpareMapWritesTest, TheMapOfEveryLogicalDriveBecomesTheArrays) {
  Controller controller = Load(128);
  std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(controller, 0);
  ASSERT_EQ(record[kBigSpareMap], 0x02);  // the array's spare, drive 1
  record[kBigSpareMap] = 0;
  std::string reason;
  ASSERT_TRUE(Write(controller, record, reason)) << reason;
  EXPECT_EQ((*BuildLogicalDriveConfig(controller, 0))[kBigSpareMap], 0);
  EXPECT_TRUE(controller.arrays[0].spares.empty());

  // An unassigned drive and a spare that array B keeps (shared) become
  // array A's spares, roaming.
  record[kBigSpareMap] = 0x48;  // drives 3 and 6
  record[kMoreUnitFlags] = 0x01;
  ASSERT_TRUE(Write(controller, record, reason)) << reason;
  EXPECT_EQ(controller.arrays[0].spares, (std::vector<std::string>{"1I:1:4", "1I:1:7"}));
  EXPECT_EQ(controller.arrays[0].extra.value("spareType", ""), "roaming");
  EXPECT_EQ(controller.arrays[1].spares, std::vector<std::string>{"1I:1:4"});
  const std::vector<std::uint8_t> reported = *BuildLogicalDriveConfig(controller, 0);
  EXPECT_EQ(reported[kBigSpareMap], 0x48);
  EXPECT_EQ(reported[kMoreUnitFlags] & 0x01, 0x01);
}

TEST(SpareMapWritesTest, AMapOnOneOfTwoLogicalDrivesStaysItsOwn) {
  Controller controller = Load(128);
  LogicalDrive second;
  second.number = 2;
  second.raidLevel = "0";
  second.sizeBlocks = 1000;
  controller.arrays[0].logicalDrives.push_back(second);
  std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(controller, 0);
  record[kBigSpareMap] = 0x40;  // drive 6
  std::string reason;
  ASSERT_TRUE(Write(controller, record, reason)) << reason;
  EXPECT_EQ(controller.arrays[0].logicalDrives[0].extra["spareMap"], nlohmann::json::array({"1I:1:7"}));
  // The array holds every spare one of its logical drives names; the other
  // logical drive keeps the one it had.
  EXPECT_EQ(controller.arrays[0].spares, (std::vector<std::string>{"1I:1:2", "1I:1:7"}));
  EXPECT_EQ((*BuildLogicalDriveConfig(controller, 2))[kBigSpareMap], 0x02);
}

TEST(SpareMapWritesTest, RefusedRecordsChangeNothing) {
  struct Case {
    const char* label;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"a data drive as spare", kBigSpareMap, 0x01},
      {"another array's data drive as spare", kBigSpareMap, 0x04},
      {"a failed drive as spare", kBigSpareMap, 0x10},
      {"a drive smaller than the array's", kBigSpareMap, 0x20},
      {"a drive that does not exist", kBigSpareMap + 1, 0x01},
      {"other data drives", kBigDataMap, 0x04},
  };
  for (const Case& c : cases) {
    Controller controller = Load(128);
    std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(controller, 0);
    record[c.offset] = c.value;
    std::string reason;
    EXPECT_FALSE(Write(controller, record, reason)) << c.label;
    EXPECT_FALSE(controller.arrays[0].logicalDrives[0].extra.contains("spareMap")) << c.label;
    EXPECT_EQ(controller.arrays[0].spares, std::vector<std::string>{"1I:1:2"}) << c.label;
    EXPECT_EQ(controller.arrays[0].dataDrives, std::vector<std::string>{"1I:1:1"}) << c.label;
  }
}

TEST(SpareMapWritesTest, ExtendedMapOutsideTheRecordIsRefused) {
  Controller controller = Load(256);
  std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(controller, 0);
  std::string reason;
  std::vector<std::uint8_t> same = record;
  ASSERT_TRUE(Write(controller, same, reason)) << reason;
  record[kExtendedSpareOffset] = 0xF8;  // 0x03F8 + 32 bytes > 1024 + maps
  record[kExtendedSpareOffset + 1] = 0xFF;
  EXPECT_FALSE(Write(controller, record, reason));
  EXPECT_NE(reason.find("outside"), std::string::npos) << reason;
}

}  // namespace
}  // namespace Sim
