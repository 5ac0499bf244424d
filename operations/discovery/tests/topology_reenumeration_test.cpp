// A re-enumeration of each bundled topology with the discovery and
// association operations registered as the storage set registers them:
// controllers in slot order, their arrays, logical drives with their mirror
// and parity groups, physical drives with their roles below the controller
// or their drive cage, and the links between them; what it cost, per
// controller opcode; and that nothing it sends writes.
//
// Stand-ins fill what other operations provide, without a command: the
// controller's status and the RAID level of a logical drive, which the
// information reads publish, come from the topology.

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/read_cache.h"
#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_association.h"
#include "core/mod_root.h"
#include "core/read_failures.h"
#include "operations/discovery/discover_array.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_drive_cage.h"
#include "operations/discovery/discover_groups.h"
#include "operations/discovery/discover_logical_drive.h"
#include "operations/discovery/discover_physical_drive.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "operations/discovery/drive_associations.h"
#include "operations/framework/creator_unit.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/logical_drive.h"
#include "schema/mirror_group.h"
#include "schema/parity_group.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"
#include "sim/simulated_platform.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using DevicePtr = Common::shared_ptr<Core::Device>;

// The topology the stand-ins read; set by the test before it re-enumerates.
const Sim::Topology* gTopology = nullptr;

const Sim::Controller* ModelOf(Schema::ArrayController& controller) {
  for (const Sim::Controller& c : gTopology->controllers) {
    if (controller.GetValueFor(AC::ATTR_NAME_SLOT) == std::to_string(c.slot) &&
        controller.GetAddress().find(c.name) != std::string::npos) {
      return &c;
    }
  }
  return nullptr;
}

// Stand-in for the controller information read: its status.
class ReadTopologyControllerStatus : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  ReadTopologyControllerStatus() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override {
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK));
    const Sim::Controller* model = ModelOf(controller);
    if (model != nullptr) {
      controller.SetAttribute(
          Core::Attribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, std::to_string(model->LogicalDriveCount())));
    }
    return Core::OperationReturn();
  }
  std::string nameImpl() const override { return "OPERATION_READ_TEST_CONTROLLER_STATUS"; }
  unsigned int typeImpl() const override { return KIND_READ; }
};

// Stand-in for the logical-drive information read: the RAID level.
class ReadTopologyRaidLevel : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
 public:
  ReadTopologyRaidLevel() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override {
    static const std::map<std::string, const char*> kLevels = {
        {"0", LD::ATTR_VALUE_RAID_0},         {"1", LD::ATTR_VALUE_RAID_1},
        {"1+0", LD::ATTR_VALUE_RAID_10},      {"10", LD::ATTR_VALUE_RAID_10},
        {"1voz", LD::ATTR_VALUE_RAID_1VOZ},   {"1+0voz", LD::ATTR_VALUE_RAID_10VOZ},
        {"5", LD::ATTR_VALUE_RAID_5},         {"6", LD::ATTR_VALUE_RAID_6},
        {"50", LD::ATTR_VALUE_RAID_50},       {"60", LD::ATTR_VALUE_RAID_60}};
    auto* controller = dynamic_cast<Schema::ArrayController*>(drive.GetParent()->GetParent().get());
    const Sim::Controller* model = controller == nullptr ? nullptr : ModelOf(*controller);
    if (model == nullptr) return Core::OperationReturn();
    for (const Sim::Array& array : model->arrays) {
      for (const Sim::LogicalDrive& ld : array.logicalDrives) {
        auto level = kLevels.find(ld.raidLevel);
        if (ld.number == Schema::LogicalDrive::GetDriveNumber(drive) && level != kLevels.end()) {
          drive.SetAttribute(Core::Attribute(LD::ATTR_NAME_RAID, level->second));
        }
      }
    }
    return Core::OperationReturn();
  }
  std::string nameImpl() const override { return "OPERATION_READ_TEST_RAID_LEVEL"; }
  unsigned int typeImpl() const override { return KIND_READ; }
};

void RegisterOperations() {
  using namespace Operations;
  using Interface::StorageMod::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP;
  using Interface::StorageMod::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP;
  RegisterCreatorRow<Schema::ModRoot, DiscoverArrayController>(
      Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT, true);
  RegisterCreatorRow<Schema::ArrayController, ReadTopologyControllerStatus>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                                                            true);
  RegisterCreatorRow<Schema::ArrayController, DiscoverArray>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::ArrayController, DiscoverPhysicalDrive>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::ArrayController, DiscoverStorageEnclosure>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::ArrayController, AssociationArrayControllerPhysicalDrive>(
      AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::StorageEnclosure, DiscoverDriveCage>(
      Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, true);
  RegisterCreatorRow<Schema::DriveCage, DiscoverPhysicalDrive>(
      Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE, true);
  RegisterCreatorRow<Schema::Array, DiscoverLogicalDrive>(Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY, true);
  RegisterCreatorRow<Schema::Array, AssociationArrayPhysicalDrive>(Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY,
                                                                   true);
  RegisterCreatorRow<Schema::LogicalDrive, ReadTopologyRaidLevel>(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, true);
  RegisterCreatorRow<Schema::LogicalDrive, DiscoverMirrorGroup>(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, true);
  RegisterCreatorRow<Schema::LogicalDrive, DiscoverParityGroup>(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, true);
  RegisterCreatorRow<Schema::MirrorGroup, AssociationMirrorGroupPhysicalDrive>(ATTR_VALUE_TYPE_MIRROR_GROUP, true);
  RegisterCreatorRow<Schema::ParityGroup, AssociationParityGroupPhysicalDrive>(ATTR_VALUE_TYPE_PARITY_GROUP, true);
  RegisterCreatorRow<Schema::PhysicalDrive, AssociationPhysicalDrivePhysicalDrive>(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                                                                   true);
}

std::vector<DevicePtr> Children(const DevicePtr& device, const std::string& type = std::string()) {
  std::vector<DevicePtr> out;
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) {
    if (type.empty() || (*it)->GetValueFor(ATTR_NAME_TYPE) == type) out.push_back(*it);
  }
  return out;
}

void Walk(const DevicePtr& device, std::vector<DevicePtr>& out) {
  out.push_back(device);
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Walk(*it, out);
}

// "n:ROLE" of every physical drive at or below device, in drive order,
// with "@cage" for drives below a cage, "*" for an active spare.
std::string DriveRoles(const DevicePtr& controller) {
  std::vector<DevicePtr> all;
  Walk(controller, all);
  std::map<int, std::string> roles;
  for (const DevicePtr& d : all) {
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(d.get());
    if (drive == nullptr) continue;
    std::string role = d->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
    role = role.substr(std::string("ATTR_VALUE_DRIVE_TYPE_").size());
    if (d->GetParent()->GetValueFor(ATTR_NAME_TYPE) == Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE)
      role += "@cage";
    if (d->HasAttributeAndIs(PD::ATTR_NAME_IS_ACTIVE_SPARE, PD::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE)) role += "*";
    EXPECT_EQ(0u, roles.count(drive->GetDriveNumber())) << "drive " << drive->GetDriveNumber() << " twice";
    roles[drive->GetDriveNumber()] = role;
  }
  std::string text;
  for (const auto& [n, role] : roles) {
    if (!text.empty()) text += ' ';
    text += std::to_string(n);
    text += ':';
    text += role;
  }
  return text;
}

// The drive numbers an association of device lists, in its order.
std::string Linked(const DevicePtr& device, const std::string& name) {
  if (!device->HasAssociation(name)) return "-";
  std::string text;
  Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  for (auto it = association->Begin(); it != association->End(); ++it) {
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get());
    if (!text.empty()) text += ',';
    text += drive != nullptr ? std::to_string(drive->GetDriveNumber()) : std::string("?");
  }
  return text;
}

// One line per array: its logical drives (with their groups) and links.
std::string Arrays(const DevicePtr& controller) {
  namespace A = Interface::StorageMod::Array;
  std::string text;
  for (const DevicePtr& array : Children(controller, A::ATTR_VALUE_TYPE_ARRAY)) {
    text += "array " + array->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER) + " data=" +
            Linked(array, A::ASSOCIATION_DATA_DRIVE) + " spares=" + Linked(array, A::ASSOCIATION_SPARE_DRIVE) + ":";
    for (const DevicePtr& ld : Children(array)) {
      text += " ld" + ld->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
      for (const DevicePtr& group : Children(ld)) {
        const bool mirror = group->GetValueFor(ATTR_NAME_TYPE) ==
                            Interface::StorageMod::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP;
        text += std::string(mirror ? " mg" : " pg") +
                group->GetValueFor(mirror ? Interface::StorageMod::MirrorGroup::ATTR_NAME_MIRROR_GROUP_NUMBER
                                          : Interface::StorageMod::ParityGroup::ATTR_NAME_PARITY_GROUP_NUMBER) +
                "(" + Linked(group, "ASSOCIATION_DATA_DRIVE") + ")";
      }
    }
    text += "\n";
  }
  return text;
}

class TopologyReenumerationTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() { RegisterOperations(); }

  DevicePtr Reenumerate(const std::string& bundled) {
    Sim::SimulatedPort& port = LoadFile(Bundled(bundled));
    m_topology = port.GetTopology();
    gTopology = &m_topology;
    port.GetCounters().Reset();
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    return m_root;
  }

  DevicePtr ReenumerateText(const std::string& json) {
    Sim::SimulatedPort& port = LoadText(json);
    m_topology = port.GetTopology();
    gTopology = &m_topology;
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_results = m_root->Reenumerate(all);
    return m_root;
  }

  // The operations whose results in the last re-enumeration failed.
  std::set<std::string> Failed() {
    std::set<std::string> names;
    for (auto it = m_results.begin(); it != m_results.end(); ++it) {
      if (!it->IsSuccess())
        names.insert(it->GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_NAME));
    }
    return names;
  }

  std::map<int, std::uint64_t> Commands() {
    std::map<int, std::uint64_t> counts;
    for (int opcode = 0; opcode < 256; ++opcode) {
      const std::uint64_t n = m_port->GetCounters().Commands(static_cast<std::uint8_t>(opcode));
      if (n != 0) counts[opcode] = n;
    }
    return counts;
  }

  Sim::Topology m_topology;
  DevicePtr m_root;
  Core::Device::ResultList m_results;
};

// One controller without enclosures, its drives numbered 0 to drives - 1,
// one array of all of them holding one logical drive of raidLevel.
std::string OneArrayTopology(int drives, const std::string& raidLevel, int parityGroups = 0) {
  nlohmann::json controller = nlohmann::json::parse(std::ifstream(std::string(QMVLK_SOURCE_DIR) +
                                                                  "/sim/topologies/single-controller.json"))["controllers"][0];
  controller.erase("enclosures");
  controller["physicalDrives"] = nlohmann::json::array();
  nlohmann::json array = {{"id", "A"}, {"spares", nlohmann::json::array()}, {"dataDrives", nlohmann::json::array()}};
  for (int n = 0; n < drives; ++n) {
    const std::string location = "1I:1:" + std::to_string(n + 1);
    controller["physicalDrives"].push_back({{"location", location}, {"number", n}, {"serialNumber", "S" + std::to_string(n)},
                                            {"model", "CORVEX SD1200"}, {"interface", "SAS"}, {"sizeBlocks", 2344225968}});
    array["dataDrives"].push_back(location);
  }
  nlohmann::json ld = {{"number", 0}, {"raidLevel", raidLevel}, {"sizeBlocks", 1000000}};
  if (parityGroups != 0) ld["parityGroups"] = parityGroups;
  array["logicalDrives"] = nlohmann::json::array({ld});
  controller["arrays"] = nlohmann::json::array({array});
  return nlohmann::json({{"controllers", nlohmann::json::array({controller})}}).dump();
}

TEST_F(TopologyReenumerationTest, SingleControllerMirroredPairWithASpare) {
  DevicePtr root = Reenumerate("single-controller.json");
  ASSERT_EQ(1u, Children(root).size());
  DevicePtr controller = Children(root)[0];
  EXPECT_EQ("0:DATA@cage 1:DATA@cage 2:UNASSIGNED@cage 3:SPARE@cage", DriveRoles(controller));
  EXPECT_EQ("array 0 data=0,1 spares=3: ld0 mg0(0) mg1(1)\n", Arrays(controller));
  EXPECT_EQ("2", Linked(controller, AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE));
  ASSERT_EQ(1u, Children(controller, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE).size());
  DevicePtr cage = Children(Children(controller, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)[0])[0];
  EXPECT_EQ("1I", cage->GetValueFor(Interface::StorageMod::DriveCage::ATTR_NAME_PORT));
  EXPECT_EQ("8", cage->GetValueFor(Interface::StorageMod::DriveCage::ATTR_NAME_DRIVE_BAYS));
  auto* enclosure = dynamic_cast<Schema::StorageEnclosure*>(cage->GetParent().get());
  ASSERT_NE(nullptr, enclosure);
  EXPECT_EQ("CVXCG0001:0:0", enclosure->GetAddress());

  // The identify data: controller discovery, enclosure discovery, array
  // discovery and the two physical-drive discoveries (controller, cage),
  // each of the last three also reading the logical drive, whose first
  // reads on a controller of more than 32 logical drives learn the
  // record's length (one more send each); the status once more for each of
  // the two data drives the spare might stand in for (the active-spare
  // link); the box three times (the enclosure, which drives it holds, its
  // cage); the mirror pairs once per group discovery. Nothing written.
  const std::map<int, std::uint64_t> expected = {{0x11, 5}, {0x12, 6}, {0x50, 4}, {0x5D, 2}, {0x65, 3}};
  EXPECT_EQ(expected, Commands());
}

// With the read cache on, the cage's discovery takes the logical drives the
// controller's discovery read; a change the cache is told of (a write
// empties the controller's answers) is read again, never taken from before.
TEST_F(TopologyReenumerationTest, WithTheCacheOnTheLogicalDrivesAreReadAgainAfterAChange) {
  DevicePtr root = Reenumerate("single-controller.json");
  Interface::CommandMod::SetCommandCacheEnabled(true);
  Interface::CommandMod::SetDeviceCacheDefaultEnabled(true);
  m_root = (new Schema::ModRoot())->GetSelf();
  Core::Device::ReenumeratePredicate all;
  m_root->Reenumerate(all);
  ASSERT_EQ(1u, Children(m_root).size());
  DevicePtr controller = Children(m_root)[0];
  EXPECT_EQ("0:DATA@cage 1:DATA@cage 2:UNASSIGNED@cage 3:SPARE@cage", DriveRoles(controller));
  const std::string address = dynamic_cast<Schema::ArrayController&>(*controller).GetAddress();
  ASSERT_TRUE(Interface::CommandMod::AreControllerAnswersCached(address));

  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { t.controllers[0].arrays[0].spares.push_back("1I:1:3"); },
                                     error))
      << error;
  Interface::CommandMod::ClearControllerCache(address);
  m_root->Reenumerate(all);
  EXPECT_EQ("0:DATA@cage 1:DATA@cage 2:SPARE@cage 3:SPARE@cage", DriveRoles(Children(m_root)[0]));
}

TEST_F(TopologyReenumerationTest, TwoArraysThreeLogicalDrives) {
  DevicePtr root = Reenumerate("two-arrays.json");
  ASSERT_EQ(1u, Children(root).size());
  DevicePtr controller = Children(root)[0];
  EXPECT_EQ("0:DATA@cage 1:DATA@cage 2:DATA@cage 3:DATA@cage 4:DATA@cage 5:DATA@cage 6:SPARE@cage",
            DriveRoles(controller));
  EXPECT_EQ("array 0 data=0,1 spares=6: ld0 mg0(0) mg1(1)\n"
            "array 1 data=2,3,4,5 spares=-: ld1 ld2\n",
            Arrays(controller));
  EXPECT_EQ("-", Linked(controller, AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE));

  // A re-enumeration of the second array alone rebuilds its logical drives
  // from its map and the controller's logical devices: the same nodes.
  DevicePtr array = Children(controller, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY)[1];
  const std::vector<DevicePtr> drives = Children(array);
  Core::Device::ReenumeratePredicate all;
  array->Reenumerate(all);
  ASSERT_EQ(drives.size(), Children(array).size());
  for (std::size_t i = 0; i < drives.size(); ++i) EXPECT_EQ(drives[i].get(), Children(array)[i].get());
  EXPECT_EQ("array 1 data=2,3,4,5 spares=-: ld1 ld2\n", Arrays(controller).substr(Arrays(controller).find("array 1")));
}

TEST_F(TopologyReenumerationTest, ControllersComeInSlotOrderAndRediscoveryKeepsEveryNode) {
  DevicePtr root = Reenumerate("two-controllers.json");
  const auto controllers = Children(root);
  ASSERT_EQ(2u, controllers.size());
  std::vector<DevicePtr> before;
  Walk(root, before);

  Core::Device::ReenumeratePredicate all;
  root->Reenumerate(all);
  std::vector<DevicePtr> after;
  Walk(root, after);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].get(), after[i].get()) << i;
}

TEST_F(TopologyReenumerationTest, MirrorAndParityGroupsFollowTheMirrorPairs) {
  const struct {
    const char* raid;
    int drives;
    int parityGroups;
    const char* groups;
  } cases[] = {
      {"1", 2, 0, " ld0 mg0(0) mg1(1)"},
      {"1+0", 4, 0, " ld0 mg0(0,1) mg1(2,3) pg0(0,2) pg1(1,3)"},
      {"1voz", 3, 0, " ld0 mg0(2) mg1(1) mg2(0)"},
      {"1+0voz", 6, 0, " ld0 mg0(4,5) mg1(2,3) mg2(0,1) pg0(0,2,4) pg1(1,3,5)"},
      {"50", 6, 2, " ld0 pg0(0,1,2) pg1(3,4,5)"},
      {"60", 8, 2, " ld0 pg0(0,1,2,3) pg1(4,5,6,7)"},
      {"5", 3, 0, " ld0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raid);
    DevicePtr root = ReenumerateText(OneArrayTopology(c.drives, c.raid, c.parityGroups));
    ASSERT_EQ(1u, Children(root).size());
    std::string data;
    for (int n = 0; n < c.drives; ++n) {
      if (n != 0) data += ',';
      data += std::to_string(n);
    }
    EXPECT_EQ("array 0 data=" + data + " spares=-:" + c.groups + "\n", Arrays(Children(root)[0]));
  }
}

TEST_F(TopologyReenumerationTest, ASpareStandingInForAFailedDriveIsLinkedWithIt) {
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("two-arrays.json")));
  topology["controllers"][0].erase("enclosures");
  topology["controllers"][0]["physicalDrives"][0]["failed"] = true;
  for (int maxDrives : {128, 256}) {
    SCOPED_TRACE(maxDrives);
    topology["controllers"][0]["limits"]["maxPhysicalDrives"] = maxDrives;
    DevicePtr root = ReenumerateText(topology.dump());
    DevicePtr controller = Children(root)[0];
    EXPECT_EQ("0:DATA 1:DATA 2:DATA 3:DATA 4:DATA 5:DATA 6:SPARE*", DriveRoles(controller));
    DevicePtr spare;
    DevicePtr failed;
    for (const DevicePtr& d : Children(controller)) {
      auto* drive = dynamic_cast<Schema::PhysicalDrive*>(d.get());
      if (drive != nullptr && drive->GetDriveNumber() == 6) spare = d;
      if (drive != nullptr && drive->GetDriveNumber() == 0) failed = d;
    }
    ASSERT_TRUE(spare && failed);
    EXPECT_EQ("0", Linked(spare, PD::ASSOCIATION_ACTIVE_SPARE));
    EXPECT_EQ("6", Linked(failed, PD::ASSOCIATION_ACTIVE_SPARE));
  }
}

TEST_F(TopologyReenumerationTest, UnreadableLogicalDrivesLeaveTheTreeAndAreRecorded) {
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("two-arrays.json")));
  topology["controllers"][0].erase("enclosures");
  DevicePtr root = ReenumerateText(topology.dump());
  DevicePtr controller = Children(root)[0];
  const std::string roles = DriveRoles(controller);
  EXPECT_EQ("0:DATA 1:DATA 2:DATA 3:DATA 4:DATA 5:DATA 6:SPARE", roles);
  EXPECT_EQ("array 0 data=0,1 spares=6: ld0 mg0(0) mg1(1)\narray 1 data=2,3,4,5 spares=-: ld1 ld2\n", Arrays(controller));

  // The configuration read of logical drive 0 fails (once: the controller
  // found again keeps the record's length it learned): array discovery
  // leaves it out and records why, and publishes the other array. The
  // array not found again leaves the tree, as every child no discovery
  // found again does; the failed read is marked on the controller.
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x50"}, {"commandStatus", 4}, {"count", 1}}});
  Sim::SimulatedPort& port = LoadText(topology.dump());
  (void)port;
  Core::Device::ReenumeratePredicate all;
  m_results = root->Reenumerate(all);
  EXPECT_EQ(std::set<std::string>{AC::OPERATION_DISCOVER_ARRAYS}, Failed());
  EXPECT_EQ("array 1 data=2,3,4,5 spares=-: ld1 ld2\n", Arrays(controller));
  EXPECT_EQ(roles, DriveRoles(controller));
  EXPECT_FALSE(Core::GetReadFailures(*controller).empty());

  // Every configuration read fails for a while (array discovery, finding
  // none of the three, asks all 64 numbers; then physical-drive discovery
  // asks): both discoveries record it; no drive is called unassigned, and
  // no array or drive is left of the earlier read.
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x50"}, {"commandStatus", 4}, {"count", 65}}});
  LoadText(topology.dump());
  m_results = root->Reenumerate(all);
  EXPECT_EQ((std::set<std::string>{AC::OPERATION_DISCOVER_ARRAYS, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES}), Failed());
  EXPECT_EQ(controller.get(), Children(root)[0].get());
  EXPECT_EQ("", Arrays(controller));
  EXPECT_EQ("", DriveRoles(controller));
  EXPECT_FALSE(Core::GetReadFailures(*controller).empty());

  // A first discovery that cannot read any logical drive publishes no
  // physical drive (none of the data drives is called unassigned) and marks
  // the failed read on the controller.
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x50"}, {"commandStatus", 4}}});
  DevicePtr fresh = Children(ReenumerateText(topology.dump()))[0];
  EXPECT_EQ("", DriveRoles(fresh));
  EXPECT_EQ("", Arrays(fresh));
  EXPECT_FALSE(Core::GetReadFailures(*fresh).empty());
}

// One bundled topology per test, so that the large one runs beside the
// others.
class BundledTopologyReenumerationTest : public TopologyReenumerationTest,
                                         public ::testing::WithParamInterface<const char*> {};

TEST_P(BundledTopologyReenumerationTest, ShowsEachDriveOnceAndSendsNoWrite) {
  // The data-in commands discovery may send; anything else would be a
  // write or a command discovery has no business with.
  const std::set<int> reads = {0x11, 0x12, 0x15, 0x50, 0x55, 0x5D, 0x65};
  {
    const char* name = GetParam();
    DevicePtr root = Reenumerate(name);
    std::size_t controllers = 0;
    for (const Sim::Controller& model : m_topology.controllers) {
      (void)model;
      ++controllers;
    }
    const auto found = Children(root, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    EXPECT_EQ(controllers, found.size());
    std::size_t drives = 0;
    std::size_t logicalDrives = 0;
    for (const Sim::Controller& model : m_topology.controllers) {
      drives += model.physicalDrives.size();
      for (const Sim::Array& array : model.arrays) logicalDrives += array.logicalDrives.size();
    }
    std::vector<DevicePtr> all;
    Walk(root, all);
    std::size_t drivesFound = 0;
    std::size_t logicalFound = 0;
    for (const DevicePtr& d : all) {
      if (Schema::IsPhysicalDrive(*d)) ++drivesFound;
      if (d->GetValueFor(ATTR_NAME_TYPE) == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) ++logicalFound;
    }
    EXPECT_EQ(drives, drivesFound);
    EXPECT_EQ(logicalDrives, logicalFound);
    for (const DevicePtr& c : found) DriveRoles(c);  // each drive once below its controller
    for (const auto& [opcode, count] : Commands()) {
      EXPECT_TRUE(reads.count(opcode)) << "opcode " << opcode << " sent " << count << " times";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBundledTopology, BundledTopologyReenumerationTest,
                         ::testing::Values("single-controller.json", "two-arrays.json", "two-controllers.json",
                                           "empty-controller.json", "hba-and-aacraid.json", "large-8x128.json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c != '\0' && *c != '.'; ++c)
                             name += (*c == '-') ? '_' : *c;
                           return name;
                         });

}  // namespace

// Physical-drive discovery asks no logical drive after a failed read. With
// the configuration of logical drive 0 always refused, array discovery goes
// on through all 64 numbers (and its first read learns the record's
// length), physical-drive discovery asks number 0 once: going on, it would
// ask the other 63 numbers' configuration and status as well. With the
// status of number 0 refused, physical-drive discovery asks its
// configuration and status and nothing more (two of each more, going on).
TEST_F(TopologyReenumerationTest, PhysicalDriveDiscoveryStopsAtTheFirstFailedLogicalDriveRead) {
  const struct {
    const char* fault;
    std::map<int, std::uint64_t> logicalDriveReads;
  } cases[] = {
      {"0x50", {{0x12, 64}, {0x50, 66}}},
      {"0x12", {{0x12, 5}, {0x50, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("two-arrays.json")));
    topology["controllers"][0].erase("enclosures");
    topology["controllers"][0]["faults"] =
        nlohmann::json::array({{{"opcode", c.fault}, {"commandStatus", 4}, {"drive", 0}}});
    ReenumerateText(topology.dump());
    std::map<int, std::uint64_t> reads = Commands();
    for (auto it = reads.begin(); it != reads.end();) {
      it = it->first == 0x50 || it->first == 0x12 || it->first == 0x55 ? std::next(it) : reads.erase(it);
    }
    EXPECT_EQ(c.logicalDriveReads, reads);
  }
}
