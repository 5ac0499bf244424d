// The notes of the encryption dialogs: the set-up, logins and passwords
// (EncryptionSetupNotes) and the keys, modes and volumes
// (EncryptionKeyNotes). A control a rule reads that the page lacks reads
// as empty: its place in a template stays empty and the rule's
// "otherwise" row applies.

#include <string>

#include "common/string_utils.h"
#include "sal/dialogs/note_branches.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef VLKSAL::OperationMessage Message;

const char kNewPassword[] = "ATTR_NAME_NEW_PASSWORD";
const char kKekName[] = "ATTR_NAME_KEK_NAME";
const char kStandalone[] = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";
// These two values also serve as the names of the child lists under the mode control, where
// GroupLimitsOf looks them up.
const char kStandaloneTrue[] = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
const char kStandaloneFalse[] = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE";

// The control of that name: the page's own controls, or with recursive
// their child controls too; null without one.
const VLKSAL::OperationControl* ControlOf(const NotesContext& context, const char* name, bool recursive) {
  return context.page.FindControl(name, recursive);
}

// Accepts null so that the result of ControlOf can be passed on without a test.
std::string PropertyOf(const VLKSAL::OperationControl* control, const char* key) {
  return control ? control->GetProperty(key) : std::string();
}

// "<minimum>|<maximum>" of a control; both empty without one.
std::string LimitsOf(const VLKSAL::OperationControl* control) {
  // Limits of 8 and 16 give "8|16", and a null control gives "|". The bar stays in either case, so
  // the texts that follow in a template keep their places.
  return PropertyOf(control, "MINIMUM_VALUE") + "|" + PropertyOf(control, "MAXIMUM_VALUE");
}

// The limits of the first child control of the last child list named
// group; empty without such a list or with an empty one.
std::string GroupLimitsOf(const VLKSAL::OperationControl* control, const std::string& group) {
  std::string limits = "|";
  if (!control) return limits;
  // The loop runs to the end on purpose: a later list of the same name replaces the limits of an
  // earlier one, and a later empty list sets them back to "|".
  for (auto it = control->m_ChildControls.begin(); it != control->m_ChildControls.end(); ++it) {
    if (it->first != group) continue;
    limits = it->second.empty() ? std::string("|") : LimitsOf(&it->second[0]);
  }
  return limits;
}

// False without a target, so callers must put the text for "not known" on the false side of their
// choice.
bool TargetIs(const NotesContext& context, const char* name, const char* value) {
  return context.target && context.target->HasAttributeAndIs(name, value);
}

// Messages are appended, so the order of the calls is the order of the notes in the dialog's list.
void Add(NotesContext& context, const char* level, const std::string& text) {
  context.messages.push_back(Message(level, text));
}

// All the texts travel in one message, which keeps the list's begin and end marks together with
// the items between them. A null control is accepted and leaves both limits of the first text
// empty.
void AddPasswordRules(NotesContext& context, const VLKSAL::OperationControl* control) {
  Common::vector<std::string> texts;
  texts.push_back("STR_NOTE_SET_ENCRYPTION_PASSWORD_1|" + LimitsOf(control));
  for (const char* text : {"HTML_BEGIN_UL", "STR_NOTE_SET_ENCRYPTION_PASSWORD_2", "STR_NOTE_SET_ENCRYPTION_PASSWORD_3",
                           "STR_NOTE_SET_ENCRYPTION_PASSWORD_4", "STR_NOTE_SET_ENCRYPTION_PASSWORD_5", "HTML_END_UL"})
    texts.push_back(text);
  context.messages.push_back(Message("NOTE", texts));
}

// The key-name notes with limits "<minimum>|<maximum>".
void AddKeyNameNotes(NotesContext& context, const std::string& limits) {
  // The limits bring their own bar and fill two places: "1|32" gives
  // "STR_NOTE_SET_ENCRYPTION_KEK|1|32".
  Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_KEK|" + limits);
  Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_KEK_RECORD");
}

// One-step set-up of encryption.
void AddSetupNotes(NotesContext& context) {
  Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_ONE_BUTTON");
  const VLKSAL::OperationControl* password = ControlOf(context, kNewPassword, true);
  // Both conditions are needed: a page with the password control still gets no rules when the
  // target does not report the crypto officer's password as unset, which includes a missing
  // target.
  if (password && TargetIs(context, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                           "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"))
    AddPasswordRules(context, password);
  Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE");
  const VLKSAL::OperationControl* mode = ControlOf(context, kStandalone, true);
  // Without the mode control both key-name notes are left out, the record note below included.
  if (!mode) return;
  // The text has four places, the standalone pair first and the other pair second. With 1 to 32
  // and 1 to 64 it ends in "|1|32|1|64"; if the first group is missing it ends in "|||1|64", so
  // the second pair does not move.
  Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_KEK_BOTH_MODE|" + GroupLimitsOf(mode, kStandaloneTrue) + "|" +
                           GroupLimitsOf(mode, kStandaloneFalse));
  Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_KEK_RECORD");
}

// One row is one message. An operation with several messages has several rows, and their order in
// the table is the order in which they are added.
struct FixedNote {
  const char* operation;
  const char* level;
  const char* text;
};
// The rules that always add the same messages, in order.
const FixedNote kSetupFixed[] = {
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "CONFIRMNOTE", "STR_WARNING_ENCRYPTION_LOGOUT_QUESTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", "NOTE", "STR_NOTE_SET_ENCRYPTION_RECOVERY_PARAMS_QUESTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", "NOTE", "STR_NOTE_SET_ENCRYPTION_RECOVERY_PARAMS_ANSWER"},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", "NOTE", "STR_NOTE_ENCRYPTION_LOCK_FIRMWARE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", "CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_LOCK_FIRMWARE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "WARNING", "STR_NOTE_ENCRYPTION_UNLOCK_FIRMWARE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_UNLOCK_FIRMWARE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "NOTE", "STR_NOTE_ENCRYPTION_SUSPENDED_BOOT_PASSWORD"},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_SUSPENDED_BOOT_PASSWORD"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "CONFIRMNOTE", "STR_NOTE_ENCRYPTION_RESUME_BOOT_PASSWORD"},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", "NOTE",
     "STR_NOTE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP"},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", "CONFIRMNOTE",
     "STR_CONFIRM_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP"},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", "NOTE",
     "STR_NOTE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP"},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", "CONFIRMNOTE",
     "STR_CONFIRM_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP"},
};
// EncryptionKeyNotes consults this table after its own branches, so a row for an operation that
// has a branch there would not be reached.
const FixedNote kKeyFixed[] = {
    {"OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", "NOTE", "STR_NOTE_SET_ENCRYPTION_RESCAN_KEYS"},
    {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", "CONFIRMCRITICAL", "STR_WARNING_ENCRYPTION_CRYPTO_ERASE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", "CONFIRMNOTE", "STR_WARNING_ENCRYPTION_CRYPTO_ERASE_QUESTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "NOTE", "STR_NOTE_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", "WARNING",
     "STR_NOTE_ENCRYPTION_DISABLE_ENCRYPTION_EXISTING_VOLUMES"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", "WARNING", "STR_NOTE_ENCRYPTION_DISABLE_ENCRYPTION_NEW_VOLUMES"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", "CONFIRMNOTE", "STR_CONFIRMATION_ENCRYPTION_DISABLE_ENCRYPTION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", "NOTE", "STR_NOTE_ENCRYPTION_MIXED_VOLS_ALLOW"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", "CONFIRMNOTE", "STR_CONFIRMATION_ENCRYPTION_MIXED_VOLS_ALLOW"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", "NOTE", "STR_NOTE_ENCRYPTION_MIXED_VOLS_DISALLOW"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", "CONFIRMNOTE",
     "STR_CONFIRMATION_ENCRYPTION_MIXED_VOLS_DISALLOW"},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", "NOTE", "STR_NOTE_SET_ENCRYPTION_ENCODE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", "NOTE", "STR_NOTE_SET_ENCRYPTION_VOLATILE_KEY_ACTION"},
};

// The array is taken by reference so that its length N comes from the table itself; a new row
// needs no count to be changed elsewhere.
template <std::size_t N>
bool AddFixed(NotesContext& context, const FixedNote (&notes)[N]) {
  bool found = false;
  for (const FixedNote& note : notes) {
    // The search goes on after a match, since an operation may have more than one row:
    // OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE adds the critical warning and then the question.
    if (context.operation != note.operation) continue;
    Add(context, note.level, note.text);
    found = true;
  }
  return found;
}

// The warning comes first and the question last, with the key-name notes between them when the
// page asks for a key name under the enabled control.
void AddEnableEncryptionNotes(NotesContext& context) {
  Add(context, "WARNING", "STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION");
  const VLKSAL::OperationControl* enabled = ControlOf(context, "ATTR_NAME_ENCRYPTION_ENABLED", false);
  // Both emptiness tests guard the indexing below. The first control of the first child list is
  // the one looked at, so a key name placed further down brings no notes.
  if (enabled && !enabled->m_ChildControls.empty() && !enabled->m_ChildControls[0].second.empty()) {
    const VLKSAL::OperationControl& first = enabled->m_ChildControls[0].second[0];
    if (first.m_Name == kKekName) AddKeyNameNotes(context, LimitsOf(&first));
  }
  Add(context, "CONFIRMNOTE", "STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION_CONFIRM");
}

// The limits come from the mode being switched to, the opposite of the control's current value.
// From standalone, the remote management note is added and the other group's limits are used; with
// any other current value, an empty one included, the standalone group's limits are used.
void AddKeyManagerNotes(NotesContext& context) {
  const VLKSAL::OperationControl* mode = ControlOf(context, kStandalone, false);
  if (!mode) return;
  std::string limits;
  if (mode->GetCurrentValue() == kStandaloneTrue) {
    Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE");
    limits = GroupLimitsOf(mode, kStandaloneFalse);
  } else {
    limits = GroupLimitsOf(mode, kStandaloneTrue);
  }
  AddKeyNameNotes(context, limits);
}

// A missing target or a missing count reads as no locked volumes, which selects the text for that
// case.
bool HasLockedVolumes(const NotesContext& context) {
  const char kCount[] = "ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT";
  if (!context.target || !context.target->HasAttribute(kCount)) return false;
  // The number is narrowed to 16 bits before it is compared, so the test is made on a value from 0
  // to 65535.
  return static_cast<std::uint16_t>(Common::StringToNumber(context.target->GetValueFor(kCount))) != 0;
}

}  // namespace

// One branch runs for an operation, and what it adds goes after the messages already in the
// context. Operations without a branch fall through to kSetupFixed, and one without a row there
// adds nothing.
void EncryptionSetupNotes(NotesContext& context) {
  const std::string& op = context.operation;
  if (op == "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS" || op == "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD" ||
      op == "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO" || op == "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER") {
    // Unlike AddSetupNotes, this adds the rules whether or not the control exists and whatever
    // password state the target reports.
    AddPasswordRules(context, ControlOf(context, kNewPassword, false));
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE") {
    // The presence of the key-name control on the page picks the text here, not an attribute of
    // the target. The search leaves out child controls, so a nested key name would count as
    // absent.
    Add(context, "WARNING", ControlOf(context, kKekName, false) ? "STR_NOTE_RETURN_TO_FACTORY_MODE"
                                                                 : "STR_NOTE_RETURN_TO_FACTORY_MODE_NO_ENCRYPTED_LUN");
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD") {
    Add(context, "WARNING", "STR_NOTE_SET_BOOT_PASSWORD");
    Add(context, "NOTE", "STR_NOTE_SET_CONTROLLER_PASSWORD|" + LimitsOf(ControlOf(context, kNewPassword, false)));
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE") {
    // The locked state changes the level as well as the text. A target that is missing or does not
    // report the state gets the plain CONFIRM.
    if (TargetIs(context, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE")) {
      Add(context, "CONFIRMCRITICAL", "STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE_LOCKED");
    } else {
      Add(context, "CONFIRM", "STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE");
    }
    // The closing question is the same for both states and has to follow the text it refers to.
    Add(context, "CONFIRMNOTE", "STR_CONFIRMATION_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE");
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_MODE") {
    AddSetupNotes(context);
  } else {
    AddFixed(context, kSetupFixed);
  }
}

// Works like EncryptionSetupNotes, with its own branches first and kKeyFixed for the rest. An
// operation known to neither leaves the messages unchanged.
void EncryptionKeyNotes(NotesContext& context) {
  const std::string& op = context.operation;
  if (op == "OPERATION_WRITE_SET_ENCRYPTION_REKEY" || op == "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER") {
    // The type of the target decides, not which of the two operations was asked for: a controller
    // rekey on a target of another type gets the volume text.
    Add(context, "NOTE", TargetIs(context, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
                             ? "STR_NOTE_SET_ENCRYPTION_REKEY_CONTROLLER"
                             : "STR_NOTE_SET_ENCRYPTION_REKEY_LUN");
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_KEK") {
    // Here the notes are added even when the page has no key-name control, with both limits empty.
    AddKeyNameNotes(context, LimitsOf(ControlOf(context, kKekName, false)));
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME") {
    // Here, by contrast, a page without the control gets no key-name notes at all.
    if (const VLKSAL::OperationControl* name = ControlOf(context, kKekName, false)) AddKeyNameNotes(context, LimitsOf(name));
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION") {
    AddEnableEncryptionNotes(context);
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER") {
    AddKeyManagerNotes(context);
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES") {
    Add(context, "NOTE", HasLockedVolumes(context) ? "STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES"
                                                   : "STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES_NO_VOLUMES");
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS") {
    Add(context, "NOTE", "STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS");
    // Read on the master controller, whatever drive the dialog is for;
    // without one the local row applies.
    const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
    // The && binds tighter than the ?:, so the whole test picks the text and a null master is not
    // dereferenced.
    Add(context, "NOTE", master && master->HasAttributeAndIs(kStandalone, kStandaloneFalse)
                             ? "STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_REMOTE"
                             : "STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_LOCAL");
  } else if (op == "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE") {
    // The second text also stands for a missing target and for one that does not report the
    // attribute.
    Add(context, "NOTE", TargetIs(context, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT",
                                  "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE")
                             ? "STR_NOTE_SET_ENCRYPTION_LOCAL_KEK_CACHE1"
                             : "STR_NOTE_SET_ENCRYPTION_LOCAL_KEK_CACHE2");
  } else {
    AddFixed(context, kKeyFixed);
  }
}

}  // namespace VLKSAL_PRIVATE
