// The families of note branches the chain of operation_notes.cpp calls,
// one function per family of operations; each tells its operation names
// apart through the context.

#ifndef QMVLK_SAL_DIALOGS_NOTE_BRANCHES_H_
#define QMVLK_SAL_DIALOGS_NOTE_BRANCHES_H_

#include "sal/dialogs/operation_notes.h"

namespace VLKSAL_PRIVATE {

// Array and logical-drive creation, spares and the spare mode.
void CreationNotes(NotesContext& context);
// Clearing the configuration or the reserved sectors, deleting arrays,
// the array accelerator and the drive write cache.
void ClearDeleteAndCacheNotes(NotesContext& context);
void ExpandArrayNotes(NotesContext& context);
void DataDriveNotes(NotesContext& context);
// Replacing and healing arrays, moving logical drives.
void ReplaceHealAndMoveNotes(NotesContext& context);
// Split mirrors, logical-drive extension, deletion, re-enabling and the
// removal of array gaps.
void SplitMirrorAndLogicalDriveNotes(NotesContext& context);
void DriveEraseNotes(NotesContext& context);
void ShrinkArrayNotes(NotesContext& context);
// Caching arrays and logical drives, the I/O bypass path.
void CachingNotes(NotesContext& context);
// Encryption set-up, logins and passwords.
void EncryptionSetupNotes(NotesContext& context);
// Encryption keys, modes and volumes.
void EncryptionKeyNotes(NotesContext& context);
// Controller modes, port modes and the power mode.
void ControllerModeNotes(NotesContext& context);
// Boot settings, identification LEDs, joining arrays, cache settings.
void BootLedJoinAndCacheNotes(NotesContext& context);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_NOTE_BRANCHES_H_
