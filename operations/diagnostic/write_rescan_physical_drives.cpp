#include "operations/diagnostic/write_rescan_physical_drives.h"

#include "command/controller_traits.h"
#include "common/interruption.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::uint32_t kDisableHotPlugEvents = 1;

// Offered on every controller.
class WriteRescanPhysicalDrivesFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

}  // namespace

std::string WriteRescanPhysicalDrives::nameImpl() const {
  return Interface::DiagnosticMod::ArrayController::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES;
}

Common::shared_ptr<Core::Filter> WriteRescanPhysicalDrives::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteRescanPhysicalDrivesFilter());
}

Core::OperationReturn WriteRescanPhysicalDrives::visit(Schema::ArrayController& controller) {
  // The pause holds hot-plug events back until the resume: a controller
  // that refuses the resume, and again when it is sent once more, stays
  // so and is named.
  ChangeRecord change;
  Core::OperationReturn paused(Ret::ATTR_VALUE_STATUS_SUCCESS);
  NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(kDisableHotPlugEvents);
  ExecuteAndRecordCommand(pause, controller, paused);
  BMICDevice* transport = &controller;
  const auto resume = [transport](Core::OperationReturn& resumed) {
    NoTransferControllerCommand<ResumeBackgroundActivityTrait> command(0);
    return ExecuteAndRecordCommand(command, *transport, resumed) && resumed.IsSuccess();
  };
  if (paused.IsSuccess())
    change.ChangedHow(controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                      ChangeRecord::kHowPausedHoldingHotPlug, [resume] {
                        Core::OperationReturn again(Ret::ATTR_VALUE_STATUS_SUCCESS);
                        return resume(again);
                      });
  // Resumed whatever the pause gave: a pause that took effect but reported
  // a failure must not leave the controller paused.
  Core::OperationReturn resumed(Ret::ATTR_VALUE_STATUS_SUCCESS);
  bool taken = false;
  {
    Common::Interruption::Hold hold;
    taken = resume(resumed);
    if (taken) change.Settle();
  }
  if (!paused.IsSuccess()) return paused;
  // A resume refused once and taken when sent again leaves the rescan
  // done and the controller running: the rescan succeeded.
  if (!taken && change.Fail(resumed)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  return resumed;
}

}  // namespace Operations
