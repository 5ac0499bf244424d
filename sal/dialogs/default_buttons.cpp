/*
 * Turns an operation name into the captions and the preselection of a dialog's buttons. It starts
 * from an OK and cancel pair with OK preselected, and single names or the two tables below then
 * override parts of that pair. A name found nowhere keeps the starting pair, so a new operation
 * that should not run on a hasty confirmation has to be entered in one of the tables.
 */
#include "sal/dialogs/default_buttons.h"
#include "common/name_lists.h"

namespace VLKSAL_PRIVATE {

namespace {

// Operations that destroy or lock something: answered "STR_YES" or
// "STR_NO", with "STR_NO" preselected.
const char* const kYesNoOperations[] = {
    "OPERATION_WRITE_DELETE_ARRAY",
    "OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
    "OPERATION_WRITE_DELETE_CACHING_ARRAY",
    "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP",
    "OPERATION_WRITE_SPLIT_ARRAY",
    "OPERATION_WRITE_STOP_DRIVE_ERASE",
    "OPERATION_WRITE_ENABLE_ERASED_DRIVE",
    "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE",
    "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE",
    "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE",
    "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE",
    "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT",
    "OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE",
    "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE",
    "OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD",
    "OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW",
    "OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP",
    "OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP",
    "OPERATION_WRITE_RECOVER_CACHE_MODULE",
};

// Executed with "STR_CLEAR" but dismissed with the usual "STR_CANCEL", which is the preselected
// button. This table is tested before the yes/no one, so a name entered in both would get these
// captions.
const char* const kClearOperations[] = {
    "OPERATION_WRITE_CLEAR_CONFIGURATION",
    "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE",
    "OPERATION_WRITE_CLEAR_RIS",
};

}  // namespace

Common::vector<VLKSAL::OperationButton> DefaultButtons(const std::string& operationName) {
  Common::vector<VLKSAL::OperationButton> buttons;
  // This page has nothing to execute, so it returns early with a single, preselected dismiss
  // button.
  if (operationName == "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS") {
    buttons.push_back(VLKSAL::OperationButton("Dismiss", "", "STR_DISMISS", true));
    return buttons;
  }
  std::string execute = "STR_OK_BUTTON";
  std::string dismiss = "STR_CANCEL";
  bool executeIsDefault = true;
  if (operationName == "OPERATION_WRITE_CREATE_ARRAY") {
    // The operation name itself serves as the caption text.
    execute = operationName;
  } else if (operationName == "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS") {
    execute = "STR_SAVE_SETTINGS";
  } else if (operationName == "OPERATION_WRITE_MANAGE_SPARE_DRIVE") {
    execute = "STR_SAVE";
  } else if (Common::IsOneOf(operationName, kClearOperations)) {
    execute = "STR_CLEAR";
    executeIsDefault = false;
  } else if (Common::IsOneOf(operationName, kYesNoOperations)) {
    execute = "STR_YES";
    dismiss = "STR_NO";
    executeIsDefault = false;
  }
  // The execute button carries the operation it runs, the dismiss button an empty name. One flag,
  // negated for the second button, keeps exactly one of the two preselected:
  // "OPERATION_WRITE_DELETE_ARRAY" gives "STR_YES" without and "STR_NO" with the preselection.
  buttons.push_back(VLKSAL::OperationButton("Execute", operationName, execute, executeIsDefault));
  buttons.push_back(VLKSAL::OperationButton("Dismiss", "", dismiss, !executeIsDefault));
  return buttons;
}

}  // namespace VLKSAL_PRIVATE
