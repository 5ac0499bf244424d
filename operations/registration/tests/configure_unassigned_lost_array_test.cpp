// Configuring the unassigned drives of a copy of autoconfig-lab when the
// create-array operation is a stand-in that reports success for an array
// the tree never holds: with spares to give, the new array is not found,
// and the run ends there as a failure, the spares given to nothing.

#include <string>

#include <gtest/gtest.h>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/operation_registration.h"
#include "operations/framework/creator_unit.h"
#include "operations/framework/device_lookup.h"
#include "operations/registration/registration_entry_points.h"
#include "schema/array_controller.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

int gCreations = 0;

// Builds one class node of a capability tree. Only the name varies: the value is a string, a
// single choice, absolute and from a closed range. The instances to choose from are added below it
// by the caller.
CapHandle Class(const char* name) {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

// Offers every unassigned drive under one kind; "makes" array 9, which
// never appears.
class StandInCreateArray : public Schema::VisitorArrayController,
                           public Core::DeviceOperation,
                           public Core::CapabilityPublisher {
 public:
  StandInCreateArray() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  // Success is reported without a command to the controller, so a later look at the tree has no
  // array 9. The count goes up on each call, which would expose a second attempt.
  Core::OperationReturn visit(Schema::ArrayController&) override {
    ++gCreations;
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    result.SetAttribute(Core::Attribute(A::ATTR_NAME_ARRAY_NUMBER, Core::AttributeValue("9")));
    return result;
  }
  // The tree runs root, interface class, SAS instance, unique-ID class, then one instance per
  // unassigned drive. Drives are listed under SAS whatever their own interface is; with no
  // unassigned drive the ID class simply stays without children.
  CapHandle pCapabilitiesImpl(Handle device) override {
    CapHandle root(new Core::Capability());
    CapHandle kinds = Class(PD::ATTR_NAME_INTERFACE);
    CapHandle kind(new Core::CapabilityInstance(Core::AttributeValue(PD::ATTR_VALUE_INTERFACE_SAS), true, false));
    CapHandle ids = Class(Dev::ATTR_NAME_UNIQUE_ID);
    for (const Handle& drive : Operations::FindPhysicalDrives(device))
      if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED))
        ids->AddChild(CapHandle(new Core::CapabilityInstance(
            Core::AttributeValue(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)), false, false)));
    kind->AddChild(ids);
    kinds->AddChild(kind);
    root->AddChild(kinds);
    return root;
  }
  // Carries the name of the create-array operation, so a lookup by that name can be met by this
  // class.
  std::string nameImpl() const override { return Config::OPERATION_WRITE_CREATE_ARRAY; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
};

class ConfigureUnassignedLostArrayTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() {
    Operations::RegisterCreatorRow<Schema::ArrayController, StandInCreateArray>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, false);
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
    Core::EnableDeviceOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE);
  }
};

TEST_F(ConfigureUnassignedLostArrayTest, ANewArrayThatCannotBeFoundForItsSparesEndsTheRunAsAFailure) {
  LoadFile(Bundled("autoconfig-lab.json"));
  Handle root = (new Schema::ModRoot())->GetSelf();
  Core::Device::ReenumeratePredicate all;
  root->Reenumerate(all);
  const Operations::DeviceList drives = Operations::FindPhysicalDrives(root);
  // The next statement dereferences the first element, so an empty list has to end the test here.
  ASSERT_FALSE(drives.empty());
  const Handle controller = Operations::FindParentController(*drives.begin());
  ASSERT_TRUE(controller->HasOperation(Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE));
  const Common::shared_ptr<Core::DeviceOperation> configure =
      controller->GetOperation(Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE);
  Core::SetExplicitArgument(*configure, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5);
  // Asking for spares is what makes the new array matter after its creation: a spare needs an
  // array to go to, and array 9 cannot be looked up.
  Core::SetExplicitArgument(*configure, Config::ATTR_NAME_ASSIGN_SPARE, Config::ATTR_VALUE_ASSIGN_SPARE_TRUE);
  const Core::OperationReturn result = controller->Perform(configure);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_FALSE(result.HasAttribute(A::ATTR_NAME_ARRAY_NUMBER));  // a new result, not the creation's
  EXPECT_EQ(gCreations, 1);
  root = Handle();
}

}  // namespace
