#include "core/controller_lock.h"

#include "common/global_lock.h"
#include "core/attributes/nimbmod_device.h"

namespace VLKCOMMON {

namespace {

typedef Common::map<std::string, VLKCOMMON::shared_ptr<GlobalLock> > LockTable;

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
  // Without an id every such controller would map to the one file named by
  // the prefix alone, and holding one would lock out all the others.
  if (UniqueIdOf(device).empty()) return false;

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
  LockTable::iterator entry =
      gControllerLockInstances.find(GetControllerLockKey(device));
  if (entry == gControllerLockInstances.end()) return;
  if (entry->second) entry->second.reset();
}

void ReleaseAllControllerLocks() {
  for (LockTable::iterator it = gControllerLockInstances.begin();
       it != gControllerLockInstances.end(); ++it) {
    it->second.reset();
  }
}

bool HoldsControllerLock(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return false;
  LockTable::iterator entry =
      gControllerLockInstances.find(GetControllerLockKey(device));
  return entry != gControllerLockInstances.end() && entry->second;
}

bool IsControllerLockedElsewhere(
    const Common::shared_ptr<Core::Device>& device) {
  if (!device || HoldsControllerLock(device)) return false;
  // A lock file this process may not open (another user's) is a lock all
  // the same.
  return GlobalLock(GetControllerLockFileName(device)).Exists();
}

}  // namespace VLKCOMMON
