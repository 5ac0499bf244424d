// Auto-configuration on a copy of the bundled autoconfig-lab topology,
// re-enumerated with the command-line program's operation sets: the
// configure-unassigned-drives operation with the real create-array
// operation, and stand-ins for what the arrays' operations would send (the
// spare operation and the create-logical-drive operation record their
// arguments; the latter offers RAID 0, 1 and 5, RAID 1 its default, with
// a strip-size default of its own per level and a room that each creation
// uses up, or, when told to, halves; told to, one call fails).

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability.h"
#include "core/filter.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/operation_registration.h"
#include "operations/framework/creator_unit.h"
#include "operations/framework/device_lookup.h"
#include "operations/config/write_auto_configure_storage.h"
#include "operations/registration/registration_entry_points.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
namespace CA = Interface::ConfigMod::Array;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;
using Arguments = std::vector<std::pair<std::string, std::string>>;

// What the stand-ins were asked, in order: the array's number and the
// arguments (name, text) each perform carried.
struct Call {
  std::string array;
  Arguments arguments;
};
std::vector<Call> gSpareCalls;
std::vector<Call> gCreateCalls;
// The room (blocks) each array number still offers; 4096000 until used.
std::map<std::string, unsigned long long> gRoom;
// A creation halves the room instead of using it up.
bool gCreationHalvesRoom = false;
// The call (counted from 1) that fails; 0: none.
std::size_t gFailingCall = 0;
// The array numbers whose creation offers RAID 0 alone.
std::set<std::string> gRaid0Only;

unsigned long long RoomOf(const Core::Device& array) {
  const auto found = gRoom.find(array.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER));
  return found == gRoom.end() ? 4096000ull : found->second;
}

Arguments ArgumentsOf(Core::DeviceOperation& operation) {
  Arguments out;
  for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it)
    out.emplace_back(it->second.first, it->second.second.GetText());
  return out;
}

class StandInSpareDrive : public Schema::VisitorArray, public Core::DeviceOperation {
 public:
  StandInSpareDrive() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override {
    gSpareCalls.push_back(Call{array.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER), ArgumentsOf(*this)});
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  }
  std::string nameImpl() const override { return "OPERATION_WRITE_MANAGE_SPARE_DRIVE"; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
};

class RoomLeftFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!device || RoomOf(*device) == 0) result.SetUnavailableReason("no room");
    return result;
  }
};

CapHandle Class(const char* name) {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}
CapHandle Instance(const std::string& value, bool isDefault) {
  return CapHandle(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false));
}

class StandInCreateLogicalDrive : public Schema::VisitorArray,
                                  public Core::DeviceOperation,
                                  public Core::CapabilityPublisher {
 public:
  StandInCreateLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override {
    gCreateCalls.push_back(Call{array.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER), ArgumentsOf(*this)});
    if (gCreateCalls.size() == gFailingCall) {
      Core::OperationReturn failed(Ret::ATTR_VALUE_STATUS_FAILURE);
      failed.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue("the stand-in's own")));
      return failed;
    }
    gRoom[array.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER)] = gCreationHalvesRoom ? RoomOf(array) / 2 : 0;
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  }
  CapHandle pCapabilitiesImpl(Handle device) override {
    CapHandle root(new Core::Capability());
    CapHandle raid = Class(LD::ATTR_NAME_RAID);
    const struct {
      const char* level;
      const char* stripe;
    } levels[] = {{LD::ATTR_VALUE_RAID_0, "64"}, {LD::ATTR_VALUE_RAID_1, "128"}, {LD::ATTR_VALUE_RAID_5, "256"}};
    for (const auto& level : levels) {
      if (device && gRaid0Only.count(device->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER)) != 0 &&
          std::string(level.level) != LD::ATTR_VALUE_RAID_0)
        continue;
      CapHandle instance = Instance(level.level, std::string(level.level) == LD::ATTR_VALUE_RAID_1);
      CapHandle stripes = Class(LD::ATTR_NAME_STRIPE_SIZE);
      for (const char* stripe : {"64", "128", "256"}) {
        CapHandle stripeInstance = Instance(stripe, std::string(stripe) == level.stripe);
        CapHandle sectors = Class(LD::ATTR_NAME_SECTORS);
        for (const char* count : {"32", "63"}) {
          CapHandle sectorInstance = Instance(count, std::string(count) == "63");
          CapHandle size = Class(LD::ATTR_NAME_USEABLE_BLOCKS);
          size->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE,
                                             Core::AttributeValue(std::to_string(device ? RoomOf(*device) : 0))));
          sectorInstance->AddChild(size);
          sectors->AddChild(sectorInstance);
        }
        stripeInstance->AddChild(sectors);
        stripes->AddChild(stripeInstance);
      }
      instance->AddChild(stripes);
      raid->AddChild(instance);
    }
    root->AddChild(raid);
    return root;
  }
  std::string nameImpl() const override { return CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override {
    return Common::shared_ptr<Core::Filter>(new RoomLeftFilter());
  }
};

std::string First(const Arguments& arguments, const std::string& name) {
  for (const auto& [n, v] : arguments)
    if (n == name) return v;
  return "(absent)";
}
std::vector<std::string> All(const Arguments& arguments, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& [n, v] : arguments)
    if (n == name) out.push_back(v);
  return out;
}

class AutoConfigurationTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() {
    // The stand-ins come first, so the pool keeps them under their names.
    Operations::RegisterCreatorRow<Schema::Array, StandInCreateLogicalDrive>(A::ATTR_VALUE_TYPE_ARRAY, false);
    Operations::RegisterCreatorRow<Schema::Array, StandInSpareDrive>(A::ATTR_VALUE_TYPE_ARRAY, false);
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
    Core::EnableDeviceOperation(A::ATTR_VALUE_TYPE_ARRAY, "OPERATION_WRITE_MANAGE_SPARE_DRIVE");
    // The set leaves the auto-configuration operations to be enabled by
    // name, as the configuration application does.
    Core::EnableDeviceOperation(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE);
    Core::EnableDeviceOperation(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE);
    Core::EnableDeviceOperation(A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
  }

  void SetUp() override {
    SimTopologyTest::SetUp();
    gSpareCalls.clear();
    gCreateCalls.clear();
    gRoom.clear();
    gRaid0Only.clear();
    gCreationHalvesRoom = false;
    gFailingCall = 0;
    LoadFile(Bundled("autoconfig-lab.json"));
    std::ifstream in(TopologyPath());
    std::stringstream text;
    text << in.rdbuf();
    m_loaded = text.str();
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    const Operations::DeviceList drives = Operations::FindPhysicalDrives(m_root);
    ASSERT_FALSE(drives.empty());
    m_controller = Operations::FindParentController(*drives.begin());
    ASSERT_TRUE(m_controller);
  }
  void TearDown() override {
    m_controller = Handle();
    m_root = Handle();
    SimTopologyTest::TearDown();
  }

  Core::OperationReturn Run(const Handle& device, const char* operation, const Arguments& arguments) {
    EXPECT_TRUE(device->HasOperation(operation)) << operation;
    const Common::shared_ptr<Core::DeviceOperation> op = device->GetOperation(operation);
    if (!op) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(*op, name, value);
    return device->Perform(op);
  }

  std::string SerialOfId(const std::string& id) {
    for (const Handle& drive : Operations::FindPhysicalDrives(m_controller))
      if (drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == id) return drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER);
    return "(unknown " + id + ")";
  }

  // Each array as the last two digits of its data drives' serial numbers
  // (the lab numbers them by bay: 07 is 1I:1:7, 11 is 1I:2:1).
  std::vector<std::set<std::string>> Arrays() {
    std::vector<std::set<std::string>> out;
    for (const Handle& array : Operations::FindArrays(m_controller)) {
      Schema::Array* typed = dynamic_cast<Schema::Array*>(array.get());
      std::set<std::string> drives;
      for (const Handle& drive : Operations::FindPhysicalDrives(m_controller)) {
        const Schema::PhysicalDrive* pd = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
        if (pd != nullptr && typed->GetDataDriveMap().IsSet(pd->GetDriveNumber()))
          drives.insert(drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER).substr(8));
      }
      out.push_back(drives);
    }
    return out;
  }
  Handle ArrayNumbered(const std::string& number) {
    for (const Handle& array : Operations::FindArrays(m_controller))
      if (array->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER) == number) return array;
    return Handle();
  }
  std::string Saved() {
    std::ifstream in(TopologyPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string m_loaded;
  Handle m_root, m_controller;
};

TEST_F(AutoConfigurationTest, UnassignedDrivesBecomeArraysOfLikeDrivesAGroupBelowTheLevelsMinimumToo) {
  struct Case {
    const char* raid;
    const char* spare;
    std::vector<std::set<std::string>> newArrays;  // after array A (01, 02)
    std::vector<std::string> sharedSpares;         // serials given to the first new array
  } cases[] = {
      // The 600 GB group first; the existing 600 GB spare is shared, so all
      // four drives join; the 300 GB pair and the SATA pair, too few for
      // RAID 5, still become arrays of their own.
      {LD::ATTR_VALUE_RAID_5, Config::ATTR_VALUE_ASSIGN_SPARE_TRUE,
       {{"07", "08", "09", "10"}, {"05", "06"}, {"11", "12"}}, {"CVXAC10003"}},
      // RAID 1: pairs, largest first; the sort by size reverses the four
      // like drives, so the first pair is 10 and 09. Then the 300 GB pair
      // and the SATA pair.
      {LD::ATTR_VALUE_RAID_1, Config::ATTR_VALUE_ASSIGN_SPARE_FALSE,
       {{"09", "10"}, {"07", "08"}, {"05", "06"}, {"11", "12"}}, {}},
      // RAID 10: the four, then each pair below the minimum of four.
      {LD::ATTR_VALUE_RAID_10, Config::ATTR_VALUE_ASSIGN_SPARE_FALSE,
       {{"07", "08", "09", "10"}, {"05", "06"}, {"11", "12"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raid);
    SetUp();
    const Core::OperationReturn result = Run(m_controller, Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE,
                                             {{LD::ATTR_NAME_RAID, c.raid}, {Config::ATTR_NAME_ASSIGN_SPARE, c.spare}});
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    std::vector<std::set<std::string>> expected{{"01", "02"}};
    expected.insert(expected.end(), c.newArrays.begin(), c.newArrays.end());
    EXPECT_EQ(Arrays(), expected);
    if (c.sharedSpares.empty()) {
      EXPECT_TRUE(gSpareCalls.empty());
    } else {
      ASSERT_EQ(gSpareCalls.size(), 1u);
      EXPECT_EQ(gSpareCalls[0].array, "1");
      std::vector<std::string> serials;
      for (const std::string& id : All(gSpareCalls[0].arguments, Dev::ATTR_NAME_UNIQUE_ID)) serials.push_back(SerialOfId(id));
      EXPECT_EQ(serials, c.sharedSpares);
    }
    // New arrays live in the device tree until logical drives are made.
    EXPECT_EQ(Saved(), m_loaded);
    TearDown();
  }
}

// Each RAID instance of a capability tree's first class: its value, then
// " default" and " spare" when it is the default and holds a class.
std::vector<std::string> Offered(const CapHandle& root) {
  std::vector<std::string> offered;
  if (root->Begin() == root->End()) return offered;
  const CapHandle raid = *root->Begin();
  for (auto it = raid->Begin(); it != raid->End(); ++it) {
    std::string line = (*it)->GetValueFor(LD::ATTR_NAME_RAID);
    if ((*it)->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)) line += " default";
    if ((*it)->Begin() != (*it)->End()) line += " spare";
    offered.push_back(line);
  }
  return offered;
}

TEST_F(AutoConfigurationTest, TheCapabilitiesOfferTheLevelsOfTheLargestGroupWithTheirSpareChoice) {
  // Four like 600 GB drives: RAID 10 without a spare choice (three left are
  // below its four), RAID 5 the default. The auto-configuration offers the
  // same while there are unassigned drives.
  const std::vector<std::string> expected{std::string(LD::ATTR_VALUE_RAID_0), std::string(LD::ATTR_VALUE_RAID_1) + " spare",
                                          std::string(LD::ATTR_VALUE_RAID_10),
                                          std::string(LD::ATTR_VALUE_RAID_5) + " default spare"};
  for (const char* name : {Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE, Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE}) {
    SCOPED_TRACE(name);
    const Common::shared_ptr<Core::DeviceOperation> op = m_controller->GetOperation(name);
    ASSERT_TRUE(op);
    EXPECT_EQ(Offered(op->pCapabilitiesImpl(m_controller)), expected);
  }
}

// With no unassigned drive left, the capabilities are those of the array
// with the most data drives, counted whole: array 0 of 255, 256 or 257
// drives beside array 1 of four is the larger one (in a byte 256 would
// count 0 and 257 one, and array 1's levels and sizes would be offered).
TEST_F(AutoConfigurationTest, WithoutUnassignedDrivesTheArrayWithTheMostDataDrivesGivesTheCapabilities) {
  ASSERT_TRUE(Run(m_controller, Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE, {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5}})
                  .IsSuccess());
  gRoom.clear();
  gRaid0Only = {"1"};
  Core::Device::ReenumeratePredicate all;
  m_controller->Reenumerate(all);
  ASSERT_FALSE(m_controller->HasOperation(Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE));
  const Handle first = ArrayNumbered("0");
  const Handle second = ArrayNumbered("1");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(first->HasOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE));
  ASSERT_TRUE(second->HasOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE));
  ASSERT_EQ(4u, dynamic_cast<Schema::Array&>(*second).GetDataDriveMap().CountDrives());
  const Common::shared_ptr<Core::DeviceOperation> op = m_controller->GetOperation(Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE);
  ASSERT_TRUE(op);
  const std::vector<std::string> ofFirst{LD::ATTR_VALUE_RAID_0, std::string(LD::ATTR_VALUE_RAID_1) + " default",
                                         LD::ATTR_VALUE_RAID_5};
  const std::vector<std::string> ofSecond{LD::ATTR_VALUE_RAID_0};
  EXPECT_EQ(ofSecond, Offered(op->pCapabilitiesImpl(m_controller))) << "array 1 has more drives than array 0";
  for (unsigned drives : {255u, 256u, 257u}) {
    SCOPED_TRACE(drives);
    PhysicalDriveMap map(64);
    for (unsigned n = 0; n < drives; ++n) map.Set(n);
    dynamic_cast<Schema::Array&>(*first).GetDataDriveMap() = map;
    EXPECT_EQ(ofFirst, Offered(op->pCapabilitiesImpl(m_controller)));
  }
}

TEST_F(AutoConfigurationTest, TheUnusedSpaceCapabilitiesAreTheCreateLevelsAndNothingWithoutACreation) {
  Common::shared_ptr<Core::DeviceOperation> op = ArrayNumbered("0")->GetOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
  ASSERT_TRUE(op);
  EXPECT_EQ(Offered(op->pCapabilitiesImpl(ArrayNumbered("0"))),
            (std::vector<std::string>{LD::ATTR_VALUE_RAID_0, std::string(LD::ATTR_VALUE_RAID_1) + " default", LD::ATTR_VALUE_RAID_5}));
  // The array still has free space, but its creation is not offered: the
  // tree is empty.
  gRoom["0"] = 0;
  Core::Device::ReenumeratePredicate all;
  m_controller->Reenumerate(all);
  const Handle array = ArrayNumbered("0");
  ASSERT_FALSE(array->HasOperation(CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE));
  op = array->GetOperation(CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
  ASSERT_TRUE(op);
  const CapHandle root = op->pCapabilitiesImpl(array);
  EXPECT_EQ(root->Begin(), root->End());
}

TEST_F(AutoConfigurationTest, UnusedSpaceIsFilledWithTheRequestedLevelAndItsOwnDefaults) {
  struct Case {
    const char* raid;
    const char* status;
    const char* level;   // the first RAID argument the creation saw
    const char* stripe;  // the first strip size
  } cases[] = {
      {LD::ATTR_VALUE_RAID_5, Ret::ATTR_VALUE_STATUS_SUCCESS, LD::ATTR_VALUE_RAID_5, "256"},
      {LD::ATTR_VALUE_RAID_0, Ret::ATTR_VALUE_STATUS_SUCCESS, LD::ATTR_VALUE_RAID_0, "64"},
      {"Any", Ret::ATTR_VALUE_STATUS_SUCCESS, LD::ATTR_VALUE_RAID_1, "128"},
      {"", Ret::ATTR_VALUE_STATUS_SUCCESS, LD::ATTR_VALUE_RAID_1, "128"},
      // Not offered: made with the default level, whose text is sent.
      {LD::ATTR_VALUE_RAID_6, Ret::ATTR_VALUE_STATUS_SUCCESS, LD::ATTR_VALUE_RAID_1, "128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raid);
    gCreateCalls.clear();
    gRoom.clear();
    Core::Device::ReenumeratePredicate all;
    m_controller->Reenumerate(all);  // the array has its room again
    const Core::OperationReturn result = Run(ArrayNumbered("0"), CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, {{LD::ATTR_NAME_RAID, c.raid}});
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    ASSERT_EQ(gCreateCalls.size(), 1u);
    const Arguments& sent = gCreateCalls[0].arguments;
    EXPECT_EQ(First(sent, LD::ATTR_NAME_RAID), c.level);
    EXPECT_EQ(First(sent, LD::ATTR_NAME_STRIPE_SIZE), c.stripe);
    EXPECT_EQ(First(sent, LD::ATTR_NAME_SECTORS), "63");
    EXPECT_EQ(First(sent, LD::ATTR_NAME_USEABLE_BLOCKS), "4096000");
    EXPECT_EQ(First(sent, LD::ATTR_NAME_ARRAY_ACCELERATOR), LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
  }
}

// Each pass asks the creation for the size it offers then; a failed
// creation ends the loop with that creation's own result.
TEST_F(AutoConfigurationTest, EachPassTakesTheRoomLeftAndAFailedCreationEndsTheLoopWithItsResult) {
  gCreationHalvesRoom = true;
  gFailingCall = 3;
  const Core::OperationReturn result =
      Run(ArrayNumbered("0"), CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1}});
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), "the stand-in's own");
  std::vector<std::string> sizes;
  for (const Call& call : gCreateCalls) sizes.push_back(First(call.arguments, LD::ATTR_NAME_USEABLE_BLOCKS));
  EXPECT_EQ(sizes, (std::vector<std::string>{"4096000", "2048000", "1024000"}));
}

TEST_F(AutoConfigurationTest, AutoConfigurationMakesTheArraysThenFillsEveryArrayWithTheRequestedLevel) {
  const Core::OperationReturn result =
      Run(m_controller, Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE,
          {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5}, {Config::ATTR_NAME_ASSIGN_SPARE, Config::ATTR_VALUE_ASSIGN_SPARE_TRUE}});
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  EXPECT_EQ(Arrays(), (std::vector<std::set<std::string>>{
                          {"01", "02"}, {"07", "08", "09", "10"}, {"05", "06"}, {"11", "12"}}));
  EXPECT_EQ(gSpareCalls.size(), 1u);
  // Array A first, then the new arrays; no unassigned drive is left for
  // another array, so every array is asked for the level given.
  ASSERT_EQ(gCreateCalls.size(), 4u);
  EXPECT_EQ(gCreateCalls[0].array, "0");
  EXPECT_EQ(gCreateCalls[1].array, "1");
  for (const Call& call : gCreateCalls) EXPECT_EQ(First(call.arguments, LD::ATTR_NAME_RAID), LD::ATTR_VALUE_RAID_5);
}

// A device with no controller above it fails the run and reaches nothing.
TEST(AutoConfigurationOutsideATreeTest, ADeviceWithoutAControllerFails) {
  const Handle alone(new Schema::LogicalDrive(static_cast<unsigned short>(0), "alone"));
  Operations::WriteAutoConfigureStorage configure;
  EXPECT_EQ(configure.visit(*alone).GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
}

}  // namespace
