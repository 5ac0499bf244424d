// Saving a run's changes to a topology file that other runs may be saving
// at the same time: a test suite runs many processes on one file, and an
// administrator may rehearse two changes at once.
//
// A save is a read-modify-write of the file under a lock of the file
// itself (flock(2) on the file, which ends with the process that holds it,
// so a killed run leaves no lock behind). Under the lock the file is read
// as it stands; where another run saved it since this run read or wrote it,
// this run's changes are merged into what that run saved
// (sim/topology_merge.h), so that neither change is lost. Changes that
// cannot be merged are refused, and the file stays as the other run left
// it. The new text is written beside the file and renamed over it, so the
// file is never seen half written.
#pragma once

#include <memory>
#include <string>

#include "sim/topology.h"

namespace Sim {

// The file a topology path names: a symbolic link is followed, once, and
// the run then reads and saves the file it pointed to.
bool ResolveTopologyPath(const std::string& named, std::string& path, std::string& error);

// Saves topology to the regular file path (a link is not followed: the
// caller names the file itself). seen is the file's text as this run last
// read or wrote it (null: not known, the file is written over); the
// topology's sourceText gives the shape to write (sim/topology_shape.h).
// On success the file holds topology, seen is its text, and merged tells
// whether another run's changes came in: topology is then the merged one,
// in the shape of the file as that run left it. On failure the file is as
// it was, topology and seen as they were given, and error says why.
bool SaveTopologyChanges(const std::string& path, Topology& topology, std::shared_ptr<const std::string>& seen,
                         bool& merged, std::string& error);

}  // namespace Sim
