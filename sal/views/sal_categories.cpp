/*
 * Maps device ids to category texts and forwards selection changes to the device manager. An id is
 * first resolved to a device, whose type attribute then picks the category; controllers, arrays,
 * logical drives and physical drives are refined by a second test. The task categories build on
 * that result and try the controller lock only for a plain controller. The one state shared by
 * these functions is the global device manager.
 */
#include "sal/views/sal_categories.h"

#include <cstring>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace SM = Interface::StorageMod;

// Asks the manager first and walks the tree only when that finds nothing. Without a root device
// there is nothing to search, so the empty result is returned as it is.
DevicePtr ResolveDevice(const std::string& id) {
  _SALDeviceManager& manager = SALGlobals.m_deviceManager;
  DevicePtr device = manager.GetDevice(id);
  if (device || !manager.GetRootDevice()) return device;
  Core::DeviceFinder finder(manager.GetRootDevice());
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, id));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

}  // namespace

bool HasIdSuffix(const std::string& id, const char* suffix) {
  const std::size_t length = std::strlen(suffix);
  // The size test comes first because the subtraction would wrap around for a shorter id. For
  // "X:CM" the comparison starts at position 1 and matches; ":CM" alone does not.
  return id.size() > length && id.compare(id.size() - length, length, suffix) == 0;
}

std::string GetDeviceSALType(const std::string& id) {
  const DevicePtr device = ResolveDevice(id);
  if (!device) return std::string();
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type == SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
    // The suffix is taken from the id as it was passed in, because both managers resolve to a
    // device of the controller type and cannot be told apart by type.
    if (HasIdSuffix(id, ":CM")) return VLKSAL::SALTypeCacheManager;
    if (HasIdSuffix(id, ":EM")) return VLKSAL::SALTypeEncryptionManager;
    return VLKSAL::SALTypeCorvexController;
  }
  if (type == SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA) return VLKSAL::SALTypeHostBusAdapter;
  if (type == SM::Array::ATTR_VALUE_TYPE_ARRAY) {
    return device->HasAttributeAndIs(SM::Array::ATTR_NAME_ARRAY_TYPE, SM::Array::ATTR_VALUE_ARRAY_TYPE_CACHE)
               ? VLKSAL::SALTypeZephcacheArray
               : VLKSAL::SALTypeLogicalArray;
  }
  if (type == SM::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
    return device->HasAttributeAndIs(SM::LogicalDrive::ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                     SM::LogicalDrive::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE)
               ? VLKSAL::SALTypeZephcache
               : VLKSAL::SALTypeLogicalDrive;
  }
  if (type == SM::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {
    // Only an explicit unassigned value counts as unassigned; a drive without the attribute is
    // reported as assigned.
    return device->HasAttributeAndIs(SM::PhysicalDrive::ATTR_NAME_DRIVE_TYPE,
                                     SM::PhysicalDrive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)
               ? VLKSAL::SALTypeUnassignedDrive
               : VLKSAL::SALTypeAssignedDrive;
  }
  if (type == SM::Port::ATTR_VALUE_TYPE_PORT) return VLKSAL::SALTypePort;
  // A type with no category here is returned as its raw attribute value, so callers can receive a
  // text that is not one of the category constants.
  return type;
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

using VLKSAL_PRIVATE::SALGlobals;

Common::vector<std::string> GetSALTypes() {
  static const char* const kOffered[] = {
      SALTypeCorvexController, SALTypeHostBusAdapter,  SALTypeLogicalArray, SALTypeLogicalDrive,
      SALTypeSolidStateDevice, SALTypeUnassignedDrive, SALTypeAssignedDrive, SALTypeConfiguredDrive,
      SALTypeCacheManager,     SALTypeZephcacheArray,  SALTypeZephcache,    SALTypeEncryptionManager,
  };
  Common::vector<std::string> types;
  for (const char* type : kOffered) types.push_back(type);
  return types;
}

Common::vector<std::string> GetTaskCategories(const std::string& id) {
  Common::vector<std::string> tasks;
  // The ids of a controller's cache manager and encryption manager have categories of their own,
  // so they get diagnostics only and the lock is not tried for them.
  if (VLKSAL_PRIVATE::GetDeviceSALType(id) == SALTypeCorvexController) {
    const VLKSAL_PRIVATE::DevicePtr controller = VLKSAL_PRIVATE::ResolveDevice(id);
    if (SALGlobals.m_deviceManager.AcquireControllerLock(controller, false)) tasks.push_back(SALTaskConfiguration);
  }
  tasks.push_back(SALTaskDiagnostics);
  return tasks;
}

void ClearSelection(bool releaseMaster) {
  if (releaseMaster) {
    SALGlobals.m_deviceManager.ResetMasterDevice();
  } else {
    VLKSAL_PRIVATE::ClearDeviceSelection();
  }
}

// The manager's result is passed through unchanged, here and in DeselectDevice.
bool SelectDevice(const std::string& id) { return SALGlobals.m_deviceManager.ReenumerateDevice(id); }

bool DeselectDevice(const std::string& id) { return SALGlobals.m_deviceManager.DeselectDevice(id); }

}  // namespace VLKSAL
