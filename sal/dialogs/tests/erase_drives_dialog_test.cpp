// The erase dialogs on a copy of erase-lab.json (slot 0: the free SAS
// drive 1I:1:9, the SAS drive 1I:1:10 offering an unrestricted overwrite
// sanitize, the SATA SSD 1I:1:12 offering a block erase,
// 1I:1:11 whose erase has completed, array A on 1I:1:1 to 1I:1:4), the
// drives selected as a client selects them: the groups of the
// several-drives page, its confirmation, each drive's erase read back from
// the saved topology, a refused drive told by its label while the others
// go on; and the one-drive, stop and re-enable pages.

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/operation_arguments.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/shown_devices.h"
#include "sal/dialogs/selection_pages.h"
#include "sal/sal_globals.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/dialogs/submission_check.h"
#include "sal/dialogs/validation_families.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using VLKSAL::OperationPagePtr;
using dialog_test::Confirmed;
using dialog_test::MessagesText;
using VLKSAL_PRIVATE::SALGlobals;

const char kEraseDrives[] = "OPERATION_WRITE_ERASE_DRIVES";
const char kEraseDrive[] = "OPERATION_WRITE_ERASE_DRIVE";
const char kGroup[] = "STR_SEL_ERASE_TYPE_GROUP";
const char kMode[] = "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE";
const char kPattern[] = "ATTR_VALUE_ERASE_PATTERN_";
constexpr std::uint8_t kScsiSanitize = 0x48;
constexpr std::uint8_t kEraseWord = 0xE4;

// A control and its children: name, label, properties, values, then each
// child group indented.
std::string ControlText(const VLKSAL::OperationControl& control, const std::string& indent = "") {
  std::string out = indent + control.m_Name + " (" + control.m_Label + ")";
  for (auto p = control.m_Properties.begin(); p != control.m_Properties.end(); ++p) out += " " + p->first + "=" + p->second;
  out += " [";
  for (auto v = control.m_Values.begin(); v != control.m_Values.end(); ++v) out += (v == control.m_Values.begin() ? "" : ",") + *v;
  out += "]\n";
  for (auto g = control.m_ChildControls.begin(); g != control.m_ChildControls.end(); ++g) {
    out += indent + "  under " + g->first + ":\n";
    for (auto c = g->second.begin(); c != g->second.end(); ++c) out += ControlText(*c, indent + "    ");
  }
  return out;
}

class EraseDrivesDialogTest : public DialogTopologyTest {
 protected:
  explicit EraseDrivesDialogTest(const char* slot = "0", const char* topology = "erase-lab.json")
      : DialogTopologyTest(topology, slot) {}

  // The controller locks are taken in the test's own directory.
  void PrepareTopology(const std::string& path) override {
    if (m_faults.is_null() && !m_timedSanitize && !m_twoSanitizeMethods && !m_restrictedOverwrite) return;
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    if (!m_faults.is_null()) topology["controllers"][0]["faults"] = m_faults;
    if (m_twoSanitizeMethods) {
      // 1I:1:9 may be sanitized by block erase or overwrite, restricted
      // completion only.
      for (nlohmann::json& drive : topology["controllers"][0]["physicalDrives"]) {
        if (drive["location"] == "1I:1:9") drive["details"]["sanitize"] = {{"methods", {"blockErase", "overwrite"}}};
      }
    }
    if (m_restrictedOverwrite) {
      // 1I:1:9 may be sanitized by overwrite as 1I:1:10 may, but
      // restricted completion only.
      for (nlohmann::json& drive : topology["controllers"][0]["physicalDrives"]) {
        if (drive["location"] == "1I:1:9") drive["details"]["sanitize"] = {{"methods", {"overwrite"}}};
      }
    }
    if (m_timedSanitize) {
      // The drives' sanitize information pages: their estimates, in
      // minutes, and a drive with one counts as white-listed.
      for (nlohmann::json& drive : topology["controllers"][0]["physicalDrives"]) {
        if (drive["location"] == "1I:1:10")
          drive["details"]["sanitize"]["informationPage"] = {{"overwrite", true}, {"overwriteTime", 135}};
        if (drive["location"] == "1I:1:12")
          drive["details"]["sanitize"]["informationPage"] = {{"blockErase", true}, {"blockEraseTime", 90}};
      }
    }
    std::ofstream(path) << topology.dump(2);
  }

  Handle Drive(const char* bay) {
    const Handle drive = Find(
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}}, controller);
    EXPECT_TRUE(drive) << bay;
    return drive;
  }
  // Registers the drives at those bays of port 1I, as the client's drive
  // list does, and selects them in that order.
  std::vector<std::string> SelectDrives(std::initializer_list<const char*> bays) {
    std::vector<std::string> locations;
    for (const char* bay : bays) locations.push_back(std::string("1I:1:") + bay);
    return SelectDrivesAt(m_slot.c_str(), locations);
  }

  // The erase page of the selected drives as the selection hands them to
  // the dialog, past the selection's own test (which offers no erase to a
  // selection holding a drive without one): what the dialog meets when a
  // drive changed after the test.
  OperationPagePtr OpenPastTheSelectionTest() {
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back(Id(controller));
    // The page shows the selected drives on their controller.
    Common::vector<std::string> shown = SALGlobals.m_selectedDeviceIds;
    shown.push_back(Id(controller));
    VLKSAL_PRIVATE::RememberShownDevices(shown);
    AnswerList answers;
    answers.push_back(VLKSAL_PRIVATE::SelectedDrivesAnswer());
    const OperationPagePtr page = VLKSAL_PRIVATE::SubmitAnswers(kEraseDrives, answers, "");
    if (page && page->m_Operation == kEraseDrives)
      VLKSAL_PRIVATE::ReplaceCurrentPage(OperationPagePtr(new VLKSAL::OperationPage(*page)));
    return page;
  }
  nlohmann::json SavedDrive(int bay) {
    const nlohmann::json saved = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const nlohmann::json& drive : saved["controllers"][0]["physicalDrives"])
      if (drive["location"] == "1I:1:" + std::to_string(bay)) return drive.value("details", nlohmann::json::object());
    return nlohmann::json();
  }
  Sim::Counters& Counters() { return m_port->GetCounters(); }
  // The first byte after the opcode of each SANITIZE sent.
  std::vector<int> SanitizeServiceBytes() {
    std::vector<int> out;
    for (const Sim::Counters::SentCdb& sent : Counters().SentCdbs())
      if (sent.cdb.size() == 10 && sent.cdb[0] == kScsiSanitize) out.push_back(sent.cdb[1]);
    return out;
  }

  // The answers to the three groups of 1I:1:9, 1I:1:10 and 1I:1:12.
  static AnswerList ThreeGroupAnswers(const char* overwriteMode) {
    AnswerList answers;
    answers.push_back(Answer(std::string(kGroup) + "0", std::string(kPattern) + "2"));
    answers.push_back(Answer(std::string(kGroup) + "1", std::string(kPattern) + "OVERWRITE"));
    answers.push_back(Answer(std::string(kMode) + "1", overwriteMode));
    answers.push_back(Answer(std::string(kGroup) + "2", std::string(kPattern) + "BLOCK_ERASE"));
    return answers;
  }

  nlohmann::json m_faults;
  bool m_timedSanitize = false;
  bool m_twoSanitizeMethods = false;
  bool m_restrictedOverwrite = false;
};

class TwoSanitizeMethodsTest : public EraseDrivesDialogTest {
 protected:
  TwoSanitizeMethodsTest() { m_twoSanitizeMethods = true; }
};

class RestrictedOverwriteTest : public EraseDrivesDialogTest {
 protected:
  RestrictedOverwriteTest() { m_restrictedOverwrite = true; }
};

// Slot 2: two free SAS drives offered the same plain patterns.
class TwoPlainDrivesTest : public EraseDrivesDialogTest {
 protected:
  TwoPlainDrivesTest() : EraseDrivesDialogTest("2") {}
};

// create-lab.json, slot 1: 2I:1:2 is passed through to the host and is
// its primary boot volume; the other drives are free and hidden.
class ExposedDriveTest : public EraseDrivesDialogTest {
 protected:
  ExposedDriveTest() : EraseDrivesDialogTest("1", "create-lab.json") {}

  Handle DriveAt(const char* port, const char* bay) {
    return Find(
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", port}, {"ATTR_NAME_BAY", bay}}, controller);
  }
};

class TimedSanitizeTest : public EraseDrivesDialogTest {
 protected:
  TimedSanitizeTest() { m_timedSanitize = true; }
};

class RefusedEraseTest : public EraseDrivesDialogTest {
 protected:
  // The controller refuses every change of a drive's erase word.
  RefusedEraseTest() { m_faults = nlohmann::json::array({{{"opcode", "0xE4"}, {"commandStatus", 4}}}); }
};

TEST_F(EraseDrivesDialogTest, TheSelectedDrivesAreGroupedByThePatternsTheyAccept) {
  // The array's data drive 1I:1:1 is offered no erase: it is in no group.
  const std::vector<std::string> ids = SelectDrives({"9", "10", "1", "12"});
  ASSERT_EQ(4u, ids.size());
  // The selection itself is offered no erase.
  const OperationPagePtr refused = VLKSAL::GetOperationPage(kEraseDrives);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->m_Controls.empty());
  Counters().Reset();
  const OperationPagePtr page = OpenPastTheSelectionTest();
  RecordProperty("open_total", static_cast<int>(Counters().TotalCommands()));
  RecordProperty("open_scsi_0x48", static_cast<int>(Counters().ScsiCommands(kScsiSanitize)));
  EXPECT_EQ(0u, Counters().Commands(kEraseWord));
  ASSERT_TRUE(page);
  ASSERT_EQ(3u, page->m_Controls.size()) << page->m_Controls.size();
  const std::string plain = "ATTR_VALUE_ERASE_PATTERN_4,ATTR_VALUE_ERASE_PATTERN_3,ATTR_VALUE_ERASE_PATTERN_2]\n";
  const std::string radio = " (STR_SEL_ERASE_TYPE) CONTROL_TYPE=RadioDevices DATA_TYPE=String CARDINALITY=Single";
  const std::string mode = " (ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE) CONTROL_TYPE=Radio DATA_TYPE=String CARDINALITY=Single ";
  EXPECT_EQ("STR_SEL_ERASE_TYPE_GROUP0" + radio +
                " DEFAULT_VALUE=ATTR_VALUE_ERASE_PATTERN_4 DEFAULT_VALUE_INDEX=0 CONTAINED_DEVICES=" + ids[0] + " [" + plain,
            ControlText(page->m_Controls[0]));
  EXPECT_EQ("STR_SEL_ERASE_TYPE_GROUP1" + radio + " DEFAULT_VALUE=ATTR_VALUE_ERASE_PATTERN_4 DEFAULT_VALUE_INDEX=1" +
                " CONTAINED_DEVICES=" + ids[1] + " [ATTR_VALUE_ERASE_PATTERN_OVERWRITE," + plain +
                "  under ATTR_VALUE_ERASE_PATTERN_OVERWRITE:\n"
                "    ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE1" + mode +
                "DEFAULT_VALUE=ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED DEFAULT_VALUE_INDEX=1 "
                "[ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED,ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED]\n",
            ControlText(page->m_Controls[1]));
  EXPECT_EQ("STR_SEL_ERASE_TYPE_GROUP2" + radio + " DEFAULT_VALUE=ATTR_VALUE_ERASE_PATTERN_4 DEFAULT_VALUE_INDEX=1" +
                " CONTAINED_DEVICES=" + ids[3] + " [ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE," + plain +
                "  under ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE:\n"
                "    ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE2" + mode +
                "DEFAULT_VALUE=ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED DEFAULT_VALUE_INDEX=1 "
                "[ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED,ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED]\n",
            ControlText(page->m_Controls[2]));
  EXPECT_EQ(
      "WARNING:STR_NOTE_ERASE_SANITIZE\nWARNING:STR_NOTE_ERASE_SANITIZE_RESTRICTED\nNOTE:STR_NOTE_ERASE\n"
      "NOTE:STR_NOTE_ERASE_MUL_LD\nNOTE:STR_NOTE_ERASE_LD_2\n",
      MessagesText(page->m_Messages, "|"));
}

// Two sanitize patterns in one group, in the order the erase offers them:
// a child group under each, each with its own completion-mode control of
// the group's number; without the unrestricted mode only the restricted
// one, at index 0.
TEST_F(TwoSanitizeMethodsTest, EachSanitizePatternAsksItsOwnRestrictedCompletion) {
  const std::vector<std::string> ids = SelectDrives({"9"});
  ASSERT_EQ(1u, ids.size());
  const OperationPagePtr page = OpenPastTheSelectionTest();
  ASSERT_TRUE(page);
  ASSERT_EQ(1u, page->m_Controls.size()) << page->m_Result << " " << MessagesText(page->m_Messages) << page->m_Operation;
  const std::string mode =
      "    ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE0 (ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE) CONTROL_TYPE=Radio "
      "DATA_TYPE=String CARDINALITY=Single DEFAULT_VALUE=ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED "
      "DEFAULT_VALUE_INDEX=0 [ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED]\n";
  EXPECT_EQ("STR_SEL_ERASE_TYPE_GROUP0 (STR_SEL_ERASE_TYPE) CONTROL_TYPE=RadioDevices DATA_TYPE=String CARDINALITY=Single"
            " DEFAULT_VALUE=ATTR_VALUE_ERASE_PATTERN_4 DEFAULT_VALUE_INDEX=2 CONTAINED_DEVICES=" + ids[0] +
                " [ATTR_VALUE_ERASE_PATTERN_OVERWRITE,ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,ATTR_VALUE_ERASE_PATTERN_4,"
                "ATTR_VALUE_ERASE_PATTERN_3,ATTR_VALUE_ERASE_PATTERN_2]\n"
                "  under ATTR_VALUE_ERASE_PATTERN_OVERWRITE:\n" + mode +
                "  under ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE:\n" + mode,
            ControlText(page->m_Controls[0]));
}

// The same patterns, one drive restricted to a restricted completion and
// one that may complete unrestricted: two groups, and only the second
// offers the unrestricted completion.
TEST_F(RestrictedOverwriteTest, AnUnrestrictedCompletionSetsItsDriveApart) {
  const std::vector<std::string> ids = SelectDrives({"9", "10"});
  ASSERT_EQ(2u, ids.size());
  const OperationPagePtr page = VLKSAL::GetOperationPage(kEraseDrives);
  ASSERT_TRUE(page);
  ASSERT_EQ(2u, page->m_Controls.size()) << MessagesText(page->m_Messages);
  const struct {
    const char* modes;
  } groups[] = {
      {"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED,"},
      {"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED,ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED,"},
  };
  for (unsigned int n = 0; n < 2; ++n) {
    const VLKSAL::OperationControl& group = page->m_Controls[n];
    EXPECT_EQ(ids[n], group.GetProperty("CONTAINED_DEVICES")) << n;
    const VLKSAL::OperationControlList modes = group.GetChildControls("ATTR_VALUE_ERASE_PATTERN_OVERWRITE");
    ASSERT_EQ(1u, modes.size()) << ControlText(group);
    std::string values;
    for (const std::string& v : modes[0].m_Values) values += v + ",";
    EXPECT_EQ(groups[n].modes, values) << n;
  }
}

TEST_F(TwoPlainDrivesTest, DrivesOfTheSamePatternsShareOneGroupInSelectionOrder) {
  const std::vector<std::string> ids = SelectDrives({"2", "1"});
  ASSERT_EQ(2u, ids.size());
  const OperationPagePtr page = VLKSAL::GetOperationPage(kEraseDrives);
  ASSERT_TRUE(page);
  ASSERT_EQ(1u, page->m_Controls.size());
  EXPECT_EQ("STR_SEL_ERASE_TYPE_GROUP0", page->m_Controls[0].m_Name);
  EXPECT_EQ(ids[0] + "|" + ids[1], page->m_Controls[0].GetProperty("CONTAINED_DEVICES"));
}

TEST_F(EraseDrivesDialogTest, ConfirmedErasesEveryDriveWithItsGroupsPatternAndCompletion) {
  SelectDrives({"9", "10", "12"});
  ASSERT_TRUE(VLKSAL::GetOperationPage(kEraseDrives));
  const std::string before = ReadFile(TopologyPath());
  Counters().Reset();
  const OperationPagePtr asked = VLKSAL::SubmitOperationPage(ThreeGroupAnswers(
      "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED"));
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  // Drives without a sanitize estimate or white-list entry: their plain
  // names, in group order, for the user to confirm.
  EXPECT_EQ(
      "CONFIRMCRITICAL:STR_WARNING_ERASE_MULTI_UPD\nCONFIRMCRITICAL:STR_WARNING_ERASE_MUL_SANITIZE\n"
      "CONFIRM:STR_WARNING_ERASE_MUL_SANITIZE_NO_WHITELIST|STR_PDRIVE_NAME|1.2 TB|ATTR_VALUE_INTERFACE_SAS|"
      "[STR_PORT_BOX_BAY|1I|1|10]|STR_PDRIVE_NAME|1.2 TB|ATTR_VALUE_INTERFACE_SATA_SSD|[STR_PORT_BOX_BAY|1I|1|12]\n"
      "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
      MessagesText(asked->m_ConfirmMessages, "|"));
  // Nothing is erased before the user confirms.
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  EXPECT_EQ(0u, Counters().Commands(kEraseWord) + Counters().ScsiCommands(kScsiSanitize));
  RecordProperty("ask_total", static_cast<int>(Counters().TotalCommands()));

  Counters().Reset();
  const OperationPagePtr done =
      VLKSAL::SubmitOperationPage(Confirmed(ThreeGroupAnswers("ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED")));
  ASSERT_TRUE(done);
  RecordProperty("erase_0xE4", static_cast<int>(Counters().Commands(kEraseWord)));
  RecordProperty("erase_scsi_0x48", static_cast<int>(Counters().ScsiCommands(kScsiSanitize)));
  RecordProperty("erase_total", static_cast<int>(Counters().TotalCommands()));
  EXPECT_NE("ExecutedWithError", done->m_Result) << MessagesText(done->m_Messages, "|");
  EXPECT_EQ("NOTE:STR_EXECUTE_SUCCESS\nNOTE:STR_EXECUTE_SUCCESS\nNOTE:STR_EXECUTE_SUCCESS\n", MessagesText(done->m_Messages, "|"));
  // Pattern 2 in the drive's erase word (its kind 1); the overwrite sent with AUSE, the
  // unrestricted completion its group was given.
  EXPECT_EQ(1, SavedDrive(9)["erase"].value("state", 0)) << SavedDrive(9).dump();
  EXPECT_EQ(1, SavedDrive(9)["erase"].value("kind", -1)) << SavedDrive(9).dump();
  EXPECT_EQ("inProgress", SavedDrive(10)["sanitize"].value("state", "")) << SavedDrive(10).dump();
  EXPECT_EQ("inProgress", SavedDrive(12)["sanitize"].value("state", "")) << SavedDrive(12).dump();
  EXPECT_EQ(std::vector<int>({0xA1}), SanitizeServiceBytes());  // IMMED, AUSE, overwrite
}

TEST_F(EraseDrivesDialogTest, ARestrictedChoiceSendsTheSanitizeWithoutUnrestrictedCompletion) {
  SelectDrives({"9", "10", "12"});
  ASSERT_TRUE(VLKSAL::GetOperationPage(kEraseDrives));
  Counters().Reset();
  const OperationPagePtr done =
      VLKSAL::SubmitOperationPage(Confirmed(ThreeGroupAnswers("ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED")));
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << MessagesText(done->m_Messages, "|");
  EXPECT_EQ(std::vector<int>({0x81}), SanitizeServiceBytes());
}

TEST_F(EraseDrivesDialogTest, AFirstAnswerOfAnotherNameRebuildsThePageAndErasesNothing) {
  const std::vector<std::string> ids = SelectDrives({"9", "10"});
  ASSERT_TRUE(VLKSAL::GetOperationPage(kEraseDrives));
  const std::string before = ReadFile(TopologyPath());
  AnswerList answers;
  answers.push_back(Answer(std::string(kGroup) + "1", std::string(kPattern) + "2"));
  answers.push_back(Answer(std::string(kGroup) + "0", std::string(kPattern) + "2"));
  const OperationPagePtr page = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(page);
  EXPECT_EQ("", page->m_Result);
  ASSERT_EQ(2u, page->m_Controls.size());
  EXPECT_EQ(ids[0], page->m_Controls[0].GetProperty("CONTAINED_DEVICES"));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

TEST_F(EraseDrivesDialogTest, ADriveNoLongerOfferingTheEraseIsToldAndTheOthersAreErased) {
  const std::vector<std::string> ids = SelectDrives({"9", "10"});
  ASSERT_TRUE(VLKSAL::GetOperationPage(kEraseDrives));
  // 1I:1:9 starts erasing behind the dialog's back: it offers no erase
  // once the tree is read again.
  const Handle drive = Drive("9");
  ASSERT_TRUE(drive && drive->HasOperation(kEraseDrive));
  Common::shared_ptr<Core::DeviceOperation> erase = drive->GetOperation(kEraseDrive);
  Core::SetExplicitArgument(*erase, "ATTR_NAME_ERASE_PATTERN", std::string(kPattern) + "4");
  ASSERT_TRUE(drive->Perform(erase).IsSuccess());
  Manager().ReenumerateAfterOperation(drive, kEraseDrive);
  const Handle again = Manager().GetDevice(ids[0]);
  ASSERT_TRUE(again);
  ASSERT_FALSE(again->HasOperation(kEraseDrive));

  AnswerList answers;
  answers.push_back(Answer(std::string(kGroup) + "0", std::string(kPattern) + "2"));
  answers.push_back(Answer(std::string(kGroup) + "1", std::string(kPattern) + "3"));
  const OperationPagePtr page = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  const std::string messages = MessagesText(page->m_Messages, "|");
  EXPECT_EQ(0u, messages.find("ERROR:")) << messages;
  EXPECT_NE(std::string::npos, messages.find(":|STR_ERROR_OPERATION_NO_LONGER_SUPPORTED\n")) << messages;
  EXPECT_NE(std::string::npos, messages.find("NOTE:STR_ERROR_OTHER_DRIVES_WILL_CONTINUE\n")) << messages;
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);
  // The other drive's erase ran: pattern 3 in its word (kind 2).
  EXPECT_EQ(2, SavedDrive(10)["erase"].value("kind", -1)) << SavedDrive(10).dump();
  // 1I:1:9 keeps the erase it was given first (pattern 4, kind 3).
  EXPECT_EQ(3, SavedDrive(9)["erase"].value("kind", -1)) << SavedDrive(9).dump();
}

TEST_F(RefusedEraseTest, ARefusedDriveIsToldByItsLabelAndTheOthersGoOn) {
  SelectDrives({"9", "10", "12"});
  ASSERT_TRUE(VLKSAL::GetOperationPage(kEraseDrives));
  Counters().Reset();
  const OperationPagePtr page =
      VLKSAL::SubmitOperationPage(Confirmed(ThreeGroupAnswers("ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED")));
  ASSERT_TRUE(page);
  RecordProperty("erase_0xE4", static_cast<int>(Counters().Commands(kEraseWord)));
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  ASSERT_EQ(2u, page->m_Messages.size()) << MessagesText(page->m_Messages, "|");
  EXPECT_EQ("ERROR", page->m_Messages[0].m_Level);
  ASSERT_EQ(2u, page->m_Messages[0].m_Texts.size()) << MessagesText(page->m_Messages, "|");
  const std::string label = page->m_Messages[0].m_Texts[0];
  EXPECT_EQ(":", label.substr(label.size() - 1)) << label;
  EXPECT_NE(std::string::npos, label.find("1I|1|9")) << label;
  EXPECT_NE("", page->m_Messages[0].m_Texts[1]);
  EXPECT_EQ("NOTE:STR_ERROR_OTHER_DRIVES_WILL_CONTINUE\n", MessagesText(page->m_Messages, "|").substr(label.size() + 8 +
                                                                                                  page->m_Messages[0].m_Texts[1].size()));
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);
  EXPECT_EQ(19u, page->m_AffectedTypes.size());
  // 1I:1:9 is not erasing; the two sanitizes run.
  EXPECT_FALSE(SavedDrive(9).contains("erase")) << SavedDrive(9).dump();
  EXPECT_EQ("inProgress", SavedDrive(10)["sanitize"].value("state", ""));
  EXPECT_EQ("inProgress", SavedDrive(12)["sanitize"].value("state", ""));
}

TEST_F(TimedSanitizeTest, WhiteListedDrivesAreNamedWithTheirSanitizeTimes) {
  SelectDrives({"9", "10", "12"});
  ASSERT_TRUE(VLKSAL::GetOperationPage(kEraseDrives));
  const OperationPagePtr asked = VLKSAL::SubmitOperationPage(ThreeGroupAnswers(
      "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED"));
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ(
      "CONFIRMCRITICAL:STR_WARNING_ERASE_MULTI_UPD\nCONFIRMCRITICAL:STR_WARNING_ERASE_MUL_SANITIZE\n"
      "NOTE:STR_WARNING_ERASE_MUL_SANITIZE_WHITELIST|STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE|1.2 TB|"
      "ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|10]|2|15|STR_PDRIVE_NAME_WITH_SANITIZE_TIME_BLOCK|1.2 TB|"
      "ATTR_VALUE_INTERFACE_SATA_SSD|[STR_PORT_BOX_BAY|1I|1|12]|1|30\n"
      "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
      MessagesText(asked->m_ConfirmMessages, "|"));
}

// One drive: the confirmation by the kind of drive or the sanitize chosen,
// then the erase saved; the stop and re-enable pages ask their question
// and run.
TEST_F(EraseDrivesDialogTest, OneDrivesEraseAsksByItsKindAndRuns) {
  SelectDrives({"9"});
  const OperationPagePtr page = VLKSAL::GetOperationPage(kEraseDrive);
  ASSERT_TRUE(page);
  EXPECT_EQ("NOTE:STR_NOTE_ERASE\nNOTE:STR_NOTE_ERASE_LD\nNOTE:STR_NOTE_ERASE_LD_2\n", MessagesText(page->m_Messages, "|"));
  AnswerList answers;
  answers.push_back(Answer("ATTR_NAME_ERASE_PATTERN", std::string(kPattern) + "2"));
  const std::string before = ReadFile(TopologyPath());
  const OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("CONFIRMCRITICAL:STR_WARNING_ERASE_UPD\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
            MessagesText(asked->m_ConfirmMessages, "|"));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  const OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_EQ("ExecutedDelete", done->m_Result) << MessagesText(done->m_Messages, "|");
  EXPECT_EQ("NOTE:STR_MSG_ERASE_STARTED\n", MessagesText(done->m_Messages, "|"));
  EXPECT_EQ(1, SavedDrive(9)["erase"].value("kind", -1)) << SavedDrive(9).dump();

  // The erase under way can be stopped.
  SelectDrives({"9"});
  const OperationPagePtr stop = VLKSAL::GetOperationPage("OPERATION_WRITE_STOP_DRIVE_ERASE");
  ASSERT_TRUE(stop);
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_ERASE_STOP_DRIVE_QUESTION\n", MessagesText(stop->m_Messages, "|"));
  const OperationPagePtr stopped = VLKSAL::SubmitOperationPage(AnswerList());
  ASSERT_TRUE(stopped);
  EXPECT_EQ("NOTE:STR_MSG_STOP_DRIVE_ERASE_SUCCESS\n", MessagesText(stopped->m_Messages, "|"));
  // No erase under way any more.
  EXPECT_NE(1, SavedDrive(9).value("erase", nlohmann::json::object()).value("state", -1)) << SavedDrive(9).dump();
}

TEST_F(EraseDrivesDialogTest, AnErasedDriveIsEnabledAgain) {
  SelectDrives({"11"});
  const OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_ENABLE_ERASED_DRIVE");
  ASSERT_TRUE(page);
  EXPECT_EQ("CONFIRM:STR_WARNING_ERASE_ENABLE_ERASED_DRIVE\nCONFIRMNOTE:STR_WARNING_ERASE_ENABLE_ERASED_DRIVE_QUESTION\n",
            MessagesText(page->m_Messages, "|"));
  const nlohmann::json before = SavedDrive(11);
  const OperationPagePtr done = VLKSAL::SubmitOperationPage(AnswerList());
  ASSERT_TRUE(done);
  EXPECT_EQ("NOTE:STR_MSG_ENABLE_ERASED_DRIVE_SUCCESS\n", MessagesText(done->m_Messages, "|"));
  EXPECT_NE(before, SavedDrive(11));
}

TEST_F(TimedSanitizeTest, ASanitizeOnAWhiteListedDriveNamesIt) {
  SelectDrives({"10"});
  const OperationPagePtr page = VLKSAL::GetOperationPage(kEraseDrive);
  ASSERT_TRUE(page);
  EXPECT_EQ(
      "WARNING:STR_NOTE_ERASE_SANITIZE\nWARNING:STR_NOTE_ERASE_SANITIZE_RESTRICTED\nNOTE:STR_NOTE_ERASE\n"
      "NOTE:STR_NOTE_ERASE_LD\nNOTE:STR_NOTE_ERASE_LD_2\n",
      MessagesText(page->m_Messages, "|"));
  AnswerList answers;
  answers.push_back(Answer("ATTR_NAME_ERASE_PATTERN", std::string(kPattern) + "OVERWRITE"));
  answers.push_back(Answer(kMode, "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED"));
  const OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(asked);
  EXPECT_EQ(
      "CONFIRMCRITICAL:STR_WARNING_ERASE_UPD\nCONFIRMCRITICAL:STR_WARNING_ERASE_SANITIZE\n"
      "NOTE:STR_WARNING_ERASE_SANITIZE_WHITELIST|STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE|1.2 TB|"
      "ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|10]|2|15\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
      MessagesText(asked->m_ConfirmMessages, "|"));
  Counters().Reset();
  const OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_EQ("NOTE:STR_MSG_ERASE_STARTED\n", MessagesText(done->m_Messages, "|"));
  EXPECT_EQ(std::vector<int>({0x81}), SanitizeServiceBytes());
  EXPECT_EQ("inProgress", SavedDrive(10)["sanitize"].value("state", "")) << SavedDrive(10).dump();
}

TEST_F(ExposedDriveTest, DrivesTheHostSeesOrBootsFromAreWarnedAbout) {
  const Handle exposed = DriveAt("2I", "2");
  const Handle hidden = DriveAt("1I", "1");
  ASSERT_TRUE(exposed && hidden);
  ASSERT_TRUE(exposed->HasAttributeAndIs("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"));
  struct Case {
    const char* operation;
    std::vector<Handle> drives;
    const char* notes;
  };
  const Case cases[] = {
      {kEraseDrives, {hidden, exposed},
       "NOTE:STR_NOTE_ERASE\nNOTE:STR_NOTE_ERASE_MUL_LD\nNOTE:STR_NOTE_ERASE_LD_2\n"
       "WARNING:STR_NOTE_ERASE_DRIVES_PORT_MODE_MIXED\nWARNING:STR_NOTE_ERASE_DRIVES_BOOT_DRIVES\n"},
      {kEraseDrives, {hidden, DriveAt("1I", "2")},
       "NOTE:STR_NOTE_ERASE\nNOTE:STR_NOTE_ERASE_MUL_LD\nNOTE:STR_NOTE_ERASE_LD_2\n"},
      {kEraseDrive, {exposed},
       "NOTE:STR_NOTE_ERASE\nNOTE:STR_NOTE_ERASE_LD\nNOTE:STR_NOTE_ERASE_LD_2\n"
       "WARNING:STR_NOTE_ERASE_PORT_MODE_MIXED_BOOT_DRIVE\n"},
      {kEraseDrive, {hidden}, "NOTE:STR_NOTE_ERASE\nNOTE:STR_NOTE_ERASE_LD\nNOTE:STR_NOTE_ERASE_LD_2\n"},
  };
  for (const Case& c : cases) {
    Common::vector<std::string> ids;
    for (const Handle& drive : c.drives) {
      ASSERT_TRUE(drive);
      Manager().AddDevice(Id(drive), drive);
      ids.push_back(Id(drive));
    }
    ASSERT_TRUE(VLKSAL::SelectDevices(ids));
    const OperationPagePtr page = VLKSAL::GetOperationPage(c.operation);
    ASSERT_TRUE(page);
    EXPECT_EQ(c.notes, MessagesText(page->m_Messages, "|")) << c.operation << " " << ids.size();
  }
}

// The client answers the erase page it was handed for the selected drives,
// as handed or reloaded: the answer reaches the groups the page showed and
// erases.
class EraseSelectedDrivesPageTest : public EraseDrivesDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EraseSelectedDrivesPageTest, TheHandedOrReloadedPagesAnswerRuns) {
  SelectDrives({"9", "10"});
  OperationPagePtr page = VLKSAL::GetOperationPage(kEraseDrives);
  ASSERT_TRUE(page);
  ASSERT_EQ(kEraseDrives, page->m_Operation);
  if (GetParam()) {
    const OperationPagePtr reloaded = VLKSAL::ReloadOperationPage();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(kEraseDrives, reloaded->m_Operation);
    ASSERT_EQ(page->m_Controls.size(), reloaded->m_Controls.size());
    page = reloaded;
  }
  const std::vector<std::string> patterns = OfferedValues(page, std::string(kGroup) + "0");
  ASSERT_FALSE(patterns.empty());
  AnswerList answers;
  answers.push_back(Answer(std::string(kGroup) + "0", patterns[0]));
  const OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << MessagesText(done->m_Messages, "|");
  EXPECT_NE("", done->m_Result);
  EXPECT_TRUE(SavedDrive(9).contains("erase") || SavedDrive(9).contains("sanitize")) << SavedDrive(9).dump();
}

INSTANTIATE_TEST_SUITE_P(HandedAndReloaded, EraseSelectedDrivesPageTest, ::testing::Bool());

// The single-drive erase of 1I:1:9 offers overwrite patterns only: a
// crypto scramble submitted anyway is refused with nothing sent, as the
// command line refuses it.
TEST_F(EraseDrivesDialogTest, APatternTheDrivesPageDidNotOfferIsRefusedWithNothingSent) {
  SelectDrives({"9"});
  const OperationPagePtr page = OpenDialog(kEraseDrive);
  ASSERT_TRUE(page);
  const std::vector<std::string> offered = OfferedValues(page, "ATTR_NAME_ERASE_PATTERN");
  EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), std::string(kPattern) + "CRYPTO_SCRAMBLE"));
  const nlohmann::json before = SavedDrive(9);
  Counters().Reset();
  AnswerList answers;
  answers.push_back(Answer("ATTR_NAME_ERASE_PATTERN", std::string(kPattern) + "CRYPTO_SCRAMBLE"));
  const OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_EQ("ResubmitNeeded", done->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(done->m_ConfirmMessages, "|"));
  EXPECT_EQ(std::vector<int>(), SanitizeServiceBytes());
  EXPECT_EQ(0u, Counters().Commands(kEraseWord));
  EXPECT_EQ(before, SavedDrive(9));
}

// A choice a group did not offer refuses the page before any drive is
// sent anything, the drives of the other groups included.
TEST_F(EraseDrivesDialogTest, AChoiceTheGroupDidNotOfferIsSentToNoDrive) {
  SelectDrives({"9", "10", "12"});
  ASSERT_TRUE(OpenDialog(kEraseDrives));
  // A sanitize pattern for the drive that offers none; a completion mode
  // that is neither of the two.
  std::vector<AnswerList> cases(2);
  cases[0].push_back(Answer(std::string(kGroup) + "0", std::string(kPattern) + "BLOCK_ERASE"));
  cases[0].push_back(Answer(std::string(kGroup) + "1", std::string(kPattern) + "OVERWRITE"));
  cases[1].push_back(Answer(std::string(kGroup) + "0", std::string(kPattern) + "4"));
  cases[1].push_back(Answer(std::string(kGroup) + "1", std::string(kPattern) + "OVERWRITE"));
  cases[1].push_back(Answer(std::string(kGroup) + "2", std::string(kPattern) + "BLOCK_ERASE"));
  cases[1].push_back(Answer(std::string(kMode) + "2", "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_SOON"));
  for (const AnswerList& answers : cases) {
    Counters().Reset();
    const OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
    ASSERT_TRUE(done);
    EXPECT_EQ("ResubmitNeeded", done->m_Result);
    EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(done->m_ConfirmMessages, "|"));
    EXPECT_EQ(0u, Counters().Commands(kEraseWord));
    EXPECT_EQ(std::vector<int>(), SanitizeServiceBytes());
    EXPECT_FALSE(SavedDrive(9).contains("erase")) << SavedDrive(9).dump();
    EXPECT_FALSE(SavedDrive(12)["sanitize"].contains("state")) << SavedDrive(12).dump();
    EXPECT_FALSE(SavedDrive(10)["sanitize"].contains("state")) << SavedDrive(10).dump();
  }
}

// An id the registry does not hold: no group on the page, no name in the
// confirmation, and, named in a group, a drive no longer there.
TEST_F(EraseDrivesDialogTest, AnIdTheRegistryLacksIsADriveNoLongerThere) {
  const std::vector<std::string> ids = SelectDrives({"9", "10"});
  SALGlobals.m_selectedDeviceIds.push_back("PD:not-registered");
  const OperationPagePtr page = OpenPastTheSelectionTest();
  ASSERT_TRUE(page);
  ASSERT_EQ(2u, page->m_Controls.size());
  // The client holds a group that names it as well.
  VLKSAL::OperationControl* group = VLKSAL_PRIVATE::CurrentPage()->FindControl(std::string(kGroup) + "1", false);
  ASSERT_TRUE(group);
  group->SetProperty("CONTAINED_DEVICES", ids[1] + "|PD:not-registered");

  AnswerList answers;
  answers.push_back(Answer(std::string(kGroup) + "0", std::string(kPattern) + "4"));
  answers.push_back(Answer(std::string(kGroup) + "1", std::string(kPattern) + "OVERWRITE"));
  const OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(asked);
  EXPECT_EQ(
      "CONFIRMCRITICAL:STR_WARNING_ERASE_MULTI_UPD\nCONFIRMCRITICAL:STR_WARNING_ERASE_MUL_SANITIZE\n"
      "CONFIRM:STR_WARNING_ERASE_MUL_SANITIZE_NO_WHITELIST|STR_PDRIVE_NAME|1.2 TB|ATTR_VALUE_INTERFACE_SAS|"
      "[STR_PORT_BOX_BAY|1I|1|10]\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
      MessagesText(asked->m_ConfirmMessages, "|"));
  const OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_EQ("ExecutedWithError", done->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\nNOTE:STR_ERROR_OTHER_DRIVES_WILL_CONTINUE\n",
            MessagesText(done->m_Messages, "|"));
  EXPECT_EQ(3, SavedDrive(9)["erase"].value("kind", -1)) << SavedDrive(9).dump();
  EXPECT_EQ("inProgress", SavedDrive(10)["sanitize"].value("state", "")) << SavedDrive(10).dump();
}

// A plain pattern on one drive asks by the drive's role alone, a role
// without its text asks with the closing question only; confirmed, the
// answers run as they are.
TEST(OneDriveEraseCheckTest, APlainPatternAsksByTheDrivesRole) {
  struct Case {
    const char* role;
    const char* messages;
  };
  const Case cases[] = {
      {"ATTR_VALUE_DRIVE_TYPE_DATA", "CONFIRMCRITICAL:STR_WARNING_ERASE_APD\n"},
      {"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "CONFIRMCRITICAL:STR_WARNING_ERASE_UPD\n"},
      {"ATTR_VALUE_DRIVE_TYPE_SPARE", "CONFIRMCRITICAL:STR_WARNING_ERASE_SPD\n"},
      {"ATTR_VALUE_DRIVE_TYPE_UNKNOWN", ""},
  };
  for (const Case& c : cases) {
    const Common::shared_ptr<Core::Device> drive(new SalTest::Node("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d"));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", c.role));
    for (bool confirmed : {false, true}) {
      AnswerList answers, arguments, secondary;
      answers.push_back(Answer("ATTR_NAME_ERASE_PATTERN", std::string(kPattern) + "2"));
      VLKSAL::OperationPage page;
      VLKSAL_PRIVATE::SubmissionCheck check(confirmed);
      VLKSAL_PRIVATE::ValidationContext context{"OPERATION_WRITE_ERASE_DRIVE", drive, answers, page, check,
                                                arguments, secondary};
      VLKSAL_PRIVATE::DriveEraseValidation(context);
      EXPECT_EQ(confirmed, check.Finish(page)) << c.role;
      EXPECT_EQ(confirmed ? "" : std::string(c.messages) + "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
                MessagesText(page.m_ConfirmMessages, "|"))
          << c.role;
      EXPECT_EQ(confirmed ? 1u : 0u, arguments.size()) << c.role;
    }
  }
}

}  // namespace
