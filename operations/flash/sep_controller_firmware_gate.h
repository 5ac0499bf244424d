// The controller firmware that SEP flashing asks of the array controller
// a SEP sits behind: its gate rows (controller_firmware_gate.h) and the
// reason a controller below them gives.

#ifndef QMVLK_OPERATIONS_FLASH_SEP_CONTROLLER_FIRMWARE_GATE_H_
#define QMVLK_OPERATIONS_FLASH_SEP_CONTROLLER_FIRMWARE_GATE_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// Why the first array controller at or below parent does not allow SEP
// flashing: its firmware is too old for every row of the firmware gate
// (ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
// empty when one row allows it. Without such a controller there is nothing
// to pass the SEP's commands on, and the flash does not apply
// (ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE).
std::string SEPControllerFirmwareReason(const Common::shared_ptr<Core::Device>& parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SEP_CONTROLLER_FIRMWARE_GATE_H_
