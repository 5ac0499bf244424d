/*
 * Turns the shared gate check's verdict on a controller's firmware into reason text for SEP
 * flashing. The rows live here, the check walks them, and of its three verdicts only a pass gives
 * an empty string.
 */
#include "operations/flash/sep_controller_firmware_gate.h"

#include <iterator>

#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "operations/flash/controller_firmware_gate.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// The flag tells what the text beside it is: true goes with a controller name, false with a
// firmware family. The number is that row's firmware version, so 1.94 counts for the LUMARIS
// family only.
const ControllerFirmwareGateRow kFirmwareGate[] = {
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C200I, 1.72f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, 1.94f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR, 1.54f},
    {true, AC::ATTR_VALUE_CONTROLLER_NAME_C800E, 2.49f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR, 1.54f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, 0.02f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL, 0.01f},
    {false, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA, 0.01f},
};

}  // namespace

std::string SEPControllerFirmwareReason(const Common::shared_ptr<Core::Device>& parent) {
  switch (CheckControllerFirmwareGate(parent, kFirmwareGate, std::size(kFirmwareGate))) {
    case ControllerFirmwareGate::kNoController:
      return Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    case ControllerFirmwareGate::kPasses:
      return std::string();
    // Leaves the switch for the return below it, so a verdict outside these cases also yields a
    // reason and not the empty string that allows the flash.
    case ControllerFirmwareGate::kTooOld:
      break;
  }
  namespace Why = Interface::StorageMod::UnavailableOperationReason;
  return Why::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
}

}  // namespace Operations
