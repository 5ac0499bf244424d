// The process's record of the lock files it has created, kept so that a
// signal handler can remove them.
//
// The record is a fixed table of path buffers in static storage: adding
// and removing entries allocates nothing, and reading it needs no lock, so
// ReleaseHeldLockFilesAndExit may run inside a signal handler, on any
// thread, at any moment. Entries are written with every signal blocked in
// the writing thread, and each entry's state is published atomically after
// its path, so a handler on another thread sees either a complete path or
// none.
//
// Every creation or removal of a recorded file happens inside a change of
// its slot (BeginChange .. EndChange), with the slot's state saying which
// files exist at the end of it. A release waits for a change under way on
// another thread to end, so a file is never created after the release
// passed its slot, nor removed after the release read the slot; a release
// that ends the process first marks the process as ending, after which no
// change begins and the record no longer shrinks. So no signal, on any
// thread, leaves a file of this process behind.
//
// GlobalLock keeps the record up to date; other code only calls the two
// release functions.

#ifndef QMVLK_COMMON_HELD_LOCK_FILES_H_
#define QMVLK_COMMON_HELD_LOCK_FILES_H_

#include <signal.h>

#include <cstddef>

namespace VLKCOMMON {

// Blocks every signal in the calling thread for its lifetime; used around
// steps that create a lock file and record it, so that a handler on this
// thread never finds one without the other.
class ScopedSignalBlock {
 public:
  ScopedSignalBlock();
  ~ScopedSignalBlock();
  ScopedSignalBlock(const ScopedSignalBlock&) = delete;
  ScopedSignalBlock& operator=(const ScopedSignalBlock&) = delete;

 private:
  sigset_t m_previous;
};

class HeldLockFiles {
 public:
  // Locks this process can hold at once; an acquisition beyond it fails.
  static constexpr size_t kCapacity = 256;
  // The marker's name is the lock file's name followed by this.
  static constexpr char kMarkerSuffix[] = ".locked";

  // Records lockFile; a marker is not yet recorded. Returns the slot, or -1
  // when the path is too long or the table is full.
  static int Add(const char* lockFile);
  // Opens a change of the slot's files; the calling thread has every
  // signal blocked until EndChange. False, with no change open, when the
  // process is ending (a release is removing the files): then no file of
  // the slot may be created or removed, the release sees to them.
  static bool BeginChange(int slot);
  static void EndChange(int slot);
  // Marks that this process made (or no longer has) the slot's lock file
  // or marker. Once the process is ending, only inside a change that
  // began before.
  static void SetOwnsLockFile(int slot, bool owns);
  static void SetOwnsMarker(int slot, bool owns);
  // Whether the slot says its lock file or marker is this process's.
  static bool OwnsAny(int slot);
  // Frees the slot; its files are no longer removed on a signal. Not
  // inside a change; nothing changes once the process is ending.
  static void Remove(int slot);

  // The number of slots in use (for tests).
  static size_t CountInUse();
};

// Unlinks every recorded lock file and marker and clears the table,
// waiting for a change under way on another thread. Uses only
// async-signal-safe calls and frees no memory; the lock objects keep their
// (now stale) state, so this is for a process about to end.
void ReleaseHeldLockFiles();

// Marks the process as ending, releases as above, then _exit(status): the
// body of a handler for the signals that end the process, on any thread.
// Touches nothing but the record, so it is safe also while static objects
// are being destroyed at normal exit. A second caller (a signal on another
// thread) waits for the first to end the process.
[[noreturn]] void ReleaseHeldLockFilesAndExit(int status);

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_HELD_LOCK_FILES_H_
