// The array device: its attributes and unique id, the rediscovery rule
// over its drive maps, and what a rediscovery takes over.
#include "schema/array.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "schema/array_controller.h"
#include "schema/tests/device_types_support.h"

namespace {

using DeviceTypesTest::Attach;
using DeviceTypesTest::Children;
using DeviceTypesTest::Handle;
using DeviceTypesTest::MakeRoot;
namespace Names = Interface::StorageMod::Array;

// The size is given in bytes, with eight drives to a byte, so 4 bytes cover logical drives 0 to 31
// and 16 bytes cover physical drives 0 to 127. Keep the drives within that range, or the map will
// not hold what the test names.
template <typename Map>
Map MapOf(std::size_t bytes, std::initializer_list<unsigned> drives) {
  Map map(bytes);
  for (unsigned drive : drives) map.Set(drive);
  return map;
}

// Constructor arguments of an array, with defaults so that a test sets only the fields it is
// about. Two untouched specs have equal, empty data maps and therefore count as the same array
// under the rediscovery rule.
struct Spec {
  std::uint16_t number = 0;
  LogicalDriveMap logical = LogicalDriveMap(4);
  PhysicalDriveMap data = PhysicalDriveMap(16);
  PhysicalDriveMap spares = PhysicalDriveMap(16);
  std::uint32_t mode = 0;
  std::uint8_t accelerated = 0;
  Schema::Array::EntryList entries;
};

// Three of the drive maps have no field in Spec and are passed empty each time. The returned
// handle owns the new array, which has no parent until a test attaches it.
Handle MakeArray(const Spec& s) {
  return Handle(new Schema::Array(s.number, s.logical, s.data, PhysicalDriveMap(16), s.spares, PhysicalDriveMap(16),
                                  PhysicalDriveMap(16), s.entries, s.mode, s.accelerated));
}

// The cast to a reference throws std::bad_cast for any other device class, which fails the test at
// once. The reference stays valid only while some handle keeps the device alive.
Schema::Array& AsArray(const Handle& device) { return dynamic_cast<Schema::Array&>(*device); }

// The key is what tests vary: it turns up as the "AC:" part of the unique id of arrays below this
// controller. Attach returns the node that the tree holds, so arrays must be hung below the
// returned handle.
Handle ControllerUnder(const Handle& root, const std::string& key) {
  return Attach(root, Handle(new Schema::ArrayController("qmra0", 32, 128, key)));
}

TEST(ArrayTest, PublishesNumberAndKnownSpareRebuildModes) {
  struct Case {
    std::uint32_t mode;
    const char* expected;  // null: not published
  };
  const Case cases[] = {
      {0, Names::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED},
      {1, Names::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING},
      {2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Spec entry;
    // The largest 16-bit number shows that the value is published as plain unsigned decimal,
    // neither cut short nor negative.
    entry.number = 65535;
    entry.mode = c.mode;
    Handle array = MakeArray(entry);
    EXPECT_TRUE(array->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Names::ATTR_VALUE_TYPE_ARRAY));
    EXPECT_EQ(array->GetValueFor(Names::ATTR_NAME_ARRAY_NUMBER), "65535");
    // For a mode without a known name the attribute has to be absent altogether, not present with
    // an empty or placeholder value.
    EXPECT_EQ(array->HasAttribute(Names::ATTR_NAME_SPARE_REBUILD_MODE), c.expected != nullptr);
    if (c.expected != nullptr) {
      EXPECT_EQ(array->GetValueFor(Names::ATTR_NAME_SPARE_REBUILD_MODE), c.expected);
    }
    // The raw mode survives even when it has no published name: mode 2 is still returned as 2.
    EXPECT_EQ(AsArray(array).GetSpareRebuildMode(), c.mode);
  }
}

TEST(ArrayTest, UniqueIdFollowsTheOwningController) {
  Handle root = MakeRoot();
  Handle controller = ControllerUnder(root, "X");
  Spec entry;
  entry.number = 10;
  // The id is built from the parent's key and the array's own number, so the array has to sit
  // below a controller before it is asked for: key "X" and number 10 give "AC:X,A:10".
  Handle array = Attach(controller, MakeArray(entry));
  EXPECT_EQ(array->GetUniqueId(), "AC:X,A:10");
  EXPECT_EQ(array->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID), "AC:X,A:10");
}

// Equal data maps are enough for a match. Otherwise the logical-drive maps must be equal and at
// least one data drive must be shared.
TEST(ArrayTest, RediscoveryMatchesUnchangedDrivesOrUnchangedLogicalDrivesWithACommonDrive) {
  struct Case {
    const char* name;
    PhysicalDriveMap existingData, freshData;
    LogicalDriveMap existingLogical, freshLogical;
    bool match;
  };
  // Example for the second way to match: existing data drives {0, 1, 2} and fresh ones {0, 1}
  // differ, but both arrays carry logical drive 0 and share physical drive 0, so they match. With
  // {3, 4} against {0, 1} nothing is shared and the match fails.
  const Case cases[] = {
      {"same data drives, other logical drives", MapOf<PhysicalDriveMap>(16, {0, 1}), MapOf<PhysicalDriveMap>(16, {0, 1}),
       MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {1}), true},
      {"both without data drives", PhysicalDriveMap(16), PhysicalDriveMap(16), MapOf<LogicalDriveMap>(4, {0}),
       MapOf<LogicalDriveMap>(4, {1}), true},
      {"expanded: same logical drives, common drives", MapOf<PhysicalDriveMap>(16, {0, 1, 2}),
       MapOf<PhysicalDriveMap>(16, {0, 1}), MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {0}), true},
      {"same logical drives, no common drive", MapOf<PhysicalDriveMap>(16, {3, 4}), MapOf<PhysicalDriveMap>(16, {0, 1}),
       MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {0}), false},
      {"common drive, other logical drives", MapOf<PhysicalDriveMap>(16, {0, 1}), MapOf<PhysicalDriveMap>(16, {1, 2}),
       MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {1}), false},
      {"common drive, logical-drive maps of other sizes", MapOf<PhysicalDriveMap>(16, {0, 1}),
       MapOf<PhysicalDriveMap>(16, {1, 2}), MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(8, {0}), false},
      // A fresh drive beyond the end of the existing map is one that map
      // cannot rule out: it counts as common.
      {"fresh drive only beyond the existing map", MapOf<PhysicalDriveMap>(1, {0}), MapOf<PhysicalDriveMap>(16, {9}),
       MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {0}), true},
      {"fresh drive beyond the existing map, other logical drives", MapOf<PhysicalDriveMap>(1, {0}),
       MapOf<PhysicalDriveMap>(16, {9}), MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {1}), false},
      {"existing drive only beyond the fresh map", MapOf<PhysicalDriveMap>(16, {0, 9}), MapOf<PhysicalDriveMap>(1, {1}),
       MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {0}), false},
      {"common drive within the shorter map", MapOf<PhysicalDriveMap>(1, {2}), MapOf<PhysicalDriveMap>(16, {2, 9}),
       MapOf<LogicalDriveMap>(4, {0}), MapOf<LogicalDriveMap>(4, {0}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spec existing, fresh;
    // The numbers differ in each case (1 against 2), so a match can't come from the array number.
    existing.number = 1;
    existing.data = c.existingData;
    existing.logical = c.existingLogical;
    fresh.number = 2;
    fresh.data = c.freshData;
    fresh.logical = c.freshLogical;
    Handle existingArray = MakeArray(existing);
    // The direction matters: the fresh array is asked, and the existing one is the argument. The
    // rule for short maps is not symmetric. A fresh drive 9 past a 1-byte existing map counts as
    // common, while an existing drive 9 past a 1-byte fresh map does not.
    EXPECT_EQ(MakeArray(fresh)->IsEqual(existingArray.get()), c.match);
  }
}

TEST(ArrayTest, IsEqualRejectsNullAndOtherClasses) {
  Handle array = MakeArray(Spec());
  // This controller lives on the stack and only its address is passed on. It must not be wrapped
  // in a Handle, which would delete it.
  Schema::ArrayController controller("qmra0", 32, 128, "K");
  EXPECT_FALSE(array->IsEqual(nullptr));
  EXPECT_FALSE(array->IsEqual(&controller));
}

TEST(ArrayTest, RediscoveryTakesTheFreshStateAndClearsTheChangedFlag) {
  Handle root = MakeRoot();
  Handle controller = ControllerUnder(root, "X");
  Spec old;
  old.number = 0;
  old.data = MapOf<PhysicalDriveMap>(16, {0, 1});
  old.logical = MapOf<LogicalDriveMap>(4, {0});
  Handle existing = Attach(controller, MakeArray(old));
  // Raised beforehand so that the check after the merge can see it being cleared.
  AsArray(existing).SetChangedFlag(true);

  Spec now;
  now.number = 3;
  // Drive 2 is new, so the data maps differ and the match rests on the unchanged logical drive 0
  // together with the common drives 0 and 1. Changing the logical map as well would make this a
  // second array instead of a rediscovery.
  now.data = MapOf<PhysicalDriveMap>(16, {0, 1, 2});
  now.logical = MapOf<LogicalDriveMap>(4, {0});
  now.spares = MapOf<PhysicalDriveMap>(16, {5});
  now.mode = 1;
  now.accelerated = 1;
  now.entries.push_back(Schema::Array::Entry("ld0-address", 0));
  // False means that no new child was linked: the controller found a matching array and merged the
  // fresh state into it.
  EXPECT_FALSE(controller->AddChild(MakeArray(now)));

  ASSERT_EQ(Children(controller).size(), 1u);
  // Same object as before the merge, so the checks below show that the existing node was updated
  // in place and older handles to it see the new state.
  Schema::Array& merged = AsArray(existing);
  EXPECT_FALSE(merged.GetChangedFlag());
  EXPECT_EQ(merged.GetArrayNumber(), 3);
  EXPECT_TRUE(merged.GetDataDriveMap() == now.data);
  EXPECT_TRUE(merged.GetSpareDriveMap().IsSet(5));
  EXPECT_EQ(merged.GetSpareRebuildMode(), 1u);
  EXPECT_TRUE(merged.IsAcceleratedIOPath());
  // Fatal on purpose, because the next check dereferences begin(), which is not allowed on an
  // empty list.
  ASSERT_EQ(merged.GetEntries().size(), 1u);
  EXPECT_EQ(merged.GetEntries().begin()->first, "ld0-address");
  // The id follows the new number; with the old number 0 it would read "AC:X,A:0". The published
  // attributes below have to follow as well, not just the getters.
  EXPECT_EQ(merged.GetUniqueId(), "AC:X,A:3");
  EXPECT_EQ(merged.GetValueFor(Names::ATTR_NAME_ARRAY_NUMBER), "3");
  EXPECT_EQ(merged.GetValueFor(Names::ATTR_NAME_SPARE_REBUILD_MODE), Names::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
}

TEST(ArrayTest, LogicalDrivesAreAddedAndRemovedWithinTheMapOnly) {
  Spec entry;
  // One byte has room for drives 0 to 7 only, which puts drive 8 just past the end and drive 16
  // well past it.
  entry.logical = LogicalDriveMap(1);
  Handle array = MakeArray(entry);
  Schema::Array& a = AsArray(array);
  a.AddLogicalDrive(7);
  a.AddLogicalDrive(8);
  a.AddLogicalDrive(16);
  EXPECT_EQ(a.GetLogicalDriveMap().GetByteCount(), 1u);
  // Drive 7 is the top bit of byte 0, 1 << 7 = 0x80. Had drive 8 wrapped round to bit 0, the byte
  // would be 0x81; had the map grown, the byte count above would not be 1.
  EXPECT_EQ(a.GetLogicalDriveMap().GetBytes()[0], 0x80);
  a.RemoveLogicalDrive(7);
  // Removing a drive outside the map must be harmless, just like adding one.
  a.RemoveLogicalDrive(16);
  EXPECT_EQ(a.GetLogicalDriveMap().CountDrives(), 0u);
}

TEST(ArrayTest, CloneCopiesEveryField) {
  Spec entry;
  entry.number = 4;
  entry.data = MapOf<PhysicalDriveMap>(16, {3});
  entry.entries.push_back(Schema::Array::Entry("a", 2));
  Handle array = MakeArray(entry);
  AsArray(array).SetChangedFlag(true);
  Handle copy = array->Clone();
  // Stops the test here on a null copy, since the lines below dereference it.
  ASSERT_TRUE(copy);
  AsArray(array).GetDataDriveMap().Set(4);  // the copy's maps are its own
  Schema::Array& clone = AsArray(copy);
  EXPECT_TRUE(clone.GetChangedFlag());
  EXPECT_EQ(clone.GetArrayNumber(), 4);
  // The spec still holds {3} while the source array now has {3, 4}. A map shared between source
  // and copy would show drive 4 here.
  EXPECT_TRUE(clone.GetDataDriveMap() == entry.data);
  EXPECT_EQ(clone.GetEntries().size(), 1u);
}

// Codes 1 to 3 have texts of their own. 0 and 4, the neighbours on either side, show that other
// codes fall back to "not allowed". The texts are C strings, so they are compared by content, not
// by pointer.
TEST(ArrayTest, DriveTypeMixingCodes) {
  EXPECT_STREQ(Schema::Array::GetDriveTypeMixingText(1), Names::ATTR_VALUE_DRIVE_TYPE_MIXING_NO_RESTRICTION);
  EXPECT_STREQ(Schema::Array::GetDriveTypeMixingText(2), Names::ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_ONLY);
  EXPECT_STREQ(Schema::Array::GetDriveTypeMixingText(3), Names::ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY);
  EXPECT_STREQ(Schema::Array::GetDriveTypeMixingText(0), Names::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED);
  EXPECT_STREQ(Schema::Array::GetDriveTypeMixingText(4), Names::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED);
}

}  // namespace
