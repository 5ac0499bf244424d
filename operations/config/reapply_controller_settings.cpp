#include "operations/config/reapply_controller_settings.h"

#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_operation.h"

namespace Operations {

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

Core::OperationReturn RunByName(const Common::shared_ptr<Core::Device>& controller, const char* name) {
  if (!controller->HasOperation(name)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(name);
  if (!operation) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  operation->ValidateArguments(controller);
  return controller->Perform(operation);
}

}  // namespace

Core::OperationReturn ReapplyControllerSettings(const Common::shared_ptr<Core::Device>& controller,
                                                bool afterRemoval) {
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  Core::OperationReturn result = RunByName(controller, Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS);
  if (result.IsSuccess()) result = RunByName(controller, Config::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS);
  if (!result.IsSuccess()) return result;
  // The spare maps of RAID 0 logical drives cleared for predictive spare
  // rebuild belong with the spare-mode operation, which sends them itself.
  (void)afterRemoval;
  return RunByName(controller, Config::OPERATION_WRITE_SET_SPARE_MODE);
}

}  // namespace Operations
