// The families whose rules are still to be written: they add nothing, so
// their pages carry no notes yet. Each moves to a file of its own when its
// rules arrive.

#include "sal/dialogs/notes/note_branches.h"

namespace VLKSAL_PRIVATE {

void DriveEraseNotes(NotesContext&) {}

}  // namespace VLKSAL_PRIVATE
