#include "sal/views/device_details.h"

#include "core/attributes/nimbmod_device.h"
#include "sal/sal_globals.h"
#include "sal/views/adapter_port_tape_records.h"
#include "sal/views/array_record.h"
#include "sal/views/cache_records.h"
#include "sal/views/controller_record.h"
#include "sal/views/encryption_manager.h"
#include "sal/views/physical_drive_record.h"

namespace VLKSAL {

DevicePropertySections GetDeviceDetails(const std::string& id, int level, bool refresh) {
  using VLKSAL_PRIVATE::SALGlobals;
  DevicePropertySections page;
  int detail = level;
  if (level > 9) {
    detail = level - 10;
    refresh = true;
  }
  std::string wanted = id;
  if (wanted.empty()) {
    if (SALGlobals.m_selectedDeviceIds.size() != 1) return page;
    wanted = SALGlobals.m_selectedDeviceIds[0];
  }
  const Common::shared_ptr<Core::Device> device = SALGlobals.m_deviceManager.GetDevice(wanted);
  if (!device) return page;
  if (refresh) SALGlobals.m_deviceManager.RefreshDevice(device);
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  // A controller's cache nodes resolve to the controller; their suffix
  // tells them apart.
  const std::string suffix = wanted.size() >= 3 ? wanted.substr(wanted.size() - 3) : std::string();
  if (suffix == ":CC") return VLKSAL_PRIVATE::GetControllerCacheDetails(device, detail);
  if (suffix == ":CM") return VLKSAL_PRIVATE::GetCacheManagerDetails(device, detail);
  if (suffix == ":EM") return VLKSAL_PRIVATE::GetEncryptionManagerDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
      type == "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE") {
    page = VLKSAL_PRIVATE::GetPhysicalDriveDetails(device, detail);
  } else if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" || type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER") {
    page = VLKSAL_PRIVATE::GetControllerDetails(device, detail);
  } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
    page = VLKSAL_PRIVATE::GetArrayDetails(device, detail);
  } else if (type == "ATTR_VALUE_TYPE_HBA") {
    page = VLKSAL_PRIVATE::GetHostBusAdapterDetails(device, detail);
  } else if (type == "ATTR_VALUE_TYPE_PORT") {
    page = VLKSAL_PRIVATE::GetPortDetails(device, detail);
  } else if (type == "ATTR_VALUE_TYPE_TAPE_DRIVE") {
    page = VLKSAL_PRIVATE::GetTapeDriveDetails(device, detail);
  }
  return page;
}

}  // namespace VLKSAL
