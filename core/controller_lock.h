// Controller locks between processes.
//
// Processes that manage the same controllers (further instances of this
// tool, or a sibling configuration application using the same names) keep
// out of each other's way through one lock file per controller:
// gLockFilePrefix ("/tmp/qmvlk.lock.") followed by the controller's unique
// id made safe for a file name, plus its ".locked" marker. Taking a lock
// never waits: a controller another process holds is refused at once.
//
// The locks this process holds live in gControllerLockInstances, keyed by
// the escaped unique id. Acquiring is not counted: one release undoes any
// number of acquisitions. All of these run on the thread that runs
// commands; the table has no lock of its own. Only ReleaseAllControllerLocks
// may also run in a signal handler, on any thread.

#ifndef QMVLK_CORE_CONTROLLER_LOCK_H_
#define QMVLK_CORE_CONTROLLER_LOCK_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKCOMMON {

// The controller's lock key: its ATTR_NAME_UNIQUE_ID text through
// MakeSafeFileName; empty for an empty pointer or a device without an id.
std::string GetControllerLockKey(const Common::shared_ptr<Core::Device>& device);

// The controller's lock file, gLockFilePrefix + key, for messages that
// tell an administrator which file to clear when its holder is gone;
// empty for an empty pointer.
std::string GetControllerLockFileName(
    const Common::shared_ptr<Core::Device>& device);

// True when this process holds the controller's lock afterwards: already
// held (no file is touched), or its lock file and marker just created. False
// for an empty pointer and when the lock file already exists. Devices
// without a unique id all share the lock file named by the prefix alone.
bool AcquireControllerLock(const Common::shared_ptr<Core::Device>& device);

// Releases this process's lock of the controller, deleting its files.
// Nothing happens for a controller not held.
void ReleaseControllerLock(const Common::shared_ptr<Core::Device>& device);

// The same for the lock recorded under key (GetControllerLockKey when the
// lock was taken): works when the device has left the tree meanwhile.
void ReleaseControllerLockByKey(const std::string& key);

// Releases every lock this process holds, in key order. Async-signal-safe:
// it removes the files through the held-lock record and empties the table
// without allocating or freeing (the next call here frees what it took).
void ReleaseAllControllerLocks();

// For the handlers of the signals that end the process, on any thread:
// removes every lock file and marker this process holds, then ends it at
// once with status. Touches only the held-lock record, never the table,
// so it is safe also while the table is destroyed at normal exit.
[[noreturn]] void ReleaseAllControllerLocksAndExit(int status);

// This process holds a lock for the controller's key; touches no file.
bool HoldsControllerLock(const Common::shared_ptr<Core::Device>& device);

// This process does not hold the controller, but its lock file exists as a
// regular file and opens for update (a file this process may not open
// answers false).
bool IsControllerLockedElsewhere(
    const Common::shared_ptr<Core::Device>& device);

}  // namespace VLKCOMMON

#endif  // QMVLK_CORE_CONTROLLER_LOCK_H_
