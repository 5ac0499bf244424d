// The walk over a target's words: the controller, then arrays, logical
// drives and the other device words below it.

#include <cstdio>
#include <set>

#include "cli/session/executor_state.h"
#include "cli/targets/reenumerate_predicate.h"
#include "cli/targets/target.h"
#include "cli/words/cli_error.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_volume.h"

namespace {

namespace Array = Interface::StorageMod::Array;
namespace LogicalDrive = Interface::StorageMod::LogicalDrive;
namespace RemoteVolume = Interface::StorageMod::RemoteVolume;

// The first device of each distinct volume identifier, in order.
DeviceList FirstPerVolume(const DeviceList& devices) {
  DeviceList kept;
  std::set<std::string> seen;
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    if (seen.insert((*it)->GetValueFor(Interface::StorageMod::StorageVolume::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)).second) {
      kept.push_back(*it);
    }
  }
  return kept;
}

// The leading decimal number of text minus one, as "%d" writes it.
std::string DecrementNumberText(const std::string& text) {
  return std::to_string(static_cast<long long>(ReadLeadingDecimal<int>(text)) - 1);
}

}  // namespace

void CTarget::ResolveTarget(const std::string& commandWord) {
  m_targetWords.clear();
  m_resolvedControllers.clear();
  m_readAfresh.clear();
  m_unreadDrivesNamed.clear();
  SplitTargetWords();
  const std::vector<std::string>& w = m_targetWords;
  const size_t end = w.size();
  if (!CheckWildcardPlacement(0, end)) return;
  if (!ParseTargetWords(*this, 0, end)) return;

  size_t cursor = 1;
  m_controllerSelector = w[cursor];
  const bool resolved = ResolveController(cursor, commandWord);
  const bool failed = !resolved || m_selection.empty();
  cursor += SelectorWordCount(w, cursor);
  if (cursor >= end || failed) return;
  // The start-up found the adapters only: their drives are read before a
  // device word below them is resolved. Unread, "ctrl noncx sep all show"
  // on hba-sep-flash.json says "The specified device does not have any
  // configurable SEPs." of an adapter that has one.
  if (m_controllerSelector == "noncx") ReadSelectedAdapters();

  if (w[cursor] == "array") {
    if (++cursor >= end) return;
    const std::string& id = w[cursor];
    std::vector<std::pair<std::string, std::string>> criteria;
    if (id != "all") criteria.emplace_back(Array::ATTR_NAME_ARRAY_LABEL, id);
    const DeviceList arrays = FindBelowSelection(Array::ATTR_VALUE_TYPE_ARRAY, criteria);
    const std::vector<Common::shared_ptr<Core::Device>> searched = SelectedDevices();
    m_selection.clear();
    ReplaceSelection(arrays);
    if (m_selection.empty()) {
      // With the arrays never read, "does not contain any arrays" would
      // tell the failed read as a controller without arrays: "ctrl slot=2
      // array all show" on delete-lab.json with the controller's logical
      // drive reads refused after the start-up's said so of a controller
      // with two.
      if (EndsInFailedRead(searched)) return;
      if (NoControllerBlockRaised()) {
        const std::string head = "Controller identified by \"" + m_controllerSelector + "\"";
        CError::PrintError(m_printer,
                           id == "all" ? head + " does not contain any arrays."
                                       : head + " does not have an array identified by \"" + id + "\".",
                           "", 1);
      }
      return;
    }
    if (++cursor >= end) return;
    const std::string device = w[cursor++];
    if (device == "logicaldrive" || device == "physicaldrive" || device == "ssdphysicaldrive") {
      if (cursor >= end) {
        CError::PrintError(m_printer, "Syntax error at \"" + device + "\"", "", 1);
        m_selection.clear();
        return;
      }
      if (device == "logicaldrive") {
        SelectLogicalDrives(w[cursor]);
        if (cursor + 1 < end) {
          CError::PrintError(m_printer, "Syntax error at \"logicaldrive\"", "", 1);
          m_selection.clear();
        }
        return;
      }
      SelectPhysicalDrives(w[cursor], id, device == "ssdphysicaldrive");
      return;
    }
    if (device == "tapedrive") {
      if (cursor >= end) {
        CError::PrintError(m_printer, "Syntax error at \"tapedrive\"", "", 1);
        m_selection.clear();
        return;
      }
      SelectTapeDrives(w[cursor]);
      return;
    }
    CError::PrintError(m_printer, InvalidTargetSyntax(device), "", 1);
    return;
  }

  const std::string& device = w[cursor];
  const std::string id = cursor + 1 < end ? w[cursor + 1] : std::string();
  const bool more = cursor + 2 < end;
  if (device == "logicaldrive" || device == "physicaldrive" || device == "ssdphysicaldrive") {
    if (device == "logicaldrive") {
      SelectLogicalDrives(id);
    } else {
      SelectPhysicalDrives(id, "", device == "ssdphysicaldrive");
    }
    if (more) {
      CError::PrintError(m_printer, "Syntax error at \"" + device + "\"", "", 1);
      m_selection.clear();
    }
  } else if (device == "sep" || device == "zoningsep") {
    SelectSEPs(id);
  } else if (device == "tapedrive") {
    SelectTapeDrives(id);
  } else if (device == "port") {
    SelectPorts(id);
  } else if (device == "enclosure") {
    SelectStorageEnclosures(id);
  } else {
    CError::PrintError(m_printer, InvalidTargetSyntax(device), "", 1);
  }
}

void CTarget::ReadSelectedAdapters() {
  if (!IsControllerRefreshEnabled()) return;
  for (TargetEntry& entry : m_selection) {
    if (entry.second || !entry.first ||
        !entry.first->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                        Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA)) {
      continue;
    }
    VLKCOMMON::DeferredReenumeratePredicate predicate;
    entry.first->Reenumerate(predicate);
    entry.second = true;
  }
}

bool CTarget::SelectLogicalDrives(const std::string& id) {
  if (!m_selection.empty() && !m_selection.front().first) return false;
  if (m_selection.empty()) return false;
  const Common::shared_ptr<Core::Device> root = m_selection.front().first;
  const std::vector<Common::shared_ptr<Core::Device>> searched = SelectedDevices();
  bool parameterError = false;
  if (id == "all") {
    DeviceList found = FindBelowSelection(LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, {});
    if (VLKSCL_PRIVATE::_gIsOfflineCLI) {
      const DeviceList remote = FindBelowSelection(RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME, {});
      for (auto it = remote.begin(); it != remote.end(); ++it) found.push_back(*it);
    }
    const DeviceList kept = FirstPerVolume(found);
    m_selection.clear();
    ReplaceSelection(kept);
  } else if (id.find('=') != std::string::npos) {
    SelectByAttributeFilter(id, LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
  } else if (AllCharactersMatch(isdigit, id)) {
    const DeviceList found = FindBelowSelection(LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                                {{LogicalDrive::ATTR_NAME_DRIVE_NUMBER, DecrementNumberText(id)}});
    if (!found.empty()) {
      m_selection.clear();
      ReplaceSelection(found);
    } else {
      const DeviceList remote = FirstPerVolume(FindBelowSelection(RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME, {}));
      DeviceList one;
      for (auto it = remote.begin(); it != remote.end(); ++it) {
        if ((*it)->GetValueFor(RemoteVolume::ATTR_NAME_VOLUME_NUMBER) != id) continue;
        one.push_back(*it);
        break;
      }
      m_selection.clear();
      ReplaceSelection(one);
    }
  } else {
    CError::PrintError(m_printer, "Invalid parameters. \"logicaldrive " + id + "\"", "", 1);
    parameterError = true;
  }
  if (m_selection.empty()) {
    // With the logical drives never read, "does not have a logicaldrive
    // identified by 1" would tell the failed read as a controller without
    // it: "ctrl slot=0 show config ; ctrl slot=0 ld 1 delete forced" on
    // single-controller.json with the controller's identify refused after
    // the first command's said so of a controller that holds it.
    if (EndsInFailedRead(searched)) return false;
    if (id == "all") {
      CError::PrintError(
          m_printer,
          root->HasAttributeAndIs(
              Interface::StorageMod::ArrayController::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD,
              Interface::StorageMod::ArrayController::ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE)
              ? "One or more drives are locked due to a missing controller password."
              : "The specified device does not have any logical drives.",
          "", 1);
    } else {
      CError::PrintError(m_printer, "The specified device does not have a logicaldrive identified by " + id + "\"",
                         "", 1);
    }
    return false;
  }
  return !parameterError;
}
