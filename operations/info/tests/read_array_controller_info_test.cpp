// The controller information read against the simulated controllers: what
// each bundled topology's controllers carry after a top-down read, and how
// a failed command ends in the communication-error state without leaving
// values of an earlier read behind as current.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/controller_identity_table.h"
#include "core/global_capability_mask.h"
#include "core/operation_context.h"
#include "core/tests/test_schema.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/info/controller_info_groups.h"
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

// Every attribute the controller carries, with its value.
std::map<std::string, std::string> AttributeValues(Core::Device& device) {
  std::map<std::string, std::string> values;
  const Core::AttributeSource& source = device;
  for (auto it = source.Begin(); it != source.End(); ++it) values[it->first] = device.GetValueFor(it->first);
  return values;
}

// After a full read, a second read in which a step is not reached: every
// attribute the steps not reached would write keeps the value the earlier
// read left (each is given a marker value before the second read, which
// only a write or a removal would change), nothing of the full read is
// lost, and the state tells why.
TEST_F(ReadArrayControllerInfoTest, AttributesOfAStepNotReachedKeepTheEarlierReadsValues) {
  const char* const kMarker = "left by the earlier read";
  const char* const kCommunicationError = AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR;
  const struct {
    const char* name;
    const char* topology;
    nlohmann::json faults;
    nlohmann::json identify;  // merged into the controller's identify keys
    const char* state;        // the controller state after the second read
    std::vector<const char*> kept;
  } cases[] = {
      {"subsystem fails", "encryption.json", {{{"opcode", "0x66"}, {"commandStatus", 4}}}, {}, kCommunicationError,
       {AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, AC::ATTR_NAME_CONTROLLER_TEMPERATURE,
        AC::ATTR_NAME_CONTROLLER_CURRENT_POWER_MW, AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_NAME_BATTERY_STATUS,
        AC::ATTR_NAME_POST_PROMPT_TIMEOUT, AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, AC::ATTR_NAME_MNP_DELAY}},
      {"cache fails", "encryption.json", {{{"opcode", "0xC1"}, {"commandStatus", 4}}}, {}, kCommunicationError,
       {AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_NAME_CACHE_RATIO,
        AC::ATTR_NAME_POST_PROMPT_TIMEOUT, AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, AC::ATTR_NAME_MNP_DELAY}},
      {"parameters fail", "controller-settings.json", {{{"opcode", "0x64"}, {"commandStatus", 4}}}, {},
       kCommunicationError,
       {AC::ATTR_NAME_REBUILD_PRIORITY, AC::ATTR_NAME_POST_PROMPT_TIMEOUT, AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY,
        AC::ATTR_NAME_MNP_DELAY}},
      {"surface analysis fails", "controller-settings.json", {{{"opcode", "0x70"}, {"commandStatus", 4}}}, {},
       kCommunicationError, {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, AC::ATTR_NAME_MNP_DELAY}},
      {"monitor status fails", "controller-settings.json", {{{"opcode", "0x72"}, {"commandStatus", 4}}}, {},
       kCommunicationError, {AC::ATTR_NAME_MNP_DELAY}},
      {"unknown controller mode", "encryption.json", nlohmann::json::array(),
       {{"yetMoreFlags", 0x1A520210}, {"extraFlags", 0x8008}, {"controllerMode", 2}},
       AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE,
       {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER,
        AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_NAME_POST_PROMPT_TIMEOUT, AC::ATTR_NAME_MNP_DELAY}},
      // Not in RAID mode: the disabled-configuration status, the cache,
      // the surface analysis and the monitor delay are not read.
      {"HBA mode", "encryption.json", nlohmann::json::array(),
       {{"yetMoreFlags", 0x1A520210}, {"extraFlags", 0x8008}, {"controllerMode", 1}}, nullptr,
       {AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, AC::ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES,
        AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY,
        AC::ATTR_NAME_MNP_DELAY}},
      {"subsystem fails on a mode-switching controller", "hba-mode.json", {{{"opcode", "0x66"}, {"commandStatus", 4}}},
       {}, kCommunicationError, {AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, AC::ATTR_NAME_POST_PROMPT_TIMEOUT}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(BundledTopology(c.topology));
    const nlohmann::json healthy = nlohmann::json::parse(in);
    nlohmann::json skipping = healthy;
    skipping["controllers"][0]["faults"] = c.faults;
    for (const auto& [key, value] : c.identify.items())
      skipping["controllers"][0]["information"]["identify"][key] = value;

    Load(healthy);
    Handle controller = m_controllers[0];
    ASSERT_TRUE(Read(controller).IsSuccess());
    for (const char* name : c.kept) controller->SetAttribute(Core::Attribute(name, kMarker));
    std::ofstream(TopologyPath()) << skipping.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    const Core::OperationReturn result = Read(controller);
    EXPECT_EQ(result.IsSuccess(), c.state != kCommunicationError);
    EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_STATUS),
              c.state ? AC::ATTR_VALUE_STATUS_NOT_OK : AC::ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), c.state ? c.state : "");
    for (const char* name : c.kept) EXPECT_EQ(controller->GetValueFor(name), kMarker) << name;

    // The same read on a controller never read before: the second read
    // left everything that one leaves.
    Load(skipping);
    Read(m_controllers[0]);
    const std::map<std::string, std::string> fresh = AttributeValues(*m_controllers[0]);
    for (const auto& [name, value] : fresh) EXPECT_TRUE(controller->HasAttribute(name)) << "missing " << name;
  }
}

TEST_F(ReadArrayControllerInfoTest, TopologyKeysShapeTheCacheAndTheControllerMode) {
  std::ifstream in(BundledTopology("single-controller.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  topology["controllers"][0]["information"] = {
      {"cache", {{"batteries", 2}, {"batteryStatus", 1}, {"flags", "0x4"}, {"disableCode", 17}}},
      {"subsystem", {{"controllerTemperature", 51}}},
      {"identify", {{"pcieGeneration", 2}}}};
  Load(topology);
  Core::Device& c = *m_controllers[0];
  ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
  // Not configured and disabled for a read error: disabled, a cache problem.
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_STATUS), AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_STATE), AC::ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_BATTERY_STATUS), AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_TEMPERATURE), "51");

  // In HBA mode the cache is not sensed: its attributes keep the earlier
  // read's values.
  topology["controllers"][0]["information"] = {{"identify", {{"controllerMode", 1}}}};
  std::ofstream(TopologyPath()) << topology.dump(2);
  std::string error;
  ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
  EXPECT_EQ(counters->Commands(0xC1), 0u);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CACHE_STATUS), AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS),
            AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK);
  EXPECT_EQ(c.GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_OK);
}

std::string FlagOf(const char* name, bool value);

// A configured cache stays OK whatever disable bits it also reports (they
// show in CACHE_DISABLED), its code unread; only an unconfigured cache is
// disabled, and for a reason.
TEST_F(ReadArrayControllerInfoTest, OnlyAnUnconfiguredCacheIsDisabledForItsCode) {
  std::ifstream in(BundledTopology("single-controller.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  const struct {
    const char* flags;
    int code;
    const char* status;
    std::string state;           // "" absent
    std::string controllerState;  // "" absent
  } cases[] = {
      {"0x1", 17, AC::ATTR_VALUE_CACHE_STATUS_OK, "", ""},
      {"0x3", 17, AC::ATTR_VALUE_CACHE_STATUS_OK, "", ""},
      {"0x5", 18, AC::ATTR_VALUE_CACHE_STATUS_OK, "", ""},
      {"0x7", 0, AC::ATTR_VALUE_CACHE_STATUS_OK, "", ""},
      {"0x0", 17, AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED, "", ""},
      {"0x2", 1, AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED, AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES, ""},
      {"0x6", 18, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED, AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR,
       AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
      {"0x2", 0, AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED, AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD,
       AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + " code " + std::to_string(c.code));
    nlohmann::json topology = bundled;
    topology["controllers"][0]["information"]["cache"] = {{"flags", c.flags}, {"disableCode", c.code}};
    Load(topology);
    Core::Device& controller = *m_controllers[0];
    ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_STATUS), c.status);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_DISABLED),
              FlagOf(AC::ATTR_NAME_CACHE_DISABLED, (std::stoul(c.flags, nullptr, 16) & 0x6) != 0));
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_CACHE_STATE), !c.state.empty());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_STATE), c.state);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), c.controllerState);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_STATUS),
              c.controllerState.empty() ? AC::ATTR_VALUE_STATUS_OK : AC::ATTR_VALUE_STATUS_NOT_OK);
  }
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

// A controller that becomes unrecognised keeps everything an earlier read
// published beyond the steps that still run: the read ends before any
// group.
TEST_F(ReadArrayControllerInfoTest, AReadEndedByAnUnknownFamilyKeepsTheEarlierGroups) {
  LoadBundled("encryption.json");
  Handle controller = m_controllers[0];
  ASSERT_TRUE(Read(controller).IsSuccess());
  const char* const kept[] = {AC::ATTR_NAME_PMS_RUNNING, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT,
                              AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, AC::ATTR_NAME_CACHE_STATUS,
                              AC::ATTR_NAME_POST_PROMPT_TIMEOUT, AC::ATTR_NAME_POWER_MODE_SUPPORTED};
  std::vector<std::string> before;
  for (const char* name : kept) {
    ASSERT_TRUE(controller->HasAttribute(name)) << name;
    before.push_back(controller->GetValueFor(name));
  }
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC));
  EXPECT_TRUE(Read(controller).IsSuccess());
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED);
  for (std::size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(controller->GetValueFor(kept[i]), before[i]) << kept[i];
}

// The bottom-up pass counts what discovery put below the controller; an
// identify that fails there reads as RAID mode, so no count of an earlier
// pass is left standing for the tree as it is now, and the pass succeeds.
TEST_F(ReadArrayControllerInfoTest, TheBottomUpPassRecountsTheTreeAlsoWhenItsIdentifyFails) {
  std::ifstream in(BundledTopology("single-controller.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  Load(topology);
  Handle controller = m_controllers[0];
  ASSERT_TRUE(Read(controller).IsSuccess());
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_ARRAY_COUNT, "5"));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "7"));

  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}});
  std::ofstream(TopologyPath()) << topology.dump(2);
  std::string error;
  ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  EXPECT_TRUE(Read(controller, Core::OperationContext::kBottomUpPass).IsSuccess());
  // No array or logical drive was discovered below this controller device.
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_ARRAY_COUNT), "0");
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT), "0");
}

// A failed identify: the read goes on with the zero-filled identify data,
// its flags read FALSE, no logical drive is counted (so no configuration is
// sensed) and the power mode is not supported. The failure is recorded (a
// success would hide it): the senses after the feature publisher are not
// sent and the controller ends in the communication-error state.
TEST_F(ReadArrayControllerInfoTest, AFailedIdentifyReadsAsZerosAndEndsInTheCommunicationError) {
  std::ifstream in(BundledTopology("encryption.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  Load(topology);
  Handle controller = m_controllers[0];
  ASSERT_TRUE(Read(controller).IsSuccess());
  ASSERT_EQ(controller->GetValueFor(AC::ATTR_NAME_POWER_MODE_SUPPORTED), FlagOf(AC::ATTR_NAME_POWER_MODE_SUPPORTED, true));
  const std::string serial = controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER);
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_PMS_RUNNING, AC::ATTR_VALUE_PMS_RUNNING_TRUE));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_DRIVE_ERASE_ENABLED, AC::ATTR_VALUE_DRIVE_ERASE_ENABLED_TRUE));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE));

  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}});
  std::ofstream(TopologyPath()) << topology.dump(2);
  std::string error;
  ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  EXPECT_FALSE(Read(controller).IsSuccess());
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_NOT_OK);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE),
            AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_PMS_RUNNING), AC::ATTR_VALUE_PMS_RUNNING_FALSE);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_DRIVE_ERASE_ENABLED), AC::ATTR_VALUE_DRIVE_ERASE_ENABLED_FALSE);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED), AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE);
  // RAID mode: the disabled-configuration status is published.
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS),
            AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK);
  EXPECT_EQ(counters->Commands(0x50), 0u);
  for (unsigned opcode : {0x66u, 0xC1u, 0x64u, 0x70u, 0x72u}) EXPECT_EQ(counters->Commands(opcode), 0u) << opcode;
  // The subsystem group keeps the earlier read's values.
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER), serial);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_POWER_MODE_SUPPORTED), FlagOf(AC::ATTR_NAME_POWER_MODE_SUPPORTED, false));
  for (const char* name : {AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, AC::ATTR_NAME_POWER_MODE_OPERATIONAL,
                           AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT, AC::ATTR_NAME_POWER_CONSUMPTION})
    EXPECT_FALSE(controller->HasAttribute(name)) << name;
  EXPECT_EQ(counters->Commands(0xED), 0u);
  EXPECT_EQ(counters->Commands(0xEE), 0u);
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

// The flag value of name: ATTR_NAME_X gives ATTR_VALUE_X_TRUE or _FALSE.
std::string FlagOf(const char* name, bool value) {
  std::string text(name);
  text.replace(0, std::string("ATTR_NAME").size(), "ATTR_VALUE");
  return text + (value ? "_TRUE" : "_FALSE");
}

// A logical drive whose configuration sense fails is passed over and the
// walk goes on to the maximum: the read stays successful and the features
// are published.
TEST_F(ReadArrayControllerInfoTest, AnUnreadableLogicalDriveConfigurationIsPassedOver) {
  std::ifstream in(BundledTopology("two-arrays.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x50"}, {"commandStatus", 1}}});
  Load(topology);
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  EXPECT_TRUE(Read(m_controllers[0]).IsSuccess());
  Core::Device& controller = *m_controllers[0];
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_OK);
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_CONTROLLER_STATE));
  EXPECT_GE(counters->Commands(0x50), m_topology.controllers[0].limits.maxLogicalDrives);
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT), "3");
}

// The two bundled controllers of the second half: one with encryption set
// up in local key mode, SSD caching and power modes; one in HBA mode.
TEST_F(ReadArrayControllerInfoTest, ModesPowerEncryptionAndSsdCachingOnTheBundledControllers) {
  const struct {
    const char* topology;
    std::vector<std::pair<const char*, std::string>> expected;  // "" means absent
  } cases[] = {
      {"encryption.json",
       {{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX},
        {AC::ATTR_NAME_HBA_MODE_SUPPORTED, FlagOf(AC::ATTR_NAME_HBA_MODE_SUPPORTED, false)},
        {AC::ATTR_NAME_PENDING_CONTROLLER_MODE, ""},
        {AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "15"},
        {AC::ATTR_NAME_ELEVATOR_SORT, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED},
        {AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, std::string(32, '0')},
        {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, "0"},
        {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "3"},
        {AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, "16"},
        {AC::ATTR_NAME_POWER_MODE_SUPPORTED, FlagOf(AC::ATTR_NAME_POWER_MODE_SUPPORTED, true)},
        {AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, FlagOf(AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, true)},
        {AC::ATTR_NAME_POWER_MODE_CONFIGURED, AC::ATTR_VALUE_POWER_MODE_PERFORMANT},
        {AC::ATTR_NAME_POWER_MODE_OPERATIONAL, AC::ATTR_VALUE_POWER_MODE_PERFORMANT},
        {AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT, AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED},
        {AC::ATTR_NAME_POWER_CONSUMPTION, "15000"},
        {AC::ATTR_NAME_ENCRYPTION_SUPPORTED, FlagOf(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, true)},
        {AC::ATTR_NAME_ENCRYPTION_ENABLED, FlagOf(AC::ATTR_NAME_ENCRYPTION_ENABLED, true)},
        {AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, FlagOf(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, true)},
        {AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
         FlagOf(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, true)},
        {AC::ATTR_NAME_ENCRYPTION_MODE, AC::ATTR_VALUE_ENCRYPTION_MODE_BYPASS},
        {AC::ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED},
        {AC::ATTR_NAME_ENCRYPTION_REASON_RTF, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME},
        {AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, FlagOf(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, true)},
        {AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, FlagOf(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, false)},
        {AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR, ""},
        {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, FlagOf(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, true)},
        // Local key mode: no persistence flag and no IKEK status.
        {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT, ""},
        {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, "3"},
        {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, "30"},
        {AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, FlagOf(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, false)},
        {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, FlagOf(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, false)},
        {AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS, "3"},
        {AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO, "5"},
        {AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
         AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED},
        {AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS, ""},
        {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD,
         FlagOf(AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD, false)},
        {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, ""},
        {Interface::ConfigMod::ArrayController::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION, "Name of the first data centre?"},
        {AC::ATTR_NAME_SSD_CACHING_SUPPORTED, FlagOf(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, true)},
        {AC::ATTR_NAME_SSD_CACHING_ENABLED, FlagOf(AC::ATTR_NAME_SSD_CACHING_ENABLED, true)},
        {AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, FlagOf(AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, true)},
        {AC::ATTR_NAME_SSD_CACHING_VERSION, "2"},
        {AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "268435456"},
        {AC::ATTR_NAME_SSD_CACHING_MEMORY_USED, "0"},
        {AC::ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE, "4096"},
        {AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE, "0"}}},
      {"hba-mode.json",
       {{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA},
        {AC::ATTR_NAME_HBA_MODE_SUPPORTED, FlagOf(AC::ATTR_NAME_HBA_MODE_SUPPORTED, true)},
        {AC::ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED, FlagOf(AC::ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED, true)},
        {AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, FlagOf(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, false)},
        {AC::ATTR_NAME_HBA_MODE_ENABLED, FlagOf(AC::ATTR_NAME_HBA_MODE_ENABLED, true)},
        {AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED, FlagOf(AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED, false)},
        {AC::ATTR_NAME_HBA_MODE_CHANGED, FlagOf(AC::ATTR_NAME_HBA_MODE_CHANGED, false)},
        {AC::ATTR_NAME_PENDING_CONTROLLER_MODE, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA},
        // Outside RAID mode only the mode-free parameters.
        {AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "15"},
        {AC::ATTR_NAME_REBUILD_PRIORITY, ""},
        {AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, ""},
        {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, ""},
        {AC::ATTR_NAME_MNP_DELAY, ""},
        {AC::ATTR_NAME_SSD_CACHING_SUPPORTED, ""},
        {AC::ATTR_NAME_POWER_MODE_SUPPORTED, FlagOf(AC::ATTR_NAME_POWER_MODE_SUPPORTED, false)},
        {AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, ""},
        {AC::ATTR_NAME_ENCRYPTION_SUPPORTED, FlagOf(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, false)},
        {AC::ATTR_NAME_ENCRYPTION_ENABLED, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topology);
    LoadBundled(c.topology);
    ASSERT_EQ(m_controllers.size(), 1u);
    Core::Device& controller = *m_controllers[0];
    ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_OK);
    for (const auto& [name, value] : c.expected) {
      EXPECT_EQ(controller.HasAttribute(name), !value.empty()) << name;
      EXPECT_EQ(controller.GetValueFor(name), value) << name;
    }
  }
}

// Encryption senses share one result: the first that fails ends the rest,
// whose states are then absent (unknown), not left from the earlier read
// and not assumed; the read itself stays successful, and the controller
// is marked with the failed read.
TEST_F(ReadArrayControllerInfoTest, AFailedEncryptionSenseLeavesTheLaterStatesUnknown) {
  const char* const Unread = Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCRYPTION_STATUS;
  std::ifstream in(BundledTopology("encryption.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  const struct {
    int refused;  // the sub-function that fails; 0: every encryption sense
    std::vector<const char*> present;
    std::vector<const char*> absent;
  } cases[] = {
      {0,
       {AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
        AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS},
       {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET,
        AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
        AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH,
        Interface::ConfigMod::ArrayController::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION}},
      // Question, key cache, boot password and attempts answered; the key
      // manager does not answer.
      {10,
       {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO},
       {AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS,
        AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH,
        Interface::ConfigMod::ArrayController::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    Load(topology);
    ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
    ASSERT_TRUE(m_controllers[0]->HasAttribute(AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS));
    EXPECT_FALSE(m_controllers[0]->HasAttribute(Unread));
    // The same controller device, its encryption engine failing now.
    nlohmann::json failing = topology;
    if (c.refused == 0)
      failing["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}}});
    else
      failing["controllers"][0]["information"]["encryption"]["refusedSubFunctions"] = nlohmann::json::array({c.refused});
    std::ofstream(TopologyPath()) << failing.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    Core::Device& controller = *m_controllers[0];
    const Core::OperationReturn result = Read(m_controllers[0]);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_CONTROLLER_STATE));
    for (const char* name : c.present) EXPECT_TRUE(controller.HasAttribute(name)) << name;
    for (const char* name : c.absent) EXPECT_FALSE(controller.HasAttribute(name)) << name;
    // The refusal is marked as a failed read, whatever sense it hit.
    EXPECT_TRUE(controller.HasAttribute(Unread));
  }
}

// Board power: a board that cannot tell its power (all ones) reads as 0;
// a board power sense that fails leaves the attribute absent; a power-mode
// sense that fails leaves the modes and warnings absent but keeps the board
// power; neither fails the read.
TEST_F(ReadArrayControllerInfoTest, PowerThatIsNotAvailableReadsAsZeroAndNotAnsweredStaysAbsent) {
  std::ifstream in(BundledTopology("encryption.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  const struct {
    const char* name;
    nlohmann::json boardPower;
    const char* failingOpcode;  // null: none
    std::string consumption;    // "" absent
    bool modes;
  } cases[] = {
      {"not available", 0xFFFFFFFFu, nullptr, "0", true},
      {"largest power", 0xFFFFFFFEu, nullptr, "4294967294", true},
      {"zero", 0, nullptr, "0", true},
      {"power not answered", 100, "0xED", "", true},
      {"modes not answered", 100, "0xEE", "100", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json topology = bundled;
    topology["controllers"][0]["information"]["boardPower"] = c.boardPower;
    if (c.failingOpcode)
      topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", c.failingOpcode}, {"commandStatus", 4}}});
    Load(topology);
    Core::Device& controller = *m_controllers[0];
    EXPECT_TRUE(Read(m_controllers[0]).IsSuccess());
    EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_CONTROLLER_STATE));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_POWER_CONSUMPTION), c.consumption);
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_POWER_CONSUMPTION), !c.consumption.empty());
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_POWER_MODE_OPERATIONAL), c.modes);
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT), c.modes);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_POWER_MODE_SUPPORTED), FlagOf(AC::ATTR_NAME_POWER_MODE_SUPPORTED, true));
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED), true);
    // Only the unread power mode is marked as a failed read.
    EXPECT_EQ(controller.HasAttribute(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_POWER_MODE), !c.modes);
  }
}

// Modes from the identify data and the NVRAM flags configured for the next
// power-up.
TEST_F(ReadArrayControllerInfoTest, ModeSupportCurrentAndPendingModes) {
  std::ifstream in(BundledTopology("hba-mode.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  constexpr std::uint32_t kHba = 0x1A520210, kNoHba = 0x18520210;
  const struct {
    const char* name;
    std::uint32_t yetMore, extra;
    int mode, powerUp, configured;
    const char* controllerMode;
    std::string enabled, mixedEnabled, pending, changed;  // "" absent
    const char* state;                                     // null: none
    // Parameter senses: the read's own (none once the mode is unknown),
    // and one of the mode's when the controller supports an HBA mode and
    // its mode is known.
    unsigned parameterSenses;
    std::uint32_t fixedLength = 0;  // 0: the topology's
    bool modeSenseFails = false;    // the first parameter sense, the mode's
  } cases[] = {
      {"Dunmoor, both mode bits", kHba, 0x8028, 1, 0x0C, 0x0C, AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "TRUE", "TRUE",
       AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN, "FALSE", nullptr, 2},
      {"Dunmoor, array mode next", kHba, 0x8028, 1, 0x08, 0x00, AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "FALSE", "FALSE",
       AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_CORVEX, "TRUE", nullptr, 2},
      {"plain HBA, mixed bit", kHba, 0x8008, 0, 0x04, 0x04, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX, "TRUE", "", "",
       "FALSE", nullptr, 2},
      {"other NVRAM bits differ", kHba, 0x8008, 0, 0x08, 0x18, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX, "TRUE", "", "",
       "TRUE", nullptr, 2},
      // The mode of a mixed-mode controller is the one its ports add up to:
      // one internal port in array mode.
      {"mixed support, mode 2", kNoHba, 0x9008, 2, 0, 0, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX, "", "", "", "", nullptr,
       2},
      {"unknown mode", kHba, 0x8008, 2, 0, 0, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN, "", "", "", "",
       AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE, 0},
      // The mode byte at 292 counts only when the fixed part reaches past
      // it: at 292 no mode is written, the configured mode still is.
      {"fixed part of 292 bytes", kHba, 0x8028, 1, 0x08, 0x08, "", "TRUE", "FALSE",
       AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA, "FALSE", nullptr, 2, 292},
      {"fixed part of 293 bytes", kHba, 0x8028, 1, 0x08, 0x08, AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "TRUE", "FALSE",
       AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA, "FALSE", nullptr, 2, 293},
      {"no mode support", kNoHba, 0x8000, 0, 0x08, 0x00, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX, "", "", "", "",
       nullptr, 1},
      // Only the support flags and the mode are written; the read goes on.
      {"mode's parameter sense fails", kHba, 0x8028, 1, 0x08, 0x00, AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "", "", "", "",
       nullptr, 2, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json topology = bundled;
    nlohmann::json& information = topology["controllers"][0]["information"];
    information["identify"] = {{"yetMoreFlags", c.yetMore}, {"extraFlags", c.extra}, {"controllerMode", c.mode},
                               {"powerUpNvramFlags", c.powerUp}};
    if (c.fixedLength != 0) information["identify"]["fixedLength"] = c.fixedLength;
    information["parameters"] = {{"nvramFlags", c.configured}};
    if (c.modeSenseFails)
      topology["controllers"][0]["faults"] =
          nlohmann::json::array({{{"opcode", "0x64"}, {"commandStatus", 4}, {"count", 1}}});
    Load(topology);
    Core::Device& controller = *m_controllers[0];
    EXPECT_TRUE(Read(m_controllers[0]).IsSuccess() || c.state != nullptr);
    Sim::Counters* counters = Sim::CountersOf(*m_port);
    ASSERT_NE(counters, nullptr);
    EXPECT_EQ(counters->Commands(0x64), c.parameterSenses);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_MODE), c.controllerMode);
    const auto flag = [](const char* name, const std::string& value) {
      return value.empty() ? value : FlagOf(name, value == "TRUE");
    };
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_HBA_MODE_ENABLED), flag(AC::ATTR_NAME_HBA_MODE_ENABLED, c.enabled));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED),
              flag(AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED, c.mixedEnabled));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_PENDING_CONTROLLER_MODE), c.pending);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_HBA_MODE_CHANGED), flag(AC::ATTR_NAME_HBA_MODE_CHANGED, c.changed));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), c.state ? c.state : "");
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_HBA_MODE_SUPPORTED), FlagOf(AC::ATTR_NAME_HBA_MODE_SUPPORTED, c.yetMore == kHba));
  }
}

// The number of caching-algorithm records follows the valid length of the
// memory report; a length too short for the memory sizes holds none.
TEST_F(ReadArrayControllerInfoTest, SsdCachingAlgorithmRecordsFollowTheValidLength) {
  std::ifstream in(BundledTopology("encryption.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  const struct {
    unsigned length, records;
  } cases[] = {{0, 0}, {8, 0}, {15, 0}, {16, 1}, {23, 2}, {30, 3}, {37, 4}, {512, 4}};
  const char* const types[] = {AC::ATTR_NAME_SSD_CACHING_ALGO0_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO1_TYPE,
                               AC::ATTR_NAME_SSD_CACHING_ALGO2_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    nlohmann::json topology = bundled;
    topology["controllers"][0]["information"]["cache"] = {{"lunCacheValidLength", c.length}};
    Load(topology);
    Core::Device& controller = *m_controllers[0];
    ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE), "268435456");
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(controller.HasAttribute(types[k]), k < c.records) << k;
  }
}

// What an earlier read left of the SSD caching values (here set by hand)
// stays where this read sets nothing: records beyond the valid length, and
// everything past the support flag once support is switched off. A memory
// report that fails removes the memory sizes and the algorithm records, so
// that the earlier read's are not taken for this one's.
TEST_F(ReadArrayControllerInfoTest, SsdCachingValuesOfAnEarlierReadStayUnlessTheMemoryReportFails) {
  std::ifstream in(BundledTopology("encryption.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  const struct {
    const char* name;
    bool reportFails, supportOff;
    std::string algo3, memory, version, supported;  // "" absent
  } cases[] = {
      {"fewer records", false, false, "7", "268435456", "2", "TRUE"},
      {"memory report fails", true, false, "", "", "2", "TRUE"},
      {"support switched off", false, true, "7", "1", "9", "FALSE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json topology = bundled;
    topology["controllers"][0]["information"]["cache"] = {{"lunCacheValidLength", 16}};
    if (c.reportFails)
      topology["controllers"][0]["faults"] =
          nlohmann::json::array({{{"opcode", "0xC1"}, {"function", 3}, {"commandStatus", 4}}});
    Load(topology);
    Core::Device& controller = *m_controllers[0];
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE, "7"));
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "1"));
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_VERSION, "9"));
    Interface::StorageMod::GlobalCapabilityMaskClass::m_ZephcacheSupport = !c.supportOff;
    const bool read = Read(m_controllers[0]).IsSuccess();
    Interface::StorageMod::GlobalCapabilityMaskClass::m_ZephcacheSupport = true;
    ASSERT_TRUE(read);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SSD_CACHING_SUPPORTED),
              FlagOf(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, c.supported == "TRUE"));
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE), !c.algo3.empty());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE), c.algo3);
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_SSD_CACHING_ALGO0_TYPE), !c.reportFails && !c.supportOff);
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE), !c.memory.empty());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE), c.memory);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION), c.version);
  }
}

// The identify data's encryption state, read again on a controller an
// earlier read had filled: a bypass code of 3 leaves no mode, the reason
// code goes through its table, a set bit 24 disables volume creation, and
// with the process's encryption support switched off only the support
// flag changes.
TEST_F(ReadArrayControllerInfoTest, EncryptionModeReasonAndVolumeCreationFromTheIdentifyData) {
  std::ifstream in(BundledTopology("encryption.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  const struct {
    const char* name;
    std::uint32_t extraFlags;
    std::uint32_t status;  // or'ed into the bundled status
    bool supportOff;
    bool supported;
    std::string mode, reason, creation;  // "" absent
  } cases[] = {
      {"bypass code 3, reason 3", 0x0000800B, 3u << 20, false, true, "",
       AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED,
       FlagOf(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, true)},
      {"no bypass, reason 9, creation disabled", 0x0000800A, 9u << 20 | 1u << 24, false, true,
       AC::ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN,
       FlagOf(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, false)},
      // Everything the earlier read left stays.
      {"support switched off", 0x0000800B, 3u << 20 | 1u << 24, true, false, AC::ATTR_VALUE_ENCRYPTION_MODE_BYPASS,
       AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME, FlagOf(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(bundled);
    ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
    ASSERT_EQ(m_controllers[0]->GetValueFor(AC::ATTR_NAME_ENCRYPTION_MODE), AC::ATTR_VALUE_ENCRYPTION_MODE_BYPASS);
    nlohmann::json changed = bundled;
    nlohmann::json& identify = changed["controllers"][0]["information"]["identify"];
    identify["extraFlags"] = c.extraFlags;
    constexpr std::uint32_t kBundledStatus = 0x00030805;  // encryption.json's
    ASSERT_EQ(identify.value("encryptionStatus", std::string()), "0x00030805");
    identify["encryptionStatus"] = kBundledStatus | c.status;
    std::ofstream(TopologyPath()) << changed.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EncryptionSupport = !c.supportOff;
    const bool read = Read(m_controllers[0]).IsSuccess();
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EncryptionSupport = true;
    ASSERT_TRUE(read);
    Core::Device& controller = *m_controllers[0];
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_SUPPORTED),
              FlagOf(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, c.supported));
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_ENCRYPTION_MODE), !c.mode.empty());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_MODE), c.mode);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_REASON_RTF), c.reason);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED), c.creation);
  }
}

// The boot password, password attempt and boot status replies, each read
// field by field; counters with no roles and a boot status not complete
// leave their attributes absent.
TEST_F(ReadArrayControllerInfoTest, BootPasswordAttemptsAndBootStatusReplies) {
  std::ifstream in(BundledTopology("encryption.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  const struct {
    const char* name;
    nlohmann::json encryption;  // merged into the bundled engine's
    std::vector<std::pair<const char*, std::string>> expected;  // "" absent
  } cases[] = {
      {"boot password 0x3001",
       {{"bootPasswordStatus", 0x3001}},
       {{AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, FlagOf(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, true)},
        {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, FlagOf(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, false)},
        {AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD,
         FlagOf(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, false)},
        {AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS, "3"}}},
      {"two roles counted",
       {{"passwordRoles", 2}, {"cryptoAttempts", 5}, {"cryptoLockoutSeconds", 60}, {"userAttempts", 7},
        {"userLockoutSeconds", 90}, {"bootComplete", 1}, {"bootStatus", 0x12}},
       {{AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO, "5"},
        {AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER, "7"},
        {AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO, "60"},
        {AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER, "90"},
        {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR,
         FlagOf(AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR, false)},
        {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DRUV,
         FlagOf(AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DRUV, true)},
        {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH,
         FlagOf(AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH, true)}}},
      {"no roles, boot status not complete",
       {{"passwordRoles", 0}, {"cryptoAttempts", 5}, {"bootComplete", 0}, {"bootStatus", 0x1F}},
       {{AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO, ""},
        {AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER, ""},
        {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR, ""},
        {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json topology = bundled;
    topology["controllers"][0]["information"]["encryption"].update(c.encryption);
    Load(topology);
    Core::Device& controller = *m_controllers[0];
    ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
    for (const auto& [name, value] : c.expected) {
      EXPECT_EQ(controller.HasAttribute(name), !value.empty()) << name;
      EXPECT_EQ(controller.GetValueFor(name), value) << name;
    }
  }
}

// The one-step setup is recognised by its question and checked against the
// state it leaves; a remote key manager adds the IKEK status; codes outside
// the tables leave their attribute absent or unknown.
TEST_F(ReadArrayControllerInfoTest, OneStepSetupKeyManagerAndIkekStatus) {
  std::ifstream in(BundledTopology("encryption.json"));
  const nlohmann::json bundled = nlohmann::json::parse(in);
  const std::string oneStep = Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion;
  ASSERT_EQ(oneStep.size(), 255u);
  // Encryption on in local key mode, master key and recovery set.
  constexpr std::uint32_t kLocal = 0x00030005;
  const struct {
    const char* name;
    std::uint32_t status;
    std::string question;
    int retrieval, connection, ikekReset;
    bool oneButton;
    bool setupError;
    std::string retrievalValue, connectionValue, ikekResetValue;  // "" absent
  } cases[] = {
      {"one-step setup", kLocal, oneStep, 3, 4, 0, true, false,
       AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID,
       AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK, ""},
      {"one-step setup, firmware locked", kLocal | (1u << 14), oneStep, 3, 9, 0, true, true,
       AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID, "", ""},
      {"user question, remote key manager", 0x00030001, "Where?", 1, 4, 20, false, true,
       AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED, "", AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN},
      {"no recovery parameters", 0x00020005, oneStep, 7, 0, 0, false, false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json topology = bundled;
    nlohmann::json& information = topology["controllers"][0]["information"];
    information["identify"]["encryptionStatus"] = c.status;
    information["encryption"]["recoveryQuestion"] = c.question;
    information["encryption"]["keyManagerRetrieval"] = c.retrieval;
    information["encryption"]["keyManagerConnection"] = c.connection;
    information["encryption"]["ikekReset"] = c.ikekReset;
    Load(topology);
    Core::Device& controller = *m_controllers[0];
    ASSERT_TRUE(Read(m_controllers[0]).IsSuccess());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE),
              FlagOf(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, c.oneButton));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR),
              c.setupError ? FlagOf(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR, true) : "");
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS), c.retrievalValue);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS), c.connectionValue);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET), c.ikekResetValue);
    // The question itself is read whatever the recovery bit says.
    EXPECT_EQ(controller.GetValueFor(Interface::ConfigMod::ArrayController::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION),
              c.question);
  }
}

}  // namespace
