// The family handlers' own steps on an in-memory tree, where no bundled
// topology reaches them: the drives each LED role names, the encryption
// password page's buttons and result, and the create-array result when
// the array cannot be named.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/device_association.h"
#include "sal/dialogs/device_roles.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/tests/capability_tree_builders.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;

class FamilyStepsTest : public SalTest::InstalledTreeTest {
 protected:
  void RegisterOperations() override {
    for (const char* name : {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
                             "OPERATION_WRITE_DELETE_ARRAY"}) {
      SalTest::AddOperation(name, Core::DeviceOperation::KIND_WRITE);
    }
  }
  void SetUp() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    SalTest::InstalledTreeTest::SetUp();
    Register(controller);
    SALGlobals.m_operationTexts.push_back(controller->GetUniqueId());
  }
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    SalTest::InstalledTreeTest::TearDown();
  }

  DevicePtr Drive(const DevicePtr& parent, const char* key, const char* role) {
    DevicePtr drive = SalTest::Add(parent, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", key);
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", role));
    return drive;
  }
  static void Associate(const DevicePtr& device, const char* name, std::initializer_list<DevicePtr> members) {
    Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
    for (const DevicePtr& member : members) association->AddDevice(member);
    device->AddAssociation(association);
  }
  static std::string Collected(const DevicePtr& device, unsigned int mask) {
    Common::list<DevicePtr> devices;
    VLKSAL_PRIVATE::CollectDevicesByRole(device, devices, mask);
    std::string out;
    for (auto it = devices.begin(); it != devices.end(); ++it) out += (out.empty() ? "" : " ") + (*it)->GetUniqueId();
    return out;
  }
  static std::string Buttons(const Common::vector<VLKSAL::OperationButton>& buttons) {
    std::string out;
    for (auto it = buttons.begin(); it != buttons.end(); ++it)
      out += it->m_Action + " " + it->m_Operation + " " + it->m_Label + (it->m_IsDefault ? " default" : "") + "\n";
    return out;
  }
};

TEST_F(FamilyStepsTest, TheDrivesOfEachLedRole) {
  const DevicePtr array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a");
  const DevicePtr data = Drive(array, "data", "ATTR_VALUE_DRIVE_TYPE_DATA");
  const DevicePtr moving = Drive(array, "moving", "ATTR_VALUE_DRIVE_TYPE_DATA");
  // The drive it moves to, outside the tree.
  Associate(moving, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {DevicePtr(new SalTest::Node("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "to"))});
  Drive(controller, "free", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  Drive(controller, "pending", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
  const DevicePtr spare = Drive(controller, "spare", "ATTR_VALUE_DRIVE_TYPE_SPARE");
  Drive(controller, "failed", "ATTR_VALUE_DRIVE_TYPE_FAILED");
  Associate(array, "ASSOCIATION_DATA_DRIVE", {moving, data});
  Associate(array, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {moving});
  Associate(array, "ASSOCIATION_SPARE_DRIVE", {spare});

  struct Case {
    const char* on;
    unsigned int mask;
    const char* drives;
  };
  const Case cases[] = {
      // On a controller, any drive type but data, unassigned and pending
      // HBA mode counts as spare.
      {"controller", 1, "TN:free TN:pending"},
      {"controller", 2, "TN:data"},
      {"controller", 4, "TN:spare TN:failed"},
      {"controller", 8, "TN:moving"},
      {"controller", 3, "TN:data TN:free TN:pending"},
      // On an array: spares, transient data drives, then the other data
      // drives, each in its association's order.
      {"array", 2, "TN:data"},
      {"array", 14, "TN:spare TN:moving TN:data"},
      {"array", 1, ""},
      // 255: the operation's own devices, whatever the device.
      {"array", 255, "TN:c"},
      {"drive", 4, ""},
  };
  for (const Case& c : cases) {
    const DevicePtr device = std::string(c.on) == "controller" ? controller : std::string(c.on) == "array" ? array : data;
    EXPECT_EQ(c.drives, Collected(device, c.mask)) << c.on << " " << c.mask;
  }
}

TEST_F(FamilyStepsTest, ThePasswordPageFollowsTheLoggedInRole) {
  const char kPasswords[] = "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS";
  struct Case {
    const char* role;
    const char* buttons;
    const char* shown;
    const char* resultPage;
  };
  const Case cases[] = {
      {"ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO",
       "Execute OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS STR_OK default\n"
       "Redirect OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS STR_CANCEL\n",
       "", "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS"},
      {"ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER",
       "Execute OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS STR_OK default\nDismiss  STR_CANCEL\n", "TN:c:EM",
       "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS"},
  };
  for (const Case& c : cases) {
    controller->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS", c.role));
    VLKSAL::SALEncryptionPasswordHandler handler(kPasswords);
    EXPECT_EQ(c.buttons, Buttons(handler.GetButtons())) << c.role;
    VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage(kPasswords));
    handler.AddResultMessages(Core::OperationReturn(), page);
    EXPECT_EQ(c.resultPage, page->m_Operation) << c.role;
    EXPECT_EQ(c.shown, page->m_AuxiliaryText) << c.role;
    EXPECT_EQ("ExecutedWithMessage", page->m_Result);
    ASSERT_EQ(1u, page->m_Messages.size());
    EXPECT_EQ("NOTE", page->m_Messages[0].m_Level);
    EXPECT_EQ(std::string("STR_EXECUTE_SUCCESSFUL|") + kPasswords, page->m_Messages[0].m_Texts[0]);
    EXPECT_EQ(19u, page->m_AffectedTypes.size());
  }
}

TEST_F(FamilyStepsTest, ACreatedArrayThatCannotBeNamed) {
  struct Case {
    const char* operation;
    const char* number;
    const char* result;
    const char* note;
  };
  const Case cases[] = {
      // A negative number leaves the page as the execute step made it.
      {"OPERATION_WRITE_CREATE_ARRAY", "-1", "Executed", ""},
      // No array at that position: the run still ends as a success.
      {"OPERATION_WRITE_CREATE_ARRAY", "0", "ExecutedWithMessage", "STR_EXECUTE_SUCCESS"},
      // The one-step RAID 0 creation ends as any other operation.
      {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", "0", "Executed", ""},
  };
  for (const Case& c : cases) {
    VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(c.operation);
    VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage(c.operation));
    page->m_Result = "Executed";
    Core::OperationReturn result;
    result.SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_NUMBER", c.number));
    handler->AddResultMessages(result, page);
    EXPECT_EQ(c.result, page->m_Result) << c.operation << " " << c.number;
    std::string note;
    for (auto it = page->m_Messages.begin(); it != page->m_Messages.end(); ++it) note += it->m_Texts[0];
    EXPECT_EQ(c.note, note) << c.operation << " " << c.number;
    ASSERT_EQ(1u, SALGlobals.m_operationTexts.size());
    EXPECT_EQ("TN:c", SALGlobals.m_operationTexts[0]);
  }
}

TEST_F(FamilyStepsTest, OnlyTheOnlyLogicalDriveTakesItsArrayAlong) {
  const DevicePtr array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a");
  const DevicePtr only = SalTest::Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "only");
  SALGlobals.m_deviceManager.AddDevice(array->GetUniqueId(), array);
  SALGlobals.m_deviceManager.AddDevice(only->GetUniqueId(), only);
  struct Case {
    const char* target;
    const char* runs;
  };
  const Case cases[] = {
      {"TN:only", "OPERATION_WRITE_DELETE_ARRAY@TN:a"},
      // A target that is not that logical drive never takes its parent
      // (here the controller) for the array to delete.
      {"TN:a", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE@TN:a"},
  };
  for (const Case& c : cases) {
    SalTest::Journal().clear();
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back(c.target);
    VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
    ASSERT_TRUE(handler->Execute(0)) << c.target;
    EXPECT_EQ(c.runs, SalTest::Runs("OPERATION_WRITE_DELETE")) << c.target;
  }
}

// A set or duration answer no longer than its prefix is no choice: every
// drive of the operation, with the note that the set is not the whole one,
// for the default duration.
TEST_F(FamilyStepsTest, AShortLedSetOrDurationReadsAsNoChoice) {
  const std::vector<std::vector<VLKSAL::Answer> > cases = {
      {VLKSAL::Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET", "ALL")},
      {VLKSAL::Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET", "ALL"),
       VLKSAL::Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION", "")},
  };
  for (const auto& c : cases) {
    VLKSAL::SALBlinkDeviceHandler handler("OPERATION_WRITE_DEVICE_BLINK");
    VLKSAL::AnswerList answers;
    for (const VLKSAL::Answer& answer : c) answers.push_back(answer);
    ASSERT_TRUE(handler.ValidatePage(answers, VLKSAL::OperationPagePtr(new VLKSAL::OperationPage())));
    const VLKSAL::OperationPagePtr page = handler.Execute(0);
    ASSERT_TRUE(page) << c.size();
    EXPECT_EQ("ExecutedWithMessage", page->m_Result) << c.size();
    ASSERT_EQ(1u, page->m_Messages.size()) << c.size();
    EXPECT_EQ("STR_NOTE_DEVICE_IDENTIFICATION_LEDS_TYPE_CHANGE_WARNING", page->m_Messages[0].m_Texts[0]) << c.size();
  }
}

// A submission whose operation names no device, or one the page never
// showed, runs nothing: the page acts on what it showed or on none.
TEST_F(FamilyStepsTest, ASubmissionOfNoDeviceOrAnUnknownOneRunsNothing) {
  const DevicePtr array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a");
  Register(array);
  for (const char* target : {"", "TN:unknown"}) {
    SalTest::Journal().clear();
    SALGlobals.m_operationTexts.clear();
    if (*target != '\0') SALGlobals.m_operationTexts.push_back(target);
    VLKSAL_PRIVATE::ReplaceCurrentPage(VLKSAL::OperationPagePtr(new VLKSAL::OperationPage("OPERATION_WRITE_DELETE_ARRAY")));
    const VLKSAL::OperationPagePtr page =
        VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_DELETE_ARRAY")->SubmitPage(VLKSAL::AnswerList());
    ASSERT_TRUE(page) << target;
    EXPECT_EQ("ExecutedWithError", page->m_Result) << target;
    ASSERT_EQ(1u, page->m_Messages.size()) << target;
    EXPECT_EQ("STR_ERROR_DEVICE_NO_LONGER_VALID", page->m_Messages[0].m_Texts[0]) << target;
    EXPECT_EQ("", SalTest::Runs("OPERATION_WRITE_DELETE")) << target;
  }
}

// LEDs on for no drive at all (no operation device, an array without
// spares asked for its spares) light nothing: the page says the devices
// are no longer there, where the manager would light the whole controller.
TEST_F(FamilyStepsTest, LedsOnForNoDriveAreRefused) {
  const DevicePtr array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "A");
  Associate(array, "ASSOCIATION_DATA_DRIVE", {Drive(array, "d1", "ATTR_VALUE_DRIVE_TYPE_DATA")});
  Register(array);
  struct Case {
    const char* target;  // the operation device; empty for none
    const char* set;
  };
  const Case cases[] = {{"", "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL"},
                        {"A", "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_SPARE"}};
  for (const Case& c : cases) {
    SALGlobals.m_operationTexts.clear();
    if (*c.target != '\0') SALGlobals.m_operationTexts.push_back(array->GetUniqueId());
    VLKSAL::SALBlinkDeviceHandler handler("OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS");
    VLKSAL::AnswerList answers;
    answers.push_back(VLKSAL::Answer("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET", c.set));
    ASSERT_TRUE(handler.ValidatePage(answers, VLKSAL::OperationPagePtr(new VLKSAL::OperationPage())));
    const VLKSAL::OperationPagePtr page = handler.Execute(0);
    ASSERT_TRUE(page);
    EXPECT_EQ("ExecutedWithError", page->m_Result) << c.set;
    ASSERT_EQ(1u, page->m_Messages.size());
    EXPECT_EQ("STR_ERROR_DEVICE_NO_LONGER_VALID", page->m_Messages[0].m_Texts[0]) << c.set;
  }
}

}  // namespace

namespace {

// A port whose mode change lists two classes: the port modes, then a
// second parameter offering the mixed mode.
class TwoClassPortModeOp : public SalTest::RecordOp {
 public:
  TwoClassPortModeOp() : SalTest::RecordOp("OPERATION_WRITE_SET_PORT_MODE", Core::DeviceOperation::KIND_WRITE) {}

 private:
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device>) override {
    const capability_test::Node root = capability_test::Root();
    const capability_test::Node modes = capability_test::Parameter(root, "ATTR_NAME_PORT_MODE", "String", "Single", "");
    capability_test::Value(modes, "ATTR_VALUE_PORT_MODE_CORVEX");
    capability_test::Value(modes, "ATTR_VALUE_PORT_MODE_HBA", false, true);
    const capability_test::Node other = capability_test::Parameter(root, "ATTR_NAME_OTHER_MODE", "String", "Single", "");
    capability_test::Value(other, "ATTR_VALUE_PORT_MODE_MIXED");
    return root;
  }
};

class PortModeClassesTest : public SalTest::InstalledTreeTest {
 protected:
  void RegisterOperations() override {
    Common::shared_ptr<Core::DeviceOperation> op(new TwoClassPortModeOp());
    DeviceOperationRegistry<SalTest::Node>::sm_operations.push_back(op);
  }
};

// A port's modes gather over the classes of its mode change: after each
// class the port's list so far gives one per-port control and narrows the
// modes offered for all ports.
TEST_F(PortModeClassesTest, APortsModesGatherOverItsClasses) {
  const DevicePtr port = SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "p1");
  port->SetAttribute(Core::Attribute("ATTR_NAME_PORT_ID", "1I"));
  port->SetAttribute(Core::Attribute("ATTR_NAME_PORT_NAME", "Port 1I"));
  Register(port);
  VLKSAL::SALSetAllPortsModeHandler handler("OPERATION_WRITE_SET_ALL_PORTS_MODE");
  const VLKSAL::OperationControlList controls = handler.GetControls(Common::shared_ptr<Core::Capability>());
  ASSERT_EQ(1u, controls.size());
  std::string values;
  for (const std::string& value : controls[0].m_Values) values += value + " ";
  EXPECT_EQ("ATTR_VALUE_ALL_PORT_MODE_CORVEX ATTR_VALUE_ALL_PORT_MODE_HBA ATTR_VALUE_ALL_PORT_MODE_MIXED "
            "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY ",
            values);
  const VLKSAL::OperationControlList perPort = controls[0].GetChildControls("STR_SET_PORT_MODE_SET_TYPE_SEPARATELY");
  std::string out;
  for (const VLKSAL::OperationControl& control : perPort) {
    out += control.m_Name + " " + control.m_Label + " " + control.GetCurrentValue() + ":";
    for (const std::string& value : control.m_Values) out += " " + value;
    out += "\n";
  }
  EXPECT_EQ("STR_SEL_PORT_MODE_FOR_PORT_1I STR_SEL_PORT_MODE_FOR_PORT_X|Port 1I ATTR_VALUE_PORT_MODE_HBA: "
            "ATTR_VALUE_PORT_MODE_CORVEX ATTR_VALUE_PORT_MODE_HBA\n"
            "STR_SEL_PORT_MODE_FOR_PORT_1I STR_SEL_PORT_MODE_FOR_PORT_X|Port 1I ATTR_VALUE_PORT_MODE_HBA: "
            "ATTR_VALUE_PORT_MODE_CORVEX ATTR_VALUE_PORT_MODE_HBA ATTR_VALUE_PORT_MODE_MIXED\n",
            out);
}

}  // namespace
