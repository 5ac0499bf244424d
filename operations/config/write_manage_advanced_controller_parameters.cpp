#include "operations/config/write_manage_advanced_controller_parameters.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_parameters.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "common/string_utils.h"
#include "core/device_finder.h"
#include "operations/config/controller_parameter_block.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Bits of bControllerConfigurationFlags (byte 5).
constexpr std::uint8_t kInconsistencyRepairBit = 0x04;
constexpr std::uint8_t kDegradedPerformanceBit = 0x08;
constexpr std::uint8_t kInconsistencyEventBit = 0x10;
constexpr std::uint8_t kRaid1WriteBufferingBit = 0x40;
constexpr std::uint8_t kNoRequestCoalescingBit = 0x80;
// Bit of bDriveConfigurationFlags (byte 125).
constexpr std::uint8_t kFailSmartDrivesBit = 0x40;

struct QueueDepthRow {
  const char* value;
  std::uint16_t depth;
};

const QueueDepthRow kQueueDepths[] = {
    {AC::ATTR_VALUE_QUEUE_DEPTH_2, 2},   {AC::ATTR_VALUE_QUEUE_DEPTH_4, 4},   {AC::ATTR_VALUE_QUEUE_DEPTH_8, 8},
    {AC::ATTR_VALUE_QUEUE_DEPTH_16, 16}, {AC::ATTR_VALUE_QUEUE_DEPTH_32, 32}, {AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC, 0xFFFF},
};

// In the order of their codes, 0 to 5.
const char* const kLatencySettings[] = {
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10,
};

const QueueDepthRow* FindQueueDepth(const std::string& value) {
  const auto it =
      std::find_if(std::begin(kQueueDepths), std::end(kQueueDepths), [&](const QueueDepthRow& r) { return value == r.value; });
  return it == std::end(kQueueDepths) ? nullptr : it;
}

// A text outside the table takes code 0, the scheduler's default.
std::uint16_t LatencyCode(const std::string& value) {
  const auto it = std::find(std::begin(kLatencySettings), std::end(kLatencySettings), value);
  return it == std::end(kLatencySettings) ? 0 : static_cast<std::uint16_t>(it - std::begin(kLatencySettings));
}

// The MNP delay in minutes: the argument's decimal number, the largest
// delay when it is negative or past it; a text without digits reads as 0.
std::uint16_t MnpDelayMinutes(const std::string& text) {
  const int minutes = Common::StringToNumber(text);
  if (minutes < 0 || minutes > static_cast<int>(WriteManageAdvancedControllerParameters::kMaxMnpDelay))
    return WriteManageAdvancedControllerParameters::kMaxMnpDelay;
  return static_cast<std::uint16_t>(minutes);
}

bool FlsSupported(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
                                      AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE);
}

void SetBit(std::uint8_t& field, std::uint8_t bit, bool on) {
  field = static_cast<std::uint8_t>(on ? (field | bit) : (field & ~bit));
}

// The block edited from the arguments; true when any applied. When
// resending the values in force, an elevator byte that already reads as
// its value is kept.
bool ApplyToBlock(const Core::DeviceOperation& op, const Core::Device& controller, bool resending,
                  _CONTROLLER_PARAMETERS& block) {
  bool changed = false;
  auto is = [&op](const char* name, const char* value) { return op.HasArgumentAndIs(name, value); };
  auto flag = [&](const char* name, const char* on, std::uint8_t& field, std::uint8_t bit) {
    if (!op.HasArgument(name)) return;
    SetBit(field, bit, is(name, on));
    changed = true;
  };
  flag(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, AC::ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE,
       block.bControllerConfigurationFlags, kRaid1WriteBufferingBit);
  flag(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
       AC::ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE, block.bControllerConfigurationFlags,
       kInconsistencyEventBit);
  flag(AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
       block.bControllerConfigurationFlags, kDegradedPerformanceBit);
  if (op.HasArgument(AC::ATTR_NAME_ELEVATOR_SORT)) {
    // Any byte but 0 reads as disabled: a disabled sort sent again keeps
    // the byte the controller holds.
    if (is(AC::ATTR_NAME_ELEVATOR_SORT, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED))
      block.bElevatorState = 0;
    else if (!resending || block.bElevatorState == 0)
      block.bElevatorState = 1;
    changed = true;
  }
  flag(AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED,
       block.bControllerConfigurationFlags, kInconsistencyRepairBit);
  if (op.HasArgument(AC::ATTR_NAME_QUEUE_DEPTH)) {
    // A text outside the table stores 0, which stands for automatic.
    const QueueDepthRow* row = FindQueueDepth(op.GetArgument(AC::ATTR_NAME_QUEUE_DEPTH));
    block.wQueueDepth = row ? row->depth : 0;
    if (block.wQueueDepth == 0) block.wQueueDepth = 0xFFFF;
    changed = true;
  }
  if (op.HasArgument(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING)) {
    // The bit switches coalescing off.
    SetBit(block.bControllerConfigurationFlags, kNoRequestCoalescingBit,
           !is(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, AC::ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE));
    changed = true;
  }
  flag(AC::ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED,
       block.bDriveConfigurationFlags, kFailSmartDrivesBit);
  if (op.HasArgument(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING) && FlsSupported(controller)) {
    block.wElevatorLatencySetting = LatencyCode(op.GetArgument(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING));
    changed = true;
  }
  return changed;
}

class WriteManageAdvancedControllerParametersFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    Common::shared_ptr<Core::Device> controller = FindParentController(device);
    if (controller) {
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
      controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    }
    FilterControllerStatus status;
    result = status.Apply(device);
    if (!result.IsAvailable()) return result;
    FilterConfiguredController configured;
    result = configured.Apply(device);
    if (!result.IsAvailable()) return result;
    const bool vod = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE);
    const bool fls = controller && FlsSupported(*controller);
    if (!vod && !fls) {
      result.SetUnavailableReason(
          Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      result.SetComment("VOD and FLS are both not supported");
    }
    return result;
  }
};

}  // namespace

// Does the work of `Operations::WriteManageAdvancedControllerParameters::ApplyParameters`
// itself, on the controller it visits.
Core::OperationReturn WriteManageAdvancedControllerParameters::visit(Schema::ArrayController& controller) {
  const bool resending = m_resending;
  m_resending = false;
  // The texts are not judged here: a value outside a setting's table takes
  // the setting's off, automatic or default encoding; the callers check the
  // values against the capability tree first.
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  ControllerParameterBlock block;
  if (!SenseControllerParameterBlock(controller, result, block)) return result;
  if (ApplyToBlock(*this, controller, resending, *block) &&
      !SetControllerParameterBlock(controller, block, result))
    return result;
  if (HasArgument(AC::ATTR_NAME_MNP_DELAY)) SetMnpDelay(controller, MnpDelayMinutes(GetArgument(AC::ATTR_NAME_MNP_DELAY)), result);
  return result;
}

std::string WriteManageAdvancedControllerParameters::nameImpl() const {
  return Interface::ConfigMod::ArrayController::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS;
}

Common::shared_ptr<Core::Filter> WriteManageAdvancedControllerParameters::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteManageAdvancedControllerParametersFilter());
}

}  // namespace Operations
