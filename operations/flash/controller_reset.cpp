#include "operations/flash/controller_reset.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

class WriteToggleActiveRomImageFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterControllerStatus().Apply(device);
    if (!result.IsAvailable()) return result;
    if (device->HasAttributeAndIs(AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED, AC::ATTR_VALUE_RECOVERY_ROM_SUPPORTED_FALSE))
      result.SetUnavailableReason(
          Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED);
    return result;
  }
};

}  // namespace

std::string WriteSoftResetArrayController::nameImpl() const {
  return Interface::FlashMod::ArrayController::OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER;
}

Core::OperationReturn WriteSoftResetArrayController::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  NoTransferControllerCommand<SoftResetControllerTrait> reset;
  BMICDevice& transport = controller;
  // A command the restart cut off never came back: that is the reset
  // working, and success. One the controller answered with a refusal is a
  // failure: told as success, a reset the controller refused would pass
  // for done while its pending firmware stays unused (a refused reset on
  // flash-lab's slot 0 leaves it running 1.60, 1.70 pending).
  if (!reset.Execute(&transport) && reset.GetLowLevelStatus() == 0) Schema::RecordFailure(reset, result);
  return result;
}

std::string WriteToggleActiveRomImage::nameImpl() const {
  return Interface::FlashMod::ArrayController::OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE;
}

Common::shared_ptr<Core::Filter> WriteToggleActiveRomImage::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteToggleActiveRomImageFilter());
}

Core::OperationReturn WriteToggleActiveRomImage::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  NoTransferControllerCommand<ToggleActiveRomTrait> toggle;
  ExecuteAndRecordCommand(toggle, controller, result);
  return result;
}

}  // namespace Operations
