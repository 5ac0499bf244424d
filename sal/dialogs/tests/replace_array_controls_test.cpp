// The drive selector of the replace-array handler on small capability
// trees, with the drives of a copy of transform-lab.json registered as a
// client's lists register them: which parameters it walks, its limits,
// values and marks, and its interface groups. No factory row makes this
// handler: the replace page a client opens is the generic one.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/capability.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/tests/capability_tree_builders.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using capability_test::Node;
using capability_test::Properties;
using capability_test::Value;

Node Parameter(const Node& parent, const char* name, const capability_test::Props& attributes = {}) {
  return capability_test::Parameter(parent, name, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE",
                                    "ATTR_VALUE_INSTANCE_RANGE_CLOSED", attributes);
}

std::string Values(const VLKSAL::OperationControl& control) {
  std::string out;
  for (auto it = control.m_Values.begin(); it != control.m_Values.end(); ++it) out += "[" + *it + "]";
  return out;
}

const char kHead[] =
    "CONTROL_TYPE=DriveSelector\nDATA_TYPE=DeviceID\nCARDINALITY=Multiple\nUSE_INTERFACE_FILTER=Yes\n";

class ReplaceArrayControlsTest : public DialogTopologyTest {
 protected:
  ReplaceArrayControlsTest() : DialogTopologyTest("transform-lab.json", "") {}

  void SetUp() override {
    DialogTopologyTest::SetUp();
    for (const char* bay : {"8", "9", "13"}) {
      const Handle drive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}});
      ASSERT_TRUE(drive) << bay;
      Manager().AddDevice(Id(drive), drive);
      drives.push_back(Id(drive));
    }
  }
  VLKSAL::OperationControlList Build(const Node& root) {
    VLKSAL::SALReplaceArrayOperationHandler handler("OPERATION_WRITE_REPLACE_ARRAY");
    return handler.GetControls(root);
  }

  std::vector<std::string> drives;  // 1I:1:8 and 1I:1:9 SAS, 1I:1:13 SATA
};

TEST_F(ReplaceArrayControlsTest, TheDrivesDirectlyUnderTheOperationGiveOneSelectorWithTheirMarks) {
  const Node root(new Core::Capability());
  const Node ids = Parameter(root, "ATTR_NAME_UNIQUE_ID",
                             {{"ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", "2"}, {"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", "x4"}});
  Value(ids, drives[0]);
  Value(ids, drives[1], true, true);
  Value(ids, drives[2], true);
  const VLKSAL::OperationControlList controls = Build(root);
  ASSERT_EQ(1u, controls.size());
  const VLKSAL::OperationControl& selector = controls[0];
  EXPECT_EQ("STR_MSG_SEL_SPARES", selector.m_Name);
  EXPECT_EQ("STR_MSG_SEL_SPARES", selector.m_Label);
  // The limits as the capability states them; default pairs before
  // current ones.
  EXPECT_EQ(std::string(kHead) + "MAXIMUM_SELECTION=x4\nMINIMUM_SELECTION=2\nDEFAULT_VALUE=" + drives[1] + "|" + drives[2] +
                "\nDEFAULT_VALUE_INDEX=1|2\nCURRENT_VALUE=" + drives[1] + "\nCURRENT_VALUE_INDEX=1\n",
            Properties(selector));
  EXPECT_EQ("[" + drives[0] + "][" + drives[1] + "][" + drives[2] + "]", Values(selector));
  EXPECT_EQ("ATTR_NAME_INTERFACE", selector.m_GroupAttribute);
  EXPECT_EQ(2u, selector.m_Groups.size());  // SAS and SATA
}

TEST_F(ReplaceArrayControlsTest, UnderASpareRebuildModeOnlyItsFirstValueCounts) {
  const Node root(new Core::Capability());
  Value(Parameter(root, "ATTR_NAME_OTHER"), drives[2]);
  const Node modes = Parameter(root, "ATTR_NAME_SPARE_REBUILD_MODE");
  const Node dedicated = Value(modes, "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED");
  const Node roaming = Value(modes, "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING");
  const Node ids = Parameter(dedicated, "ATTR_NAME_UNIQUE_ID");
  // A value node without the parameter's attribute is an empty entry and
  // still counts for the indexes after it.
  ids->AddChild(Node(new Core::Capability()));
  Value(ids, drives[0], true);
  Value(Parameter(roaming, "ATTR_NAME_UNIQUE_ID"), drives[1], true);
  const VLKSAL::OperationControlList controls = Build(root);
  ASSERT_EQ(1u, controls.size());
  EXPECT_EQ(std::string(kHead) + "DEFAULT_VALUE=" + drives[0] + "\nDEFAULT_VALUE_INDEX=1\n", Properties(controls[0]));
  EXPECT_EQ("[][" + drives[0] + "]", Values(controls[0]));

  // Without any mark: no default or current pair at all.
  const Node plain(new Core::Capability());
  Value(Parameter(plain, "ATTR_NAME_UNIQUE_ID"), drives[0]);
  ASSERT_EQ(1u, Build(plain).size());
  EXPECT_EQ(kHead, Properties(Build(plain)[0]));
}

TEST_F(ReplaceArrayControlsTest, TreesOfOtherShapesGiveOneSelectorPerParameterOrNone) {
  // A spare-rebuild parameter without values, an empty tree, no tree.
  const Node bare(new Core::Capability());
  Parameter(bare, "ATTR_NAME_SPARE_REBUILD_MODE");
  EXPECT_TRUE(Build(bare).empty());
  EXPECT_TRUE(Build(Node(new Core::Capability())).empty());
  EXPECT_TRUE(Build(Node()).empty());

  // Two drive parameters: each selector holds its own drives and marks.
  const Node two(new Core::Capability());
  Value(Parameter(two, "ATTR_NAME_UNIQUE_ID", {{"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", "1"}}), drives[0], true);
  Value(Parameter(two, "ATTR_NAME_SPARE_ID"), drives[1]);
  const VLKSAL::OperationControlList controls = Build(two);
  ASSERT_EQ(2u, controls.size());
  EXPECT_EQ(std::string(kHead) + "MAXIMUM_SELECTION=1\nDEFAULT_VALUE=" + drives[0] + "\nDEFAULT_VALUE_INDEX=0\n",
            Properties(controls[0]));
  EXPECT_EQ(kHead, Properties(controls[1]));
  EXPECT_EQ("[" + drives[1] + "]", Values(controls[1]));
}

TEST_F(ReplaceArrayControlsTest, NoOperationNameMakesTheReplaceHandler) {
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_REPLACE_ARRAY");
  ASSERT_TRUE(handler);
  EXPECT_EQ(nullptr, dynamic_cast<VLKSAL::SALReplaceArrayOperationHandler*>(handler.get()));
}

}  // namespace
