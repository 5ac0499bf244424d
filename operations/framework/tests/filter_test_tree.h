// The in-memory tree of the shared filters' tests: a controller with an
// array holding logical drive 1, and an unassigned physical drive, all in
// the state in which every filter passes. A case changes a few attributes
// and compares the result's availability, reason, comment and fix advice.
//
//   FilterTest::Tree tree;
//   tree.Set('c', AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_NOT_OK");
//   FilterTest::Expect(result, {reason, comment, advice}, "case name");

#ifndef QMVLK_OPERATIONS_FRAMEWORK_TESTS_FILTER_TEST_TREE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_TESTS_FILTER_TEST_TREE_H_

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/filter.h"
#include "operations/framework/tests/framework_test_tree.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace FilterTest {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

// A controller whose logical-drive limit a case can set.
class LimitedController : public FrameworkTest::TestController {
 public:
  using TestController::TestController;
  std::uint16_t GetMaxLogicalDrivesSupported() override { return maxLogicalDrives; }
  std::uint16_t maxLogicalDrives = 32;
};

// An array with the given data drives (drive numbers), as discovery
// builds it.
inline DevicePtr MakeArray(std::uint16_t number, std::vector<std::uint32_t> dataDrives) {
  PhysicalDriveMap data(16);
  for (std::uint32_t drive : dataDrives) data.Set(drive);
  const PhysicalDriveMap none(16);
  return DevicePtr(new Schema::Array(number, LogicalDriveMap(4), data, none, none, none, none,
                                     Schema::Array::EntryList(), 0, 0));
}

inline DevicePtr AddLogicalDrive(const DevicePtr& array, unsigned short number) {
  DevicePtr drive(new Schema::LogicalDrive(number, "ld" + std::to_string(number)));
  drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK));
  drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA));
  array->AddChild(drive);
  return drive;
}

struct Tree {
  // The array's data drives (drive numbers).
  explicit Tree(std::vector<std::uint32_t> dataDrives = {0, 1}) {
    // Devices find their parents through the parent's own holder, so the
    // controller hangs below a root.
    root = FrameworkTest::MakeNode<FrameworkTest::TestNode>("ATTR_VALUE_TYPE_MOD_ROOT", "root");
    controller = FrameworkTest::MakeNode<LimitedController>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "c");
    root->AddChild(controller);
    Set('c', AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
    Set('c', AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_OK);
    Set('c', AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "512");
    Set('c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "1");
    Set('c', AC::ATTR_NAME_MOVE_LUN_SUPPORTED, AC::ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE);
    Set('c', AC::ATTR_NAME_SSD_CACHING_ENABLED, AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE);
    array = MakeArray(0, dataDrives);
    controller->AddChild(array);
    Set('a', AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_OK);
    Set('a', AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_DATA);
    Set('a', AR::ATTR_NAME_NEXT_DATA_OFFSET, "2000000");
    Set('a', AR::ATTR_NAME_FREE_BLOCKS, "4000000");
    Set('a', AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "1");
    drive = AddLogicalDrive(array, 1);
    disk = FrameworkTest::AddNode<FrameworkTest::TestNode>(controller, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "p");
    Set('p', PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK);
    Set('p', PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
  }

  // 'c' controller, 'a' array, 'l' logical drive 1, 'p' physical drive.
  DevicePtr At(char which) const {
    switch (which) {
      case 'c': return controller;
      case 'a': return array;
      case 'l': return drive;
      default: return disk;
    }
  }
  void Set(char which, const char* name, const std::string& value) {
    At(which)->SetAttribute(Core::Attribute(name, value));
  }
  void Drop(char which, const char* name) { At(which)->RemoveAttribute(name); }

  DevicePtr root;
  Common::shared_ptr<LimitedController> controller;
  DevicePtr array;
  DevicePtr drive;
  DevicePtr disk;
};

// One attribute change of a case: on device 'c', 'a', 'l' or 'p'; a null
// value drops the attribute.
struct Change {
  char device;
  const char* name;
  const char* value;
};

inline void Apply(Tree& tree, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    if (change.value == nullptr) {
      tree.Drop(change.device, change.name);
    } else {
      tree.Set(change.device, change.name, change.value);
    }
  }
}

// What a result must say: no reason for an available result; a null
// comment or advice for none.
struct Outcome {
  const char* reason = nullptr;
  const char* comment = nullptr;
  const char* advice = nullptr;
};

inline void Expect(const Core::FilterReturn& result, const Outcome& outcome, const std::string& what) {
  namespace Reason = Interface::NIMBMod::UnavailableOperationReason;
  EXPECT_EQ(outcome.reason == nullptr, result.IsAvailable()) << what;
  auto check = [&](const char* name, const char* expected) {
    if (expected == nullptr) {
      EXPECT_FALSE(result.HasAttribute(name)) << what << ": " << name << " = " << result.GetValueFor(name);
    } else {
      EXPECT_EQ(expected, result.GetValueFor(name)) << what << ": " << name;
    }
  };
  check(Reason::ATTR_NAME_UNAVAILABLE_REASON, outcome.reason);
  check(Core::FilterReturn::kCommentName, outcome.comment);
  check(Core::FilterReturn::kFixAdviceName, outcome.advice);
}

}  // namespace FilterTest

#endif  // QMVLK_OPERATIONS_FRAMEWORK_TESTS_FILTER_TEST_TREE_H_
