// Writing a topology file in place: the new text goes to a temporary file
// beside it, which is renamed over the file only once it is whole, so a
// reader sees either the old file or the new one, never a part.
//
// WriteTopologyText (sim/topology.h) writes so. Its temporary file is
// named "<file>.qmvlk-save-<process id>-XXXXXX.tmp", a name no user gives
// a file, and carries a marker line behind the text until the text is
// whole and about to be renamed. A run killed while it wrote (SIGKILL,
// which nothing can hold back) leaves its temporary behind; the next save
// removes those of processes that no longer run, and only once their
// content shows they are one (no byte at all, the marker, or, killed
// between cutting the marker off and the rename, a whole topology text):
// never a file by its name alone.

#ifndef QMVLK_SIM_TOPOLOGY_WRITE_H_
#define QMVLK_SIM_TOPOLOGY_WRITE_H_

#include "sim/topology.h"

namespace Sim {

// The marker a temporary carries behind its text while it is written.
extern const char kSaveInProgressMarker[];

}  // namespace Sim

#endif  // QMVLK_SIM_TOPOLOGY_WRITE_H_
