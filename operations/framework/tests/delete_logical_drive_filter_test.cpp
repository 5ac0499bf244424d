/*
 * Checks when FilterDeleteableLogicalDrive lets a logical drive be deleted and which reason it
 * gives when it refuses. Each test builds a device tree, alters attributes on it, runs the filter
 * through ApplyTo and compares the result with an expected Outcome, where an empty one stands for
 * no refusal. A table covers states around a single drive, while TwoDrives and CachedPair enlarge
 * the tree for refusals that depend on a neighbour or a caching partner. Tests with several steps
 * keep changing one tree, so later expectations rest on the changes made before them.
 */
#include "operations/framework/delete_logical_drive_filter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/device_association.h"
#include "schema/logical_drive.h"
#include "operations/framework/tests/filter_test_tree.h"

namespace {

using namespace FilterTest;
namespace C = Interface::ConfigMod::UnavailableOperationReason;
namespace N = Interface::NIMBMod::UnavailableOperationReason;

// One table row: the changes made to a fresh tree and the outcome they must lead to. Rows are
// written as nested braces, so the order of the members is part of the table's format.
struct Case {
  const char* what;
  std::vector<Change> changes;
  Outcome outcome;
};

// Names drive 2 as the last deleteable one while the drive under test is drive 1. Deleting drive 1
// then means moving data, which brings in the checks of the "moving data" rows.
const Change kNotLast{'a', AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "2"};
// This and kCacheLun set the same attribute, so a row takes one or the other to choose the drive's
// side of an SSD caching pair.
const Change kPrimaryLun{'l', LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN};
const Change kCacheLun{'l', LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN};

// Uses a new filter for each call, so no result can depend on an earlier one. Only the drive is
// handed over; the filter has to reach the array, controller and partner from it.
Core::FilterReturn ApplyTo(const DevicePtr& drive) {
  FilterDeleteableLogicalDrive filter;
  return filter.Apply(drive);
}

TEST(DeleteLogicalDriveFilter, ReasonsForOneDrive) {
  // A null value stands for an absent attribute. Several rows differ by one change to show what a
  // check depends on: a disabled cache is harmless for the last drive but refuses the deletion
  // together with kNotLast, and a write-back cache LUN is refused unless its pair failed at
  // power-up.
  const Case cases[] = {
      {"last drive of a healthy array, cache disabled", {{'c', AC::ATTR_NAME_CACHE_DISABLED, AC::ATTR_VALUE_CACHE_DISABLED_TRUE}},
       {}},
      {"drive without a number", {{'l', LD::ATTR_NAME_DRIVE_NUMBER, nullptr}}, {N::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN}},
      {"array without its last deleteable drive", {{'a', AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, nullptr}},
       {N::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN}},
      {"SSD caching pair on a controller without SSD caching",
       {kPrimaryLun, {'c', AC::ATTR_NAME_SSD_CACHING_ENABLED, nullptr}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING,
        "This volume is using SSD Caching, but the controller reports it does not support SSD Caching",
        "Use Clear Configuration"}},
      {"not in the last cache array",
       {{'c', AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, "2"}, {'a', AR::ATTR_NAME_ARRAY_LABEL, "A"}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY,
        "There is more than one cache array, and this logical volume is not in the last one",
        "Find the last cache array and delete it"}},
      {"primary LUN not last", {kPrimaryLun, kNotLast},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY}},
      {"cache LUN not last", {kCacheLun, kNotLast},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY}},
      {"write-back cache LUN",
       {kCacheLun, {'l', LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK}},
      {"write-back cache LUN whose pair failed at power-up",
       {kCacheLun, {'l', LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK},
        {'l', LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP}},
       {}},
      {"flushing cache LUN", {kCacheLun, {'l', LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING}},
      {"moving data needs a healthy cache", {kNotLast, {'c', AC::ATTR_NAME_CACHE_DISABLED, AC::ATTR_VALUE_CACHE_DISABLED_TRUE}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK, "The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE"}},
      {"moving data on a transforming array",
       {kNotLast, {'a', AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING,
        "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE", "Wait for the transformation to complete"}},
      {"last drive left unconfigured", {{'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED}},
      {"moving data on an initializing array",
       {kNotLast, {'a', AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE}},
      {"moving data on a failed array", {kNotLast, {'a', AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_FAILED}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK, "The array status is not OK - ATTR_NAME_STATUS != OK"}},
      {"moving data without LUN moves", {kNotLast, {'c', AC::ATTR_NAME_MOVE_LUN_SUPPORTED, nullptr}},
       {C::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED}},
      {"moving data from the only failed drive", {kNotLast, {'l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED}},
       {}},
  };
  for (const Case& c : cases) {
    // A tree per row keeps one row's changes out of the next.
    Tree tree;
    FilterTest::Apply(tree, c.changes);
    Expect(ApplyTo(tree.drive), c.outcome, c.what);
  }
}

// Drive 1 in front of drive 2 in one array.
struct TwoDrives : Tree {
  // The base tree is already built when this body runs, so array can take the second drive.
  // Offsets 0 and 1000 put drive 2 behind drive 1, and drive 2 is also the last deleteable one.
  TwoDrives() {
    second = AddLogicalDrive(array, 2);
    Set('a', AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "2");
    Set('l', LD::ATTR_NAME_DATA_OFFSET, "0");
    second->SetAttribute(Core::Attribute(LD::ATTR_NAME_DATA_OFFSET, "1000"));
  }
  DevicePtr second;
};

TEST(DeleteLogicalDriveFilter, DrivesBehindTheDeletedOne) {
  TwoDrives tree;
  // Baseline: a drive behind the deleted one is no reason to refuse by itself.
  EXPECT_TRUE(ApplyTo(tree.drive).IsAvailable());

  // The attribute goes on drive 2 but the filter is asked about drive 1, so the refusal must come
  // from looking at the other drives of the array.
  tree.second->SetAttribute(Core::Attribute(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                                            LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE));
  Expect(ApplyTo(tree.drive),
         {C::ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
          "A logical drive with a higher offset has a full stripe size which is larger than the controller "
          "transformation memory"},
         "a drive behind with too large a stripe");
  // Only drives at a higher offset count.
  tree.Set('l', LD::ATTR_NAME_DATA_OFFSET, "2000");
  // Drive 1 now lies at 2000, beyond drive 2 at 1000. The stripe attribute of drive 2 is still set
  // but no longer matters.
  EXPECT_TRUE(ApplyTo(tree.drive).IsAvailable());

  // One failed drive alone does not refuse, as the last row of the table shows; it takes a second
  // one. The offset of 2000 stays, so the stripe check cannot answer first.
  tree.Set('l', LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED);
  tree.second->SetAttribute(Core::Attribute(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED));
  Expect(ApplyTo(tree.drive), {C::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE},
         "two failed drives in the array");
}

TEST(DeleteLogicalDriveFilter, InUseByTheOperatingSystemComesLast) {
  Tree tree;
  // The volume is no child in the tree; the drive reaches it only through the association added
  // below.
  DevicePtr volume = FrameworkTest::MakeNode<FrameworkTest::TestNode>("ATTR_VALUE_TYPE_STORAGE_VOLUME", "v");
  volume->SetAttribute(Core::Attribute(Interface::StorageMod::StorageVolume::ATTR_NAME_VOLUME_IN_USE,
                                       Interface::StorageMod::StorageVolume::ATTR_VALUE_VOLUME_IN_USE_TRUE));
  Common::shared_ptr<Core::DeviceAssociation> link(new Core::DeviceAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE));
  link->AddDevice(volume);
  tree.drive->AddAssociation(link);
  Expect(ApplyTo(tree.drive), {C::ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS}, "in use");
  // The volume is still in use, yet the missing drive number decides the reason: the in-use check
  // must not replace a refusal already found.
  tree.Drop('l', LD::ATTR_NAME_DRIVE_NUMBER);
  Expect(ApplyTo(tree.drive), {N::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN}, "an earlier refusal stays");
}

// A drive seen through two paths: the first volume idle, the second
// mounted. The deletion is refused for the second.
TEST(DeleteLogicalDriveFilter, ASecondVolumeInUseRefusesTheDeletion) {
  Tree tree;
  namespace SV = Interface::StorageMod::StorageVolume;
  Common::shared_ptr<Core::DeviceAssociation> link(new Core::DeviceAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE));
  // The order matters: with the idle volume first, a check that stops at the first volume would
  // allow the deletion. The value also serves as the node's key, which keeps the two apart.
  for (const char* inUse : {SV::ATTR_VALUE_VOLUME_IN_USE_FALSE, SV::ATTR_VALUE_VOLUME_IN_USE_TRUE}) {
    DevicePtr volume = FrameworkTest::MakeNode<FrameworkTest::TestNode>("ATTR_VALUE_TYPE_STORAGE_VOLUME", inUse);
    volume->SetAttribute(Core::Attribute(SV::ATTR_NAME_VOLUME_IN_USE, inUse));
    link->AddDevice(volume);
  }
  tree.drive->AddAssociation(link);
  // This helper answers false for the same drive that the filter refuses, so the filter cannot
  // rest on its answer alone.
  EXPECT_FALSE(Schema::LogicalDrive::IsVolumeInUse(*tree.drive));
  Expect(ApplyTo(tree.drive), {C::ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS}, "the second volume in use");
}

// Drive 1, a primary LUN, is cached by drive 5 in a cache array of its own.
struct CachedPair : Tree {
  CachedPair() {
    Set('l', LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
    // Must match the number given to partner below, since the pair is tied together by drive
    // number.
    Set('l', LD::ATTR_NAME_CACHE_LUN, "5");
    cacheArray = MakeArray(1, {2});
    controller->AddChild(cacheArray);
    cacheArray->SetAttribute(Core::Attribute(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE));
    // Makes the partner the last drive of its cache array, so the pair starts out deletable. Tests
    // change this value to take that away.
    cacheArray->SetAttribute(Core::Attribute(AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "5"));
    partner = AddLogicalDrive(cacheArray, 5);
    partner->SetAttribute(Core::Attribute(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN));
  }
  DevicePtr cacheArray;
  DevicePtr partner;
};

TEST(DeleteLogicalDriveFilter, PrimaryLunAsksAboutItsCachingVolume) {
  CachedPair pair;
  EXPECT_TRUE(ApplyTo(pair.drive).IsAvailable());
  // An undeletable caching volume that is the last of its array still
  // lets the data volume go.
  pair.partner->SetAttribute(
      Core::Attribute(LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK));
  EXPECT_TRUE(ApplyTo(pair.drive).IsAvailable());
  // The write-back policy set above still holds. With drive 6 named as last, partner 5 fails both
  // conditions, and the reason reported for drive 1 is the partner's position, not its write
  // policy.
  pair.cacheArray->SetAttribute(Core::Attribute(AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "6"));
  Expect(ApplyTo(pair.drive), {C::ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY},
         "caching volume neither deletable nor last");
}

TEST(DeleteLogicalDriveFilter, PairsThatNameEachOtherAreAskedAboutOnce) {
  CachedPair pair;
  // Controller data gone wrong: the partner, the last drive of its array,
  // claims to be a primary LUN cached by drive 1. Each drive's question
  // about its partner is asked once, without a further partner.
  pair.partner->SetAttribute(
      Core::Attribute(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN));
  // Closes the circle: drive 1 names 5 and drive 5 names 1. Following partners without a stop
  // would go 1, 5, 1, 5 and never end.
  pair.partner->SetAttribute(Core::Attribute(LD::ATTR_NAME_CACHE_LUN, "1"));
  Expect(ApplyTo(pair.drive), {}, "mutual pair, from drive 1");
  // Asked from the other end too, because the circle must be cut whichever drive the question
  // starts from.
  Expect(ApplyTo(pair.partner), {}, "mutual pair, from drive 5");
  // The partner's own refusal still counts once.
  pair.partner->SetAttribute(Core::Attribute(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED));
  // Same value as the fixture sets, stated here because the result depends on it: being last in
  // its array is what keeps the partner's refusal from blocking drive 1.
  pair.cacheArray->SetAttribute(Core::Attribute(AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "5"));
  Expect(ApplyTo(pair.drive), {}, "an undeletable partner that is last of its array");
}

}  // namespace
