// The generic execute step of a dialog and the result page of a finished
// operation.

#include <cmath>

#include "common/string_utils.h"
#include "common/name_lists.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/encryption_login_texts.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/sal_globals.h"

namespace VLKSAL {

namespace {

using VLKSAL_PRIVATE::SALGlobals;

const char kCreateLogicalDrive[] = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
const char kDeleteArray[] = "OPERATION_WRITE_DELETE_ARRAY";

struct Note {
  const char* operation;
  const char* text;
};
const Note kNotes[] = {
    {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", "STR_CONTROLLER_SETTING_SUCCESS"},
    {"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", "STR_ADVANCED_CONTROLLER_SETTING_SUCCESS"},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", "STR_CLEAR_CONTROLLER_SETTING_SUCCESS"},
    {"OPERATION_WRITE_SET_BOOT_VOLUME", "STR_SET_BOOT_VOLUME_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_CORVEX", "STR_ENABLE_CORVEX_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_CORVEX_CANCEL", "STR_ENABLE_CORVEX_CANCEL_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_RAID", "STR_ENABLE_RAID_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", "STR_ENABLE_RAID_CANCEL_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_HBA", "STR_ENABLE_HBA_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", "STR_ENABLE_HBA_CANCEL_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", "STR_ENABLE_HBA_RAID_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", "STR_ENABLE_HBA_RAID_CANCEL_SUCCESS"},
    {"OPERATION_WRITE_CLEAR_RIS", "STR_CLEAR_RIS_SUCCESS"},
    {"OPERATION_WRITE_DELETE_ARRAY", "STR_DELETE_ARRAY_SUCCESS"},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", "STR_DELETE_LOGICAL_DRIVE_SUCCESS"},
    {"OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", "STR_MIGRATE_LOGICAL_DRIVE_SUCCESS"},
    {"OPERATION_WRITE_SET_SPARE_MODE", "STR_SET_SPARE_MODE_SUCCESS"},
    {"OPERATION_WRITE_ERASE_DRIVE", "STR_MSG_ERASE_STARTED"},
    {"OPERATION_WRITE_STOP_DRIVE_ERASE", "STR_MSG_STOP_DRIVE_ERASE_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_ERASED_DRIVE", "STR_MSG_ENABLE_ERASED_DRIVE_SUCCESS"},
    {"OPERATION_WRITE_EXPAND_ARRAY", "STR_EXPAND_ARRAY_SUCCESS"},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "STR_MANAGE_ARRAY_ACCELERATOR_SUCCESS"},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", "STR_DELETE_CACHING_LOGICAL_DRIVE_SUCCESS"},
    {"OPERATION_WRITE_DELETE_CACHING_ARRAY", "STR_DELETE_CACHING_ARRAY_SUCCESS"},
    {"OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH", "STR_DISABLE_QM_SSD_FLINTPATH_SUCCESS"},
    {"OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH", "STR_ENABLE_QM_SSD_FLINTPATH_SUCCESS"},
    {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", "STR_MODIFY_SSD_CACHING_PARAMETERS_SUCCESS"},
};

// Encryption operations whose success the page tells by its own state.
const char* const kSilentOperations[] = {
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW",
    "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE",
    "OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD",
    "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "OPERATION_WRITE_SET_ENCRYPTION_MODE",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME",
    "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES",
    "OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER",
    "OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD",
    "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO",
    "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE",
    "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", "OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP",
    "OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE",
    "OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE",
};

// Operations after which the client shows the controller's encryption
// manager.
const char* const kEncryptionManagerOperations[] = {
    "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "OPERATION_WRITE_SET_ENCRYPTION_MODE",
    "OPERATION_WRITE_SET_ENCRYPTION_KEK", "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK",
    "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
    "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD",
    "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE",
};

// Operations that remove what the client showed.
const char* const kDeletingOperations[] = {
    "OPERATION_WRITE_DELETE_LOGICAL_DRIVE", "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", "OPERATION_WRITE_DELETE_ARRAY",
    "OPERATION_WRITE_DELETE_CACHING_ARRAY", "OPERATION_WRITE_ERASE_DRIVE", "OPERATION_WRITE_EXPAND_ARRAY",
};

std::string FirstTarget() {
  const Common::vector<std::string>& targets = SALGlobals.m_operationTexts;
  return targets.empty() ? std::string() : targets[0];
}

// The hit rate rounded to a whole percent: 97.5 gives "98%".
std::string RatePercent(const Core::OperationReturn& result, const char* name) {
  if (!result.HasAttribute(name)) return "0";
  const double rate = std::strtod(result.GetValueFor(name).c_str(), nullptr);
  return Common::ToString(static_cast<int>(std::floor(rate + 0.5))) + "%";
}

PropertyList CacheStatistics(const Core::OperationReturn& result) {
  PropertyList values;
  const char* const kSides[][3] = {
      {"ATTR_NAME_READ_CACHE_HITS", "ATTR_NAME_READ_CACHE_MISSES_TOTAL", "ATTR_NAME_READ_CACHE_HIT_RATE"},
      {"ATTR_NAME_WRITE_CACHE_HITS", "ATTR_NAME_WRITE_CACHE_MISSES_TOTAL", "ATTR_NAME_WRITE_CACHE_HIT_RATE"},
  };
  for (const auto& side : kSides) {
    for (int i = 0; i < 2; ++i) {
      if (result.HasAttribute(side[i])) values.push_back(Property(side[i], result.GetValueFor(side[i])));
    }
    values.push_back(Property(side[2], RatePercent(result, side[2])));
  }
  return values;
}

// The note of a successful run; empty for none.
std::string SuccessNote(const std::string& operation, const Core::OperationReturn& result,
                        const Common::shared_ptr<Core::Device>& target) {
  for (const Note& note : kNotes) {
    if (operation == note.operation) return note.text;
  }
  if (operation == "OPERATION_WRITE_SET_POWER_MODE") {
    const std::string reboot = target ? target->GetValueFor("ATTR_NAME_POWER_MODE_WARNING_REBOOT") : std::string();
    if (reboot == "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON") return "STR_SET_POWER_MODE_SUCCESS_REBOOT_NO_REASON";
    if (reboot == "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS")
      return "STR_SET_POWER_MODE_SUCCESS_REBOOT_POWER_SAVINGS";
    if (reboot == "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE")
      return "STR_SET_POWER_MODE_SUCCESS_REBOOT_REQUIRED_PERFORMANCE";
    return "STR_SET_POWER_MODE_SUCCESS";
  }
  if (operation == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0") {
    if (!result.HasAttribute("ATTR_NAME_ARRAYS_CREATED_COUNT")) return std::string();
    const unsigned int count = Common::StringToNumber<unsigned int>(result.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"));
    return count == 1 ? std::string("STR_CREATE_SINGLE_ARRAY_AND_RAID0_SUCCESS")
                      : "STR_CREATE_MULTIPLE_ARRAYS_AND_RAID0_SUCCESS|" + std::to_string(count);
  }
  if (operation == "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS") {
    return target && target->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                                "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE")
               ? "STR_MSG_VOLATILE_ENABLED_SUCCESS"
               : "STR_EXECUTE_SUCCESS";
  }
  if (Common::IsOneOf(operation, kSilentOperations)) return std::string();
  return "STR_EXECUTE_SUCCESS";
}

const char kUnknownError[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR";

// Dialogs whose failures tell what is left of the login attempts.
const char* const kLoginOperations[] = {
    "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "OPERATION_WRITE_SET_ENCRYPTION_ENCODE", "OPERATION_WRITE_SET_ENCRYPTION_REKEY",
    "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER",
};

bool IsLoginFailure(const std::string& reason) {
  return reason == "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD" ||
         reason == "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT";
}

// The texts of a failed run: the reason, and for the password dialogs what
// is left of the attempts.
void AddFailureTexts(const std::string& operation, const std::string& reason, const Common::shared_ptr<Core::Device>& target,
                     const AnswerList& arguments, Common::vector<std::string>& texts) {
  if (Common::IsOneOf(operation, kLoginOperations) || (operation == kCreateLogicalDrive && IsLoginFailure(reason))) {
    VLKSAL_PRIVATE::AddEncryptionLoginFailureTexts(texts, reason, arguments);
    return;
  }
  if (operation == "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES") {
    const std::string text = reason == kUnknownError ? "STR_ENCRYPTION_CONTROLLER_PASSWORD_LOGIN_ERROR" : reason;
    const char kAttempts[] = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS";
    if (target->HasAttribute(kAttempts)) {
      const std::string left = target->GetValueFor(kAttempts);
      if (left == "0") {
        texts.push_back("STR_ENCRYPTION_BOOT_PASSWORD_LOGIN_LOCKED_OUT");
        return;
      }
      texts.push_back(text);
      texts.push_back("STR_ENCRYPTION_BOOT_PASSWORD_LOGIN_ATTEMP_REMAIN|" + left);
      return;
    }
    texts.push_back(text);
    return;
  }
  if (operation == "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD") {
    const std::string text = reason == kUnknownError ? "STR_ENCRYPTION_RECOVER_PASSWORD_ERROR" : reason;
    const std::string left = target->GetValueFor("ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO");
    if (left.empty()) {
      texts.push_back(text);
    } else if (left == "0") {
      texts.push_back("STR_ENCRYPTION_LOGIN_LOCKED_OUT|" +
                      VLKSAL_PRIVATE::LockoutMinutesText(
                          target->GetValueFor("ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO")));
    } else {
      texts.push_back(text);
      texts.push_back("STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|" + left);
    }
    return;
  }
  texts.push_back(reason);
}

}  // namespace

bool SALOperationHandler::RereadTarget() {
  if (!m_targetReread) {
    m_targetReread = true;
    m_targetDevice = SALGlobals.m_deviceManager.ReenumerateBeforeOperation(m_targetDevice, m_deviceOperationName);
  }
  return m_targetDevice && m_targetDevice->IsValid();
}

OperationPagePtr SALOperationHandler::Execute(unsigned int tag) {
  OperationPagePtr page = NewPage();
  page->m_Tag = static_cast<std::int32_t>(tag);
  Common::vector<std::string> texts;
  const char* action = "Dismiss";
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;

  // The target as the controller now reports it: one removed since the
  // page was opened (by another client, or the command line) is no longer
  // there. No target at all (a caching name on a controller without a
  // cache array, an unregistered id) is one too: nothing is called.
  if (!RereadTarget()) {
    texts.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
    MakeErrorPage(page, texts, action);
    return page;
  }
  // The device's operation lists brought up to date
  // (`Core::Device::RegisterWriteOperations`).
  m_targetDevice->RefreshWriteOperations();
  if (!m_targetDevice->HasOperation(m_deviceOperationName)) {
    if (!m_targetDevice->HasUnavailableOperation(m_deviceOperationName)) {
      texts.push_back("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
    } else {
      const Common::shared_ptr<Core::AttributeSource> entry = m_targetDevice->GetUnavailableOperation(m_deviceOperationName);
      const std::string reason = entry ? entry->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
      if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT" &&
          m_targetDevice->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        texts.push_back("STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN");
        return LoginPage(texts);
      }
      if (m_operationName == "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT" &&
          reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN") {
        texts.push_back("STR_ENCRYPTION_LOGIN_TIMEOUT_AND_LOGOUT");
      } else {
        texts.push_back(reason);
      }
    }
    MakeErrorPage(page, texts, action);
    return page;
  }

  Common::shared_ptr<Core::DeviceOperation> operation = m_targetDevice->GetOperation(m_deviceOperationName);
  for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it) {
    Core::SetExplicitArgument(operation, it->first, it->second);
  }
  for (auto it = m_secondaryArguments.begin(); it != m_secondaryArguments.end(); ++it) {
    Core::SetActionArgument(*operation, Core::DeviceOperation::ACTION_CLIENT, it->first, it->second);
  }
  const Core::OperationReturn result = m_targetDevice->Perform(operation);
  manager.ReenumerateAfterOperation(m_targetDevice, m_deviceOperationName);

  if (!result.HasAttribute("ATTR_NAME_STATUS")) {
    texts.push_back("STR_ERROR_VERIFY_STATUS");
  } else if (result.IsSuccess()) {
    page->m_Result = "Executed";
    AddResultMessages(result, page);
    return page;
  } else {
    const std::string reason = VLKSAL_PRIVATE::FailureReasonOf(result);
    if (m_operationName == kCreateLogicalDrive && IsLoginFailure(reason)) {
      // An array without a logical drive was made for this one alone and
      // goes again, whoever made it; the deletion's result is not examined.
      Core::DeviceFinder finder(m_targetDevice);
      finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
      const Common::shared_ptr<Core::Device> array = !finder.FindFirst(Core::DeviceFinder::kDepthFirst)
                                                         ? manager.ReenumerateBeforeOperation(m_targetDevice, kDeleteArray)
                                                         : Common::shared_ptr<Core::Device>();
      if (array && array->HasOperation(kDeleteArray)) {
        const Common::shared_ptr<Core::Device> parent = array->GetParent();
        array->Perform(array->GetOperation(kDeleteArray));
        manager.ReenumerateAfterOperation(parent, kDeleteArray);
        action = "Refresh";
      }
    }
    AddFailureTexts(m_operationName, reason, m_targetDevice, m_arguments, texts);
  }
  MakeErrorPage(page, texts, action);
  return page;
}

void SALOperationHandler::AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) {
  const Operation next = GetReturnOperation();
  if (!next.m_Label.empty()) {
    page->Assign(Create(next.m_Label)->GetInitialPage());
    page->m_AuxiliaryText = FirstTarget();
    page->m_Result = "ExecutedWithNewPage";
    page->FillAllSALTypes();
    return;
  }
  const std::string note = SuccessNote(m_operationName, result, m_targetDevice);
  if (!note.empty()) {
    page->m_Messages.push_back(OperationMessage("NOTE", note));
    page->m_Result = "ExecutedWithMessage";
  }
  if (Common::IsOneOf(m_operationName, kDeletingOperations)) {
    page->m_Result = "ExecutedDelete";
    page->m_AuxiliaryText.clear();
  } else if (m_operationName == "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR") {
    std::string shown = FirstTarget();
    if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, ":CM") == 0) shown.replace(shown.size() - 3, 3, ":CC");
    page->m_AuxiliaryText = shown;
  } else if (Common::IsOneOf(m_operationName, kEncryptionManagerOperations)) {
    page->m_AuxiliaryText = FirstTarget() + ":EM";
  } else {
    page->m_AuxiliaryText = FirstTarget();
  }
  const bool statistics = m_operationName == "OPERATION_READ_SSD_CACHE_STATS";
  page->m_ResultValues = statistics ? CacheStatistics(result) : PropertyList();
  Common::vector<OperationButton> buttons;
  buttons.push_back(OperationButton("Dismiss", "", "STR_DISMISS", true));
  page->m_Buttons = buttons;
  if (!statistics) page->FillAllSALTypes();
}

}  // namespace VLKSAL
