// The parameters a new logical drive on an array is offered: which RAID
// levels, group counts and strip sizes the array's data drives and the
// controller's limits allow, the largest size of each strip size (the one
// the create step then accepts), the volume count, and the classes around
// the levels. The controller's own level list comes from a stand-in of its
// information read.

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/capability_finder.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_create_logical_drive.h"
#include "schema/array.h"
#include "schema/array_controller.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
using CapabilityPtr = Common::shared_ptr<Core::Capability>;
using Handle = Common::shared_ptr<Core::Device>;
using Masks = Interface::StorageMod::GlobalCapabilityMaskClass;

const std::vector<std::string> kStrips = {"16", "32", "64", "128", "256", "512"};

// The controller information read as far as logical-drive creation asks
// it: its RAID levels, each with the strip sizes and the default strip.
class LevelListRead : public Core::DeviceOperation {
 public:
  // The strip named here is marked as default below each level. A name outside kStrips marks none,
  // because the mark is set by comparing strings.
  explicit LevelListRead(std::vector<std::string> levels, std::string defaultStrip)
      : Core::DeviceOperation(0), m_levels(std::move(levels)), m_defaultStrip(std::move(defaultStrip)) {}
  std::string nameImpl() const override { return AC::OPERATION_READ_ARRAY_CONTROLLER_INFO; }
  unsigned int typeImpl() const override { return 0; }
  // Builds a new tree on each call: root, RAID class, one instance per level, and below each
  // instance a strip class holding the six sizes. The level instances carry no default mark, so
  // the default level seen in the tests is chosen by the create operation and not by this list.
  CapabilityPtr pCapabilitiesImpl(Handle) override {
    CapabilityPtr root(new Core::Capability());
    CapabilityPtr raid = Class(LD::ATTR_NAME_RAID);
    root->AddChild(raid);
    for (const std::string& level : m_levels) {
      CapabilityPtr instance(new Core::CapabilityInstance(Core::AttributeValue(level), false, false));
      raid->AddChild(instance);
      CapabilityPtr strips = Class(LD::ATTR_NAME_STRIPE_SIZE);
      instance->AddChild(strips);
      for (const std::string& strip : kStrips)
        strips->AddChild(CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(strip), strip == m_defaultStrip, false)));
    }
    return root;
  }

 private:
  static CapabilityPtr Class(const char* name) {
    return CapabilityPtr(new Core::CapabilityClass(name, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_CARDINALITY_SINGLE,
                                                   Cap::ATTR_VALUE_ACTION_NONE, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
  }
  std::vector<std::string> m_levels;
  std::string m_defaultStrip;
};

// A real controller object with one operation replaced. The create operation is handed an array
// alone, so it meets this level list by way of the array's parent controller, while the other
// operations still come from the base class.
class ListingController : public Schema::ArrayController {
 public:
  ListingController(std::vector<std::string> levels, std::string defaultStrip)
      : Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"),
        m_read(new LevelListRead(std::move(levels), std::move(defaultStrip))) {}
  bool HasOperation(const std::string& name) override {
    return name == AC::OPERATION_READ_ARRAY_CONTROLLER_INFO || Schema::ArrayController::HasOperation(name);
  }
  Common::shared_ptr<Core::DeviceOperation> GetOperation(const std::string& name) override {
    return name == AC::OPERATION_READ_ARRAY_CONTROLLER_INFO ? m_read : Schema::ArrayController::GetOperation(name);
  }

 private:
  Common::shared_ptr<Core::DeviceOperation> m_read;
};

// The offered levels keep this order, which is how the expected strings are written: 0, the
// mirrors, 5, 6, 50, 60. RAID 1E is listed too, yet no row of the level table expects it.
const std::vector<std::string> kAllLevels = {LD::ATTR_VALUE_RAID_0,  LD::ATTR_VALUE_RAID_1,    LD::ATTR_VALUE_RAID_1VOZ,
                                             LD::ATTR_VALUE_RAID_10, LD::ATTR_VALUE_RAID_10VOZ, LD::ATTR_VALUE_RAID_1E,
                                             LD::ATTR_VALUE_RAID_5,  LD::ATTR_VALUE_RAID_6,     LD::ATTR_VALUE_RAID_50,
                                             LD::ATTR_VALUE_RAID_60};

// Finds a class node by its attribute name and gives null when there is none. A null node is
// passed through as null, so lookups can be nested without a check at each step; the caller tests
// the final result.
CapabilityPtr Child(const CapabilityPtr& node, const char* className) {
  if (!node) return CapabilityPtr();
  Core::CapabilityFinder finder(node);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(className)));
  return finder.FindFirst();
}

// Picks the instance of a class whose own value equals the wanted one. The class name serves as
// the key because an instance stores its value under the name of its class. Null in gives null
// out, as in Child.
CapabilityPtr Value(const CapabilityPtr& cls, const char* className, const std::string& value) {
  if (!cls) return CapabilityPtr();
  for (Core::Capability::Iterator it = cls->Begin(); it != cls->End(); ++it)
    if ((*it)->GetValueFor(className) == value) return *it;
  return CapabilityPtr();
}

// "a b* c": the values of a class in order, the default marked.
std::string Values(const CapabilityPtr& cls, const char* className) {
  // A missing class reads "(none)", while a class that is present without instances reads as an
  // empty string, so a test can tell the two apart.
  if (!cls) return "(none)";
  std::string out;
  for (Core::Capability::Iterator it = cls->Begin(); it != cls->End(); ++it) {
    if (!out.empty()) out.append(" ");
    out.append((*it)->GetValueFor(className));
    if ((*it)->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)) out.append("*");
  }
  return out;
}

// The root's classes in order.
std::string RootClasses(const CapabilityPtr& root) {
  // Unlike Values, this expects a root: the create operation returns one even when it has nothing
  // to offer, and the result is then an empty string.
  std::string out;
  for (Core::Capability::Iterator it = root->Begin(); it != root->End(); ++it) {
    if (!out.empty()) out.append(" ");
    out.append((*it)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME));
  }
  return out;
}

// Build lays out a root, a controller and an array; a test then adjusts attributes on them and
// calls Tree, and the helpers below pick nodes out of the result. Attributes have to be set
// between Build and Tree, since the tree is computed from what the devices hold at the time of the
// call.
class CreateCapabilitiesTest : public ::testing::Test {
 protected:
  // The masks are static and outlive the fixture. A test that switches one on would change the
  // offers in the tests that run after it, so both are put back here, also when an assertion ended
  // the test early.
  void TearDown() override {
    Masks::m_EnableOZTMasking = false;
    Masks::m_EnableExperimental = false;
  }

  // An array of dataDrives drives with freeBlocks free below a controller
  // that lists levels.
  void Build(unsigned dataDrives, std::uint64_t freeBlocks, std::vector<std::string> levels = kAllLevels,
             const std::string& defaultStrip = "256") {
    // All three handles are replaced, so a table-driven test can call Build once per row and no
    // attribute of the previous row carries over.
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new ListingController(std::move(levels), defaultStrip));
    root->AddChild(controller);
    // Leaves 64 free volume slots, enough that the slot limit does not get in the way of tests
    // about other rules. The volume count test overwrites both values.
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES, "64"));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"));
    // The map has 16 positions, so dataDrives must not exceed 16. The data drives take positions
    // from 0 up, which the roaming spare test relies on when it places a second array at 2 and 3.
    PhysicalDriveMap data(16);
    for (unsigned i = 0; i < dataDrives; ++i) data.Set(i);
    array = Handle(new Schema::Array(0, LogicalDriveMap(4), data, PhysicalDriveMap(16), PhysicalDriveMap(16),
                                     PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
    controller->AddChild(array);
    // The free space is the total over the array's drives, not a figure per drive: 1200000900 on
    // three drives means 400000300 on each.
    array->SetAttribute(Core::Attribute(A::ATTR_NAME_FREE_BLOCKS, std::to_string(freeBlocks)));
  }

  // One operation object serves every Build of a test, so each call must work from the array
  // passed in and keep nothing from an earlier one.
  CapabilityPtr Tree() { return operation.GetCapabilities(array); }

  // "0 5 50(2* 3) ...": the offered levels with the group counts.
  std::string Levels(const CapabilityPtr& tree) {
    const CapabilityPtr raid = Child(tree, LD::ATTR_NAME_RAID);
    if (!raid) return "(none)";
    std::string out;
    for (Core::Capability::Iterator it = raid->Begin(); it != raid->End(); ++it) {
      std::string level = (*it)->GetValueFor(LD::ATTR_NAME_RAID);
      // Cuts the common prefix by its length, so ATTR_VALUE_RAID_50 becomes "50". The level values
      // are expected to start with that prefix.
      level.erase(0, std::string("ATTR_VALUE_RAID_").size());
      if (!out.empty()) out.append(" ");
      out.append(level);
      // Only nested levels carry a group count class; for the others Child gives null and the
      // level stands without brackets, as in "5 6 50(2*)".
      const CapabilityPtr groups = Child(*it, LD::ATTR_NAME_PARITY_GROUP_COUNT);
      if (groups) out.append("(" + Values(groups, LD::ATTR_NAME_PARITY_GROUP_COUNT) + ")");
    }
    return out;
  }

  // For a level with parity groups the strip class hangs below the chosen group count, so groups
  // must be given there. For the other levels it sits directly below the level instance and groups
  // stays empty.
  CapabilityPtr StripClass(const CapabilityPtr& tree, const std::string& level, const std::string& groups = "") {
    CapabilityPtr instance = Value(Child(tree, LD::ATTR_NAME_RAID), LD::ATTR_NAME_RAID, level);
    if (!groups.empty()) instance = Value(Child(instance, LD::ATTR_NAME_PARITY_GROUP_COUNT), LD::ATTR_NAME_PARITY_GROUP_COUNT, groups);
    return Child(instance, LD::ATTR_NAME_STRIPE_SIZE);
  }

  // Goes one step deeper than StripClass, from the strip instance to the sectors instance, which
  // holds the size range and the volume count. It passes no group count, so it suits levels
  // without parity groups.
  CapabilityPtr Geometry(const CapabilityPtr& tree, const std::string& level, const std::string& strip,
                         const std::string& sectors) {
    const CapabilityPtr stripInstance = Value(StripClass(tree, level), LD::ATTR_NAME_STRIPE_SIZE, strip);
    return Value(Child(stripInstance, LD::ATTR_NAME_SECTORS), LD::ATTR_NAME_SECTORS, sectors);
  }

  // Declared first so that it is built before the devices and destroyed after them; members are
  // destroyed in reverse order. The controller takes its address from the same fake, so keep this
  // ahead of the handles.
  qmvlk_test::FakeControllerScope scope;
  Handle root, controller, array;
  Operations::WriteCreateLogicalDrive operation;
};

// The rows show the rules by drive count. RAID 1 needs exactly two drives and 1VOZ three; 10 takes
// even counts from four, 10VOZ multiples of three from six. Groups must divide the drives evenly,
// with at least three drives per RAID 50 group and four per RAID 60 group: twelve drives give 50
// in 2, 3 or 4 groups (6, 4 or 3 drives) but 60 only in 2 or 3.
TEST_F(CreateCapabilitiesTest, LevelsAndGroupCountsFollowTheDataDrives) {
  const struct {
    unsigned drives;
    const char* levels;
  } cases[] = {
      {0, "(none)"},
      {1, "0*"},
      {2, "0 1*"},
      {3, "0 1VOZ 5*"},
      {4, "0 10 5 6*"},
      {6, "0 10 10VOZ 5 6 50(2*)*"},
      {8, "0 10 5 6 50(2*) 60(2*)*"},
      {9, "0 10VOZ 5 6 50(3*)*"},
      {12, "0 10 10VOZ 5 6 50(2* 3 4) 60(2* 3)*"},
  };
  for (const auto& c : cases) {
    Build(c.drives, 100000000);
    const CapabilityPtr tree = Tree();
    std::string levels = Levels(tree);
    // The default level is the last offered: mark it on the string's end.
    const CapabilityPtr raid = Child(tree, LD::ATTR_NAME_RAID);
    // Without data drives there is no RAID class and so no last element to look at; std::prev on
    // an empty range would be undefined.
    if (raid) {
      const CapabilityPtr last = *std::prev(raid->End());
      EXPECT_TRUE(last->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)) << c.drives;
      levels.append("*");
    }
    EXPECT_EQ(c.levels, levels) << c.drives << " data drives";
  }
}

TEST_F(CreateCapabilitiesTest, WithoutDataDrivesOnlyTheFrameClassesAreOffered) {
  // Plenty of free blocks are given on purpose, so the missing RAID class can only come from the
  // missing drives and not from a lack of room.
  Build(0, 100000000);
  EXPECT_EQ(std::string(LD::ATTR_NAME_AUTO_REENUMERATE) + " " + Config::ATTR_NAME_VOLUME_VISIBLE, RootClasses(Tree()));
  // The mask is read while the tree is computed, so it takes effect on the next Tree call without
  // a new Build. With it on, the two remaining classes go as well.
  Masks::m_EnableOZTMasking = true;
  EXPECT_EQ("", RootClasses(Tree()));
}

// The listed maximum follows the controller's largest parity stripe size,
// not the strip choice: every strip size lists the same maximum, and the
// create step, which lays the drive out with the chosen strip, accepts it
// ("size=max" never fails).
TEST_F(CreateCapabilitiesTest, EveryStripSizeListsOneMaximumTheCreateStepAccepts) {
  // 400000300 blocks per drive, beyond the boot boundary: the strip sizes
  // leave remainders of their own, which no cylinder rounding hides.
  Build(3, 1200000900);
  Schema::Array& typed = dynamic_cast<Schema::Array&>(*array);
  const CapabilityPtr tree = Tree();
  // Collects the maxima as text; if the strip sizes agree, the set ends with a single entry. The
  // share of 400000300 blocks leaves 12 over at strips of 16 and 32, 44 at 64 to 256 and 300 at
  // 512, so a maximum that followed the chosen strip would show up as several entries.
  std::set<std::string> maxima;
  for (const std::string& strip : kStrips) {
    const CapabilityPtr geometry = Geometry(tree, LD::ATTR_VALUE_RAID_5, strip, "32");
    ASSERT_TRUE(geometry) << strip;
    const CapabilityPtr size = Child(geometry, LD::ATTR_NAME_USEABLE_BLOCKS);
    ASSERT_TRUE(size) << strip;
    // A fresh operation per strip, because explicit arguments stay on the object they are set on.
    Operations::WriteCreateLogicalDrive create;
    Core::SetExplicitArgument(create, LD::ATTR_NAME_STRIPE_SIZE, strip);
    Core::SetExplicitArgument(create, LD::ATTR_NAME_SECTORS, "32");
    const std::uint64_t accepted = create.ComputeLargestSize(typed, *controller, LD::ATTR_VALUE_RAID_5);
    // At most, not equal: the listed maximum is shared by all strips, so a particular strip may
    // allow a little more. What must not happen is a listed size above the accepted one.
    EXPECT_LE(std::stoull(size->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE)), accepted) << strip;
    EXPECT_EQ("32640", size->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE));
    maxima.insert(size->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE));
  }
  EXPECT_EQ(maxima.size(), 1u) << "one maximum for every strip size";
}

// The largest size of a request rounds to whole cylinders of the sectors
// it names; a request naming none is not rounded. The strip it names keeps
// the per-drive remainder apart; a request naming none keeps none apart.
TEST_F(CreateCapabilitiesTest, TheLargestSizeOfARequestRoundsToItsOwnSectorsAndStrip) {
  const struct {
    unsigned drives;
    std::uint64_t freeBlocks;
    const char* sectors;  // nullptr: not given
    const char* strip;    // nullptr: not given
    std::uint64_t largest;
  } cases[] = {
      {1, 40000, "32", "16", 32640},  // four cylinders of 8160 blocks
      {1, 40000, "63", "16", 32130},  // two of 16065
      {1, 40000, nullptr, "16", 40000},
      // Two drives of 40100 blocks each: a strip of 128 leaves 36 blocks
      // apart (2 x 40064 + 36), one of 16 leaves 4, no strip leaves none.
      {2, 80200, nullptr, "128", 80164},
      {2, 80200, nullptr, "16", 80196},
      {2, 80200, nullptr, nullptr, 80200},
  };
  for (const auto& c : cases) {
    Build(c.drives, c.freeBlocks, {LD::ATTR_VALUE_RAID_0});
    Operations::WriteCreateLogicalDrive create;
    // An argument that is not set differs from an empty one here: the nullptr rows leave it off
    // the request altogether, which is the case they check.
    if (c.strip != nullptr) Core::SetExplicitArgument(create, LD::ATTR_NAME_STRIPE_SIZE, c.strip);
    if (c.sectors != nullptr) Core::SetExplicitArgument(create, LD::ATTR_NAME_SECTORS, c.sectors);
    EXPECT_EQ(c.largest, create.ComputeLargestSize(dynamic_cast<Schema::Array&>(*array), *controller,
                                                   LD::ATTR_VALUE_RAID_0))
        << (c.sectors != nullptr ? c.sectors : "no sectors") << " / " << (c.strip != nullptr ? c.strip : "no strip");
  }
}

// A geometry is offered once its rounded maximum reaches its own minimum: 32130 for 63 sectors
// (two cylinders) and 32640 for 32 sectors (four). At 32639 blocks, 32 sectors round down to 24480
// and drop out, while 63 sectors still give 32130.
TEST_F(CreateCapabilitiesTest, GeometriesAreOfferedFromTheirMinimum) {
  // RAID 0 over one drive: the free blocks are the maximum before
  // cylinder rounding (whole cylinders of 8160 and 16065 blocks).
  const struct {
    std::uint64_t freeBlocks;
    const char* sectors;  // offered geometries, default marked
  } cases[] = {
      {32129, "(none)"},
      {32130, "63*"},
      {32639, "63*"},     // 32 sectors: three cylinders of 8160, below 32640
      {32640, "63 32*"},  // both; "32" is the default whenever offered
  };
  for (const auto& c : cases) {
    Build(1, c.freeBlocks, {LD::ATTR_VALUE_RAID_0});
    const CapabilityPtr tree = Tree();
    // The strip is only a way down to the sectors class. 32130 blocks leave 2 over at a strip of
    // 16, yet 63 sectors are offered there, so the listing does not take the chosen strip's
    // remainder off.
    const CapabilityPtr strip = Value(StripClass(tree, LD::ATTR_VALUE_RAID_0), LD::ATTR_NAME_STRIPE_SIZE, "16");
    EXPECT_EQ(c.sectors, Values(Child(strip, LD::ATTR_NAME_SECTORS), LD::ATTR_NAME_SECTORS)) << c.freeBlocks;
  }
}

TEST_F(CreateCapabilitiesTest, TheFullStripeLimitDropsLargeStripsAndMovesTheDefault) {
  Build(8, 100000000, {LD::ATTR_VALUE_RAID_5, LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_0}, "256");
  // Set after Build, which creates a new controller, and before Tree, which reads it.
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "1024"));
  const CapabilityPtr tree = Tree();
  // Over eight drives a strip of 128 fits the limit of 1024 whether parity is counted or not (7 x
  // 128 = 896, 8 x 128 = 1024) and 256 does not (1792 or 2048). The default of 256 is gone, so the
  // mark moves to the largest strip left.
  EXPECT_EQ("16 32 64 128*", Values(StripClass(tree, LD::ATTR_VALUE_RAID_5), LD::ATTR_NAME_STRIPE_SIZE));
  // The limit applies to one parity group, not to the whole array. Two groups of four drives keep
  // 256 (3 x 256 = 768) and lose 512 (1536); measured over the six data drives of both groups, 256
  // would already be too much.
  EXPECT_EQ("16 32 64 128 256*", Values(StripClass(tree, LD::ATTR_VALUE_RAID_50, "2"), LD::ATTR_NAME_STRIPE_SIZE));
  // RAID 0 has no parity, and the limit leaves it alone: 512 stays although eight strips of it
  // make 4096, and the default stays at 256.
  EXPECT_EQ("16 32 64 128 256* 512", Values(StripClass(tree, LD::ATTR_VALUE_RAID_0), LD::ATTR_NAME_STRIPE_SIZE));
}

TEST_F(CreateCapabilitiesTest, VolumeCountIsBoundedByAlignmentAndFreeSlots) {
  // 32136 is the minimum of 32130 rounded up to the next multiple of 8. After 34300 such steps,
  // 32130 blocks are just enough for one more drive and 32129 are not. Without alignment the same
  // space is divided by 32130 itself, which gives 34307 whole drives.
  constexpr std::uint64_t kSteps = 32136ull * 34300;
  const struct {
    const char* alignmentBytes;
    const char* maxVolumes;
    const char* existing;
    std::uint64_t freeBlocks;
    const char* expected;
  } cases[] = {
      // Sizes beyond the boot boundary, so the maximum is the free space:
      // aligned steps of 32136 blocks (8 blocks of alignment), the last
      // drive needing only the minimum of 32130.
      {"4096", "100000", "0", kSteps + 32130, "34301"},
      {"4096", "100000", "0", kSteps + 32129, "34300"},
      {"0", "100000", "0", kSteps + 32130, "34307"},    // no alignment: one block
      {"256", "100000", "0", kSteps + 32130, "34307"},  // alignment below one block
      {"4096", "2", "5", kSteps + 32130, "0"},  // more drives than the controller's limit
      {"4096", "8", "7", kSteps + 32130, "1"},
  };
  for (const auto& c : cases) {
    Build(1, c.freeBlocks, {LD::ATTR_VALUE_RAID_0});
    // Given in bytes, while the sizes are in blocks: 4096 bytes make 8 blocks of 512. A value of
    // 256 comes to less than one block and behaves like no alignment.
    array->SetAttribute(Core::Attribute(A::ATTR_NAME_ALIGNMENT_SIZE, c.alignmentBytes));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES, c.maxVolumes));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, c.existing));
    // 63 sectors are taken because their minimum is 32130, the figure the table is built on; 32
    // sectors start at 32640 and would give other counts.
    const CapabilityPtr geometry = Geometry(Tree(), LD::ATTR_VALUE_RAID_0, "16", "63");
    ASSERT_TRUE(geometry) << c.freeBlocks;
    const CapabilityPtr volumes = Child(geometry, Config::ATTR_NAME_VOLUMES_TO_CREATE);
    ASSERT_TRUE(volumes);
    // The smaller of the space bound and the free slots wins. With eight slots and seven drives,
    // one is left; with five drives and a limit of two, the count stops at 0 and does not wrap
    // around below it.
    EXPECT_EQ(c.expected, volumes->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE))
        << c.alignmentBytes << " " << c.maxVolumes << "/" << c.existing << " " << c.freeBlocks;
    // The minimum stays at 1 even in the row whose maximum is 0, so a reader of the tree has to
    // look at the maximum to learn that no drive can be created.
    EXPECT_EQ("1", volumes->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE));
  }
}

TEST_F(CreateCapabilitiesTest, ParityOptionsHangOnParityLevelsOnly) {
  Build(4, 100000000, {LD::ATTR_VALUE_RAID_10, LD::ATTR_VALUE_RAID_5});
  // The support attribute and the experimental mask are both on before the tree is read, so what
  // RAID 10 lacks is due to its level and not to a feature that was switched off. Four drives suit
  // both levels.
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED, AC::ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE));
  Masks::m_EnableExperimental = true;
  const CapabilityPtr tree = Tree();
  const CapabilityPtr raid = Child(tree, LD::ATTR_NAME_RAID);
  const CapabilityPtr r5 = Value(raid, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5);
  const CapabilityPtr r10 = Value(raid, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10);
  EXPECT_EQ(std::string(LD::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT) + "* " +
                LD::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID,
            Values(Child(r5, LD::ATTR_NAME_PARITY_INITIALIZATION_METHOD), LD::ATTR_NAME_PARITY_INITIALIZATION_METHOD));
  EXPECT_EQ(std::string(LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE) + " " + LD::ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES +
                "* " + LD::ATTR_VALUE_PARITY_SHIFT_NEVER,
            Values(Child(r5, LD::ATTR_NAME_PARITY_SHIFT), LD::ATTR_NAME_PARITY_SHIFT));
  EXPECT_FALSE(Child(r10, LD::ATTR_NAME_PARITY_INITIALIZATION_METHOD));
  EXPECT_FALSE(Child(r10, LD::ATTR_NAME_PARITY_SHIFT));
}

// Each row changes a few attributes and compares the whole list of root classes, so an extra class
// or a different order fails as well as a missing one. The accelerator class needs a cache board
// or the firmware family, and goes again when the battery was removed or the array uses the
// accelerated path.
TEST_F(CreateCapabilitiesTest, RootClassesAroundTheLevels) {
  // Ends with a space because further classes follow in each row.
  const std::string frame = std::string(LD::ATTR_NAME_AUTO_REENUMERATE) + " " + Config::ATTR_NAME_VOLUME_VISIBLE + " ";
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> controllerAttributes;
    bool acceleratedPath;
    std::string classes;
  } cases[] = {
      {"NoCache", {}, false, frame + LD::ATTR_NAME_RAID + " " + LD::ATTR_NAME_LOGICAL_DRIVE_NAME},
      {"CacheBoard",
       {{AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE}},
       false,
       frame + LD::ATTR_NAME_RAID + " " + LD::ATTR_NAME_ARRAY_ACCELERATOR + " " + LD::ATTR_NAME_LOGICAL_DRIVE_NAME},
      {"CacheBoardBatteryRemoved",
       {{AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE},
        {AC::ATTR_NAME_CACHE_STATE, AC::ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED}},
       false,
       frame + LD::ATTR_NAME_RAID + " " + LD::ATTR_NAME_LOGICAL_DRIVE_NAME},
      {"FamilyCacheWithoutBoard",
       {{AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK}},
       false,
       frame + LD::ATTR_NAME_RAID + " " + LD::ATTR_NAME_ARRAY_ACCELERATOR + " " + LD::ATTR_NAME_LOGICAL_DRIVE_NAME},
      {"AcceleratedPath",
       {{AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE}},
       true,
       frame + LD::ATTR_NAME_RAID + " " + LD::ATTR_NAME_LOGICAL_DRIVE_NAME},
      {"MixedVolumesNotLoggedIn",
       {{AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE},
        {AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE}},
       false,
       frame + LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME + " " + LD::ATTR_NAME_RAID + " " +
           LD::ATTR_NAME_LOGICAL_DRIVE_NAME},
      {"EncryptionWithoutMixedVolumes",
       {{AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE}},
       false,
       frame + LD::ATTR_NAME_RAID + " " + LD::ATTR_NAME_LOGICAL_DRIVE_NAME},
  };
  for (const auto& c : cases) {
    // Build must come first in the loop: it replaces controller and array, and attributes set
    // earlier would stay on the old objects.
    Build(2, 100000000, {LD::ATTR_VALUE_RAID_1});
    for (const auto& attribute : c.controllerAttributes)
      controller->SetAttribute(Core::Attribute(attribute.first, attribute.second));
    // This setting belongs to the array, unlike the others in the table, which are set on the
    // controller.
    if (c.acceleratedPath)
      array->SetAttribute(Core::Attribute(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH));
    const CapabilityPtr tree = Tree();
    EXPECT_EQ(c.classes, RootClasses(tree)) << c.name;
    const CapabilityPtr name = Child(tree, LD::ATTR_NAME_LOGICAL_DRIVE_NAME);
    // The upper bound of the name does not depend on the row's attributes, so it is checked for
    // all of them.
    EXPECT_EQ("64", name->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE)) << c.name;
  }
}

TEST_F(CreateCapabilitiesTest, APlaintextVolumeWithoutLoginAsksForThePassword) {
  Build(2, 100000000, {LD::ATTR_VALUE_RAID_1});
  // Both attributes are needed for the plaintext class to appear; the table above shows that
  // encryption alone does not offer it.
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE));
  controller->SetAttribute(
      Core::Attribute(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE));
  const CapabilityPtr plaintext = Child(Tree(), LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME);
  // The choice "true" is listed first, but "false" carries the default mark, so a plaintext volume
  // has to be asked for.
  EXPECT_EQ(std::string(LD::ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE) + " " +
                LD::ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_FALSE + "*",
            Values(plaintext, LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME));
  const CapabilityPtr yes =
      Value(plaintext, LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME, LD::ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE);
  // The password class hangs below the "true" instance, not below the root, so it belongs to a
  // request for a plaintext volume.
  const CapabilityPtr password = Child(yes, LD::ATTR_NAME_ENCRYPTION_PASSWORD);
  ASSERT_TRUE(password);
  EXPECT_EQ("8", password->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE));
  EXPECT_EQ("16", password->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE));
}

TEST_F(CreateCapabilitiesTest, RaidZeroIsBarredWhereSparesRoamWithoutPredictiveRebuild) {
  Build(2, 100000000, {LD::ATTR_VALUE_RAID_0, LD::ATTR_VALUE_RAID_1});
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED, AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE));
  // Drives 2 and 3, because Build gave 0 and 1 to the first array on this controller.
  PhysicalDriveMap data(16);
  data.Set(2);
  data.Set(3);
  // Matches the array from Build except for its number, its drives and the next to last argument,
  // which is 1 here and 0 there; that argument sets the roaming spare mode this test is about.
  Handle roaming(new Schema::Array(1, LogicalDriveMap(4), data, PhysicalDriveMap(16), PhysicalDriveMap(16),
                                   PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 1, 0));
  controller->AddChild(roaming);
  roaming->SetAttribute(Core::Attribute(A::ATTR_NAME_FREE_BLOCKS, "100000000"));
  EXPECT_EQ("1", Levels(operation.GetCapabilities(roaming)));
  // The first array sits on the same controller and keeps RAID 0, so the controller's support for
  // roaming spares is not enough to bar it; the array's own spare mode decides.
  EXPECT_EQ("0 1", Levels(Tree())) << "dedicated spares";
}

}  // namespace
