// Which found controllers enter a target's selection, and the controller
// locks around a command that changes configuration.


#include <string>
#include <vector>

#include "cli/strings/device_display_name.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/keyword_tables.h"
#include "cli/targets/controller_warnings.h"
#include "cli/targets/reenumerate_predicate.h"
#include "cli/targets/target.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/controller_lock.h"
#include "core/root_settings.h"

namespace {

bool IsArrayController(const Common::shared_ptr<Core::Device>& device) {
  return device && device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                             Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
}

bool gRefreshControllers = true;

}  // namespace

void SetControllerRefreshForTesting(bool on) { gRefreshControllers = on; }

bool IsControllerRefreshEnabled() { return gRefreshControllers; }

namespace VLKCOMMON {

DeferredReenumeratePredicate::~DeferredReenumeratePredicate() = default;

bool DeferredReenumeratePredicate::ShouldDeferWriteOperations() { return true; }

}  // namespace VLKCOMMON

bool CTarget::ShowsConfigDetail() const { return m_commandText.find("show config detail") != std::string::npos; }

void CTarget::ReadControllerAfresh(TargetEntry& entry) {
  VLKCOMMON::FlushDeviceCache(entry.first);
  VLKCOMMON::DeferredReenumeratePredicate predicate;
  entry.first->Reenumerate(predicate);
  // The entry's re-enumerated flag stays as it was (false for a controller
  // the selection appended), so "show" and "show config" read the
  // controller once more.
  m_readAfresh.push_back(entry.first);
}

bool CTarget::WasReadAfresh(const Common::shared_ptr<Core::Device>& device) const {
  for (const Common::shared_ptr<Core::Device>& read : m_readAfresh)
    if (read.get() == device.get()) return true;
  return false;
}

size_t CTarget::SelectControllers(const DeviceList& found, bool reenumerate) {
  // The member drives that a controller's unsupported-configuration
  // report lists are read by its re-enumeration; in a run's first command
  // the tree holds no drive before it, so "ctrl slot=0 show" on a
  // controller with two member drives said its configuration was
  // unsupported and named none of the drives whose data a change would
  // lose. Where every found controller passes its checks (so each is
  // selected and re-enumerated), each is re-enumerated just before its
  // checks instead of after them all: the same controller commands in the
  // same order, the same paragraphs, now with the drives. A lock held
  // elsewhere or an earlier error re-enumerates nothing, as before.
  bool readFirst = reenumerate && gRefreshControllers && CError::m_nErrorCode == 0;
  for (auto it = found.begin(); readFirst && it != found.end(); ++it)
    readFirst = *it && !IsLockedElsewhere(*it) && !IsRefusedByControllerChecks(*it);
  if (readFirst) {
    for (TargetEntry& entry : m_selection)
      if (entry.first) ReadControllerAfresh(entry);
  }

  for (auto it = found.begin(); it != found.end(); ++it) {
    const Common::shared_ptr<Core::Device>& c = *it;
    if (IsLockedElsewhere(c)) {
      std::string message = "\"";
      message.append(GetDeviceDisplayName(c)).append("\" is locked by another instance of a configuration utility.");
      CError::PrintError(m_printer, message, "", 1);
      continue;
    }
    TargetEntry read(c, false);
    if (readFirst) ReadControllerAfresh(read);
    bool refused = false;
    if (!CheckControllerFirmware(c)) {
      m_firmwareBlocked = refused = true;
    } else if (!CheckApplicationVersion(c)) {
      m_applicationBlocked = refused = true;
    } else if (!CheckCacheStatus(c)) {
      m_cacheBlocked = refused = true;
    }
    if (!refused) {
      WarnSurfaceAnalysisFirmware(c);
      WarnRaid5WithoutCache(c);
      m_selection.push_back(read);
    } else if (m_readOnly && !m_lockMode && ShowsConfigDetail()) {
      // Only for a command that reads: the text is searched whole, so a
      // label typed as "show config detail" in "ld 1 modify
      // logicaldrivelabel=..." would otherwise hand the change a controller
      // whose checks found it unsafe to change.
      m_selection.push_back(read);
    } else {
      m_controllerRefused = true;
    }
  }

  DeviceList kept;
  for (TargetEntry& entry : m_selection) {
    if (CError::m_nErrorCode != 0) break;
    if (reenumerate && entry.first && gRefreshControllers && !readFirst) ReadControllerAfresh(entry);
    m_resolvedControllers.push_back(entry.first);
    kept.push_back(entry.first);
  }
  if (CError::m_nErrorCode != 0) {
    m_resolvedControllers.clear();
    m_selection.clear();
  } else {
    ReplaceSelection(kept);
  }
  size_t count = 0;
  for (auto it = found.begin(); it != found.end(); ++it) ++count;
  return count;
}

bool CTarget::IsLockedElsewhere(const Common::shared_ptr<Core::Device>& controller) const {
  return m_lockMode && IsArrayController(controller) && VLKCOMMON::IsControllerLockedElsewhere(controller);
}

void CTarget::LockControllers() {
  if (!m_selection.empty() && !m_selection.front().first) return;
  if (!m_lockMode) return;
  for (auto it = m_resolvedControllers.begin(); it != m_resolvedControllers.end(); ++it) {
    const Common::shared_ptr<Core::Device>& d = *it;
    if (!IsArrayController(d)) continue;
    if (VLKCOMMON::AcquireControllerLock(d)) {
      m_lockedControllers.push_back(d);
    } else {
      CError::PrintError(m_printer, GetDeviceDisplayName(d) + " is locked by another instance of QMVLK or QMVLKCLI.",
                         "", 1);
    }
  }
}

void CTarget::ReleaseControllerLocks() {
  if (!m_lockMode) return;
  // A controller that left the tree meanwhile is not released here; the
  // lock table frees its files when the process ends.
  for (const Common::shared_ptr<Core::Device>& d : m_lockedControllers) {
    if (d && d->IsValid() && IsArrayController(d)) VLKCOMMON::ReleaseControllerLock(d);
  }
  m_lockedControllers.clear();
}
