#include "common/held_lock_files.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace VLKCOMMON {

namespace {

// Bits of a slot's state; 0 means free.
constexpr int kInUse = 1;
constexpr int kOwnsLockFile = 2;
constexpr int kOwnsMarker = 4;
constexpr int kChanging = 8;  // a file of the slot is being made or removed
// A release is removing the slot's files: the slot is not free yet, so no
// new record can overwrite the path being read.
constexpr int kReleasing = 16;

// How long a release waits for a change on another thread to end. A change
// is a few system calls; the bound only keeps a handler from hanging.
constexpr long kChangeWaitNanoseconds = 2L * 1000 * 1000 * 1000;

// Set once by the release that ends the process.
std::atomic<bool> gEnding(false);

constexpr size_t kMarkerSuffixLength = sizeof HeldLockFiles::kMarkerSuffix - 1;
// The lock file's name must leave room for the marker's suffix.
constexpr size_t kMaxLockFileLength = PATH_MAX - 1 - kMarkerSuffixLength;

static_assert(std::atomic<int>::is_always_lock_free,
              "slot states are read in signal handlers");

struct Slot {
  std::atomic<int> state;
  char path[PATH_MAX];
};

Slot gSlots[HeldLockFiles::kCapacity];

bool ValidSlot(int slot) {
  return slot >= 0 && static_cast<size_t>(slot) < HeldLockFiles::kCapacity;
}

void SetBit(int slot, int bit, bool on) {
  if (!ValidSlot(slot)) return;
  ScopedSignalBlock block;
  std::atomic<int>& state = gSlots[slot].state;
  const int now = state.load();
  if ((now & kInUse) == 0) return;
  // Once the process is ending the record changes only inside a change
  // that began before: the release waits for that one and reads the
  // state it leaves.
  if (gEnding.load() && (now & kChanging) == 0) return;
  if (on) {
    state.fetch_or(bit);
  } else {
    state.fetch_and(~bit);
  }
}

}  // namespace

ScopedSignalBlock::ScopedSignalBlock() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &m_previous);
}

ScopedSignalBlock::~ScopedSignalBlock() {
  pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

int HeldLockFiles::Add(const char* lockFile) {
  const size_t length = std::strlen(lockFile);
  if (length > kMaxLockFileLength) return -1;
  ScopedSignalBlock block;
  for (size_t i = 0; i < kCapacity; ++i) {
    int expected = 0;
    // Reserve with a state that owns nothing, so a handler skips the slot
    // until its path is complete.
    if (!gSlots[i].state.compare_exchange_strong(expected, kInUse)) continue;
    std::memcpy(gSlots[i].path, lockFile, length + 1);
    return static_cast<int>(i);
  }
  return -1;
}

bool HeldLockFiles::BeginChange(int slot) {
  if (!ValidSlot(slot)) return false;
  std::atomic<int>& state = gSlots[slot].state;
  if ((state.fetch_or(kChanging) & kInUse) == 0) {
    state.fetch_and(~kChanging);
    return false;
  }
  // The change is visible before the test: a release that marked the
  // process as ending either is seen here or sees the change and waits.
  if (gEnding.load()) {
    state.fetch_and(~kChanging);
    return false;
  }
  return true;
}

void HeldLockFiles::EndChange(int slot) {
  if (ValidSlot(slot)) gSlots[slot].state.fetch_and(~kChanging);
}

bool HeldLockFiles::OwnsAny(int slot) {
  return ValidSlot(slot) && (gSlots[slot].state.load() & (kOwnsLockFile | kOwnsMarker)) != 0;
}

void HeldLockFiles::SetOwnsLockFile(int slot, bool owns) {
  SetBit(slot, kOwnsLockFile, owns);
}

void HeldLockFiles::SetOwnsMarker(int slot, bool owns) {
  SetBit(slot, kOwnsMarker, owns);
}

void HeldLockFiles::Remove(int slot) {
  if (!ValidSlot(slot) || gEnding.load()) return;
  ScopedSignalBlock block;
  gSlots[slot].state.store(0);
}

size_t HeldLockFiles::CountInUse() {
  size_t count = 0;
  for (const Slot& slot : gSlots) {
    if (slot.state.load() != 0) ++count;
  }
  return count;
}

namespace {

// The slot's state, taken (the slot left as kReleasing until the caller
// frees it) once no change is under way on it, or once the wait is over.
int TakeSlot(Slot& slot) {
  timespec started{};
  ::clock_gettime(CLOCK_MONOTONIC, &started);
  for (;;) {
    int state = slot.state.load();
    if ((state & kChanging) == 0) {
      // A change that began meanwhile makes this fail, and is waited for.
      if (slot.state.compare_exchange_strong(state, state == 0 ? 0 : kReleasing)) return state;
      continue;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long waited = (now.tv_sec - started.tv_sec) * 1000L * 1000 * 1000 + (now.tv_nsec - started.tv_nsec);
    if (waited > kChangeWaitNanoseconds) return slot.state.exchange(kReleasing) & ~kChanging;
    const timespec pause{0, 50 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

void ReleaseHeldLockFiles() {
  // A handler must leave errno as the interrupted code had it.
  const int savedErrno = errno;
  for (Slot& slot : gSlots) {
    // Taking the state empties the slot, so two handlers never unlink the
    // same entry twice; it is free again once its files are gone.
    const int state = TakeSlot(slot);
    if ((state & kInUse) == 0) {
      if (state != 0) slot.state.store(0);
      continue;
    }
    if ((state & kOwnsMarker) != 0) {
      char marker[PATH_MAX];
      const size_t length = std::strlen(slot.path);
      std::memcpy(marker, slot.path, length);
      std::memcpy(marker + length, HeldLockFiles::kMarkerSuffix,
                  kMarkerSuffixLength + 1);
      ::unlink(marker);
    }
    if ((state & kOwnsLockFile) != 0) ::unlink(slot.path);
    slot.state.store(0);
  }
  errno = savedErrno;
}

void ReleaseHeldLockFilesAndExit(int status) {
  // Only the first release ends the process: a second one returning early
  // would end it before the first has removed every file.
  if (gEnding.exchange(true)) {
    for (;;) ::pause();
  }
  ReleaseHeldLockFiles();
  ::_exit(status);
}

}  // namespace VLKCOMMON
