#include "common/held_lock_files.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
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
  if ((state.load() & kInUse) == 0) return;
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

void HeldLockFiles::SetOwnsLockFile(int slot, bool owns) {
  SetBit(slot, kOwnsLockFile, owns);
}

void HeldLockFiles::SetOwnsMarker(int slot, bool owns) {
  SetBit(slot, kOwnsMarker, owns);
}

void HeldLockFiles::Remove(int slot) {
  if (!ValidSlot(slot)) return;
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

void ReleaseHeldLockFiles() {
  // A handler must leave errno as the interrupted code had it.
  const int savedErrno = errno;
  for (Slot& slot : gSlots) {
    // Taking the state frees the slot, so two handlers never unlink the
    // same entry twice.
    const int state = slot.state.exchange(0);
    if ((state & kInUse) == 0) continue;
    if ((state & kOwnsMarker) != 0) {
      char marker[PATH_MAX];
      const size_t length = std::strlen(slot.path);
      std::memcpy(marker, slot.path, length);
      std::memcpy(marker + length, HeldLockFiles::kMarkerSuffix,
                  kMarkerSuffixLength + 1);
      ::unlink(marker);
    }
    if ((state & kOwnsLockFile) != 0) ::unlink(slot.path);
  }
  errno = savedErrno;
}

void ReleaseHeldLockFilesAndExit(int status) {
  ReleaseHeldLockFiles();
  ::_exit(status);
}

}  // namespace VLKCOMMON
