// The controls a dialog page builds from an operation's capability tree:
// kinds, values and marks of small trees, and the stripe-size values that
// follow the RAID level read in the same build, with the handler made as
// a client's request makes it on a copy of enclosures.json (its array
// holds two data drives).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/capability.h"
#include "sal/dialogs/drive_selector_groups.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/sal_globals.h"
#include "sal/dialogs/tests/capability_tree_builders.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

using capability_test::Node;
using capability_test::Properties;
using capability_test::Root;
using capability_test::Value;
using capability_test::Parameter;

Node Parameter(const Node& parent, const char* name) {
  return Parameter(parent, name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                   "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
}


class CapabilityControlsTest : public ViewsTopologyTest {
 protected:
  CapabilityControlsTest() : ViewsTopologyTest("enclosures.json") {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    SelectEveryController();
    logicalDrive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}});
    ASSERT_TRUE(logicalDrive);
  }
  void TearDown() override {
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    ViewsTopologyTest::TearDown();
  }

  // A handler of a generic operation on the logical drive, as a page
  // request of the client makes it.
  VLKSAL::OperationHandlerPtr Handler() {
    Manager().AddDevice(Id(logicalDrive), logicalDrive);
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.push_back(Id(logicalDrive));
    VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
    EXPECT_EQ(logicalDrive.get(), handler->GetTargetDevice().get());
    return handler;
  }

  Handle logicalDrive;
};

TEST_F(CapabilityControlsTest, OneControlPerParameterWithItsMarksAndNestedSettings) {
  const Node root = Root();
  const Node raid = Parameter(root, "ATTR_NAME_RAID");
  Value(raid, "ATTR_VALUE_RAID_0");
  Value(raid, "ATTR_VALUE_RAID_1", false, true);
  const Node five = Value(raid, "ATTR_VALUE_RAID_5", true, false);
  Value(Parameter(five, "ATTR_NAME_STRIPE_SIZE"), "128", true, true);
  const Node drives = Parameter(root, "ATTR_NAME_DATA_DRIVE", "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                "ATTR_VALUE_CARDINALITY_MULTIPLE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
  Value(drives, "a", true);
  Value(drives, "b");
  Value(drives, "c", true);
  Parameter(root, "ATTR_NAME_LABEL", "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
            "ATTR_VALUE_INSTANCE_RANGE_OPEN");

  const VLKSAL::OperationControlList controls = Handler()->GetControls(root);
  ASSERT_EQ(3u, controls.size());
  EXPECT_EQ("ATTR_NAME_RAID", controls[0].m_Name);
  EXPECT_EQ("ATTR_NAME_RAID", controls[0].m_Label);
  EXPECT_EQ(
      "CARDINALITY=Single\nDATA_TYPE=String\nCONTROL_TYPE=Radio\nCURRENT_VALUE=ATTR_VALUE_RAID_1\n"
      "CURRENT_VALUE_INDEX=1\nDEFAULT_VALUE=ATTR_VALUE_RAID_5\nDEFAULT_VALUE_INDEX=2\n",
      Properties(controls[0]));
  ASSERT_EQ(3u, controls[0].m_Values.size());
  EXPECT_EQ("ATTR_VALUE_RAID_0", controls[0].m_Values[0]);
  // Only the value with settings of its own carries child controls: the
  // strip size halved, then the full stripe of RAID 5 on two drives.
  ASSERT_EQ(1u, controls[0].m_ChildControls.size());
  EXPECT_EQ("ATTR_VALUE_RAID_5", controls[0].m_ChildControls[0].first);
  ASSERT_EQ(1u, controls[0].m_ChildControls[0].second.size());
  const VLKSAL::OperationControl& strip = controls[0].m_ChildControls[0].second[0];
  EXPECT_EQ(
      "CARDINALITY=Single\nDATA_TYPE=Integer\nCONTROL_TYPE=SelectTable\nDEFAULT_VALUE=64|64\nDEFAULT_VALUE_INDEX=0\n"
      "CURRENT_VALUE=64|64\nCURRENT_VALUE_INDEX=0\n",
      Properties(strip));

  EXPECT_EQ("CARDINALITY=Multiple\nDATA_TYPE=String\nCONTROL_TYPE=CheckBox\nDEFAULT_VALUE=a|c\nDEFAULT_VALUE_INDEX=0|2\n",
            Properties(controls[1]));
  // No values: no marks.
  EXPECT_EQ("CARDINALITY=Single\nDATA_TYPE=String\nCONTROL_TYPE=TextBox\n", Properties(controls[2]));
  EXPECT_EQ(0u, controls[2].m_Values.size());

  EXPECT_EQ(0u, Handler()->GetControls(Root()).size());
  EXPECT_EQ(0u, Handler()->GetControls(Node()).size());
}

TEST_F(CapabilityControlsTest, ControlKinds) {
  struct Case {
    const char* name;
    const char* type;
    bool single;
    bool open;
    const char* dataType;
    const char* control;
  };
  const Case cases[] = {
      {"ATTR_NAME_LABEL", "ATTR_VALUE_INSTANCE_TYPE_STRING", true, false, "String", "Radio"},
      {"ATTR_NAME_STRIPE_SIZE", "ATTR_VALUE_INSTANCE_TYPE_STRING", true, false, "Integer", "SelectTable"},
      {"ATTR_NAME_MNP_DELAY", "ATTR_VALUE_INSTANCE_TYPE_STRING", true, true, "Integer", "TextBox"},
      {"ATTR_NAME_CURRENT_PASSWORD", "ATTR_VALUE_INSTANCE_TYPE_STRING", true, true, "String", "Password"},
      {"ATTR_NAME_NEW_PASSWORD", "ATTR_VALUE_INSTANCE_TYPE_STRING", true, true, "String", "SetPassword"},
      {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", true, true, "Numeric", "Slider"},
      {"ATTR_NAME_TIME", "ATTR_VALUE_INSTANCE_TYPE_TIME", false, false, "Time", "CheckBox"},
      {"ATTR_NAME_DRIVES", "ATTR_VALUE_INSTANCE_TYPE_DEVICE", false, false, "DeviceID", "DriveSelector"},
      {"ATTR_NAME_DRIVES", "ATTR_VALUE_INSTANCE_TYPE_DEVICE", true, true, "DeviceID", ""},
      {"ATTR_NAME_SIZE", "ATTR_VALUE_INSTANCE_TYPE_BLOCK", true, true, "Block", "SizeControl"},
      {"ATTR_NAME_SIZE", "ATTR_VALUE_INSTANCE_TYPE_BLOCK", false, true, "Block", ""},
      {"ATTR_NAME_SIZE", "ATTR_VALUE_INSTANCE_TYPE_BLOCK", true, false, "Block", ""},
      {"ATTR_NAME_IMAGE", "ATTR_VALUE_INSTANCE_TYPE_FILE", true, false, "File", "File"},
      {"ATTR_NAME_LINK", "ATTR_VALUE_INSTANCE_TYPE_LINK", true, true, "Link", "TextBox"},
  };
  for (const Case& c : cases) {
    const Node root = Root();
    Parameter(root, c.name, c.type, c.single ? "ATTR_VALUE_CARDINALITY_SINGLE" : "ATTR_VALUE_CARDINALITY_MULTIPLE",
              c.open ? "ATTR_VALUE_INSTANCE_RANGE_OPEN" : "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    const VLKSAL::OperationControlList controls = Handler()->GetControls(root);
    ASSERT_EQ(1u, controls.size());
    const std::string properties = Properties(controls[0]);
    EXPECT_EQ(c.dataType, controls[0].GetProperty("DATA_TYPE")) << c.name << " " << c.type;
    EXPECT_EQ(c.control, controls[0].GetProperty("CONTROL_TYPE")) << c.name << " " << c.type;
    EXPECT_NE(std::string::npos, properties.find("CONTROL_TYPE=")) << c.name;
    // One data type only, also where the strip size replaces it.
    EXPECT_EQ(properties.find("DATA_TYPE="), properties.rfind("DATA_TYPE=")) << c.name;
    EXPECT_EQ(std::string::npos, properties.find("ATTR_NAME_ACTION")) << c.name;
  }
}

TEST_F(CapabilityControlsTest, StripSizeFollowsTheRaidLevelReadLastInThisOrAnEarlierBuild) {
  // A RAID 0 choice, then a strip size beside it: the same build, so the
  // strip size takes RAID 0 over the array's two drives.
  const Node first = Root();
  Value(Parameter(first, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_0", true);
  Value(Parameter(first, "ATTR_NAME_STRIPE_SIZE"), "128", true);
  VLKSAL::OperationControlList controls = Handler()->GetControls(first);
  ASSERT_EQ(2u, controls.size());
  EXPECT_EQ("64|128", controls[1].GetDefaultValue());

  // A later dialog's strip size outside any RAID choice takes the level
  // the earlier build read last: the remembered level lives for the
  // process and is never reset, for any handler.
  const Node second = Root();
  Value(Parameter(second, "ATTR_NAME_STRIPE_SIZE"), "256", true);
  controls = Handler()->GetControls(second);
  ASSERT_EQ(1u, controls.size());
  EXPECT_EQ("128|256", controls[0].GetDefaultValue());
  const VLKSAL::OperationHandlerPtr handler = Handler();
  handler->GetControls(first);
  EXPECT_EQ("128|256", handler->GetControls(second)[0].GetDefaultValue());

  // RAID 50 with a group count of 0 gives a full stripe of 0, never a
  // division by zero; more groups than drives wrap in 32 bits:
  // (2 - 3) / 3 x 128, halved.
  const std::pair<const char*, const char*> cases[] = {{"0", "64|0"}, {"3", "64|1431655744"}, {"x", "64|0"}};
  for (const auto& c : cases) {
    const Node tree = Root();
    Value(Parameter(tree, "ATTR_NAME_PARITY_GROUP_COUNT"), c.first, true);
    Value(Parameter(tree, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_50", true);
    Value(Parameter(tree, "ATTR_NAME_STRIPE_SIZE"), "128", true);
    controls = Handler()->GetControls(tree);
    ASSERT_EQ(3u, controls.size());
    EXPECT_EQ(c.second, controls[2].GetDefaultValue()) << c.first;
  }
}

// The drive selector filled from a tree of interfaces (first level), the
// drive parameter of each (second) and its drives (third): the name,
// cardinality and bounds of the first interface only, the drives of all,
// each default mark a property of its own, a drive without the named
// attribute an empty value.
TEST_F(CapabilityControlsTest, DriveSelectorFromTheFirstInterfacesParameterAndEveryInterfacesDrives) {
  const std::string kFixed = "CONTROL_TYPE=DriveSelector\nDATA_TYPE=DeviceID\nUSE_INTERFACE_FILTER=Yes\n";
  struct Case {
    const char* what;
    std::function<Node()> tree;
    const char* name;
    std::string properties;
    const char* values;
  };
  const Case cases[] = {
      {"two interfaces",
       [] {
         const Node root = Root();
         const Node sas = Parameter(Value(root, "ATTR_VALUE_INTERFACE_SAS"), "ATTR_NAME_UNIQUE_ID",
                                    "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE",
                                    "ATTR_VALUE_INSTANCE_RANGE_CLOSED",
                                    {{"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", "4"},
                                     {"ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", "2"},
                                     {"ATTR_NAME_DRIVE_INCREMENT", "1"},
                                     {"ATTR_NAME_UNITS", "MiB"}});
         Value(sas, "d1", true);
         Value(sas, "d2");
         const Node sata = Parameter(Value(root, "ATTR_VALUE_INTERFACE_SATA"), "ATTR_NAME_OTHER_ID",
                                     "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE",
                                     "ATTR_VALUE_INSTANCE_RANGE_CLOSED",
                                     {{"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", "9"}});
         // Read by the first interface's name: d4 has none of it.
         Value(sata, "d3", true)->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "d3"));
         Value(sata, "d4", true);
         return root;
       },
       "ATTR_NAME_UNIQUE_ID",
       kFixed +
           "CARDINALITY=Multiple\nMAXIMUM_SELECTION=4\nMINIMUM_SELECTION=2\nINCREMENT=1\n"
           "DEFAULT_VALUE=d1\nDEFAULT_VALUE=d3\nDEFAULT_VALUE=\n",
       "[d1] [d2] [d3] []"},
      {"a drive without the named attribute",
       [] {
         const Node root = Root();
         const Node ids = Parameter(Value(root, "ATTR_VALUE_INTERFACE_SAS"), "ATTR_NAME_UNIQUE_ID",
                                    "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE",
                                    "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
         Value(ids, "d1", true)->RemoveAttribute("ATTR_NAME_UNIQUE_ID");
         Value(ids, "d2");
         return root;
       },
       "ATTR_NAME_UNIQUE_ID", kFixed + "CARDINALITY=Single\nDEFAULT_VALUE=\n", "[] [d2]"},
      // The default mark and the named attribute are each read on their
      // own, also where they are the same attribute.
      {"a parameter named as the default mark",
       [] {
         const Node root = Root();
         Value(Parameter(Value(root, "ATTR_VALUE_INTERFACE_SAS"), "ATTR_NAME_DEFAULT_VALUE",
                         "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE",
                         "ATTR_VALUE_INSTANCE_RANGE_CLOSED"),
               "ATTR_VALUE_DEFAULT_VALUE_TRUE");
         return root;
       },
       "ATTR_NAME_DEFAULT_VALUE",
       kFixed + "CARDINALITY=Single\nDEFAULT_VALUE=ATTR_VALUE_DEFAULT_VALUE_TRUE\n", "[ATTR_VALUE_DEFAULT_VALUE_TRUE]"},
      {"an empty tree", [] { return Root(); }, "", kFixed, ""},
  };
  for (const Case& c : cases) {
    VLKSAL::OperationControl control;
    Handler()->GetCapabilityControls(c.tree(), control);
    EXPECT_EQ(c.name, control.m_Name) << c.what;
    EXPECT_EQ(c.name, control.m_Label) << c.what;
    EXPECT_EQ(c.properties, Properties(control)) << c.what;
    std::string values;
    for (auto it = control.m_Values.begin(); it != control.m_Values.end(); ++it)
      values += (values.empty() ? "[" : " [") + *it + "]";
    EXPECT_EQ(c.values, values) << c.what;
    // The groups are those of the values.
    std::string attribute;
    VLKSAL_PRIVATE::NamedGroups groups;
    VLKSAL_PRIVATE::BuildDriveSelectorGroups(control.m_Values, attribute, groups);
    EXPECT_EQ(attribute, control.m_GroupAttribute) << c.what;
    EXPECT_EQ(groups.size(), control.m_Groups.size()) << c.what;
  }
}

// A tree of plain nodes: two attributes on the child, one empty text on
// the grandchild, a second child without attributes.
TEST(CapabilityTextTest, DumpAndAttributeTextOfATree) {
  const Node root = Root();
  const Node child(new Core::Capability());
  static_cast<Core::AttributeSource&>(*child).SetAttribute(Core::Attribute("B", "2"));
  static_cast<Core::AttributeSource&>(*child).SetAttribute(Core::Attribute("A", "1"));
  root->AddChild(child);
  const Node grandchild(new Core::Capability());
  static_cast<Core::AttributeSource&>(*grandchild).SetAttribute(Core::Attribute("C", ""));
  child->AddChild(grandchild);
  root->AddChild(Node(new Core::Capability()));

  Common::vector<std::string> lines;
  lines.push_back("kept");
  VLKSAL_PRIVATE::DumpCapabilityTree(root, lines, 0);
  std::string dump;
  for (auto it = lines.begin(); it != lines.end(); ++it) dump += *it + "\n";
  EXPECT_EQ("kept\nLevel -------------- 1\nA=1\nB=2\n    Level -------------- 2\n    C=\nLevel -------------- 1\n", dump);

  EXPECT_EQ("1", VLKSAL::SALOperationHandler::GetCapabilityAttribute(child, "A"));
  EXPECT_EQ("", VLKSAL::SALOperationHandler::GetCapabilityAttribute(child, "C"));
  EXPECT_EQ("", VLKSAL::SALOperationHandler::GetCapabilityAttribute(Node(), "A"));
}

}  // namespace
