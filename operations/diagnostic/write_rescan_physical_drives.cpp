#include "operations/diagnostic/write_rescan_physical_drives.h"

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/filter.h"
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
  Core::OperationReturn paused(Ret::ATTR_VALUE_STATUS_SUCCESS);
  NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(kDisableHotPlugEvents);
  ExecuteAndRecordCommand(pause, controller, paused);
  // Resumed whatever the pause gave: a pause that took effect but reported
  // a failure must not leave the controller paused.
  Core::OperationReturn resumed(Ret::ATTR_VALUE_STATUS_SUCCESS);
  NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(0);
  ExecuteAndRecordCommand(resume, controller, resumed);
  return paused.IsSuccess() ? resumed : paused;
}

}  // namespace Operations
