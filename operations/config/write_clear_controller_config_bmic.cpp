/*
 * Sends a single CLEAR CONTROLLER CONFIGURATION command, aimed at a whole controller or at one
 * physical drive. The filter settles availability and looks at the controller even when the device
 * is a drive. Both visit overloads start from a success result and hand it to SendClear, which
 * builds the buffer, sends it and has the outcome recorded in that result. Nothing is sensed or
 * saved beforehand, so a failed command has no write-back.
 */
#include "operations/config/write_clear_controller_config_bmic.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/filter.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::uint8_t kWholeConfiguration = 1;
constexpr std::uint8_t kOneDrive = 2;
// Offset of the 16-bit drive number, which takes this byte and the next one.
constexpr std::size_t kDriveSpecifier = 4;

class WriteClearControllerConfigBMICFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    // Both tests below concern the controller, so a drive is replaced by its parent controller;
    // any other device is examined itself.
    Common::shared_ptr<Core::Device> examined = device;
    if (device && device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
      examined = FindParentArrayController(device);
    FilterControllerStatus status;
    // The status test goes first and ends the check, so its reason is not replaced by the
    // not-supported one below.
    if (!TakeFilterResult(result, status, examined)) return result;
    if (examined && examined->HasAttributeAndIs(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
                                                AC::ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE))
      return result;
    result.SetUnavailableReason(Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    result.SetComment(
        "The controller reports it does not support clearing the config - pIDControllerBuffer->dwExtraControllerFlags "
        "& BIT3)");
    result.SetFixAdvice("Upgrade the controller or its FW");
    return result;
  }
};

// DeviceT is the schema type the command is sent through, which lets one body serve the controller
// and the drive.
template <typename DeviceT>
void SendClear(DeviceT& device, std::uint8_t action, std::uint16_t driveNumber, Core::OperationReturn& result) {
  SetControllerCommand<ClearControllerConfigTrait> clear(0, 0);
  clear.GetBuffer() = Common::copy_ptr<CLEAR_CONTROLLER_CONFIG>::ByteArray(sizeof(CLEAR_CONTROLLER_CONFIG));
  std::uint8_t* bytes = clear.GetBytes();
  std::memset(bytes, 0, sizeof(CLEAR_CONTROLLER_CONFIG));
  bytes[0] = action;  // dwActionBits, little-endian
  // Low byte first: drive number 300 (0x012C) puts 0x2C in byte 4 and 0x01 in byte 5. For the
  // whole configuration the number is 0, so both bytes stay zero.
  bytes[kDriveSpecifier] = static_cast<std::uint8_t>(driveNumber);
  bytes[kDriveSpecifier + 1] = static_cast<std::uint8_t>(driveNumber >> 8);
  ExecuteAndRecordCommand(clear, device, result);
}

}  // namespace

Core::OperationReturn WriteClearControllerConfigBMIC::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SendClear(controller, kWholeConfiguration, 0, result);
  return result;
}

Core::OperationReturn WriteClearControllerConfigBMIC::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SendClear(drive, kOneDrive, drive.GetDriveNumber(), result);
  return result;
}

std::string WriteClearControllerConfigBMIC::nameImpl() const {
  return Config::OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC;
}

Common::shared_ptr<Core::Filter> WriteClearControllerConfigBMIC::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteClearControllerConfigBMICFilter());
}

}  // namespace Operations
