// A changing dialog answered with a value its page never offered, from
// each page the client can submit from: the dialog's own page, the result
// page of a run that went through, the error page of a run the controller
// refused. Whatever the page, the answers are held to the controls of the
// dialog's page, of every control type with a closed list of values, and
// nothing is sent: no configuration set or change (0x51, 0x54), no
// maintenance set (0x16, which lights the drives), no erase (0xE4, SCSI
// SANITIZE 0x48); the saved topology stays as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using dialog_test::MessagesText;
using VLKSAL::Answer;
using VLKSAL::AnswerList;

enum class Dialog { kCreateLogicalDrive, kEraseDrive, kIdentificationLeds };
enum class From { kDialogsPage, kResultPage, kErrorPage };

struct SubmitCase {
  const char* name;
  Dialog dialog;
  From from;
  const char* control;  // the answer given a value the page never offered
  const char* value;
};

const char kPattern[] = "ATTR_VALUE_ERASE_PATTERN_";

class SubmitAnywhereTest : public DialogTopologyTest, public ::testing::WithParamInterface<SubmitCase> {
 protected:
  SubmitAnywhereTest() : DialogTopologyTest(PlaceOf(GetParam().dialog).topology, PlaceOf(GetParam().dialog).slot) {}

  // The copy and the controller each dialog is opened on.
  struct Place {
    Dialog dialog;
    const char* topology;
    const char* slot;
  };
  static const Place& PlaceOf(Dialog dialog) {
    static const Place kPlaces[] = {
        {Dialog::kCreateLogicalDrive, "create-lab.json", "1"},
        {Dialog::kEraseDrive, "erase-lab.json", "0"},
        {Dialog::kIdentificationLeds, "two-arrays.json", ""},
    };
    for (const Place& place : kPlaces) {
      if (place.dialog == dialog) return place;
    }
    return kPlaces[0];
  }

  // For an error page, the controller refuses the first change the
  // dialog sends.
  void PrepareTopology(const std::string& path) override {
    if (GetParam().from != From::kErrorPage) return;
    const char* opcode = GetParam().dialog == Dialog::kEraseDrive ? "0xE4" : "0x51";
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    topology["controllers"][0]["faults"] =
        nlohmann::json::array({{{"opcode", opcode}, {"commandStatus", 4}, {"count", 1}}});
    std::ofstream(path) << topology.dump(2) << "\n";
  }

  // Opens the dialog as a client does and gives the answers a client
  // gives it with the values it offers.
  AnswerList OpenWithOfferedAnswers() {
    AnswerList answers;
    switch (GetParam().dialog) {
      case Dialog::kCreateLogicalDrive: {
        // The create-array page with two drives, then the logical drive's
        // page with its defaults at RAID 1, of a size that leaves room for
        // another.
        AnswerList drives;
        drives.push_back(Answer("ATTR_NAME_UNIQUE_ID", Id(DriveAt("1I:1:1")) + "|" + Id(DriveAt("1I:1:2"))));
        EXPECT_TRUE(OpenDialog("OPERATION_WRITE_CREATE_ARRAY"));
        const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(drives);
        EXPECT_TRUE(page && page->m_Operation == "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        if (page) Defaults(page->m_Controls, "ATTR_VALUE_RAID_1", answers);
        for (auto& answer : answers) {
          if (answer.first == "ATTR_NAME_USEABLE_BLOCKS") answer.second = "2097152";
        }
        break;
      }
      case Dialog::kEraseDrive:
        Select(DriveAt("1I:1:9"));
        EXPECT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_ERASE_DRIVE"));
        answers.push_back(Answer("ATTR_NAME_ERASE_PATTERN", std::string(kPattern) + "2"));
        break;
      case Dialog::kIdentificationLeds:
        EXPECT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS"));
        answers.push_back(
            Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET", "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_SPARE"));
        answers.push_back(
            Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION", "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME1"));
        break;
    }
    return answers;
  }

  // Every control's default, the RAID level chosen as raid, and the
  // controls the chosen values bring.
  static void Defaults(const VLKSAL::OperationControlList& controls, const std::string& raid, AnswerList& answers) {
    for (auto it = controls.begin(); it != controls.end(); ++it) {
      const std::string value = it->m_Name == "ATTR_NAME_RAID" ? raid : it->GetDefaultValue();
      if (value.empty()) continue;
      answers.push_back(Answer(it->m_Name, value));
      Defaults(it->GetChildControls(value), raid, answers);
    }
  }

  // The answers with the case's control given its value (added when the
  // answers did not name it).
  static AnswerList WithUnofferedValue(AnswerList answers) {
    bool named = false;
    for (auto& answer : answers) {
      if (answer.first != GetParam().control) continue;
      answer.second = GetParam().value;
      named = true;
    }
    if (!named) answers.push_back(Answer(GetParam().control, GetParam().value));
    return answers;
  }

  std::uint64_t ChangesSent() {
    const Sim::Counters& counters = m_port->GetCounters();
    return counters.Commands(0x51) + counters.Commands(0x54) + counters.Commands(0x16) + counters.Commands(0xE4) +
           counters.ScsiCommands(0x48);
  }
};

TEST_P(SubmitAnywhereTest, AValueThePageNeverOfferedIsRefusedAndNothingIsSent) {
  const AnswerList offered = OpenWithOfferedAnswers();
  ASSERT_FALSE(offered.empty());
  if (GetParam().from != From::kDialogsPage) {
    const VLKSAL::OperationPagePtr ran = VLKSAL::SubmitOperationPage(dialog_test::Confirmed(offered));
    ASSERT_TRUE(ran);
    const bool failed = ran->m_Result == "ExecutedWithError";
    ASSERT_EQ(GetParam().from == From::kErrorPage, failed) << ran->m_Result << "\n" << MessagesText(ran->m_Messages);
    ASSERT_EQ(0u, ran->m_Controls.size()) << "a result or error page holds no controls";
  }
  const std::string before = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(dialog_test::Confirmed(WithUnofferedValue(offered)));
  ASSERT_TRUE(page);
  EXPECT_EQ("ResubmitNeeded", page->m_Result) << MessagesText(page->m_Messages);
  EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(page->m_ConfirmMessages));
  EXPECT_EQ(0u, ChangesSent());
  EXPECT_TRUE(before == ReadFile(TopologyPath()));
}

const char kAccelerator[] = "ATTR_NAME_ARRAY_ACCELERATOR";
const char kDuration[] = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION";

INSTANTIATE_TEST_SUITE_P(
    ChangingDialogs, SubmitAnywhereTest,
    ::testing::Values(
        // A radio, a select table and a toggle of the logical drive's page.
        SubmitCase{"RaidFromItsPage", Dialog::kCreateLogicalDrive, From::kDialogsPage, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_7"},
        SubmitCase{"StripFromItsPage", Dialog::kCreateLogicalDrive, From::kDialogsPage, "ATTR_NAME_STRIPE_SIZE", "3|3"},
        SubmitCase{"AcceleratorFromItsPage", Dialog::kCreateLogicalDrive, From::kDialogsPage, kAccelerator,
                   "ATTR_VALUE_ARRAY_ACCELERATOR_ON"},
        SubmitCase{"StripFromTheResultPage", Dialog::kCreateLogicalDrive, From::kResultPage, "ATTR_NAME_STRIPE_SIZE", "3|3"},
        SubmitCase{"AcceleratorFromTheResultPage", Dialog::kCreateLogicalDrive, From::kResultPage, kAccelerator,
                   "ATTR_VALUE_ARRAY_ACCELERATOR_ON"},
        SubmitCase{"StripFromTheErrorPage", Dialog::kCreateLogicalDrive, From::kErrorPage, "ATTR_NAME_STRIPE_SIZE", "3|3"},
        SubmitCase{"RaidFromTheErrorPage", Dialog::kCreateLogicalDrive, From::kErrorPage, "ATTR_NAME_RAID",
                   "ATTR_VALUE_RAID_7"},
        // The erase pattern, a radio: crypto scramble is never offered for
        // a plain drive. (A drive whose erase went through offers no erase
        // until it ends.)
        SubmitCase{"PatternFromItsPage", Dialog::kEraseDrive, From::kDialogsPage, "ATTR_NAME_ERASE_PATTERN",
                   "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        SubmitCase{"PatternFromTheErrorPage", Dialog::kEraseDrive, From::kErrorPage, "ATTR_NAME_ERASE_PATTERN",
                   "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        // The LEDs' duration, a radio.
        SubmitCase{"DurationFromItsPage", Dialog::kIdentificationLeds, From::kDialogsPage, kDuration,
                   "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME48"},
        SubmitCase{"DurationFromTheResultPage", Dialog::kIdentificationLeds, From::kResultPage, kDuration,
                   "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME48"}),
    [](const ::testing::TestParamInfo<SubmitCase>& info) { return std::string(info.param.name); });

}  // namespace
