// Operations reach a device only through its own visitor interface: an
// operation written for the type runs, one written for another type (or no
// visitor at all) gets ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
#include <gtest/gtest.h>

#include <type_traits>

#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/disk_extent.h"
#include "schema/drive_cage.h"
#include "schema/expander.h"
#include "schema/external_array_controller.h"
#include "schema/failed_array_controller.h"
#include "schema/host_bus_adapter.h"
#include "schema/mirror_group.h"
#include "schema/tests/device_types_support.h"

namespace {

using DeviceTypesTest::Handle;
using DeviceTypesTest::MakeRoot;
using DeviceTypesTest::Probe;
using DeviceTypesTest::StatusOf;
namespace Status = Interface::NIMBMod::OperationReturn;

// How to build one device of each class, and its visitor interface.
template <typename T>
struct Kind;
// Class is pasted into both names, so each device class needs a visitor interface called Visitor
// plus its own name. The remaining arguments go unchanged to the constructor. The general Kind is
// only declared, so a class without a row here fails to compile instead of being skipped.
#define QMVLK_DISPATCH_KIND(Class, ...)                          \
  template <>                                                    \
  struct Kind<Schema::Class> {                                   \
    typedef Schema::Visitor##Class Visitor;                      \
    static Handle Make() { return Handle(new Schema::Class(__VA_ARGS__)); } \
  };
QMVLK_DISPATCH_KIND(ArrayController, "address", 32, 128, "K")
QMVLK_DISPATCH_KIND(Array, 1, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                    PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0)
QMVLK_DISPATCH_KIND(DriveCage, 1, 0, "1I", PhysicalDriveMap(16))
QMVLK_DISPATCH_KIND(Expander, "address")
QMVLK_DISPATCH_KIND(ExternalArrayController, "address")
QMVLK_DISPATCH_KIND(HostBusAdapter, "address")
QMVLK_DISPATCH_KIND(DiskExtent, 1, 0, 0, "")
QMVLK_DISPATCH_KIND(FailedArrayController, "K")
QMVLK_DISPATCH_KIND(MirrorGroup, 0, Schema::MirrorGroup::DriveList())
#undef QMVLK_DISPATCH_KIND

template <typename T>
class DeviceDispatchTest : public ::testing::Test {};
// A new device class needs an entry here as well as a row above; the row alone adds no test run.
typedef ::testing::Types<Schema::ArrayController, Schema::Array, Schema::DriveCage, Schema::Expander,
                         Schema::ExternalArrayController, Schema::HostBusAdapter, Schema::DiskExtent,
                         Schema::FailedArrayController, Schema::MirrorGroup>
    AllKinds;
TYPED_TEST_SUITE(DeviceDispatchTest, AllKinds);

TYPED_TEST(DeviceDispatchTest, OnlyTheTypesOwnVisitorIsReached) {
  Handle root = MakeRoot();
  Handle device = Kind<TypeParam>::Make();
  // The root has no other child, so nothing can be merged and this handle stays the node in the
  // tree.
  root->AddChild(device);

  // Kept under its concrete type, because visits and visited are read after Perform and are not
  // part of the operation's base class.
  auto own = Common::shared_ptr<Probe<typename Kind<TypeParam>::Visitor, TypeParam> >(
      new Probe<typename Kind<TypeParam>::Visitor, TypeParam>());
  EXPECT_EQ(StatusOf(device->Perform(own)), Status::ATTR_VALUE_STATUS_SUCCESS);
  // Rules out a success reported without a visit, as well as a device that is visited twice.
  EXPECT_EQ(own->visits, 1);
  EXPECT_EQ(own->visited, device.get());

  // An operation for arrays on anything but an array, or one for
  // controllers on anything but a controller, reaches nothing.
  Common::shared_ptr<Core::DeviceOperation> foreign(
      std::is_same<TypeParam, Schema::Array>::value
          ? static_cast<Core::DeviceOperation*>(new Probe<Schema::VisitorArrayController, Schema::ArrayController>())
          : static_cast<Core::DeviceOperation*>(new Probe<Schema::VisitorArray, Schema::Array>()));
  // Which foreign probe is used depends on the type: an array gets the one for controllers, and
  // everything else, controllers included, gets the one for arrays. Each probe would answer
  // success if it were reached, so this status shows that its visit was not the one that answered.
  EXPECT_EQ(StatusOf(device->Perform(foreign)), Status::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);

  // Accept is called directly to pass no visitor, which Perform offers no way to do here. The
  // reference cast throws if a device class does not derive from OperationSource, and that fails
  // the test.
  EXPECT_EQ(StatusOf(dynamic_cast<Core::OperationSource&>(*device).Accept(static_cast<Core::VisitorDevice*>(nullptr))),
            Status::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

}  // namespace
