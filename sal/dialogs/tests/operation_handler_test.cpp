// The dialog road on an in-memory tree: the handler's device operations
// and targets, the error and login pages, the submission's rewrites, the
// result notes and statistics.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/operation_list.h"
#include "sal/dialogs/tests/dialog_page_text.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/reason_op.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;
using dialog_test::Answers;

// Ends with the status the device names in ATTR_NAME_TEST_STATUS ("" for
// a result without any), and the failure reason in
// ATTR_NAME_TEST_FAILURE_REASON when the device has one.
class ResultOp : public Core::DeviceOperation, public SalTest::VisitorNode {
 public:
  // The operation takes its outcome from attributes of the device it visits, so a test chooses the
  // result by setting them on the controller before it submits.
  ResultOp() : Core::DeviceOperation(kMaskDefault) {}
  std::string nameImpl() const override { return "OPERATION_WRITE_RESULT"; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Core::OperationReturn visit(SalTest::Node& node) override {
    // The entry is written before the status is looked at, so a run that ends in failure is
    // journaled like a successful one. On the controller it reads OPERATION_WRITE_RESULT@TN:c.
    SalTest::Journal().push_back("OPERATION_WRITE_RESULT@" + node.GetUniqueId());
    const std::string status = node.GetValueFor("ATTR_NAME_TEST_STATUS");
    Core::OperationReturn result(status);
    // An empty status is taken out altogether, so that the result has no ATTR_NAME_STATUS rather
    // than a blank one. The submission test expects STR_ERROR_VERIFY_STATUS for that case.
    if (status.empty()) result.RemoveAttribute("ATTR_NAME_STATUS");
    // The reason is copied only when the device has the attribute. That keeps a failure without a
    // reason, reported as an unknown error, apart from a failure that names one.
    if (node.HasAttribute("ATTR_NAME_TEST_FAILURE_REASON"))
      result.SetAttribute(Core::Attribute("ATTR_NAME_OPERATION_FAILURE_REASON", node.GetValueFor("ATTR_NAME_TEST_FAILURE_REASON")));
    return result;
  }
  using Core::VisitorDevice::visit;
};

// The tests share process-wide state: SALGlobals, the current page, the operation registry and the
// journal. GetOperationPage works on the selected device, here TN:c, and leaves a current page
// that SubmitOperationPage answers. Tests that create a handler directly put the target's id into
// m_operationTexts first.
class OperationHandlerTest : public SalTest::InstalledTreeTest {
 protected:
  // The plain operations can run at once. The two added with AddReasonOperation are available only
  // while the controller has no ATTR_NAME_TEST_REASON; with one, they are refused for the reason
  // it names.
  void RegisterOperations() override {
    DeviceOperationRegistry<SalTest::Node>::sm_operations.push_back(Common::shared_ptr<Core::DeviceOperation>(new ResultOp));
    for (const char* name : {"OPERATION_WRITE_SET_HBA_MODE", "OPERATION_WRITE_CREATE_ARRAY", "OPERATION_WRITE_TEST",
                             "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "OPERATION_WRITE_CREATE_LOGICAL_DRIVE"}) {
      SalTest::AddOperation(name, Core::DeviceOperation::KIND_WRITE);
    }
    for (const char* name : {"OPERATION_WRITE_REFUSED", "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"}) SalTest::AddReasonOperation(name);
  }
  // The operation name and the current page are globals that outlive a test, so they are cleared
  // before the base fixture sets up the tree. Registration and selection come after it, since root
  // and controller have to exist by then.
  void SetUp() override {
    SALGlobals.m_currentOperationName.clear();
    VLKSAL_PRIVATE::ClearCurrentPage();
    SalTest::InstalledTreeTest::SetUp();
    for (const DevicePtr& d : {root, controller}) Register(d);
    SALGlobals.m_selectedDeviceIds.push_back("TN:c");
  }
  // Drops the current page while the tree still stands, then lets the base fixture take the tree
  // down.
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    SalTest::InstalledTreeTest::TearDown();
  }

  // Setting the attribute alone leaves the operations as they were last enumerated; Refresh
  // enumerates them again, so that the refusal is already in place when the page is asked for.
  void Refuse(const std::string& reason) {
    controller->SetAttribute(Core::Attribute(SalTest::ATTR_NAME_TEST_REASON, reason));
    controller->Refresh();
  }
  // Each text is prefixed with its message's level, so a NOTE with two texts reads "NOTE:a
  // NOTE:b". Spaces go between entries only, and a page without messages gives the empty text.
  static std::string Texts(const VLKSAL::OperationPagePtr& page) {
    std::string out;
    for (auto m = page->m_Messages.begin(); m != page->m_Messages.end(); ++m) {
      for (auto t = m->m_Texts.begin(); t != m->m_Texts.end(); ++t) out += (out.empty() ? "" : " ") + m->m_Level + ":" + *t;
    }
    return out;
  }
};

// Several client names can share one device operation: both mode names end at
// OPERATION_WRITE_SET_HBA_MODE, and the answers rewritten at submission tell them apart. A name
// without a row of its own is passed through unchanged.
TEST_F(OperationHandlerTest, ClientNamesRunTheirDeviceOperations) {
  struct Case {
    const char* operation;
    const char* deviceOperation;
  } cases[] = {
      {"OPERATION_WRITE_DELETE_CACHING_ARRAY", "OPERATION_WRITE_DELETE_ARRAY"},
      {"OPERATION_WRITE_ENABLE_HBA", "OPERATION_WRITE_SET_HBA_MODE"},
      {"OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_SET_HBA_MODE"},
      {"OPERATION_WRITE_ERASE_DRIVES", "OPERATION_WRITE_ERASE_DRIVE"},
      {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK"},
      {"OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
      {"OPERATION_WRITE_NOT_IN_ANY_ROW", "OPERATION_WRITE_NOT_IN_ANY_ROW"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.deviceOperation, VLKSAL::SALOperationHandler::Create(c.operation)->GetDeviceOperationName()) << c.operation;
}

// The cast also succeeds for a class derived from Handler, so this shows that a handler belongs to
// a family, not that it is exactly that class.
template <typename Handler>
bool MadeAs(const VLKSAL::OperationHandlerPtr& handler) {
  return dynamic_cast<Handler*>(handler.get()) != nullptr;
}
// Compares the exact dynamic type. A dynamic_cast to the base class would succeed for the family
// classes too and could not tell that no special class was made.
bool MadeAsBase(const VLKSAL::OperationHandlerPtr& handler) {
  return typeid(*handler) == typeid(VLKSAL::SALOperationHandler);
}

TEST_F(OperationHandlerTest, TheFactoryMakesEachFamilysClass) {
  using namespace VLKSAL;
  // A plain function pointer lets the template's instances and MadeAsBase stand in the same
  // column.
  struct Case {
    const char* operation;
    bool (*madeAs)(const OperationHandlerPtr&);
  } cases[] = {
      {"OPERATION_WRITE_CREATE_ARRAY", MadeAs<SALCreateArrayOperationHandler>},
      {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", MadeAs<SALCreateArrayOperationHandler>},
      {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", MadeAs<SALCreateLogicalDriveHandler>},
      {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", MadeAs<SALCreateCacheLunHandler>},
      {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", MadeAs<SALSpareManageOperationHandler>},
      {"OPERATION_WRITE_CREATE_CACHING_ARRAY", MadeAs<SALCreateCacheArrayHandler>},
      {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", MadeAs<SALManageArrayAcceleratorHandler>},
      {"OPERATION_WRITE_DEVICE_BLINK", MadeAs<SALBlinkDeviceHandler>},
      {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", MadeAs<SALBlinkDeviceHandler>},
      {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", MadeAs<SALDeleteLogicalDriveHandler>},
      {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", MadeAs<SALDeleteCachingLunHandler>},
      {"OPERATION_WRITE_JOIN_ARRAY", MadeAs<SALJoinArrayOperationHandler>},
      {"OPERATION_WRITE_ERASE_DRIVES", MadeAs<SALEraseDrivesHandler>},
      {"OPERATION_WRITE_SET_ALL_PORTS_MODE", MadeAs<SALSetAllPortsModeHandler>},
      {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", MadeAs<SALEncryptionManagePasswordHandler>},
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", MadeAs<SALEncryptionPasswordHandler>},
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", MadeAs<SALEncryptionPasswordHandler>},
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", MadeAs<SALEncryptionPasswordHandler>},
      // No name makes the delete-several-arrays or replace-array classes:
      // those names get the base class.
      {"OPERATION_WRITE_DELETE_ARRAY", MadeAsBase},
      {"OPERATION_WRITE_REPLACE_ARRAY", MadeAsBase},
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", MadeAsBase},
      {"OPERATION_WRITE_NOT_IN_ANY_ROW", MadeAsBase},
  };
  const SALOperationHandlerFactory factory;
  // Both ways to a handler are checked for each name: the static Create and a factory object.
  for (const Case& c : cases) {
    EXPECT_TRUE(c.madeAs(SALOperationHandler::Create(c.operation))) << c.operation;
    EXPECT_TRUE(c.madeAs(factory.Create(c.operation))) << c.operation;
  }

  // A family class keeps the base class's presets: its device operation
  // and the target chosen from the operation's devices.
  SALGlobals.m_operationTexts.push_back("TN:c");
  // This name goes through both mappings: its family class is SALDeleteCachingLunHandler, while
  // its device operation is the ordinary deletion of a logical drive.
  const OperationHandlerPtr lun = SALOperationHandler::Create("OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE");
  EXPECT_EQ("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", lun->GetDeviceOperationName());
  // The raw pointers are compared, so the target has to be the very controller object of the tree,
  // not another device that looks the same.
  EXPECT_EQ(controller.get(), lun->GetTargetDevice().get());
  // TN:c is listed here as well, yet this name gets no target: it needs a cache array, and the
  // controller has none.
  EXPECT_FALSE(SALOperationHandler::Create("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE")->GetTargetDevice());

  // The follow-up operation: the last one set holds, the empty text clears.
  lun->SetReturnOperation("OPERATION_WRITE_CREATE_ARRAY");
  lun->SetReturnOperation("OPERATION_WRITE_TEST");
  // The name that was set comes back as the label of the returned operation.
  EXPECT_EQ("OPERATION_WRITE_TEST", lun->GetReturnOperation().m_Label);
  lun->SetReturnOperation("");
  // Joining the four fields lets one comparison show that each of them is empty.
  const Operation none = lun->GetReturnOperation();
  EXPECT_EQ("", none.m_Label + none.m_Name + none.m_Hint + none.m_Status);

  // Released through the base class, a family handler drops its one
  // reference to its target; one without a target releases none.
  const unsigned int held = controller.use_count();
  // The count is compared with a baseline because lun still holds a reference to the controller.
  // With a baseline of n, creating this handler gives n + 1 and releasing it gives n again.
  OperationHandlerPtr family = SALOperationHandler::Create("OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
  EXPECT_EQ(held + 1, controller.use_count());
  // Assigning an empty pointer destroys the handler within this statement, so the count can be
  // read on the next one.
  family = OperationHandlerPtr();
  EXPECT_EQ(held, controller.use_count());
  OperationHandlerPtr untargeted = SALOperationHandler::Create("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
  untargeted = OperationHandlerPtr();
  EXPECT_EQ(held, controller.use_count());
}

// The pages are taken from the handler itself, so what is tested is the class's own page building.
// An empty m_Result marks a page that is ready to be filled in, as opposed to one that reports an
// outcome.
TEST_F(OperationHandlerTest, PagesTheirClassesBuildOpenWithoutADeviceOperation) {
  // The controller offers none of these operations; their pages open all
  // the same, with no device asked.
  SALGlobals.m_operationTexts.push_back("TN:c");
  // Their own notes only, no error: what erasing several drives and a
  // mode change of the ports need.
  const char* const pages[][2] = {
      {"OPERATION_WRITE_ERASE_DRIVES", "NOTE:STR_NOTE_ERASE NOTE:STR_NOTE_ERASE_MUL_LD NOTE:STR_NOTE_ERASE_LD_2"},
      {"OPERATION_WRITE_SET_ALL_PORTS_MODE",
       "NOTE:STR_NOTE_SET_PORT_MODE NOTE:STR_NOTE_SET_PORTS_MODE_REBOOT WARNING:STR_WARNING_SET_PORT_MODE_HBA"},
      {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", ""},
  };
  for (const auto& row : pages) {
    const char* name = row[0];
    const VLKSAL::OperationPagePtr page = VLKSAL::SALOperationHandler::Create(name)->GetInitialPage();
    EXPECT_EQ(name, page->m_Operation);
    EXPECT_EQ("", page->m_Result) << name;
    // The notes are compared as one text, which fixes their order as well as their presence.
    EXPECT_EQ(row[1], Texts(page)) << name;
    EXPECT_FALSE(page->m_Buttons.empty()) << name;
  }
  // The counterpart: this operation is not registered in the fixture, and its page does depend on
  // the device offering it, so an error page comes back instead of a form.
  const VLKSAL::OperationPagePtr other = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_ERASE_DRIVE")->GetInitialPage();
  EXPECT_EQ("ERROR:STR_ERROR_OPERATION_NO_LONGER_SUPPORTED", Texts(other));
  EXPECT_TRUE(SalTest::Journal().empty());
}

TEST_F(OperationHandlerTest, TheFirstPageReadsTheOperationsAsTheDeviceStandsNow) {
  // The device changes after its last re-enumeration: the page follows.
  controller->SetAttribute(Core::Attribute(SalTest::ATTR_NAME_TEST_REASON, "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_BUSY"));
  // The attribute was set without a Refresh, so the operations enumerated earlier still count this
  // one as available. The refusal on the page shows that availability is read again when the page
  // is opened.
  VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_REFUSED");
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_BUSY", Texts(page));

  // Removed without a Refresh too: the page has to follow the device back to available just as it
  // followed it to busy.
  controller->RemoveAttribute(SalTest::ATTR_NAME_TEST_REASON);
  page = VLKSAL::GetOperationPage("OPERATION_WRITE_REFUSED");
  EXPECT_EQ("", page->m_Result);
  EXPECT_EQ("OPERATION_WRITE_REFUSED", page->m_Operation);
  EXPECT_TRUE(SalTest::Journal().empty());
}

TEST_F(OperationHandlerTest, PagesOfOperationsThatCannotRun) {
  Refuse("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_BUSY");
  VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_REFUSED");
  EXPECT_EQ("ExecutedWithError", page->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_BUSY", Texts(page));
  // A page that only reports an error offers nothing to submit, so Dismiss is its single button.
  ASSERT_EQ(1u, page->m_Buttons.size());
  EXPECT_EQ("Dismiss", page->m_Buttons[0].m_Action);
  EXPECT_EQ(19u, page->m_AffectedTypes.size());

  // An expired login: the login page first, the operation after it.
  Refuse("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
  // The page returned is that of the login, and m_NextOperation keeps the name first asked for, so
  // that the client can go on to it after logging in.
  page = VLKSAL::GetOperationPage("OPERATION_WRITE_REFUSED");
  EXPECT_EQ("ExecutedWithNewPage", page->m_Result);
  EXPECT_EQ("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", page->m_Operation);
  EXPECT_EQ("OPERATION_WRITE_REFUSED", page->m_NextOperation);
  EXPECT_EQ("ERROR:STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN", Texts(page));

  Refuse("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
  // Logging out gets a text of its own instead of a detour through the login page. Opened in this
  // state its button is Refresh, whereas a submission that meets the same reason answers with
  // Dismiss.
  page = VLKSAL::GetOperationPage("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT");
  EXPECT_EQ("ERROR:STR_ENCRYPTION_LOGIN_TIMEOUT_AND_LOGOUT", Texts(page));
  EXPECT_EQ("Refresh", page->m_Buttons[0].m_Action);

  // A caching name on a controller without a cache array has no target:
  // nothing is asked of any device.
  page = VLKSAL::GetOperationPage("OPERATION_WRITE_DELETE_CACHING_ARRAY");
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID", Texts(page));
  // Opening pages uses the same global list, so it is emptied before an id that no registered
  // device has is put in.
  SALGlobals.m_operationTexts.clear();
  SALGlobals.m_operationTexts.push_back("TN:gone");
  // Execute is called on the handler directly, without a page opened first, and has to find out by
  // itself that there is no target. The journal check below confirms that nothing was run.
  page = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_TEST")->Execute(0);
  EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID", Texts(page));
  EXPECT_TRUE(SalTest::Journal().empty());
}

// A page opened while its operation could run, submitted after it no
// longer can, or run to the result the device operation gave.
TEST_F(OperationHandlerTest, ASubmissionTellsWhatBecameOfTheRun) {
  // The first three rows turn unavailable between opening and submitting, so nothing runs. The
  // others run and differ in the result: no status, a failure without a reason, another status
  // shown as it is, a failure whose named reason replaces the general text, and success.
  struct Case {
    const char* operation;
    const char* reason;  // the operation's unavailable reason at submission; null: available
    const char* status;
    const char* failure;  // null: no failure reason
    const char* result;
    const char* texts;
    // The two names are joined with a space, so a row without a next operation ends in that space.
    const char* next;  // m_Operation, m_NextOperation
    // The journal entries of the submission; "" states that the device operation was not started.
    const char* ran;
  } cases[] = {
      {"OPERATION_WRITE_REFUSED", "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT", "", nullptr, "ExecutedWithNewPage",
       "ERROR:STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN", "OPERATION_WRITE_SET_ENCRYPTION_LOGIN OPERATION_WRITE_REFUSED", ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN", "", nullptr,
       "ExecutedWithError", "ERROR:STR_ENCRYPTION_LOGIN_TIMEOUT_AND_LOGOUT", "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT ", ""},
      {"OPERATION_WRITE_REFUSED", "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN", "", nullptr, "ExecutedWithError",
       "ERROR:ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN", "OPERATION_WRITE_REFUSED ", ""},
      {"OPERATION_WRITE_RESULT", nullptr, "", nullptr, "ExecutedWithError", "ERROR:STR_ERROR_VERIFY_STATUS",
       "OPERATION_WRITE_RESULT ", "OPERATION_WRITE_RESULT@TN:c"},
      {"OPERATION_WRITE_RESULT", nullptr, "ATTR_VALUE_STATUS_FAILURE", nullptr, "ExecutedWithError",
       "ERROR:ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR", "OPERATION_WRITE_RESULT ", "OPERATION_WRITE_RESULT@TN:c"},
      {"OPERATION_WRITE_RESULT", nullptr, "ATTR_VALUE_STATUS_BUSY", nullptr, "ExecutedWithError",
       "ERROR:ATTR_VALUE_STATUS_BUSY", "OPERATION_WRITE_RESULT ", "OPERATION_WRITE_RESULT@TN:c"},
      {"OPERATION_WRITE_RESULT", nullptr, "ATTR_VALUE_STATUS_FAILURE", "ATTR_VALUE_OPERATION_FAILURE_REASON_X",
       "ExecutedWithError", "ERROR:ATTR_VALUE_OPERATION_FAILURE_REASON_X", "OPERATION_WRITE_RESULT ",
       "OPERATION_WRITE_RESULT@TN:c"},
      {"OPERATION_WRITE_RESULT", nullptr, "ATTR_VALUE_STATUS_SUCCESS", nullptr, "ExecutedWithMessage",
       "NOTE:STR_EXECUTE_SUCCESS", "OPERATION_WRITE_RESULT ", "OPERATION_WRITE_RESULT@TN:c"},
  };
  for (const Case& c : cases) {
    // The same controller serves all rows. A reason left from the row before would make the next
    // page open as an error, and a leftover failure reason would change the text of a plain
    // failure.
    controller->RemoveAttribute(SalTest::ATTR_NAME_TEST_REASON);
    controller->RemoveAttribute("ATTR_NAME_TEST_FAILURE_REASON");
    controller->SetAttribute(Core::Attribute("ATTR_NAME_TEST_STATUS", c.status));
    if (c.failure) controller->SetAttribute(Core::Attribute("ATTR_NAME_TEST_FAILURE_REASON", c.failure));
    // Enumerates the operations again after the reset, so that the page below opens on an
    // available operation.
    controller->Refresh();
    const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage(c.operation);
    ASSERT_TRUE(opened);
    // An empty result proves that the operation could run when the page was opened; otherwise the
    // row would test the opening and not the submission.
    ASSERT_EQ("", opened->m_Result) << c.operation;
    // The refusal is set after the page was opened: the submission must look at the device again
    // and not rely on what the page found.
    if (c.reason) Refuse(c.reason);
    // Cleared after the opening, so the entries counted below come from the submission alone.
    SalTest::Journal().clear();
    // No operation is passed: the submission belongs to the page that GetOperationPage opened
    // last. An empty answer list is enough for these operations.
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(AnswerList());
    const std::string what = std::string(c.operation) + " " + (c.reason ? c.reason : c.status);
    EXPECT_EQ(c.result, page->m_Result) << what;
    EXPECT_EQ(c.texts, Texts(page)) << what;
    EXPECT_EQ(c.next, page->m_Operation + " " + page->m_NextOperation) << what;
    EXPECT_EQ(c.ran, SalTest::Runs("OPERATION_WRITE_")) << what;
    // Leaves out the detour to the login page and the success, whose buttons and shown device are
    // not those of an error page.
    if (page->m_Result == "ExecutedWithError") {
      ASSERT_EQ(1u, page->m_Buttons.size()) << what;
      EXPECT_EQ("Dismiss", page->m_Buttons[0].m_Action) << what;
      EXPECT_EQ("", page->m_AuxiliaryText) << what;
      EXPECT_EQ(19u, page->m_AffectedTypes.size()) << what;
    }
  }

  // The opened pages carry the buttons their operation's name gives.
  controller->RemoveAttribute(SalTest::ATTR_NAME_TEST_REASON);
  // The last rows removed the reason, and this makes sure of it: with one set, the logout would
  // open as an error page with a single button.
  controller->Refresh();
  // Each button is written as action:operation:label, with "*" after the default one. Dismiss
  // names no operation, which leaves two colons in a row. For the logout the default is the
  // refusing button.
  const std::pair<const char*, const char*> kButtons[] = {
      {"OPERATION_WRITE_RESULT", "Execute:OPERATION_WRITE_RESULT:STR_OK_BUTTON* Dismiss::STR_CANCEL"},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "Execute:OPERATION_WRITE_SET_ENCRYPTION_LOGOUT:STR_YES Dismiss::STR_NO*"},
  };
  for (const auto& b : kButtons) {
    const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(b.first);
    std::string buttons;
    for (auto it = page->m_Buttons.begin(); it != page->m_Buttons.end(); ++it)
      buttons += (buttons.empty() ? "" : " ") + it->m_Action + ":" + it->m_Operation + ":" + it->m_Label + (it->m_IsDefault ? "*" : "");
    EXPECT_EQ(b.second, buttons) << b.first;
  }
}

// Covers what happens to the answers between the page and the device operation: some are replaced
// or added, some choose where to go next, and some are removed.
TEST_F(OperationHandlerTest, SubmissionsRewriteTheModeAndFollowTheButtons) {
  struct Mode {
    const char* operation;
    std::vector<Answer> answers;
    // The journal entry carries the arguments in order. In the first row the "?" sent for the mode
    // is overwritten where it stands; in the other two, which send no mode, it is added at the
    // end.
    const char* run;
  } modes[] = {
      {"OPERATION_WRITE_ENABLE_HBA", {Answer("ATTR_NAME_OTHER", "x"), Answer("ATTR_NAME_HBA_MODE", "?")},
       "OPERATION_WRITE_SET_HBA_MODE@TN:c ATTR_NAME_OTHER=x ATTR_NAME_HBA_MODE=ATTR_VALUE_HBA_MODE_ENABLE"},
      {"OPERATION_WRITE_ENABLE_RAID", {}, "OPERATION_WRITE_SET_HBA_MODE@TN:c ATTR_NAME_HBA_MODE=ATTR_VALUE_HBA_MODE_DISABLE"},
      {"OPERATION_WRITE_ENABLE_CORVEX_CANCEL", {Answer("ATTR_NAME_OTHER", "y")},
       "OPERATION_WRITE_SET_HBA_MODE@TN:c ATTR_NAME_OTHER=y ATTR_NAME_HBA_MODE=ATTR_VALUE_HBA_MODE_ENABLE"},
  };
  // Each mode opens its own page first, because the client name on that page decides the value:
  // the submitted answers alone would not tell enabling from disabling.
  for (const Mode& m : modes) {
    SalTest::Journal().clear();
    ASSERT_TRUE(VLKSAL::GetOperationPage(m.operation));
    AnswerList answers;
    for (const Answer& answer : m.answers) answers.push_back(answer);
    const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
    EXPECT_EQ(m.run, SalTest::Runs("OPERATION_WRITE_SET_HBA_MODE")) << m.operation;
    EXPECT_EQ("ExecutedWithMessage", result->m_Result) << m.operation;
  }

  // A "Button" answer opens the wizard's next page and runs nothing.
  SalTest::Journal().clear();
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY"));
  VLKSAL::OperationPagePtr next = VLKSAL::SubmitOperationPage(Answers({Answer("Button", "OPERATION_WRITE_CREATE_LOGICAL_DRIVE")}));
  EXPECT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", next->m_Operation);
  // The returned page is the next step's, but the operation on record is still the one that was
  // opened.
  EXPECT_EQ("OPERATION_WRITE_CREATE_ARRAY", SALGlobals.m_currentOperationName);
  EXPECT_TRUE(SalTest::Journal().empty());

  // "ConfirmExecute" runs only what a confirming button of the page names,
  // the button's answers passed on with the others.
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY"));
  // The page just opened has no confirming button for OPERATION_WRITE_TEST. Naming a registered
  // operation in the answers is therefore not enough to run it, and the journal stays empty.
  next = VLKSAL::SubmitOperationPage(
      Answers({Answer("Button", "ConfirmExecute"), Answer("Button", "OPERATION_WRITE_TEST"), Answer("ATTR_NAME_A", "1")}));
  EXPECT_EQ("ExecutedWithError", next->m_Result);
  EXPECT_EQ("ERROR:STR_ERROR_OPERATION_NO_LONGER_SUPPORTED", Texts(next));
  EXPECT_TRUE(SalTest::Journal().empty());
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY"));
  // The button is put on the stored current page, the one the submission consults. With it in
  // place, the same three answers that were refused above now run the operation.
  VLKSAL_PRIVATE::CurrentPage()->m_Buttons.push_back(
      VLKSAL::OperationButton("ConfirmExecute", "OPERATION_WRITE_TEST", "STR_YES", false));
  next = VLKSAL::SubmitOperationPage(
      Answers({Answer("Button", "ConfirmExecute"), Answer("Button", "OPERATION_WRITE_TEST"), Answer("ATTR_NAME_A", "1")}));
  // The run is OPERATION_WRITE_TEST although the page was opened for creating an array. Both
  // Button answers reach the device operation, in the order in which they were submitted.
  EXPECT_EQ("OPERATION_WRITE_TEST@TN:c Button=ConfirmExecute Button=OPERATION_WRITE_TEST ATTR_NAME_A=1",
            SalTest::Runs("OPERATION_WRITE_TEST"));
  EXPECT_EQ("ExecutedWithMessage", next->m_Result);

  // A last ("Confirmed", ...) answer is no argument.
  SalTest::Journal().clear();
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_TEST"));
  // Only the answer before "Confirmed" is left in the journal entry: the confirmation steers the
  // submission and is taken off before the operation gets its arguments.
  VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_A", "2"), Answer("Confirmed", "Yes")}));
  EXPECT_EQ("OPERATION_WRITE_TEST@TN:c ATTR_NAME_A=2", SalTest::Runs("OPERATION_WRITE_TEST"));
}

// AddResultMessages is called by itself on pages built by hand, so no device operation has to run
// to produce the results.
TEST_F(OperationHandlerTest, ResultNotesAndCacheStatistics) {
  SALGlobals.m_operationTexts.push_back("TN:c");
  struct Case {
    const char* operation;
    const char* texts;
    const char* result;
    // The m_AuxiliaryText of the page, the device to show afterwards. It is empty after a deletion
    // and has a suffix, TN:c:EM, after an encryption login; the other rows keep TN:c.
    const char* shown;
  } cases[] = {
      {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", "NOTE:STR_CONTROLLER_SETTING_SUCCESS", "ExecutedWithMessage", "TN:c"},
      {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", "NOTE:STR_DELETE_LOGICAL_DRIVE_SUCCESS", "ExecutedDelete", ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", "", "Executed", "TN:c"},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "", "Executed", "TN:c:EM"},
      {"OPERATION_WRITE_SET_POWER_MODE", "NOTE:STR_SET_POWER_MODE_SUCCESS", "ExecutedWithMessage", "TN:c"},
      {"OPERATION_WRITE_ANYTHING", "NOTE:STR_EXECUTE_SUCCESS", "ExecutedWithMessage", "TN:c"},
  };
  for (const Case& c : cases) {
    VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage(c.operation));
    // The page starts as a plain "Executed". A note turns that into "ExecutedWithMessage", a
    // deletion gives "ExecutedDelete" even though it has a note, and without a note the value
    // stays as it is.
    page->m_Result = "Executed";
    VLKSAL::SALOperationHandler::Create(c.operation)->AddResultMessages(Core::OperationReturn(), page);
    EXPECT_EQ(c.texts, Texts(page)) << c.operation;
    EXPECT_EQ(c.result, page->m_Result) << c.operation;
    EXPECT_EQ(c.shown, page->m_AuxiliaryText) << c.operation;
    ASSERT_EQ(1u, page->m_Buttons.size());
    EXPECT_EQ(19u, page->m_AffectedTypes.size());
  }

  // The accelerator's result shows the controller-cache entry for a
  // cache-manager entry, whatever comes before its ":CM".
  const char* const kShown[][2] = {{"TN:c:CM", "TN:c:CC"}, {":CM", ":CC"}, {"TN:c:CC", "TN:c:CC"}, {"TN:CMx", "TN:CMx"}};
  // The suffix counts only at the very end: TN:c:CM becomes TN:c:CC and a bare :CM becomes :CC,
  // while TN:CMx contains the same letters further in and is left alone.
  for (const auto& shown : kShown) {
    // Emptied each time, so that the entry under test is the only device listed.
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back(shown[0]);
    VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"));
    VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR")->AddResultMessages(Core::OperationReturn(), page);
    EXPECT_EQ(shown[1], page->m_AuxiliaryText) << shown[0];
    EXPECT_EQ("NOTE:STR_MANAGE_ARRAY_ACCELERATOR_SUCCESS", Texts(page));
  }

  Core::OperationReturn raid0;
  // The count travels with the message text behind a "|", so the note reads
  // STR_CREATE_MULTIPLE_ARRAYS_AND_RAID0_SUCCESS|3.
  raid0.SetAttribute(Core::Attribute("ATTR_NAME_ARRAYS_CREATED_COUNT", "3"));
  VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"));
  VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0")->AddResultMessages(raid0, page);
  EXPECT_EQ("NOTE:STR_CREATE_MULTIPLE_ARRAYS_AND_RAID0_SUCCESS|3", Texts(page));

  Core::OperationReturn statistics;
  // Only two of the values are supplied. A count is shown as it is, and the rate 97.5 is rounded
  // to 98 and given a percent sign. The write hit rate, which the result does not have, is still
  // listed, as a bare 0.
  statistics.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_HITS", "10"));
  statistics.SetAttribute(Core::Attribute("ATTR_NAME_READ_CACHE_HIT_RATE", "97.5"));
  page = VLKSAL::OperationPagePtr(new VLKSAL::OperationPage("OPERATION_READ_SSD_CACHE_STATS"));
  VLKSAL::SALOperationHandler::Create("OPERATION_READ_SSD_CACHE_STATS")->AddResultMessages(statistics, page);
  std::string values;
  for (auto it = page->m_ResultValues.begin(); it != page->m_ResultValues.end(); ++it)
    values += it->first + "=" + it->second + " ";
  EXPECT_EQ("ATTR_NAME_READ_CACHE_HITS=10 ATTR_NAME_READ_CACHE_HIT_RATE=98% ATTR_NAME_WRITE_CACHE_HIT_RATE=0 ", values);
  // Reading statistics changes no device, so no type is reported as affected, against the 19 of
  // the write operations above.
  EXPECT_EQ(0u, page->m_AffectedTypes.size());
}

}  // namespace

namespace {

// Follows the operation list of an array from the registry to the client: entries are left out,
// renamed by the acceleration mode and given their hints.
TEST_F(OperationHandlerTest, AnArrayListsItsOperationsWithTheBypassNamed) {
  // The fixture's own operations are removed before the arrays are added, so the lists below can
  // come only from the four registered here.
  DeviceOperationRegistry<SalTest::Node>::sm_operations.clear();
  for (const char* name : {"OPERATION_WRITE_EXPAND_ARRAY", "OPERATION_WRITE_DELETE_ARRAY",
                           "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION"}) {
    SalTest::AddOperation(name, Core::DeviceOperation::KIND_WRITE);
  }
  // A read operation, registered to show that it does not appear in the list.
  // OPERATION_WRITE_EXPAND_ARRAY is left out as well, although it is a write operation.
  SalTest::AddOperation("OPERATION_READ_OTHER", Core::DeviceOperation::KIND_READ);
  struct Case {
    // The mode decides how OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION is named: with the
    // accelerated path on, the entry disables it; with the controller cache, or with no mode at
    // all, the entry enables it.
    const char* mode;  // null: no acceleration mode
    const char* entries;
  } cases[] = {
      {"ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH",
       "OPERATION_WRITE_DELETE_ARRAY/STR_OP_HINT_WRITE_DELETE_ARRAY/0 "
       "OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH/STR_OP_HINT_WRITE_DISABLE_QM_SSD_FLINTPATH/0 "},
      {"ATTR_VALUE_ACCELERATION_MODE_CONTROLLER_CACHE",
       "OPERATION_WRITE_DELETE_ARRAY/STR_OP_HINT_WRITE_DELETE_ARRAY/0 "
       "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH/STR_OP_HINT_WRITE_ENABLE_QM_SSD_FLINTPATH/0 "},
      {nullptr,
       "OPERATION_WRITE_DELETE_ARRAY/STR_OP_HINT_WRITE_DELETE_ARRAY/0 "
       "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH/STR_OP_HINT_WRITE_ENABLE_QM_SSD_FLINTPATH/0 "},
  };
  // Fills the table the hints are taken from; it has to be ready before GetOperations is called,
  // since the hints are part of the expected text.
  VLKSAL::InitOperationHints(SALGlobals.m_operationHints);
  int n = 0;
  for (const Case& c : cases) {
    // A new array for each row, a0 to a2, so that the row without a mode does not inherit one from
    // the row before.
    const DevicePtr array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a" + std::to_string(n++));
    if (c.mode) array->SetAttribute(Core::Attribute("ATTR_NAME_ACCELERATION_MODE", c.mode));
    SALGlobals.m_deviceManager.AddDevice(array->GetUniqueId(), array);
    // SetUp selected the controller; the selection is replaced so that GetOperations lists the
    // array's operations only.
    SALGlobals.m_selectedDeviceIds.clear();
    SALGlobals.m_selectedDeviceIds.push_back(array->GetUniqueId());
    std::string entries;
    const Common::vector<VLKSAL::Operation> operations = VLKSAL::GetOperations();
    for (auto it = operations.begin(); it != operations.end(); ++it) {
      // The client receives the operation's name as its label too.
      EXPECT_EQ(it->m_Name, it->m_Label);
      entries += it->m_Name + "/" + it->m_Hint + "/" + it->m_Status + " ";
    }
    EXPECT_EQ(c.entries, entries) << (c.mode ? c.mode : "none");
  }
  Common::vector<VLKSAL::Operation> twice;
  VLKSAL_PRIVATE::AddArrayOperations(twice, "TN:a0");
  VLKSAL_PRIVATE::AddArrayOperations(twice, "TN:a0");
  VLKSAL_PRIVATE::AddArrayOperations(twice, "TN:unknown");
  // The function appends without looking for entries already present: two for the first call, two
  // more for the same array again, and none for an id no device has.
  EXPECT_EQ(4u, twice.size());
}

}  // namespace
