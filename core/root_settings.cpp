#include "core/root_settings.h"

#include <string>

#include "core/attribute_value.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/device_operation.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/supported_controllers.h"

namespace VLKCOMMON {

namespace {

namespace Root = Interface::StorageMod::ModRoot;
namespace Controller = Interface::StorageMod::ArrayController;

// The offered operation of that name, or empty.
Common::shared_ptr<Core::DeviceOperation> Offered(
    const Common::shared_ptr<Core::Device>& device, const char* name) {
  if (!device || !device->HasOperation(name)) {
    return Common::shared_ptr<Core::DeviceOperation>();
  }
  return device->GetOperation(name);
}

// The two arguments that leave the command cache on with the
// per-controller default enabled, command cache first.
void SetCachesOn(Core::DeviceOperation& operation) {
  Core::SetExplicitArgument(operation, Root::ATTR_NAME_COMMAND_CACHE,
                            Root::ATTR_VALUE_COMMAND_CACHE_ENABLED);
  Core::SetExplicitArgument(operation, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT,
                            Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED);
}

}  // namespace

void WriteAllowedControllerDiscovery(Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::DeviceOperation> operation =
      Offered(device, Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY);
  if (!operation) return;
  Core::SetExplicitArgument(*operation, Root::ATTR_NAME_MASK_TYPE,
                            Root::ATTR_VALUE_MASK_TYPE_ENABLED);
  for (const char* name : SupportedControllerNames()) {
    Core::SetExplicitArgument(*operation, Controller::ATTR_NAME_CONTROLLER_NAME,
                              name);
  }
  device->Perform(operation);
}

void EnableModRootCaches(Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::DeviceOperation> operation =
      Offered(device, Root::OPERATION_WRITE_CACHE_SETTINGS);
  if (!operation) return;
  SetCachesOn(*operation);
  device->Perform(operation);
}

void FlushDeviceCache(Common::shared_ptr<Core::Device> device) {
  // One name serves both kinds of device: the root's and the controller's
  // cache-settings writes share their text.
  Common::shared_ptr<Core::DeviceOperation> operation =
      Offered(device, Root::OPERATION_WRITE_CACHE_SETTINGS);
  if (!operation) return;

  if (Core::IsModRoot(*device)) {
    Core::SetExplicitArgument(*operation, Root::ATTR_NAME_COMMAND_CACHE,
                              Root::ATTR_VALUE_COMMAND_CACHE_DISABLED);
    device->Perform(operation);
    SetCachesOn(*operation);
    device->Perform(operation);
    return;
  }
  Core::SetExplicitArgument(*operation, Controller::ATTR_NAME_DEVICE_CACHE,
                            Controller::ATTR_VALUE_DEVICE_CACHE_ENABLED);
  Core::SetExplicitArgument(*operation, Controller::ATTR_NAME_CLEAR_DEVICE_CACHE,
                            Controller::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE);
  device->Perform(operation);
}

}  // namespace VLKCOMMON
