// The array-accelerator dialog on a copy of two-arrays.json (logical
// drives 0, 1 and 2, all cached), the controller selected as a client
// selects it: the logical drives the answers name keep the accelerator,
// the ones the page listed and the answers left out lose it, as the saved
// topology shows; naming none is confirmed first.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

const char kAccelerator[] = "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR";

class AcceleratorDialogTest : public DialogTopologyTest {
 protected:
  AcceleratorDialogTest() : DialogTopologyTest("two-arrays.json", "") {}

  std::string LogicalDriveId(const char* number) {
    return Id(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", number}}, controller));
  }
  // The saved logical drives that keep the accelerator, by number.
  std::string Cached() {
    std::string out;
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& array : topology["controllers"][0]["arrays"]) {
      for (const auto& drive : array["logicalDrives"]) {
        const bool disabled = drive.contains("details") && drive["details"].value("cacheDisabled", false);
        if (!disabled) out += std::to_string(drive["number"].get<int>()) + " ";
      }
    }
    return out;
  }
};

TEST_F(AcceleratorDialogTest, TheLogicalDrivesLeftOutLoseTheAccelerator) {
  ASSERT_EQ("0 1 2 ", Cached());
  struct Case {
    const char* chosen;  // "" for no logical drive named
    const char* cached;
    bool asks;  // the cache ratio can no longer change: the user confirms
  };
  const Case cases[] = {
      {"1", "1 ", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kAccelerator);
    ASSERT_TRUE(page);
    const VLKSAL::OperationControl* listed = page->FindControl("ATTR_NAME_UNIQUE_ID", false);
    ASSERT_TRUE(listed) << "the page lists the logical drives";
    EXPECT_EQ(3u, listed->m_Values.size());
    ASSERT_EQ(1u, page->m_Messages.size());
    EXPECT_EQ("NOTE", page->m_Messages[0].m_Level);
    EXPECT_EQ("STR_NOTE_NO_BATTERY_WRITE_CACHE_WARNING", page->m_Messages[0].m_Texts[0]);
    VLKSAL::AnswerList answers;
    if (*c.chosen != '\0') answers.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", LogicalDriveId(c.chosen)));
    if (c.asks) {
      const std::string before = Cached();
      const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
      ASSERT_TRUE(asked);
      EXPECT_EQ("ConfirmNeeded", asked->m_Result);
      ASSERT_EQ(2u, asked->m_ConfirmMessages.size());
      EXPECT_EQ("CONFIRM", asked->m_ConfirmMessages[0].m_Level);
      EXPECT_EQ("STR_WARNING_CACHE_RATIO_CANNOT_BE_CHANGED", asked->m_ConfirmMessages[0].m_Texts[0]);
      EXPECT_EQ(before, Cached()) << "nothing is sent before the user confirms";
      answers.push_back(VLKSAL::Answer("Confirmed", "Yes"));
    }
    const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(result);
    EXPECT_EQ("ExecutedWithMessage", result->m_Result) << c.chosen;
    ASSERT_EQ(1u, result->m_Messages.size());
    EXPECT_EQ("STR_MANAGE_ARRAY_ACCELERATOR_SUCCESS", result->m_Messages[0].m_Texts[0]);
    EXPECT_EQ(Id(controller), result->m_AuxiliaryText);
    EXPECT_EQ(c.cached, Cached()) << c.chosen;
  }
}

// The note on a cache ratio that can no longer change reads the logical
// drives the controller offers now, not those of the page the client
// holds: a page that lists none still asks before no logical drive keeps
// the accelerator.
TEST_F(AcceleratorDialogTest, TheCacheRatioNoteReadsTheLogicalDrivesOfferedNow) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kAccelerator);
  ASSERT_TRUE(page);
  for (auto it = page->m_Controls.begin(); it != page->m_Controls.end(); ++it) {
    if (it->m_Name == "ATTR_NAME_UNIQUE_ID") it->m_Values.clear();
  }
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  ASSERT_FALSE(asked->m_ConfirmMessages.empty());
  EXPECT_EQ("STR_WARNING_CACHE_RATIO_CANNOT_BE_CHANGED", asked->m_ConfirmMessages[0].m_Texts[0]);
  EXPECT_EQ("0 1 2 ", Cached()) << "nothing is sent before the user confirms";
}

// The two questions before the change: a cache ratio that can no longer
// change (no logical drive named, none cached on the controller) and
// turning the no-battery write cache off where the controller warns of
// write-back caching without a battery (a critical question).
TEST_F(AcceleratorDialogTest, TheQuestionsAskOnlyWhereTheControllerAndTheAnswersCallForThem) {
  struct Case {
    bool warns;               // the controller warns of no-battery caching
    const char* cachedCount;  // its cached logical drives
    const char* chosen;       // "" for no logical drive named
    const char* noBattery;    // nullptr: no such answer
    const char* asked;        // "" for none
  };
  const char kDisabled[] = "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED";
  const Case cases[] = {
      {true, "0", "1", kDisabled, "CONFIRMCRITICAL:STR_WARNING_DISABLE_NBWC\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {true, "0", "", kDisabled,
       "CONFIRM:STR_WARNING_CACHE_RATIO_CANNOT_BE_CHANGED\nCONFIRMCRITICAL:STR_WARNING_DISABLE_NBWC\n"
       "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {false, "0", "", nullptr, "CONFIRM:STR_WARNING_CACHE_RATIO_CANNOT_BE_CHANGED\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {true, "0", "1", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED", ""},
      {false, "2", "", kDisabled, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VLKSAL::GetOperationPage(kAccelerator));
    if (c.warns)
      controller->SetAttribute(
          Core::Attribute("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"));
    else
      controller->RemoveAttribute("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING");
    controller->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", c.cachedCount));
    VLKSAL::AnswerList answers;
    if (*c.chosen != '\0') answers.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", LogicalDriveId(c.chosen)));
    if (c.noBattery) answers.push_back(VLKSAL::Answer("ATTR_NAME_NO_BATTERY_WRITE_CACHE", c.noBattery));
    const std::string before = ReadFile(TopologyPath());
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(page);
    if (*c.asked == '\0') {
      EXPECT_NE("ConfirmNeeded", page->m_Result) << dialog_test::MessagesText(page->m_ConfirmMessages);
      continue;
    }
    EXPECT_EQ("ConfirmNeeded", page->m_Result);
    EXPECT_EQ(c.asked, dialog_test::MessagesText(page->m_ConfirmMessages));
    EXPECT_EQ(before, ReadFile(TopologyPath())) << "nothing is sent before the user confirms";
  }
}

}  // namespace
