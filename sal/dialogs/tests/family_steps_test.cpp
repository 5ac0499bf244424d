// The family handlers' own steps on an in-memory tree, where no bundled
// topology reaches them: the encryption password page's buttons and
// result, and the create-array result when the array cannot be named.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;

DevicePtr TheRoot() {
  static DevicePtr root = (new Schema::ModRoot())->GetSelf();
  return root;
}

class FamilyStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceOperationRegistry<SalTest::Node>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    SalTest::AddOperation("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", Core::DeviceOperation::KIND_WRITE);
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    SALGlobals.m_selectedDeviceIds.clear();
    SALGlobals.m_operationTexts.clear();
    VLKSAL_PRIVATE::ClearCurrentPage();
    root = TheRoot();
    root->RemoveChildren(root);
    root->Refresh();
    controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
    SALGlobals.m_deviceManager.m_rootDevice = root;
    SALGlobals.m_deviceManager.m_masterDevice = controller;
    SALGlobals.m_deviceManager.AddDevice(controller->GetUniqueId(), controller);
    SALGlobals.m_operationTexts.push_back(controller->GetUniqueId());
  }
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    SALGlobals.m_operationTexts.clear();
  }

  static std::string Buttons(const Common::vector<VLKSAL::OperationButton>& buttons) {
    std::string out;
    for (auto it = buttons.begin(); it != buttons.end(); ++it)
      out += it->m_Action + " " + it->m_Operation + " " + it->m_Label + (it->m_IsDefault ? " default" : "") + "\n";
    return out;
  }

  DevicePtr root, controller;
};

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

}  // namespace
