// The families whose rules are still to be written: they add nothing, so
// their pages carry no notes yet. Each moves to a file of its own when its
// rules arrive.

#include "sal/dialogs/notes/note_branches.h"

namespace VLKSAL_PRIVATE {

void CreationNotes(NotesContext&) {}
void ClearDeleteAndCacheNotes(NotesContext&) {}
void ExpandArrayNotes(NotesContext&) {}
void DataDriveNotes(NotesContext&) {}
void ReplaceHealAndMoveNotes(NotesContext&) {}
void SplitMirrorAndLogicalDriveNotes(NotesContext&) {}
void ShrinkArrayNotes(NotesContext&) {}
void CachingNotes(NotesContext&) {}
void EncryptionSetupNotes(NotesContext&) {}
void EncryptionKeyNotes(NotesContext&) {}
void ControllerModeNotes(NotesContext&) {}
void BootLedJoinAndCacheNotes(NotesContext&) {}

}  // namespace VLKSAL_PRIVATE
