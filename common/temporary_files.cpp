/*
 * Keeps paths in a static array of slots whose atomic states decide who may touch each buffer. Add
 * moves a slot from free through writing to recorded, Drop frees it, and RemoveAll claims recorded
 * slots one by one, so a half-copied path is not unlinked.
 */
#include "common/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/held_lock_files.h"

namespace Common {

namespace {

// A slot's state: free, being written, or holding a complete path.
constexpr int kFree = 0;
constexpr int kWriting = 1;
constexpr int kRecorded = 2;

struct Slot {
  std::atomic<int> state;
  char path[PATH_MAX];
};

Slot gSlots[TemporaryFiles::kCapacity];

}  // namespace

int TemporaryFiles::Add(const std::string& path) {
  // The buffer also holds the closing NUL, so a path of exactly PATH_MAX characters is already one
  // byte too long.
  if (path.size() >= PATH_MAX) return -1;
  VLKCOMMON::ScopedSignalBlock block;
  for (std::size_t i = 0; i < kCapacity; ++i) {
    int expected = kFree;
    if (!gSlots[i].state.compare_exchange_strong(expected, kWriting)) continue;
    std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
    gSlots[i].state.store(kRecorded);
    return static_cast<int>(i);
  }
  return -1;
}

void TemporaryFiles::Drop(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= kCapacity) return;
  VLKCOMMON::ScopedSignalBlock block;
  gSlots[slot].state.store(kFree);
}

void TemporaryFiles::RemoveAll() {
  // unlink may change errno, and code interrupted by a signal handler must find its own value
  // again.
  const int savedErrno = errno;
  for (Slot& slot : gSlots) {
    int expected = kRecorded;
    // Taking the slot first keeps two handlers from unlinking it twice.
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    ::unlink(slot.path);
    slot.state.store(kFree);
  }
  errno = savedErrno;
}

std::size_t TemporaryFiles::Count() {
  std::size_t count = 0;
  for (const Slot& slot : gSlots)
    if (slot.state.load() == kRecorded) ++count;
  return count;
}

}  // namespace Common
