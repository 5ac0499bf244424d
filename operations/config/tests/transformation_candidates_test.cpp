// The planning functions behind the changes of an array's data drives, on a
// small tree of one controller: which drives are candidates, and how far
// and in which steps each form of a shrink or an expansion may go.

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/config/transformation_candidates.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "core/mod_root.h"
#include "schema/physical_drive.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

void Set(const Handle& device, const char* name, const std::string& value) {
  device->SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
}

struct Volume {
  const char* raid;
  std::uint64_t usable;
  unsigned stripe;
  unsigned groups;  // 0: no parity-group count
};

// A controller with an array of members data drives of 1000 blocks each
// (SAS), its logical drives, and unassigned drives: spare SAS drives of
// 1000 blocks, then any others given by interface.
struct Tree {
  Handle root = (new Schema::ModRoot())->GetSelf();
  Handle controller;
  Handle array;
  std::vector<Handle> unassigned;

  Tree(unsigned members, const std::vector<Volume>& volumes, unsigned spareSas,
       const std::vector<const char*>& others = {}) {
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
    PhysicalDriveMap data(16);
    for (unsigned n = 0; n < members; ++n) data.Set(n);
    array = Handle(new Schema::Array(0, LogicalDriveMap(4), data, PhysicalDriveMap(16), PhysicalDriveMap(16),
                                     PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
    Set(array, A::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS);
    Set(array, A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
    Set(array, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "1032");
    Set(array, A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "32");
    controller->AddChild(array);
    unsigned number = 0;
    for (const Volume& volume : volumes) {
      const Handle drive(new Schema::LogicalDrive(static_cast<unsigned short>(number++), "ld"));
      Set(drive, LD::ATTR_NAME_RAID, volume.raid);
      Set(drive, LD::ATTR_NAME_USEABLE_BLOCKS, std::to_string(volume.usable));
      Set(drive, LD::ATTR_NAME_STRIPE_SIZE, std::to_string(volume.stripe));
      if (volume.groups != 0) Set(drive, LD::ATTR_NAME_PARITY_GROUP_COUNT, std::to_string(volume.groups));
      array->AddChild(drive);
    }
    std::uint16_t bay = 0;
    const auto add = [&](const char* interface, const char* type) {
      const Handle drive(new Schema::PhysicalDrive("pd" + std::to_string(bay), bay, -1));
      ++bay;
      Set(drive, PD::ATTR_NAME_INTERFACE, interface);
      Set(drive, PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
      Set(drive, PD::ATTR_NAME_DRIVE_TYPE, type);
      Set(drive, PD::ATTR_NAME_TOTAL_BLOCKS, "1032");
      Set(drive, PD::ATTR_NAME_RIS_BLOCKS, "32");
      controller->AddChild(drive);
      return drive;
    };
    for (unsigned n = 0; n < members; ++n) add(PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_DRIVE_TYPE_DATA);
    for (unsigned n = 0; n < spareSas; ++n)
      unassigned.push_back(add(PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
    for (const char* interface : others)
      unassigned.push_back(add(interface, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
  }
};

// Which drives are candidates: the members and the unassigned drives of
// the array's interface, or those of another; a predicted failure only
// when the controller does not rebuild predictively; the unassigned ones
// appended to what the list held.
TEST(TransformationCandidatesTest, TheCandidatesAreTheDrivesThatCouldTakeAPlace) {
  Tree tree(3, {{LD::ATTR_VALUE_RAID_5, 1000, 128, 0}}, 2, {PD::ATTR_VALUE_INTERFACE_SATA});
  Operations::CandidateList drives;
  Operations::FindCandidateDrives(tree.array, drives, false, true);
  EXPECT_EQ(5u, drives.size());
  Operations::FindCandidateDrives(tree.array, drives, false, false);
  ASSERT_EQ(1u, drives.size());
  EXPECT_EQ(tree.unassigned[2], *drives.begin());

  Set(tree.unassigned[0], PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
  Set(tree.unassigned[1], PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED);
  drives.clear();
  EXPECT_EQ(2u, Operations::FindUnassignedCandidateDrives(tree.array, drives, false, true));
  Set(tree.controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  EXPECT_EQ(1u, Operations::FindUnassignedCandidateDrives(tree.array, drives, false, true));
  ASSERT_EQ(3u, drives.size());
  EXPECT_EQ(tree.unassigned[1], *std::prev(drives.end()));

  // Of the array's interface are the drives with its interface and
  // shingled-recording texts: one of another recording is not, nor one
  // whose recording is not known, even beside an array whose recording is
  // not known either.
  Operations::FindCandidateDrives(tree.array, drives, false, true);
  ASSERT_EQ(4u, drives.size());
  Set(tree.unassigned[1], PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM);
  Operations::FindCandidateDrives(tree.array, drives, false, true);
  EXPECT_EQ(3u, drives.size());
  const Handle unknown = tree.unassigned[2];
  Set(unknown, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS);
  unknown->RemoveAttribute(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
  tree.array->RemoveAttribute(A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
  Operations::FindCandidateDrives(tree.array, drives, false, true);
  EXPECT_EQ(0u, drives.size());
  Set(tree.array, A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
  Set(unknown, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA);
  Set(unknown, PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
  Set(tree.unassigned[1], PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);

  // Too small for the array's whole size per drive, large enough for what
  // its logical drive uses (none records an end here: 0 blocks).
  Set(tree.unassigned[1], PD::ATTR_NAME_TOTAL_BLOCKS, "500");
  drives.clear();
  EXPECT_EQ(0u, Operations::FindUnassignedCandidateDrives(tree.array, drives, false, true));
  EXPECT_EQ(1u, Operations::FindUnassignedCandidateDrives(tree.array, drives, true, true));
}

TEST(TransformationCandidatesTest, AShrinkGoesAsFarDownAsTheLogicalDrivesFit) {
  struct Case {
    const char* what;
    unsigned members;
    Volume volume;
    bool firstAllowed;
    unsigned firstCount, firstStep;
    bool secondAllowed;
    unsigned secondCount, secondStep;
    bool groups;
  };
  const Case cases[] = {
      // RAID 5 over k drives needs ceil(u / (k - 1)) * k of 1000 * k.
      {"RAID 5 that fits on four, not three", 5, {LD::ATTR_VALUE_RAID_5, 2500, 128, 0}, true, 4, 1, false, 3, 1, false},
      {"RAID 5 that fits on three", 5, {LD::ATTR_VALUE_RAID_5, 1500, 128, 0}, true, 3, 1, false, 3, 1, false},
      {"RAID 5 that fits on no fewer", 5, {LD::ATTR_VALUE_RAID_5, 3500, 128, 0}, false, 5, 1, false, 3, 1, false},
      {"RAID 1 on four goes to two", 4, {LD::ATTR_VALUE_RAID_1, 500, 128, 0}, true, 2, 2, false, 2, 2, false},
      // Two groups of four: the first form keeps two groups (at least six
      // drives, in twos); whole groups cannot leave (at least two stay).
      {"RAID 50 in two groups of four", 8, {LD::ATTR_VALUE_RAID_50, 1000, 128, 2}, true, 6, 2, false, 8, 4, true},
      // Three groups of three: the first form keeps three drives a group at
      // least, so only a whole group may leave.
      {"RAID 50 in three groups of three", 9, {LD::ATTR_VALUE_RAID_50, 1000, 128, 3}, false, 9, 3, true, 6, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree(c.members, {c.volume}, 0);
    std::uint16_t count = 0;
    const Operations::ShrinkOptions options = Operations::ComputeShrinkOptions(tree.array, count);
    EXPECT_EQ(c.members, count);
    EXPECT_EQ(c.firstAllowed, options.firstFormAllowed);
    EXPECT_EQ(c.firstCount, options.firstFormCount);
    EXPECT_EQ(c.firstStep, options.firstFormStep);
    EXPECT_EQ(c.secondAllowed, options.secondFormAllowed);
    EXPECT_EQ(c.secondCount, options.secondFormCount);
    EXPECT_EQ(c.secondStep, options.secondFormStep);
    EXPECT_EQ(c.groups, options.hasParityGroups);
  }
}

// A RAID 50 logical drive whose parity-group count reads 0 has an increment
// and a minimum of 0 and is laid out with no parity: beside a second
// logical drive and the alignment slack it still leaves a shrink to three
// drives.
TEST(TransformationCandidatesTest, ALevelWithoutAGroupCountIsLaidOutWithoutParity) {
  Tree tree(8, {{LD::ATTR_VALUE_RAID_50, 1000, 128, 0}, {LD::ATTR_VALUE_RAID_0, 10, 128, 0}}, 0);
  Set(tree.array, A::ATTR_NAME_ALIGNMENT_SIZE, "1024");
  std::uint16_t count = 0;
  const Operations::ShrinkOptions options = Operations::ComputeShrinkOptions(tree.array, count);
  EXPECT_TRUE(options.firstFormAllowed);
  EXPECT_EQ(3u, options.firstFormCount);
  EXPECT_TRUE(options.hasParityGroups);
}

// Reserved blocks above the array's blocks per drive leave no room on any
// count, where a wrapped size would let the RAID 5 go down to three.
TEST(TransformationCandidatesTest, ReservedBlocksAboveTheTotalAllowNoShrink) {
  Tree tree(5, {{LD::ATTR_VALUE_RAID_5, 1500, 128, 0}}, 0);
  Set(tree.array, A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "1033");
  std::uint16_t count = 0;
  const Operations::ShrinkOptions options = Operations::ComputeShrinkOptions(tree.array, count);
  EXPECT_FALSE(options.firstFormAllowed);
  EXPECT_EQ(5u, options.firstFormCount);
}

// The alignment slack of every logical drive but one, per drive: counted
// in unsigned 64 bits and held at all ones, so that an alignment no drive
// can hold stops the shrink rather than wrapping to little or nothing.
TEST(TransformationCandidatesTest, TheAlignmentSlackOfTheLogicalDrivesMustFitToo) {
  struct Case {
    const char* what;
    const char* alignment;  // bytes
    const char* blockSize;
    unsigned volumes;  // RAID 0 logical drives of 1000 blocks, then of 10
    bool allowed;
    unsigned count;
  };
  const Case cases[] = {
      {"no alignment: down to two drives", nullptr, nullptr, 2, true, 2},
      // 499 blocks of slack per drive: 2 drives need 1010 + 998 of 2000.
      {"500 blocks of 512 bytes", "256000", nullptr, 2, true, 3},
      {"a single logical drive has no slack", "256000", nullptr, 1, true, 1},
      {"2^63 + 2 units of one byte", "9223372036854775810", "1", 2, false, 5},
      // 2^62 x 2 x 4 and 2^62 x 1 x 4 are 2^65 and 2^64: wrapped, both are 0.
      {"2^62 + 1 units behind three logical drives", "4611686018427387905", "1", 3, false, 5},
      {"2^62 + 1 units behind two logical drives", "4611686018427387905", "1", 2, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Volume> volumes = {{LD::ATTR_VALUE_RAID_0, 1000, 128, 0}};
    for (unsigned n = 1; n < c.volumes; ++n) volumes.push_back({LD::ATTR_VALUE_RAID_0, 10, 128, 0});
    Tree tree(5, volumes, 0);
    if (c.alignment != nullptr) Set(tree.array, A::ATTR_NAME_ALIGNMENT_SIZE, c.alignment);
    if (c.blockSize != nullptr) Set(tree.array, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, c.blockSize);
    std::uint16_t count = 0;
    const Operations::ShrinkOptions options = Operations::ComputeShrinkOptions(tree.array, count);
    EXPECT_EQ(c.allowed, options.firstFormAllowed);
    EXPECT_EQ(c.count, options.firstFormCount);
  }
}

// The steps of logical drives in 256 and 257 parity groups are counted
// past 16 bits: the drives leave or join in multiples of 65792.
TEST(TransformationCandidatesTest, StepsAreCountedInThirtyTwoBits) {
  Tree tree(8, {{LD::ATTR_VALUE_RAID_50, 100, 128, 256}, {LD::ATTR_VALUE_RAID_50, 100, 128, 257}}, 2);
  std::uint16_t count = 0;
  const Operations::ShrinkOptions shrink = Operations::ComputeShrinkOptions(tree.array, count);
  EXPECT_EQ(65792u, shrink.firstFormStep);
  EXPECT_FALSE(shrink.firstFormAllowed);
  const Operations::ExpandOptions expand = Operations::ComputeExpandOptions(tree.array, tree.controller, 32);
  EXPECT_EQ(65792u, expand.firstFormStep);
  EXPECT_FALSE(expand.firstFormAllowed);
}

TEST(TransformationCandidatesTest, AnExpansionAddsWhatRoomDrivesAndStripeAllow) {
  struct Case {
    const char* what;
    unsigned members;
    Volume volume;
    unsigned unassigned;
    unsigned maximum;
    const char* safeStripe;  // the controller's limit; none when null
    bool firstAllowed, firstLimited;
    unsigned firstStep, firstMaximum;
    bool secondAllowed;
    unsigned secondStep, secondMaximum;
    bool reached;
  };
  const Case cases[] = {
      {"no unassigned drive", 3, {LD::ATTR_VALUE_RAID_5, 100, 128, 0}, 0, 32, nullptr, false, false, 0, 0, false, 0, 0,
       false},
      {"no room under the maximum", 3, {LD::ATTR_VALUE_RAID_5, 100, 128, 0}, 2, 3, nullptr, false, false, 0, 0, false,
       0, 0, true},
      {"RAID 5 takes every drive there is", 3, {LD::ATTR_VALUE_RAID_5, 100, 128, 0}, 3, 32, nullptr, true, false, 1,
       3, false, 1, 0, false},
      // (3 + k) * 128 within 640: two drives.
      {"RAID 5 under the stripe limit", 3, {LD::ATTR_VALUE_RAID_5, 100, 128, 0}, 3, 32, "640", true, false, 1, 2,
       false, 1, 0, false},
      // Every count is past the limit; the maximum stays the largest count
      // the room allows.
      {"RAID 5 whose stripe is past the limit", 3, {LD::ATTR_VALUE_RAID_5, 100, 128, 0}, 3, 32, "100", false, true, 1,
       3, false, 1, 0, false},
      {"RAID 1VOZ with two drives to add", 3, {LD::ATTR_VALUE_RAID_1VOZ, 100, 128, 0}, 2, 32, nullptr, false, false, 3,
       0, false, 3, 0, false},
      // Two groups of three: twos for the first form, threes for the second.
      {"RAID 50 in two groups", 6, {LD::ATTR_VALUE_RAID_50, 100, 128, 2}, 7, 32, "100000", true, false, 2, 6, true, 3,
       6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree(c.members, {c.volume}, c.unassigned);
    if (c.safeStripe != nullptr) {
      Set(tree.controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, c.safeStripe);
      Set(tree.controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "1000000");
    }
    const Operations::ExpandOptions options =
        Operations::ComputeExpandOptions(tree.array, tree.controller, static_cast<std::uint16_t>(c.maximum));
    EXPECT_EQ(c.firstAllowed, options.firstFormAllowed);
    EXPECT_EQ(c.firstLimited, options.firstFormStripeLimited);
    EXPECT_EQ(c.firstStep, options.firstFormStep);
    EXPECT_EQ(c.firstMaximum, options.firstFormMaximum);
    EXPECT_EQ(c.secondAllowed, options.secondFormAllowed);
    EXPECT_EQ(c.secondStep, options.secondFormStep);
    EXPECT_EQ(c.secondMaximum, options.secondFormMaximum);
    EXPECT_EQ(c.reached, options.maximumReached);
  }
}

}  // namespace
