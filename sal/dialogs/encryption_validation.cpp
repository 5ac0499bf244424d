// The checks of the encryption dialogs: the first set-up (express or by
// hand), the key manager and key name, encoding, the return to factory
// state (EncryptionSetupValidation), and the settings switches
// (EncryptionSettingsValidation).
//
// The set-up keeps its state in the answers: a first submission that asks
// for confirmation comes back with the marker ("ConfirmSetup", "") last,
// and the answers resubmitted with it go on to the operation.

#include <string>

#include "common/string_utils.h"
#include "core/device_finder.h"
#include "sal/application_info.h"
#include "sal/dialogs/record_text.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/validation_families.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef VLKSAL::Answer Answer;

// The marker is recognised by this name alone; its value is not looked at.
const char kMarker[] = "ConfirmSetup";
const char kEnabled[] = "ATTR_NAME_ENCRYPTION_ENABLED";
const char kEnabledTrue[] = "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE";
const char kMixed[] = "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED";
const char kStandalone[] = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";
const char kStandaloneTrue[] = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
const char kStandaloneFalse[] = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE";
const char kKekName[] = "ATTR_NAME_KEK_NAME";
const char kKeyManager[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER";

// The value of the first (or the last) answer of that name; fallback
// without one.
std::string FirstValue(const VLKSAL::AnswerList& answers, const char* name, const char* fallback = "") {
  // An answer that is present but empty is returned as empty; the fallback is for a missing name.
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first == name) return it->second;
  }
  return fallback;
}
std::string LastValue(const VLKSAL::AnswerList& answers, const char* name, const char* fallback = "") {
  std::string value = fallback;
  // No early exit: with the same name answered twice, the later value wins, where FirstValue would
  // give the earlier one.
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first == name) value = it->second;
  }
  return value;
}

// Removes a last set-up marker; true when there was one.
bool TakeMarker(VLKSAL::AnswerList& answers) {
  // The emptiness test has to come first, because size() - 1 on an empty list would wrap round to
  // a huge index. A marker anywhere but in the last place is not recognised.
  if (answers.empty() || answers[static_cast<unsigned int>(answers.size() - 1)].first != kMarker) return false;
  answers.erase(answers.begin() + static_cast<std::int64_t>(answers.size() - 1));
  return true;
}

// Empty for a missing target or attribute, so comparing the result with a named value is false in
// those cases.
std::string TargetValue(const ValidationContext& context, const char* name) {
  return context.target && context.target->HasAttribute(name) ? context.target->GetValueFor(name) : std::string();
}

// The record the user keeps of a new local master key: host, controller,
// slot, serial number and the key's name (escaped).
std::string KeyRecordNote(const ValidationContext& context, const std::string& keyName) {
  // Stays empty when the application info has no "SystemName"; the first such entry is used.
  std::string host;
  const VLKSAL::ApplicationInfo info = VLKSAL::GetApplicationInfo();
  for (auto it = info.begin(); it != info.end(); ++it) {
    if (it->first == "SystemName") {
      host = it->second;
      break;
    }
  }
  std::string controller = TargetValue(context, "ATTR_NAME_MARKETING_NAME");
  // The controller name stands in when the marketing name is missing, not when it is present but
  // empty.
  if (!context.target || !context.target->HasAttribute("ATTR_NAME_MARKETING_NAME"))
    controller = TargetValue(context, "ATTR_NAME_CONTROLLER_NAME");
  std::string text = "STR_NOTE_SET_ENCRYPTION_KEK_RECORD_PLUS_INFO|";
  text.append(host).append("|").append(controller).append("|").append(TargetValue(context, "ATTR_NAME_SLOT"));
  text.append("|").append(TargetValue(context, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER")).append("|");
  // The key's name is free text and could hold a bar, which would read as the start of another
  // field. A full record has five fields, such as "|host|controller|1|serial|key".
  text.append(VLKSAL::PercentEscapeBar(keyName));
  return text;
}

// This must be the last thing added to the answers, since TakeMarker looks at the last place
// alone.
void AskWithMarker(ValidationContext& context) { context.answers.push_back(Answer(kMarker, "")); }

// The three-way encryption choice as the enabled and mixed-volumes pairs
// the operation reads; every other answer as it is.
void TranslateSetup(ValidationContext& context) {
  // The order of the answers is kept, and one choice may become two arguments: a mode answer
  // followed by "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT" gives three pairs, namely the mode,
  // enabled true and mixed volumes true.
  for (auto it = context.answers.begin(); it != context.answers.end(); ++it) {
    if (it->first != kEnabled) {
      context.arguments.push_back(*it);
    } else if (it->second == "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT") {
      context.arguments.push_back(Answer(kEnabled, kEnabledTrue));
      context.arguments.push_back(Answer(kMixed, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"));
    } else if (it->second == "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT") {
      context.arguments.push_back(Answer(kEnabled, kEnabledTrue));
      context.arguments.push_back(Answer(kMixed, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"));
    } else {
      // Any value other than the two choices above ends here, an empty one included, and sends no
      // mixed-volumes pair.
      context.arguments.push_back(Answer(kEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"));
    }
  }
}

// Works in two rounds. The first adds its warnings, puts the marker into the answers and returns
// with the arguments not filled; the second finds the marker, or a confirmed check, and fills the
// arguments. A set-up by hand that needs no key record is done in one round.
void SetupValidation(ValidationContext& context) {
  const bool confirmed = context.check.Confirmed();
  if (FirstValue(context.answers, "ATTR_NAME_ENCRYPTION_SETUP_TYPE") == "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO") {
    // TakeMarker stands on the left so that it runs even when the check is confirmed. The other
    // way round, the short circuit would leave the marker in the answers, and the copy below would
    // pass it to the operation as an argument.
    if (TakeMarker(context.answers) || confirmed) {
      context.arguments = context.answers;
      return;
    }
    context.check.Warn("STR_NOTE_SET_ENCRYPTION_ONE_BUTTON", "CONFIRMCRITICAL");
    // The encode answer adds a second warning that fits the choice; with no answer, or an unknown
    // one, the first warning stands alone.
    const std::string encode = LastValue(context.answers, "ATTR_NAME_ENCRYPTION_ENCODE_DATA");
    if (encode == "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE") {
      context.check.Warn("STR_NOTE_LOCAL_EXPRESS_ENCODE_TRUE", "WARNING");
    } else if (encode == "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE") {
      context.check.Warn("STR_NOTE_LOCAL_EXPRESS_ENCODE_FALSE", "WARNING");
    }
    AskWithMarker(context);
    return;
  }
  // Taken before the conditions are tested, as TranslateSetup copies every answer it does not
  // translate and would carry the marker along.
  const bool resubmitted = TakeMarker(context.answers);
  // The record is asked for when the page offers the encryption choice at any depth and the last
  // mode answer is standalone. Any other set-up goes straight on to the translation.
  if (!resubmitted && !confirmed && context.page.HasControl(kEnabled, true) &&
      LastValue(context.answers, kStandalone) == kStandaloneTrue) {
    context.check.Warn(KeyRecordNote(context, LastValue(context.answers, kKekName)), "CONFIRMCRITICAL");
    AskWithMarker(context);
    return;
  }
  TranslateSetup(context);
}

// Shows the key record before a local master key is changed. No marker is used here: until the
// check is confirmed, a case that is due leaves the arguments unfilled.
void KeyModeValidation(ValidationContext& context) {
  const std::string state = TargetValue(context, kStandalone);
  // The key manager operation is due when the controller is not in standalone mode now, as it is
  // then switching to it; the key-name operation is due when it already is. A state that cannot be
  // read is empty and so due for neither, and the answers pass without a question.
  const bool due = context.operation == kKeyManager ? state == kStandaloneFalse : state == kStandaloneTrue;
  if (context.check.Confirmed() || !due) {
    context.arguments = context.answers;
    return;
  }
  context.check.Warn(KeyRecordNote(context, FirstValue(context.answers, kKekName)), "CONFIRMCRITICAL");
  // The search for volatile keys below concerns the change of mode, so a mere change of key name
  // ends here.
  if (context.operation != kKeyManager || !context.target) return;
  Core::DeviceFinder finder(context.target);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                      "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP",
                                      "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE"));
  // One match is enough, because the warning names no drive.
  if (finder.FindFirst(Core::DeviceFinder::kDepthFirst))
    context.check.Warn("STR_NOTE_SET_ENCRYPTION_CHANGE_TO_LOCAL_MODE_VOLATILE_KEY");
}

void EncodeValidation(ValidationContext& context) {
  // The value of the first answer is tested without regard to its name, so this relies on the page
  // putting the preserve-data choice first. The emptiness test protects the index.
  if (!context.check.Confirmed() && !context.answers.empty() &&
      context.answers[0].second == "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE") {
    context.check.Warn("STR_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE");
    return;
  }
  for (auto it = context.answers.begin(); it != context.answers.end(); ++it) {
    if (it->first != "ATTR_NAME_UNIQUE_ID") {
      context.arguments.push_back(*it);
      continue;
    }
    // Several drives arrive in one answer joined by bars and leave as one argument each: "A|B"
    // becomes two pairs of the same name, in that order and in the place of the original answer.
    const Common::vector<std::string> ids = SplitAtBar(it->second);
    for (auto id = ids.begin(); id != ids.end(); ++id) context.arguments.push_back(Answer(it->first, *id));
  }
}

// One row is an operation whose name already says everything: the single argument it sends is
// fixed.
struct OneSetting {
  const char* operation;
  const char* name;
  const char* value;
};
// The first row with the operation's name is used, so a second row for the same operation would
// have no effect.
const OneSetting kOneSettings[] = {
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
     "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
     "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
     "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
     "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", kEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", kMixed, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", kMixed, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD",
     "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD",
     "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE"},
};

// Whatever value the page sent for the enabled setting is replaced by true, in its place among the
// answers. Without such an answer the pair is added at the end, so the operation gets it in either
// case.
void EnableEncryptionValidation(ValidationContext& context) {
  bool seen = false;
  for (auto it = context.answers.begin(); it != context.answers.end(); ++it) {
    if (it->first == kEnabled) {
      context.arguments.push_back(Answer(kEnabled, kEnabledTrue));
      seen = true;
    } else {
      context.arguments.push_back(*it);
    }
  }
  if (!seen) context.arguments.push_back(Answer(kEnabled, kEnabledTrue));
}

void DriveOptionsValidation(ValidationContext& context) {
  if (!context.check.Confirmed()) {
    bool asked = false;
    for (auto it = context.answers.begin(); it != context.answers.end(); ++it) {
      // The loop does not stop at a match, so two answers asking for a volatile key give two
      // warnings.
      if (it->first == "ATTR_NAME_VOLATILE_KEY" && it->second == "ATTR_VALUE_VOLATILE_KEY_TRUE") {
        context.check.Warn("STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS", "CONFIRMCRITICAL");
        asked = true;
      }
    }
    // Returning here keeps the arguments unfilled until the question has been confirmed.
    if (asked) return;
  }
  context.arguments = context.answers;
}

// The questions are put when the target's key cache is persistent now and the check is not yet
// confirmed; otherwise the answers pass as they are.
void KeyCacheValidation(ValidationContext& context) {
  if (!context.check.Confirmed() && TargetValue(context, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT") ==
                                        "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE") {
    // Disabling is tested before the retry count and returns, so a user who turns the cache off is
    // not also asked about retries.
    if (LastValue(context.answers, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE") ==
        "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE") {
      context.check.Warn("STR_ENCRYPTION_LOCAL_KEK_CACHE_DISABLED");
      return;
    }
    // A missing retry answer takes the fallback "0" and so raises the same question as a zero that
    // was typed in.
    if (Common::StringToNumber(LastValue(context.answers, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "0")) == 0) {
      context.check.Warn("STR_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_0");
      return;
    }
  }
  context.arguments = context.answers;
}

}  // namespace

// The outcome shows in the context: a path that asks a question leaves the arguments unfilled, and
// a path that goes on fills them from the answers, translated where the operation needs it.
void EncryptionSetupValidation(ValidationContext& context) {
  const std::string& op = context.operation;
  if (op == "OPERATION_WRITE_SET_ENCRYPTION_MODE") {
    SetupValidation(context);
  } else if (op == kKeyManager || op == "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME") {
    KeyModeValidation(context);
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_ENCODE") {
    EncodeValidation(context);
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE" && !context.check.Confirmed() &&
             context.page.HasControl(kKekName, false)) {
    // Reached while unconfirmed and with a key name on the page. Once confirmed, or on a page
    // without that control, the condition fails and the last branch passes the answers on.
    context.check.Warn("STR_ENCRYPTION_RETURN_TO_FACTORY_MODE");
  } else {
    context.arguments = context.answers;
  }
}

// The table is tried first, and a match returns at once; the branches below serve operations whose
// arguments depend on what was answered.
void EncryptionSettingsValidation(ValidationContext& context) {
  const std::string& op = context.operation;
  for (const OneSetting& row : kOneSettings) {
    if (op != row.operation) continue;
    // Cleared so that the operation gets exactly the row's pair. The answers of the page are not
    // used, and no question is asked.
    context.arguments.clear();
    context.arguments.push_back(Answer(row.name, row.value));
    return;
  }
  if (op == "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION") {
    EnableEncryptionValidation(context);
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS") {
    DriveOptionsValidation(context);
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE") {
    KeyCacheValidation(context);
  } else {
    context.arguments = context.answers;
  }
}

}  // namespace VLKSAL_PRIVATE
