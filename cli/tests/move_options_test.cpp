// What the move and replace option queries read from a capability tree:
// small trees on a device that offers the operation, the list each query
// appends and the drive count it gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/dispatch/move_options.h"
#include "cli/tests/capability_tree_fixture.h"

namespace {

namespace Trees = CapabilityTrees;
using Trees::Class;
using Trees::Instance;
using Trees::Node;
using Trees::Set;
using Trees::With;
using Strings = std::vector<std::string>;

// The trees below are built from these attribute names and values as plain text, so a spelling
// that differs from what the queries look up would make a branch go unfound.
const char kUniqueId[] = "ATTR_NAME_UNIQUE_ID";
const char kInterface[] = "ATTR_NAME_INTERFACE";
const char kMinimum[] = "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM";
const char kSas[] = "ATTR_VALUE_INTERFACE_SAS";
const char kSata[] = "ATTR_VALUE_INTERFACE_SATA";
const char kSasSsd[] = "ATTR_VALUE_INTERFACE_SAS_SSD";

// A drive type with one class of drives, stating minimum unless empty.
Node DriveType(const char* interface, const std::string& minimum, const Strings& drives) {
  Node type = Instance(interface);
  type->SetAttribute(Core::Attribute(kInterface, interface));
  // The minimum sits on the class that holds the drives, beside them rather than on the drive type
  // above, so each drive type can state its own.
  Node drivesClass = Class(kUniqueId);
  if (!minimum.empty()) Set(drivesClass, kMinimum, minimum);
  for (const std::string& id : drives) drivesClass->AddChild(Set(Instance(id), kUniqueId, id));
  type->AddChild(drivesClass);
  return type;
}

// The type class (attribute typeName) with one instance per value.
Node Types(const char* typeName, std::initializer_list<std::pair<const char*, Node>> branches) {
  // Each value serves twice, as the instance's name and as its typeName attribute, and each
  // instance gets exactly one branch as its child.
  Node types = Class(typeName);
  for (const auto& branch : branches) types->AddChild(With(Set(Instance(branch.first), typeName, branch.first), {branch.second}));
  return types;
}

Node DriveTypes(std::initializer_list<Node> types) { return With(Class(kInterface), types); }

TEST(MoveOptionsTest, ReplaceOptionsListEveryDriveTypeAndTheDrivesOfTheOneAsked) {
  const char kReplaceType[] = "ATTR_NAME_REPLACE_TYPE";
  // The first minimum has blanks and a plus sign before its digit and a letter after it, yet is
  // expected to read as 4. The second branch is there to be ignored: neither its interface nor X1
  // may show up in a result.
  const Node tree = Trees::Root({Types(kReplaceType,
                                       {{"ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY",
                                         DriveTypes({DriveType(kSas, "  +4x", {"S1", "S2"}), DriveType(kSata, "3", {"T1"})})},
                                        {"ATTR_VALUE_REPLACE_TYPE_OTHER", DriveTypes({DriveType(kSasSsd, "9", {"X1"})})}})});
  // Both interfaces are listed in every case, and a type that matches has its drives right behind
  // its own interface. When both types match, the minimum is that of the last one, 3, and not the
  // larger 4. A type that matches nothing, upper-case "SAS" included, adds no drives and gives -1.
  const struct {
    const char* driveType;
    Strings options;
    std::int32_t minimum;
  } cases[] = {
      {"sas", {"kept", kSas, "S1", "S2", kSata}, 4},
      {"ATTR_NAME_DEFAULT_VALUE", {"kept", kSas, "S1", "S2", kSata, "T1"}, 3},
      {"?", {"kept", kSas, kSata}, -1},
      {"SAS", {"kept", kSas, kSata}, -1},
  };
  Common::shared_ptr<Trees::OfferingDevice> array(new Trees::OfferingDevice("ATTR_VALUE_TYPE_ARRAY"));
  array->Offer("OPERATION_WRITE_REPLACE_ARRAY", tree);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driveType);
    Strings options = {"kept"};
    // No drive type states 7, so a query that left the minimum alone would show.
    std::int32_t minimum = 7;
    EXPECT_TRUE(GetReplaceArrayOptions(array, c.driveType, options, minimum));
    EXPECT_EQ(c.options, options);
    EXPECT_EQ(c.minimum, minimum);
  }
  // Without the operation on offer the query returns false and appends nothing, but it still
  // resets the minimum from 7 to -1.
  Common::shared_ptr<Trees::OfferingDevice> none(new Trees::OfferingDevice("ATTR_VALUE_TYPE_ARRAY", "2"));
  Strings options;
  std::int32_t minimum = 7;
  EXPECT_FALSE(GetReplaceArrayOptions(none, "sas", options, minimum));
  EXPECT_TRUE(options.empty());
  EXPECT_EQ(-1, minimum);
}

TEST(MoveOptionsTest, MoveOptionsByMoveType) {
  const char kMoveType[] = "ATTR_NAME_MOVE_TYPE";
  // An existing array's entry gives every attribute's value text, in
  // its order: here a label beside the unique id.
  Node target = Set(Set(Instance("A1"), kUniqueId, "A1"), "ATTR_NAME_LABEL", "B");
  const Node existing = With(Class(kUniqueId), {target});
  const Node tree = Trees::Root(
      {Types(kMoveType, {{kMoveToExistingArray, existing},
                         {kMoveToNewArray, DriveTypes({DriveType(kSas, "2", {"S1"}), DriveType(kSasSsd, "5", {"X1"})})}})});
  const Node newOnly = Trees::Root({Types(kMoveType, {{kMoveToNewArray, DriveTypes({DriveType(kSas, "2", {"S1"})})}})});
  // Unlike the replace query, a move lists either interfaces or drives, never both: "sas" gives S1
  // alone. With interfacesOnly the drive type does not narrow the list, as "sata" matches no
  // branch here and both interfaces still appear.
  const struct {
    const char* name;
    Node tree;
    const char* moveType;
    const char* driveType;
    bool interfacesOnly;
    Strings options;
    std::int32_t minimum;
  } cases[] = {
      {"existing", tree, kMoveToExistingArray, "sas", false, {"kept", "B", "A1"}, -1},
      {"existing on a new-only tree", newOnly, kMoveToExistingArray, "sas", false, {"kept"}, -1},
      {"interfaces", tree, kMoveToNewArray, "sata", true, {"kept", kSas, kSasSsd}, -1},
      {"sas", tree, kMoveToNewArray, "sas", false, {"kept", "S1"}, 2},
      {"every type", tree, kMoveToNewArray, kAnyDriveType, false, {"kept", "S1", "X1"}, 5},
      {"upper case", tree, kMoveToNewArray, "SAS", false, {"kept"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new device for each case keeps one case's tree from being offered in the next.
    Common::shared_ptr<Trees::OfferingDevice> drive(new Trees::OfferingDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    drive->Offer("OPERATION_WRITE_MOVE_LOGICAL_DRIVE", c.tree);
    Strings options = {"kept"};
    std::int32_t minimum = 7;
    // True is expected even where nothing is appended, as for an existing array on the new-only
    // tree, so the result alone does not say that options were found.
    EXPECT_TRUE(GetMoveLogicalDriveOptions(drive, c.moveType, c.driveType, c.interfacesOnly, options, minimum));
    EXPECT_EQ(c.options, options);
    EXPECT_EQ(c.minimum, minimum);
  }
}

}  // namespace
