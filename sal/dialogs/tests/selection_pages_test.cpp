// The dialogs of several selected drives on a copy of create-lab.json
// (slot 1: unassigned SAS drives) and of led-lab.json, the application
// layer started as the tool starts it and the drives selected as a client
// selects them: creating an array of them, erasing them and blinking their
// LEDs, with the blink checked in the saved topology.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using VLKSAL_PRIVATE::SALGlobals;

class SelectionPagesTest : public DialogTopologyTest {
 protected:
  explicit SelectionPagesTest(const char* topology = "create-lab.json", const char* slot = "1")
      : DialogTopologyTest(topology, slot) {}

  // Registers the drives at those bays of port 1I, as the client's drive
  // list does, and selects them in that order.
  Common::vector<std::string> SelectDrives(std::initializer_list<const char*> bays) {
    Common::vector<std::string> ids;
    for (const char* bay : bays) {
      const Handle drive =
          Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}},
               controller);
      EXPECT_TRUE(drive) << bay;
      if (!drive) continue;
      Manager().AddDevice(Id(drive), drive);
      ids.push_back(Id(drive));
    }
    EXPECT_TRUE(VLKSAL::SelectDevices(ids));
    return ids;
  }
  nlohmann::json Saved() { return nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0]; }

};

// led-lab.json: a controller of RAID ports only, whose drives 1I:1:1 and
// 1I:1:2 each take an identification blink.
class BlinkDialogTest : public SelectionPagesTest {
 protected:
  BlinkDialogTest() : SelectionPagesTest("led-lab.json", "1") {}
};

// The selected drives answer the dialog's drive question: they are checked
// as the page's own answer is, and the array made of them leads into its
// first logical drive's page.
TEST_F(SelectionPagesTest, CreatingAnArrayHandsTheSelectedDrivesToTheDialog) {
  const Common::vector<std::string> ids = SelectDrives({"3", "1", "2"});
  ASSERT_EQ(3u, ids.size());
  const std::string before = ReadFile(TopologyPath());
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY");
  ASSERT_TRUE(page);
  EXPECT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", page->m_Operation);
  EXPECT_EQ(page.get(), VLKSAL_PRIVATE::CurrentPage().get());
  const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
  ASSERT_TRUE(array);
  const Common::vector<std::string> dataDrives = VLKSAL_PRIVATE::GetArrayDataDriveIds(array);
  std::vector<std::string> members(dataDrives.begin(), dataDrives.end());
  std::vector<std::string> selected(ids.begin(), ids.end());
  std::sort(members.begin(), members.end());
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, members);
  ASSERT_EQ(1u, SALGlobals.m_operationTexts.size());
  EXPECT_EQ(Id(array), SALGlobals.m_operationTexts[0]);
  // The controller keeps the array only once a logical drive is on it.
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

// The page handed over after the array is made is the one the client's
// next answers go to: its default answers make the logical drive on the
// new array, which the controller then keeps.
TEST_F(SelectionPagesTest, TheNewArraysLogicalDrivePageTakesTheNextAnswers) {
  SelectDrives({"3", "1", "2"});
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY");
  ASSERT_TRUE(page);
  ASSERT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", page->m_Operation);
  VLKSAL::AnswerList answers;
  PageAnswers(page->m_Controls, answers);
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(done);
  EXPECT_EQ("ExecutedWithMessage", done->m_Result);
  const nlohmann::json arrays = Saved()["arrays"];
  ASSERT_EQ(1u, arrays.size()) << arrays.dump();
  EXPECT_EQ(3u, arrays[0]["dataDrives"].size()) << arrays.dump();
  EXPECT_EQ(1u, arrays[0]["logicalDrives"].size()) << arrays.dump();
}

TEST_F(SelectionPagesTest, RiskySelectedDrivesAskBeforeAnArrayIsMade) {
  // 1I:1:8 is twice the size of 1I:1:1.
  SelectDrives({"1", "8"});
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY");
  ASSERT_TRUE(page);
  EXPECT_EQ("ConfirmNeeded", page->m_Result);
  ASSERT_FALSE(page->m_ConfirmMessages.empty());
  EXPECT_EQ("STR_WARNING_MIXED_CAP_CREATE", page->m_ConfirmMessages[0].m_Texts[0]);
  EXPECT_FALSE(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller));
}

TEST_F(SelectionPagesTest, ErasingOpensTheEraseDialogOnTheDrivesController) {
  SelectDrives({"1", "2"});
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_ERASE_DRIVES");
  ASSERT_TRUE(page);
  EXPECT_EQ("OPERATION_WRITE_ERASE_DRIVES", page->m_Operation);
  EXPECT_EQ("", page->m_Result);
  // The erase page's own notes; no error.
  ASSERT_EQ(3u, page->m_Messages.size());
  EXPECT_EQ("STR_NOTE_ERASE", page->m_Messages[0].m_Texts[0]);
  EXPECT_EQ("STR_NOTE_ERASE_MUL_LD", page->m_Messages[1].m_Texts[0]);
  EXPECT_EQ("STR_NOTE_ERASE_LD_2", page->m_Messages[2].m_Texts[0]);
  ASSERT_TRUE(VLKSAL_PRIVATE::CurrentPage());
  EXPECT_NE(page.get(), VLKSAL_PRIVATE::CurrentPage().get());
  EXPECT_EQ("OPERATION_WRITE_ERASE_DRIVES", VLKSAL_PRIVATE::CurrentPage()->m_Operation);
  // The answers go to the groups the client was handed.
  EXPECT_LT(0u, page->m_Controls.size());
  EXPECT_EQ(page->m_Controls.size(), VLKSAL_PRIVATE::CurrentPage()->m_Controls.size());
  ASSERT_EQ(1u, SALGlobals.m_operationTexts.size());
  EXPECT_EQ(Id(controller), SALGlobals.m_operationTexts[0]);
}

TEST_F(BlinkDialogTest, BlinkingTheSelectedDrivesAndSwitchingThemOff) {
  const Common::vector<std::string> ids = SelectDrives({"2", "1"});
  ASSERT_EQ(2u, ids.size());
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_DEVICE_BLINK");
  ASSERT_TRUE(page);
  EXPECT_EQ("OPERATION_WRITE_DEVICE_BLINK", page->m_Operation);
  EXPECT_EQ(page.get(), VLKSAL_PRIVATE::CurrentPage().get());
  ASSERT_EQ(2u, SALGlobals.m_operationTexts.size());
  EXPECT_EQ(ids[0], SALGlobals.m_operationTexts[0]);
  EXPECT_EQ(ids[1], SALGlobals.m_operationTexts[1]);

  struct Case {
    const char* leds;
    const char* set;
    const char* duration;
    const char* result;
    const char* note;
    const char* blinking;  // nullptr: the controller's one-second stop
    int longerThanTenths;
  };
  const Case cases[] = {
      {"ON", "ALL", "TIME1", "Executed", "", "[\"1I:1:1\",\"1I:1:2\"]", 35999},
      {"OFF", "ALL", "TIME4", "ExecutedWithMessage", "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_OFF", nullptr, 0},
  };
  for (const Case& c : cases) {
    AnswerList answers;
    answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS", std::string("ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_") + c.leds));
    answers.push_back(
        Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET", std::string("ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_") + c.set));
    answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION",
                             std::string("ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_") + c.duration));
    ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_DEVICE_BLINK"));
    const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(result);
    EXPECT_EQ(c.result, result->m_Result) << c.leds;
    std::string note;
    for (auto it = result->m_Messages.begin(); it != result->m_Messages.end(); ++it) note += it->m_Texts[0];
    EXPECT_EQ(c.note, note) << c.leds;
    const nlohmann::json maintenance = Saved()["maintenance"];
    ASSERT_TRUE(maintenance.is_object()) << c.leds;
    const int tenths = maintenance["identifyDuration"].get<int>();
    EXPECT_LT(c.longerThanTenths, tenths) << c.leds;
    if (c.blinking == nullptr) {
      EXPECT_GE(11, tenths) << maintenance.dump();
      continue;
    }
    std::vector<std::string> sorted = maintenance["identifyingDrives"].get<std::vector<std::string> >();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(c.blinking, nlohmann::json(sorted).dump()) << c.leds << " " << maintenance.dump();
  }
}

TEST_F(SelectionPagesTest, NothingSelectedNothingOpens) {
  VLKSAL::ClearSelection(false);
  SALGlobals.m_selectedDeviceIds.clear();
  for (const char* name : {"OPERATION_WRITE_DEVICE_BLINK", "OPERATION_WRITE_ERASE_DRIVES"}) {
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back("untouched");
    const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(name);
    ASSERT_TRUE(page);
    EXPECT_EQ(name, page->m_Operation);
    EXPECT_EQ("NORMAL", page->m_State);
    EXPECT_EQ(0u, page->m_Messages.size() + page->m_Buttons.size() + page->m_Controls.size());
    EXPECT_FALSE(VLKSAL_PRIVATE::CurrentPage()) << name;
    ASSERT_EQ(1u, SALGlobals.m_operationTexts.size());
    EXPECT_EQ("untouched", SALGlobals.m_operationTexts[0]);
  }
}

}  // namespace
