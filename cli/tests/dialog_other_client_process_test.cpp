// The graphical client's dialogs while another client changes the
// controller: on a copy of two-arrays.json (slot 2; array A: logical drive
// 1 alone, spare 1I:1:7; array B: logical drives 2 and 3), a page opened
// through the client's road, then the command line run in the same process
// as the other client, then the page submitted. A page acts on the device
// it showed or on none: a logical drive deleted and made again under its
// number, an array made again on its drives or given another drive, a
// drive swapped in its bay is no longer that device, on the page the
// dialog opened with and on the result page of a run alike, and the
// refusal is the one text for a device that changed since its page. And the several-arrays deletion
// deletes exactly the arrays selected, whatever page was open before it.
// Each case is read in the saved topology.
#include <gtest/gtest.h>

#include <cstdint>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/tests/run_command.h"
#include "cli/words/cli_error.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using dialog_test::MessagesText;

// The one refusal of a device that changed since its page showed it.
const char kNoLongerThere[] = "ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n";

class OtherClientDialogTest : public DialogTopologyTest {
 protected:
  OtherClientDialogTest() : DialogTopologyTest("two-arrays.json", "2") {}

  // The other client: one command of the command line, which must pass
  // (the executor's own words: "controller", "logicaldrive").
  void OtherClientRuns(const std::string& command) {
    const std::string printed = qmvlk_test::RunCommandLine(command);
    ASSERT_EQ(0, CError::m_nErrorCode) << command << "\n" << printed;
  }

  // The logical drive a user calls "ld <n>", from the client's list.
  Handle ListedLogicalDrive(int shownNumber) {
    for (const std::string& id : ListDevices("TypeLogicalDrive")) {
      const Handle drive = Manager().GetDevice(id);
      if (drive && drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == std::to_string(shownNumber - 1)) return drive;
    }
    ADD_FAILURE() << "the client lists no logical drive " << shownNumber;
    return Handle();
  }
  // The array whose first data drive is at location, from the client's
  // list of arrays.
  Handle ListedArray(const std::string& location) {
    const std::string drive = DriveValue({location});
    for (const std::string& id : ListDevices("TypeLogicalArray")) {
      const Handle array = Manager().GetDevice(id);
      const Common::shared_ptr<Core::DeviceAssociation> data = 
          array ? array->GetAssociation("ASSOCIATION_DATA_DRIVE") : Common::shared_ptr<Core::DeviceAssociation>();
      if (data && data->Size() > 0 && Id(*data->Begin()) == drive) return array;
    }
    ADD_FAILURE() << "the client lists no array on " << location;
    return Handle();
  }

  // The saved arrays, one a line: letter, data drives, spares and the
  // numbers of the logical drives with their sizes.
  std::string SavedArrays() {
    std::string out;
    const nlohmann::json topology = SavedTopology();
    for (const auto& array : topology["controllers"][0]["arrays"]) {
      out += array["id"].get<std::string>() + ":";
      for (const auto& drive : array["dataDrives"]) out += " " + drive.get<std::string>();
      out += " /";
      for (const auto& drive : array.value("spares", nlohmann::json::array())) out += " " + drive.get<std::string>();
      out += " /";
      for (const auto& drive : array["logicalDrives"])
        out += " " + std::to_string(drive["number"].get<int>()) + "=" + std::to_string(drive["sizeBlocks"].get<std::uint64_t>());
      out += "\n";
    }
    return out;
  }
};

// What the other client does between the page and its submission.
struct StaleCase {
  const char* name;
  const char* operation;
  int logicalDrive;   // the page's logical drive ("ld <n>"); 0: an array's page
  const char* array;  // the first data drive of the page's array, for an array's page
  std::vector<const char*> otherClient;
  std::uint8_t opcode;  // what the page's operation would send
};

class StalePageTest : public OtherClientDialogTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StalePageTest, SendsNothingAndSaysTheDeviceIsNoLongerThere) {
  const StaleCase& c = GetParam();
  ASSERT_TRUE(Select(c.logicalDrive != 0 ? ListedLogicalDrive(c.logicalDrive) : ListedArray(c.array)));
  const VLKSAL::OperationPagePtr page = OpenDialog(c.operation);
  ASSERT_TRUE(page);
  ASSERT_EQ("", page->m_Result) << MessagesText(page->m_Messages);
  VLKSAL::AnswerList answers;
  PageAnswers(page->m_Controls, answers);

  for (const char* command : c.otherClient) OtherClientRuns(command);
  const std::string leftByTheOtherClient = SavedArrays();
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(dialog_test::Confirmed(answers));
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithError", result->m_Result) << MessagesText(result->m_Messages);
  EXPECT_EQ(kNoLongerThere, MessagesText(result->m_Messages));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(c.opcode));
  EXPECT_EQ(leftByTheOtherClient, SavedArrays());
}

const char kB[] = "1I:1:3";
const char kDeleteLd3[] = "controller slot=2 logicaldrive 3 delete forced";
const char kNewLd3[] = "controller slot=2 array B create type=logicaldrive size=1000 raid=5";
const char kFreeSpare[] = "controller slot=2 array A remove spares=1I:1:7";
const char kGrowB[] = "controller slot=2 array B add drives=1I:1:7";

INSTANTIATE_TEST_SUITE_P(
    TwoArrays, StalePageTest,
    ::testing::Values(
        StaleCase{"DeletedLogicalDrive", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE", 3, "", {kDeleteLd3}, 0x51},
        StaleCase{"ReplacedLogicalDrive", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE", 3, "", {kDeleteLd3, kNewLd3}, 0x51},
        StaleCase{"MigrateReplacedLogicalDrive", "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", 3, "", {kDeleteLd3, kNewLd3}, 0x54},
        StaleCase{"MigrateLogicalDriveOfAGrownArray", "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", 3, "", {kFreeSpare, kGrowB}, 0x54},
        StaleCase{"DeleteGrownArray", "OPERATION_WRITE_DELETE_ARRAY", 0, kB, {kFreeSpare, kGrowB}, 0x51},
        StaleCase{"DeleteArrayMadeAgainOnItsDrives", "OPERATION_WRITE_DELETE_ARRAY", 0, kB,
                  {"controller slot=2 array B delete forced", "controller slot=2 create type=logicaldrive drives=1I:1:3-1I:1:6 raid=5 size=1000"},
                  0x51}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

// The page of the several-arrays deletion, opened over arrays A and B,
// after another page of this client (or none).
struct SelectedArraysCase {
  const char* name;
  const char* earlierOperation;  // empty for none
  const char* earlierArray;  // its array's first data drive
};

class DeleteSelectedArraysTest : public OtherClientDialogTest,
                                 public ::testing::WithParamInterface<SelectedArraysCase> {};

TEST_P(DeleteSelectedArraysTest, DeletesExactlyTheSelectedArrays) {
  const SelectedArraysCase& c = GetParam();
  const Handle a = ListedArray("1I:1:1");
  const Handle b = ListedArray("1I:1:3");
  ASSERT_TRUE(a && b);
  if (*c.earlierOperation != '\0') {
    ASSERT_TRUE(Select(ListedArray(c.earlierArray)));
    ASSERT_TRUE(OpenDialog(c.earlierOperation));
  }
  Common::vector<std::string> both;
  both.push_back(Id(a));
  both.push_back(Id(b));
  ASSERT_TRUE(VLKSAL::SelectDevices(both));
  const VLKSAL::OperationPagePtr page = OpenDialog("STR_DELETE_SELECTED_ARRAYS");
  ASSERT_TRUE(page);
  ASSERT_EQ("POPUP", page->m_State);
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result) << MessagesText(result->m_Messages);
  EXPECT_EQ("NOTE:STR_DELETE_ARRAYS_SUCCESS\n", MessagesText(result->m_Messages));
  // One removal per logical drive of the two arrays.
  EXPECT_EQ(3u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ("", SavedArrays());
}

INSTANTIATE_TEST_SUITE_P(TwoArrays, DeleteSelectedArraysTest,
                         ::testing::Values(SelectedArraysCase{"NoEarlierPage", "", ""},
                                           SelectedArraysCase{"AfterArrayBsDeletePage", "OPERATION_WRITE_DELETE_ARRAY", "1I:1:3"},
                                           SelectedArraysCase{"AfterArrayAsSparePage", "OPERATION_WRITE_MANAGE_SPARE_DRIVE", "1I:1:1"}),
                         [](const ::testing::TestParamInfo<SelectedArraysCase>& info) { return std::string(info.param.name); });

// The several-arrays page lists arrays the other client has since made
// again under their letters: those are not the ones the user selected.
TEST_F(OtherClientDialogTest, TheSeveralArraysDeletionLeavesAnArrayMadeAgainUnderItsLetter) {
  const Handle a = ListedArray("1I:1:1");
  const Handle b = ListedArray("1I:1:3");
  ASSERT_TRUE(a && b);
  Common::vector<std::string> both;
  both.push_back(Id(a));
  both.push_back(Id(b));
  ASSERT_TRUE(VLKSAL::SelectDevices(both));
  ASSERT_TRUE(OpenDialog("STR_DELETE_SELECTED_ARRAYS"));
  OtherClientRuns("controller slot=2 array B delete forced");
  OtherClientRuns("controller slot=2 create type=logicaldrive drives=1I:1:3-1I:1:6 raid=5 size=1000");
  const std::string madeAgain = SavedArrays().substr(SavedArrays().find("\nB:") + 1);

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithError", result->m_Result);
  EXPECT_EQ(kNoLongerThere, MessagesText(result->m_Messages));
  // A went, as selected; the client reads the controller again.
  EXPECT_EQ(madeAgain, SavedArrays());
  ASSERT_EQ(1u, result->m_Buttons.size());
  EXPECT_EQ("Refresh", result->m_Buttons[0].m_Action);
}

// Every dialog that changes something, on each device the controller's
// client offers it on, each with the device the page showed deleted,
// replaced and changed by the other client, and each across a restart of
// the library (Shutdown and Initialize, the device selected again); each
// with and without a list refresh before the submission, submitted from
// its own page and from the result page of a first run. Nothing is sent,
// and the refusal is the one for a device that changed since its page
// (for no page at all after a restart).

enum class On { kLogicalDrive, kArray, kArrays, kController, kDrive };

// The other client's changes to the device a page of that kind shows;
// none for a device the command line can neither remove nor make again.
struct Change {
  const char* name;
  std::vector<const char*> commands;
  // What another process saves of the controller instead, for what the
  // command line cannot do (a drive pulled or swapped); null for none.
  void (*edit)(nlohmann::json& controller) = nullptr;
  // A device of the page that the change leaves as shown: the saved line
  // of the array that the submission still deletes, on its own.
  const char* stillShown = nullptr;
  // The library shut down and started again after the commands.
  bool restart = false;
  // The refusal's messages.
  const char* refusal = "ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n";
  // Instead of commands after a first run, where those would leave the
  // device as the run left it (empty for the same), and the refusal then.
  std::vector<const char*> afterRun = {};
  const char* afterRunRefusal = nullptr;
};

// The spare 1I:1:7 pulled, and swapped for another drive in its bay.
void PullSpare(nlohmann::json& controller) {
  auto& drives = controller["physicalDrives"];
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if ((*it)["location"] == "1I:1:7") {
      drives.erase(it);
      break;
    }
  }
  controller["arrays"][0]["spares"] = nlohmann::json::array();
  // A pulled drive's LED is no longer lit.
  if (controller.contains("maintenance") && controller["maintenance"].contains("identifyingDrives")) {
    auto& lit = controller["maintenance"]["identifyingDrives"];
    for (auto it = lit.begin(); it != lit.end(); ++it) {
      if (*it == "1I:1:7") {
        lit.erase(it);
        break;
      }
    }
  }
}
void SwapSpare(nlohmann::json& controller) {
  for (auto& drive : controller["physicalDrives"]) {
    if (drive["location"] == "1I:1:7") drive["serialNumber"] = "CVXD2000SWAP";
  }
}
const char kSpareMadeData[] = "controller slot=2 create type=logicaldrive drives=1I:1:7 raid=0 size=1000";

std::vector<Change> ChangesOfDevice(On on, const char* operation) {
  const char* const growB[] = {"controller slot=2 array A remove spares=1I:1:7", "controller slot=2 array B add drives=1I:1:7"};
  switch (on) {
    case On::kLogicalDrive:
      return {{"Deleted", {"controller slot=2 logicaldrive 3 delete forced"}},
              {"Replaced", {"controller slot=2 logicaldrive 3 delete forced",
                            "controller slot=2 array B create type=logicaldrive size=1000 raid=5"}},
              {"Changed", {growB[0], growB[1]}}};
    case On::kArray:
      // The spare the spare page offers made another array's data drive.
      if (std::string(operation) == "OPERATION_WRITE_MANAGE_SPARE_DRIVE")
        return {{"Deleted", {"controller slot=2 array B delete forced"}},
                {"Replaced", {"controller slot=2 array B delete forced",
                              "controller slot=2 create type=logicaldrive drives=1I:1:3-1I:1:6 raid=5 size=1000"}},
                {"Changed", {growB[0], growB[1]}, nullptr, nullptr, false, kNoLongerThere,
                 {growB[0], "controller slot=2 array B remove spares=1I:1:7", growB[1]}, kNoLongerThere},
                {"SpareUsed", {growB[0], kSpareMadeData}, nullptr, nullptr, false, kNoLongerThere,
                 {growB[0], "controller slot=2 array B remove spares=1I:1:7", kSpareMadeData}, kNoLongerThere}};
      // A first run of the spare page made 1I:1:7 B's spare as well.
      return {{"Deleted", {"controller slot=2 array B delete forced"}},
              {"Replaced", {"controller slot=2 array B delete forced",
                            "controller slot=2 create type=logicaldrive drives=1I:1:3-1I:1:6 raid=5 size=1000"}},
              {"Changed", {growB[0], growB[1]}, nullptr, nullptr, false, kNoLongerThere,
               {growB[0], "controller slot=2 array B remove spares=1I:1:7", growB[1]}, kNoLongerThere}};
    case On::kArrays:
      return {{"Deleted", {"controller slot=2 array B delete forced", "controller slot=2 array A delete forced"}},
              {"Replaced", {"controller slot=2 array B delete forced", "controller slot=2 array A delete forced",
                            "controller slot=2 create type=logicaldrive drives=1I:1:1-1I:1:2 raid=1 size=1000",
                            "controller slot=2 create type=logicaldrive drives=1I:1:3-1I:1:6 raid=5 size=1000"}},
              {"Changed", {growB[0], growB[1], "controller slot=2 array B create type=logicaldrive size=1000 raid=5"}, nullptr, "A:"}};
    case On::kDrive:
      return {{"Deleted", {}, PullSpare}, {"Replaced", {}, SwapSpare}, {"SpareUsed", {growB[0], kSpareMadeData}}};
    case On::kController:
      // Nothing another client does makes it another controller (it is
      // known by its serial number); its settings page meets another
      // client's settings below. Clearing the configuration confirmed the
      // configuration shown.
      if (std::string(operation) == "OPERATION_WRITE_CLEAR_CONFIGURATION")
        return {{"NewLogicalDrive", {"controller slot=2 array B create type=logicaldrive size=1000 raid=5"}, nullptr, nullptr,
                 false, "ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID,STR_ARRAY_NAME|B|2,STR_LDRIVE_NAME|4\n",
                 {"controller slot=2 create type=logicaldrive drives=1I:1:7 raid=0 size=1000"},
                 "ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID,STR_ARRAY_NAME|A|1,STR_LDRIVE_NAME|1\n"}};
      break;
  }
  return {};
}

std::vector<Change> ChangesOf(On on, const char* operation) {
  std::vector<Change> changes = ChangesOfDevice(on, operation);
  changes.push_back({"Restarted", {}, nullptr, nullptr, true, "ERROR:STR_ERROR_OPERATION_NO_LONGER_SUPPORTED\n"});
  return changes;
}


// One changing dialog, on the device it is opened on.
struct DialogRow {
  const char* operation;
  On on;
  std::uint8_t opcode;  // what its run sends
};
const DialogRow kDialogRows[] = {
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", On::kLogicalDrive, 0x51},
    {"OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", On::kLogicalDrive, 0x54},
    {"OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", On::kLogicalDrive, 0x54},
    {"OPERATION_WRITE_DELETE_ARRAY", On::kArray, 0x51},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", On::kArray, 0x54},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", On::kArray, 0x54},
    {"OPERATION_WRITE_DEVICE_BLINK", On::kArray, 0x16},
    {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", On::kArray, 0x16},
    {"STR_DELETE_SELECTED_ARRAYS", On::kArrays, 0x51},
    {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", On::kController, 0x63},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", On::kController, 0x51},
    {"OPERATION_WRITE_SET_BOOT_VOLUME", On::kController, 0x63},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE", On::kController, 0x63},
    {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", On::kController, 0x16},
    {"OPERATION_WRITE_DEVICE_BLINK", On::kDrive, 0x16},
};

enum class From { kPage, kResultPage };

struct StaleDialogCase {
  DialogRow row;
  Change change;
  bool refresh;
  From from;
};

std::string CaseName(const StaleDialogCase& c) {
  const char* const kOn[] = {"OnLd3", "OnArrayB", "OnArraysAB", "OnController", "OnSpare"};
  std::string name = c.row.operation;
  name += std::string("_") + kOn[static_cast<int>(c.row.on)] + "_" + c.change.name + (c.refresh ? "_Refreshed" : "") + (c.from == From::kResultPage ? "_FromResult" : "");
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

std::vector<StaleDialogCase> StaleDialogCases() {
  std::vector<StaleDialogCase> cases;
  for (const DialogRow& row : kDialogRows) {
    for (const Change& change : ChangesOf(row.on, row.operation)) {
      for (bool refresh : {false, true}) {
        for (From from : {From::kPage, From::kResultPage}) {
          // A restart ends a result page as it ends any other; a first run
          // would have left nothing of a deleting dialog to select again.
          if (change.restart && from == From::kResultPage) continue;
          cases.push_back(StaleDialogCase{row, change, refresh, from});
        }
      }
    }
  }
  return cases;
}

class StaleDialogTest : public OtherClientDialogTest, public ::testing::WithParamInterface<StaleDialogCase> {
 protected:
  // Selects the case's device through the client's road.
  void SelectCaseDevice(const StaleDialogCase& c) {
    if (c.row.on == On::kArrays) {
      Common::vector<std::string> both;
      both.push_back(Id(ListedArray("1I:1:1")));
      both.push_back(Id(ListedArray("1I:1:3")));
      EXPECT_TRUE(VLKSAL::SelectDevices(both));
    } else if (c.row.on == On::kLogicalDrive) {
      EXPECT_TRUE(Select(ListedLogicalDrive(3)));
    } else if (c.row.on == On::kDrive) {
      EXPECT_TRUE(Select(DriveAt("1I:1:7")));
    } else if (c.row.on == On::kArray) {
      EXPECT_TRUE(Select(ListedArray("1I:1:3")));
    } else {
      EXPECT_TRUE(Select(controller));
    }
  }
  // The page of the case's dialog on its device.
  VLKSAL::OperationPagePtr OpenCasePage(const StaleDialogCase& c) {
    SelectCaseDevice(c);
    // The controller's LED dialog opened with an array selected lights
    // that array's drives.
    return c.row.on == On::kArrays || Offered(c.row.operation) ? OpenDialog(c.row.operation)
                                                                : VLKSAL::GetOperationPage(c.row.operation);
  }
};

TEST_P(StaleDialogTest, SendsNothingAndRefuses) {
  const StaleDialogCase& c = GetParam();
  const VLKSAL::OperationPagePtr page = OpenCasePage(c);
  ASSERT_TRUE(page);
  ASSERT_EQ("", page->m_Result) << MessagesText(page->m_Messages);
  VLKSAL::AnswerList answers;
  PageAnswers(page->m_Controls, answers);
  // The spare page names no spare of its own: the user picks the one it
  // offers.
  if (std::string(c.row.operation) == "OPERATION_WRITE_MANAGE_SPARE_DRIVE")
    answers.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:7"})));
  answers = dialog_test::Confirmed(answers);
  if (c.from == From::kResultPage) {
    const VLKSAL::OperationPagePtr first = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(first);
    ASSERT_EQ(0u, first->m_Result.rfind("Executed", 0)) << first->m_Result << " " << MessagesText(first->m_Messages);
    ASSERT_NE("ExecutedWithError", first->m_Result) << MessagesText(first->m_Messages);
  }
  if (c.change.edit != nullptr) {
    nlohmann::json topology = SavedTopology();
    c.change.edit(topology["controllers"][0]);
    std::ofstream(TopologyPath()) << topology.dump(2) << "\n";
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
  }
  const bool afterRun = c.from == From::kResultPage && !c.change.afterRun.empty();
  for (const char* command : afterRun ? c.change.afterRun : c.change.commands) {
    // After the first run some of the change may have nothing left to act on.
    if (c.from == From::kPage) {
      OtherClientRuns(command);
    } else {
      qmvlk_test::RunCommandLine(command);
    }
  }
  if (c.change.restart) {
    SalTest::ShutdownAndForget();
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    controller = SelectListedController("2");
    ASSERT_TRUE(controller);
    SelectCaseDevice(c);
  }
  if (c.refresh) {
    ASSERT_TRUE(Select(controller));
    ListDevices("TypeLogicalArray");
    ListDevices("TypeLogicalDrive");
    ListDevices("TypePhysicalDrive");
  }
  const std::string leftByTheOtherClient = SavedArrays();
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  const std::string messages = MessagesText(result->m_Messages);
  EXPECT_EQ("ExecutedWithError", result->m_Result) << messages;
  // The several-arrays deletion refuses each array on its own: both but
  // the one the change left as shown.
  std::string refusal = afterRun ? c.change.afterRunRefusal : c.change.refusal;
  if (c.row.on == On::kArrays && !c.change.restart && (c.change.stillShown == nullptr || c.from == From::kResultPage))
    refusal = "ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID,STR_ERROR_DEVICE_NO_LONGER_VALID\n";
  EXPECT_EQ(refusal, messages);
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x16));
  if (c.change.stillShown == nullptr || c.from == From::kResultPage || c.change.restart) {
    EXPECT_EQ(0u, m_port->GetCounters().Commands(c.row.opcode));
    EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
    EXPECT_EQ(leftByTheOtherClient, SavedArrays());
    return;
  }
  // The array left as shown goes (its one logical drive), and only it.
  EXPECT_EQ(1u, m_port->GetCounters().Commands(c.row.opcode));
  std::string expected = leftByTheOtherClient;
  const std::size_t line = expected.find(c.change.stillShown);
  ASSERT_NE(std::string::npos, line);
  expected.erase(line, expected.find('\n', line) + 1 - line);
  EXPECT_EQ(expected, SavedArrays());
}

INSTANTIATE_TEST_SUITE_P(TwoArrays, StaleDialogTest, ::testing::ValuesIn(StaleDialogCases()),
                         [](const ::testing::TestParamInfo<StaleDialogCase>& info) { return CaseName(info.param); });

// The table holds every changing dialog the client offers on each device of
// the controller: a dialog added without a row fails here.
TEST_F(OtherClientDialogTest, EveryChangingDialogHasARow) {
  struct Offering {
    On on;
    Handle device;
  };
  const Offering offerings[] = {{On::kController, controller},       {On::kArray, ListedArray("1I:1:3")},
                                {On::kLogicalDrive, ListedLogicalDrive(3)}, {On::kDrive, DriveAt("1I:1:3")},
                                {On::kDrive, DriveAt("1I:1:7")}};
  std::string missing;
  for (const Offering& offering : offerings) {
    ASSERT_TRUE(Select(offering.device));
    for (const VLKSAL::Operation& operation : VLKSAL::GetOperations()) {
      if (operation.m_Name.rfind("OPERATION_WRITE_", 0) != 0) continue;
      bool listed = false;
      for (const DialogRow& row : kDialogRows) listed = listed || (operation.m_Name == row.operation && row.on == offering.on);
      if (!listed) missing += " " + operation.m_Name;
    }
  }
  EXPECT_EQ("", missing);
  // And every row runs a case.
  std::string idle;
  for (const DialogRow& row : kDialogRows) {
    bool runs = false;
    for (const StaleDialogCase& c : StaleDialogCases()) runs = runs || (c.row.operation == row.operation && c.row.on == row.on);
    if (!runs) idle += " " + std::string(row.operation);
  }
  EXPECT_EQ("", idle);
}

}  // namespace

namespace {

// The one value of that name anywhere in json; null when none.
nlohmann::json SavedValue(const nlohmann::json& json, const std::string& name) {
  if (json.is_object()) {
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (it.key() == name) return it.value();
      const nlohmann::json found = SavedValue(it.value(), name);
      if (!found.is_null()) return found;
    }
  } else if (json.is_array()) {
    for (const auto& element : json) {
      const nlohmann::json found = SavedValue(element, name);
      if (!found.is_null()) return found;
    }
  }
  return nlohmann::json();
}

// Selecting A and B and deleting both after the other client deleted A (B
// is A now): each array is refused on its own, and nothing is deleted.
TEST_F(OtherClientDialogTest, EachSelectedArrayThatChangedIsRefused) {
  Common::vector<std::string> both;
  both.push_back(Id(ListedArray("1I:1:1")));
  both.push_back(Id(ListedArray("1I:1:3")));
  ASSERT_TRUE(VLKSAL::SelectDevices(both));
  ASSERT_TRUE(OpenDialog("STR_DELETE_SELECTED_ARRAYS"));
  OtherClientRuns("controller slot=2 array A delete forced");
  const std::string left = SavedArrays();
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithError", result->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID,STR_ERROR_DEVICE_NO_LONGER_VALID\n", MessagesText(result->m_Messages));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(left, SavedArrays());
}

// The controller-settings page while the other client sets the rebuild
// priority: a setting the user left as shown is not written back; one the
// user changed as well asks again, with nothing sent.
struct SettingsCase {
  const char* name;
  const char* rebuildAnswer;  // null: the value the page showed
  const char* result;
  int savedRebuild;  // the saved rebuild priority byte afterwards
  int savedExpand;   // -1: never written
};

class SettingsPageTest : public OtherClientDialogTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsPageTest, KeepsWhatTheOtherClientSet) {
  const SettingsCase& c = GetParam();
  ASSERT_TRUE(Select(controller));
  const VLKSAL::OperationPagePtr page = OpenDialog("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS");
  ASSERT_TRUE(page);
  // The client sends every setting as the page shows it (a suppressed one
  // it does not show).
  VLKSAL::AnswerList answers;
  for (const VLKSAL::OperationControl& control : page->m_Controls) {
    if (!control.m_Suppressed && !control.GetCurrentValue().empty())
      answers.push_back(VLKSAL::Answer(control.m_Name, control.GetCurrentValue()));
  }
  bool expand = false;
  for (auto& answer : answers) {
    if (answer.first == "ATTR_NAME_EXPAND_PRIORITY") {
      answer.second = "ATTR_VALUE_EXPAND_PRIORITY_HIGH";
      expand = true;
    }
    if (answer.first == "ATTR_NAME_REBUILD_PRIORITY" && c.rebuildAnswer != nullptr) answer.second = c.rebuildAnswer;
  }
  ASSERT_TRUE(expand) << "the page shows no expand priority";
  OtherClientRuns("controller slot=2 modify rebuildpriority=high");
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ(c.result, result->m_Result) << MessagesText(result->m_Messages);
  if (std::string(c.result) == "ResubmitNeeded") {
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x63));
    EXPECT_NE(std::string::npos, MessagesText(result->m_Messages).find("ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"))
        << MessagesText(result->m_Messages);
  }
  const nlohmann::json saved = SavedTopology()["controllers"][0];
  EXPECT_EQ(c.savedRebuild, SavedValue(saved, "rebuildPriority").get<int>()) << saved.dump();
  const nlohmann::json savedExpand = SavedValue(saved, "expandPriority");
  EXPECT_EQ(c.savedExpand, savedExpand.is_null() ? -1 : savedExpand.get<int>()) << saved.dump();
}

INSTANTIATE_TEST_SUITE_P(
    TwoArrays, SettingsPageTest,
    ::testing::Values(SettingsCase{"OnlyTheExpandPriorityChanged", nullptr, "ExecutedWithMessage", 0x76, 0x76},
                      SettingsCase{"TheRebuildPriorityChangedToTheSameValue", "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH",
                                   "ExecutedWithMessage", 0x76, 0x76},
                      SettingsCase{"TheRebuildPriorityChangedToAnother", "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM",
                                   "ResubmitNeeded", 0x76, -1}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The controller-settings page answered, besides the settings as shown,
// with a setting it did not show or a number past the bounds it showed:
// refused, nothing written.
struct UnshownSettingCase {
  const char* name;
  const char* setting;
  const char* value;
  bool shown;  // the page shows the setting, with a maximum below value
};

class UnshownSettingTest : public OtherClientDialogTest, public ::testing::WithParamInterface<UnshownSettingCase> {};

TEST_P(UnshownSettingTest, IsRefusedAndNothingIsWritten) {
  const UnshownSettingCase& c = GetParam();
  ASSERT_TRUE(Select(controller));
  const VLKSAL::OperationPagePtr page = OpenDialog("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS");
  ASSERT_TRUE(page);
  VLKSAL::AnswerList answers;
  bool shown = false;
  for (const VLKSAL::OperationControl& control : page->m_Controls) {
    if (control.m_Suppressed) continue;
    if (control.m_Name == c.setting) {
      shown = true;
      EXPECT_LT(std::stoull(control.GetProperty("MAXIMUM_VALUE")), std::stoull(c.value));
      continue;
    }
    if (!control.GetCurrentValue().empty()) answers.push_back(VLKSAL::Answer(control.m_Name, control.GetCurrentValue()));
  }
  ASSERT_EQ(c.shown, shown);
  answers.push_back(VLKSAL::Answer(c.setting, c.value));
  const std::string before = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ("ResubmitNeeded", result->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(result->m_Messages));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x63));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

INSTANTIATE_TEST_SUITE_P(
    TwoArrays, UnshownSettingTest,
    ::testing::Values(UnshownSettingCase{"SuppressedSpareReplacement", "ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT",
                                         "ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_TRUE", false},
                      UnshownSettingCase{"SuppressedRightPhys", "ATTR_NAME_RIGHT_PHYS_ENABLED", "ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE", false},
                      UnshownSettingCase{"SuppressedPostPromptTimeout", "ATTR_NAME_POST_PROMPT_TIMEOUT", "30", false},
                      UnshownSettingCase{"ExtendedSurfaceDelayPastItsMaximum", "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "99999", true},
                      UnshownSettingCase{"ParallelScanCountPastItsMaximum", "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "99", true}),
    [](const ::testing::TestParamInfo<UnshownSettingCase>& info) { return std::string(info.param.name); });

// The create wizard on create-lab (slot 1, eight free drives): the array
// made of 1I:1:1 and 1I:1:2 leads into its logical drive's page; the other
// client deletes it and makes another A on 1I:1:3 and 1I:1:4. The page's
// logical drive is never made on that array.
class WizardOtherClientTest : public DialogTopologyTest, public ::testing::WithParamInterface<bool> {
 protected:
  WizardOtherClientTest() : DialogTopologyTest("create-lab.json", "1") {}
};

TEST_P(WizardOtherClientTest, TheLogicalDriveStepRefusesAnotherClientsArray) {
  const bool selectedDrivesRoad = GetParam();
  VLKSAL::OperationPagePtr next;
  if (selectedDrivesRoad) {
    Common::vector<std::string> drives;
    for (const char* location : {"1I:1:1", "1I:1:2"}) drives.push_back(Id(DriveAt(location)));
    DriveValue({"1I:1:1", "1I:1:2"});
    ASSERT_TRUE(VLKSAL::SelectDevices(drives));
    next = OpenDialog("OPERATION_WRITE_CREATE_ARRAY");
  } else {
    ASSERT_TRUE(Select(controller));
    ASSERT_TRUE(OpenDialog("OPERATION_WRITE_CREATE_ARRAY"));
    VLKSAL::AnswerList answers;
    answers.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:1", "1I:1:2"})));
    next = VLKSAL::SubmitOperationPage(answers);
  }
  ASSERT_TRUE(next);
  ASSERT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", next->m_Operation) << next->m_Result << MessagesText(next->m_Messages);
  VLKSAL::AnswerList answers;
  PageAnswers(next->m_Controls, answers);

  for (const char* command : {"controller slot=1 array A delete forced",
                              "controller slot=1 create type=logicaldrive drives=1I:1:3,1I:1:4 raid=1 size=1000"}) {
    const std::string printed = qmvlk_test::RunCommandLine(command);
    ASSERT_EQ(0, CError::m_nErrorCode) << command << "\n" << printed;
  }
  ListDevices("TypeLogicalArray");
  ExpectRefusedAsChanged(answers);
}

INSTANTIATE_TEST_SUITE_P(CreateLab, WizardOtherClientTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SelectedDrives" : "CreateArrayPage");
                         });

}  // namespace

namespace {

// The wizard's spare step: the new array's logical drive made, the result
// page's spare button opens the array's spare page; the other client
// deletes the array and makes another A on other drives. The spare never
// goes to that array.
class WizardSpareStepTest : public DialogTopologyTest, public ::testing::WithParamInterface<bool> {
 protected:
  WizardSpareStepTest() : DialogTopologyTest("create-lab.json", "1") {}
};

TEST_P(WizardSpareStepTest, TheSpareGoesOnlyToTheArrayThePageShowed) {
  const bool otherClient = GetParam();
  ASSERT_TRUE(Select(controller));
  ASSERT_TRUE(OpenDialog("OPERATION_WRITE_CREATE_ARRAY"));
  VLKSAL::AnswerList drives;
  drives.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:1", "1I:1:2"})));
  const VLKSAL::OperationPagePtr logicalDrivePage = VLKSAL::SubmitOperationPage(drives);
  ASSERT_TRUE(logicalDrivePage);
  VLKSAL::AnswerList defaults;
  PageAnswers(logicalDrivePage->m_Controls, defaults);
  const VLKSAL::OperationPagePtr made = VLKSAL::SubmitOperationPage(defaults);
  ASSERT_TRUE(made);
  ASSERT_EQ("ExecutedWithMessage", made->m_Result) << MessagesText(made->m_Messages);
  VLKSAL::AnswerList button;
  button.push_back(VLKSAL::Answer("Button", "OPERATION_WRITE_MANAGE_SPARE_DRIVE"));
  const VLKSAL::OperationPagePtr sparePage = VLKSAL::SubmitOperationPage(button);
  ASSERT_TRUE(sparePage);
  ASSERT_EQ("OPERATION_WRITE_MANAGE_SPARE_DRIVE", sparePage->m_Operation) << MessagesText(sparePage->m_Messages);
  VLKSAL::AnswerList spare;
  spare.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:5"})));

  for (const char* command : {"controller slot=1 array A delete forced",
                              "controller slot=1 create type=logicaldrive drives=1I:1:3,1I:1:4 raid=1 size=1000"}) {
    if (!otherClient) break;
    const std::string printed = qmvlk_test::RunCommandLine(command);
    ASSERT_EQ(0, CError::m_nErrorCode) << command << "\n" << printed;
  }
  ListDevices("TypeLogicalArray");
  const std::string left = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(spare);
  ASSERT_TRUE(result);
  if (!otherClient) {
    // The array as the page showed it takes the spare.
    EXPECT_EQ("ExecutedWithMessage", result->m_Result) << MessagesText(result->m_Messages);
    EXPECT_EQ("1I:1:5", SavedDrives("A", "spares"));
    return;
  }
  EXPECT_EQ("ExecutedWithError", result->m_Result) << MessagesText(result->m_Messages);
  EXPECT_EQ(kNoLongerThere, MessagesText(result->m_Messages));
  EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
  EXPECT_EQ(left, ReadFile(TopologyPath()));
}

INSTANTIATE_TEST_SUITE_P(CreateLab, WizardSpareStepTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AfterTheOtherClientMadeAnotherA" : "Alone");
                         });

// The wizard's step buttons pressed after the other client deleted the
// new array and made another A on other drives, with and without a list
// refresh before: nothing is sent on that array.
struct StepCase {
  const char* button;
  bool refresh;
};

class WizardStepAfterOtherClientTest : public DialogTopologyTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  WizardStepAfterOtherClientTest() : DialogTopologyTest("create-lab.json", "1") {}
};

TEST_P(WizardStepAfterOtherClientTest, IsRefused) {
  const StepCase& c = GetParam();
  ASSERT_TRUE(Select(controller));
  ASSERT_TRUE(OpenDialog("OPERATION_WRITE_CREATE_ARRAY"));
  VLKSAL::AnswerList drives;
  drives.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:1", "1I:1:2"})));
  const VLKSAL::OperationPagePtr logicalDrivePage = VLKSAL::SubmitOperationPage(drives);
  ASSERT_TRUE(logicalDrivePage);
  VLKSAL::AnswerList defaults;
  PageAnswers(logicalDrivePage->m_Controls, defaults);
  // A part of the array, so that another logical drive fits beside it.
  for (VLKSAL::Answer& answer : defaults) {
    if (answer.first == "ATTR_NAME_USEABLE_BLOCKS") answer.second = "2097152";
  }
  const VLKSAL::OperationPagePtr made = VLKSAL::SubmitOperationPage(defaults);
  ASSERT_TRUE(made);
  ASSERT_EQ("ExecutedWithMessage", made->m_Result) << MessagesText(made->m_Messages);
  bool offered = false;
  std::string buttons;
  for (const VLKSAL::OperationButton& button : made->m_Buttons) {
    offered = offered || button.m_Operation == c.button;
    buttons += button.m_Action + "/" + button.m_Operation + " ";
  }
  ASSERT_TRUE(offered) << c.button << ": " << buttons;

  for (const char* command : {"controller slot=1 array A delete forced",
                              "controller slot=1 create type=logicaldrive drives=1I:1:3,1I:1:4 raid=1 size=1000"}) {
    const std::string printed = qmvlk_test::RunCommandLine(command);
    ASSERT_EQ(0, CError::m_nErrorCode) << command << "\n" << printed;
  }
  if (c.refresh) {
    ASSERT_TRUE(Select(controller));
    ListDevices("TypeLogicalArray");
    ListDevices("TypeLogicalDrive");
  }
  const std::string left = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();

  VLKSAL::AnswerList button;
  button.push_back(VLKSAL::Answer("Button", c.button));
  const VLKSAL::OperationPagePtr step = VLKSAL::SubmitOperationPage(button);
  ASSERT_TRUE(step);
  // The step opens its page as the result page offers it, or is refused
  // where the operation is no longer offered; either way the submission
  // that follows is refused and acts on nothing.
  VLKSAL::AnswerList spare;
  spare.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:5"})));
  const VLKSAL::OperationPagePtr after = VLKSAL::SubmitOperationPage(spare);
  ASSERT_TRUE(after);
  EXPECT_EQ("ExecutedWithError", after->m_Result) << MessagesText(after->m_Messages);
  EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
  EXPECT_EQ(left, ReadFile(TopologyPath()));
}

INSTANTIATE_TEST_SUITE_P(CreateLab, WizardStepAfterOtherClientTest,
                         ::testing::Values(StepCase{"OPERATION_WRITE_MANAGE_SPARE_DRIVE", false},
                                           StepCase{"OPERATION_WRITE_MANAGE_SPARE_DRIVE", true},
                                           StepCase{"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", false},
                                           StepCase{"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", true}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                           return std::string(info.param.button).substr(16) + (info.param.refresh ? "_Refreshed" : "");
                         });

// Drive answers that name a drive twice, or no spare at all, run as they
// are named: the array of the one drive (kept by the tool alone until its
// logical drive is made), or the array's spares as named, none for none.
struct DriveAnswerCase {
  const char* name;
  const char* operation;  // opened on the controller; the spare page on the array the first run made
  std::vector<const char*> drives;
  std::vector<std::string> spares;  // the spare page's array's saved spares afterwards
};

class DriveAnswerTest : public DialogTopologyTest, public ::testing::WithParamInterface<DriveAnswerCase> {
 protected:
  DriveAnswerTest() : DialogTopologyTest("create-lab.json", "1") {}
};

TEST_P(DriveAnswerTest, RunsOnTheDrivesAsNamed) {
  const DriveAnswerCase& c = GetParam();
  const bool spares = std::string(c.operation) == "OPERATION_WRITE_MANAGE_SPARE_DRIVE";
  ASSERT_TRUE(Select(controller));
  if (spares) {
    // An array of 1I:1:1 and 1I:1:2 with the spare 1I:1:6.
    for (const char* command : {"controller slot=1 create type=logicaldrive drives=1I:1:1,1I:1:2 raid=1 size=1000",
                                "controller slot=1 array A add spares=1I:1:6"}) {
      const std::string printed = qmvlk_test::RunCommandLine(command);
      ASSERT_EQ(0, CError::m_nErrorCode) << command << "\n" << printed;
    }
    ASSERT_TRUE(SelectListedController("1"));
    ASSERT_TRUE(SelectArrayOf("1I:1:1"));
  }
  ASSERT_TRUE(OpenDialog(c.operation));
  std::string value;
  for (const char* location : c.drives) value += (value.empty() ? "" : "|") + DriveValue({location});
  VLKSAL::AnswerList answers;
  answers.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", value));
  const std::string left = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(dialog_test::Confirmed(answers));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->m_ConfirmMessages.empty()) << MessagesText(result->m_ConfirmMessages);
  EXPECT_NE("ExecutedWithError", result->m_Result) << MessagesText(result->m_Messages);
  if (!spares) {
    EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
    EXPECT_EQ(left, ReadFile(TopologyPath()));
    const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
    ASSERT_TRUE(array);
    EXPECT_EQ(1u, VLKSAL_PRIVATE::GetArrayDataDriveIds(array).size());
    return;
  }
  const nlohmann::json arrays = nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0]["arrays"];
  ASSERT_EQ(1u, arrays.size()) << arrays.dump();
  std::vector<std::string> saved;
  for (const auto& spare : arrays[0].value("spares", nlohmann::json::array())) saved.push_back(spare.get<std::string>());
  EXPECT_EQ(c.spares, saved) << arrays.dump();
}

// The create page on the controller, its drives made another array's by
// the other client before the submission: the array is not made of them.
TEST_F(DriveAnswerTest, TheCreatePageAfterItsDrivesWereUsedIsRefused) {
  ASSERT_TRUE(Select(controller));
  ASSERT_TRUE(OpenDialog("OPERATION_WRITE_CREATE_ARRAY"));
  VLKSAL::AnswerList answers;
  answers.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:1", "1I:1:2"})));
  const std::string printed =
      qmvlk_test::RunCommandLine("controller slot=1 create type=logicaldrive drives=1I:1:1,1I:1:2 raid=1 size=1000");
  ASSERT_EQ(0, CError::m_nErrorCode) << printed;
  ExpectRefusedAsChanged(dialog_test::Confirmed(answers));
}

INSTANTIATE_TEST_SUITE_P(
    CreateLab, DriveAnswerTest,
    ::testing::Values(DriveAnswerCase{"ArrayOfOneDriveTwice", "OPERATION_WRITE_CREATE_ARRAY", {"1I:1:1", "1I:1:1"}, {}},
                      DriveAnswerCase{"NoSpare", "OPERATION_WRITE_MANAGE_SPARE_DRIVE", {}, {}},
                      DriveAnswerCase{"OneSpareTwice", "OPERATION_WRITE_MANAGE_SPARE_DRIVE", {"1I:1:5", "1I:1:5"}, {"1I:1:5"}}),
    [](const ::testing::TestParamInfo<DriveAnswerCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The erase of two free drives of erase-lab (slot 0, 1I:1:9 and 1I:1:10)
// while another process swaps 1I:1:10 for another drive in its bay, or
// the other client makes it an array's data drive: that drive is refused
// and never erased, the other drive is.
class EraseOtherClientTest : public DialogTopologyTest, public ::testing::WithParamInterface<bool> {
 protected:
  EraseOtherClientTest() : DialogTopologyTest("erase-lab.json", "0") {}
};

TEST_P(EraseOtherClientTest, TheChangedDriveIsNeverErased) {
  const bool configured = GetParam();
  const Handle kept = DriveAt("1I:1:9");
  const Handle swapped = DriveAt("1I:1:10");
  ASSERT_TRUE(kept && swapped);
  DriveValue({"1I:1:9", "1I:1:10"});
  Common::vector<std::string> drives;
  drives.push_back(Id(kept));
  drives.push_back(Id(swapped));
  ASSERT_TRUE(VLKSAL::SelectDevices(drives));
  const VLKSAL::OperationPagePtr page = OpenDialog("OPERATION_WRITE_ERASE_DRIVES");
  ASSERT_TRUE(page);
  ASSERT_EQ("OPERATION_WRITE_ERASE_DRIVES", page->m_Operation) << MessagesText(page->m_Messages);
  // Each group erased with the zeros pattern where it offers it.
  VLKSAL::AnswerList answers;
  for (const VLKSAL::OperationControl& group : page->m_Controls) {
    ASSERT_FALSE(group.m_Values.empty());
    std::string pattern = group.m_Values[0];
    for (const std::string& value : group.m_Values) {
      if (value == "ATTR_VALUE_ERASE_PATTERN_2") pattern = value;
    }
    answers.push_back(VLKSAL::Answer(group.m_Name, pattern));
  }

  if (configured) {
    const std::string printed =
        qmvlk_test::RunCommandLine("controller slot=0 create type=logicaldrive drives=1I:1:10 raid=0 size=1000");
    ASSERT_EQ(0, CError::m_nErrorCode) << printed;
  } else {
    nlohmann::json topology = SavedTopology();
    for (auto& drive : topology["controllers"][0]["physicalDrives"]) {
      if (drive["location"] == "1I:1:10") drive["serialNumber"] = "CVXE0SWAPPED";
    }
    std::ofstream(TopologyPath()) << topology.dump(2) << "\n";
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
  }

  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(dialog_test::Confirmed(answers));
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithError", result->m_Result) << MessagesText(result->m_Messages);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\nNOTE:STR_ERROR_OTHER_DRIVES_WILL_CONTINUE\n",
            MessagesText(result->m_Messages));
  const nlohmann::json saved = SavedTopology();
  for (const auto& drive : saved["controllers"][0]["physicalDrives"]) {
    // An erase in progress, or a sanitize with a state: a drive's sanitize
    // object alone only lists what it offers.
    const nlohmann::json details = drive.value("details", nlohmann::json::object());
    const bool erased = details.contains("erase") ||
                        (details.contains("sanitize") && details["sanitize"].contains("state"));
    if (drive["location"] == "1I:1:9") {
      EXPECT_TRUE(erased) << drive.dump();
    }
    if (drive["location"] == "1I:1:10") {
      EXPECT_FALSE(erased) << drive.dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EraseLab, EraseOtherClientTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "MadeADataDrive" : "SwappedInItsBay");
                         });

}  // namespace

namespace {

// Every changing dialog of a logical drive on encryption-lab (slot 1;
// logical drive 4 shares array B with logical drive 2), the encryption
// dialog among them: the other client deletes the drive, the client's list
// is refreshed, and the page's own answers are submitted. Each is refused,
// nothing written.
class EncryptionLabStaleDriveTest : public DialogTopologyTest {
 protected:
  EncryptionLabStaleDriveTest() : DialogTopologyTest("encryption-lab.json", "1") {}

  Handle ListedLogicalDrive(int shownNumber) {
    for (const std::string& id : ListDevices("TypeLogicalDrive")) {
      const Handle drive = Manager().GetDevice(id);
      if (drive && drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == std::to_string(shownNumber - 1)) return drive;
    }
    ADD_FAILURE() << "the client lists no logical drive " << shownNumber;
    return Handle();
  }
};

const char* const kEncryptionLabDriveDialogs[] = {
    "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE",
    "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE",
    "OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
    "OPERATION_WRITE_SET_ENCRYPTION_ENCODE",
};

// A dialog the drive offers without a row here fails.
TEST_F(EncryptionLabStaleDriveTest, EveryChangingDialogOfTheDriveHasARow) {
  ASSERT_TRUE(Select(ListedLogicalDrive(4)));
  std::string missing;
  for (const VLKSAL::Operation& operation : VLKSAL::GetOperations()) {
    if (operation.m_Name.rfind("OPERATION_WRITE_", 0) != 0) continue;
    bool listed = false;
    for (const char* row : kEncryptionLabDriveDialogs) listed = listed || operation.m_Name == row;
    if (!listed) missing += " " + operation.m_Name;
  }
  EXPECT_EQ("", missing);
}

class EncryptionLabStaleDialogTest : public EncryptionLabStaleDriveTest,
                                     public ::testing::WithParamInterface<const char*> {};

TEST_P(EncryptionLabStaleDialogTest, RefusesTheDeletedDrive) {
  ASSERT_TRUE(Select(ListedLogicalDrive(4)));
  const VLKSAL::OperationPagePtr page = OpenDialog(GetParam());
  ASSERT_TRUE(page);
  VLKSAL::AnswerList answers;
  PageAnswers(page->m_Controls, answers);
  const std::string printed = qmvlk_test::RunCommandLine("controller slot=1 logicaldrive 4 delete forced");
  ASSERT_EQ(0, CError::m_nErrorCode) << printed;
  ASSERT_TRUE(SelectListedController("1"));
  ListDevices("TypeLogicalDrive");
  ExpectRefusedAsChanged(dialog_test::Confirmed(answers));
}

INSTANTIATE_TEST_SUITE_P(EncryptionLab, EncryptionLabStaleDialogTest, ::testing::ValuesIn(kEncryptionLabDriveDialogs),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
