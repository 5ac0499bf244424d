// SET LOGICAL DRIVE CONFIGURATION on a configured logical drive: only its
// spare map may change, only to spares of its own array, and the map it
// takes is the one its configuration record reports next.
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
      {"location": "1I:1:1", "number": 0}, {"location": "1I:1:2", "number": 1},
      {"location": "1I:1:3", "number": 2}, {"location": "1I:1:4", "number": 3}],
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

TEST(SpareMapWritesTest, ClearedMapIsKeptAndReportedBack) {
  Controller controller = Load(128);
  std::vector<std::uint8_t> record = *BuildLogicalDriveConfig(controller, 0);
  ASSERT_EQ(record[kBigSpareMap], 0x02);  // the array's spare, drive 1
  record[kBigSpareMap] = 0;
  std::string reason;
  ASSERT_TRUE(Write(controller, record, reason)) << reason;
  EXPECT_EQ(controller.arrays[0].logicalDrives[0].extra["spareMap"], nlohmann::json::array());
  EXPECT_EQ((*BuildLogicalDriveConfig(controller, 0))[kBigSpareMap], 0);
  EXPECT_EQ(controller.arrays[0].spares, std::vector<std::string>{"1I:1:2"});

  record[kBigSpareMap] = 0x02;
  ASSERT_TRUE(Write(controller, record, reason)) << reason;
  EXPECT_EQ(controller.arrays[0].logicalDrives[0].extra["spareMap"], nlohmann::json::array({"1I:1:2"}));
  EXPECT_EQ((*BuildLogicalDriveConfig(controller, 0))[kBigSpareMap], 0x02);
}

TEST(SpareMapWritesTest, RefusedRecordsChangeNothing) {
  struct Case {
    const char* label;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"another array's spare", kBigSpareMap, 0x08},
      {"a data drive as spare", kBigSpareMap, 0x01},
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
