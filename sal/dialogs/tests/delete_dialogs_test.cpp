// The delete dialogs on a copy of two-arrays.json (array A: logical drive
// 0 alone; array B: logical drives 1 and 2), the application layer started
// as the tool starts it and the devices selected as a client selects them:
// the only logical drive of an array goes with its array, and the
// several-arrays deletion tells every array it could not delete. Each case
// is checked in the saved topology.

#include <gtest/gtest.h>

#include <functional>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/command_manager.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/sal_globals.h"
#include "sal/views/device_details.h"
#include "sal/views/sal_categories.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sim/command_log.h"

namespace {

using dialog_test::MessagesText;

class DeleteDialogsTest : public DialogTopologyTest {
 protected:
  explicit DeleteDialogsTest(bool refuseSecondDeletion = false)
      : DialogTopologyTest("two-arrays.json", ""), m_refuse(refuseSecondDeletion) {}

  void PrepareTopology(const std::string& path) override {
    if (!m_refuse) return;
    // The logical drive removals pass once, then the controller refuses.
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    topology["controllers"][0]["faults"] =
        nlohmann::json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}}});
    std::ofstream(path) << topology.dump(2) << "\n";
  }
  Handle LogicalDrive(const char* number) {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", number}}, controller);
  }
  // The saved arrays, one a line: id and logical drive numbers.
  std::string SavedArrays() {
    std::string out;
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& array : topology["controllers"][0]["arrays"]) {
      out.append(array["id"].get<std::string>()).append(":");
      for (const auto& drive : array["logicalDrives"]) out.append(" ").append(std::to_string(drive["number"].get<int>()));
      out += "\n";
    }
    return out;
  }

  // The several-arrays deletion as a client runs it: every array of the
  // controller selected from the client's array list, the operation list's
  // entry opened, its page's "STR_YES" submitted.
  VLKSAL::OperationPagePtr DeleteEveryArray() {
    const Common::vector<std::string> arrays = VLKSAL::GetDevices("TypeLogicalArray");
    EXPECT_TRUE(VLKSAL::SelectDevices(arrays));
    if (!OpenDialog("STR_DELETE_SELECTED_ARRAYS")) return VLKSAL::OperationPagePtr();
    return VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  }

  bool m_refuse;
};

// A dialog left open while its device is removed elsewhere: the
// controller's state is changed under the process as another client, or
// `qmvlkcli ctrl slot=2 ld 3 delete forced`, saves it, and then the page is
// submitted. The target is read again first: it is no longer there, the
// client is told so, and nothing is sent.
class StaleDialogTest : public DeleteDialogsTest {
 protected:
  // Removes from the saved copy what edit removes, as another process
  // would, and has the simulated controllers answer from it.
  void ChangeElsewhere(const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    edit(topology["controllers"][0]);
    std::ofstream(TopologyPath()) << topology.dump(2) << "\n";
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
  }
  static void RemoveLogicalDrive(nlohmann::json& controller, int number) {
    for (auto& array : controller["arrays"]) {
      auto& drives = array["logicalDrives"];
      for (auto it = drives.begin(); it != drives.end(); ++it) {
        if ((*it)["number"] == number) {
          drives.erase(it);
          return;
        }
      }
    }
  }
  // Opens operation on device, has edit change the controller elsewhere,
  // submits the page's own answers (confirmed) and checks that the client
  // is told the device is gone, that opcode was never sent and that the
  // saved arrays are as the change left them.
  void SubmitAfterChange(const Handle& device, const char* operation, const std::function<void(nlohmann::json&)>& edit,
                         std::uint8_t opcode, const std::string& saved) {
    ASSERT_TRUE(Select(device)) << operation;
    VLKSAL::GetOperations();
    const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(operation);
    ASSERT_TRUE(page) << operation;
    VLKSAL::AnswerList answers;
    PageAnswers(page->m_Controls, answers);
    ChangeElsewhere(edit);
    ASSERT_EQ(saved, SavedArrays()) << operation;
    m_port->GetCounters().Reset();
    const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(dialog_test::Confirmed(answers));
    ASSERT_TRUE(result) << operation;
    EXPECT_EQ("ExecutedWithError", result->m_Result) << operation << MessagesText(result->m_Messages);
    // Nothing ran: the text alone tells it.
    EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n", MessagesText(result->m_Messages)) << operation;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(opcode)) << operation;
    EXPECT_EQ(saved, SavedArrays()) << operation;
  }
};

TEST_F(StaleDialogTest, ALogicalDriveDeletedElsewhereIsToldGoneAndNothingIsSent) {
  SubmitAfterChange(LogicalDrive("2"), "OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
                    [](nlohmann::json& c) { RemoveLogicalDrive(c, 2); }, 0x51, "A: 0\nB: 1\n");
}

TEST_F(StaleDialogTest, AnArrayDeletedElsewhereIsToldGoneAndNothingIsSent) {
  SubmitAfterChange(LogicalDrive("0")->GetParent(), "OPERATION_WRITE_DELETE_ARRAY",
                    [](nlohmann::json& c) { c["arrays"].erase(c["arrays"].begin()); }, 0x51, "B: 1 2\n");
}

TEST_F(StaleDialogTest, AMigrationOfALogicalDriveDeletedElsewhereIsToldGoneAndNothingIsSent) {
  SubmitAfterChange(LogicalDrive("1"), "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE",
                    [](nlohmann::json& c) { RemoveLogicalDrive(c, 1); }, 0x54, "A: 0\nB: 2\n");
}

// Arrays A and B (or B and A) selected and their deletion page opened,
// then the controller changed elsewhere before "STR_YES" is submitted.
class StaleSeveralArraysTest : public StaleDialogTest {
 protected:
  VLKSAL::OperationPagePtr DeleteBothAfterChange(const std::function<void(nlohmann::json&)>& edit,
                                                 bool secondFirst = false) {
    Common::vector<std::string> arrays = VLKSAL::GetDevices("TypeLogicalArray");
    EXPECT_EQ(2u, arrays.size());
    if (secondFirst && arrays.size() == 2) std::swap(arrays[0], arrays[1]);
    EXPECT_TRUE(VLKSAL::SelectDevices(arrays));
    if (!OpenDialog("STR_DELETE_SELECTED_ARRAYS")) return VLKSAL::OperationPagePtr();
    ChangeElsewhere(edit);
    m_port->GetCounters().Reset();
    return VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  }
};

// B then A selected, and B, the page's target, deleted elsewhere: A is
// deleted as confirmed and B is told gone.
TEST_F(StaleSeveralArraysTest, TheTargetArrayGoneStillDeletesTheOthersAndIsTold) {
  const VLKSAL::OperationPagePtr page = DeleteBothAfterChange(
      [](nlohmann::json& c) { c["arrays"].erase(c["arrays"].begin() + 1); }, true);
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n", MessagesText(page->m_Messages));
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);
  EXPECT_EQ("", SavedArrays());
}

// Array B deleted elsewhere and another B made on three of its drives: the
// new B is not the array the page was confirmed for and keeps its data; A
// goes, and B is told gone.
TEST_F(StaleSeveralArraysTest, AnotherArrayInTheConfirmedOnesPlaceIsKeptAndTold) {
  const VLKSAL::OperationPagePtr page = DeleteBothAfterChange([](nlohmann::json& c) {
    nlohmann::json& b = c["arrays"][1];
    b["dataDrives"] = nlohmann::json::array({"1I:1:3", "1I:1:4", "1I:1:5"});
    b["logicalDrives"].erase(b["logicalDrives"].begin() + 1);
  });
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n", MessagesText(page->m_Messages));
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);
  EXPECT_EQ("B: 1\n", SavedArrays());
}

// The controller's clear-configuration page opened, then logical drive 3
// made on array B elsewhere: the page never showed it, so nothing is
// cleared.
TEST_F(StaleDialogTest, AConfigurationChangedElsewhereIsNotCleared) {
  ASSERT_TRUE(Select(controller));
  VLKSAL::GetOperations();
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_CLEAR_CONFIGURATION");
  ASSERT_TRUE(page);
  VLKSAL::AnswerList answers;
  PageAnswers(page->m_Controls, answers);
  ChangeElsewhere([](nlohmann::json& c) {
    nlohmann::json drive = c["arrays"][1]["logicalDrives"][1];
    drive["number"] = 3;
    drive["sizeBlocks"] = 1000000;
    drive["name"] = "made elsewhere";
    c["arrays"][1]["logicalDrives"].push_back(drive);
  });
  const std::string changed = ReadFile(TopologyPath());
  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(dialog_test::Confirmed(answers));
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithError", result->m_Result) << MessagesText(result->m_Messages);
  ASSERT_FALSE(result->m_Messages.empty());
  ASSERT_FALSE(result->m_Messages[0].m_Texts.empty());
  EXPECT_EQ("STR_ERROR_DEVICE_NO_LONGER_VALID", result->m_Messages[0].m_Texts[0]);
  EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
  EXPECT_EQ(changed, ReadFile(TopologyPath()));
}

class RefusedDeletionTest : public DeleteDialogsTest {
 protected:
  RefusedDeletionTest() : DeleteDialogsTest(true) {}
};

TEST_F(DeleteDialogsTest, TheOnlyLogicalDriveOfAnArrayGoesWithItsArray) {
  struct Case {
    const char* drive;
    const char* remaining;
  };
  // One case per fresh copy would repeat the start-up; the two cases touch
  // different arrays, so they run one after the other.
  const Case cases[] = {
      {"2", "A: 0\nB: 1\n"},  // one of two: the logical drive alone
      {"0", "B: 1\n"},        // the only one: its array too
  };
  ASSERT_EQ("A: 0\nB: 1 2\n", SavedArrays());
  for (const Case& c : cases) {
    ASSERT_TRUE(Select(LogicalDrive(c.drive))) << c.drive;
    ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_DELETE_LOGICAL_DRIVE")) << c.drive;
    const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
    ASSERT_TRUE(result);
    EXPECT_EQ("ExecutedDelete", result->m_Result) << c.drive;
    ASSERT_EQ(1u, result->m_Messages.size()) << c.drive;
    EXPECT_EQ("STR_DELETE_LOGICAL_DRIVE_SUCCESS", result->m_Messages[0].m_Texts[0]);
    EXPECT_EQ(c.remaining, SavedArrays()) << c.drive;
  }
}

// Array B's logical drives made small, so that B has room for array A's.
class RoomOnTheOtherArrayTest : public DeleteDialogsTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    for (auto& drive : topology["controllers"][0]["arrays"][1]["logicalDrives"]) drive["sizeBlocks"] = 500000000;
    std::ofstream(path) << topology.dump(2) << "\n";
  }
};

// The controller keeps no array without logical drives, so the saved file
// loses array A with its only logical drive; deleted by the operation alone
// (not the client's page, which deletes the array too), the tree re-read
// in place keeps A without logical drives, numbered after the arrays found
// from logical drives, until the client leaves the controller.
TEST_F(RoomOnTheOtherArrayTest, TheOnlyLogicalDrivesArrayStaysEmptyInTheTreeAfterTheReRead) {
  const Handle drive = LogicalDrive("0");
  ASSERT_TRUE(drive);
  const Handle a = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_NUMBER", "0"}}, controller);
  ASSERT_TRUE(a);
  const std::string arrayId = a->GetValueFor("ATTR_NAME_UNIQUE_ID");
  ASSERT_TRUE(drive->Perform(drive->GetOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE")).IsSuccess());
  ASSERT_EQ("B: 1 2\n", SavedArrays());
  for (int reread = 0; reread < 2; ++reread) {
    Core::Device::ReenumeratePredicate everything;
    controller->Reenumerate(everything);
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceFinder::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
    std::set<std::string> tree;  // array number: its logical drives
    for (const Handle& array : arrays) {
      std::string line = array->GetValueFor("ATTR_NAME_ARRAY_NUMBER") + ":";
      for (auto it = array->ChildrenBegin(); it != array->ChildrenEnd(); ++it) {
        if ((*it)->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) line += " " + (*it)->GetValueFor("ATTR_NAME_DRIVE_NUMBER");
      }
      tree.insert(line);
    }
    EXPECT_EQ((std::set<std::string>{"0: 1 2", "1:"}), tree) << reread;
  }

  // A's id now names B's node, which lies on none of A's drives but has
  // room: undone by the id alone, A's drive would be made on B's drives.
  const Handle b = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_NUMBER", "0"}}, controller);
  ASSERT_TRUE(b);
  EXPECT_EQ(arrayId, b->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  const std::string controllerId = controller->GetValueFor("ATTR_NAME_UNIQUE_ID");
  ASSERT_EQ(1u, ConfigMod::CommandManager.CanUndo(controllerId));
  const std::string saved = ReadFile(TopologyPath());
  const std::string log = TopologyPath() + ".commands";
  std::ofstream(log, std::ios::trunc).close();
  Sim::SetCommandLogPath(log);
  const bool undone = ConfigMod::CommandManager.Undo(controllerId);
  Sim::SetCommandLogPath("");
  EXPECT_FALSE(undone);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    EXPECT_NE(0, nlohmann::json::parse(line).value("cdb", "").compare(0, 2, "27")) << line;  // 0x27: a write
  }
  EXPECT_EQ(saved, ReadFile(TopologyPath()));
}

std::string Buttons(const VLKSAL::OperationPagePtr& page) {
  std::string out;
  for (auto it = page->m_Buttons.begin(); it != page->m_Buttons.end(); ++it)
    out += it->m_Action + " " + it->m_Operation + " " + it->m_Label + (it->m_IsDefault ? " default" : "") + "\n";
  return out;
}

TEST_F(DeleteDialogsTest, TheLastLogicalDrivesDeletionAsksNoFirstAndFreesTheArraysSpare) {
  const char kDelete[] = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
  ASSERT_TRUE(Select(LogicalDrive("0")));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kDelete);
  ASSERT_TRUE(page);
  EXPECT_EQ(std::string("Execute ") + kDelete + " STR_YES\nDismiss  STR_NO default\n", Buttons(page));
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedDelete", result->m_Result);
  EXPECT_EQ("NOTE:STR_DELETE_LOGICAL_DRIVE_SUCCESS\n", MessagesText(result->m_Messages));
  EXPECT_EQ("", result->m_AuxiliaryText);
  EXPECT_EQ("B: 1 2\n", SavedArrays());
  // Array A's spare belongs to no array any more.
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(TopologyPath()));
  for (const auto& array : saved["controllers"][0]["arrays"]) {
    EXPECT_EQ(std::string::npos, array.dump().find("1I:1:7")) << array.dump();
  }
}

TEST_F(DeleteDialogsTest, AnArraysDeletePageWarnsByWhatTheArrayHolds) {
  // Array B: two logical drives.
  const Handle arrayB = LogicalDrive("1") ? LogicalDrive("1")->GetParent() : Handle();
  ASSERT_TRUE(Select(arrayB));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_DELETE_ARRAY");
  ASSERT_TRUE(page);
  EXPECT_EQ("CONFIRMCRITICAL:STR_WARNING_DELETE_ARRAY\nCONFIRMNOTE:STR_WARNING_DELETE_ARRAY_QUESTION\n",
            MessagesText(page->m_Messages));
  // Opening the page deletes nothing.
  EXPECT_EQ("A: 0\nB: 1 2\n", SavedArrays());
}

TEST_F(DeleteDialogsTest, SeveralArraysDeletedWithOneNote) {
  const VLKSAL::OperationPagePtr page = DeleteEveryArray();
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithMessage", page->m_Result);
  ASSERT_EQ(1u, page->m_Messages.size());
  EXPECT_EQ("STR_DELETE_ARRAYS_SUCCESS", page->m_Messages[0].m_Texts[0]);
  EXPECT_EQ(Id(controller), page->m_AuxiliaryText);
  EXPECT_EQ("", SavedArrays());
}

// The page's name opened on the controller alone, which is no array: it
// deletes nothing and tells nothing (no result code, no message).
TEST_F(DeleteDialogsTest, TheSeveralArraysPageOnTheControllerDeletesNothing) {
  ASSERT_TRUE(VLKSAL::GetOperationPage("STR_DELETE_SELECTED_ARRAYS"));
  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr none = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(none);
  EXPECT_EQ("", none->m_Result);
  EXPECT_EQ("", MessagesText(none->m_Messages));
  EXPECT_TRUE(none->m_Buttons.empty());
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ("A: 0\nB: 1 2\n", SavedArrays());
}

// Its operation's first device a logical drive, then an array: the
// several-arrays deletion deletes nothing, the array included, and tells
// nothing.
TEST_F(DeleteDialogsTest, TheSeveralArraysDeletionLedByALogicalDriveDeletesNothing) {
  const Handle drive = LogicalDrive("1");
  ASSERT_TRUE(drive);
  const Handle array = LogicalDrive("0") ? LogicalDrive("0")->GetParent() : Handle();
  ASSERT_TRUE(array);
  Manager().AddDevice(Id(drive), drive);
  Manager().AddDevice(Id(array), array);
  Common::vector<std::string>& ids = VLKSAL_PRIVATE::SALGlobals.m_operationTexts;
  ids.clear();
  ids.push_back(Id(drive));
  ids.push_back(Id(array));
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("STR_DELETE_SELECTED_ARRAYS");
  ASSERT_TRUE(dynamic_cast<VLKSAL::SALDeleteMultipleArrayHandler*>(handler.get()));
  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr page = handler->Execute(7);
  ids.clear();
  ASSERT_TRUE(page);
  EXPECT_EQ("", page->m_Result);
  EXPECT_EQ("", MessagesText(page->m_Messages));
  EXPECT_EQ(7, page->m_Tag);
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ("A: 0\nB: 1 2\n", SavedArrays());
}

TEST_F(RefusedDeletionTest, ARefusedArrayIsToldNeverCountedAsDeleted) {
  const VLKSAL::OperationPagePtr page = DeleteEveryArray();
  ASSERT_TRUE(page);
  EXPECT_EQ("B: 1 2\n", SavedArrays());
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  ASSERT_EQ(1u, page->m_Messages.size());
  EXPECT_EQ("ERROR", page->m_Messages[0].m_Level);
  ASSERT_EQ(1u, page->m_Messages[0].m_Texts.size());
  EXPECT_EQ(std::string::npos, page->m_Messages[0].m_Texts[0].find("SUCCESS"));
  // One array went: the client reads the controller again.
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);
}

}  // namespace

namespace {

// delete-lab.json's slot 1 (arrays A to E), the controller refusing every
// configuration set after the first.
class DeleteSelectedArraysTest : public DialogTopologyTest {
 protected:
  DeleteSelectedArraysTest() : DialogTopologyTest("delete-lab.json", "1") {}

  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    topology["controllers"][0]["faults"] =
        nlohmann::json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}}});
    std::ofstream(path) << topology.dump(2) << "\n";
  }
  std::string SavedArrayIds() {
    std::string out;
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& array : topology["controllers"][0]["arrays"]) out += array["id"].get<std::string>();
    return out;
  }
};

TEST_F(DeleteSelectedArraysTest, ThePagesNameRunsTheSeveralArraysDeletionAndTellsTheRefusal) {
  const VLKSAL::OperationHandlerPtr made = VLKSAL::SALOperationHandler::Create("STR_DELETE_SELECTED_ARRAYS");
  ASSERT_TRUE(dynamic_cast<VLKSAL::SALDeleteMultipleArrayHandler*>(made.get()));
  ASSERT_EQ("ABCDE", SavedArrayIds());

  // Arrays A and B, selected in that order from the client's array list.
  const std::vector<std::string> listed = ListDevices("TypeLogicalArray");
  ASSERT_LE(2u, listed.size());
  Common::vector<std::string> ids;
  ids.push_back(listed[0]);
  ids.push_back(listed[1]);
  ASSERT_TRUE(VLKSAL::SelectDevices(ids));
  ASSERT_TRUE(OpenDialog("STR_DELETE_SELECTED_ARRAYS"));
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  // The refusal's reason, as the single deletion tells it.
  EXPECT_EQ("ERROR:ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR\n", MessagesText(page->m_Messages));
  EXPECT_EQ("BCDE", SavedArrayIds());
}

// delete-lab.json's slot 1 (arrays A to E) as saved.
class SelectedArraysTargetsTest : public DialogTopologyTest {
 protected:
  SelectedArraysTargetsTest() : DialogTopologyTest("delete-lab.json", "1") {}
};

// Array D's spare dialog opened and left, then A and B selected: the
// several-arrays page deletes A and B, never the earlier dialog's D.
TEST_F(SelectedArraysTargetsTest, TheSeveralArraysPageDeletesTheArraysSelectedNotAnEarlierDialogs) {
  const std::vector<std::string> listed = ListDevices("TypeLogicalArray");
  ASSERT_LE(4u, listed.size());
  Common::vector<std::string> earlier;
  earlier.push_back(listed[3]);
  ASSERT_TRUE(VLKSAL::SelectDevices(earlier));
  ASSERT_TRUE(OpenDialog("OPERATION_WRITE_MANAGE_SPARE_DRIVE"));
  Common::vector<std::string> ids;
  ids.push_back(listed[0]);
  ids.push_back(listed[1]);
  ASSERT_TRUE(VLKSAL::SelectDevices(ids));
  ASSERT_TRUE(OpenDialog("STR_DELETE_SELECTED_ARRAYS"));
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(page);
  EXPECT_EQ("NOTE:STR_DELETE_ARRAYS_SUCCESS\n", MessagesText(page->m_Messages));
  std::string saved;
  const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
  for (const auto& array : topology["controllers"][0]["arrays"]) saved += array["id"].get<std::string>();
  EXPECT_EQ("CDE", saved);
}

// B and D selected and their deletion page opened; then, elsewhere, the
// cache array E's two caches trade places, so that the cache of D's volume
// is no longer the first of E's: D no longer offers its deletion. B goes;
// D stays, and is told, never counted as deleted.
TEST_F(SelectedArraysTargetsTest, AConfirmedArrayNoLongerOfferingItsDeletionIsToldAndStays) {
  const std::vector<std::string> listed = ListDevices("TypeLogicalArray");
  ASSERT_LE(4u, listed.size());
  Common::vector<std::string> ids;
  ids.push_back(listed[1]);
  ids.push_back(listed[3]);
  ASSERT_TRUE(VLKSAL::SelectDevices(ids));
  const VLKSAL::OperationPagePtr confirm = OpenDialog("STR_DELETE_SELECTED_ARRAYS");
  ASSERT_TRUE(confirm);
  ASSERT_EQ("POPUP", confirm->m_State);
  nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
  nlohmann::json& caches = topology["controllers"][0]["arrays"][4]["logicalDrives"];
  std::swap(caches[0], caches[1]);
  std::ofstream(TopologyPath()) << topology.dump(2) << "\n";
  std::string error;
  ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(VLKSAL::AnswerList());
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_OPERATION_NO_LONGER_SUPPORTED\n", MessagesText(page->m_Messages));
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);
  std::string saved;
  topology = nlohmann::json::parse(ReadFile(TopologyPath()));
  for (const auto& array : topology["controllers"][0]["arrays"]) saved += array["id"].get<std::string>();
  EXPECT_EQ("ACDE", saved);
}

}  // namespace
namespace {

// Array B's create-logical-drive page offers no confirming button: a
// "ConfirmExecute" sent to it naming the array's deletion runs nothing,
// and B keeps its logical drives.
TEST_F(DeleteDialogsTest, AConfirmingAnswerNamingAnOperationThePageDoesNotOfferRunsNothing) {
  ASSERT_TRUE(Select(LogicalDrive("1")->GetParent()));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
  ASSERT_TRUE(page);
  for (const VLKSAL::OperationButton& button : page->m_Buttons) EXPECT_NE("ConfirmExecute", button.m_Action);
  VLKSAL::AnswerList answers;
  answers.push_back(VLKSAL::Answer("Button", "ConfirmExecute"));
  answers.push_back(VLKSAL::Answer("Operation", "OPERATION_WRITE_DELETE_ARRAY"));
  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithError", result->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_OPERATION_NO_LONGER_SUPPORTED\n", MessagesText(result->m_Messages));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ("A: 0\nB: 1 2\n", SavedArrays());
}

}  // namespace
