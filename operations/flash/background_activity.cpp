#include "operations/flash/background_activity.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/csmi_pause_resume_activity.h"
#include "common/interruption.h"
#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_sep.h"
#include "core/filter.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "sysmod/csmi_pass_through.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace FAC = Interface::FlashMod::ArrayController;
namespace FSEP = Interface::FlashMod::SEP;
namespace HBA = Interface::StorageMod::HostBusAdapter;

class WriteBackgroundActivityFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device) {
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
    if (type == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)
      return FilterControllerStatus().Apply(device);
    const Common::shared_ptr<Core::Device> adapter = FindParentController(device);
    const bool csmiDevice = type == Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP ||
                            type == Interface::StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE;
    if (!csmiDevice || !adapter ||
        !adapter->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA) ||
        !adapter->HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

Common::shared_ptr<Core::Capability> StringParameter(const char* name) {
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void AddInstance(Core::Capability& parameter, const char* value, bool isDefault) {
  parameter.AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false)));
}

// The requested state of a SEP or drive: true pauses, false resumes; false
// with result ARGUMENT_MISSING when the state is not given. Only the
// enabling value resumes: ..._DISABLE and any other value pause.
bool ReadState(const Core::DeviceOperation& operation, bool& pause, Core::OperationReturn& result) {
  if (!operation.HasArgument(FSEP::ATTR_NAME_BACKGROUND_ACTIVITY_STATE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FSEP::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, result);
    return false;
  }
  pause = !operation.HasArgumentAndIs(FSEP::ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                                      FSEP::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE);
  return true;
}

}  // namespace

bool PauseControllerActivity(BMICDevice& controller, std::uint32_t holdHotPlugEvents) {
  NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(holdHotPlugEvents, 0);
  return pause.Execute(&controller);
}

bool ResumeControllerActivity(BMICDevice& controller, std::uint32_t holdHotPlugEvents) {
  NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(holdHotPlugEvents, 0);
  return resume.Execute(&controller);
}

FlashPause::FlashPause(BMICDevice& controller, bool holdHotPlugEvents)
    : m_controller(controller),
      m_holdHotPlugEvents(holdHotPlugEvents),
      m_paused(PauseControllerActivity(controller, holdHotPlugEvents ? 1 : 0)) {
  Core::Device* device = dynamic_cast<Core::Device*>(&controller);
  if (!m_paused || device == nullptr) return;
  BMICDevice* transport = &controller;
  // The activity paused is the controller's, also where a device behind it
  // carried the pause.
  Common::shared_ptr<Core::Device> owner = device->GetSelf();
  if (owner && !owner->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                         Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    owner = FindParentController(owner);
  m_controllerId = (owner ? owner.get() : device)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  m_change.ChangedHow(m_controllerId, ChangeRecord::kHowPaused,
                      [transport] { return ResumeControllerActivity(*transport, 0); });
}

FlashPause::~FlashPause() {
  if (!m_resumed) {
    Common::Interruption::Hold hold;
    ResumeControllerActivity(m_controller, 0);
  }
  m_change.Settle();
}

void FlashPause::Resume(Core::OperationReturn& result) {
  namespace FRet = Interface::FlashMod::OperationReturn;
  // A controller left paused behind a flash must not pass unseen: a flash
  // taken whose resume the controller refuses would end as a success
  // with the controller's background activity still paused.
  if (!Resume()) return;
  if (result.IsSuccess()) result = Core::OperationReturn(FRet::ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED);
  result.SetAttribute(Core::Attribute(
      FRet::ATTR_NAME_UNRESUMED_ACTIVITY,
      Core::AttributeValue(m_holdHotPlugEvents ? FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED_HOTPLUG_HELD
                                               : FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED)));
}

bool FlashPause::Resume() {
  m_resumed = true;
  bool resumed = false;
  // A signal that came during the flash is taken here: the clean-up sends
  // the resume and says so, beside what the device took.
  if (m_paused && Common::Interruption::Pending() != 0) Common::Interruption::CheckPoint();
  {
    // Sent whole: an interruption is taken after it, with nothing left to
    // resume but the words that say it was.
    Common::Interruption::Hold hold;
    resumed = ResumeControllerActivity(m_controller, 0);
    m_change.Settle();
    if (m_paused && Common::Interruption::Pending() != 0) {
      if (resumed)
        m_change.ChangedHow(m_controllerId, ChangeRecord::kHowPaused, [] { return true; });
      else
        m_change.ChangedHow(m_controllerId, m_holdHotPlugEvents ? ChangeRecord::kHowPausedHoldingHotPlug
                                                                : ChangeRecord::kHowPaused);
    }
  }
  if (Common::Interruption::Pending() != 0) Common::Interruption::CheckPoint();
  m_change.Settle();
  return m_paused && !resumed;
}

std::string WriteBackgroundActivity::nameImpl() const { return FAC::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE; }

Common::shared_ptr<Core::Filter> WriteBackgroundActivity::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteBackgroundActivityFilter());
}

Common::shared_ptr<Core::Capability> WriteBackgroundActivity::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> state = StringParameter(FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE);
  AddInstance(*state, FAC::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE, false);
  AddInstance(*state, FAC::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE, false);
  root->AddChild(state);
  if (device && device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                          Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    Common::shared_ptr<Core::Capability> hotPlug = StringParameter(FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS);
    AddInstance(*hotPlug, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE, true);
    AddInstance(*hotPlug, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE, false);
    root->AddChild(hotPlug);
  }
  return root;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, result);
    return result;
  }
  // Hot-plug events held (1) unless the argument gives a value other than
  // ..._TRUE.
  const std::uint32_t hold =
      HasArgument(FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS) &&
              !HasArgumentAndIs(FSEP::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, FSEP::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE)
          ? 0
          : 1;
  const bool pause = HasArgumentAndIs(FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                                      FAC::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE);
  const bool resume = HasArgumentAndIs(FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                                       FAC::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE);
  // A state that names neither sends nothing and succeeds.
  if (!pause && !resume) return result;
  // Recorded, not ignored: a pause the controller refuses (0x98 answered
  // with command status 4) would otherwise come back SUCCESS.
  if (pause) {
    NoTransferControllerCommand<PauseBackgroundActivityTrait> command(hold, 0);
    ExecuteAndRecordCommand(command, controller, result);
  } else {
    NoTransferControllerCommand<ResumeBackgroundActivityTrait> command(hold, 0);
    ExecuteAndRecordCommand(command, controller, result);
  }
  return result;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::SEP& sep) { return VisitCsmiDevice(sep); }

Core::OperationReturn WriteBackgroundActivity::visit(Schema::NonCorvexPhysicalDrive& drive) {
  return VisitCsmiDevice(drive);
}

Core::OperationReturn WriteBackgroundActivity::VisitCsmiDevice(ConcreteCSMIDevice& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  bool pause = false;
  if (!ReadState(*this, pause, result)) return result;
  // A device whose address is not a CSMI one ("CSMI:", a number, ":" and
  // the SAS address) gets no request, and the operation succeeds: nothing
  // went to a device, nothing was refused.
  Core::SysMod::AddressFields fields;
  Core::SysMod::ParseDeviceAddress(device.GetAddress(), fields);
  const std::string& protocol = fields[Core::SysMod::kFieldProtocolAddress];
  Core::SysMod::CSMITarget target;
  if (!Core::SysMod::StartsWith(protocol, Core::SysMod::kPrefixCsmi) ||
      !Core::SysMod::ParseCSMITarget(protocol.substr(std::string(Core::SysMod::kPrefixCsmi).size()), target))
    return result;
  CSMIPauseResumeActivity request(pause);
  // A request that did not go through (its CSMI ioctl failing with EIO)
  // changed nothing: told as a failure, not as SUCCESS.
  if (!request.Execute(device)) result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  return result;
}

}  // namespace Operations
