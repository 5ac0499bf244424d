// The dialog records: control accessors, the page's searches and setters,
// the affected types, the page copy, the index sort and the current
// operation's targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_records.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"

namespace {

using VLKSAL::OperationControl;
using VLKSAL::OperationPage;

OperationControl Control(const std::string& name) {
  OperationControl control;
  control.m_Name = name;
  return control;
}

// Top-level A and B; A holds a child list with another B.
OperationPage PageWithNestedB() {
  OperationPage page("OPERATION_TEST");
  OperationControl a = Control("A");
  VLKSAL::OperationControlList children;
  children.push_back(Control("B"));
  // Child controls sit in pairs of a group name and a list, so the nested B is reached as
  // m_ChildControls[0].second[0], the path the tests below follow.
  a.m_ChildControls.push_back(Common::pair<std::string, VLKSAL::OperationControlList>("group", children));
  page.m_Controls.push_back(a);
  page.m_Controls.push_back(Control("B"));
  return page;
}

TEST(OperationRecordsTest, ControlProperties) {
  OperationControl control;
  EXPECT_EQ("NORMAL", control.m_State);
  EXPECT_EQ("", control.GetCurrentValue());
  // SetProperty only changes a property that already exists; with none of that name the call is
  // dropped and the list stays empty.
  control.SetProperty("MAXIMUM_VALUE", "9");
  EXPECT_EQ(0u, control.m_Properties.size());
  // AppendPropertyValue creates a missing property and otherwise joins with a bar, so "1" then "2"
  // leaves one entry holding "1|2".
  control.AppendPropertyValue("CURRENT_VALUE", "1");
  control.AppendPropertyValue("CURRENT_VALUE", "2");
  ASSERT_EQ(1u, control.m_Properties.size());
  EXPECT_EQ("1|2", control.GetCurrentValue());
  // The bar depends on the property being present, not on it having text: an empty value followed
  // by "3" reads "|3".
  control.AddProperty("DEFAULT_VALUE", "");
  control.AppendPropertyValue("DEFAULT_VALUE", "3");
  EXPECT_EQ("|3", control.GetDefaultValue());
  control.SetControlType("COMBO");
  // AddProperty does not look for an existing name, so CONTROL_TYPE is now held twice. Setting and
  // reading both use the first match: LIST replaces COMBO while the last entry stays SECOND.
  control.AddProperty("CONTROL_TYPE", "SECOND");
  control.SetControlType("LIST");
  EXPECT_EQ("LIST", control.GetProperty("CONTROL_TYPE"));
  EXPECT_EQ("SECOND", control.m_Properties[control.m_Properties.size() - 1].second);

  control.AddMessage("k", "NOTE", "STR_ONE");
  // Messages under one key gather in a single entry in call order, whatever their level.
  control.AddMessage("k", "WARNING", "STR_TWO");
  ASSERT_EQ(1u, control.m_MessagesByKey.size());
  ASSERT_EQ(2u, control.m_MessagesByKey[0].second.size());
  EXPECT_EQ("WARNING", control.m_MessagesByKey[0].second[1].m_Level);
  // An unknown group name yields an empty list, so callers can take its size without checking
  // first.
  EXPECT_EQ(0u, control.GetChildControls("none").size());
}

TEST(OperationRecordsTest, PageSearchesAndSetters) {
  OperationPage page = PageWithNestedB();
  // These pointers refer to elements inside the page's lists. They are used only until the
  // push_back further down, which may move the elements; after it the test goes by index.
  OperationControl* topB = &page.m_Controls[1];
  OperationControl* childB = &page.m_Controls[0].m_ChildControls[0].second[0];
  EXPECT_EQ(topB, page.FindControl("B", false));
  // The deep search still returns the top-level B, although A and its child B come earlier in the
  // list: the top level is tried before any children.
  EXPECT_EQ(topB, page.FindControl("B", true));

  OperationPage nested("OPERATION_TEST");
  // This page holds only A, so B can be found solely by descending into A's child list.
  nested.m_Controls.push_back(PageWithNestedB().m_Controls[0]);
  EXPECT_EQ(nullptr, nested.FindControl("B", false));
  EXPECT_EQ(&nested.m_Controls[0].m_ChildControls[0].second[0], nested.FindControl("B", true));
  // A page read through a const reference finds the same controls.
  const OperationPage& viewed = nested;
  EXPECT_EQ(nullptr, viewed.FindControl("B", false));
  EXPECT_EQ(&nested.m_Controls[0].m_ChildControls[0].second[0], viewed.FindControl("B", true));
  EXPECT_EQ(&nested.m_Controls[0], viewed.FindControl("A", false));
  EXPECT_FALSE(nested.HasControl("C", true));

  // Type and label are written to every B, nested ones included, unlike the state, suppressed and
  // marked setters checked below.
  page.SetControlType("B", "EDIT");
  EXPECT_EQ("EDIT", topB->GetProperty("CONTROL_TYPE"));
  EXPECT_EQ("EDIT", childB->GetProperty("CONTROL_TYPE"));
  page.SetControlLabel("B", "STR_B");
  EXPECT_EQ("STR_B", topB->m_Label);
  EXPECT_EQ("STR_B", childB->m_Label);

  // A second top-level B shows how far each setter goes: suppression and state reach both
  // top-level matches but leave the nested B alone.
  page.m_Controls.push_back(Control("B"));
  EXPECT_TRUE(page.SetControlSuppressed("B", true));
  page.SetControlState("B", "HIDDEN");
  EXPECT_TRUE(page.m_Controls[1].m_Suppressed && page.m_Controls[2].m_Suppressed);
  EXPECT_EQ("HIDDEN", page.m_Controls[2].m_State);
  EXPECT_FALSE(page.m_Controls[0].m_ChildControls[0].second[0].m_Suppressed);
  EXPECT_EQ("NORMAL", page.m_Controls[0].m_ChildControls[0].second[0].m_State);
  // Marking stops at the first top-level match, so the B at index 2 stays unmarked.
  EXPECT_TRUE(page.SetControlMarked("B", true));
  EXPECT_TRUE(page.m_Controls[1].m_Marked);
  EXPECT_FALSE(page.m_Controls[2].m_Marked);
  // The result tells whether a control of that name was found; C does not exist.
  EXPECT_FALSE(page.SetControlSuppressed("C", true));
  OperationPage::SetControlSuppressedIn(page.m_Controls, "B", false);
  EXPECT_FALSE(page.m_Controls[1].m_Suppressed || page.m_Controls[2].m_Suppressed);
}

TEST(OperationRecordsTest, AffectedTypesAndPageCopy) {
  OperationPage page("OPERATION_TEST");
  page.AddAffectedType("TypePort");
  page.AddAffectedType("TypePort");
  EXPECT_EQ(1u, page.m_AffectedTypes.size());
  // TypePort was the sole entry before the fill and ends up last of 19, so the fill imposes its
  // own order and does not append to what was there.
  page.FillAllSALTypes();
  ASSERT_EQ(19u, page.m_AffectedTypes.size());
  EXPECT_EQ("TypeCorvexController", page.m_AffectedTypes[0]);
  EXPECT_EQ("TypeStorageEnclosure", page.m_AffectedTypes[2]);
  EXPECT_EQ("TypePort", page.m_AffectedTypes[18]);

  VLKSAL::OperationPagePtr source(new OperationPage("OPERATION_SOURCE"));
  source->m_AuxiliaryTexts.push_back("theirs");
  source->m_Result = "Executed";
  source->m_NextOperation = "OPERATION_NEXT";
  page.m_AuxiliaryTexts.push_back("mine");
  // Assign takes over the operation, result and next operation, but the target keeps its own
  // auxiliary texts, neither replaced by nor joined with the source's.
  page.Assign(source);
  EXPECT_EQ("OPERATION_SOURCE", page.m_Operation);
  EXPECT_EQ("Executed", page.m_Result);
  EXPECT_EQ("OPERATION_NEXT", page.m_NextOperation);
  ASSERT_EQ(1u, page.m_AuxiliaryTexts.size());
  EXPECT_EQ("mine", page.m_AuxiliaryTexts[0]);
}

TEST(OperationRecordsTest, ButtonsAndNumberTexts) {
  OperationPage page("OPERATION_TEST");
  Common::vector<VLKSAL::OperationButton> buttons;
  buttons.push_back(VLKSAL::OperationButton("Dismiss", "", "STR_DISMISS", true));
  page.SetButtons(buttons);
  // The argument is the page's own list, so a setter that cleared the member before copying would
  // lose the button.
  page.SetButtons(page.m_Buttons);
  ASSERT_EQ(1u, page.m_Buttons.size());
  page.SetButtons(Common::vector<VLKSAL::OperationButton>());
  EXPECT_EQ(0u, page.m_Buttons.size());
  // An empty text still counts as one entry in the message.
  EXPECT_EQ(1u, VLKSAL::OperationMessage("NOTE", "").m_Texts.size());
  EXPECT_EQ("0", VLKSAL_PRIVATE::UInt64ToText(0));
  EXPECT_EQ("1000", VLKSAL_PRIVATE::UInt64ToText(1000));
  // The largest 64-bit value, 2^64 - 1, must come out with all 20 digits.
  EXPECT_EQ("18446744073709551615", VLKSAL_PRIVATE::UInt64ToText(~0ull));
}

TEST(OperationRecordsTest, SortIndexes) {
  struct Case {
    std::vector<unsigned int> in;
    std::vector<unsigned int> out;
  } cases[] = {{{2, 0, 1}, {0, 1, 2}}, {{7}, {7}}, {{3, 3, 1, 2}, {1, 2, 3, 3}}};
  for (const Case& c : cases) {
    Common::vector<unsigned int> indexes;
    for (unsigned int i : c.in) indexes.push_back(i);
    // The upper bound is the size, one past the last index. The predicate is a strict less-than,
    // and equal values are all kept: 3, 3, 1, 2 becomes 1, 2, 3, 3.
    VLKSAL_PRIVATE::SortIndexes(indexes, 0, static_cast<unsigned int>(indexes.size()),
                                [](unsigned int a, unsigned int b) { return a < b; });
    for (unsigned int i = 0; i < c.out.size(); ++i) EXPECT_EQ(c.out[i], indexes[i]);
  }
}

// The current operation's targets: the selection when there is one, else
// the master device, which then is selected too; with neither, only the
// operation name changes. The master is the controller "TN:c".
class OperationTargetsTest : public SalTest::InstalledTreeTest {};

TEST_F(OperationTargetsTest, TargetsAreTheSelectionOrElseTheMaster) {
  using VLKSAL_PRIVATE::SALGlobals;
  struct Case {
    std::vector<std::string> selection;
    bool master;
    std::vector<std::string> targets;
    std::vector<std::string> selectionAfter;
  };
  const Case cases[] = {
      {{"TN:y", "TN:x"}, true, {"TN:y", "TN:x"}, {"TN:y", "TN:x"}},
      {{}, true, {"TN:c"}, {"TN:c"}},
      {{}, false, {"TN:old"}, {}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh selection because the call may write to it: the master case
    // leaves "TN:c" selected, which would send the next case down the selection path.
    SALGlobals.m_selectedDeviceIds.clear();
    for (const std::string& id : c.selection) SALGlobals.m_selectedDeviceIds.push_back(id);
    SALGlobals.m_operationTexts.clear();
    // The old target shows whether the list was replaced or left alone: it must vanish in the
    // first two cases and survive in the third.
    SALGlobals.m_operationTexts.push_back("TN:old");
    SALGlobals.m_deviceManager.m_masterDevice = c.master ? controller : SalTest::DevicePtr();
    SALGlobals.m_currentOperationName = "OPERATION_BEFORE";
    // The call succeeds even with neither a selection nor a master, so true does not mean that the
    // targets were renewed.
    EXPECT_TRUE(VLKSAL_PRIVATE::SetOperationTargets("OPERATION_TEST"));
    EXPECT_EQ("OPERATION_TEST", SALGlobals.m_currentOperationName);
    std::vector<std::string> targets(SALGlobals.m_operationTexts.begin(), SALGlobals.m_operationTexts.end());
    std::vector<std::string> selected(SALGlobals.m_selectedDeviceIds.begin(), SALGlobals.m_selectedDeviceIds.end());
    EXPECT_EQ(c.targets, targets) << c.selection.size() << c.master;
    EXPECT_EQ(c.selectionAfter, selected) << c.selection.size() << c.master;
  }
  VLKSAL_PRIVATE::ClearCurrentPage();
}

}  // namespace
