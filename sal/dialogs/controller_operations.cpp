#include "sal/dialogs/controller_operations.h"

#include <set>
#include <string>

#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_encryption_factory.h"
#include "core/attributes/configmod_encryption_recovery.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "core/attributes/storagemod_device.h"
#include "core/capability.h"
#include "core/device_finder.h"
#include "core/device_operation.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace CAC = Interface::ConfigMod::ArrayController;
namespace SAC = Interface::StorageMod::ArrayController;
namespace DAC = Interface::DiagnosticMod::ArrayController;

const char kStorageSystemInfo[] = "OPERATION_READ_STORAGE_SYSTEM_INFO";

// Offered on other nodes (blink on the drives, caching on the controller's
// cache, encryption on its encryption manager) or run by no client.
const char* const kHeldBack[] = {
    CAC::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE,
    SAC::OPERATION_WRITE_CACHE_SETTINGS,
    "OPERATION_WRITE_CREATE_INITIATOR",
    SAC::OPERATION_WRITE_DEVICE_BLINK,
    CAC::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE,
    Interface::ConfigMod::Array::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE,
    DAC::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES,
    CAC::OPERATION_WRITE_FLUSH_DISABLE_CACHE,
    CAC::OPERATION_WRITE_INJECT_FAULT,
    DAC::OPERATION_READ_DEBUG_LOG,
    DAC::OPERATION_READ_PMS_DATA,
    DAC::OPERATION_WRITE_SET_PMS_STATE,
    SAC::OPERATION_READ_DEVICE_LED_INFO,
    Interface::StorageMod::Device::OPERATION_WRITE_BMIC_COMMAND,
    Interface::ConfigMod::Port::OPERATION_WRITE_SET_PORT_MODE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_LOGIN,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_MODE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_KEK,
    Interface::ConfigMod::VolumeEncryption::OPERATION_WRITE_SET_ENCRYPTION_REKEY,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES,
    Interface::ConfigMod::VolumeEncryption::OPERATION_WRITE_SET_ENCRYPTION_ENCODE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS,
    CAC::OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP,
    CAC::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR,
    CAC::OPERATION_WRITE_CREATE_CACHING_ARRAY,
};

typedef Common::shared_ptr<Core::Capability> CapabilityPtr;

// The parameter a capability class sets; empty without one.
std::string ParameterName(const CapabilityPtr& parameter) {
  return parameter ? parameter->GetValueFor(Interface::NIMBMod::Capability::ATTR_NAME_ATTRIBUTE_NAME) : std::string();
}

// Setting every port's mode at once is worth offering when a port of the
// controller has a mode parameter of two or more allowed values (the
// interface a port speaks is not a mode).
bool OffersAllPortsMode(const DevicePtr& controller) {
  // The controller holds the ports' operation under the same name.
  if (!controller->HasOperation(Interface::ConfigMod::Port::OPERATION_WRITE_SET_PORT_MODE)) return false;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Core::AttributeValue("ATTR_VALUE_TYPE_PORT")));
  Core::DeviceFinder::DeviceList ports;
  finder.Find(ports, Core::DeviceFinder::kDepthFirst);
  unsigned int largest = 0;
  for (auto port = ports.begin(); port != ports.end() && largest < 2; ++port) {
    if (!*port || !(*port)->HasOperation(Interface::ConfigMod::Port::OPERATION_WRITE_SET_PORT_MODE)) continue;
    const Common::shared_ptr<Core::DeviceOperation> operation =
        (*port)->GetOperation(Interface::ConfigMod::Port::OPERATION_WRITE_SET_PORT_MODE);
    const CapabilityPtr root = operation ? operation->pCapabilities(*port) : CapabilityPtr();
    if (!root) continue;
    for (auto parameter = root->Begin(); parameter != root->End(); ++parameter) {
      const std::string name = ParameterName(*parameter);
      if (name.empty() || name == "ATTR_NAME_INTERFACE") continue;
      unsigned int values = 0;
      for (auto value = (*parameter)->Begin(); value != (*parameter)->End(); ++value) {
        if (*value && (*value)->HasAttribute(name)) ++values;
      }
      if (values > largest) largest = values;
    }
  }
  return largest >= 2;
}

// The controller parameters are offered when there is one to set besides
// the right-physical-drive switch.
bool OffersControllerParameters(const DevicePtr& controller, const Common::shared_ptr<Core::DeviceOperation>& operation) {
  const CapabilityPtr root = operation->pCapabilities(controller);
  if (!root) return false;
  for (auto parameter = root->Begin(); parameter != root->End(); ++parameter) {
    if (!*parameter || !(*parameter)->HasAttribute(Interface::NIMBMod::Capability::ATTR_NAME_ATTRIBUTE_NAME)) continue;
    if (ParameterName(*parameter) != SAC::ATTR_NAME_RIGHT_PHYS_ENABLED) return true;
  }
  return false;
}

// The mode changes the controller's mode attributes allow, in place of
// the HBA-mode operation: a Dunmoor HBA adapter names them after RAID.
void AddModeSwitches(const DevicePtr& controller, Common::vector<VLKSAL::Operation>& list) {
  if (!controller->HasAttribute(SAC::ATTR_NAME_CONTROLLER_MODE)) return;
  const bool enabled = controller->HasAttributeAndIs(SAC::ATTR_NAME_HBA_MODE_ENABLED, SAC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
  const bool mixed =
      controller->HasAttributeAndIs(SAC::ATTR_NAME_HBA_MIXED_MODE_ENABLED, "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE");
  const bool dunmoor = controller->HasAttributeAndIs(SAC::ATTR_NAME_ADAPTER_TYPE, SAC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA);
  const std::string mode = controller->GetValueFor(SAC::ATTR_NAME_CONTROLLER_MODE);
  const char* const toRaid = dunmoor ? "OPERATION_WRITE_ENABLE_RAID" : "OPERATION_WRITE_ENABLE_CORVEX";
  const char* const toHba = dunmoor ? "OPERATION_WRITE_ENABLE_HBA_RAID" : "OPERATION_WRITE_ENABLE_HBA";
  if (mode == SAC::ATTR_VALUE_CONTROLLER_MODE_HBA) {
    if (enabled) {
      list.push_back(VLKSAL::Operation(toRaid));
    } else {
      list.push_back(VLKSAL::Operation(dunmoor ? "OPERATION_WRITE_ENABLE_RAID_CANCEL" : "OPERATION_WRITE_ENABLE_CORVEX_CANCEL"));
    }
  } else if (mode == SAC::ATTR_VALUE_CONTROLLER_MODE_CORVEX) {
    if (!enabled) {
      list.push_back(VLKSAL::Operation(toHba));
    } else {
      list.push_back(
          VLKSAL::Operation(dunmoor ? "OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL" : "OPERATION_WRITE_ENABLE_HBA_CANCEL"));
    }
  } else if (mode == SAC::ATTR_VALUE_CONTROLLER_MODE_MIXED || mode == SAC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN) {
    const bool both = mode == SAC::ATTR_VALUE_CONTROLLER_MODE_MIXED ? mixed && !enabled : enabled && mixed;
    if (both) {
      list.push_back(VLKSAL::Operation(toRaid));
      list.push_back(VLKSAL::Operation(toHba));
    }
  } else {
    list.push_back(VLKSAL::Operation(CAC::OPERATION_WRITE_SET_HBA_MODE));
  }
}

}  // namespace

void ListDeviceOperations(Common::vector<VLKSAL::Operation>& list) {
  const std::set<std::string> heldBack(std::begin(kHeldBack), std::end(kHeldBack));
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  if (selected.size() != 1) return;
  const DevicePtr controller = SALGlobals.m_deviceManager.GetDevice(selected[0]);
  if (!controller) return;
  if (OffersAllPortsMode(controller)) list.push_back(VLKSAL::Operation("OPERATION_WRITE_SET_ALL_PORTS_MODE"));
  for (auto it = controller->OperationsBegin(); it != controller->OperationsEnd(); ++it) {
    const Common::shared_ptr<Core::DeviceOperation>& operation = *it;
    if (!operation) continue;
    const std::string name = operation->name();
    if (operation->type() != Core::DeviceOperation::KIND_WRITE && name != kStorageSystemInfo) continue;
    if (heldBack.count(name) != 0) continue;
    if (name == CAC::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS) {
      if (OffersControllerParameters(controller, operation)) list.push_back(VLKSAL::Operation(name));
    } else if (name == CAC::OPERATION_WRITE_SET_HBA_MODE) {
      AddModeSwitches(controller, list);
    } else {
      list.push_back(VLKSAL::Operation(name));
    }
  }
  if (controller->HasOperation(SAC::OPERATION_WRITE_DEVICE_BLINK) && GetDriveRoleMask(controller) != 0) {
    list.push_back(VLKSAL::Operation("OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS"));
  }
}

}  // namespace VLKSAL_PRIVATE
