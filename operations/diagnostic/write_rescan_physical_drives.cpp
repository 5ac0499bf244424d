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
  // A refused pause or resume fails the result with that command's error
  // fields, where the rescan would otherwise always succeed: reported as a
  // success, "ctrl slot=0 modify pdrescan" on a controller that refuses
  // 0x99 would end 0 with its background activity paused and hot-plug
  // events held. A refused pause leaves nothing paused, but it is a
  // controller command that failed behind the user's command: it is told,
  // and the command ends non-zero, as every such failure does.
  ChangeRecord change;
  const std::string id = controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  Core::OperationReturn paused(Ret::ATTR_VALUE_STATUS_SUCCESS);
  NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(kDisableHotPlugEvents);
  ExecuteAndRecordCommand(pause, controller, paused);
  BMICDevice* transport = &controller;
  // A signal between the two commands leaves the resume to the clean-up.
  if (paused.IsSuccess())
    change.ChangedHow(id, ChangeRecord::kHowPausedHoldingHotPlug, [transport] {
      NoTransferControllerCommand<ResumeBackgroundActivityTrait> command(0);
      Core::OperationReturn resumed(Ret::ATTR_VALUE_STATUS_SUCCESS);
      return ExecuteAndRecordCommand(command, *transport, resumed) && resumed.IsSuccess();
    });
  // Resumed whatever the pause gave, once.
  Core::OperationReturn resumed(Ret::ATTR_VALUE_STATUS_SUCCESS);
  bool taken = false;
  {
    Common::Interruption::Hold hold;
    NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(0);
    taken = ExecuteAndRecordCommand(resume, controller, resumed) && resumed.IsSuccess();
    change.Settle();
    // A refused resume is not sent again: the controller stays paused and
    // is named so.
    if (!taken && paused.IsSuccess()) change.ChangedHow(id, ChangeRecord::kHowPausedHoldingHotPlug);
  }
  if (!paused.IsSuccess()) return paused;
  if (!taken) change.Fail(resumed);
  return resumed;
}

}  // namespace Operations
