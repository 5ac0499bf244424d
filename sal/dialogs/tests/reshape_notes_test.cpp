// The notes of the reshaping dialogs (expand, data drives, shrink,
// replace, heal, move a logical drive) on a copy of transform-lab.json
// (array A of three drives with one logical drive, B of four RAID 5 drives
// with two, C a RAID 50 of six drives; here B also has the spare 1I:1:11
// and 1I:1:11 is as small as 1I:1:12), the drives registered as a client's
// lists register them. The pages and capability trees are small ones of
// the shape the builders make, and of other shapes: what a branch cannot
// read is left out, never read past its end.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/capability.h"
#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/tests/capability_tree_builders.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using dialog_test::MessagesText;

typedef Common::shared_ptr<Core::Capability> Node;
typedef std::vector<std::pair<std::string, std::string> > Props;

VLKSAL::OperationControl Selector(const Props& properties) {
  VLKSAL::OperationControl control;
  control.m_Name = "ATTR_NAME_UNIQUE_ID";
  for (const auto& p : properties) control.AddProperty(p.first, p.second);
  return control;
}
Props Limits(const char* min, const char* max, const char* inc) {
  return {{"MINIMUM_SELECTION", min}, {"MAXIMUM_SELECTION", max}, {"INCREMENT", inc}};
}

// A page whose first control, name, offers values; each (group, limits)
// is a child list of one selector with those limits.
VLKSAL::OperationPage TypePage(const char* name, std::vector<std::string> values,
                               std::vector<std::pair<std::string, Props> > lists) {
  VLKSAL::OperationPage page;
  VLKSAL::OperationControl types;
  types.m_Name = name;
  for (const std::string& v : values) types.m_Values.push_back(v);
  for (const auto& list : lists) {
    Common::vector<VLKSAL::OperationControl> controls;
    controls.push_back(Selector(list.second));
    types.m_ChildControls.push_back(Common::pair<std::string, Common::vector<VLKSAL::OperationControl> >(list.first, controls));
  }
  page.m_Controls.push_back(types);
  return page;
}

// The page's first control moved into a child group of another control.
VLKSAL::OperationPage Nested(const VLKSAL::OperationPage& inner) {
  VLKSAL::OperationPage page;
  VLKSAL::OperationControl outer;
  outer.m_Name = "ATTR_NAME_OTHER";
  outer.m_Values.push_back("v");
  outer.m_ChildControls.push_back(Common::pair<std::string, Common::vector<VLKSAL::OperationControl> >("v", inner.m_Controls));
  page.m_Controls.push_back(outer);
  return page;
}

using capability_test::Root;
using capability_test::Value;
Node Parameter(const Node& parent, const char* name, const Props& attributes = {}) {
  return capability_test::Parameter(parent, name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_MULTIPLE",
                                    "ATTR_VALUE_INSTANCE_RANGE_CLOSED", attributes);
}

const char kMixed[] = "NOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\n";

class ReshapeNotesTest : public DialogTopologyTest {
 protected:
  ReshapeNotesTest() : DialogTopologyTest("transform-lab.json", "") {}

  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    for (auto& drive : topology["controllers"][0]["physicalDrives"]) {
      if (drive["location"] == "1I:1:11") drive["sizeBlocks"] = 1172112984;
    }
    for (auto& array : topology["controllers"][0]["arrays"]) {
      if (array["id"] == "B") array["spares"] = nlohmann::json::array({"1I:1:11"});
    }
    std::ofstream(path) << topology.dump(2) << "\n";
  }
  void SetUp() override {
    DialogTopologyTest::SetUp();
    for (const char* type : {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}) {
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
      Core::DeviceFinder::DeviceList found;
      finder.Find(found, Core::DeviceFinder::kDepthFirst);
      for (auto it = found.begin(); it != found.end(); ++it) Manager().AddDevice(Id(*it), *it);
    }
    mixed = controller->HasAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED") ? kMixed : "";
  }
  Handle Array(int index) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    auto it = found.begin();
    for (int i = 0; i < index && it != found.end(); ++i) ++it;
    return it == found.end() ? Handle() : *it;
  }
  std::string DriveId(const std::string& bay) {
    const Handle drive =
        Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}}, controller);
    return drive ? Id(drive) : bay;  // an unknown bay stands for an id the registry lacks
  }
  std::string Notes(const char* operation, const Handle& target, const VLKSAL::OperationPage& page,
                    const Node& capability = Node()) {
    return MessagesText(VLKSAL_PRIVATE::BuildOperationNotes(operation, target, page, capability));
  }

  std::string mixed;
};

TEST_F(ReshapeNotesTest, ExpansionNotesTellTheLimitsOfEachOfferedType) {
  const std::string kOriginal = "ATTR_VALUE_EXPAND_TYPE_ORIGINAL";
  const std::string kGroups = "ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS";
  const std::string base = "NOTE:STR_NOTE_EXPAND_ARRAY\n" + mixed;
  struct Case {
    VLKSAL::OperationPage page;
    std::string limits;
  };
  const Case cases[] = {
      {TypePage("T", {kOriginal}, {{kOriginal, Limits("2", "6", "2")}}),
       "NOTE:STR_NOTE_EXPAND_ARRAY_NDPG_ONLY,STR_BREAK,STR_BREAK,STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|2|6|2\n"},
      {TypePage("T", {kGroups}, {{kGroups, Limits("3", "3", "3")}}),
       "NOTE:STR_NOTE_EXPAND_ARRAY_NPG_ONLY,STR_BREAK,STR_BREAK,STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT|3\n"},
      // One and one in the first list: no limits note, whatever follows.
      {TypePage("T", {kOriginal, kGroups}, {{kOriginal, Limits("1", "8", "1")}, {kGroups, Limits("4", "4", "1")}}), ""},
      {TypePage("T", {kOriginal, kGroups}, {{kOriginal, Limits("1", "8", "2")}, {kGroups, Limits("4", "4", "1")}}),
       "NOTE:STR_NOTE_EXPAND_ARRAY_NESTED_RAID,STR_BREAK,STR_BREAK,STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|1|8|2,"
       "STR_BREAK,STR_BREAK,STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT|4\n"},
      {TypePage("T", {kOriginal}, {{kOriginal, {{"MINIMUM_SELECTION", " -2"}, {"MAXIMUM_SELECTION", "x"}}}}),
       "NOTE:STR_NOTE_EXPAND_ARRAY_NDPG_ONLY,STR_BREAK,STR_BREAK,STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|-2|0|0\n"},
      // Pages of another shape: no controls, no values, a second type
      // without its selector list, a type without any list.
      {VLKSAL::OperationPage(), ""},
      {TypePage("T", {}, {{kOriginal, Limits("2", "6", "2")}}), ""},
      {TypePage("T", {kOriginal, kGroups}, {{kOriginal, Limits("2", "6", "2")}}), ""},
      {TypePage("T", {kOriginal}, {}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(base + c.limits, Notes("OPERATION_WRITE_EXPAND_ARRAY", Array(1), c.page));
}

TEST_F(ReshapeNotesTest, DataDriveNotesFollowTheOfferedValuesInPageOrder) {
  const char kType[] = "ATTR_NAME_TRANSFORMATION_TYPE";
  const std::string kMove = "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY";
  const std::string kShrink = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY";
  const std::string kShrinkGroups = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG";
  const std::string kShrinkDrives = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG";
  const std::string kExpand = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY";
  const std::string kReplace = "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY";
  const std::string kMirror = "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY";
  const std::string transient = "NOTE:STR_NOTE_REMOVED_DRIVES_WILL_BE_IN_TRANSIENT_STATE\n";
  struct Case {
    int array;
    VLKSAL::OperationPage page;
    std::string expected;
  };
  const Case cases[] = {
      // Array B has a spare: the move drops it. One transient note, first.
      {1, TypePage(kType, {kShrink, kMove}, {{kShrink, Limits("1", "3", "1")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX|1|3\nWARNING:STR_NOTE_MOVE_ARRAY_WILL_DROP_SPARES\n"},
      {0, TypePage(kType, {kMove}, {}), transient},
      {0, TypePage(kType, {kShrinkGroups}, {{kShrinkGroups, Limits("2", "6", "2")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX_INCREMENT|2|6|2\n"},
      {0, TypePage(kType, {kShrinkDrives, kShrinkGroups}, {{kShrinkDrives, Limits("2", "2", "5")}, {kShrinkGroups, Limits("3", "3", "1")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_EXACT|2\nNOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_EXACT|3\n"},
      {0, TypePage(kType, {kExpand}, {{kExpand, Limits("1", "9", "1")}}), ""},
      {0, TypePage(kType, {kExpand, "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG"}, {{kExpand, Limits("2", "2", "1")}}),
       "NOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_VOZ_EXACT|2\nNOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT|0\n"},
      {0, TypePage(kType, {kMirror, kReplace, "ATTR_VALUE_UNKNOWN"}, {{kReplace, Limits("3", "3", "1")}}),
       "NOTE:STR_NOTE_MIRROR_ARRAY_NUM_DRIVES|0\nNOTE:STR_NOTE_REPLACE_ARRAY_NUM_DRIVES|3\n"},
      // The transformation control must stand on the page itself.
      {0, TypePage("ATTR_NAME_OTHER", {kMove}, {}), ""},
      {0, Nested(TypePage(kType, {kMove}, {})), ""},
  };
  for (const Case& c : cases) {
    const Handle array = Array(c.array);
    const bool sas = array->GetValueFor("ATTR_NAME_INTERFACE") == "ATTR_VALUE_INTERFACE_SAS";
    EXPECT_EQ((sas ? mixed : std::string()) + c.expected, Notes("OPERATION_WRITE_MANAGE_DATA_DRIVES", array, c.page));
  }
}

// Every form of each offered value, the ids as the dialog's texts name
// them: limits exact, a range by ones, a range in steps.
TEST_F(ReshapeNotesTest, DataDriveNotesNameEachFormOfTheirLimits) {
  const char kType[] = "ATTR_NAME_TRANSFORMATION_TYPE";
  const std::string kShrink = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY";
  const std::string kShrinkDrives = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG";
  const std::string kShrinkGroups = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG";
  const std::string kExpand = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY";
  const std::string kExpandDrives = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG";
  const std::string kExpandGroups = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG";
  const std::string transient = "NOTE:STR_NOTE_REMOVED_DRIVES_WILL_BE_IN_TRANSIENT_STATE\n";
  struct Case {
    VLKSAL::OperationPage page;
    std::string expected;
  };
  // Both group-based shrink values offered: each names its own form.
  const auto bothShrinks = [&](Props drives, Props groups) {
    return TypePage(kType, {kShrinkDrives, kShrinkGroups}, {{kShrinkDrives, drives}, {kShrinkGroups, groups}});
  };
  const Case cases[] = {
      {TypePage(kType, {kShrink}, {{kShrink, Limits("2", "2", "7")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_EXACT|2\n"},
      {TypePage(kType, {kShrink}, {{kShrink, Limits("1", "3", "1")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX|1|3\n"},
      {TypePage(kType, {kShrink}, {{kShrink, Limits("2", "6", "2")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX_INCREMENT|2|6|2\n"},
      {bothShrinks(Limits("4", "4", "1"), Limits("5", "5", "5")),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_EXACT|4\nNOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_EXACT|5\n"},
      {bothShrinks(Limits("1", "3", "1"), Limits("2", "4", "1")),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_MIN_MAX|1|3\nNOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX|2|4\n"},
      {bothShrinks(Limits("2", "6", "2"), Limits("3", "9", "3")),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_MIN_MAX_INCREMENT|2|6|2\n"
                   "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX_INCREMENT|3|9|3\n"},
      // The plain shrink beside a group-based one keeps the drive ids; the
      // group-based one its own.
      {TypePage(kType, {kShrink, kShrinkGroups}, {{kShrink, Limits("1", "2", "1")}, {kShrinkGroups, Limits("3", "3", "3")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX|1|2\nNOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_EXACT|3\n"},
      // Only the drives-per-group shrink offered: drive ids.
      {TypePage(kType, {kShrinkDrives}, {{kShrinkDrives, Limits("2", "2", "1")}}),
       transient + "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_EXACT|2\n"},
      // No limits at all: exact forms with 0, the plain expand its RAID VOZ
      // exact form.
      {TypePage(kType, {kExpand, kExpandDrives, kExpandGroups, kShrink}, {}),
       "NOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_VOZ_EXACT|0\nNOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT|0\n"
       "NOTE:STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT|0\n" + transient +
       "NOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_EXACT|0\n"},
      // The ranges of growing, in steps; one and one only spares the plain
      // expand value.
      {TypePage(kType, {kExpand, kExpandDrives, kExpandGroups},
                {{kExpand, Limits("2", "8", "2")}, {kExpandDrives, Limits("1", "4", "1")}, {kExpandGroups, Limits("3", "9", "3")}}),
       "NOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_VOZ|2|8|2\nNOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|1|4|1\n"
       "NOTE:STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS|3|9|3\n"},
      {TypePage(kType, {kExpand}, {{kExpand, Limits("1", "1", "2")}}), "NOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_VOZ_EXACT|1\n"},
  };
  const Handle array = Array(0);
  const bool sas = array->GetValueFor("ATTR_NAME_INTERFACE") == "ATTR_VALUE_INTERFACE_SAS";
  for (const Case& c : cases)
    EXPECT_EQ((sas ? mixed : std::string()) + c.expected, Notes("OPERATION_WRITE_MANAGE_DATA_DRIVES", array, c.page));
}

// The mixed-drives note: a SAS array (disks or SSDs) under an array
// controller that can reach drives over two paths, whatever that
// attribute's value.
TEST_F(ReshapeNotesTest, DataDriveNotesTellOfMixedPathsOnlyForSasArraysOnAMultiPathArrayController) {
  struct Case {
    const char* interface;
    const char* controllerType;
    const char* multiPath;  // nullptr: the controller lacks the attribute
    bool noted;
  };
  const Case cases[] = {
      {"ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE", true},
      {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "", true},
      {"ATTR_VALUE_INTERFACE_SATA", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE", false},
      {"ATTR_VALUE_INTERFACE_SATA_SSD", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE", false},
      {"ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", nullptr, false},
      {"ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_TYPE_HBA", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE", false},
  };
  const Handle array = Array(0);
  const Handle parent = array->GetParent();
  ASSERT_TRUE(parent);
  for (const Case& c : cases) {
    array->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", c.interface));
    parent->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", c.controllerType));
    if (c.multiPath)
      parent->SetAttribute(Core::Attribute("ATTR_NAME_MULTI_PATH_SUPPORTED", c.multiPath));
    else
      parent->RemoveAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED");
    EXPECT_EQ(std::string(c.noted ? kMixed : "") + "NOTE:STR_NOTE_REPLACE_ARRAY_NUM_DRIVES|2\n",
              Notes("OPERATION_WRITE_MANAGE_DATA_DRIVES", array,
                    TypePage("ATTR_NAME_TRANSFORMATION_TYPE", {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY"},
                             {{"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", Limits("2", "5", "1")}})))
        << c.interface << " " << c.controllerType;
  }
  parent->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
}

// A shrink tree: one shrink-type parameter with a value per (type, max,
// step); a step of nullptr gives the value no class of drives.
Node ShrinkTree(std::initializer_list<std::tuple<const char*, const char*, const char*> > values) {
  const Node root = Root();
  const Node types = Parameter(root, "ATTR_NAME_SHRINK_TYPE");
  for (const auto& v : values) {
    const Node value = Value(types, std::get<0>(v));
    if (std::get<2>(v) == nullptr) continue;
    Parameter(value, "ATTR_NAME_UNIQUE_ID",
              {{"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", std::get<1>(v)}, {"ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT", std::get<2>(v)}});
  }
  return root;
}

TEST_F(ReshapeNotesTest, ShrinkNotesCountTheDrivesThatStayAndNeverWrapBelowNone) {
  const char kOriginal[] = "ATTR_VALUE_SHRINK_TYPE_ORIGINAL";
  const char kGroups[] = "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS";
  struct Case {
    int array;
    Node tree;
    std::string expected;
  };
  const Case cases[] = {
      {1, ShrinkTree({{kOriginal, "1", "1"}}), "NOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|3\n"},
      {1, ShrinkTree({{kOriginal, "1", "2"}}), "NOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|3,STR_NOTE_SHRINK_ARRAY_NOT_NESTED|2\n"},
      // A maximum above the array's four drives leaves none, not some
      // four billion.
      {1, ShrinkTree({{kOriginal, "9", "1"}}), "NOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|0\n"},
      // No value, or a value without its drives: nothing read, all 0.
      {1, Node(), "NOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|4,STR_NOTE_SHRINK_ARRAY_NOT_NESTED|0\n"},
      {1, ShrinkTree({{kOriginal, "1", nullptr}}), "NOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|4,STR_NOTE_SHRINK_ARRAY_NOT_NESTED|0\n"},
      // C is a RAID 50 of six drives.
      {2, ShrinkTree({{kGroups, "3", "3"}, {kOriginal, "2", "2"}}),
       "NOTE:STR_NOTE_SHRINK_ARRAY_NESTED_RAID\n"
       "NOTE:STR_NOTE_SHRINK_ARRAY_NPG|3,STR_BREAK,STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED|3\n"
       "NOTE:STR_NOTE_SHRINK_ARRAY_NDPG|2,STR_BREAK,STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED|4\n"},
      {2, ShrinkTree({{kGroups, "3", "3"}}),
       "NOTE:STR_NOTE_SHRINK_ARRAY_NESTED_RAID\nNOTE:STR_NOTE_SHRINK_ARRAY_NPG_ONLY,STR_NOTE_SHRINK_ARRAY_NOT_NESTED|3\n"
       "NOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|3\n"},
      {2, ShrinkTree({{kOriginal, "8", "2"}}),
       "NOTE:STR_NOTE_SHRINK_ARRAY_NESTED_RAID\nNOTE:STR_NOTE_SHRINK_ARRAY_NDPG_ONLY,STR_BREAK,STR_NOTE_SHRINK_ARRAY_NOT_NESTED|2\n"
       "NOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|0\n"},
      {2, ShrinkTree({}), "NOTE:STR_NOTE_SHRINK_ARRAY_NESTED_RAID\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ("NOTE:STR_NOTE_SHRINK_ARRAY\n" + c.expected,
              Notes("OPERATION_WRITE_SHRINK_ARRAY", Array(c.array), VLKSAL::OperationPage(), c.tree));
}

TEST_F(ReshapeNotesTest, ReplacementWarnsOfWastedCapacityOnlyWhereOneSizeWouldDo) {
  // 1I:1:8-1I:1:10 and the SATA 1I:1:13 are of one size, 1I:1:11 and
  // 1I:1:12 of a smaller one; "99" is an id the registry does not hold.
  const auto tree = [this](const char* type, std::vector<std::vector<std::string> > interfaces) {
    const Node root = Root();
    const Node types = Parameter(root, "ATTR_NAME_REPLACE_TYPE");
    Value(types, "ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY");
    const Node newArray = Value(types, type);
    const Node byInterface = Parameter(newArray, "ATTR_NAME_INTERFACE");
    for (const auto& bays : interfaces) {
      const Node group = Value(byInterface, "ATTR_VALUE_INTERFACE_" + std::to_string(bays.size()));
      const Node drives = Parameter(group, "ATTR_NAME_UNIQUE_ID");
      for (const std::string& bay : bays) Value(drives, DriveId(bay));
    }
    return root;
  };
  const std::string kNew = "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY";
  const std::string base = mixed + "NOTE:STR_NOTE_REPLACE_ARRAY_TIME_CONSUMING\n";
  const std::string count = "NOTE:STR_NOTE_REPLACE_ARRAY_NUMBER_OF_DRIVES|3\n";
  const std::string waste = "NOTE:STR_NOTE_REPLACE_ARRAY_WASTING_CAPACITY\n";
  struct Case {
    Node tree;
    std::string expected;
  };
  const Case cases[] = {
      {tree(kNew.c_str(), {{"8", "9", "10", "11", "12"}}), base + count + waste},
      {tree(kNew.c_str(), {{"8", "9", "11", "12"}}), base + count},
      {tree(kNew.c_str(), {{"8", "9", "10", "13"}, {"11", "12"}}), base + count},
      {tree(kNew.c_str(), {{"8", "11", "12"}}), base + count},
      {tree(kNew.c_str(), {{"8", "9", "11"}, {"10", "13", "12"}}), base + count},
      {tree(kNew.c_str(), {{"11", "12"}, {"8", "9", "10", "12", "11"}}), base + count + waste},
      // Ids the registry lacks have no size: two sizes are not offered.
      {tree(kNew.c_str(), {{"8", "9", "10", "98", "99"}}), base + count},
      {tree("ATTR_VALUE_REPLACE_TYPE_OTHER", {{"8", "9", "10", "11", "12"}}), base},
      {Node(), base},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Notes("OPERATION_WRITE_REPLACE_ARRAY", Array(0), VLKSAL::OperationPage(), c.tree));

  // A new-array value without its interfaces: the count, nothing more.
  const Node bare = Root();
  Value(Parameter(bare, "ATTR_NAME_REPLACE_TYPE"), kNew);
  EXPECT_EQ(base + count, Notes("OPERATION_WRITE_REPLACE_ARRAY", Array(0), VLKSAL::OperationPage(), bare));

  // A block count is signed: 1I:1:11 and 1I:1:12 at minus the size of
  // 1I:1:8 are a second size beside it, not two more drives of it.
  const auto drive = [this](const char* bay) {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}}, controller);
  };
  const std::string size = drive("8")->GetValueFor("ATTR_NAME_TOTAL_BLOCKS");
  ASSERT_FALSE(size.empty());
  for (const char* bay : {"9", "10"}) drive(bay)->SetAttribute(Core::Attribute("ATTR_NAME_TOTAL_BLOCKS", size));
  for (const char* bay : {"11", "12"}) drive(bay)->SetAttribute(Core::Attribute("ATTR_NAME_TOTAL_BLOCKS", "-" + size));
  EXPECT_EQ(base + count + waste, Notes("OPERATION_WRITE_REPLACE_ARRAY", Array(0), VLKSAL::OperationPage(),
                                        tree(kNew.c_str(), {{"8", "9", "10", "11", "12"}})));
}

TEST_F(ReshapeNotesTest, HealingTellsTheMaximumAndMovingTheOnlyLogicalDriveTellsTheArrayGoes) {
  const std::string heal = mixed + "NOTE:STR_NOTE_HEAL_ARRAY|";
  const Node four = Root();
  Parameter(four, "ATTR_NAME_UNIQUE_ID", {{"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", "4"}});
  const Node without = Root();
  Parameter(without, "ATTR_NAME_UNIQUE_ID");
  EXPECT_EQ(heal + "4\n", Notes("OPERATION_WRITE_HEAL_ARRAY", Array(0), VLKSAL::OperationPage(), four));
  EXPECT_EQ(heal + "\n", Notes("OPERATION_WRITE_HEAL_ARRAY", Array(0), VLKSAL::OperationPage(), without));
  EXPECT_EQ(heal + "\n", Notes("OPERATION_WRITE_HEAL_ARRAY", Array(0), VLKSAL::OperationPage(), Node()));

  const Node move = Root();
  const Node types = Parameter(move, "ATTR_NAME_MOVE_TYPE");
  Value(types, "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY");
  const auto firstLogicalDrive = [this](int array) {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}, Array(array));
  };
  const std::string dualDomain = mixed.empty() ? "" : "NOTE:STR_NOTE_MOVE_LOGICAL_DRIVE_DUAL_DOMAIN\n";
  EXPECT_EQ("NOTE:STR_NOTE_MOVE_LOGICAL_DRIVE_TIME_CONSUMING\nNOTE:STR_NOTE_MOVE_LOGICAL_DRIVE_DELETE_ARRAY|" +
                Array(0)->GetValueFor("ATTR_NAME_ARRAY_LABEL") + "\nNOTE:STR_NOTE_MOVE_LOGICAL_DRIVE_NUMBER_OF_DRIVES|3\n" +
                dualDomain,
            Notes("OPERATION_WRITE_MOVE_LOGICAL_DRIVE", firstLogicalDrive(0), VLKSAL::OperationPage(), move));
  // B holds two logical drives; without a new-array value no count.
  EXPECT_EQ("NOTE:STR_NOTE_MOVE_LOGICAL_DRIVE_TIME_CONSUMING\n",
            Notes("OPERATION_WRITE_MOVE_LOGICAL_DRIVE", firstLogicalDrive(1), VLKSAL::OperationPage(), Node()));
}

}  // namespace
