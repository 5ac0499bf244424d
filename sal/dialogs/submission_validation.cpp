#include "sal/dialogs/submission_validation.h"

#include <algorithm>

#include "sal/dialogs/secret_answers.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/validation_families.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kDataDrives[] = "OPERATION_WRITE_MANAGE_DATA_DRIVES";

struct FamilyRow {
  const char* operation;
  ValidationFamily family;
};

const FamilyRow kFamilies[] = {
    {"OPERATION_WRITE_CREATE_ARRAY", ArrayCreationValidation},
    {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", ArrayCreationValidation},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", ArrayCreationValidation},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", LogicalDriveCreationValidation},
    {"OPERATION_WRITE_MOVE_ARRAY", MoveAndReplaceValidation},
    {"OPERATION_WRITE_REPLACE_ARRAY", MoveAndReplaceValidation},
    {"OPERATION_WRITE_SHRINK_ARRAY", ShrinkByDriveListValidation},
    {"OPERATION_WRITE_EXPAND_ARRAY", ExpandMirrorShrinkAndHealValidation},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", AcceleratorSplitAndCachingValidation},
    {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", AcceleratorSplitAndCachingValidation},
    {"OPERATION_WRITE_SPLIT_ARRAY", AcceleratorSplitAndCachingValidation},
    {"OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", LogicalDriveChangeValidation},
    {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", LogicalDriveChangeValidation},
    {"OPERATION_WRITE_ERASE_DRIVE", DriveEraseValidation},
    {"OPERATION_WRITE_ERASE_DRIVES", DriveEraseValidation},
    {"OPERATION_WRITE_HEAL_ARRAY", ExpandMirrorShrinkAndHealValidation},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", AcceleratorSplitAndCachingValidation},
    {"OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", LogicalDriveChangeValidation},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", ControllerValidation},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE", ControllerValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", EncryptionSetupValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", EncryptionSetupValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", EncryptionSetupValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", EncryptionSetupValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", EncryptionSetupValidation},
    {"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", ControllerValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", EncryptionSettingsValidation},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", EncryptionSettingsValidation},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", ControllerValidation},
    {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", ControllerValidation},
    {"OPERATION_WRITE_SET_PORT_MODE", ControllerValidation},
};

// The data-drive dialog's transformation types, in the order they are
// tested.
const FamilyRow kTransformations[] = {
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", MoveAndReplaceValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", MoveAndReplaceValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", ExpandMirrorShrinkAndHealValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG", ExpandMirrorShrinkAndHealValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", ExpandMirrorShrinkAndHealValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", ExpandMirrorShrinkAndHealValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", ExpandMirrorShrinkAndHealValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", ExpandMirrorShrinkAndHealValidation},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", ExpandMirrorShrinkAndHealValidation},
};

// The control types whose answer must be one of the values the control
// lists, and whether one answer may name several of them, "|"-joined (a
// strip size's value holds a "|" of its own, so only these are split).
// The text boxes, passwords, sizes and the open sliders and ranges take
// values of their own; the drive selectors' answers go to the families,
// which tell why a drive the selector leaves out cannot be taken.
struct ClosedType {
  const char* type;
  bool several;
};
const ClosedType kClosedTypes[] = {
    {"Radio", false},      {"RadioDevices", false},       {"SelectTable", false},          {"Dropdown", false},
    {"Toggle", false},     {"VertSlider", false},         {"BootVolumeSelector", false},  {"SingleDeviceSelector", false},
    {"CheckBox", true},
};

const ClosedType* ClosedTypeOf(const VLKSAL::OperationControl& control) {
  const std::string type = control.GetProperty("CONTROL_TYPE");
  for (const ClosedType& row : kClosedTypes) {
    if (type == row.type) return &row;
  }
  return nullptr;
}

bool Lists(const VLKSAL::OperationControl& control, const std::string& value) {
  for (auto it = control.m_Values.begin(); it != control.m_Values.end(); ++it) {
    if (*it == value) return true;
  }
  return false;
}

// Whether control offers value: one of its values, or, where it takes
// several, each "|"-separated part one of them (none at all is no choice
// made).
bool Offers(const VLKSAL::OperationControl& control, const ClosedType& type, const std::string& value) {
  if (Lists(control, value)) return true;
  if (!type.several) return false;
  std::size_t begin = 0;
  while (begin <= value.size()) {
    const std::size_t end = std::min(value.find('|', begin), value.size());
    const std::string part = value.substr(begin, end - begin);
    if (!part.empty() && !Lists(control, part)) return false;
    begin = end + 1;
  }
  return true;
}

// Whether a control of a closed type named as the answer lies on the
// controls at any depth, and whether one of them offers its value. A
// control that lists no values at all has nothing to hold the answer to.
void FindOffered(const VLKSAL::OperationControlList& controls, const VLKSAL::Answer& answer, bool& asked, bool& offered) {
  for (auto it = controls.begin(); it != controls.end() && !offered; ++it) {
    const ClosedType* type = it->m_Name == answer.first ? ClosedTypeOf(*it) : nullptr;
    if (type != nullptr && !it->m_Values.empty()) {
      asked = true;
      offered = Offers(*it, *type, answer.second);
    }
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end() && !offered; ++group)
      FindOffered(group->second, answer, asked, offered);
  }
}

// An answer to a choice of the page that the page did not offer is
// refused, confirmed or not: nothing of it is sent.
void RefuseWhatThePageDidNotOffer(const VLKSAL::OperationPage& page, const VLKSAL::AnswerList& answers, SubmissionCheck& check) {
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    bool asked = false;
    bool offered = false;
    FindOffered(page.m_Controls, *it, asked, offered);
    if (asked && !offered) {
      check.Refuse("ATTR_VALUE_STATUS_ARGUMENT_INVALID");
      return;
    }
  }
}

}  // namespace

void DefaultValidation(ValidationContext& context) { context.arguments = context.answers; }

ValidationFamily ValidationFamilyFor(const std::string& operation, const std::string& firstAnswer) {
  if (operation == kDataDrives) {
    for (const FamilyRow& row : kTransformations) {
      if (firstAnswer == row.operation) return row.family;
    }
    return DefaultValidation;
  }
  for (const FamilyRow& row : kFamilies) {
    if (operation == row.operation) return row.family;
  }
  return DefaultValidation;
}

void AppendDriveArguments(const Common::vector<std::string>& ids, bool withInterface, VLKSAL::AnswerList& arguments) {
  for (auto it = ids.begin(); it != ids.end(); ++it) arguments.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", *it));
  if (!withInterface || ids.empty()) return;
  const Common::shared_ptr<Core::Device> first = ResolveDevice(ids[0]);
  arguments.push_back(VLKSAL::Answer("ATTR_NAME_INTERFACE", first ? first->GetValueFor("ATTR_NAME_INTERFACE") : std::string()));
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

bool SALOperationHandler::ValidatePage(AnswerList& answers, const OperationPagePtr& page) {
  VLKSAL_PRIVATE::WipeAnswers(m_arguments);
  VLKSAL_PRIVATE::WipeAnswers(m_secondaryArguments);
  // Without a page to show the messages on, they are kept on a scratch one.
  OperationPage scratch;
  OperationPage& shown = page ? *page : scratch;
  shown.m_ConfirmMessages.clear();
  // A last ("Confirmed", ...) answer is the user's reply to the warnings
  // of the previous submission, never an argument; only "Yes" confirms.
  bool confirmed = false;
  if (!answers.empty() && answers[static_cast<unsigned int>(answers.size() - 1)].first == "Confirmed") {
    confirmed = answers[static_cast<unsigned int>(answers.size() - 1)].second == "Yes";
    answers.erase(answers.begin() + static_cast<std::int64_t>(answers.size() - 1));
  }
  // Confirming answers the family's warnings only: its error checks run
  // on a confirmed submission too and still refuse.
  VLKSAL_PRIVATE::SubmissionCheck check(confirmed);
  const std::string first = answers.empty() ? std::string() : answers[0].second;
  VLKSAL_PRIVATE::ValidationContext context{m_operationName, m_targetDevice,       answers, shown, check,
                                            m_arguments,     m_secondaryArguments, this};
  VLKSAL_PRIVATE::RefuseWhatThePageDidNotOffer(shown, answers, check);
  if (check.GoAhead()) VLKSAL_PRIVATE::ValidationFamilyFor(m_operationName, first)(context);
  if (check.GoAhead()) return true;
  // Nothing of a refused submission is left to run, nor any secret of it
  // in the lists.
  VLKSAL_PRIVATE::WipeAnswers(m_arguments);
  VLKSAL_PRIVATE::WipeAnswers(m_secondaryArguments);
  return check.Finish(shown);
}

}  // namespace VLKSAL
