// The controller information read against the simulated controllers: what
// each bundled topology's controllers carry after a top-down read, and how
// a failed command ends in the communication-error state without leaving
// values of an earlier read behind as current.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/controller_identity_table.h"
#include "core/operation_context.h"
#include "core/tests/test_schema.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/info/read_array_controller_info.h"
#include "schema/array_controller.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
typedef Common::shared_ptr<Core::Device> Handle;

class ReadArrayControllerInfoTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void TearDown() override {
    m_controllers.clear();
    m_root = Handle();
  }

  // Loads the topology json into the process port and builds one
  // controller device per entry, named as discovery names it.
  void Load(const nlohmann::json& topology) {
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_TRUE(Sim::LoadTopologyFile(TopologyPath(), m_topology, error)) << error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    m_root = Handle(new TestSchema::Root());
    m_controllers.clear();
    for (const Sim::Controller& c : m_topology.controllers) {
      const std::uint16_t maxLogical = c.limits.maxLogicalDrives == 0 ? 32 : c.limits.maxLogicalDrives;
      const std::uint16_t maxPhysical = c.limits.maxPhysicalDrives == 0 ? 128 : c.limits.maxPhysicalDrives;
      Handle controller(new Schema::ArrayController(Address(c), maxLogical, maxPhysical, c.serialNumber));
      const Core::SysMod::ControllerModel* model = ModelNamed(c.model);
      if (model != nullptr) controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, model->controllerName));
      controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_FIRMWARE_VERSION, c.firmwareVersion));
      m_root->AddChild(controller);
      m_controllers.push_back(controller);
    }
  }

  void LoadBundled(const std::string& name) {
    std::ifstream in(BundledTopology(name));
    Load(nlohmann::json::parse(in));
  }

  static const Core::SysMod::ControllerModel* ModelNamed(const std::string& modelName) {
    for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels())
      if (modelName == model.modelName) return &model;
    return nullptr;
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

  static Core::OperationReturn Read(const Handle& controller, std::uint32_t pass = Core::OperationContext::kTopDownPass) {
    Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadArrayControllerInfo());
    read->SetContext(Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(pass)));
    return controller->Perform(read);
  }

  static Common::shared_ptr<Core::Capability> Child(Core::Capability& node, const char* name, const std::string& value) {
    for (auto it = node.Begin(); it != node.End(); ++it)
      if ((*it)->GetValueFor(name) == value) return *it;
    return Common::shared_ptr<Core::Capability>();
  }

  Sim::Topology m_topology;
  Handle m_root;
  std::vector<Handle> m_controllers;
};

TEST_F(ReadArrayControllerInfoTest, EveryBundledControllerCarriesItsInformation) {
  for (const char* name : {"single-controller.json", "two-arrays.json", "two-controllers.json", "empty-controller.json",
                           "hba-and-aacraid.json", "large-8x128.json"}) {
    SCOPED_TRACE(name);
    LoadBundled(name);
    ASSERT_FALSE(m_controllers.empty());
    for (std::size_t i = 0; i < m_controllers.size(); ++i) {
      const Sim::Controller& model = m_topology.controllers[i];
      SCOPED_TRACE(model.model);
      Core::Device& c = *m_controllers[i];
      const Core::OperationReturn result = Read(m_controllers[i]);
      EXPECT_TRUE(result.IsSuccess());
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_OK);
      EXPECT_FALSE(c.HasAttribute(AC::ATTR_NAME_CONTROLLER_STATE));
      const std::string controllerName = c.GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY), GetFirmwareFamilyForControllerName(controllerName));
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_ADAPTER_TYPE), AC::ATTR_VALUE_ADAPTER_TYPE_CORVEX);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_MARKETING_NAME), model.model);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT), std::to_string(model.LogicalDriveCount()));
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT), std::to_string(model.physicalDrives.size()));
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER), model.serialNumber);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES), std::to_string(model.limits.maxLogicalDrives));
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_VENDOR_ID), "CORVEX  ");
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_PMS_RUNNING), AC::ATTR_VALUE_PMS_RUNNING_FALSE);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS),
                AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_RAID_50_ENABLED), AC::ATTR_VALUE_RAID_50_ENABLED_TRUE);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_FIRMWARE_BUILD), std::to_string(model.firmwareBuild));
      // The simulated default: one charged pack on a 2 GiB flash-backed
      // cache, 10 % read.
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_STATUS), AC::ATTR_VALUE_CACHE_STATUS_OK);
      EXPECT_FALSE(c.HasAttribute(AC::ATTR_NAME_CACHE_STATE));
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_BATTERY_STATUS), AC::ATTR_VALUE_BATTERY_STATUS_OK);
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_BATTERY_PACK_COUNT), "1");
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL), "4194304");
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_RATIO), "ATTR_VALUE_CACHE_RATIO_10_90");
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_BOARD_PRESENT), AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE);
      // Ports from the subsystem information; link and temperatures by
      // family.
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_PORTS),
                std::to_string(std::stoul(c.GetValueFor(AC::ATTR_NAME_PORTS_INTERNAL)) +
                               std::stoul(c.GetValueFor(AC::ATTR_NAME_PORTS_EXTERNAL))));
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_WWN_PORT).size(), 16u);
      const std::string family = c.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
      const bool linkFamily = family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL ||
                              family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA;
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_PCIE_GEN), linkFamily ? AC::ATTR_VALUE_PCIE_GEN_GEN3 : "");
      EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_TEMPERATURE), "45");

      Common::shared_ptr<Core::Capability> tree =
          Operations::ReadArrayControllerInfo().pCapabilities(m_controllers[i]);
      ASSERT_NE(tree->Begin(), tree->End());
      Core::Capability& raid = **tree->Begin();
      EXPECT_EQ(raid.GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME), LD::ATTR_NAME_RAID);
      for (const char* level : {LD::ATTR_VALUE_RAID_0, LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10,
                                LD::ATTR_VALUE_RAID_5, LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_60})
        EXPECT_TRUE(Child(raid, LD::ATTR_NAME_RAID, level)) << level;
    }
  }
}

TEST_F(ReadArrayControllerInfoTest, BothBusRescanFlagsRescanTheControllerBeforeTheRead) {
  LoadBundled("two-controllers.json");
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  // The block-driver controller registers new disks through its node.
  constexpr unsigned long kRegisterNewDisks = 0x420E;
  Operations::WriteBusRescanType::SetRescanFlags(true, false);
  Read(m_controllers[0]);
  EXPECT_EQ(counters->Ioctls(kRegisterNewDisks), 0u);
  Operations::WriteBusRescanType::SetRescanFlags(true, true);
  Read(m_controllers[0]);
  EXPECT_EQ(counters->Ioctls(kRegisterNewDisks), 1u);
}

// After a full read, a second read in which one command fails: the
// controller shows the communication error, and every group the failure
// kept from running has lost its attributes.
TEST_F(ReadArrayControllerInfoTest, AFailedCommandEndsInTheCommunicationErrorWithoutStaleValues) {
  const struct {
    const char* opcode;
    std::vector<const char*> kept;
    std::vector<const char*> removed;
  } cases[] = {
      {"0x11",
       {AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_NAME_MARKETING_NAME},
       {AC::ATTR_NAME_PMS_RUNNING, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_RAID_01_STRIPE_SIZE,
        AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_NAME_BATTERY_STATUS}},
      {"0x66",
       {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_PMS_RUNNING},
       {AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, AC::ATTR_NAME_CONTROLLER_TEMPERATURE, AC::ATTR_NAME_CACHE_STATUS,
        AC::ATTR_NAME_BATTERY_STATUS}},
      {"0xC1",
       {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER},
       {AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_NAME_CACHE_RATIO}},
      {"0x64",
       {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, AC::ATTR_NAME_CACHE_STATUS},
       {}},
      {"0x72", {AC::ATTR_NAME_CACHE_STATUS}, {}},
  };
  std::ifstream in(BundledTopology("single-controller.json"));
  const nlohmann::json base = nlohmann::json::parse(in);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opcode);
    Load(base);
    Handle controller = m_controllers[0];
    ASSERT_TRUE(Read(controller).IsSuccess());
    for (const char* name : c.removed) ASSERT_TRUE(controller->HasAttribute(name)) << name;

    // The same controller, now answering the command with a failure.
    nlohmann::json faulty = base;
    faulty["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", c.opcode}, {"commandStatus", 4}}});
    std::ofstream(TopologyPath()) << faulty.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;

    const Core::OperationReturn result = Read(controller);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_NOT_OK);
    EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE),
              AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
    for (const char* name : c.kept) EXPECT_TRUE(controller->HasAttribute(name)) << name;
    for (const char* name : c.removed) EXPECT_FALSE(controller->HasAttribute(name)) << name;
  }
}

TEST_F(ReadArrayControllerInfoTest, TopologyKeysShapeTheCacheAndTheControllerMode) {
  std::ifstream in(BundledTopology("single-controller.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  topology["controllers"][0]["information"] = {
      {"cache", {{"batteries", 2}, {"batteryStatus", 1}, {"flags", "0x5"}, {"disableCode", 17}}},
      {"subsystem", {{"controllerTemperature", 51}}},
      {"identify", {{"pcieGeneration", 2}}}};
  Load(topology);
  Core::Device& c = *m_controllers[0];
  ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
  // Configured but disabled for a read error: disabled, a cache problem.
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_STATUS), AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_STATE), AC::ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_BATTERY_STATUS), AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_TEMPERATURE), "51");

  // In HBA mode the cache is not sensed and its attributes go.
  topology["controllers"][0]["information"] = {{"identify", {{"controllerMode", 1}}}};
  std::ofstream(TopologyPath()) << topology.dump(2);
  std::string error;
  ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
  EXPECT_FALSE(c.HasAttribute(AC::ATTR_NAME_CACHE_STATUS));
  EXPECT_FALSE(c.HasAttribute(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS));
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_OK);
}

TEST_F(ReadArrayControllerInfoTest, AnUnrecognizedControllerIsOnlyNamedAndTheBottomUpPassChangesNoState) {
  LoadBundled("single-controller.json");
  Handle controller = m_controllers[0];
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC));
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  EXPECT_TRUE(Read(controller).IsSuccess());
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_NOT_OK);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY), AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_ADAPTER_TYPE), AC::ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_MARKETING_NAME), "Corvex Generic Controller");
  EXPECT_FALSE(controller->HasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT));
  EXPECT_EQ(counters->Commands(0x66), 0u);
  EXPECT_EQ(counters->Commands(0xC1), 0u);

  EXPECT_TRUE(Read(controller, Core::OperationContext::kBottomUpPass).IsSuccess());
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED);
  EXPECT_EQ(counters->Commands(0x66), 0u);
}

// The version check walks the logical-drive numbers until it has seen as
// many assigned logical drives as the controller reports; a number that
// does not answer is passed over and is nothing the read reports.
TEST_F(ReadArrayControllerInfoTest, TheConfigurationVersionWalkPassesOverAFailedLogicalDrive) {
  std::ifstream in(BundledTopology("two-arrays.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  Load(topology);
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  ASSERT_EQ(m_topology.controllers[0].LogicalDriveCount(), 3u);
  // On a controller with more than 32 logical drives the first use of the
  // opcode also reads the record's length: one command more.
  ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
  EXPECT_EQ(counters->Commands(0x50), 3u + 1u);

  // Logical drive 0 (and the length probe before it) does not answer.
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x50"}, {"commandStatus", 4}, {"count", 2}}});
  Load(topology);
  counters = Sim::CountersOf(*m_port);
  const Core::OperationReturn result = Read(m_controllers[0]);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_FALSE(m_controllers[0]->HasAttribute(AC::ATTR_NAME_CONTROLLER_STATE));
  // Two found after the failure, so every other number is asked.
  EXPECT_EQ(counters->Commands(0x50), m_topology.controllers[0].limits.maxLogicalDrives + 1u);
  EXPECT_EQ(m_controllers[0]->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT), "3");
}

}  // namespace
