// The physical-drive information read against the simulated controllers:
// what every drive of each bundled topology carries after a read, how a
// refused identify marks the drive failed without rewriting what its last
// good read published, and how many commands one read of every drive
// sends.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/operation_context.h"
#include "core/tests/test_schema.h"
#include "operations/info/read_physical_drive_info.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
typedef Common::shared_ptr<Core::Device> Handle;

class ReadPhysicalDriveInfoTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void TearDown() override {
    m_drives.clear();
    m_root = Handle();
  }

  // Loads the topology into the process port and builds each controller
  // with its drives below it, as discovery places them.
  void Load(const nlohmann::json& topology) {
    Install(topology);
    m_root = Handle(new TestSchema::Root());
    m_drives.clear();
    for (const Sim::Controller& c : m_topology.controllers) {
      Handle controller(new Schema::ArrayController(Address(c), 32, 1024, c.serialNumber));
      controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_C400I));
      m_root->AddChild(controller);
      std::vector<Handle> drives;
      for (const Sim::PhysicalDrive& d : c.physicalDrives) {
        Handle drive(new Schema::PhysicalDrive("", d.number, Schema::PhysicalDrive::kKindData));
        controller->AddChild(drive);
        drives.push_back(drive);
      }
      m_drives.push_back(drives);
    }
  }

  // The same devices, now answered by this topology.
  void Install(const nlohmann::json& topology) {
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_TRUE(Sim::LoadTopologyFile(TopologyPath(), m_topology, error)) << error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }

  static nlohmann::json Bundled(const std::string& name) {
    std::ifstream in(BundledTopology(name));
    return nlohmann::json::parse(in);
  }

  static std::string Address(const Sim::Controller& c) {
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldAdapterKey] = c.name;
    fields[Core::SysMod::kFieldNodePath] = c.node;
    fields[Core::SysMod::kFieldTransportMode] = std::to_string(Core::SysMod::kModeControllerPassThrough);
    fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
    fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
    return Core::SysMod::JoinDeviceAddress(fields);
  }

  static Core::OperationReturn Read(const Handle& drive) {
    Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadPhysicalDriveInfo());
    read->SetContext(
        Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(Core::OperationContext::kTopDownPass)));
    return drive->Perform(read);
  }

  Sim::Topology m_topology;
  Handle m_root;
  std::vector<std::vector<Handle>> m_drives;
};

TEST_F(ReadPhysicalDriveInfoTest, EveryBundledDriveCarriesItsInformation) {
  for (const char* name : {"single-controller.json", "two-arrays.json", "two-controllers.json", "hba-and-aacraid.json",
                           "hba-mode.json", "large-8x128.json"}) {
    SCOPED_TRACE(name);
    Load(Bundled(name));
    for (std::size_t c = 0; c < m_drives.size(); ++c) {
      for (std::size_t i = 0; i < m_drives[c].size(); ++i) {
        const Sim::PhysicalDrive& model = m_topology.controllers[c].physicalDrives[i];
        SCOPED_TRACE(model.location.Text());
        Core::Device& drive = *m_drives[c][i];
        ASSERT_TRUE(Read(m_drives[c][i]).IsSuccess());
        const bool failed = model.failed;
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_STATUS),
                  failed ? PD::ATTR_VALUE_STATUS_FAILED : PD::ATTR_VALUE_STATUS_OK);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER), model.serialNumber);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_DRIVE_MODEL), model.model);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION), model.firmwareVersion);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS),
                  std::to_string(model.sizeBlocks >= 0xFFFFFFFFu ? 0xFFFFFFFFu : model.sizeBlocks));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_BLOCK_SIZE), std::to_string(model.blockSize));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_BOX), std::to_string(model.location.box));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_BAY), std::to_string(model.location.bay));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_PORT), model.location.port);
        EXPECT_FALSE(drive.GetValueFor(PD::ATTR_NAME_INTERFACE).empty());
        EXPECT_FALSE(drive.GetValueFor(PD::ATTR_NAME_MARKETING_BLOCKS).empty());
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_LOCATION_HINT), PD::ATTR_VALUE_LOCATION_HINT_NONE);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_WWID).size(), 16u);
        EXPECT_TRUE(drive.HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE));
        EXPECT_TRUE(drive.HasAttribute(PD::ATTR_NAME_STAMPED));
        if (model.rotationalSpeed > 1) {
          EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_ROTATIONAL_SPEED), std::to_string(model.rotationalSpeed));
        }
      }
    }
  }
}

TEST_F(ReadPhysicalDriveInfoTest, DetailsShapeStatusTemperaturesAndTexts) {
  struct Case {
    const char* what;
    nlohmann::json details;
    const char* status;
  };
  const Case cases[] = {
      {"predictive failure", {{"predictiveFailure", true}}, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
      {"being erased", {{"erasing", true}}, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
      {"external array refused", {{"externalArraySupport", 2}}, PD::ATTR_VALUE_STATUS_NOT_SUPPORTED},
      {"no temperature sensor", {{"temperature", {{"current", 0}, {"threshold", 0}, {"maximum", 0}}}},
       PD::ATTR_VALUE_STATUS_OK},
  };
  const nlohmann::json base = Bundled("single-controller.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(base);
    Handle drive = m_drives[0][0];
    ASSERT_TRUE(Read(drive).IsSuccess());
    ASSERT_TRUE(drive->HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE));

    nlohmann::json changed = base;
    changed["controllers"][0]["physicalDrives"][0]["details"] = c.details;
    changed["controllers"][0]["physicalDrives"][0]["serialNumber"] = "SN\x1b]0;owned\x07";
    Install(changed);
    ASSERT_TRUE(Read(drive).IsSuccess());
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(drive->HasAttribute(AC::ATTR_NAME_ZRM_SUPPORT), c.details.contains("externalArraySupport"));
    EXPECT_EQ(drive->HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE), !c.details.contains("temperature"));
    EXPECT_EQ(drive->HasAttribute(PD::ATTR_NAME_TEMPERATURE_THRESHOLD), !c.details.contains("temperature"));
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER), "SN?]0;owned?");
  }
}

TEST_F(ReadPhysicalDriveInfoTest, RefusedIdentifyMarksTheDriveFailedAndKeepsItsLastGoodValues) {
  const nlohmann::json base = Bundled("single-controller.json");
  Load(base);
  Handle drive = m_drives[0][1];
  ASSERT_TRUE(Read(drive).IsSuccess());
  const std::string model = drive->GetValueFor(PD::ATTR_NAME_DRIVE_MODEL);
  const std::string blocks = drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS);
  const std::string bay = drive->GetValueFor(PD::ATTR_NAME_BAY);
  const std::string interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
  ASSERT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);

  nlohmann::json faulty = base;
  faulty["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x15"}, {"commandStatus", 4}}});
  Install(faulty);
  EXPECT_TRUE(Read(drive).IsSuccess());
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_FAILED);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_MODEL), model);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), blocks);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_BAY), bay);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_INTERFACE), interface);
  // The temperatures are of the moment: gone with the read that could not
  // refresh them.
  EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE));

  // A drive the controller no longer knows is refused as well.
  Handle unknown(new Schema::PhysicalDrive("", 200, Schema::PhysicalDrive::kKindData));
  (*m_root->ChildrenBegin())->AddChild(unknown);
  Install(base);
  EXPECT_TRUE(Read(unknown).IsSuccess());
  EXPECT_EQ(unknown->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_FAILED);
  EXPECT_FALSE(unknown->HasAttribute(PD::ATTR_NAME_INTERFACE));
}

TEST_F(ReadPhysicalDriveInfoTest, StampedDrivesCarryTheirMonitoringCounters) {
  nlohmann::json topology = Bundled("single-controller.json");
  nlohmann::json& drives = topology["controllers"][0]["physicalDrives"];
  drives[0]["details"] = {{"stamped", true},
                          {"mnp",
                           {{"referenceMinutes", 125},
                            {"sectorsRead", 0xFFFFFFFF00000000ull},
                            {"sectorsWritten", 0xFFFFFFFFFFFFFFFFull},
                            {"drqTimeOuts", 0xFFFF},
                            {"hotPlugCount", 3}}}};
  Load(topology);
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  Handle stamped = m_drives[0][0];
  ASSERT_TRUE(Read(stamped).IsSuccess());
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_STAMPED), PD::ATTR_VALUE_STAMPED_YES);
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_SERVICE_HOURS), "2");
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_SECTORS_READ), "18446744069414584320");
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_SECTORS_WRITTEN));
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_DRQ_TIME_OUTS));
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_HOT_PLUG_COUNT), "3");
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_PREDICTIVE_FAILURES), "0");
  EXPECT_EQ(counters->Commands(0xA0), 1u);

  // An unstamped drive is not asked.
  ASSERT_TRUE(Read(m_drives[0][1]).IsSuccess());
  EXPECT_EQ(counters->Commands(0xA0), 1u);
  EXPECT_FALSE(m_drives[0][1]->HasAttribute(PD::ATTR_NAME_MNP_SERVICE_HOURS));

  // Refused counters leave none of the earlier read behind.
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0xA0"}, {"commandStatus", 4}}});
  Install(topology);
  ASSERT_TRUE(Read(stamped).IsSuccess());
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_SERVICE_HOURS));
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_HOT_PLUG_COUNT));
}

TEST_F(ReadPhysicalDriveInfoTest, SsdWearAndEncryptionFollowTheControllersFeatures) {
  nlohmann::json topology = Bundled("single-controller.json");
  nlohmann::json& drive = topology["controllers"][0]["physicalDrives"][0];
  drive["interface"] = "SAS SSD";
  drive["details"] = {{"wear", {{"powerOnHours", 1000}, {"enduranceUsed", 5000}}},
                      {"encryption", {{"encrypted", true}, {"flags", 0x04}, {"keyName", "Key-7"}}}};
  Load(topology);
  Handle controller = *m_root->ChildrenBegin();
  Handle ssd = m_drives[0][0];
  ASSERT_TRUE(Read(ssd).IsSuccess());
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_INTERFACE), PD::ATTR_VALUE_INTERFACE_SAS_SSD);
  EXPECT_FALSE(ssd->HasAttribute(PD::ATTR_NAME_EXINFO_SUPPORTED));
  EXPECT_FALSE(ssd->HasAttribute(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE));

  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_GASGAUGE_SUPPORTED, AC::ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE));
  ASSERT_TRUE(Read(ssd).IsSuccess());
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "50.000000");
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), "41");
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS), "1000");
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE), PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE);
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY),
            PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE);
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME), "Key-7");
  // A rotating drive has no wear gauge.
  ASSERT_TRUE(Read(m_drives[0][1]).IsSuccess());
  EXPECT_FALSE(m_drives[0][1]->HasAttribute(PD::ATTR_NAME_EXINFO_SUPPORTED));
  EXPECT_EQ(m_drives[0][1]->GetValueFor(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE),
            PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE);
}

TEST_F(ReadPhysicalDriveInfoTest, BootTargetAndLargeDrives) {
  nlohmann::json topology = Bundled("single-controller.json");
  topology["controllers"][0]["physicalDrives"][2]["sizeBlocks"] = 7814037168ull;
  Load(topology);
  Handle controller = *m_root->ChildrenBegin();
  Handle drive = m_drives[0][2];
  drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID, "5000C500ABCDEF01"));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, "5000C500ABCDEF01"));
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_BOOT_TARGET), PD::ATTR_VALUE_BOOT_TARGET_TRUE);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), "4294967295");
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);

  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, "other"));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                           AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE));
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_BOOT_TARGET));
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), "7814037168");
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_MARKETING_BLOCKS), "8589934592");
}

TEST_F(ReadPhysicalDriveInfoTest, OneIdentifyPerDriveOnTheLargeTopology) {
  Load(Bundled("large-8x128.json"));
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  counters->Reset();
  std::size_t drives = 0;
  for (const std::vector<Handle>& list : m_drives) {
    for (const Handle& drive : list) {
      ASSERT_TRUE(Read(drive).IsSuccess());
      ++drives;
    }
  }
  EXPECT_GT(drives, 0u);
  EXPECT_EQ(counters->Commands(0x15), drives);
  EXPECT_EQ(counters->TotalCommands(), drives);
}

}  // namespace
