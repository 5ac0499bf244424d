/*
 * Checks when arrays and logical drives may be created, and which reason is given when they may
 * not. Tables of rows go through RunCases, which builds a tree for the row, sets the controller's
 * logical-drive limit, applies the attribute changes and then runs the filter on the chosen
 * device. Two tests build their trees by hand because they need a second logical drive or a second
 * array. Many rows break more than one rule or sit just beside a limit, so they pin the order of
 * the checks as well as their results.
 */
#include "operations/framework/creation_filters.h"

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
namespace C = Interface::ConfigMod::UnavailableOperationReason;
namespace S = Interface::StorageMod::UnavailableOperationReason;
using FilterRun = std::function<Core::FilterReturn(const DevicePtr&)>;

// Builds the filter anew on each call, so a row can be run on its own tree without leftovers from
// an earlier one. It suits filters without constructor arguments; FilterCreateLogicalDrive goes
// through the next helper.
template <typename F>
FilterRun With() {
  return [](const DevicePtr& device) {
    F filter;
    return filter.Apply(device);
  };
}

// With addsNoLogicalDrive set, the logical-drive limit does not apply: at a limit of 1 the
// extending row passes where plain creation is refused. With cachingVolume set, the array must be
// a cache array and a larger minimum size holds. Both flags are copied into the lambda, which
// outlives this call.
FilterRun CreateLogicalDrive(bool addsNoLogicalDrive, bool cachingVolume) {
  return [=](const DevicePtr& device) {
    FilterCreateLogicalDrive filter(addsNoLogicalDrive, cachingVolume);
    return filter.Apply(device);
  };
}

// Rows are filled by position. The last two fields have defaults, so most rows stop at the
// outcome; a row that sets dataDrives must also write out maxLogicalDrives, as the one ending in
// 32 and an empty list does.
struct Case {
  const char* what;
  FilterRun run;
  char target;
  std::vector<Change> changes;
  Outcome outcome;
  // Also bounds the number of arrays in FilterCreateArray: the tree's single array against a limit
  // of 1 is refused as too many arrays.
  std::uint16_t maxLogicalDrives = 32;
  // Data drives of the tree's array. Free blocks are spread over them, so an empty list leaves no
  // usable space whatever the free-blocks attribute says.
  std::vector<std::uint32_t> dataDrives = {0, 1};
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The drive list goes in at construction, while the limit is a field of the controller object
    // and not an attribute, so neither can be written as a Change.
    Tree tree(c.dataDrives);
    tree.controller->maxLogicalDrives = c.maxLogicalDrives;
    FilterTest::Apply(tree, c.changes);
    Expect(c.run(tree.At(c.target)), c.outcome, c.what);
  }
}

// Used together with kUnlocked and kCreationOff; the expected refusal text names both conditions,
// encryption enabled and volume creation disabled.
const Change kEncryptionOn{'c', AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE};
// An encryption-enabled controller as a read leaves it: its lock state read.
const Change kUnlocked{'c', AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE};
const Change kCreationOff{'c', AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED,
                          AC::ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE};
// Refuses creation without encryption being enabled. It shares its reason code with disabled
// volume creation, so for logical drives the comment text is what tells the two apart.
const Change kLockout{'c', AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, AC::ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE};
// Whether such a drive is still a candidate depends on the controller: it counts by default and
// stops counting once predictive spare rebuild is enabled.
const Change kPredictive{'p', PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE};

TEST(CreationFilters, CreateArray) {
  const Outcome noDrives{C::ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE};
  // The HBA row also carries kLockout, so it fails if the lockout is ever tested before HBA mode.
  // The last row hands a logical drive to FilterConfigureUnassignedPhysicalDrive, which must climb
  // to the owning controller before it looks for unassigned drives.
  RunCases({
      {"an unassigned drive in status OK", With<FilterCreateArray>(), 'c', {}, {}},
      {"HBA mode comes first", With<FilterCreateArray>(), 'c',
       {{'c', AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA}, kLockout},
       {S::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
        "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot"}},
      {"encrypted-volume creation disabled", With<FilterCreateArray>(), 'c', {kEncryptionOn, kUnlocked, kCreationOff},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT}},
      {"controller not OK", With<FilterCreateArray>(), 'c', {{'c', AC::ATTR_NAME_STATUS, nullptr}},
       {S::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK, "Controller attr ATTR_NAME_STATUS is not OK"}},
      {"as many arrays as the limit", With<FilterCreateArray>(), 'c', {},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED}, 1},
      {"no unassigned drive", With<FilterCreateArray>(), 'c',
       {{'p', PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA}}, noDrives},
      {"predictive failure counts without predictive spare rebuild", With<FilterCreateArray>(), 'c', {kPredictive},
       {}},
      {"predictive failure does not count with predictive spare rebuild", With<FilterCreateArray>(), 'c',
       {kPredictive,
        {'c', AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED}},
       noDrives},
      {"a 4K-native unassigned drive is no candidate", With<FilterCreateArray>(), 'c',
       {{'p', Interface::NIMBMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN}}, noDrives},
      {"configuration lockout", With<FilterCreateArray>(), 'c', {kLockout},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT}},
      {"unassigned drives of the owning controller", With<FilterConfigureUnassignedPhysicalDrive>(), 'l',
       {{'p', PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED}}, noDrives},
  });
}

// Reaches the second of two limits. One array is below the limit of 2, so the array test passes;
// the two logical drives equal it, so the logical-drive test refuses. A row in the table above
// would stop at the array test or hold too few logical drives.
TEST(CreationFilters, CreateArrayCountsLogicalDrivesAgainstTheLimit) {
  Tree tree;
  AddLogicalDrive(tree.array, 2);
  tree.controller->maxLogicalDrives = 2;
  FilterCreateArray filter;
  Expect(filter.Apply(tree.controller), {C::ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED},
         "one array, two logical drives, limit 2");
}

TEST(CreationFilters, CreateLogicalDrive) {
  const Outcome tooSmall{C::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
                         "The size available is smaller than the minimum allowable data volume size"};
  // Shares its reason code with a failed array; the text separates them. Removing the free-blocks
  // attribute alone is enough to get it while the array status is OK.
  const Outcome noSpace{C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                        "There is no space in the array - attributes ATTR_NAME_NEXT_DATA_OFFSET and "
                        "ATTR_NAME_FREE_BLOCKS are not published"};
  // The limit is 2^32 blocks: an offset of 4294967295 still passes and 4294967296 is refused.
  const Outcome maxOffset{C::ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED,
                          "The maximum data offset in the array has been reached (>2TB not supported)"};
  // Refused unless the controller supports enhanced RPI, so the state alone does not decide.
  const Change initializing{'a', AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE};
  // Lets the caching-volume rows get past the array-type check and reach the size check.
  const Change cacheArray{'a', AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE};
  const Change largeDrives{'c', AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                           AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE};
  const FilterRun create = CreateLogicalDrive(false, false);
  // Sizes are tested on both sides of the minimum. For a caching volume, 30000000 free blocks are
  // too few and 80000000 are enough, so the minimum lies between them. A data volume needs far
  // less.
  RunCases({
      {"free space on a healthy array", create, 'a', {}, {}},
      {"a caching volume needs a cache array", CreateLogicalDrive(false, true), 'a', {},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
        "This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE"}},
      {"initializing drive without enhanced RPI", create, 'a', {initializing},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
        "The array status is initializing but the controller does not support enhanced RPI"}},
      {"initializing drive with enhanced RPI", create, 'a',
       {initializing, {'c', AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED, AC::ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE}}, {}},
      {"failed array", create, 'a', {{'a', AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_FAILED}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK, "The array status is not OK - ATTR_NAME_STATUS != OK"}},
      {"a drive missing its key", create, 'a',
       {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK,
        "One or more encrypted logical drives is missing its encryption key"}},
      {"encrypted-volume creation disabled", create, 'a', {kEncryptionOn, kUnlocked, kCreationOff},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
        "Encryption is enabled but encrypted volume creation is disabled - (dwEncryptionStatus & BIT24)"}},
      {"no free-blocks attribute, status OK", create, 'a', {{'a', AR::ATTR_NAME_FREE_BLOCKS, nullptr}}, noSpace},
      {"logical-drive limit reached", create, 'a', {},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED,
        "The maximum number of logical drives has been reached on this controller"},
       1},
      {"extending adds no logical drive", CreateLogicalDrive(true, false), 'a', {}, {}, 1},
      {"next offset at the 2 TiB limit", create, 'a', {{'a', AR::ATTR_NAME_NEXT_DATA_OFFSET, "4294967295"}}, {}},
      {"next offset past the 2 TiB limit", create, 'a', {{'a', AR::ATTR_NAME_NEXT_DATA_OFFSET, "4294967296"}},
       maxOffset},
      {"large drives lift the offset limit", create, 'a',
       {largeDrives, {'a', AR::ATTR_NAME_NEXT_DATA_OFFSET, "4294967296"}}, {}},
      // 40000 blocks over two drives hold two cylinders (32130 blocks); 32000
      // hold one.
      {"just above the smallest data volume", create, 'a', {{'a', AR::ATTR_NAME_FREE_BLOCKS, "40000"}}, {}},
      {"below the smallest data volume", create, 'a', {{'a', AR::ATTR_NAME_FREE_BLOCKS, "32000"}}, tooSmall},
      {"an array without data drives has no space", create, 'a', {}, tooSmall, 32, {}},
      {"caching volume too small", CreateLogicalDrive(false, true), 'a',
       {cacheArray, {'a', AR::ATTR_NAME_FREE_BLOCKS, "30000000"}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
        "The caching volume size available is smaller than the minimum allowable size"}},
      {"caching volume with room", CreateLogicalDrive(false, true), 'a',
       {cacheArray, {'a', AR::ATTR_NAME_FREE_BLOCKS, "80000000"}}, {}},
      {"configuration lockout", create, 'a', {kLockout}, {C::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT}},
  });
}

// One array with room is enough to pass. When all arrays refuse, the reason reported is the last
// one's, so the order in which arrays are added shows in the result.
TEST(CreationFilters, ConfigureUnusedSpaceTriesEveryArray) {
  Tree tree;
  // Uses drives 2 and 3, apart from drives 0 and 1 of the tree's own array. Its type, offset and
  // free blocks are set by hand below, since the filter reads them.
  DevicePtr second = MakeArray(1, {2, 3});
  tree.controller->AddChild(second);
  second->SetAttribute(Core::Attribute(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_DATA));
  second->SetAttribute(Core::Attribute(AR::ATTR_NAME_NEXT_DATA_OFFSET, "0"));
  second->SetAttribute(Core::Attribute(AR::ATTR_NAME_FREE_BLOCKS, "4000000"));
  // Fills the first array, so a pass can come from the second one alone.
  tree.Set('a', AR::ATTR_NAME_FREE_BLOCKS, "0");
  FilterConfigureUnusedSpace filter;
  Expect(filter.Apply(tree.controller), {}, "first full, second with space");

  // Now the second array breaks two rules: 100 blocks are too few and its type is wrong. The type
  // reason is expected, which shows that the type is tested before the size, and that the first
  // array's lack of space is not what gets reported.
  second->SetAttribute(Core::Attribute(AR::ATTR_NAME_FREE_BLOCKS, "100"));
  second->SetAttribute(Core::Attribute(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE));
  Expect(filter.Apply(tree.controller),
         {C::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
          "This array is not a data array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_DATA"},
         "both refused: the second array's reason");
  // With no array to ask there is no reason to pass on, so the filter gives its own general one,
  // without a text.
  Expect(filter.Apply(tree.disk), {C::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE},
         "no array at or below");
}

}  // namespace
