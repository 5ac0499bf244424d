// The control adjustments of the encryption dialogs: pop-ups whose one
// parameter the operation fixes, choices narrowed to what the operation
// can change to, the set-up's merged three-way encryption choice, range
// notes and the recovery question as the answer's prompt.

#include <string>

#include "sal/dialogs/adjustment_families.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/record_text.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef VLKSAL::OperationControl Control;

const char kEnabled[] = "ATTR_NAME_ENCRYPTION_ENABLED";
const char kMixed[] = "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED";
const char kStandalone[] = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";
const char kStandaloneTrue[] = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
const char kStandaloneFalse[] = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE";
const char kWithPlaintext[] = "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT";
const char kWithoutPlaintext[] = "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT";
const char kDisabled[] = "STR_ENCRYPTION_DISABLED";

struct PopUpRow {
  const char* operation;
  const char* control;
};
const PopUpRow kPopUps[] = {
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", kEnabled},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", kMixed},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", kMixed},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD"},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD"},
};

Control* TopLevel(VLKSAL::OperationPage& page, const char* name) { return page.FindControl(name, false); }

void PopUp(VLKSAL::OperationPage& page, const char* control) {
  page.SetControlSuppressed(control, true);
  page.m_State = "POPUP";
}

// The set-up's encryption and mixed-volumes settings as one choice on the
// encryption control, starting at what the controller has now.
void MergeEncryptionMode(VLKSAL::OperationPage& page) {
  Control* enabled = page.FindControl(kEnabled, true);
  Control* mixed = page.FindControl(kMixed, true);
  if (!enabled || !mixed) return;
  const bool on = enabled->GetCurrentValue() == "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE";
  const bool plaintext = mixed->GetCurrentValue() == "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE";
  const char* start = !on ? kDisabled : plaintext ? kWithPlaintext : kWithoutPlaintext;
  const char* index = !on ? "2" : plaintext ? "0" : "1";
  enabled->SetProperty("CURRENT_VALUE", start);
  enabled->SetProperty("CURRENT_VALUE_INDEX", index);
  enabled->m_Values.clear();
  enabled->m_Values.push_back(kWithPlaintext);
  enabled->m_Values.push_back(kWithoutPlaintext);
  enabled->m_Values.push_back(kDisabled);
  if (enabled->m_ChildControls.size() == 1) {
    enabled->m_ChildControls[0].first = kWithPlaintext;
    const Common::vector<Control> controls = enabled->m_ChildControls[0].second;
    enabled->m_ChildControls.push_back(Common::pair<std::string, Common::vector<Control> >(kWithoutPlaintext, controls));
  }
  mixed->m_Suppressed = true;
}

void EnableEncryption(VLKSAL::OperationPage& page) {
  Control* enabled = TopLevel(page, kEnabled);
  if (!enabled) return;
  if (enabled->m_ChildControls.empty()) {
    PopUp(page, kEnabled);
    return;
  }
  RemoveControlValue(*enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
  enabled->SetProperty("CURRENT_VALUE", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
}

void RecoverPassword(VLKSAL::OperationPage& page, const Common::shared_ptr<Core::Device>& target) {
  Control* answer = TopLevel(page, "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER");
  if (!answer) return;
  const std::string question = target ? target->GetValueFor("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION") : std::string();
  answer->AppendPropertyValue("Hint", VLKSAL::PercentEscapeBar(question));
  answer->SetControlType("TextBoxWithPrompt");
}

void KeyCache(VLKSAL::OperationPage& page) {
  Control* cache = TopLevel(page, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE");
  if (!cache) return;
  for (auto group = cache->m_ChildControls.begin(); group != cache->m_ChildControls.end(); ++group) {
    for (auto it = group->second.begin(); it != group->second.end(); ++it) {
      const char* label = it->m_Name == "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS"   ? "STR_SIDENOTE_CACHE_RETRY_ATTEMPTS"
                          : it->m_Name == "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL" ? "STR_SIDENOTE_CACHE_RETRY_INTERVAL"
                                                                                               : nullptr;
      if (!label) continue;
      it->SetControlType("RangeInput");
      it->AppendPropertyValue("RangeLabel", label);
    }
  }
}

void PasswordRole(const std::string& operation, VLKSAL::OperationPage& page) {
  Control* role = TopLevel(page, "ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE");
  if (!role) return;
  if (operation == "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO") {
    RemoveControlValue(*role, "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER");
  } else {
    RemoveControlValue(*role, "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO");
    role->SetProperty("CURRENT_VALUE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER");
  }
}

void KeyManager(VLKSAL::OperationPage& page) {
  Control* mode = TopLevel(page, kStandalone);
  if (!mode) return;
  const bool local = mode->GetCurrentValue() == kStandaloneTrue;
  mode->SetProperty("CURRENT_VALUE", local ? kStandaloneFalse : kStandaloneTrue);
  RemoveControlValue(*mode, local ? kStandaloneTrue : kStandaloneFalse);
  mode->m_Label = "STR_CHANGE_KEY_MANAGEMENT_MODE_TO";
}

void EncodeAndRekey(VLKSAL::OperationPage& page) {
  if (TopLevel(page, "ATTR_NAME_ENCRYPTION_PASSWORD") && !TopLevel(page, "ATTR_NAME_ENCRYPTION_MYROLE"))
    page.SetControlLabel("ATTR_NAME_ENCRYPTION_PASSWORD", "STR_CRYPTO_PASSWORD");
  if (TopLevel(page, "ATTR_NAME_UNIQUE_ID")) page.SetControlLabel("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_LUN_ENCODE");
  if (page.m_Controls.empty()) page.m_State = "POPUP";
}

void VolatileKeyAction(VLKSAL::OperationPage& page) {
  Control* action = TopLevel(page, "ATTR_NAME_VOLATILE_KEY_ACTION");
  if (!action || !action->GetDefaultValue().empty() || action->m_Values.empty()) return;
  action->AddProperty("CURRENT_VALUE", action->m_Values[0]);
  action->AddProperty("CURRENT_VALUE_INDEX", "0");
}

}  // namespace

void EncryptionAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                           const Common::shared_ptr<Core::Device>& target) {
  for (const PopUpRow& row : kPopUps) {
    if (operation == row.operation) {
      PopUp(page, row.control);
      return;
    }
  }
  if (operation == "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION") {
    EnableEncryption(page);
  } else if (operation == "OPERATION_WRITE_SET_ENCRYPTION_MODE") {
    MergeEncryptionMode(page);
  } else if (operation == "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD") {
    RecoverPassword(page, target);
  } else if (operation == "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE") {
    KeyCache(page);
  } else if (operation == "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO" ||
             operation == "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER") {
    PasswordRole(operation, page);
  } else if (operation == "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER") {
    KeyManager(page);
  } else if (operation == "OPERATION_WRITE_SET_ENCRYPTION_ENCODE" || operation == "OPERATION_WRITE_SET_ENCRYPTION_REKEY" ||
             operation == "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER") {
    EncodeAndRekey(page);
  } else if (operation == "OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION") {
    VolatileKeyAction(page);
  }
}

}  // namespace VLKSAL_PRIVATE
