/*
 * Detects devices that changed between the moment a page showed them and the moment its answers
 * arrive. For each id the current dialog session keeps a text built by DeviceIdentity;
 * CheckShownDevice builds it again and refuses on a difference. RememberShownDevices starts a new
 * set, RememberShownDevice and RememberOfferedDevices add to it, and RememberDevicesAfterRun
 * brings it up to date. A second record in the session holds a controller's arrays and logical
 * drives, stored by RememberShownConfiguration and compared by CheckShownConfiguration.
 */
#include "sal/dialogs/shown_devices.h"

#include "common/map.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"
#include "sal/dialogs/dialog_session.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/sal_globals.h"
#include "sal/views/device_details.h"
#include "sal/views/physical_drive_display_name.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;
namespace LogicalDriveNames = Interface::StorageMod::LogicalDrive;

typedef ShownDevice Shown;

const char kNoLongerValid[] = "STR_ERROR_DEVICE_NO_LONGER_VALID";

Common::map<std::string, Shown>& Remembered() { return CurrentDialogSession().shownDevices; }

// The bar closes each part, empty ones too, so that neighbours cannot run together: "ab" and "c"
// give "ab|c|", while "a" and "bc" give "a|bc|".
void Append(std::string& identity, const std::string& part) { identity.append(part).append("|"); }

std::string VolumeIdentifier(const Common::shared_ptr<Core::Device>& drive) {
  return drive->GetValueFor(LogicalDriveNames::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
}

void AppendArrayDrives(std::string& identity, const Common::shared_ptr<Core::Device>& array) {
  // A logical drive's parent may be null or something other than an array; its identity then has
  // no drive ids.
  if (!array || !array->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY")) return;
  const IdList drives = GetArrayDataDriveIds(array);
  for (auto it = drives.begin(); it != drives.end(); ++it) Append(identity, *it);
}

// An array made again on the drives of one deleted holds new volumes.
void AppendArrayVolumes(std::string& identity, const Common::shared_ptr<Core::Device>& array) {
  // The null test of AppendArrayDrives is not repeated, since DeviceIdentity returns for a null
  // device before it gets here.
  if (!array->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY")) return;
  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList volumes;
  finder.Find(volumes, Core::DeviceFinder::kDepthFirst);
  for (auto it = volumes.begin(); it != volumes.end(); ++it) Append(identity, VolumeIdentifier(*it));
}

// The name the client shows the device under: the label of its details
// page; a drive the lists have not registered yet by its drive name; else
// its id.
std::string ShownName(const std::string& id, const Common::shared_ptr<Core::Device>& device) {
  const VLKSAL::DevicePropertySections page = VLKSAL::GetDeviceDetails(id, 0, false);
  if (!page.empty()) {
    for (auto it = page[0].second.begin(); it != page[0].second.end(); ++it) {
      if (it->first == "LABEL" && !it->second.empty()) return it->second;
    }
  }
  if (device->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
    return GetPhysicalDriveDisplayName(device);
  return id;
}

Common::shared_ptr<Core::Device> OfferedDevice(const std::string& id);

void Remember(const std::string& id, const Common::shared_ptr<Core::Device>& device) {
  if (!device || id.empty()) return;
  Remembered()[id].identity = DeviceIdentity(device);
  // An array's page shows its drives as well.
  if (!device->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY")) return;
  const IdList drives = GetArrayDataDriveIds(device);
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    // A drive already recorded keeps the identity it was shown with; writing it anew could hide a
    // change made since.
    if (Remembered().find(*it) != Remembered().end()) continue;
    if (const Common::shared_ptr<Core::Device> drive = OfferedDevice(*it)) Remembered()[*it].identity = DeviceIdentity(drive);
  }
}

// The device of the master device's tree that id names; a page may offer
// a device the client's lists have not registered yet.
Common::shared_ptr<Core::Device> OfferedDevice(const std::string& id) {
  const Common::shared_ptr<Core::Device> registered = SALGlobals.m_deviceManager.GetDevice(id);
  // The registry's answer counts when the device carries the very id asked for; otherwise the
  // master's tree is searched.
  if (registered && DeviceId(registered) == id) return registered;
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!master) return Common::shared_ptr<Core::Device>();
  Core::DeviceFinder finder(master);
  finder.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_UNIQUE_ID, id));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

// The arrays and logical drives under controller, by id: each identity
// with what a change of its layout alters (a logical drive's RAID level
// and size), and its shown name.
Common::map<std::string, Shown> ConfigurationOf(const Common::shared_ptr<Core::Device>& controller) {
  Common::map<std::string, Shown> configuration;
  if (!controller) return configuration;
  for (const char* type : {"ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE, type));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (auto it = found.begin(); it != found.end(); ++it) {
      Shown& shown = configuration[DeviceId(*it)];
      shown.identity = DeviceIdentity(*it);
      // These parts are added here and not in DeviceIdentity, so a new RAID level or size by
      // itself makes CheckShownConfiguration refuse but not CheckShownDevice.
      for (const char* name : {LogicalDriveNames::ATTR_NAME_RAID, LogicalDriveNames::ATTR_NAME_USEABLE_BLOCKS})
        Append(shown.identity, (*it)->GetValueFor(name));
      // The name is stored now because a device that is gone later can no longer be asked for it.
      shown.name = ShownName(DeviceId(*it), *it);
    }
  }
  return configuration;
}

}  // namespace

// Returns an empty text for a null device alone, because each Append adds at least a bar; an empty
// identity can therefore mark a device as no longer usable. A physical drive with serial S1 at
// port 1I, box 1, bay 3 and a data role gives
// "ATTR_VALUE_TYPE_PHYSICAL_DRIVE|S1|1I|1|3|ATTR_VALUE_DRIVE_TYPE_DATA|".
std::string DeviceIdentity(const Common::shared_ptr<Core::Device>& device) {
  std::string identity;
  if (!device) return identity;
  const std::string type = device->GetValueFor(DeviceNames::ATTR_NAME_TYPE);
  Append(identity, type);
  Append(identity, device->GetValueFor("ATTR_NAME_SERIAL_NUMBER"));
  if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
    Append(identity, VolumeIdentifier(device));
    AppendArrayDrives(identity, device->GetParent());
  } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
    // Its role too: a drive offered as free or as a spare that another
    // client has since made an array's data drive is not the drive offered.
    for (const char* name : {"ATTR_NAME_PORT", "ATTR_NAME_BOX", "ATTR_NAME_BAY", "ATTR_NAME_DRIVE_TYPE"})
      Append(identity, device->GetValueFor(name));
  } else {
    // For a device that is not an array, such as a controller, both calls add nothing, and type
    // and serial number remain.
    AppendArrayDrives(identity, device);
    AppendArrayVolumes(identity, device);
  }
  return identity;
}

// Keeps, per id a page shows, the identity its device had then, so that a
// submission acts only on what the page showed (CheckShownDevice). It reads
// the tree in memory only: no controller command, and no page, text or
// result changes.
void RememberShownDevices(const Common::vector<std::string>& ids) {
  // Clearing first drops the ids of the page before. An id that resolves to no device stays
  // unrecorded, and CheckShownDevice refuses unrecorded ids.
  ForgetShownDevices();
  for (auto it = ids.begin(); it != ids.end(); ++it) Remember(*it, SALGlobals.m_deviceManager.GetDevice(*it));
}

void RememberShownDevice(const Common::shared_ptr<Core::Device>& device) { Remember(DeviceId(device), device); }

void RememberDevicesAfterRun(const Common::vector<std::string>& ids) {
  for (auto it = Remembered().begin(); it != Remembered().end(); ++it) {
    const Common::shared_ptr<Core::Device> now = SALGlobals.m_deviceManager.GetDevice(it->first);
    if (now && now->IsValid()) {
      // The current state becomes the new reference: a free drive that has become a data drive
      // would otherwise be refused for its changed role.
      it->second.identity = DeviceIdentity(now);
    } else {
      // The entry is blanked, not erased: IsRemembered stays true, so DevicesNamedBy still reports
      // the id, and CheckShownDevice then refuses it.
      it->second.identity.clear();
    }
  }
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    if (Remembered().find(*it) != Remembered().end()) continue;
    const Common::shared_ptr<Core::Device> now = SALGlobals.m_deviceManager.GetDevice(*it);
    if (now && now->IsValid()) Remember(*it, now);
  }
}

void ForgetShownDevices() { Remembered().clear(); }

void RememberOfferedDevices(const VLKSAL::OperationControlList& controls) {
  auto rememberNamed = [](const std::string& text) {
    const IdList parts = SplitAtBar(text);
    for (auto id = parts.begin(); id != parts.end(); ++id) {
      // Fields with these prefixes are skipped before the lookup, which may search the whole tree;
      // rfind at position 0 tests the start of the text alone. Ids already remembered keep their
      // earlier identity.
      if (id->empty() || id->rfind("ATTR_", 0) == 0 || id->rfind("STR_", 0) == 0 || IsRemembered(*id)) continue;
      const Common::shared_ptr<Core::Device> device = OfferedDevice(*id);
      if (device) Remember(*id, device);
    }
  };
  for (auto control = controls.begin(); control != controls.end(); ++control) {
    for (auto value = control->m_Values.begin(); value != control->m_Values.end(); ++value) rememberNamed(*value);
    for (auto property = control->m_Properties.begin(); property != control->m_Properties.end(); ++property)
      rememberNamed(property->second);
    for (auto value = control->m_AuxiliaryValues.begin(); value != control->m_AuxiliaryValues.end(); ++value)
      rememberNamed(*value);
    for (auto group = control->m_ChildControls.begin(); group != control->m_ChildControls.end(); ++group)
      RememberOfferedDevices(group->second);
  }
}

Common::vector<std::string> DevicesNamedBy(const Common::vector<Common::pair<std::string, std::string> >& answers) {
  Common::vector<std::string> ids;
  for (auto answer = answers.begin(); answer != answers.end(); ++answer) {
    const IdList parts = SplitAtBar(answer->second);
    for (auto id = parts.begin(); id != parts.end(); ++id) {
      if (id->empty()) continue;
      // A remembered id is reported even when its device is gone, so that a check can still refuse
      // it. Other fields count when a registered device has exactly that id, so in "id1|256" the
      // 256 drops out unless a device has it as its id. Duplicates stay in the result.
      if (IsRemembered(*id)) {
        ids.push_back(*id);
        continue;
      }
      const Common::shared_ptr<Core::Device> device = SALGlobals.m_deviceManager.GetDevice(*id);
      if (device && DeviceId(device) == *id) ids.push_back(*id);
    }
  }
  return ids;
}

bool CheckShownDevice(const std::string& id, const Common::shared_ptr<Core::Device>& now,
                      Common::vector<std::string>& refusals) {
  const auto entry = Remembered().find(id);
  // An id that was not remembered and one with a blanked identity are treated alike: both are
  // refused.
  const bool shown = entry != Remembered().end() && !entry->second.identity.empty();
  if (shown && now && now->IsValid() && entry->second.identity == DeviceIdentity(now)) return true;
  refusals.push_back(kNoLongerValid);
  return false;
}

void RememberShownConfiguration(const Common::shared_ptr<Core::Device>& controller) {
  CurrentDialogSession().shownConfiguration = ConfigurationOf(controller);
}

// Leaves refusals untouched when nothing changed. If a logical drive has grown and an empty array
// has been added, refusals gets the message, then the drive's name as first shown, then the
// array's current name.
bool CheckShownConfiguration(const Common::shared_ptr<Core::Device>& controller, Common::vector<std::string>& refusals) {
  const Common::map<std::string, Shown>& shown = CurrentDialogSession().shownConfiguration;
  const Common::map<std::string, Shown> now = ConfigurationOf(controller);
  Common::vector<std::string> changed;
  // Gone or changed, by the name the page was opened with; then new.
  for (auto it = shown.begin(); it != shown.end(); ++it) {
    const auto read = now.find(it->first);
    if (read == now.end() || read->second.identity != it->second.identity) changed.push_back(it->second.name);
  }
  for (auto it = now.begin(); it != now.end(); ++it) {
    // A logical drive added to an array that was shown yields two names: the loop above reports
    // the array, whose identity lists its volumes, and this one reports the drive.
    if (shown.find(it->first) == shown.end()) changed.push_back(it->second.name);
  }
  if (changed.empty()) return true;
  refusals.push_back(kNoLongerValid);
  for (auto it = changed.begin(); it != changed.end(); ++it) refusals.push_back(*it);
  return false;
}

// True for a blanked entry too, so it tells that the id was recorded, not that its device is still
// usable.
bool IsRemembered(const std::string& id) { return Remembered().find(id) != Remembered().end(); }

}  // namespace VLKSAL_PRIVATE
