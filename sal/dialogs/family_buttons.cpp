// The buttons of the logical-drive creation pages and of the encryption
// password page, which differ from a page's two default buttons in what
// their cancel button does.

#include "operations/encryption/encryption_login_status.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/result_pages.h"

namespace VLKSAL {

namespace {

// The first logical drive's page of an array: cancelling it on an array
// that still holds none (searched in the target and all below it) asks
// whether to delete the array again.
Common::vector<OperationButton> LogicalDriveButtons(const std::string& operation,
                                                    const Common::shared_ptr<Core::Device>& target,
                                                    const char* deleteOperation, const char* warning,
                                                    const char* question) {
  Common::vector<OperationButton> buttons;
  buttons.push_back(OperationButton("Execute", operation, operation, true));
  if (VLKSAL_PRIVATE::HoldsLogicalDrive(target)) {
    buttons.push_back(OperationButton("Dismiss", "", "STR_CANCEL", false));
    return buttons;
  }
  OperationButton cancel("ConfirmExecute", deleteOperation, "STR_CANCEL", false);
  cancel.m_Messages.push_back(OperationMessage("CONFIRM", warning));
  cancel.m_Messages.push_back(OperationMessage("CONFIRMNOTE", question));
  buttons.push_back(cancel);
  return buttons;
}

}  // namespace

Common::vector<OperationButton> SALCreateLogicalDriveHandler::GetButtons() {
  return LogicalDriveButtons(m_operationName, m_targetDevice, "OPERATION_WRITE_DELETE_ARRAY",
                             "STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE",
                             "STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE_QUESTION");
}

Common::vector<OperationButton> SALCreateCacheLunHandler::GetButtons() {
  return LogicalDriveButtons(m_operationName, m_targetDevice, "OPERATION_WRITE_DELETE_CACHING_ARRAY",
                             "STR_WARNING_DELETE_NEW_CACHE_ARRAY_NO_LOGICAL_DRIVE",
                             "STR_WARNING_DELETE_NEW_CACHE_ARRAY_NO_LOGICAL_DRIVE_QUESTION");
}

Common::vector<OperationButton> SALEncryptionPasswordHandler::GetButtons() {
  Common::vector<OperationButton> buttons;
  buttons.push_back(OperationButton("Execute", m_operationName, "STR_OK", true));
  if (IsCryptoLoginInForce(m_targetDevice)) {
    buttons.push_back(OperationButton("Redirect", "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", "STR_CANCEL", false));
  } else {
    buttons.push_back(OperationButton("Dismiss", "", "STR_CANCEL", false));
  }
  return buttons;
}

}  // namespace VLKSAL
