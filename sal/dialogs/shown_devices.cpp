#include "sal/dialogs/shown_devices.h"

#include "common/map.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;
namespace LogicalDriveNames = Interface::StorageMod::LogicalDrive;

Common::map<std::string, std::string>& Remembered() {
  static Common::map<std::string, std::string> identities;
  return identities;
}

void Append(std::string& identity, const std::string& part) { identity.append(part).append("|"); }

std::string VolumeIdentifier(const Common::shared_ptr<Core::Device>& drive) {
  return drive->GetValueFor(LogicalDriveNames::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
}

void AppendArrayDrives(std::string& identity, const Common::shared_ptr<Core::Device>& array) {
  if (!array || !array->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY")) return;
  const IdList drives = GetArrayDataDriveIds(array);
  for (auto it = drives.begin(); it != drives.end(); ++it) Append(identity, *it);
}

// An array made again on the drives of one deleted holds new volumes.
void AppendArrayVolumes(std::string& identity, const Common::shared_ptr<Core::Device>& array) {
  if (!array->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY")) return;
  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList volumes;
  finder.Find(volumes, Core::DeviceFinder::kDepthFirst);
  for (auto it = volumes.begin(); it != volumes.end(); ++it) Append(identity, VolumeIdentifier(*it));
}

}  // namespace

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
    for (const char* name : {"ATTR_NAME_PORT", "ATTR_NAME_BOX", "ATTR_NAME_BAY"}) Append(identity, device->GetValueFor(name));
  } else {
    AppendArrayDrives(identity, device);
    AppendArrayVolumes(identity, device);
  }
  return identity;
}

void RememberShownDevices(const Common::vector<std::string>& ids) {
  ForgetShownDevices();
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    const Common::shared_ptr<Core::Device> device = SALGlobals.m_deviceManager.GetDevice(*it);
    if (device) Remembered()[*it] = DeviceIdentity(device);
  }
}

void RememberShownDevice(const Common::shared_ptr<Core::Device>& device) {
  if (device) Remembered()[DeviceId(device)] = DeviceIdentity(device);
}

void ForgetShownDevices() { Remembered().clear(); }

std::string ShownIdentity(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return std::string();
  const auto entry = Remembered().find(DeviceId(device));
  return entry != Remembered().end() ? entry->second : DeviceIdentity(device);
}

bool IsShownDevice(const std::string& id, const Common::shared_ptr<Core::Device>& now) {
  if (!now || !now->IsValid()) return false;
  const auto entry = Remembered().find(id);
  return entry == Remembered().end() || entry->second == DeviceIdentity(now);
}

}  // namespace VLKSAL_PRIVATE
