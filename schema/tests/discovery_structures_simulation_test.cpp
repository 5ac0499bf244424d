// The tool's own discovery commands against a simulated controller: the
// configuration, status, identify and bus-parameter structures that the
// simulator writes at its offsets are read back through the command
// classes, the system access layer and the tool's structure layouts and
// readers. A field placed differently on the two sides fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command/concrete_devices.h"
#include "command/controller_traits.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"
#include "sim/tests/port_fixture.h"
#include "sysmod/device_address.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Schema::LogicalDrive;

std::uint64_t QWord(const ControllerQWord& q) { return (static_cast<std::uint64_t>(q.high) << 32) | q.low; }

nlohmann::json Bundled(const std::string& name) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
  return nlohmann::json::parse(in);
}

class DiscoveryStructuresSimulationTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // Installs the topology and returns a device for its controller number
  // index, with that controller's drive limits.
  ConcreteBMICDevice Install(const nlohmann::json& topology, std::size_t index) {
    const std::string path = TopologyPath();
    std::ofstream(path) << topology.dump(2);
    std::string error;
    EXPECT_NE(InstallTopology(path, error), nullptr) << error;
    const nlohmann::json& c = topology["controllers"][index];
    const std::string name = c["name"].get<std::string>();
    const std::string node = c.contains("node") ? c["node"].get<std::string>()
                             : c["driver"] == "zrdrv" ? "/dev/zrdrv-c" + name.substr(5) + "d0"
                                                      : "/dev/" + name;
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldAdapterKey] = name;
    fields[Core::SysMod::kFieldNodePath] = node;
    fields[Core::SysMod::kFieldTransportMode] = std::to_string(Core::SysMod::kModeControllerPassThrough);
    fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
    fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
    const auto limits = c.value("limits", nlohmann::json::object());
    return ConcreteBMICDevice(Core::SysMod::JoinDeviceAddress(fields),
                              static_cast<std::uint16_t>(limits.value("maxLogicalDrives", 64)),
                              static_cast<std::uint16_t>(limits.value("maxPhysicalDrives", 128)));
  }

};

TEST_F(DiscoveryStructuresSimulationTest, LogicalDriveRecordsReadBackThroughTheToolsCommands) {
  struct Case {
    const char* topology;
    std::uint16_t number;
    const char* raid;
    std::uint16_t assigned;
    unsigned spares;
    std::uint64_t blocks;
    bool extendedFields;
  } cases[] = {
      {"two-arrays.json", 0, LD::ATTR_VALUE_RAID_1, 2, 1, 2344191360, false},
      {"two-arrays.json", 1, LD::ATTR_VALUE_RAID_5, 4, 0, 4000000000, false},
      {"two-arrays.json", 2, LD::ATTR_VALUE_RAID_5, 4, 0, 3000000000, false},
      // 256 drives (extended maps) and more than 2^32 blocks on each drive.
      {"two-controllers.json", 0, LD::ATTR_VALUE_RAID_5, 3, 0, 15627997184, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.topology) + " logical drive " + std::to_string(c.number));
    ConcreteBMICDevice controller = Install(Bundled(c.topology), 0);

    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(c.number);
    ASSERT_TRUE(config.Execute(&controller));
    const _LOGICAL_DRIVE_CONFIG& record = *config.GetData();
    EXPECT_EQ(LogicalDrive::GetRAIDText(static_cast<unsigned char>(record.wFaultToleranceMode & 0xFF),
                                        record.bDataDistributionMode, record.wDrivesConsumedForFaultTolerance),
              c.raid);
    EXPECT_EQ(record.wAssignedDrives, c.assigned);
    EXPECT_EQ(QWord(record.qwBigBlocksInLogicalDrive), c.blocks);
    EXPECT_EQ(record.wDistribution, 128);
    EXPECT_EQ(LogicalDrive::CountAssignedDrives(controller, config.GetBuffer()), c.assigned);
    EXPECT_EQ(LogicalDrive::CountSpareDrives(controller, config.GetBuffer()), c.spares);
    EXPECT_EQ(LogicalDrive::RequiresExtendedFields(controller, config.GetBuffer()), c.extendedFields);
    EXPECT_EQ(config.GetBufferSize(), record.dwTotalStructureLength);

    SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait> original(c.number);
    ASSERT_TRUE(original.Execute(&controller));
    EXPECT_EQ(std::vector<std::uint8_t>(original.GetBytes(), original.GetBytes() + original.GetBufferSize()),
              std::vector<std::uint8_t>(config.GetBytes(), config.GetBytes() + config.GetBufferSize()));

    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(c.number);
    ASSERT_TRUE(status.Execute(&controller));
    EXPECT_EQ(Schema::LogicalDrive::GetStatusText(*status.GetData()), LD::ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(status.GetBufferSize(), status.GetData()->dwTotalStructureLength);
  }
}

TEST_F(DiscoveryStructuresSimulationTest, EveryRaidLevelReadsBackAsItself) {
  struct Case {
    const char* level;
    unsigned drives;
    unsigned parityGroups;
    const char* raid;
    unsigned short dataDrives;
  } cases[] = {
      {"0", 1, 0, LD::ATTR_VALUE_RAID_0, 1},         {"1", 2, 0, LD::ATTR_VALUE_RAID_1, 1},
      {"1+0", 4, 0, LD::ATTR_VALUE_RAID_10, 2},      {"1voz", 3, 0, LD::ATTR_VALUE_RAID_1VOZ, 1},
      {"1+0voz", 6, 0, LD::ATTR_VALUE_RAID_10VOZ, 2}, {"4", 3, 0, LD::ATTR_VALUE_RAID_4, 2},
      {"5", 3, 0, LD::ATTR_VALUE_RAID_5, 2},         {"50", 6, 2, LD::ATTR_VALUE_RAID_50, 4},
      {"51", 6, 0, LD::ATTR_VALUE_RAID_51, 2},       {"6", 4, 0, LD::ATTR_VALUE_RAID_6, 2},
      {"60", 8, 0, LD::ATTR_VALUE_RAID_60, 4},       {"60", 12, 3, LD::ATTR_VALUE_RAID_60, 6},
  };
  // One array per case, each on drives of its own.
  nlohmann::json topology = Bundled("empty-controller.json");
  nlohmann::json& controller = topology["controllers"][0];
  controller["physicalDrives"] = nlohmann::json::array();
  controller["arrays"] = nlohmann::json::array();
  unsigned next = 0;
  std::uint16_t number = 0;
  for (const Case& c : cases) {
    nlohmann::json array = {{"id", "A" + std::to_string(number)}, {"dataDrives", nlohmann::json::array()}};
    for (unsigned i = 0; i < c.drives; ++i, ++next) {
      const std::string location = "1I:1:" + std::to_string(next + 1);
      controller["physicalDrives"].push_back({{"location", location}, {"number", next}, {"interface", "SAS"},
                                              {"sizeBlocks", 1000000}});
      array["dataDrives"].push_back(location);
    }
    nlohmann::json drive = {{"number", number++}, {"raidLevel", c.level}, {"sizeBlocks", 100000}};
    if (c.parityGroups != 0) drive["parityGroups"] = c.parityGroups;
    array["logicalDrives"] = nlohmann::json::array({drive});
    controller["arrays"].push_back(array);
  }
  ConcreteBMICDevice device = Install(topology, 0);

  number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("RAID ") + c.level + " on " + std::to_string(c.drives) + " drives");
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(number++);
    ASSERT_TRUE(config.Execute(&device));
    const _LOGICAL_DRIVE_CONFIG& record = *config.GetData();
    const std::string raid = LogicalDrive::GetRAIDText(static_cast<unsigned char>(record.wFaultToleranceMode & 0xFF),
                                                       record.bDataDistributionMode,
                                                       record.wDrivesConsumedForFaultTolerance);
    EXPECT_EQ(raid, c.raid);
    unsigned short dataDrives = 0;
    EXPECT_TRUE(LogicalDrive::ComputeParityGroups(raid, record.wAssignedDrives, record.bNumberOfParityGroups,
                                                  dataDrives));
    EXPECT_EQ(dataDrives, c.dataDrives);
    EXPECT_FALSE(LogicalDrive::RequiresExtendedFields(device, config.GetBuffer()));
  }
}

TEST_F(DiscoveryStructuresSimulationTest, PhysicalDriveAndEnclosureReadBackThroughTheToolsCommands) {
  nlohmann::json topology = Bundled("two-controllers.json");
  topology["controllers"][0]["physicalDrives"][2]["interface"] = "SAS SSD";
  struct Case {
    std::size_t controller;
    std::uint16_t number;
    const char* interface;
  } cases[] = {
      {0, 0, PD::ATTR_VALUE_INTERFACE_SAS},
      {0, 2, PD::ATTR_VALUE_INTERFACE_SAS_SSD},
      {1, 0, PD::ATTR_VALUE_INTERFACE_SATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("controller " + std::to_string(c.controller) + " drive " + std::to_string(c.number));
    ConcreteBMICDevice device = Install(topology, c.controller);
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    ASSERT_TRUE(Schema::PhysicalDrive::IdentifyPhysicalDrive(device, c.number, identify).IsSuccess());
    ASSERT_EQ(identify.size(), 2560u);
    EXPECT_STREQ(Schema::PhysicalDrive::AdjustInterfaceText(identify), c.interface);
    EXPECT_EQ(identify->wPHYCount, 0);
  }

  ConcreteBMICDevice device = Install(topology, 0);
  SenseControllerCommand<SenseBusParametersTrait> box(0);
  ASSERT_TRUE(box.Execute(&device));
  const _SENSE_BUS_PARAMETERS& enclosure = *box.GetData();
  EXPECT_EQ(box.GetBufferSize(), enclosure.dwTotalStructureLength);
  EXPECT_EQ(enclosure.bInquiryValid, 1);
  EXPECT_EQ(enclosure.bBayCount, 12);
  EXPECT_EQ(enclosure.bPhysicalBox, 1);
  EXPECT_EQ(std::string(enclosure.sPhysicalPort, 2), "1E");
  EXPECT_EQ(std::string(enclosure.sChassisSerialNumber), "CVXJB0001");
  EXPECT_EQ(enclosure.pbBigBusMap[0], 0x07);
  // 256 drives: the map the tool reads lies where the offset field says.
  ASSERT_LE(enclosure.wOffsetToExtendedBusMap + 32u, box.GetBufferSize());
  EXPECT_EQ(box.GetBytes()[enclosure.wOffsetToExtendedBusMap], 0x07);
}

TEST_F(DiscoveryStructuresSimulationTest, AnUnconfiguredLogicalDriveNumberReadsAsNoDrivesAssigned) {
  // two-arrays.json configures logical drives 0 to 2; 3 is a free slot.
  ConcreteBMICDevice device = Install(Bundled("two-arrays.json"), 0);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(3);
  ASSERT_TRUE(config.Execute(&device));
  EXPECT_EQ(config.GetData()->wAssignedDrives, 0);
  SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(3);
  EXPECT_TRUE(status.Execute(&device));
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configured(2);
  ASSERT_TRUE(configured.Execute(&device));
  EXPECT_NE(configured.GetData()->wAssignedDrives, 0);
}

TEST_F(DiscoveryStructuresSimulationTest, DrivesTheTopologyLacksFailWithInvalidCommand) {
  // Logical drive 64 lies past the controller's limit of 64 logical drives.
  ConcreteBMICDevice device = Install(Bundled("two-arrays.json"), 0);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(64);
  EXPECT_FALSE(config.Execute(&device));
  EXPECT_EQ(config.GetCommandStatus(), 4);
  SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(64);
  EXPECT_FALSE(status.Execute(&device));
  EXPECT_EQ(status.GetCommandStatus(), 4);
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
  EXPECT_FALSE(Schema::PhysicalDrive::IdentifyPhysicalDrive(device, 7, identify).IsSuccess());
}

}  // namespace
