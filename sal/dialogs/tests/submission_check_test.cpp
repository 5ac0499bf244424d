// What a submission's checks leave on the page: warnings that confirming
// answers, errors that confirming never overrides, result codes that only
// rise; and the confirmation answer as the controller-parameters dialog
// on controller-settings.json meets it, the controller selected as a
// client selects it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/submission_check.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

std::string Levels(const VLKSAL::OperationPage& page) {
  std::string out;
  for (auto it = page.m_ConfirmMessages.begin(); it != page.m_ConfirmMessages.end(); ++it)
    out += it->m_Level + ":" + (it->m_Texts.empty() ? std::string() : it->m_Texts[0]) + " ";
  return out;
}

TEST(SubmissionCheckTest, WarningsErrorsAndConfirmation) {
  // 'W' a warning, 'R' an error to resubmit, 'X' an error that refuses,
  // 'N' a warning replacing the result.
  struct Case {
    bool confirmed;
    const char* steps;
    bool goAhead;
    const char* result;
    const char* messages;
  };
  const Case cases[] = {
      {false, "", true, "", ""},
      {false, "WW", false, "ConfirmNeeded", "CONFIRM:w0 CONFIRM:w1 CONFIRMNOTE:STR_CONFIRM_CONTINUE "},
      {true, "WW", true, "", ""},
      {false, "R", false, "ResubmitNeeded", "ERROR:r0 "},
      // Confirming answers the warnings, never the errors.
      {true, "WR", false, "ResubmitNeeded", "ERROR:r1 "},
      {true, "X", false, "ExecutedWithError", "ERROR:x0 "},
      // A warning after an error keeps the error's code.
      {false, "XW", false, "ExecutedWithError", "ERROR:x0 CONFIRM:w1 "},
      {false, "RW", false, "ResubmitNeeded", "ERROR:r0 CONFIRM:w1 "},
      {false, "WX", false, "ExecutedWithError", "CONFIRM:w0 ERROR:x1 "},
      // A warning that replaces the error's code asks to confirm.
      {false, "RN", false, "ConfirmNeeded", "ERROR:r0 CONFIRM:n1 CONFIRMNOTE:STR_CONFIRM_CONTINUE "},
      {true, "N", true, "", ""},
  };
  for (const Case& c : cases) {
    VLKSAL_PRIVATE::SubmissionCheck check(c.confirmed);
    const std::string steps = c.steps;
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string text = std::string(1, static_cast<char>(steps[i] - 'A' + 'a')) + std::to_string(i);
      if (steps[i] == 'W') check.Warn(text);
      if (steps[i] == 'R') check.Refuse(text);
      if (steps[i] == 'X') check.Refuse(text, "ExecutedWithError");
      if (steps[i] == 'N') check.WarnReplacingResult(text);
    }
    VLKSAL::OperationPage page;
    page.m_Result = "";
    EXPECT_EQ(c.goAhead, check.Finish(page)) << c.steps << c.confirmed;
    EXPECT_EQ(c.result, page.m_Result) << c.steps << c.confirmed;
    EXPECT_EQ(c.messages, Levels(page)) << c.steps << c.confirmed;
  }
}

class ConfirmationAnswerTest : public ViewsTopologyTest {
 protected:
  ConfirmationAnswerTest() : ViewsTopologyTest("controller-settings.json") {}
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    ViewsTopologyTest::TearDown();
  }
};

TEST_F(ConfirmationAnswerTest, OnlyALastConfirmationAnswerIsTakenOut) {
  const Handle controller = Controller("0");
  ASSERT_TRUE(controller);
  Manager().AddDevice(Id(controller), controller);
  ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
  const char kParameters[] = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";
  ASSERT_TRUE(VLKSAL::GetOperationPage(kParameters));
  const VLKSAL::OperationPagePtr page = VLKSAL_PRIVATE::CurrentPage();
  ASSERT_TRUE(page);

  // A rebuild priority the page offers.
  const char kLow[] = "ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW";
  struct Case {
    std::vector<std::pair<std::string, std::string> > answers;
    std::string arguments;
  };
  const Case cases[] = {
      {{{"ATTR_NAME_REBUILD_PRIORITY", kLow}, {"Confirmed", "No"}}, std::string("ATTR_NAME_REBUILD_PRIORITY=") + kLow + " "},
      {{{"ATTR_NAME_REBUILD_PRIORITY", kLow}, {"Confirmed", "Yes"}}, std::string("ATTR_NAME_REBUILD_PRIORITY=") + kLow + " "},
      {{{"Confirmed", "Yes"}, {"ATTR_NAME_REBUILD_PRIORITY", kLow}}, std::string("Confirmed=Yes ATTR_NAME_REBUILD_PRIORITY=") + kLow + " "},
      {{{"Confirmed", "Yes"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    VLKSAL::AnswerList answers;
    for (const auto& a : c.answers) answers.push_back(VLKSAL::Answer(a.first, a.second));
    page->m_Result = "Untouched";
    const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(kParameters);
    EXPECT_TRUE(handler->ValidatePage(answers, page)) << c.arguments;
    std::string arguments;
    for (auto it = handler->GetArguments().begin(); it != handler->GetArguments().end(); ++it)
      arguments += it->first + "=" + it->second + " ";
    EXPECT_EQ(c.arguments, arguments);
    EXPECT_EQ("Untouched", page->m_Result);
    EXPECT_EQ(0u, page->m_ConfirmMessages.size());
  }
}

}  // namespace
