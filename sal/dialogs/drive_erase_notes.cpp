// The notes of the erase dialogs: erasing one drive or the selected
// drives warns about sanitize erase first (where both the application and
// a drive support it), then gives the erase notes, then warns about drives
// the operating system sees or boots from; stopping an erase and enabling
// an erased drive each ask a fixed question.

#include "sal/dialogs/note_branches.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

void Add(NotesContext& context, const char* level, const char* text) {
  context.messages.push_back(VLKSAL::OperationMessage(level, text));
}

void SanitizeWarnings(NotesContext& context, bool driveSupports) {
  if (!driveSupports) return;
  Add(context, "WARNING", "STR_NOTE_ERASE_SANITIZE");
  Add(context, "WARNING", "STR_NOTE_ERASE_SANITIZE_RESTRICTED");
}

void EraseDrive(NotesContext& context) {
  const Common::shared_ptr<Core::Device>& drive = context.target;
  SanitizeWarnings(context, IsSanitizeSupported() && drive && drive->IsTrue("ATTR_NAME_SANITIZE_ERASE_SUPPORTED"));
  Add(context, "NOTE", "STR_NOTE_ERASE");
  Add(context, "NOTE", "STR_NOTE_ERASE_LD");
  Add(context, "NOTE", "STR_NOTE_ERASE_LD_2");
  if (!drive || !drive->HasAttributeAndIs("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE")) return;
  Add(context, "WARNING",
      drive->HasAttributeAndIs("ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE")
          ? "STR_NOTE_ERASE_PORT_MODE_MIXED_BOOT_DRIVE"
          : "STR_NOTE_ERASE_PORT_MODE_MIXED");
}

// An id of the selection that the registry no longer holds passes none of
// the tests.
void EraseDrives(NotesContext& context) {
  const IdList& selected = SALGlobals.m_selectedDeviceIds;
  SanitizeWarnings(context, IsSanitizeSupported() && AnyDriveSupportsSanitizeErase(selected));
  Add(context, "NOTE", "STR_NOTE_ERASE");
  Add(context, "NOTE", "STR_NOTE_ERASE_MUL_LD");
  Add(context, "NOTE", "STR_NOTE_ERASE_LD_2");
  if (AnyDriveExposedToOS(selected)) Add(context, "WARNING", "STR_NOTE_ERASE_DRIVES_PORT_MODE_MIXED");
  if (AnyDriveIsBootTarget(selected)) Add(context, "WARNING", "STR_NOTE_ERASE_DRIVES_BOOT_DRIVES");
}

}  // namespace

void DriveEraseNotes(NotesContext& context) {
  if (context.operation == "OPERATION_WRITE_ERASE_DRIVE") {
    EraseDrive(context);
  } else if (context.operation == "OPERATION_WRITE_ERASE_DRIVES") {
    EraseDrives(context);
  } else if (context.operation == "OPERATION_WRITE_STOP_DRIVE_ERASE") {
    Add(context, "CONFIRMNOTE", "STR_WARNING_ERASE_STOP_DRIVE_QUESTION");
  } else if (context.operation == "OPERATION_WRITE_ENABLE_ERASED_DRIVE") {
    Add(context, "CONFIRM", "STR_WARNING_ERASE_ENABLE_ERASED_DRIVE");
    Add(context, "CONFIRMNOTE", "STR_WARNING_ERASE_ENABLE_ERASED_DRIVE_QUESTION");
  }
}

}  // namespace VLKSAL_PRIVATE
