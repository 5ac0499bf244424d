#include "operations/diagnostic/write_recover_cache_module.h"

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/filter.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

class WriteRecoverCacheModuleFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device || !device->HasAttributeAndIs(AC::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE,
                                              AC::ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE))
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

}  // namespace

std::string WriteRecoverCacheModule::nameImpl() const {
  return Interface::DiagnosticMod::ArrayController::OPERATION_WRITE_RECOVER_CACHE_MODULE;
}

Common::shared_ptr<Core::Filter> WriteRecoverCacheModule::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteRecoverCacheModuleFilter());
}

Core::OperationReturn WriteRecoverCacheModule::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  NoTransferControllerCommand<RecoverCacheModuleTrait> recover;
  ExecuteAndRecordCommand(recover, controller, result);
  return result;
}

}  // namespace Operations
