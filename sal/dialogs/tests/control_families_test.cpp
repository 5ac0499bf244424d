// One capability tree built by the generic control builder and by the
// create-logical-drive dialog's, both on array C of a copy of
// reshape-lab.json (six data drives): where their controls part ways
// (kinds, marks, unnamed values, the interface selector, the skipped
// parameters, the array of the full stripe, the last touches).

#include <gtest/gtest.h>

#include <string>

#include "core/capability.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/tests/capability_tree_builders.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/sal_globals.h"

namespace {

using capability_test::Node;
using capability_test::Value;

Node Parameter(const Node& parent, const char* name, const char* range) {
  return capability_test::Parameter(parent, name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE", range);
}

// Every control below controls, one line a control and its properties,
// values and child groups indented below it.
void Dump(const VLKSAL::OperationControlList& controls, const std::string& indent, std::string& out) {
  for (auto control = controls.begin(); control != controls.end(); ++control) {
    out += indent + control->m_Name + " (" + control->m_Label + ")\n";
    for (auto it = control->m_Properties.begin(); it != control->m_Properties.end(); ++it)
      out += indent + "  " + it->first + "=" + it->second + "\n";
    out += indent + "  values:";
    for (auto it = control->m_Values.begin(); it != control->m_Values.end(); ++it) out += " [" + *it + "]";
    out += "\n";
    for (auto group = control->m_ChildControls.begin(); group != control->m_ChildControls.end(); ++group) {
      out += indent + "  under " + group->first + ":\n";
      Dump(group->second, indent + "    ", out);
    }
  }
}

class ControlFamiliesTest : public DialogTopologyTest {
 protected:
  ControlFamiliesTest() : DialogTopologyTest("reshape-lab.json", "") {}
  void TearDown() override {
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    DialogTopologyTest::TearDown();
  }
  // The handler of operation on array C, as the client's request for its
  // page makes it.
  VLKSAL::OperationHandlerPtr Handler(const char* operation) {
    const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "C"}}, controller);
    EXPECT_EQ(6u, VLKSAL_PRIVATE::GetArrayDataDriveIds(array).size());
    Manager().AddDevice(Id(array), array);
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.push_back(Id(array));
    const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(operation);
    EXPECT_EQ(array.get(), handler->GetTargetDevice().get()) << operation;
    return handler;
  }
};

TEST_F(ControlFamiliesTest, GenericAndCreateLogicalDriveControlsOfOneTree) {
  const Node root(new Core::Capability());
  const Node raid = Parameter(root, "ATTR_NAME_RAID", "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
  raid->SetAttribute(Core::Attribute("ATTR_NAME_MAXIMUM_VALUE", "9"));
  raid->SetAttribute(Core::Attribute("ATTR_NAME_UNITS", "MiB"));
  Value(raid, "ATTR_VALUE_RAID_0", false, true);
  Value(raid, "ATTR_VALUE_RAID_1", true)->RemoveAttribute("ATTR_NAME_RAID");
  const Node raid5 = Value(raid, "ATTR_VALUE_RAID_5", true);
  Value(Parameter(raid5, "ATTR_NAME_STRIPE_SIZE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"), "128", true);
  const Node sas = Value(Parameter(root, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"),
                         "ATTR_VALUE_INTERFACE_SAS", true);
  Parameter(sas, "ATTR_NAME_UNIQUE_ID", "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
  Parameter(root, "ATTR_NAME_NEW_PASSWORD", "ATTR_VALUE_INSTANCE_RANGE_OPEN");
  Value(Parameter(root, "ATTR_NAME_VOLUME_VISIBLE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"), "ATTR_VALUE_TRUE", true);

  struct Case {
    const char* operation;
    const char* controls;
  };
  const Case cases[] = {
      // Kinds from the parameter's attributes, every other attribute a
      // property, marks joined, a value without the parameter's name kept
      // as "", the strip's full stripe over the target's parent (the
      // controller: no data drives, so RAID 5's one parity drive wraps in
      // 32 bits, (0 - 1) x 128 halved), the interface a drive selector of
      // its drives, the new password's touches, no parameter skipped.
      {"OPERATION_WRITE_HEAL_ARRAY",
       "ATTR_NAME_RAID (ATTR_NAME_RAID)\n"
       "  CARDINALITY=Single\n"
       "  DATA_TYPE=String\n"
       "  MAXIMUM_VALUE=9\n"
       "  ATTR_NAME_UNITS=MiB\n"
       "  CONTROL_TYPE=Radio\n"
       "  CURRENT_VALUE=ATTR_VALUE_RAID_0\n"
       "  CURRENT_VALUE_INDEX=0\n"
       "  DEFAULT_VALUE=|ATTR_VALUE_RAID_5\n"
       "  DEFAULT_VALUE_INDEX=1|2\n"
       "  values: [ATTR_VALUE_RAID_0] [] [ATTR_VALUE_RAID_5]\n"
       "  under ATTR_VALUE_RAID_5:\n"
       "    ATTR_NAME_STRIPE_SIZE (ATTR_NAME_STRIPE_SIZE)\n"
       "      CARDINALITY=Single\n"
       "      DATA_TYPE=Integer\n"
       "      CONTROL_TYPE=SelectTable\n"
       "      DEFAULT_VALUE=64|2147483584\n"
       "      DEFAULT_VALUE_INDEX=0\n"
       "      values: [64|2147483584]\n"
       "ATTR_NAME_UNIQUE_ID (ATTR_NAME_UNIQUE_ID)\n"
       "  CONTROL_TYPE=DriveSelector\n"
       "  DATA_TYPE=DeviceID\n"
       "  USE_INTERFACE_FILTER=Yes\n"
       "  CARDINALITY=Single\n"
       "  values:\n"
       "ATTR_NAME_NEW_PASSWORD (ATTR_NAME_NEW_PASSWORD)\n"
       "  CARDINALITY=Single\n"
       "  DATA_TYPE=String\n"
       "  CONTROL_TYPE=SetPassword\n"
       "  ASCII_ONLY=TRUE\n"
       "  PASSWORD_TYPE=USER\n"
       "  values:\n"
       "ATTR_NAME_VOLUME_VISIBLE (ATTR_NAME_VOLUME_VISIBLE)\n"
       "  CARDINALITY=Single\n"
       "  DATA_TYPE=String\n"
       "  CONTROL_TYPE=Radio\n"
       "  DEFAULT_VALUE=ATTR_VALUE_TRUE\n"
       "  DEFAULT_VALUE_INDEX=0\n"
       "  values: [ATTR_VALUE_TRUE]\n"},
      // Kinds from the dialog's table (none for a parameter not in it),
      // only the bounds read of the other attributes, a pair per mark, a
      // value without the parameter's name left out (its index still
      // counted), the full stripe over the target array's five data
      // drives at RAID 5, the interface an ordinary choice, no touches,
      // the volume's visibility never offered.
      {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
       "ATTR_NAME_RAID (ATTR_NAME_RAID)\n"
       "  CONTROL_TYPE=Radio\n"
       "  DATA_TYPE=String\n"
       "  CARDINALITY=Single\n"
       "  MAXIMUM_VALUE=9\n"
       "  CURRENT_VALUE=ATTR_VALUE_RAID_0\n"
       "  CURRENT_VALUE_INDEX=0\n"
       "  DEFAULT_VALUE=\n"
       "  DEFAULT_VALUE_INDEX=1\n"
       "  DEFAULT_VALUE=ATTR_VALUE_RAID_5\n"
       "  DEFAULT_VALUE_INDEX=2\n"
       "  values: [ATTR_VALUE_RAID_0] [ATTR_VALUE_RAID_5]\n"
       "  under ATTR_VALUE_RAID_5:\n"
       "    ATTR_NAME_STRIPE_SIZE (ATTR_NAME_STRIPE_SIZE)\n"
       "      CONTROL_TYPE=SelectTable\n"
       "      DATA_TYPE=Integer\n"
       "      CARDINALITY=Single\n"
       "      DEFAULT_VALUE=64|320\n"
       "      DEFAULT_VALUE_INDEX=0\n"
       "      values: [64|320]\n"
       "ATTR_NAME_INTERFACE (ATTR_NAME_INTERFACE)\n"
       "  DEFAULT_VALUE=ATTR_VALUE_INTERFACE_SAS\n"
       "  DEFAULT_VALUE_INDEX=0\n"
       "  values: [ATTR_VALUE_INTERFACE_SAS]\n"
       "  under ATTR_VALUE_INTERFACE_SAS:\n"
       "    ATTR_NAME_UNIQUE_ID (ATTR_NAME_UNIQUE_ID)\n"
       "      values:\n"
       "ATTR_NAME_NEW_PASSWORD (ATTR_NAME_NEW_PASSWORD)\n"
       "  values:\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    Dump(Handler(c.operation)->GetControls(root), "", out);
    EXPECT_EQ(c.controls, out) << c.operation;
  }
}

}  // namespace
