// The identification-LED dialog on a copy of two-arrays.json (array A on
// 1I:1:1 and 1I:1:2 with the spare 1I:1:7, array B on 1I:1:3 to 1I:1:6),
// the device selected as a client selects it: the questions by device,
// the chosen drives lit for the chosen time (read back from the saved
// topology), and, once drives are lit, the choice of switching them off.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/sal_globals.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using VLKSAL::OperationPagePtr;
using dialog_test::MessagesText;
using VLKSAL_PRIVATE::SALGlobals;

const char kManage[] = "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS";
// The tests append a short ending to these prefixes, so "SPARE" or "TIME1" stands for the full
// value name.
const char kSetPrefix[] = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_";
const char kDurationPrefix[] = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_";
// The command codes by which the port's counters are asked how often the maintenance record was
// read and written.
constexpr std::uint8_t kSenseMaintenance = 0x17;
constexpr std::uint8_t kSetMaintenance = 0x16;

// name: values, default (index) / current (index); children indented.
std::string ControlsText(const VLKSAL::OperationControlList& controls, const std::string& indent = "") {
  // Calls itself for child controls, so a whole page of nested questions compares as one string.
  // Each control takes one line, and a change in value order, default, current value or control
  // type shows up in the comparison.
  std::string out;
  for (auto c = controls.begin(); c != controls.end(); ++c) {
    out += indent + c->m_Name + ":";
    for (auto v = c->m_Values.begin(); v != c->m_Values.end(); ++v) out += " " + *v;
    out += " | " + c->GetProperty("DEFAULT_VALUE") + " (" + c->GetProperty("DEFAULT_VALUE_INDEX") + ") / " +
           c->GetProperty("CURRENT_VALUE") + " (" + c->GetProperty("CURRENT_VALUE_INDEX") + ") " +
           c->GetProperty("DATA_TYPE") + " " + c->GetProperty("CONTROL_TYPE") + "\n";
    // Children are grouped by the parent value that reveals them. The "under" line is indented by
    // two more spaces and the controls below it by four, which the expected text for a lit
    // controller relies on.
    for (auto g = c->m_ChildControls.begin(); g != c->m_ChildControls.end(); ++g) {
      out += indent + "  under " + g->first + ":\n" + ControlsText(g->second, indent + "    ");
    }
  }
  return out;
}

// Cuts a list down to its first control, so that a test can compare one question alone. An empty
// list gives an empty list.
VLKSAL::OperationControlList First(const VLKSAL::OperationControlList& controls) {
  VLKSAL::OperationControlList first;
  if (!controls.empty()) first.push_back(controls[0]);
  return first;
}

// The duration question as ControlsText prints it, shared by the tests because the controller and
// a single drive get the same one. It ends in a newline, so it can be appended directly to the
// text of another control.
const std::string kDurationControl =
    "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION: ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_DEFAULT "
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TERMINATE ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME1 "
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME4 ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME24 | "
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_DEFAULT (0) / ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_DEFAULT "
    "(0) String Radio\n";

// Results are read from the saved topology file instead of the device objects, so a test sees what
// actually reached the simulated controller.
class IdentificationLedsDialogTest : public DialogTopologyTest {
 protected:
  IdentificationLedsDialogTest() : DialogTopologyTest("two-arrays.json", "") {}

  // The port is fixed to 1I, so the bay alone names the drive: "3" finds 1I:1:3.
  Handle Drive(const char* bay) {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}},
                controller);
  }
  // Parses the file anew on each call, so a value is as fresh as the last save. Without a
  // maintenance entry the result is an empty object, and callers then get the fallback they pass
  // to value().
  nlohmann::json Maintenance() {
    return nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0].value("maintenance", nlohmann::json::object());
  }
  // Sorted before printing, so the order in which drives were lit does not matter. No drive gives
  // "[]", which is also the result when the field is absent.
  std::string Identifying() {
    std::vector<std::string> drives = Maintenance().value("identifyingDrives", std::vector<std::string>());
    std::sort(drives.begin(), drives.end());
    return nlohmann::json(drives).dump();
  }
  // Answers both questions of a page that asks for a kind of drive and a time. ("SPARE", "TIME4")
  // becomes the set prefix plus SPARE and the duration prefix plus TIME4.
  static AnswerList LightAnswers(const char* set, const char* duration) {
    AnswerList answers;
    answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET", std::string(kSetPrefix) + set));
    answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION", std::string(kDurationPrefix) + duration));
    return answers;
  }
  // Returns a reference, so Reset clears the port's own counters.
  Sim::Counters& Counters() { return m_port->GetCounters(); }
};

// Runs through the whole cycle in order: open, light, reopen while lit, switch off. Each part
// depends on the state the one before it left behind, so the steps cannot be swapped.
TEST_F(IdentificationLedsDialogTest, TheControllersSparesLightForAnHourThenGoOff) {
  const OperationPagePtr page = VLKSAL::GetOperationPage(kManage);
  ASSERT_TRUE(page);
  EXPECT_EQ(
      "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET: ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_DATA ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_SPARE | "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL (0) / ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL (0) String "
      "Radio\n" + kDurationControl,
      ControlsText(page->m_Controls));

  // Cleared after the page was opened, so the counts below cover the submission alone.
  Counters().Reset();
  // The submission names no operation, which is why the page is opened first.
  const OperationPagePtr lit = VLKSAL::SubmitOperationPage(LightAnswers("SPARE", "TIME1"));
  ASSERT_TRUE(lit);
  // The recorded properties only put the counts into the test report; the expectations after them
  // do the checking.
  RecordProperty("light_0x17", static_cast<int>(Counters().Commands(kSenseMaintenance)));
  RecordProperty("light_0x16", static_cast<int>(Counters().Commands(kSetMaintenance)));
  // One drive lit: the controller's record read once and written once.
  EXPECT_EQ(1u, Counters().Commands(kSenseMaintenance));
  EXPECT_EQ(1u, Counters().Commands(kSetMaintenance));
  EXPECT_EQ("ExecutedWithMessage", lit->m_Result);
  EXPECT_EQ("NOTE:STR_NOTE_DEVICE_IDENTIFICATION_LEDS_TYPE_CHANGE_WARNING\n", MessagesText(lit->m_Messages, "|"));
  // Once the operation has run there is nothing left to execute, and the page offers only its
  // dismissal.
  ASSERT_EQ(1u, lit->m_Buttons.size());
  EXPECT_EQ("Dismiss", lit->m_Buttons[0].m_Action);
  EXPECT_EQ("[\"1I:1:7\"]", Identifying()) << Maintenance().dump();
  // An hour, in tenths of a second (and the controller's one over).
  EXPECT_EQ(36001, Maintenance().value("identifyDuration", 0)) << Maintenance().dump();

  // The page again, while the spare blinks: off is the default, the
  // questions of lighting others below "on".
  const OperationPagePtr again = VLKSAL::GetOperationPage(kManage);
  ASSERT_TRUE(again);
  EXPECT_EQ(
      "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS: ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF | ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF (1) / "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF (1) String Radio\n"
      "  under ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON:\n"
      "    ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET: ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_DATA ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_SPARE | "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL (0) / ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL (0) String "
      "Radio\n    " + kDurationControl,
      ControlsText(again->m_Controls));
  // Lighting others first puts the lit ones out.
  EXPECT_EQ("NOTE:STR_NOTE_DEVICE_IDENTIFICATION_LEDS_PREVIOUS_WILL_BE_OFF\n", MessagesText(again->m_Messages, "|"));

  // Cleared again, so that neither the lighting nor the reopening counts towards the single write
  // expected of the stop.
  Counters().Reset();
  AnswerList off;
  // Switching off needs this one answer; the set and duration questions belong to "on" and are
  // left out.
  off.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS", "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF"));
  const OperationPagePtr stopped = VLKSAL::SubmitOperationPage(off);
  ASSERT_TRUE(stopped);
  // One stop: a replacing request of one second.
  EXPECT_EQ(1u, Counters().Commands(kSetMaintenance));
  RecordProperty("off_0x17", static_cast<int>(Counters().Commands(kSenseMaintenance)));
  EXPECT_EQ("NOTE:STR_NOTE_DEVICE_IDENTIFICATION_LEDS_OFF\n", MessagesText(stopped->m_Messages, "|"));
  EXPECT_EQ("ExecutedWithMessage", stopped->m_Result);
  // One second is 10 tenths, and with the controller's one over the limit is 11. The fallback of
  // 99 makes a missing field fail instead of passing as a small number.
  EXPECT_GE(11, Maintenance().value("identifyDuration", 99)) << Maintenance().dump();
}

TEST_F(IdentificationLedsDialogTest, AnArrayOffersItsOwnKindsAndLightsItsSparesOnly) {
  // The search names no array number and has to yield array A, the one that owns the spare 1I:1:7
  // expected below.
  const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
  ASSERT_TRUE(array);
  Select(array);
  const OperationPagePtr page = VLKSAL::GetOperationPage(kManage);
  ASSERT_TRUE(page);
  // Asserted before the comparison, because First would hide a missing or an additional control.
  ASSERT_EQ(2u, page->m_Controls.size()) << ControlsText(page->m_Controls);
  EXPECT_EQ(
      "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET: ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_DATA ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_SPARE | "
      "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL (0) / ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL (0) String "
      "Radio\n",
      ControlsText(First(page->m_Controls)));
  const OperationPagePtr lit = VLKSAL::SubmitOperationPage(LightAnswers("SPARE", "TIME4"));
  ASSERT_TRUE(lit);
  EXPECT_EQ("[\"1I:1:7\"]", Identifying()) << Maintenance().dump();
  // Four hours: 4 * 36000 tenths plus the one over, 144001.
  EXPECT_EQ(4 * 36000 + 1, Maintenance().value("identifyDuration", 0)) << Maintenance().dump();
}

// With a single drive selected there is no kind to choose, so the page holds the duration question
// alone and the submission carries one answer.
TEST_F(IdentificationLedsDialogTest, ADriveIsAskedOnlyHowLongAndLightsItself) {
  const Handle drive = Select(Drive("3"));
  ASSERT_TRUE(drive);
  const OperationPagePtr page = VLKSAL::GetOperationPage(kManage);
  ASSERT_TRUE(page);
  EXPECT_EQ(kDurationControl, ControlsText(page->m_Controls));
  AnswerList answers;
  answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION", std::string(kDurationPrefix) + "TIME1"));
  const OperationPagePtr lit = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(lit);
  EXPECT_EQ("NOTE:STR_NOTE_DEVICE_IDENTIFICATION_LEDS_TYPE_CHANGE_WARNING\n", MessagesText(lit->m_Messages, "|"));
  EXPECT_EQ("[\"1I:1:3\"]", Identifying()) << Maintenance().dump();
}

// The LED manager's durations, "id=option" each.
std::string DurationsText() {
  std::string out;
  const auto& durations = SALGlobals.m_ledManager.Durations();
  // The space after each number closes the entry, so a search for "id=1 " cannot match an entry
  // such as "id=12 ".
  for (auto it = durations.begin(); it != durations.end(); ++it) out += it->first + "=" + std::to_string(it->second) + " ";
  return out;
}

// A duration the page did not offer (one shorter than its prefix, one of
// an unknown name) is refused: no drive is lit, none blinks "until ended".
TEST_F(IdentificationLedsDialogTest, ADurationThePageDidNotOfferIsRefusedAndNothingLights) {
  const Handle drive = Select(Drive("3"));
  ASSERT_TRUE(drive);
  // The LED manager is global and may hold entries already, so the later check compares with this
  // snapshot and does not expect an empty list.
  const std::string durations = DurationsText();
  // "TIME24" has 6 characters against the 48 of the prefix, so cutting the prefix off with substr
  // and no length check would throw. The second value has the right prefix but an ending that is
  // not on the page.
  for (const std::string& duration : {std::string("TIME24"), std::string(kDurationPrefix) + "TIME48"}) {
    ASSERT_TRUE(VLKSAL::GetOperationPage(kManage));
    AnswerList answers;
    // A drive's page has no set question, so this answer matches no control there; its value is
    // also shorter than the set prefix.
    answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET", "ATTR_VALUE_"));
    answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION", duration));
    const OperationPagePtr refused = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(refused) << duration;
    // The refusal asks for new input and puts its error among the confirm messages, not the result
    // messages.
    EXPECT_EQ("ResubmitNeeded", refused->m_Result) << duration;
    EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(refused->m_ConfirmMessages, "|")) << duration;
    EXPECT_EQ("[]", Identifying()) << Maintenance().dump();
    EXPECT_TRUE(durations == DurationsText()) << duration;
  }
}

// Array B has no spare: its spares are no drive at all. The LED manager
// given an empty list lights the whole controller, so the step tells the
// drives gone and lights none.
TEST_F(IdentificationLedsDialogTest, NoDriveOfTheChosenKindLightsNothing) {
  // Array B is reached through logical drive 1, whose parent it is.
  const Handle drive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "1"}}, controller);
  ASSERT_TRUE(drive);
  ASSERT_TRUE(Select(drive->GetParent()));
  ASSERT_TRUE(VLKSAL::GetOperationPage(kManage));
  // The handler is used directly, so that validation and execution are separate calls and the
  // counters can be cleared between them.
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(kManage);
  ASSERT_TRUE(handler);
  AnswerList answers = LightAnswers("SPARE", "TIME1");
  // Validation hands the answers to the handler and has to come first, since Execute receives
  // none. It passes although the array has no spare; the empty choice only comes to light in
  // Execute.
  ASSERT_TRUE(handler->ValidatePage(answers, OperationPagePtr()));
  Counters().Reset();
  const OperationPagePtr page = handler->Execute(0);
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n", MessagesText(page->m_Messages, "|"));
  // The error alone would not show that the controller was left untouched; the count of zero
  // writes does.
  EXPECT_EQ(0u, Counters().Commands(kSetMaintenance));
  EXPECT_EQ("[]", Identifying()) << Maintenance().dump();
}

// The execute step keeps the option it has for a duration outside its
// table, and for an answer shorter than the duration prefix: the default
// before any duration answer, else the last known one.
TEST_F(IdentificationLedsDialogTest, TheLedStepKeepsItsOptionForADurationOutsideItsTable) {
  const Handle drive = Select(Drive("3"));
  ASSERT_TRUE(drive);
  const std::string prefix = kDurationPrefix;
  // The option numbers seen here are 1 before any known duration, 3 for TIME1 and 4 for TIME4. In
  // the second case TIME4 sets 4, then TIME48 is unknown and leaves it at 4.
  struct Case {
    std::vector<std::string> durations;
    int option;
  } cases[] = {
      {{prefix + "TIME48"}, 1},
      {{prefix + "TIME4", prefix + "TIME48"}, 4},
      {{prefix + "TIME1", prefix + "SOON"}, 3},
      {{"TIME24"}, 1},
      {{prefix + "TIME4", "TIME24"}, 4},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VLKSAL::GetOperationPage(kManage));
    // A new handler for each case starts again at the default: the fourth case expects 1 although
    // the one before it ended at 3.
    const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(kManage);
    ASSERT_TRUE(handler);
    AnswerList answers;
    // Repeated answers under one name are kept in their order, which lets a known duration come
    // before an unknown one.
    for (const std::string& duration : c.durations)
      answers.push_back(Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION", duration));
    // With no page to hold the answers against, an unknown duration gets past validation and
    // reaches the execute step. The same value sent through SubmitOperationPage is refused.
    ASSERT_TRUE(handler->ValidatePage(answers, OperationPagePtr()));
    const OperationPagePtr page = handler->Execute(0);
    ASSERT_TRUE(page);
    EXPECT_EQ("ExecutedWithMessage", page->m_Result) << c.option;
    EXPECT_EQ("NOTE:STR_NOTE_DEVICE_IDENTIFICATION_LEDS_TYPE_CHANGE_WARNING\n", MessagesText(page->m_Messages, "|"));
    EXPECT_EQ("[\"1I:1:3\"]", Identifying()) << Maintenance().dump();
    // The manager keeps its durations by device id, and the entry under the master device's id
    // must carry the expected option.
    EXPECT_NE(std::string::npos,
              DurationsText().find(SALGlobals.m_deviceManager.GetMasterDeviceId() + "=" + std::to_string(c.option) + " "))
        << DurationsText();
  }
}

}  // namespace
