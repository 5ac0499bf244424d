#include "operations/config/reapply_controller_settings.h"

#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "core/operation_arguments.h"
#include "operations/config/write_manage_advanced_controller_parameters.h"
#include "operations/config/write_manage_controller_parameters.h"

namespace Operations {

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

namespace Cap = Interface::NIMBMod::Capability;

// Every parameter of the capability tree below node takes the value the
// tree marks current, and so do the parameters below each value taken (a
// performance profile holds its own elevator sort and queue depth), so that
// what is sent again is what the controller has now. The defaults the
// trees flag would silently reset what the user chose: "ld 3 delete" of a
// controller's last drive would send the rebuild priority back to its
// default, and "array B delete" on a controller in predictive spare mode
// would turn predictive spare rebuild off (legacy is the spare mode's
// default). A parameter of several values takes every value marked current.
void SetCurrentValues(Core::DeviceOperation& operation, Core::Capability& node) {
  for (Core::Capability::Iterator c = node.Begin(); c != node.End(); ++c) {
    const Common::shared_ptr<Core::Capability> parameter = *c;
    if (parameter->GetType() != Cap::ATTR_NAME_CAPABILITY_CLASS) continue;
    const std::string name = parameter->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME);
    if (operation.HasArgument(name)) continue;
    const bool several = parameter->HasAttributeAndIs(Cap::ATTR_NAME_CARDINALITY, Cap::ATTR_VALUE_CARDINALITY_MULTIPLE);
    for (Core::Capability::Iterator i = parameter->Begin(); i != parameter->End(); ++i) {
      if (!(*i)->HasAttributeAndIs(Cap::ATTR_NAME_CURRENT_VALUE, Cap::ATTR_VALUE_CURRENT_VALUE_TRUE)) continue;
      Core::SetExplicitArgument(operation, name, (*i)->GetValueFor(name));
      SetCurrentValues(operation, **i);
      if (!several) break;
    }
  }
}

Core::OperationReturn RunByName(const Common::shared_ptr<Core::Device>& controller, const char* name) {
  if (!controller->HasOperation(name)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(name);
  if (!operation) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Common::shared_ptr<Core::Capability> root = operation->pCapabilities(controller);
  if (root) SetCurrentValues(*operation, *root);
  operation->ValidateArguments(controller);
  // The cache ratio is not sent again (taken out after the validation,
  // which would put the default ratio in its place): a ratio asked for is
  // cut into sizes anew from its shares, and the share in force is only the
  // rounded picture of the sizes the controller holds (300 of 2048 blocks
  // for reading shows as 10%, cut again as 205), so "array A delete" would
  // move the controller's cache split.
  Core::DeviceOperation::Arguments kept;
  for (auto it = operation->ArgumentsBegin(); it != operation->ArgumentsEnd(); ++it)
    if (it->second.first != Interface::StorageMod::ArrayController::ATTR_NAME_CACHE_RATIO_READ_PERCENT) kept.push_back(*it);
  operation->ClearArguments();
  for (const Core::DeviceOperation::Argument& argument : kept) operation->SetArgument(argument);
  // The parameter blocks keep a byte that already stands for the value in
  // force: several bytes read as one value.
  auto* parameters = dynamic_cast<WriteManageControllerParameters*>(operation.get());
  auto* advanced = dynamic_cast<WriteManageAdvancedControllerParameters*>(operation.get());
  if (parameters != nullptr) parameters->SetResendingValuesInForce(true);
  if (advanced != nullptr) advanced->SetResendingValuesInForce(true);
  const Core::OperationReturn result = controller->Perform(operation);
  // Also when the run never reached the controller.
  if (parameters != nullptr) parameters->SetResendingValuesInForce(false);
  if (advanced != nullptr) advanced->SetResendingValuesInForce(false);
  return result;
}

}  // namespace

Core::OperationReturn ReapplyControllerSettings(const Common::shared_ptr<Core::Device>& controller,
                                                bool afterRemoval) {
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  Core::OperationReturn result = RunByName(controller, Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS);
  if (result.IsSuccess()) result = RunByName(controller, Config::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS);
  if (!result.IsSuccess()) return result;
  // The spare mode goes back as it is, and so the spare maps of RAID 0
  // logical drives that go with it stay (no clearing of them through
  // ApplySpareMapsToLogicalDrives and no re-enumeration after a removal):
  // after "array B delete" on a predictive controller whose array A holds
  // a RAID 0 drive, the maps would be cleared and the spare mode, sent as
  // predictive again, sends nothing, so A's drive would be left without
  // its spares.
  (void)afterRemoval;
  result = RunByName(controller, Config::OPERATION_WRITE_SET_SPARE_MODE);
  if (result.IsSuccess()) result = RunByName(controller, Config::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR);
  return result;
}

}  // namespace Operations
