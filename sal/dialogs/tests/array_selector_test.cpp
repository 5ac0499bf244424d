// A selector of arrays on a dialog page, on a copy of extend-lab.json with
// the application layer started as the tool starts it: the control
// builder groups the arrays it offers by array type.

#include <gtest/gtest.h>

#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

// The move dialog of a logical drive on a copy of extend-lab.json, opened
// as a client opens it: arrays A and C hold four data drives each, so the
// drive on A may move to C.
class ArraySelectorTest : public ViewsTopologyTest {
 protected:
  ArraySelectorTest() : ViewsTopologyTest("extend-lab.json") {}
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    ViewsTopologyTest::TearDown();
  }
};

const VLKSAL::OperationControl* FirstWithValue(const VLKSAL::OperationControlList& controls, const std::string& value) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (!it->m_Values.empty() && it->m_Values[0] == value) return &*it;
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group) {
      if (const VLKSAL::OperationControl* found = FirstWithValue(group->second, value)) return found;
    }
  }
  return nullptr;
}

TEST_F(ArraySelectorTest, AnArraySelectorIsGroupedByArrayType) {
  const Handle controller = Controller("0");
  ASSERT_TRUE(controller);
  Manager().AddDevice(Id(controller), controller);
  ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
  const Handle source = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "A"}}, controller);
  const Handle target = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "C"}}, controller);
  ASSERT_TRUE(source);
  ASSERT_TRUE(target);
  const Handle drive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}, source);
  ASSERT_TRUE(drive);
  Manager().AddDevice(Id(target), target);
  Manager().AddDevice(Id(drive), drive);
  ASSERT_TRUE(VLKSAL::SelectDevice(Id(drive)));

  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_MOVE_LOGICAL_DRIVE");
  ASSERT_TRUE(page);
  const VLKSAL::OperationControl* arrays = FirstWithValue(page->m_Controls, Id(target));
  ASSERT_TRUE(arrays);
  EXPECT_EQ("Yes", arrays->GetProperty("USE_INTERFACE_FILTER"));
  EXPECT_EQ("ATTR_NAME_ARRAY_TYPE", arrays->m_GroupAttribute);
  ASSERT_EQ(1u, arrays->m_Groups.size());
  EXPECT_EQ("ATTR_VALUE_ARRAY_TYPE_DATA", arrays->m_Groups[0].first);
  ASSERT_EQ(1u, arrays->m_Groups[0].second.size());
  EXPECT_EQ("None", arrays->m_Groups[0].second[0].m_Name);
}

}  // namespace
