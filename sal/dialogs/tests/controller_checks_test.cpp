// The argument lists of the controller-wide, accelerator and split-mirror
// checks and two notes, on pages and answers built by hand with no
// controller behind them: what each check passes to the operation, and
// what it does with an answer or a page the dialog did not make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/submission_validation.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;

const Common::shared_ptr<Core::Device> kNoDevice;
const Common::shared_ptr<Core::Capability> kNoCapability;

std::string Text(const AnswerList& list) {
  std::string out;
  for (auto it = list.begin(); it != list.end(); ++it) out += "(" + it->first + ", " + it->second + ") ";
  return out;
}

struct Outcome {
  std::string arguments;
  bool goAhead;
  std::string messages;
};

Outcome Validate(const std::string& operation, const std::vector<Answer>& given, VLKSAL::OperationPage& page,
                 bool confirmed = false) {
  AnswerList answers;
  for (const Answer& answer : given) answers.push_back(answer);
  VLKSAL_PRIVATE::SubmissionCheck check(confirmed);
  AnswerList arguments;
  AnswerList secondary;
  VLKSAL_PRIVATE::ValidationContext context{operation, kNoDevice, answers, page, check, arguments, secondary};
  VLKSAL_PRIVATE::ValidationFamilyFor(operation, answers.empty() ? std::string() : answers[0].second)(context);
  Outcome outcome{Text(arguments), check.GoAhead(), ""};
  for (auto m = check.Messages().begin(); m != check.Messages().end(); ++m) {
    outcome.messages += m->m_Level + ":";
    for (auto t = m->m_Texts.begin(); t != m->m_Texts.end(); ++t) outcome.messages += *t + " ";
  }
  return outcome;
}

TEST(ControllerChecksTest, EachOperationPassesItsOwnArguments) {
  struct Case {
    const char* operation;
    std::vector<Answer> answers;
    const char* arguments;
  };
  const Case cases[] = {
      {"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS",
       {Answer("b", "1"), Answer("a", "2"), Answer("b", "3")},
       "(a, 2) (b, 3) "},
      {"OPERATION_WRITE_CLEAR_CONFIGURATION",
       {Answer("ATTR_NAME_UNIQUE_ID", "x"), Answer("other", "y")},
       "(ATTR_NAME_CLEAR_CONFIGURATION_FORCED, ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_TRUE) "},
      {"OPERATION_WRITE_RECOVER_CACHE_MODULE", {Answer("ATTR_NAME_UNIQUE_ID", "x")}, ""},
      // Without a controller to ask, the caching check splits the combined
      // choice into RAID level, then write policy.
      {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
       {Answer("ATTR_NAME_PRIMARY_LUN_TO_CACHE", "L"),
        Answer("STR_RAID_AND_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_10")},
       "(ATTR_NAME_PRIMARY_LUN_TO_CACHE, L) (ATTR_NAME_RAID, ATTR_VALUE_RAID_10) "
       "(ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK) "},
      // A value without the separator is no pair the dialog offered: it
      // goes on whole as the RAID level, for the operation to refuse,
      // never cut where no separator is.
      {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
       {Answer("STR_RAID_AND_CACHE_WRITE_POLICY", "ATTR_VALUE_RAID_1")},
       "(ATTR_NAME_RAID, ATTR_VALUE_RAID_1) "},
      {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", {Answer("STR_RAID_AND_CACHE_WRITE_POLICY", "W")},
       "(ATTR_NAME_RAID, W) "},
      {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
       {Answer("ATTR_NAME_CACHE_RATIO", "25"), Answer("ATTR_NAME_UNIQUE_ID", "l1|l2"), Answer("Button", "x")},
       "(ATTR_NAME_CACHE_RATIO, 25) (ATTR_NAME_UNIQUE_ID, l1) (ATTR_NAME_UNIQUE_ID, l2) "},
      {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
       {Answer("ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"), Answer("ATTR_NAME_UNIQUE_ID", ""),
        Answer("X_ATTR_NAME_Y", "z")},
       "(ATTR_NAME_NO_BATTERY_WRITE_CACHE, ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED) (X_ATTR_NAME_Y, z) "},
  };
  for (const Case& c : cases) {
    VLKSAL::OperationPage page;
    const Outcome outcome = Validate(c.operation, c.answers, page);
    EXPECT_EQ(c.arguments, outcome.arguments) << c.operation;
    EXPECT_TRUE(outcome.goAhead) << c.operation << " " << outcome.messages;
  }
}

TEST(ControllerChecksTest, TheSplitTakesThePagePreselectedDrivesInListOrder) {
  VLKSAL::OperationControl drives;
  drives.m_Name = "ATTR_NAME_UNIQUE_ID";
  for (const char* id : {"d1", "d2", "d3"}) drives.m_Values.push_back(id);
  drives.AddProperty("DEFAULT_VALUE", "d3|d1");
  VLKSAL::OperationPage page;
  page.m_Controls.push_back(drives);
  for (const char* operation : {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", "OPERATION_WRITE_SPLIT_ARRAY"}) {
    const Outcome outcome = Validate(operation, {Answer("ATTR_NAME_UNIQUE_ID", "d2")}, page);
    EXPECT_EQ("(ATTR_NAME_UNIQUE_ID, d1) (ATTR_NAME_UNIQUE_ID, d3) ", outcome.arguments) << operation;
    EXPECT_TRUE(outcome.goAhead);
  }
}

TEST(ControllerChecksTest, ACachingArrayWithNoDrivesConfirmedRunsWithoutArguments) {
  VLKSAL::OperationPage page;
  Outcome outcome = Validate("OPERATION_WRITE_CREATE_CACHING_ARRAY", {Answer("ATTR_NAME_UNIQUE_ID", "")}, page);
  EXPECT_FALSE(outcome.goAhead);
  EXPECT_EQ(0u, outcome.messages.find("CONFIRM:STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_1 HTML_BEGIN_UL "));
  outcome = Validate("OPERATION_WRITE_CREATE_CACHING_ARRAY", {Answer("ATTR_NAME_UNIQUE_ID", "")}, page, true);
  EXPECT_TRUE(outcome.goAhead);
  EXPECT_EQ("", outcome.arguments);
}

TEST(ControllerChecksTest, JoinAndCachingNotesWithoutTheirControlOrMasterDevice) {
  // No ATTR_NAME_UNIQUE_ID control and no array: both labels empty.
  VLKSAL::OperationPage page;
  Common::vector<VLKSAL::OperationMessage> notes =
      VLKSAL_PRIVATE::BuildOperationNotes("OPERATION_WRITE_JOIN_ARRAY", kNoDevice, page, kNoCapability);
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ("STR_NOTE_ARRAY_RESYNC||", notes[0].m_Texts[0]);
  // A default naming no registered device: the same empty label.
  VLKSAL::OperationControl other;
  other.m_Name = "ATTR_NAME_UNIQUE_ID";
  other.AddProperty("DEFAULT_VALUE", "no-such-array");
  page.m_Controls.push_back(other);
  notes = VLKSAL_PRIVATE::BuildOperationNotes("OPERATION_WRITE_JOIN_ARRAY", kNoDevice, page, kNoCapability);
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ("STR_NOTE_ARRAY_RESYNC||", notes[0].m_Texts[0]);
  // No master device: no logical drive to find, the plain note only.
  notes = VLKSAL_PRIVATE::BuildOperationNotes("OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", kNoDevice, page, kNoCapability);
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ("STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK", notes[0].m_Texts[0]);
}

}  // namespace
