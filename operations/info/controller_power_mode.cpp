// The power modes a controller supports, the mode configured and the mode
// in operation, the power-mode warnings and the power the board draws. Both
// commands go with results of their own: a controller that does not answer
// them loses these attributes, never the information read.
#include "command/information_sense_commands.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/read_failures.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr std::size_t kPowerFeatures = 128;  // pbFeaturesSupported[10]
constexpr std::uint32_t kPowerNotAvailable = 0xFFFFFFFF;

namespace Mode {
constexpr std::size_t kOperational = 0;
constexpr std::size_t kConfigured = 4;
constexpr std::size_t kWarningMap = 8;
}  // namespace Mode

std::string ModeValue(std::uint32_t code) {
  switch (code) {
    case 0: return AC::ATTR_VALUE_POWER_MODE_INVALID;
    case 1: return AC::ATTR_VALUE_POWER_MODE_LOW;
    case 2: return AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED;
    case 4: return AC::ATTR_VALUE_POWER_MODE_PERFORMANT;
    default: return std::string();
  }
}

const char* RebootWarning(std::uint32_t warnings) {
  if ((warnings & 0x01) == 0) return AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED;
  if ((warnings & 0x10) != 0) return AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS;
  if ((warnings & 0x20) != 0) return AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE;
  return AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON;
}

}  // namespace

void PublishPowerMode(Schema::ArrayController& controller, const StructureBytes& identify) {
  AttributeWriter out(controller, ControllerInfoGroup::kPower);
  RemoveGroupAttributes(controller, ControllerInfoGroup::kPower);

  const std::uint8_t features = identify.U8(kPowerFeatures);
  if ((features & 0x07) == 0) {
    out.Set(AC::ATTR_NAME_POWER_MODE_SUPPORTED, AC::ATTR_VALUE_POWER_MODE_SUPPORTED_FALSE);
    Core::ClearReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_POWER_MODE);
    return;
  }
  out.Set(AC::ATTR_NAME_POWER_MODE_SUPPORTED, AC::ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE);
  out.Set(AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED, (features & 0x01) != 0
                                                             ? AC::ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE
                                                             : AC::ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_FALSE);
  out.Set(AC::ATTR_NAME_POWER_MODE_LOW_SUPPORTED, (features & 0x02) != 0 ? AC::ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_TRUE
                                                                         : AC::ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_FALSE);
  out.Set(AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED, (features & 0x04) != 0
                                                               ? AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE
                                                               : AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_FALSE);

  {
    Core::OperationReturn own;
    GetTotalBoardPower power;
    // A board that cannot tell its power reports all ones, published as 0.
    if (ExecuteAndRecordCommand(power, controller, own) && own.IsSuccess()) {
      const std::uint32_t reported = power.TotalBoardPower() == kPowerNotAvailable ? 0 : power.TotalBoardPower();
      out.Set(AC::ATTR_NAME_POWER_CONSUMPTION, Core::AttributeValue::Of<unsigned int>(reported));
    }
  }

  Core::OperationReturn own;
  GetPowerMode mode;
  // A power mode that cannot be read is marked (the modes and warnings stay
  // absent, the read and the controller's state untouched), and whatever
  // prints or changes the controller reports the failed read. Left absent
  // alone it is told as a state: with GET POWER MODE refused, "ctrl slot=0
  // modify powermode=balanced forced" answers that the controller offers no
  // power mode at all, and "ctrl slot=0 show detail" drops the mode and
  // ends 0 on a command the controller refused.
  namespace Marks = Interface::NIMBMod::ReadFailure;
  if (!ExecuteAndRecordCommand(mode, controller, own) || !own.IsSuccess()) {
    Core::MarkReadFailure(controller, Marks::ATTR_NAME_READ_FAILURE_POWER_MODE, "The power mode (GET POWER MODE)");
    return;
  }
  Core::ClearReadFailure(controller, Marks::ATTR_NAME_READ_FAILURE_POWER_MODE);
  const StructureBytes reply(mode.GetBuffer());
  const std::string configured = ModeValue(reply.U32(Mode::kConfigured));
  const std::string operational = ModeValue(reply.U32(Mode::kOperational));
  if (!configured.empty()) out.Set(AC::ATTR_NAME_POWER_MODE_CONFIGURED, configured);
  if (!operational.empty()) out.Set(AC::ATTR_NAME_POWER_MODE_OPERATIONAL, operational);
  const std::uint32_t warnings = reply.U32(Mode::kWarningMap);
  out.SetFlag(AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, (warnings & 0x02) != 0);
  out.SetFlag(AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE, (warnings & 0x04) != 0);
  out.SetFlag(AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE, (warnings & 0x08) != 0);
  out.Set(AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT, RebootWarning(warnings));
}

}  // namespace Operations::ControllerInfo
