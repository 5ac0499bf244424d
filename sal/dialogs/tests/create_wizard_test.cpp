// The array-creation wizard as a client walks it on a copy of
// create-lab.json (slot 1: eight unassigned SAS drives), the application
// layer started as the tool starts it: a new array leads into its first
// logical drive's page, whose cancel offers to delete the array again,
// and a new logical drive ends on the next steps its array offers. Every
// step is checked in the saved topology, which holds an array once a
// logical drive is on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/device_finder.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_list.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"
#include "sim/command_log.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using dialog_test::Answers;

const char kCreateArray[] = "OPERATION_WRITE_CREATE_ARRAY";
const char kCreateLogicalDrive[] = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";

class CreateWizardTest : public DialogTopologyTest {
 protected:
  CreateWizardTest() : DialogTopologyTest("create-lab.json", "1") {}

  Handle Drive(const char* port, const char* bay) {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", port}, {"ATTR_NAME_BAY", bay}},
                controller);
  }
  nlohmann::json SavedArrays() {
    return nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0]["arrays"];
  }
  static const std::string& OnlyOperationDevice() {
    static const std::string none;
    const Common::vector<std::string>& ids = VLKSAL_PRIVATE::SALGlobals.m_operationTexts;
    return ids.size() == 1 ? ids[0] : none;
  }
  static std::string Buttons(const VLKSAL::OperationPagePtr& page) {
    std::string out;
    for (auto it = page->m_Buttons.begin(); it != page->m_Buttons.end(); ++it) {
      out += it->m_Action + " " + it->m_Operation + " " + it->m_Label + (it->m_IsDefault ? " default" : "");
      for (auto m = it->m_Messages.begin(); m != it->m_Messages.end(); ++m) out += " " + m->m_Level + ":" + m->m_Texts[0];
      out += "\n";
    }
    return out;
  }

  // The default of every control, and of the controls its default value
  // brings, depth first.
  static void DefaultAnswers(const VLKSAL::OperationControlList& controls, AnswerList& answers) {
    for (auto it = controls.begin(); it != controls.end(); ++it) {
      const std::string value = it->GetDefaultValue();
      if (value.empty()) continue;
      answers.push_back(Answer(it->m_Name, value));
      DefaultAnswers(it->GetChildControls(value), answers);
    }
  }

  // Opens the controller's create-array dialog and submits two drives.
  VLKSAL::OperationPagePtr CreateArrayOfTwoDrives() { return CreateArrayOf({"1", "2"}); }
  // The same with the drives of port 1I in those bays.
  // The client answers the drive selector with the chosen drives' ids
  // joined by "|", in one answer.
  VLKSAL::OperationPagePtr CreateArrayOf(std::initializer_list<const char*> bays) {
    std::string ids;
    for (const char* bay : bays) {
      const Handle drive = Drive("1I", bay);
      if (!drive) return VLKSAL::OperationPagePtr();
      ids.append(ids.empty() ? "" : "|").append(Id(drive));
    }
    if (!OpenDialog(kCreateArray)) return VLKSAL::OperationPagePtr();
    AnswerList answers;
    answers.push_back(Answer("ATTR_NAME_UNIQUE_ID", ids));
    return VLKSAL::SubmitOperationPage(answers);
  }
};

std::string Messages(const Common::vector<VLKSAL::OperationMessage>& messages) {
  std::string out;
  for (auto m = messages.begin(); m != messages.end(); ++m) out += m->m_Level + ":" + m->m_Texts[0] + "\n";
  return out;
}

// Every control of the list and of its child lists, depth first.
void AllControls(const VLKSAL::OperationControlList& controls, std::vector<const VLKSAL::OperationControl*>& out) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    out.push_back(&*it);
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group)
      AllControls(group->second, out);
  }
}

TEST_F(CreateWizardTest, TheCreateArrayPageIsOneSelectorOfTheCandidateDrives) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kCreateArray);
  ASSERT_TRUE(page);
  ASSERT_EQ(1u, page->m_Controls.size());
  const VLKSAL::OperationControl& selector = page->m_Controls[0];
  EXPECT_EQ("STR_MSG_SEL_PDRIVES_FOR_ARRAY", selector.m_Name);
  EXPECT_EQ("DriveSelector", selector.GetProperty("CONTROL_TYPE"));
  EXPECT_EQ("ATTR_VALUE_INTERFACE_SAS", selector.GetDefaultValue());
  // The bounds: the maximum before the minimum.
  std::string bounds;
  for (auto it = selector.m_Properties.begin(); it != selector.m_Properties.end(); ++it) {
    if (it->first == "MAXIMUM_SELECTION" || it->first == "MINIMUM_SELECTION") bounds += it->first + " ";
  }
  EXPECT_EQ("MAXIMUM_SELECTION MINIMUM_SELECTION ", bounds);

  // The candidates by id, interface by interface as the controller offers
  // them, each interface's drives in the order of the tree; the SAS drives
  // and the SATA SSDs among them, one group entry per interface.
  const std::vector<std::string> values(selector.m_Values.begin(), selector.m_Values.end());
  std::vector<std::string> interfaces;
  for (const std::string& id : values) {
    const Handle drive = Manager().GetDevice(id);
    ASSERT_TRUE(drive) << id;
    const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
    if (interfaces.empty() || interfaces.back() != interface) interfaces.push_back(interface);
  }
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  std::vector<std::string> inTreeOrder;
  for (const std::string& interface : interfaces) {
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      if ((*it)->GetValueFor("ATTR_NAME_INTERFACE") == interface &&
          std::find(values.begin(), values.end(), Id(*it)) != values.end())
        inTreeOrder.push_back(Id(*it));
    }
  }
  EXPECT_EQ(inTreeOrder, values);
  for (const Handle& drive : {Drive("1I", "1"), Drive("1I", "8"), Drive("1I", "9"), Drive("1I", "10")}) {
    ASSERT_TRUE(drive);
    EXPECT_NE(values.end(), std::find(values.begin(), values.end(), Id(drive))) << Id(drive);
  }
  // Each interface once: its drives stand together.
  std::vector<std::string> distinct = interfaces;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(distinct.end(), std::adjacent_find(distinct.begin(), distinct.end()));
  EXPECT_EQ(interfaces.size(), selector.m_Groups.size());
  EXPECT_LE(2u, interfaces.size());

  const std::string paths =
      controller->HasAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED") ? "NOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\n" : "";
  EXPECT_EQ(paths + "NOTE:STR_NOTE_CREATE_ARRAY\n", Messages(page->m_Messages));
  EXPECT_EQ(std::string("Execute ") + kCreateArray + " " + kCreateArray + " default\nDismiss  STR_CANCEL\n",
            Buttons(page));
}

TEST_F(CreateWizardTest, ThePagesOwnDriveAnswerIsCheckedBeforeTheArrayIsMade) {
  // The selector's answer, as a client gives it: the drives' ids joined.
  const Handle sas = Drive("1I", "1");
  const Handle larger = Drive("1I", "8");
  ASSERT_TRUE(sas && larger);
  ASSERT_TRUE(VLKSAL::GetOperationPage(kCreateArray));
  const VLKSAL::AnswerList mixed = Answers({Answer("STR_MSG_SEL_PDRIVES_FOR_ARRAY", Id(sas) + "|" + Id(larger))});
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(mixed);
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("CONFIRM:STR_WARNING_MIXED_CAP_CREATE\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
            Messages(asked->m_ConfirmMessages));
  EXPECT_FALSE(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller));

  VLKSAL::AnswerList confirmed = mixed;
  confirmed.push_back(Answer("Confirmed", "Yes"));
  const VLKSAL::OperationPagePtr made = VLKSAL::SubmitOperationPage(confirmed);
  ASSERT_TRUE(made);
  EXPECT_EQ(kCreateLogicalDrive, made->m_Operation);
  const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
  ASSERT_TRUE(array);
  EXPECT_EQ(2u, VLKSAL_PRIVATE::GetArrayDataDriveIds(array).size());
}

TEST_F(CreateWizardTest, TheNewArraysPageOffersTheLogicalDrivesSettings) {
  const VLKSAL::OperationPagePtr page = CreateArrayOfTwoDrives();
  ASSERT_TRUE(page);
  const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
  ASSERT_TRUE(array);
  ASSERT_EQ(2u, VLKSAL_PRIVATE::GetArrayDataDriveIds(array).size());

  std::vector<const VLKSAL::OperationControl*> controls;
  AllControls(page->m_Controls, controls);
  std::map<std::string, std::string> kinds;
  for (const VLKSAL::OperationControl* control : controls) {
    kinds[control->m_Name] = control->GetProperty("CONTROL_TYPE");
    for (const char* skipped : {"ATTR_NAME_AUTO_REENUMERATE", "ATTR_NAME_VOLUME_VISIBLE", "ATTR_NAME_VOLUMES_TO_CREATE",
                                "ATTR_NAME_LOGICAL_DRIVE_NAME", "ATTR_NAME_USEABLE_BLOCKS_MODIFIER"})
      EXPECT_NE(skipped, control->m_Name);
  }
  EXPECT_EQ("Radio", kinds["ATTR_NAME_RAID"]);
  EXPECT_EQ("SelectTable", kinds["ATTR_NAME_STRIPE_SIZE"]);
  EXPECT_EQ("SizeControl", kinds["ATTR_NAME_USEABLE_BLOCKS"]);

  // Each strip size shows half its size and the full stripe over the new
  // array's two drives at the level it stands under.
  const VLKSAL::OperationControl* raid = page->FindControl("ATTR_NAME_RAID", false);
  ASSERT_TRUE(raid);
  const struct {
    const char* level;
    const char* strip128;
  } levels[] = {{"ATTR_VALUE_RAID_0", "64|128"}, {"ATTR_VALUE_RAID_1", "64|64"}};
  for (const auto& level : levels) {
    const VLKSAL::OperationControlList under = raid->GetChildControls(level.level);
    std::vector<const VLKSAL::OperationControl*> nested;
    AllControls(under, nested);
    const VLKSAL::OperationControl* strip = nullptr;
    for (const VLKSAL::OperationControl* control : nested) {
      if (control->m_Name == "ATTR_NAME_STRIPE_SIZE") strip = control;
    }
    ASSERT_TRUE(strip) << level.level;
    EXPECT_NE(strip->m_Values.end(), std::find(strip->m_Values.begin(), strip->m_Values.end(), level.strip128))
        << level.level;
  }

  // Two drives of 2344225968 blocks: free space past 2 TB.
  ASSERT_LT(4294967296ull, std::stoull(array->GetValueFor("ATTR_NAME_FREE_BLOCKS")));
  EXPECT_EQ("NOTE:STR_NOTE_LD_ALIGNMENT\nNOTE:STR_NOTE_ABOVE_502GB\nNOTE:STR_NOTE_ABOVE_2TB\n",
            Messages(page->m_Messages));
}

TEST_F(CreateWizardTest, ANewArrayLeadsIntoItsFirstLogicalDrivesPage) {
  const std::string before = ReadFile(TopologyPath());
  const VLKSAL::OperationPagePtr page = CreateArrayOfTwoDrives();
  ASSERT_TRUE(page);
  // The controller keeps an array only with a logical drive on it: until
  // then the array is the tool's alone.
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  // The next page is the new array's logical-drive page, made current.
  const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
  ASSERT_TRUE(array);
  EXPECT_EQ(kCreateLogicalDrive, page->m_Operation);
  EXPECT_EQ(page.get(), VLKSAL_PRIVATE::CurrentPage().get());
  EXPECT_EQ(Id(array), OnlyOperationDevice());
  EXPECT_EQ(array.get(), Manager().GetDevice(Id(array)).get());
  EXPECT_EQ(19u, page->m_AffectedTypes.size());
  // The array holds no logical drive yet: cancelling asks whether to
  // delete it again.
  EXPECT_EQ(std::string("Execute ") + kCreateLogicalDrive + " " + kCreateLogicalDrive +
                " default\n"
                "ConfirmExecute OPERATION_WRITE_DELETE_ARRAY STR_CANCEL "
                "CONFIRM:STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE "
                "CONFIRMNOTE:STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE_QUESTION\n",
            Buttons(page));

  // Confirming the cancel deletes the array made here.
  const VLKSAL::OperationPagePtr deleted = VLKSAL::SubmitOperationPage(
      Answers({Answer("Button", "ConfirmExecute"), Answer("Operation", "OPERATION_WRITE_DELETE_ARRAY")}));
  ASSERT_TRUE(deleted);
  EXPECT_EQ("ExecutedDelete", deleted->m_Result);
  ASSERT_EQ(1u, deleted->m_Messages.size());
  EXPECT_EQ("STR_DELETE_ARRAY_SUCCESS", deleted->m_Messages[0].m_Texts[0]);
  EXPECT_FALSE(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

TEST_F(CreateWizardTest, ANewLogicalDriveEndsOnTheNextStepsOfItsArray) {
  const VLKSAL::OperationPagePtr first = CreateArrayOfTwoDrives();
  ASSERT_TRUE(first);
  const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
  ASSERT_TRUE(array);
  const std::string arrayId = Id(array);

  // The logical drive as the page offers it, each setting's default, but
  // of 1 GiB, so that the array has room for another.
  AnswerList answers;
  DefaultAnswers(first->m_Controls, answers);
  bool sized = false;
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first != "ATTR_NAME_USEABLE_BLOCKS") continue;
    it->second = "2097152";
    sized = true;
  }
  ASSERT_TRUE(sized);
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(page);
  // The controller now keeps the array of the two drives, with its
  // logical drive.
  ASSERT_EQ(1u, SavedArrays().size());
  EXPECT_EQ(2u, SavedArrays()[0]["dataDrives"].size()) << SavedArrays().dump();
  ASSERT_EQ(1u, SavedArrays()[0]["logicalDrives"].size()) << SavedArrays().dump();
  EXPECT_EQ("ExecutedWithMessage", page->m_Result);
  ASSERT_EQ(1u, page->m_Messages.size());
  EXPECT_EQ("NOTE", page->m_Messages[0].m_Level);
  EXPECT_EQ("STR_CREATE_LOGICAL_DRIVE_SUCCESSFUL", page->m_Messages[0].m_Texts[0]);
  // The client shows the new logical drive; the operation moves to its
  // array.
  const Handle drive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}, controller);
  ASSERT_TRUE(drive);
  EXPECT_EQ(Id(drive), page->m_AuxiliaryText);
  EXPECT_EQ(arrayId, OnlyOperationDevice());
  // The next steps the array offers, then the dismiss button (a logical
  // drive is there now).
  std::string expected;
  Common::vector<VLKSAL::Operation> offered;
  VLKSAL_PRIVATE::AddArrayOperations(offered, arrayId);
  for (auto it = offered.begin(); it != offered.end(); ++it) {
    if (it->m_Name == kCreateLogicalDrive || it->m_Name == "OPERATION_WRITE_MANAGE_SPARE_DRIVE" ||
        it->m_Name == "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE") {
      expected += "Execute " + it->m_Name + " " + it->m_Name + "\n";
    }
  }
  EXPECT_NE(std::string::npos, expected.find(kCreateLogicalDrive));
  EXPECT_EQ(expected + "Dismiss  STR_DISMISS default\n", Buttons(page));

  // A logical-drive page of an array that holds one: a plain cancel.
  const VLKSAL::OperationPagePtr again = VLKSAL::SubmitOperationPage(Answers({Answer("Button", kCreateLogicalDrive)}));
  ASSERT_TRUE(again);
  EXPECT_EQ(kCreateLogicalDrive, again->m_Operation);
  EXPECT_EQ(std::string("Execute ") + kCreateLogicalDrive + " " + kCreateLogicalDrive +
                " default\nDismiss  STR_CANCEL\n",
            Buttons(again));
}

// The array the wizard made replaced elsewhere (its logical drive gone
// with it, another array made on two other drives) before the next step is
// chosen: the step's page opens, and its submission is refused, nothing
// sent, since the array is no longer the one the result page showed.
TEST_F(CreateWizardTest, ANextStepOfAnArrayReplacedElsewhereOpensAndIsRefusedWhenSubmitted) {
  const VLKSAL::OperationPagePtr first = CreateArrayOfTwoDrives();
  ASSERT_TRUE(first);
  AnswerList answers;
  DefaultAnswers(first->m_Controls, answers);
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first == "ATTR_NAME_USEABLE_BLOCKS") it->second = "2097152";
  }
  const VLKSAL::OperationPagePtr made = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(made);
  ASSERT_EQ("ExecutedWithMessage", made->m_Result);

  nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
  nlohmann::json& array = topology["controllers"][0]["arrays"][0];
  array["dataDrives"] = nlohmann::json::array({"1I:1:3", "1I:1:4"});
  array["logicalDrives"] = nlohmann::json::array();
  std::ofstream(TopologyPath()) << topology.dump(2) << "\n";
  std::string error;
  ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
  const std::string changed = ReadFile(TopologyPath());

  const VLKSAL::OperationPagePtr step = VLKSAL::SubmitOperationPage(Answers({Answer("Button", kCreateLogicalDrive)}));
  ASSERT_TRUE(step);
  EXPECT_EQ(kCreateLogicalDrive, step->m_Operation);
  EXPECT_NE("ExecutedWithError", step->m_Result);
  AnswerList again;
  DefaultAnswers(step->m_Controls, again);
  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr refused = VLKSAL::SubmitOperationPage(again);
  ASSERT_TRUE(refused);
  EXPECT_EQ("ExecutedWithError", refused->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n", Messages(refused->m_Messages));
  EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
  EXPECT_EQ(changed, ReadFile(TopologyPath()));
}

// The new array's spare page offers 1I:1:5; another drive is put in that
// bay elsewhere before the answer: the drive chosen is no longer the one
// offered, so no spare is set.
TEST_F(CreateWizardTest, ASpareOfferedWhoseBayTookAnotherDriveIsRefused) {
  const VLKSAL::OperationPagePtr first = CreateArrayOfTwoDrives();
  ASSERT_TRUE(first);
  AnswerList answers;
  DefaultAnswers(first->m_Controls, answers);
  ASSERT_TRUE(VLKSAL::SubmitOperationPage(answers));
  const VLKSAL::OperationPagePtr spares =
      VLKSAL::SubmitOperationPage(Answers({Answer("Button", "OPERATION_WRITE_MANAGE_SPARE_DRIVE")}));
  ASSERT_TRUE(spares);
  ASSERT_EQ("OPERATION_WRITE_MANAGE_SPARE_DRIVE", spares->m_Operation);
  const std::string offered = Id(Drive("1I", "5"));
  ASSERT_EQ(1u, spares->m_Controls.size());
  const Common::vector<std::string>& values = spares->m_Controls[0].m_Values;
  ASSERT_NE(values.end(), std::find(values.begin(), values.end(), offered));

  nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
  for (auto& drive : topology["controllers"][0]["physicalDrives"]) {
    if (drive["location"] == "1I:1:5") drive["serialNumber"] = "CVXCL19999";
  }
  std::ofstream(TopologyPath()) << topology.dump(2) << "\n";
  std::string error;
  ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
  const std::string changed = ReadFile(TopologyPath());

  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr refused =
      VLKSAL::SubmitOperationPage(dialog_test::Confirmed(Answers({Answer(spares->m_Controls[0].m_Name, offered)})));
  ASSERT_TRUE(refused);
  EXPECT_EQ("ExecutedWithError", refused->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n", Messages(refused->m_Messages));
  EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
  EXPECT_EQ(changed, ReadFile(TopologyPath()));
}

// The controller commands of the whole wizard, counted by direction and
// opcode: the array and its logical drive reach the controller as one
// configuration set, and only the accelerator is written twice (the
// drive's, then the controller's settings sent again); every count, the reads
// included, is recorded with the test's results.
TEST_F(CreateWizardTest, TheWizardSendsOneConfigurationSetAndItsReadsAreRecorded) {
  const std::string log = m_directory + "/commands.log";
  std::ofstream(log, std::ios::trunc).close();
  Sim::SetCommandLogPath(log);
  const VLKSAL::OperationPagePtr first = CreateArrayOfTwoDrives();
  AnswerList answers;
  if (first) DefaultAnswers(first->m_Controls, answers);
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first == "ATTR_NAME_USEABLE_BLOCKS") it->second = "2097152";
  }
  const VLKSAL::OperationPagePtr made = first ? VLKSAL::SubmitOperationPage(answers) : VLKSAL::OperationPagePtr();
  Sim::SetCommandLogPath("");
  ASSERT_TRUE(made);
  ASSERT_EQ("ExecutedWithMessage", made->m_Result);

  // BMIC commands: 0x26 reads, 0x27 writes, the opcode in byte 6.
  std::map<std::string, int> counts;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
    if (cdb.size() < 14 || (cdb.compare(0, 2, "26") != 0 && cdb.compare(0, 2, "27") != 0)) continue;
    ++counts[(cdb.compare(0, 2, "26") == 0 ? "read 0x" : "write 0x") + cdb.substr(12, 2)];
  }
  std::map<std::string, int> writes;
  for (const auto& count : counts) {
    RecordProperty(count.first, count.second);
    if (count.first.compare(0, 5, "write") == 0) writes[count.first] = count.second;
  }
  // The new drive's disk signature, the configuration set of the array
  // with its logical drive, the drive's accelerator; then, the
  // controller's first drive made and its logical side read again, the
  // controller's settings sent again as they are: the surface analysis
  // delay, the controller parameters and the accelerator.
  EXPECT_EQ((std::map<std::string, int>{
                {"write 0x30", 1}, {"write 0x51", 1}, {"write 0x60", 1}, {"write 0x63", 1}, {"write 0xC0", 2}}),
            writes);
}

}  // namespace

namespace {

// The page's defaults with the answers of changes in place of theirs (or
// after them, for an answer the defaults do not give).
AnswerList WithChanges(const VLKSAL::OperationPagePtr& page, std::initializer_list<Answer> changes,
                       void (*defaults)(const VLKSAL::OperationControlList&, AnswerList&)) {
  AnswerList answers;
  defaults(page->m_Controls, answers);
  for (const Answer& change : changes) {
    bool found = false;
    for (auto it = answers.begin(); it != answers.end(); ++it) {
      if (it->first != change.first) continue;
      it->second = change.second;
      found = true;
    }
    if (!found) answers.push_back(change);
  }
  return answers;
}

class LogicalDriveChecksTest : public CreateWizardTest {
 protected:
  static void Defaults(const VLKSAL::OperationControlList& controls, AnswerList& answers) {
    DefaultAnswers(controls, answers);
  }
};

// The answers a client gives when it takes each control's default, or the
// value of choose for the controls it names (a value whose text starts
// with it, as a client picks a strip size by the half it shows), and then
// the controls that value brings.
void OfferedAnswers(const VLKSAL::OperationControlList& controls, const std::map<std::string, std::string>& choose,
                    AnswerList& answers) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    std::string value = it->GetDefaultValue();
    const auto wanted = choose.find(it->m_Name);
    if (wanted != choose.end()) {
      value.clear();
      for (auto offered = it->m_Values.begin(); offered != it->m_Values.end() && value.empty(); ++offered) {
        if (offered->compare(0, wanted->second.size(), wanted->second) == 0) value = *offered;
      }
      EXPECT_FALSE(value.empty()) << it->m_Name << " offers no " << wanted->second;
    }
    if (value.empty()) continue;
    answers.push_back(Answer(it->m_Name, value));
    OfferedAnswers(it->GetChildControls(value), choose, answers);
  }
}

// A strip size the page offers ("<half>|<full stripe>") is created at
// twice its half: for the RAID 1 default, the 512 blocks that `ctrl slot=1
// create type=ld drives=1I:1:1,1I:1:2 raid=1` saves.
class OfferedStripSizeTest : public LogicalDriveChecksTest {
 protected:
  // Creates the logical drive of the page's answers at raid, with the
  // strip size whose text starts with strip (the default when empty), of
  // 1 GiB; checks the strip size the page offered and what was saved.
  void CreateAndCheck(const char* raid, const char* strip, const char* offered, int saved, const char* level) {
    const VLKSAL::OperationPagePtr first = CreateArrayOfTwoDrives();
    ASSERT_TRUE(first);
    std::map<std::string, std::string> choose{{"ATTR_NAME_RAID", raid}};
    if (*strip != '\0') choose["ATTR_NAME_STRIPE_SIZE"] = strip;
    AnswerList answers;
    OfferedAnswers(first->m_Controls, choose, answers);
    std::string submitted;
    for (auto it = answers.begin(); it != answers.end(); ++it) {
      if (it->first == "ATTR_NAME_USEABLE_BLOCKS") it->second = "2097152";
      if (it->first == "ATTR_NAME_STRIPE_SIZE") submitted = it->second;
    }
    EXPECT_EQ(offered, submitted);
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(page);
    EXPECT_EQ("ExecutedWithMessage", page->m_Result) << Messages(page->m_ConfirmMessages) << Messages(page->m_Messages);
    ASSERT_EQ(1u, SavedArrays().size());
    ASSERT_EQ(1u, SavedArrays()[0]["logicalDrives"].size()) << SavedArrays().dump();
    EXPECT_EQ(saved, SavedArrays()[0]["logicalDrives"][0]["stripeSize"]) << SavedArrays().dump();
    EXPECT_EQ(level, SavedArrays()[0]["logicalDrives"][0]["raidLevel"]) << SavedArrays().dump();
  }
};

TEST_F(OfferedStripSizeTest, TheRaid1DefaultIsCreatedAsTheCommandLineCreatesIt) {
  CreateAndCheck("ATTR_VALUE_RAID_1", "", "256|256", 512, "1");
}
TEST_F(OfferedStripSizeTest, AChosenRaid0StripSizeIsCreatedAtTwiceItsHalf) {
  CreateAndCheck("ATTR_VALUE_RAID_0", "64|", "64|128", 128, "0");
}
TEST_F(OfferedStripSizeTest, AChosenRaid1StripSizeIsCreatedAtTwiceItsHalf) {
  CreateAndCheck("ATTR_VALUE_RAID_1", "64|", "64|64", 128, "1");
}

// A strip size the page did not offer, even one that reads as a number, is
// refused with nothing sent.
TEST_F(LogicalDriveChecksTest, AStripSizeThePageDidNotOfferIsRefused) {
  const VLKSAL::OperationPagePtr first = CreateArrayOfTwoDrives();
  ASSERT_TRUE(first);
  const std::string before = ReadFile(TopologyPath());
  for (const char* strip : {"128", "256", "64|65", "256|256 "}) {
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(WithChanges(
        first,
        {Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"), Answer("ATTR_NAME_USEABLE_BLOCKS", "2097152"),
         Answer("ATTR_NAME_STRIPE_SIZE", strip)},
        Defaults));
    ASSERT_TRUE(page) << strip;
    EXPECT_EQ("ResubmitNeeded", page->m_Result) << strip;
    EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", Messages(page->m_ConfirmMessages)) << strip;
    EXPECT_TRUE(before == ReadFile(TopologyPath())) << strip;
    EXPECT_FALSE(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}, controller)) << strip;
  }
}

TEST_F(LogicalDriveChecksTest, AStripSizeThatIsNoSizeIsRefusedNotDoubledIntoAnother) {
  const VLKSAL::OperationPagePtr first = CreateArrayOfTwoDrives();
  ASSERT_TRUE(first);
  const std::string before = ReadFile(TopologyPath());
  // "9223372036854775808" doubles into 0 in 64 bits, "4294967424" into
  // 256 once cut to 32 bits.
  for (const char* strip : {"abc", "-64", "9223372036854775808", "18446744073709551744", "4294967424"}) {
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(WithChanges(
        first, {Answer("ATTR_NAME_USEABLE_BLOCKS", "2097152"), Answer("ATTR_NAME_STRIPE_SIZE", strip)}, Defaults));
    ASSERT_TRUE(page) << strip;
    EXPECT_NE("ExecutedWithMessage", page->m_Result) << strip;
    EXPECT_NE("Executed", page->m_Result) << strip;
    EXPECT_TRUE(before == ReadFile(TopologyPath())) << strip;
    EXPECT_FALSE(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}, controller)) << strip;
  }
}

TEST_F(LogicalDriveChecksTest, CostlyLayoutsAskFirstAndNothingIsSentUntilConfirmed) {
  // Four drives: the page offers the parity levels.
  const VLKSAL::OperationPagePtr first = CreateArrayOf({"1", "2", "3", "4"});
  ASSERT_TRUE(first);
  const std::string before = ReadFile(TopologyPath());
  struct Case {
    std::initializer_list<Answer> changes;
    std::string expected;
  };
  const Answer rapid("ATTR_NAME_PARITY_INITIALIZATION_METHOD", "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID");
  const Answer optimised("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED",
                         "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
  const Case cases[] = {
      {{Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"), rapid}, "CONFIRM:STR_WARNING_PARITY_INITIALIZING\n"},
      {{Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"), rapid, optimised},
       "CONFIRM:STR_WARNING_PARITY_INITIALIZING\nCONFIRM:STR_WARNING_OVERPROVISIONING_OPTIMIZATION_ENABLED\n"},
      {{Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_10"), rapid, optimised},
       "CONFIRM:STR_WARNING_OVERPROVISIONING_OPTIMIZATION_ENABLED\n"},
  };
  for (const Case& c : cases) {
    // The RAID level chosen among those the page offers, the controls it
    // brings at their defaults; the parity and overprovisioning answers,
    // which the page shows no control for here, after them.
    AnswerList answers;
    OfferedAnswers(first->m_Controls, {{c.changes.begin()->first, c.changes.begin()->second}}, answers);
    for (auto change = c.changes.begin() + 1; change != c.changes.end(); ++change) answers.push_back(*change);
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(page);
    EXPECT_EQ("ConfirmNeeded", page->m_Result) << c.expected;
    std::string got;
    for (auto it = page->m_ConfirmMessages.begin(); it != page->m_ConfirmMessages.end(); ++it)
      got += it->m_Level + ":" + it->m_Texts[0] + "\n";
    EXPECT_EQ(c.expected + "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n", got);
    EXPECT_EQ(before, ReadFile(TopologyPath()));
  }
}

}  // namespace
