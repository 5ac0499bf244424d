/*
 * Checks that the controller filters refuse or pass a device with the right reason, comment and
 * advice. A table drives most of the work: each row names a filter, a device to hand it, attribute
 * changes that spoil or adjust a fresh device tree, and the outcome expected. The loop at the end
 * of the test builds the tree, applies the changes, runs the filter on the chosen device and
 * compares. The changes must be in place before the filter runs, since it judges the attributes it
 * finds at that moment. A second test covers a device that has no controller above it, which the
 * tree cannot express.
 */
#include "operations/framework/controller_status_filters.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "operations/framework/tests/filter_test_tree.h"

namespace {

using namespace FilterTest;
namespace S = Interface::StorageMod::UnavailableOperationReason;
namespace C = Interface::ConfigMod::UnavailableOperationReason;
using Run = std::function<Core::FilterReturn(const DevicePtr&)>;

// Turns a filter type into a value a table row can hold. The filter is built inside the lambda, so
// each run gets a new object and no state passes from one row to the next. F must be
// default-constructible; a filter that takes arguments needs a helper of its own, as DataDevice
// shows.
template <typename F>
Run With() {
  return [](const DevicePtr& device) {
    F filter;
    return filter.Apply(device);
  };
}

// The flag is captured by value because the lambda is called long after this function has
// returned. With true an array must be a cache array, with false a data array. A logical drive
// must be a data volume even when the flag is true, as the row with a cache-type logical drive
// expects.
Run DataDevice(bool cacheWanted) {
  return [cacheWanted](const DevicePtr& device) {
    FilterIsDataLogicalDevice filter(cacheWanted);
    return filter.Apply(device);
  };
}

// One table row, filled by position, so the order of the fields matters to every row below.
struct Case {
  const char* what;
  Run run;
  // Letter of the device given to the filter: 'c' controller, 'a' array, 'l' logical drive, 'p'
  // physical drive. It may differ from the device changed: a row that spoils 'c' but targets 'l'
  // shows that the filter finds the controller from a device below it.
  char target;
  // Attribute edits made before the run, with the same letters as target. A null value stands for
  // an attribute that is absent, which is a different case from one holding a bad value. An empty
  // list tests the tree as built.
  std::vector<Change> changes;
  Outcome outcome;
};

const char* const kType = Interface::NIMBMod::Device::ATTR_NAME_TYPE;
const char* const kLocked = AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE;
// Replaces the drive's type, so a search for ATTR_VALUE_TYPE_PHYSICAL_DRIVE no longer finds it.
// The effect depends on the filter: mismatched ports go unnoticed and the HBA filter passes, while
// the configured-controller filter misses its drive in status OK and refuses.
const char* const kNativeDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;

TEST(ControllerStatusFilters, ReasonsCommentsAndAdvice) {
  // Expected both for a missing status and for a status that is not OK. It also wins over a
  // boot-password lock when the controller has both, which fixes the order of the two tests inside
  // FilterControllerStatus.
  const Outcome statusNotOK{S::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
                            "Controller attr ATTR_NAME_STATUS is not OK"};
  // Either attribute is enough by itself: HBA mode enabled, or a controller mode of HBA.
  const Outcome inHBAMode{S::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
                          "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot"};
  // Needs two facts together: a controller that supports mixed mode and a drive whose ports do not
  // match. Without mixed mode support the same drive is accepted.
  const Outcome mismatched{S::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS,
                           "The controller has connected physical drives with mismatched port modes."};
  // The same outcome serves two conditions. A controller counts as configured when it has logical
  // drives and also a physical drive in status OK, so a count of 3 with a failed drive still ends
  // here. A count of " +0x1" does too: read as decimal, it stops at the x and gives 0.
  const Outcome notConfigured{S::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED,
                              "There are no logical drives on this controller"};
  // A missing cache status counts as bad, but NOT_CONFIGURED is accepted. Support for powerless
  // transformation waives this test, though not the one for a disabled cache, which has the same
  // reason code and a text of its own.
  const Outcome cacheBad{C::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
                         "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)"};
  // The third string is the advice. The array count must be present for this refusal: a logical
  // drive count of 2 without it passes, while an array count of 0 with one caching logical drive
  // is refused. Counts are 16 bits wide, so 65536 wraps to 0 and passes.
  const Outcome hasCacheDrive{C::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE,
                              "The array controller currently has a Zephcache array",
                              "Delete the Zephcache on this controller"};
  // Just the reason code, because the rows that share it differ in text by device kind and by the
  // kind of array wanted.
  const char* wrongType = C::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE;
  // A default-constructed Outcome means that the filter refuses nothing.
  const Outcome available;

  // Rows often come in pairs that differ in one point, so a change to a filter should be checked
  // against both. For example, the lock is set on the controller in three neighbouring rows:
  // FilterControllerStatus refuses from the logical drive, while
  // FilterEncryptionCheckControllerLockout passes the logical drive and refuses the controller
  // itself, with a different text and added advice.
  const Case cases[] = {
      {"controller without status", With<FilterControllerStatusNoEncryptionLockoutCheck>(), 'l',
       {{'c', AC::ATTR_NAME_STATUS, nullptr}}, statusNotOK},
      {"status filter starts with the status test", With<FilterControllerStatus>(), 'l',
       {{'c', AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK}, {'c', AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, kLocked}},
       statusNotOK},
      {"boot-password lock", With<FilterControllerStatus>(), 'l',
       {{'c', AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, kLocked}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
        "The controller is locked due to a missing Encryption boot password - (pBootPasswordStatus->wStatus & BIT1)"}},
      {"lock ignored without the lockout check", With<FilterControllerStatusNoEncryptionLockoutCheck>(), 'l',
       {{'c', AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, kLocked}}, available},
      {"lockout check reads only the device given", With<FilterEncryptionCheckControllerLockout>(), 'l',
       {{'c', AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, kLocked}}, available},
      {"lockout check on the controller", With<FilterEncryptionCheckControllerLockout>(), 'c',
       {{'c', AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, kLocked}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
        "The controller is locked (boot password missing) - ENCRYPTION_BOOT_PASSWORD_STATUS "
        "(pBootPasswordStatus->wStatus & BIT1)",
        "Enter or remove the boot-time controller password"}},
      // Only a lock the controller reports refuses; encryption on without
      // a lock state passes.
      {"encryption on, lock state not read", With<FilterControllerStatus>(), 'l',
       {{'c', AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE}}, available},
      {"encryption on, read as unlocked", With<FilterControllerStatus>(), 'l',
       {{'c', AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE},
        {'c', AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE}},
       available},
      {"lockout check, lock state not read", With<FilterEncryptionCheckControllerLockout>(), 'c',
       {{'c', AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE}}, available},
      {"HBA mode enabled", With<FilterControllerStatusHBAMode>(), 'a',
       {{'c', AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE}}, inHBAMode},
      {"HBA controller mode alone", With<FilterControllerStatusHBAMode>(), 'c',
       {{'c', AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA}}, inHBAMode},
      {"mismatched ports without mixed mode", With<FilterControllerStatusHBAMode>(), 'c',
       {{'p', PD::ATTR_NAME_DRIVE_PORTS_MATCH, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE}}, available},
      {"mismatched ports with mixed mode", With<FilterControllerStatusHBAMode>(), 'c',
       {{'c', AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE},
        {'p', PD::ATTR_NAME_DRIVE_PORTS_MATCH, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE}},
       mismatched},
      // Only a drive of type ATTR_VALUE_TYPE_PHYSICAL_DRIVE is searched for.
      {"mismatched ports of a 4K-native drive are not searched for", With<FilterControllerStatusHBAMode>(), 'c',
       {{'c', AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE},
        {'p', kType, kNativeDrive},
        {'p', PD::ATTR_NAME_DRIVE_PORTS_MATCH, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE}},
       available},
      {"configured controller", With<FilterConfiguredController>(), 'c', {}, available},
      {"logical drives but no drive in status OK", With<FilterConfiguredController>(), 'c',
       {{'c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "3"}, {'p', PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED}},
       notConfigured},
      {"no logical drive count", With<FilterConfiguredController>(), 'c',
       {{'c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, nullptr}}, notConfigured},
      {"count read as a decimal number", With<FilterConfiguredController>(), 'c',
       {{'c', AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, " +0x1"}}, notConfigured},
      {"the drive in status OK is 4K-native", With<FilterConfiguredController>(), 'a',
       {{'p', kType, kNativeDrive}}, notConfigured},
      {"no cache status", With<FilterCacheStatus>(), 'l', {{'c', AC::ATTR_NAME_CACHE_STATUS, nullptr}}, cacheBad},
      {"cache not configured is usable", With<FilterCacheStatus>(), 'l',
       {{'c', AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED}}, available},
      {"powerless transformation ignores the cache status", With<FilterCacheStatus>(), 'l',
       {{'c', AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_NOT_OK},
        {'c', AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, AC::ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE}},
       available},
      {"disabled cache", With<FilterCacheStatus>(), 'l',
       {{'c', AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, AC::ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE},
        {'c', AC::ATTR_NAME_CACHE_DISABLED, AC::ATTR_VALUE_CACHE_DISABLED_TRUE}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK, "The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE"}},
      {"no cache array count", With<FilterIsNotCaching>(), 'a', {{'c', AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, "2"}},
       available},
      {"a caching logical drive", With<FilterIsNotCaching>(), 'a',
       {{'c', AC::ATTR_NAME_CACHE_ARRAY_COUNT, "0"}, {'c', AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, "1"}},
       hasCacheDrive},
      {"counts are 16-bit", With<FilterIsNotCaching>(), 'a', {{'c', AC::ATTR_NAME_CACHE_ARRAY_COUNT, "65536"}},
       available},
      {"array without type", DataDevice(false), 'a', {{'a', AR::ATTR_NAME_ARRAY_TYPE, nullptr}},
       {wrongType, "This array is not a data array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_DATA"}},
      {"data array when a cache array is wanted", DataDevice(true), 'a', {},
       {wrongType, "This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE"}},
      {"a cache array still needs a data volume", DataDevice(true), 'l',
       {{'l', LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE}},
       {wrongType,
        "This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != "
        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}},
      {"a physical drive is of no kind tested", DataDevice(false), 'p', {}, available},
      {"backup array", With<FilterIsNotBackupLogicalDevice>(), 'a',
       {{'a', AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP}},
       {wrongType, "This array is a backup array - ATTR_NAME_ARRAY_TYPE == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
      {"backup logical drive", With<FilterIsNotBackupLogicalDevice>(), 'l',
       {{'l', LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP}},
       {wrongType,
        "This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == "
        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
      {"expansion feature", With<FilterExpansionMarketingFeature>(), 'a', {{'c', AC::ATTR_NAME_STATUS, nullptr}},
       available},
  };
  for (const Case& c : cases) {
    // A new tree for each row keeps one row's changes from reaching the next, so rows can be added
    // or reordered freely.
    Tree tree;
    FilterTest::Apply(tree, c.changes);
    Expect(c.run(tree.At(c.target)), c.outcome, c.what);
  }
}

TEST(ControllerStatusFilters, DeviceWithoutControllerFailsTheStatusTest) {
  // A node with no parent, so the search for an owning controller finds none. The status filter
  // must treat that like a controller whose status is not OK instead of passing the device.
  DevicePtr lone = FrameworkTest::MakeNode<FrameworkTest::TestNode>(AR::ATTR_VALUE_TYPE_ARRAY, "x");
  FilterControllerStatus status;
  // Compares the reason code alone; the comment text is not pinned for this case.
  EXPECT_EQ(S::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
            status.Apply(lone).GetValueFor(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON));
}

}  // namespace
