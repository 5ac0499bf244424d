// The physical-drive, locked-up controller and encryption-manager rules
// that read more than one attribute.

#include "common/string_utils.h"
#include "sal/views/status_rules.h"

namespace VLKSAL_PRIVATE {

// Files an informational entry only; a drive of the plain physical type gets none from this rule.
void NativeSectorRule(StatusRuleContext& context) {
  if (Is(context, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"))
    context.File("STR_MSG_4KN_DRIVE_NOT_CONFIGURABLE", kStatusInfo, 355);
}

// A recognised sanitize pattern takes precedence: it files its own message and ends the rule, so
// the erase states further down are not looked at.
void EraseRules(StatusRuleContext& context) {
  // Erasing an unassigned drive is merely information; for any other drive type text it is a
  // warning. The sanitizing message does not use this level.
  const int level = context.device->GetValueFor("ATTR_NAME_DRIVE_TYPE") == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" ? kStatusInfo
                                                                                                           : kStatusWarn;
  if (context.device->HasAttribute("ATTR_NAME_ERASE_PATTERN")) {
    const std::string pattern = context.device->GetValueFor("ATTR_NAME_ERASE_PATTERN");
    // A pattern not named here falls through to the status checks.
    if (pattern == "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE" || pattern == "ATTR_VALUE_ERASE_PATTERN_OVERWRITE" ||
        pattern == "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE" || pattern == "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN") {
      context.File("STR_MSG_PDRIVE_SANITIZING", kStatusInfo, 354);
      return;
    }
  }
  if (Is(context, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE")) context.File("STR_MSG_PDRIVE_ERASING", level, 327);
  if (Is(context, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS")) context.File("STR_MSG_PDRIVE_ERASING", level, 327);
  // A completed erase files the same text, level and number as one that is queued or running.
  if (Is(context, "ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED")) context.File("STR_MSG_PDRIVE_ERASING", level, 327);
}

void FirmwareUpdateRule(StatusRuleContext& context) {
  if (!Is(context, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE")) return;
  // The model is appended to the message id after "|". Without a model a separate id is used, so
  // no message is left with an empty argument; severity and number stay the same.
  if (context.device->HasAttribute("ATTR_NAME_DRIVE_MODEL")) {
    context.File("STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE|" + context.device->GetValueFor("ATTR_NAME_DRIVE_MODEL"),
                 kStatusWarn, 284);
  } else {
    context.File("STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE_NO_MODEL", kStatusWarn, 284);
  }
}

// Does not test whether the controller is locked up: it files a fatal entry each time it runs, and
// the code only changes the text.
void LockupRule(StatusRuleContext& context) {
  std::string text = "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE";
  if (context.device->HasAttribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")) {
    // Only the low 16 bits are kept, so 65555 becomes 19.
    const std::uint16_t code = static_cast<std::uint16_t>(
        Common::StringToNumber(context.device->GetValueFor("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")));
    // A code of zero counts as no code and keeps the plain text.
    if (code != 0) text = "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|" + Common::WordToHexString(code) + "h";
  }
  context.File(text, kStatusFatal, 851);
}

// Both conditions must hold: encryption that is off without a crypto officer password is not
// reported.
void EncryptionDisabledRule(StatusRuleContext& context) {
  if (Is(context, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE") &&
      Is(context, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE")) {
    context.File("STR_MSG_ENCRYPTION_DISABLED", kStatusWarn, 960);
  }
}

void LockedVolumesRule(StatusRuleContext& context) {
  // A missing count ends the rule just as a count of zero does, so the boot password flag matters
  // only when there are encrypted logical drives.
  if (!context.device->HasAttribute("ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT")) return;
  if (Common::StringToNumber<unsigned int>(context.device->GetValueFor("ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT")) == 0)
    return;
  if (Is(context, "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
         "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE")) {
    context.File("STR_MSG_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE", kStatusWarn, 912);
  }
}

}  // namespace VLKSAL_PRIVATE
