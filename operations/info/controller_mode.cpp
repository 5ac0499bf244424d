// The controller's mode: whether it can run as a host bus adapter, with
// some ports in HBA mode (mixed), the mode in force and the mode configured
// for the next power-up. The configured mode is read from the NVRAM flags
// of the controller parameters, sent here with a result of its own so that
// its failure never fails the information read.
#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr std::size_t kYetMoreFlags = 184;
constexpr std::size_t kPowerUpNvramFlags = 237;
constexpr std::size_t kExtraFlags = 286;
constexpr std::size_t kCurrentControllerMode = 292;
constexpr std::size_t kParametersNvramFlags = 123;

constexpr std::uint8_t kNvramMixedMode = 0x04;
constexpr std::uint8_t kNvramHbaMode = 0x08;

const char* PendingMode(std::uint8_t nvramFlags) {
  switch (nvramFlags & (kNvramMixedMode | kNvramHbaMode)) {
    case 0: return AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_CORVEX;
    case kNvramHbaMode: return AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA;
    default: return AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN;
  }
}

}  // namespace

void PublishControllerMode(Schema::ArrayController& controller, const StructureBytes& identify) {
  AttributeWriter out(controller, ControllerInfoGroup::kMode);
  const bool extra = HasExtraControllerFlags(identify);
  const bool hba = ((identify.U32(kYetMoreFlags) >> 25) & 1u) != 0;
  const bool dunmoor = extra && identify.Bit(kExtraFlags, 5);
  const bool mixed = extra && identify.Bit(kExtraFlags + 1, 4);

  out.SetFlag(AC::ATTR_NAME_HBA_MODE_SUPPORTED, hba);
  out.SetFlag(AC::ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED, dunmoor);
  out.SetFlag(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, mixed);

  if (mixed) {
    out.Set(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED);
  } else if (HasCurrentControllerMode(identify)) {
    switch (identify.U8(kCurrentControllerMode)) {
      case 0: out.Set(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX); break;
      case 1: out.Set(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA); break;
      default:
        // A mode this program does not know: the read marks the controller
        // and asks it nothing more.
        out.Set(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
        return;
    }
  }
  if (!hba && !dunmoor && !mixed) return;

  Core::OperationReturn own;
  SenseControllerCommand<SenseControllerParametersTrait> parameters;
  if (!ExecuteAndRecordCommand(parameters, controller, own) || !own.IsSuccess() || mixed) return;
  const std::uint8_t configured = StructureBytes(parameters.GetBuffer()).U8(kParametersNvramFlags);
  out.SetFlag(AC::ATTR_NAME_HBA_MODE_CHANGED, configured != identify.U8(kPowerUpNvramFlags));
  if (dunmoor) {
    out.SetFlag(AC::ATTR_NAME_HBA_MODE_ENABLED, (configured & kNvramHbaMode) != 0);
    out.SetFlag(AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED, (configured & kNvramMixedMode) != 0);
    out.Set(AC::ATTR_NAME_PENDING_CONTROLLER_MODE, PendingMode(configured));
  } else {
    out.SetFlag(AC::ATTR_NAME_HBA_MODE_ENABLED, (configured & (kNvramMixedMode | kNvramHbaMode)) != 0);
  }
}

}  // namespace Operations::ControllerInfo
