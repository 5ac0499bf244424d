// A controller's operation list and its controller-parameters dialog on
// controller-settings.json, the application layer started as the tool
// starts it and the controller selected as a client selects it: the
// operation runs and the simulated controller saves the change.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/controller_lock.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_list.h"
#include "sal/dialogs/submission_validation.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_log_capture.h"
#include "sal/views/sal_categories.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

const char kParameters[] = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";

// The leaf paths at which two JSON documents hold different values. Keys
// that only the second holds are left out: the simulator writes the
// defaults of what the file left out when it saves the controller back.
void Differences(const nlohmann::json& a, const nlohmann::json& b, const std::string& path, std::set<std::string>& out) {
  if (a.type() != b.type() || (!a.is_object() && !a.is_array())) {
    if (a != b) out.insert(path);
    return;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) {
        out.insert(path + "/" + it.key());
      } else {
        Differences(*it, b[it.key()], path + "/" + it.key(), out);
      }
    }
    return;
  }
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (i >= a.size() || i >= b.size()) {
      out.insert(path + "/" + std::to_string(i));
    } else {
      Differences(a[i], b[i], path + "/" + std::to_string(i), out);
    }
  }
}

class ControllerDialogTest : public ViewsTopologyTest {
 protected:
  explicit ControllerDialogTest(bool refuseWrite = false)
      : ViewsTopologyTest("controller-settings.json"), m_refuseWrite(refuseWrite) {}

  void PrepareTopology(const std::string& path) override {
    if (!m_refuseWrite) return;
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x63"}, {"commandStatus", 4}}});
    std::ofstream(path) << topology.dump(2) << "\n";
  }

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    controller = Controller("0");
    ASSERT_TRUE(controller);
    // The application layer lives for the whole test program: each test
    // starts with nothing selected and no dialog open, as a client that
    // has just started.
    VLKSAL_PRIVATE::ClearDeviceSelection();
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
    VLKSAL_PRIVATE::SALGlobals.m_currentOperationName.clear();
    VLKSAL_PRIVATE::ClearCurrentPage();
  }
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    ViewsTopologyTest::TearDown();
  }

  void Select() {
    Manager().AddDevice(Id(controller), controller);
    ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
  }

  static VLKSAL::AnswerList RebuildPriorityHigh() {
    VLKSAL::AnswerList answers;
    answers.push_back(VLKSAL::Answer("ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"));
    return answers;
  }

  bool m_refuseWrite;
  Handle controller;
};

class RefusedWriteDialogTest : public ControllerDialogTest {
 protected:
  RefusedWriteDialogTest() : ControllerDialogTest(true) {}
};

TEST_F(ControllerDialogTest, TheOperationListOfTheSelectedController) {
  // Start-up made the handler factory.
  ASSERT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_operationHandlerFactory);
  EXPECT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_operationHandlerFactory->Create(kParameters));

  // Another instance holds the controller's lock: nothing is offered.
  Select();
  const std::string lockFile = VLKCOMMON::GetControllerLockFileName(controller);
  std::ofstream(lockFile).put('1');
  EXPECT_EQ(0u, VLKSAL::GetOperations().size());
  std::remove(lockFile.c_str());

  SalTest::LogCapture log;
  const Common::vector<VLKSAL::Operation> operations = VLKSAL::GetOperations();
  bool logged = false;
  for (const std::string& line : log.Take()) logged = logged || line.find("SAL: Operations Enumerated") != std::string::npos;
  EXPECT_TRUE(logged);

  // The controller's writes and its storage-system read, in the order it
  // holds them, less those the panel leaves to other nodes or to no
  // client; managing the drives' LEDs last.
  const std::set<std::string> heldBack = {
      "OPERATION_WRITE_DEVICE_BLINK",      "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_INJECT_FAULT",
      "OPERATION_WRITE_FLUSH_DISABLE_CACHE", "OPERATION_READ_DEBUG_LOG",              "OPERATION_READ_PMS_DATA",
      "OPERATION_WRITE_SET_PMS_STATE",     "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES", "OPERATION_READ_DEVICE_LED_INFO",
      "OPERATION_WRITE_CACHE_SETTINGS",    "OPERATION_WRITE_BMIC_COMMAND",            "OPERATION_WRITE_CREATE_CACHING_ARRAY"};
  std::string expected;
  for (auto it = controller->OperationsBegin(); it != controller->OperationsEnd(); ++it) {
    if ((*it)->type() == Core::DeviceOperation::KIND_WRITE || (*it)->name() == "OPERATION_READ_STORAGE_SYSTEM_INFO") {
      if (heldBack.count((*it)->name()) != 0) continue;
      expected += (*it)->name() + "\n";
    }
  }
  ASSERT_TRUE(controller->HasOperation("OPERATION_WRITE_DEVICE_BLINK"));
  expected += "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS\n";
  std::string listed;
  bool parameters = false;
  for (auto it = operations.begin(); it != operations.end(); ++it) {
    listed += it->m_Name + "\n";
    EXPECT_EQ(it->m_Name, it->m_Label);
    EXPECT_EQ("0", it->m_Status);
    EXPECT_EQ(VLKSAL_PRIVATE::SALGlobals.m_operationHints[it->m_Name], it->m_Hint) << it->m_Name;
    if (it->m_Name == kParameters) {
      parameters = true;
      EXPECT_EQ("STR_OP_HINT_WRITE_MANAGE_CONTROLLER_PARAMETERS", it->m_Hint);
    }
  }
  EXPECT_EQ(expected, listed);
  EXPECT_TRUE(parameters);

  const Common::vector<VLKSAL::OperationGroup> groups =
      VLKSAL_PRIVATE::GroupOperationList(VLKSAL::SALTypeCorvexController, operations);
  ASSERT_EQ(1u, groups.size());
  EXPECT_EQ("Default Group", groups[0].m_Name);
  EXPECT_EQ(operations.size(), groups[0].m_Operations.size());
}

TEST_F(ControllerDialogTest, SettingTheRebuildPriorityIsSaved) {
  Select();
  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kParameters);
  // What opening the dialog sends: the capability tree reads nothing.
  RecordProperty("open_total", static_cast<int>(m_port->GetCounters().TotalCommands()));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x63));
  ASSERT_TRUE(page);
  EXPECT_EQ(page.get(), VLKSAL_PRIVATE::CurrentPage().get());
  EXPECT_EQ(kParameters, page->m_Operation);
  ASSERT_EQ(2u, page->m_Buttons.size());
  EXPECT_EQ("STR_SAVE_SETTINGS", page->m_Buttons[0].m_Label);
  EXPECT_TRUE(page->m_Buttons[0].m_IsDefault);
  EXPECT_EQ("STR_CANCEL", page->m_Buttons[1].m_Label);

  const nlohmann::json before = nlohmann::json::parse(ReadFile(TopologyPath()));
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(RebuildPriorityHigh());
  RecordProperty("submit_0x63", static_cast<int>(counters.Commands(0x63)));
  RecordProperty("submit_0x64", static_cast<int>(counters.Commands(0x64)));
  RecordProperty("submit_total", static_cast<int>(counters.TotalCommands()));
  EXPECT_EQ(1u, counters.Commands(0x63));
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result);
  ASSERT_EQ(1u, result->m_Messages.size());
  EXPECT_EQ("NOTE", result->m_Messages[0].m_Level);
  EXPECT_EQ("STR_CONTROLLER_SETTING_SUCCESS", result->m_Messages[0].m_Texts[0]);
  ASSERT_EQ(1u, result->m_Buttons.size());
  EXPECT_EQ("Dismiss", result->m_Buttons[0].m_Action);
  EXPECT_EQ(Id(controller), result->m_AuxiliaryText);
  EXPECT_EQ(19u, result->m_AffectedTypes.size());
  EXPECT_EQ(result.get(), VLKSAL_PRIVATE::CurrentPage().get());
  EXPECT_EQ(kParameters, VLKSAL_PRIVATE::SALGlobals.m_currentOperationName);

  std::set<std::string> changed;
  Differences(before, nlohmann::json::parse(ReadFile(TopologyPath())), "", changed);
  std::string paths;
  for (const std::string& path : changed) paths += path + " ";
  EXPECT_EQ("/controllers/0/information/parameters/rebuildPriority ", paths);
}

TEST_F(ControllerDialogTest, TheParametersPageOffersTheCurrentSettings) {
  Select();
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kParameters);
  ASSERT_TRUE(page);
  // One control per parameter of the operation's capability tree, named
  // and labelled by the parameter's attribute.
  const Common::shared_ptr<Core::Capability> capability =
      controller->GetOperation(kParameters)->GetCapabilities(controller);
  ASSERT_TRUE(capability);
  std::string parameters;
  for (auto it = capability->Begin(); it != capability->End(); ++it)
    parameters += static_cast<Core::AttributeSource&>(**it).GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") + "\n";
  std::string names;
  VLKSAL::AnswerList answers;
  bool rebuild = false;
  for (auto it = page->m_Controls.begin(); it != page->m_Controls.end(); ++it) {
    names += it->m_Name + "\n";
    EXPECT_EQ(it->m_Name, it->m_Label);
    EXPECT_NE("", it->GetProperty("CONTROL_TYPE")) << it->m_Name;
    const std::string current = it->GetCurrentValue();
    if (current.empty()) continue;
    // The current mark's index names the same value.
    const unsigned int index = static_cast<unsigned int>(std::stoul(it->GetProperty("CURRENT_VALUE_INDEX")));
    ASSERT_LT(index, it->m_Values.size()) << it->m_Name;
    EXPECT_EQ(current, it->m_Values[index]) << it->m_Name;
    // A client answers the settings it shows: a suppressed one it does not.
    if (it->m_Suppressed) continue;
    std::string answer = current;
    if (it->m_Name == "ATTR_NAME_REBUILD_PRIORITY") {
      // The first other priority the page offers.
      rebuild = true;
      for (auto value = it->m_Values.begin(); value != it->m_Values.end() && answer == current; ++value) answer = *value;
      EXPECT_NE(current, answer);
    }
    answers.push_back(VLKSAL::Answer(it->m_Name, answer));
  }
  EXPECT_EQ(parameters, names);
  EXPECT_TRUE(rebuild);
  EXPECT_LT(3u, answers.size());

  // Every setting answered as the page offered it, one changed: the
  // controller saves that one only.
  const nlohmann::json before = nlohmann::json::parse(ReadFile(TopologyPath()));
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result);
  std::set<std::string> changed;
  Differences(before, nlohmann::json::parse(ReadFile(TopologyPath())), "", changed);
  std::string paths;
  for (const std::string& path : changed) paths += path + " ";
  EXPECT_EQ("/controllers/0/information/parameters/rebuildPriority ", paths);
}

TEST_F(RefusedWriteDialogTest, ARefusedWriteGivesTheErrorPageAndChangesNothing) {
  Select();
  ASSERT_TRUE(VLKSAL::GetOperationPage(kParameters));
  const std::string before = ReadFile(TopologyPath());
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(RebuildPriorityHigh());
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithError", result->m_Result);
  ASSERT_EQ(1u, result->m_Messages.size());
  EXPECT_EQ("ERROR", result->m_Messages[0].m_Level);
  ASSERT_EQ(1u, result->m_Messages[0].m_Texts.size());
  EXPECT_NE("", result->m_Messages[0].m_Texts[0]);
  EXPECT_EQ(std::string::npos, result->m_Messages[0].m_Texts[0].find("SUCCESS"));
  ASSERT_EQ(1u, result->m_Buttons.size());
  EXPECT_EQ("Dismiss", result->m_Buttons[0].m_Action);
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

TEST_F(ControllerDialogTest, UnknownOperationsNoSelectionAndNoCurrentPage) {
  // No selection: the plain page, nothing made current.
  VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kParameters);
  ASSERT_TRUE(page);
  EXPECT_EQ("NORMAL", page->m_State);
  EXPECT_EQ(0u, page->m_Messages.size());
  EXPECT_FALSE(VLKSAL_PRIVATE::CurrentPage());

  // Answers without a page run nothing.
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  page = VLKSAL::SubmitOperationPage(RebuildPriorityHigh());
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  ASSERT_EQ(1u, page->m_Messages.size());
  EXPECT_EQ("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED", page->m_Messages[0].m_Texts[0]);
  EXPECT_EQ(0u, counters.Commands(0x63));

  Select();
  page = VLKSAL::GetOperationPage("OPERATION_WRITE_NO_SUCH_OPERATION");
  ASSERT_TRUE(page);
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  ASSERT_EQ(1u, page->m_Messages.size());
  EXPECT_EQ("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED", page->m_Messages[0].m_Texts[0]);
}

// The advanced parameters belong to the controller family: its submission
// runs with the answers it gave and the controller keeps the one setting.
TEST_F(ControllerDialogTest, AnAdvancedParameterSubmissionIsSaved) {
  const char kAdvanced[] = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";
  ASSERT_NE(VLKSAL_PRIVATE::DefaultValidation, VLKSAL_PRIVATE::ValidationFamilyFor(kAdvanced, ""));
  Select();
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kAdvanced);
  ASSERT_TRUE(page);
  ASSERT_EQ(page.get(), VLKSAL_PRIVATE::CurrentPage().get());

  const nlohmann::json before = nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0]["information"]["parameters"];
  VLKSAL::AnswerList answers;
  answers.push_back(VLKSAL::Answer("ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_DISABLED"));
  answers.push_back(VLKSAL::Answer("Confirmed", "No"));
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result);
  const nlohmann::json after = nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0]["information"]["parameters"];
  EXPECT_EQ(1, after.value("elevatorState", -1));
  for (auto it = before.begin(); it != before.end(); ++it) EXPECT_EQ(*it, after[it.key()]) << it.key();
}

}  // namespace
