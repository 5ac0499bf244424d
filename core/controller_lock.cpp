#include "core/controller_lock.h"

#include <atomic>

#include "common/global_lock.h"
#include "common/held_lock_files.h"
#include "core/attributes/nimbmod_device.h"

namespace VLKCOMMON {

namespace {

typedef Common::map<std::string, VLKCOMMON::shared_ptr<GlobalLock> > LockTable;

// Set while a call changes the table (or the retired list below), so that
// a release inside a signal handler leaves a table half-changed alone.
std::atomic<bool> gTableBusy(false);

// Where a release inside a signal handler puts the lock objects it takes
// out of the table: swapping handles allocates and frees nothing, and the
// next call outside a handler deletes them. Every held lock has a
// held-lock record, so the table never holds more than this many.
VLKCOMMON::shared_ptr<GlobalLock> gRetired[HeldLockFiles::kCapacity];
std::atomic<size_t> gRetiredCount(0);

// Marks the table busy for its lifetime and deletes what a handler
// retired. Not for signal handlers.
class TableUse {
 public:
  TableUse() {
    m_owner = !gTableBusy.exchange(true);
    if (!m_owner) return;
    const size_t retired = gRetiredCount.exchange(0);
    for (size_t i = 0; i < retired; ++i) gRetired[i].reset();
  }
  ~TableUse() {
    if (m_owner) gTableBusy.store(false);
  }
  TableUse(const TableUse&) = delete;
  TableUse& operator=(const TableUse&) = delete;

 private:
  bool m_owner;
};

std::string UniqueIdOf(const Common::shared_ptr<Core::Device>& device) {
  return device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
}

}  // namespace

std::string GetControllerLockKey(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return std::string();
  return MakeSafeFileName(UniqueIdOf(device));
}

std::string GetControllerLockFileName(
    const Common::shared_ptr<Core::Device>& device) {
  if (!device) return std::string();
  return gLockFilePrefix + GetControllerLockKey(device);
}

bool AcquireControllerLock(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return false;
  // A device without a unique id has the empty key: every such device
  // shares the one file named by the prefix alone.
  TableUse use;
  const std::string key = GetControllerLockKey(device);
  const std::string fileName = gLockFilePrefix + key;
  LockTable::iterator entry = gControllerLockInstances.find(key);
  if (entry == gControllerLockInstances.end()) {
    entry = gControllerLockInstances
                .insert(LockTable::value_type(key, VLKCOMMON::shared_ptr<GlobalLock>()))
                .first;
  }
  VLKCOMMON::shared_ptr<GlobalLock>& held = entry->second;
  if (held) {
    if (held->GetFileName() == fileName) return true;
    held.reset();  // made under another prefix
  }

  held = VLKCOMMON::shared_ptr<GlobalLock>(new GlobalLock(fileName));
  if (held->Create(true)) return true;
  held.reset();
  return false;
}

void ReleaseControllerLock(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return;
  ReleaseControllerLockByKey(GetControllerLockKey(device));
}

void ReleaseControllerLockByKey(const std::string& key) {
  TableUse use;
  LockTable::iterator entry = gControllerLockInstances.find(key);
  if (entry == gControllerLockInstances.end()) return;
  if (entry->second) entry->second.reset();
}

void ReleaseAllControllerLocks() {
  // The files go first, through the held-lock record: async-signal-safe
  // calls only, and no lock to wait for.
  ReleaseHeldLockFiles();
  // Then the table is emptied without allocating or freeing, unless some
  // call (one this handler interrupted, or one on another thread) is
  // changing it: then only the files are gone, and the process is ending.
  if (gTableBusy.exchange(true)) return;
  for (LockTable::iterator it = gControllerLockInstances.begin();
       it != gControllerLockInstances.end(); ++it) {
    if (!it->second) continue;
    it->second->Abandon();
    const size_t slot = gRetiredCount.load();
    if (slot >= HeldLockFiles::kCapacity) break;
    it->second.swap(gRetired[slot]);
    gRetiredCount.store(slot + 1);
  }
  gTableBusy.store(false);
}

void ReleaseAllControllerLocksAndExit(int status) { ReleaseHeldLockFilesAndExit(status); }

bool HoldsControllerLock(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return false;
  LockTable::iterator entry =
      gControllerLockInstances.find(GetControllerLockKey(device));
  return entry != gControllerLockInstances.end() && entry->second;
}

bool IsControllerLockedElsewhere(
    const Common::shared_ptr<Core::Device>& device) {
  if (!device || HoldsControllerLock(device)) return false;
  // A lock file that exists but does not open for update here answers
  // false: the acquisition that follows still fails on it, since the
  // lock file is created exclusively. The temporary only closes the file.
  return GlobalLock(GetControllerLockFileName(device)).Open();
}

}  // namespace VLKCOMMON
