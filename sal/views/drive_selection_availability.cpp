#include "sal/views/drive_selection_availability.h"

#include <string>

#include "common/string_utils.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/device_operation.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_physical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

// Every selected id names a device at or below the master device that
// offers operation.
bool EverySelectedDeviceOffers(const char* operation) {
  const DevicePtr& master = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!master) return false;
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  for (auto it = selected.begin(); it != selected.end(); ++it) {
    Core::DeviceFinder finder(master);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(*it)));
    finder.AddRequiredOperation(operation);
    if (!finder.FindFirst(Core::DeviceFinder::kDepthFirst)) return false;
  }
  return true;
}

// The drive group of id in the creation's capability tree: the path of
// the drive's first entry less its last id-length characters (the path
// ends with the id, so the key is the path of the entry's parents and its
// "|"). False when the tree does not offer the drive.
bool DriveGroupKey(const Common::shared_ptr<Core::Capability>& root, const std::string& id, std::string& key) {
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(id)));
  Core::CapabilityFinder::Result matches;
  Core::CapabilityFinder::Paths paths;
  // Also named `Core::CapabilityFinder::FindWithPaths`.
  finder.FindDescendantPaths(matches, paths);
  if (paths.empty()) return false;
  const std::string& path = *paths.begin();
  if (path.empty()) return false;
  key = path.size() > id.size() ? path.substr(0, path.size() - id.size()) : std::string();
  return true;
}

}  // namespace

bool IsDeviceBlinkAvailable() {
  if (SALGlobals.m_selectedDeviceIds.empty()) return false;
  // A drive's blink carries the controller's blink name.
  return EverySelectedDeviceOffers(Interface::StorageMod::ArrayController::OPERATION_WRITE_DEVICE_BLINK);
}

bool IsEraseDrivesAvailable() {
  if (SALGlobals.m_selectedDeviceIds.size() < 2) return false;
  return EverySelectedDeviceOffers(Interface::ConfigMod::PhysicalDrive::OPERATION_WRITE_ERASE_DRIVE);
}

bool IsCreateArrayAvailable(std::int32_t& reason) {
  const DevicePtr master = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!master || !master->HasOperation(Interface::ConfigMod::ArrayController::OPERATION_WRITE_CREATE_ARRAY)) {
    reason = kCreateArrayNotOffered;
    return false;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = master->GetOperation(Interface::ConfigMod::ArrayController::OPERATION_WRITE_CREATE_ARRAY);
  const Common::shared_ptr<Core::Capability> root =
      operation ? operation->pCapabilities(master) : Common::shared_ptr<Core::Capability>();

  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  std::string reference;
  bool mixed = false;
  for (auto it = selected.begin(); it != selected.end(); ++it) {
    std::string key;
    if (!root || !DriveGroupKey(root, *it, key)) {
      reason = kCreateArrayDriveNotOffered;
      return false;
    }
    if (it == selected.begin()) {
      reference = key;
    } else if (key != reference) {
      mixed = true;  // the walk goes on: a drive not offered still wins
    }
  }
  if (mixed) {
    reason = kCreateArrayMixedGroups;
    return false;
  }

  // The limit of the first drive's interface; without a first drive that
  // resolves there is no interface to read, and no array to make.
  const DevicePtr first = selected.empty() ? DevicePtr() : SALGlobals.m_deviceManager.GetDevice(selected[0]);
  if (!first) {
    reason = kCreateArrayNotOffered;
    return false;
  }
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Interface::StorageMod::Array::ATTR_NAME_INTERFACE,
                                      Core::AttributeValue(first->GetValueFor(Interface::StorageMod::PhysicalDrive::ATTR_NAME_INTERFACE))));
  Core::CapabilityFinder::Result interfaces;
  finder.FindDescendants(interfaces);
  if (!interfaces.empty()) {
    const Common::shared_ptr<Core::Capability>& limit = *interfaces.begin();
    if (limit && limit->HasAttribute(Interface::NIMBMod::Capability::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM)) {
      const int maximum = Common::StringToNumber(limit->GetValueFor(Interface::NIMBMod::Capability::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM));
      if (maximum > 0 && selected.size() > static_cast<unsigned int>(maximum)) {
        reason = kCreateArrayTooManyDrives;
        return false;
      }
    }
  }
  return true;
}

}  // namespace VLKSAL_PRIVATE
