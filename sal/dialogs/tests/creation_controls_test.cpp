// The controls of the create-logical-drive dialog and of the create-array
// drive selection, built from small capability trees by handlers made as a
// client's request makes them: the logical drive's on array C of a copy of
// reshape-lab.json (six data drives), the drive selection's on slot 1 of
// create-lab.json (SAS drives and SATA SSDs).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/capability.h"
#include "core/device_finder.h"
#include "sal/dialogs/adjustment_families.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/tests/capability_tree_builders.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/sal_globals.h"

namespace {

using capability_test::Node;
using capability_test::Properties;
using capability_test::Value;

Node Root() { return Node(new Core::Capability()); }
Node Parameter(const Node& parent, const char* name) {
  return capability_test::Parameter(parent, name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                    "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
}

std::string Values(const VLKSAL::OperationControl& control) {
  std::string out;
  for (auto it = control.m_Values.begin(); it != control.m_Values.end(); ++it) out += (out.empty() ? "" : " ") + *it;
  return out;
}
std::string Names(const VLKSAL::OperationControlList& controls) {
  std::string out;
  for (auto it = controls.begin(); it != controls.end(); ++it) out += (out.empty() ? "" : " ") + it->m_Name;
  return out;
}

class LogicalDriveControlsTest : public DialogTopologyTest {
 protected:
  LogicalDriveControlsTest() : DialogTopologyTest("reshape-lab.json", "") {}
  void SetUp() override {
    DialogTopologyTest::SetUp();
    // Array C: the one of six data drives.
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceFinder::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
    for (auto it = arrays.begin(); it != arrays.end(); ++it) {
      if (VLKSAL_PRIVATE::GetArrayDataDriveIds(*it).size() == 6) array = *it;
    }
    ASSERT_TRUE(array);
  }
  void TearDown() override {
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    DialogTopologyTest::TearDown();
  }
  // The create-logical-drive handler on array C, as the client's request
  // for its page makes it.
  VLKSAL::OperationHandlerPtr Handler() {
    Manager().AddDevice(Id(array), array);
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.push_back(Id(array));
    return VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
  }

  Handle array;
};

TEST_F(LogicalDriveControlsTest, FixedKindsMarksInNodeOrderAndNoControlForSkippedParameters) {
  const Node root = Root();
  const Node raid = Parameter(root, "ATTR_NAME_RAID");
  Value(raid, "ATTR_VALUE_RAID_0", false, true);
  const Node raid5 = Value(raid, "ATTR_VALUE_RAID_5", true);
  // Strip sizes under RAID 5: five of the six drives hold data.
  const Node strip = Parameter(raid5, "ATTR_NAME_STRIPE_SIZE");
  Value(strip, "64", true);
  Value(strip, "128", true);
  // A value whose nested parameters are all skipped brings no child list.
  const Node raid6 = Value(raid, "ATTR_VALUE_RAID_6");
  Value(Parameter(raid6, "ATTR_NAME_VOLUME_VISIBLE"), "ATTR_VALUE_TRUE");
  const Node blocks = Parameter(root, "ATTR_NAME_USEABLE_BLOCKS");
  blocks->SetAttribute(Core::Attribute("ATTR_NAME_MAXIMUM_VALUE", "4000000"));
  blocks->SetAttribute(Core::Attribute("ATTR_NAME_MINIMUM_VALUE", "2048"));
  for (const char* skipped : {"ATTR_NAME_AUTO_REENUMERATE", "ATTR_NAME_VOLUME_VISIBLE", "ATTR_NAME_VOLUMES_TO_CREATE",
                              "ATTR_NAME_LOGICAL_DRIVE_NAME", "ATTR_NAME_USEABLE_BLOCKS_MODIFIER"}) {
    Value(Parameter(root, skipped), "x", true);
  }
  Value(Parameter(root, "ATTR_NAME_NOT_IN_THE_TABLE"), "y", true);

  const VLKSAL::OperationControlList controls = Handler()->GetControls(root);
  ASSERT_EQ("ATTR_NAME_RAID ATTR_NAME_USEABLE_BLOCKS ATTR_NAME_NOT_IN_THE_TABLE", Names(controls));
  EXPECT_EQ("ATTR_NAME_RAID", controls[0].m_Label);
  // Each mark is a pair of its own, in node order: never joined.
  EXPECT_EQ(
      "CONTROL_TYPE=Radio\nDATA_TYPE=String\nCARDINALITY=Single\n"
      "CURRENT_VALUE=ATTR_VALUE_RAID_0\nCURRENT_VALUE_INDEX=0\n"
      "DEFAULT_VALUE=ATTR_VALUE_RAID_5\nDEFAULT_VALUE_INDEX=1\n",
      Properties(controls[0]));
  EXPECT_EQ("ATTR_VALUE_RAID_0 ATTR_VALUE_RAID_5 ATTR_VALUE_RAID_6", Values(controls[0]));
  ASSERT_EQ(1u, controls[0].m_ChildControls.size());
  EXPECT_EQ("ATTR_VALUE_RAID_5", controls[0].m_ChildControls[0].first);
  const VLKSAL::OperationControlList strips = controls[0].m_ChildControls[0].second;
  ASSERT_EQ(1u, strips.size());
  EXPECT_EQ(
      "CONTROL_TYPE=SelectTable\nDATA_TYPE=Integer\nCARDINALITY=Single\n"
      "DEFAULT_VALUE=32|160\nDEFAULT_VALUE_INDEX=0\nDEFAULT_VALUE=64|320\nDEFAULT_VALUE_INDEX=1\n",
      Properties(strips[0]));
  EXPECT_EQ("32|160 64|320", Values(strips[0]));

  EXPECT_EQ(
      "CONTROL_TYPE=SizeControl\nDATA_TYPE=Integer\nCARDINALITY=Single\n"
      "MAXIMUM_VALUE=4000000\nMINIMUM_VALUE=2048\n",
      Properties(controls[1]));
  EXPECT_EQ("DEFAULT_VALUE=y\nDEFAULT_VALUE_INDEX=0\n", Properties(controls[2]));
}

TEST_F(LogicalDriveControlsTest, StripSizesTakeTheLevelAndGroupsAboveThemInTheirOwnBuild) {
  // RAID 50 in two groups over six drives: two drives of each group hold
  // data, so a strip of 128 gives a full stripe of 128.
  const Node nested = Root();
  const Node raid50 = Value(Parameter(nested, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_50", true);
  const Node groups = Value(Parameter(raid50, "ATTR_NAME_PARITY_GROUP_COUNT"), "2", true);
  Value(Parameter(groups, "ATTR_NAME_STRIPE_SIZE"), "128", true);
  const VLKSAL::OperationHandlerPtr handler = Handler();
  const VLKSAL::OperationControlList controls = handler->GetControls(nested);
  ASSERT_EQ(1u, controls.size());
  const VLKSAL::OperationControlList groupControls = controls[0].GetChildControls("ATTR_VALUE_RAID_50");
  ASSERT_EQ(1u, groupControls.size());
  EXPECT_EQ("Dropdown", groupControls[0].GetProperty("CONTROL_TYPE"));
  const VLKSAL::OperationControlList strips = groupControls[0].GetChildControls("2");
  ASSERT_EQ(1u, strips.size());
  EXPECT_EQ("64|128", strips[0].GetDefaultValue());

  // A later build whose strip sizes stand outside any level takes the
  // level and group count the earlier build read last, on any handler of
  // the dialog: the pair lives for the process and is never reset.
  const Node flat = Root();
  Value(Parameter(flat, "ATTR_NAME_STRIPE_SIZE"), "128", true);
  EXPECT_EQ("64|128", handler->GetControls(flat)[0].GetDefaultValue());
  EXPECT_EQ("64|128", Handler()->GetControls(flat)[0].GetDefaultValue());

  // A group count of 0, or none readable, never divides by zero.
  for (const char* count : {"0", "none", "-1"}) {
    const Node tree = Root();
    Value(Parameter(tree, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_60", true);
    Value(Parameter(tree, "ATTR_NAME_PARITY_GROUP_COUNT"), count, true);
    Value(Parameter(tree, "ATTR_NAME_STRIPE_SIZE"), "256", true);
    const VLKSAL::OperationControlList built = handler->GetControls(tree);
    ASSERT_EQ(3u, built.size()) << count;
    EXPECT_EQ("128|0", built[2].GetDefaultValue()) << count;
  }
}

TEST_F(LogicalDriveControlsTest, IndexesCountValueNodesAndANamelessParameterIsAnEmptyControl) {
  const Node root = Root();
  const Node raid = Parameter(root, "ATTR_NAME_RAID");
  const Node unnamed = Value(raid, "ATTR_VALUE_RAID_1");
  unnamed->RemoveAttribute("ATTR_NAME_RAID");
  Value(raid, "ATTR_VALUE_RAID_5", true);
  const Node nameless = Parameter(root, "ATTR_NAME_SECTORS");
  Value(nameless, "32", true);
  nameless->RemoveAttribute("ATTR_NAME_ATTRIBUTE_NAME");

  const VLKSAL::OperationControlList controls = Handler()->GetControls(root);
  ASSERT_EQ(2u, controls.size());
  EXPECT_EQ("ATTR_VALUE_RAID_5", Values(controls[0]));
  EXPECT_EQ("1", controls[0].GetProperty("DEFAULT_VALUE_INDEX"));
  EXPECT_EQ("", controls[1].m_Name);
  EXPECT_EQ("", controls[1].m_Label);
  EXPECT_EQ("", Values(controls[1]));
  EXPECT_EQ("", controls[1].GetProperty("CONTROL_TYPE"));
}

// The current mark is tried before the parameter's own name: a parameter
// named like the mark gets the mark and no value from that node.
TEST_F(LogicalDriveControlsTest, TheCurrentMarkIsTriedBeforeTheParametersName) {
  const Node root = Root();
  const Node marked = Parameter(root, "ATTR_NAME_CURRENT_VALUE");
  Value(marked, "ATTR_VALUE_CURRENT_VALUE_TRUE");
  const VLKSAL::OperationControlList controls = Handler()->GetControls(root);
  ASSERT_EQ(1u, controls.size());
  EXPECT_EQ("", Values(controls[0]));
  EXPECT_EQ("0", controls[0].GetProperty("CURRENT_VALUE_INDEX"));
}

// The default mark does not end the rules: a parameter named like it gets
// the mark and the node's value.
TEST_F(LogicalDriveControlsTest, TheDefaultMarkIsAlsoReadAsTheParametersValue) {
  const Node root = Root();
  const Node marked = Parameter(root, "ATTR_NAME_DEFAULT_VALUE");
  Value(marked, "ATTR_VALUE_DEFAULT_VALUE_TRUE");
  const VLKSAL::OperationControlList controls = Handler()->GetControls(root);
  ASSERT_EQ(1u, controls.size());
  EXPECT_EQ("ATTR_VALUE_DEFAULT_VALUE_TRUE", Values(controls[0]));
  EXPECT_EQ("ATTR_VALUE_DEFAULT_VALUE_TRUE", controls[0].GetProperty("DEFAULT_VALUE"));
  EXPECT_EQ("0", controls[0].GetProperty("DEFAULT_VALUE_INDEX"));
}

TEST(CreateLogicalDriveAdjustmentsTest, PresetOptimisationAndThePasswordsOwnLabel) {
  const VLKSAL_PRIVATE::AdjustmentFamily adjust =
      VLKSAL_PRIVATE::AdjustmentFamilyFor("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
  ASSERT_TRUE(adjust);
  const char kOptimization[] = "ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED";
  const char kPlaintext[] = "ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME";
  const char kPassword[] = "ATTR_NAME_ENCRYPTION_PASSWORD";
  struct Case {
    const char* currentIndex;
    const char* current;
    const char* index;
  };
  const Case cases[] = {
      {"1", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE", "0"},
      {"0", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE", "0"},
      {"2", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE", "2"},
  };
  for (const Case& c : cases) {
    VLKSAL::OperationPage page("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    VLKSAL::OperationControl optimization;
    optimization.m_Name = kOptimization;
    optimization.m_Values.push_back("ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE");
    optimization.m_Values.push_back("ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
    optimization.AddProperty("DEFAULT_VALUE", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE");
    optimization.AddProperty("DEFAULT_VALUE_INDEX", c.currentIndex);
    optimization.AddProperty("CURRENT_VALUE", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE");
    optimization.AddProperty("CURRENT_VALUE_INDEX", c.currentIndex);
    page.m_Controls.push_back(optimization);
    adjust("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", page, Common::shared_ptr<Core::Device>());
    const VLKSAL::OperationControl& adjusted = page.m_Controls[0];
    EXPECT_EQ(c.current, adjusted.GetCurrentValue()) << c.currentIndex;
    EXPECT_EQ(c.current, adjusted.GetDefaultValue()) << c.currentIndex;
    EXPECT_EQ(c.index, adjusted.GetProperty("CURRENT_VALUE_INDEX")) << c.currentIndex;
    EXPECT_EQ(c.index, adjusted.GetProperty("DEFAULT_VALUE_INDEX")) << c.currentIndex;
    EXPECT_EQ(2u, adjusted.m_Values.size());
  }

  // Only the first control of the plaintext choice's true group is the
  // password to relabel.
  VLKSAL::OperationPage page("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
  VLKSAL::OperationControl plaintext;
  plaintext.m_Name = kPlaintext;
  VLKSAL::OperationControl password;
  password.m_Name = kPassword;
  password.m_Label = kPassword;
  VLKSAL::OperationControl role;
  role.m_Name = kPassword;
  role.m_Label = kPassword;
  VLKSAL::OperationControlList falseGroup;
  falseGroup.push_back(password);
  VLKSAL::OperationControlList trueGroup;
  trueGroup.push_back(password);
  trueGroup.push_back(role);
  typedef Common::pair<std::string, VLKSAL::OperationControlList> Group;
  plaintext.m_ChildControls.push_back(Group("ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_FALSE", falseGroup));
  plaintext.m_ChildControls.push_back(Group("ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE", trueGroup));
  page.m_Controls.push_back(plaintext);
  adjust("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", page, Common::shared_ptr<Core::Device>());
  const VLKSAL::OperationControl& adjusted = page.m_Controls[0];
  EXPECT_EQ(kPassword, adjusted.m_ChildControls[0].second[0].m_Label);
  EXPECT_EQ("STR_CRYPTO_PASSWORD", adjusted.m_ChildControls[1].second[0].m_Label);
  EXPECT_EQ(kPassword, adjusted.m_ChildControls[1].second[1].m_Label);
}

class DriveSelectionControlsTest : public DialogTopologyTest {
 protected:
  DriveSelectionControlsTest() : DialogTopologyTest("create-lab.json", "1") {}
  void TearDown() override {
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    DialogTopologyTest::TearDown();
  }
  std::string DriveId(const char* port, const char* bay) {
    const Handle drive =
        Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", port}, {"ATTR_NAME_BAY", bay}},
             controller);
    EXPECT_TRUE(drive) << port << ":" << bay;
    if (drive) Manager().AddDevice(Id(drive), drive);
    return Id(drive);
  }
  VLKSAL::OperationHandlerPtr Handler(const char* operation) {
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.push_back(Id(controller));
    return VLKSAL::SALOperationHandler::Create(operation);
  }
  // An interface value with its drive parameter and drives; bounds of ""
  // are left out.
  static void Interface(const Node& parameter, const char* value, bool isDefault, const char* maximum,
                        const char* minimum, std::initializer_list<std::string> drives) {
    const Node interface = Value(parameter, value, isDefault);
    const Node ids = Parameter(interface, "ATTR_NAME_UNIQUE_ID");
    if (*maximum) ids->SetAttribute(Core::Attribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", maximum));
    if (*minimum) ids->SetAttribute(Core::Attribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", minimum));
    for (const std::string& id : drives) Value(ids, id);
  }
};

TEST_F(DriveSelectionControlsTest, OneSelectorOfEveryInterfacesDrivesWithTheFirstBounds) {
  const std::string sas1 = DriveId("1I", "1"), sas2 = DriveId("1I", "2");
  const std::string ssd1 = DriveId("1I", "9"), ssd2 = DriveId("1I", "10");
  const std::string kFixed =
      "CONTROL_TYPE=DriveSelector\nDATA_TYPE=DeviceID\nCARDINALITY=Multiple\nUSE_INTERFACE_FILTER=Yes\nINCREMENT=1\n";
  struct Case {
    const char* operation;
    bool sasFirst;
    const char* sataMaximum;
    const char* sataMinimum;
    const char* sasMaximum;
    const char* sasMinimum;
    std::string properties;
  };
  const Case cases[] = {
      // SAS, the default, first: its bounds; SATA's are not read.
      {"OPERATION_WRITE_CREATE_ARRAY", true, "4", "2", "8", "1",
       kFixed + "DEFAULT_VALUE=ATTR_VALUE_INTERFACE_SAS\nMAXIMUM_SELECTION=8\nMINIMUM_SELECTION=1\n"},
      // SATA first: its bounds before the default interface.
      {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", false, "4", "2", "8", "1",
       kFixed + "MAXIMUM_SELECTION=4\nMINIMUM_SELECTION=2\nDEFAULT_VALUE=ATTR_VALUE_INTERFACE_SAS\n"},
      // A drive parameter with only a maximum ends the search for bounds.
      {"OPERATION_WRITE_CREATE_ARRAY", false, "4", "", "8", "1",
       kFixed + "MAXIMUM_SELECTION=4\nDEFAULT_VALUE=ATTR_VALUE_INTERFACE_SAS\n"},
  };
  for (const Case& c : cases) {
    const Node root = Root();
    const Node interfaces = Parameter(root, "ATTR_NAME_INTERFACE");
    if (c.sasFirst) Interface(interfaces, "ATTR_VALUE_INTERFACE_SAS", true, c.sasMaximum, c.sasMinimum, {sas1, sas2});
    Interface(interfaces, "ATTR_VALUE_INTERFACE_SATA", false, c.sataMaximum, c.sataMinimum, {ssd1, ssd2});
    if (!c.sasFirst) Interface(interfaces, "ATTR_VALUE_INTERFACE_SAS", true, c.sasMaximum, c.sasMinimum, {sas1, sas2});

    const VLKSAL::OperationControlList controls = Handler(c.operation)->GetControls(root);
    ASSERT_EQ(1u, controls.size()) << c.operation;
    const VLKSAL::OperationControl& selector = controls[0];
    const std::string name = c.operation == std::string("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0")
                                 ? "STR_MSG_SEL_PDRIVES_FOR_ARRAY_AND_RAID0"
                                 : "STR_MSG_SEL_PDRIVES_FOR_ARRAY";
    EXPECT_EQ(name, selector.m_Name);
    EXPECT_EQ(name, selector.m_Label);
    EXPECT_EQ(c.properties, Properties(selector)) << c.operation << " " << c.sasFirst;
    EXPECT_EQ(c.sasFirst ? sas1 + " " + sas2 + " " + ssd1 + " " + ssd2 : ssd1 + " " + ssd2 + " " + sas1 + " " + sas2,
              Values(selector));
    // One group entry per interface, whose positions name entries of the
    // value list.
    EXPECT_EQ("ATTR_NAME_INTERFACE", selector.m_GroupAttribute);
    ASSERT_EQ(2u, selector.m_Groups.size());
    for (const auto& entry : selector.m_Groups) {
      for (const auto& group : entry.second)
        for (const auto& sub : group.m_SubGroups)
          for (const auto& list : sub.second)
            for (unsigned int index : list.m_Indexes) {
              ASSERT_LT(index, selector.m_Values.size());
              const bool isSas = selector.m_Values[index] == sas1 || selector.m_Values[index] == sas2;
              EXPECT_EQ(entry.first == "ATTR_VALUE_INTERFACE_SAS", isSas) << entry.first << " " << index;
            }
    }
  }
  // A root without parameters gives no control.
  EXPECT_EQ(0u, Handler("OPERATION_WRITE_CREATE_ARRAY")->GetControls(Root()).size());
}

// The same control is carried from one parameter below the root to the
// next, one copy after each; the second copy's groups are the first's
// followed by those of all its values, so that SAS is listed twice.
TEST_F(DriveSelectionControlsTest, ASecondParameterCarriesTheControlAndItsGroupsOn) {
  const std::string sas1 = DriveId("1I", "1"), sas2 = DriveId("1I", "2");
  const Node root = Root();
  Interface(Parameter(root, "ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SAS", true, "8", "1", {sas1});
  Interface(Parameter(root, "ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SAS", false, "", "", {sas2});

  const VLKSAL::OperationControlList controls = Handler("OPERATION_WRITE_CREATE_ARRAY")->GetControls(root);
  ASSERT_EQ(2u, controls.size());
  EXPECT_EQ(sas1, Values(controls[0]));
  EXPECT_EQ(sas1 + " " + sas2, Values(controls[1]));
  ASSERT_EQ(1u, controls[0].m_Groups.size());
  ASSERT_EQ(2u, controls[1].m_Groups.size());
  const std::size_t counts[] = {1, 2};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ("ATTR_VALUE_INTERFACE_SAS", controls[1].m_Groups[i].first) << i;
    const VLKSAL::Group& plain = controls[1].m_Groups[i].second[0];
    ASSERT_EQ(1u, plain.m_SubGroups.size()) << i;
    for (const VLKSAL::SortList& list : plain.m_SubGroups[0].second)
      EXPECT_EQ(counts[i], list.m_Indexes.size()) << i << " " << list.m_Name;
  }
}

}  // namespace
