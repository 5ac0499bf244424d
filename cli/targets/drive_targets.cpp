// Physical drives, ports, SEPs, storage enclosures and tape drives as the
// last level of a target.

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/targets/drive_lists.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/target.h"
#include "cli/targets/unread_drives.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_storage_system.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/device_association.h"
#include "core/device_operation.h"
#include "core/mod_root.h"

namespace {

namespace Array = Interface::StorageMod::Array;
namespace Drive = Interface::StorageMod::PhysicalDrive;
namespace Enclosure = Interface::StorageMod::StorageEnclosure;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

bool IsType(const Common::shared_ptr<Core::Device>& device, const char* type) {
  return device && device->HasAttributeAndIs(ATTR_NAME_TYPE, type);
}

DeviceList Find(const Common::shared_ptr<Core::Device>& root, const std::string& type,
                const std::vector<std::pair<std::string, std::string>>& criteria = {}) {
  DeviceList found;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(MakeCriterion(ATTR_NAME_TYPE, type));
  for (const auto& [name, value] : criteria) finder.AddCriterion(MakeCriterion(name, value));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

void Append(DeviceList& to, const DeviceList& from) {
  for (auto it = from.begin(); it != from.end(); ++it) to.push_back(*it);
}

// Each device once, at its first place.
DeviceList Distinct(const DeviceList& devices) {
  DeviceList kept;
  std::vector<Core::Device*> seen;
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    if (std::find(seen.begin(), seen.end(), it->get()) != seen.end()) continue;
    seen.push_back(it->get());
    kept.push_back(*it);
  }
  return kept;
}

// The device that holds a controller: its parent when that is not the
// root of the tree.
Common::shared_ptr<Core::Device> MovedUp(const Common::shared_ptr<Core::Device>& root) {
  if (!IsType(root, Array::ATTR_VALUE_TYPE_ARRAY) &&
      !IsType(root, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    return root;
  }
  const Common::shared_ptr<Core::Device> parent = root->GetParent();
  if (!parent || Core::IsModRoot(*parent)) return root;
  return parent;
}

// The controller a device belongs to: itself or the nearest one above
// (GetControllerOfDevice for a target's root, as every discovered
// controller carries its controller name).
Common::shared_ptr<Core::Device> ControllerOf(Common::shared_ptr<Core::Device> device) {
  while (device && !IsType(device, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    device = device->GetParent();
  }
  return device;
}

bool IsSolidState(const Common::shared_ptr<Core::Device>& d) {
  return d->HasAttributeAndIs(Drive::ATTR_NAME_INTERFACE, Drive::ATTR_VALUE_INTERFACE_SAS_SSD) ||
         d->HasAttributeAndIs(Drive::ATTR_NAME_INTERFACE, Drive::ATTR_VALUE_INTERFACE_SATA_SSD);
}

// Tells, with error code 1, each part of the typed drive list id that
// names no drive below roots, read or unread, as typed ("1i:1:99", not
// the list's upper-cased "1I:1:99"; "1:10-1:12" whole); the empty places
// of a range that names some drive are passed over quietly, as the list
// passes them over.
void TellPartsNamingNoDrive(CLIPrinter& printer, const std::string& id,
                            const std::vector<Common::shared_ptr<Core::Device>>& roots, bool ssdOnly) {
  for (const std::string& typed : SplitString(id, ",")) {
    const std::vector<std::string> items = SplitString(ParsePhysicalDriveList(typed, printer, true), ",");
    bool there = false;
    for (const std::string& item : items) {
      for (const auto& root : roots) {
        std::string itemError;
        bool unassigned = false;
        bool wildcard = false;
        there = there || !UnreadDrivesNamed(ControllerOf(root), item).empty() ||
                !ParseDriveList(ControllerOf(root), itemError, item, "", unassigned, wildcard).empty();
      }
    }
    if (!items.empty() && !there) {
      CError::PrintError(printer,
                         std::string("The specified controller does not have any") + (ssdOnly ? " SSD" : "") +
                             " physical drives identified by '" + typed + "'",
                         "", 1);
    }
  }
}

}  // namespace

bool EndsInFailedRead(const std::vector<Common::shared_ptr<Core::Device>>& roots) {
  for (const auto& root : roots) {
    const Common::shared_ptr<Core::Device> controller = ControllerOf(root);
    if (!controller) continue;
    if (controller->HasAttribute(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_LOGICAL_DRIVES) ||
        controller->HasAttributeAndIs(
            Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_STATE,
            Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR)) {
      CError::SetErrorCode(1);
      return true;
    }
  }
  return false;
}

void CTarget::KeepSolidStateDrives(DeviceList& list) {
  DeviceList kept;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (IsSolidState(*it)) kept.push_back(*it);
  }
  list = kept;
}

bool CTarget::SelectPhysicalDrives(const std::string& id, const std::string& arrayId, bool ssdOnly) {
  if (!m_selection.empty() && !m_selection.front().first) return false;
  std::vector<Common::shared_ptr<Core::Device>> roots;
  for (const TargetEntry& entry : m_selection) {
    const Common::shared_ptr<Core::Device> root = id == "all" ? MovedUp(entry.first) : entry.first;
    bool seen = false;
    for (const auto& r : roots) seen = seen || r.get() == root.get();
    if (!seen) roots.push_back(root);
  }

  if (id.find('=') != std::string::npos) {
    SelectByAttributeFilter(id, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  } else if (id == "allunassigned" || id == "all") {
    DeviceList found;
    for (const auto& root : roots) {
      if (id == "allunassigned") {
        Append(found, Find(root, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                           {{Drive::ATTR_NAME_DRIVE_TYPE, Drive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED}}));
      } else if (!arrayId.empty()) {
        Append(found, Find(root, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
      } else {
        for (auto child = root->ChildrenBegin(); child != root->ChildrenEnd(); ++child) {
          if (!IsType(*child, Array::ATTR_VALUE_TYPE_ARRAY) || !(*child)->HasAssociation(Array::ASSOCIATION_SPARE_DRIVE)) {
            continue;
          }
          const Common::shared_ptr<Core::DeviceAssociation> spares =
              (*child)->GetAssociation(Array::ASSOCIATION_SPARE_DRIVE);
          if (!spares) continue;
          for (auto it = spares->Begin(); it != spares->End(); ++it) found.push_back(*it);
        }
        DeviceList transient;
        Core::DeviceFinder finder(root);
        finder.AddCriterion(MakeCriterion(ATTR_NAME_TYPE, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
        finder.AddRequiredAssociation(Array::ASSOCIATION_TRANSIENT_DATA_DRIVE);
        finder.Find(transient, Core::DeviceFinder::kDepthFirst);
        Append(found, transient);
        Append(found, Find(root, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                           {{Drive::ATTR_NAME_DRIVE_TYPE, Drive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED}}));
        // The drives in HBA mode, or with it pending, are one group in the
        // order found.
        const DeviceList drives = Find(root, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
        for (auto it = drives.begin(); it != drives.end(); ++it) {
          if ((*it)->HasAttributeAndIs(Drive::ATTR_NAME_DRIVE_TYPE, Drive::ATTR_VALUE_DRIVE_TYPE_HBA_MODE) ||
              (*it)->HasAttributeAndIs(Drive::ATTR_NAME_DRIVE_TYPE, Drive::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING)) {
            found.push_back(*it);
          }
        }
        Append(found, Find(root, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN));
        DeviceList data;
        Core::DeviceFinder dataFinder(root);
        dataFinder.AddCriterion(MakeCriterion(ATTR_NAME_TYPE, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
        dataFinder.AddRequiredAssociation(Array::ASSOCIATION_DATA_DRIVE);
        dataFinder.Find(data, Core::DeviceFinder::kDepthFirst);
        Append(found, data);
      }
    }
    // A listing shows a spare under each array it serves, once per array;
    // a command that acts on the drives takes such a spare once. Twice,
    // "ctrl slot=0 pd all modify failpd forced" on spares-lab.json disabled
    // 1I:1:7 (the spare of arrays A and B) and then named it among the
    // drives "not disabled".
    if (m_lockMode) found = Distinct(found);
    if (ssdOnly) KeepSolidStateDrives(found);
    m_selection.clear();
    ReplaceSelection(found);
    m_arrayLabel = id == "all" ? arrayId : std::string();
    if (id == "all" && !arrayId.empty()) KeepArrayDrives(arrayId);
  } else {
    const std::string expanded = ParsePhysicalDriveList(id, m_printer, true);
    DeviceList found;
    std::string error;
    Common::shared_ptr<Core::Device> refusing;
    for (const auto& root : roots) {
      if (expanded.empty() || !error.empty()) break;
      bool unassigned = false;
      bool wildcard = false;
      refusing = ControllerOf(root);
      Append(found, ParseDriveList(refusing, error, expanded, "", unassigned, wildcard));
    }
    // A drive whose identify failed, named as a listing shows it, is there:
    // "does not have any physical drives identified by '1:0'" for "pd 1:0
    // show" with IDENTIFY PHYSICAL DRIVE refused (ssd-caching-lab.json)
    // told the failed read as a drive that is not there. The target finds
    // nothing, and the dispatch tells the drive's failed read.
    if (found.empty() || error.compare(0, std::string(kNoSuchDriveError).size(), kNoSuchDriveError) == 0) {
      for (const auto& root : roots) {
        for (const auto& drive : UnreadDrivesNamed(ControllerOf(root), expanded)) m_unreadDrivesNamed.push_back(drive);
      }
      if (!m_unreadDrivesNamed.empty()) {
        // Each item is answered: one that names no drive, read or unread,
        // is told as not there, so that "pd 2:0,9:9" with 2:0's identify
        // refused does not drop 9:9 unsaid.
        TellPartsNamingNoDrive(m_printer, id, roots, ssdOnly);
        m_selection.clear();
        CError::SetErrorCode(1);
        return false;
      }
    }
    // A drive the user named that is not there, or named twice, fails the
    // command: with only the drives found before it, "pd 1I:1:1,1I:1:99
    // modify led=on" would blink 1I:1:1 and end in exit 0, 1I:1:99 dropped
    // unsaid. A part that names no drive is told as a list naming nothing is.
    const bool noSuchDrive = error.compare(0, std::string(kNoSuchDriveError).size(), kNoSuchDriveError) == 0;
    if (noSuchDrive && !found.empty()) {
      if (!ToldUnreadDriveList(m_printer, refusing, "")) TellPartsNamingNoDrive(m_printer, id, roots, ssdOnly);
      CError::SetErrorCode(1);
      m_selection.clear();
      return false;
    }
    if (RefusedPartOfDriveList(m_printer, refusing, error, !found.empty())) {
      m_selection.clear();
      return false;
    }
    if (ssdOnly) KeepSolidStateDrives(found);
    m_selection.clear();
    for (auto it = found.begin(); it != found.end(); ++it) m_selection.emplace_back(*it, false);
  }

  if (!m_selection.empty()) return true;
  // With the drives never read, "does not have any physical drives" would
  // tell the failed read as a controller without drives: "ctrl slot=2 pd
  // all show" on two-arrays.json with logical drive 1's configuration
  // refused said so before the read's error.
  if (EndsInFailedRead(roots)) return false;
  if (id == "all") {
    CError::PrintError(m_printer,
                       ssdOnly ? "The specified controller does not have any SSD physical drives on it."
                               : "The specified controller does not have any physical drives on it.",
                       "", 1);
  } else {
    CError::PrintError(m_printer,
                       std::string("The specified controller does not have any") + (ssdOnly ? " SSD" : "") +
                           " physical drives identified by '" + id + "'",
                       "", 1);
  }
  return false;
}

bool CTarget::SelectPorts(const std::string& id) {
  if (!m_selection.empty() && !m_selection.front().first) return false;
  const std::vector<Common::shared_ptr<Core::Device>> roots = SelectedDevices();
  const DeviceList ports = FindBelowSelection(Interface::StorageMod::Port::ATTR_VALUE_TYPE_PORT, {});
  DeviceList chosen;
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    if (id == "all") {
      chosen.push_back(*it);
    } else if ((*it)->HasAttribute(Interface::StorageMod::Port::ATTR_NAME_PORT_NAME)) {
      std::string name = (*it)->GetValueFor(Interface::StorageMod::Port::ATTR_NAME_PORT_NAME);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (name == id) {
        chosen.push_back(*it);
        break;
      }
    }
  }
  m_selection.clear();
  ReplaceSelection(chosen);
  if (m_selection.empty() && EndsInFailedRead(roots)) return false;
  return !PrintErrorIf(m_printer, m_selection.empty(),
                       "The specified controller does not have any ports identified by '" + id + "'");
}

bool CTarget::SelectSEPs(const std::string& id) {
  if (!m_selection.empty() && !m_selection.front().first) return false;
  const std::vector<Common::shared_ptr<Core::Device>> roots = SelectedDevices();
  const DeviceList enclosures = FindBelowSelection(Enclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, {});
  for (auto it = enclosures.begin(); it != enclosures.end(); ++it) {
    if (!(*it)->HasOperation(Enclosure::OPERATION_DISCOVER_SEPS)) continue;
    (*it)->Perform((*it)->GetOperation(Enclosure::OPERATION_DISCOVER_SEPS));
  }
  std::string number = id;
  number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
  std::vector<std::pair<std::string, std::string>> criteria;
  if (id != "all") criteria.emplace_back(Interface::StorageMod::SEP::ATTR_NAME_DEVICE_NUMBER, ToUpperText(number));
  const DeviceList seps = FindBelowSelection(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP, criteria);
  m_selection.clear();
  for (auto it = seps.begin(); it != seps.end(); ++it) {
    (*it)->Refresh();
    m_selection.emplace_back(*it, false);
  }
  if (!m_selection.empty()) return true;
  if (EndsInFailedRead(roots)) return false;
  CError::PrintError(m_printer,
                     id == "all" ? "The specified device does not have any configurable SEPs."
                                 : "The specified device does not have a SEP identified by " + ToUpperText(id) + "\"",
                     "", 1);
  return false;
}

bool CTarget::SelectStorageEnclosures(const std::string& id) {
  if (!m_selection.empty() && !m_selection.front().first) return false;
  const std::vector<Common::shared_ptr<Core::Device>> roots = SelectedDevices();
  const DeviceList enclosures = FindBelowSelection(Enclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, {});
  DeviceList chosen;
  const auto [name, value] = SplitNameValue(id, '=');
  const std::vector<std::string> parts = SplitQuoted(id, false, ':');
  for (auto it = enclosures.begin(); it != enclosures.end(); ++it) {
    const Common::shared_ptr<Core::Device>& e = *it;
    if (id == "all") {
      chosen.push_back(e);
    } else if (name == "serialnumber") {
      if (e->HasAttribute(Enclosure::ATTR_NAME_SERIAL_NUMBER) &&
          e->GetValueFor(Enclosure::ATTR_NAME_SERIAL_NUMBER).find(ToUpperText(value)) != std::string::npos) {
        chosen.push_back(e);
        break;
      }
    } else if (parts.size() == 2) {
      if (e->HasAttributeAndIs(Enclosure::ATTR_NAME_PORT, ToUpperText(parts[0])) &&
          e->HasAttributeAndIs(Enclosure::ATTR_NAME_BOX, ToUpperText(parts[1]))) {
        chosen.push_back(e);
      }
    } else if (parts.size() == 1) {
      if (!e->HasAttribute(Enclosure::ATTR_NAME_PORT) &&
          e->HasAttributeAndIs(Enclosure::ATTR_NAME_BOX, ToUpperText(parts[0]))) {
        chosen.push_back(e);
      }
    }
  }
  m_selection.clear();
  ReplaceSelection(chosen);
  if (!m_selection.empty()) return true;
  if (EndsInFailedRead(roots)) return false;
  CError::PrintError(m_printer,
                     id == "all" ? "The specified device does not have any storage enclosures."
                                 : "The specified device does not have a Storage Enclosure identified by " +
                                       ToUpperText(id) + "\"",
                     "", 1);
  return false;
}

bool CTarget::SelectTapeDrives(const std::string& id) {
  if (!m_selection.empty() && !m_selection.front().first) return false;
  if (id != "all") {
    CError::PrintError(
        m_printer, "<controller> td all show [detail] is currently the only syntax supported for targeting tape drives.",
        "", 1);
    return false;
  }
  const std::vector<Common::shared_ptr<Core::Device>> searched = SelectedDevices();
  DeviceList found;
  std::vector<Core::Device*> roots;
  for (const TargetEntry& entry : m_selection) {
    Common::shared_ptr<Core::Device> root = entry.first;
    if (IsType(root, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
      const Common::shared_ptr<Core::Device> parent = root->GetParent();
      if (IsType(parent, Interface::StorageMod::StorageSystem::ATTR_VALUE_TYPE_STORAGE_SYSTEM)) root = parent;
    }
    if (std::find(roots.begin(), roots.end(), root.get()) != roots.end()) continue;
    roots.push_back(root.get());
    Append(found, Find(root, Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE));
  }
  m_selection.clear();
  ReplaceSelection(found);
  if (m_selection.empty() && EndsInFailedRead(searched)) return false;
  return !PrintErrorIf(m_printer, m_selection.empty(),
                       "The specified controller does not have any tape drives identified by '" + id + "'");
}
