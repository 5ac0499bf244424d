// CLEAR CONTROLLER CONFIGURATION (0x6E, data out, 512 bytes: the action
// bits at 0, the drive specifier at 4) on a simulated controller.
//
// Action 1 removes every array with its logical drives; action 2 clears
// the configuration data that the physical drive numbered by the drive
// specifier keeps (its "details.ris" becomes {"valid": false} and it is no
// longer "maskedFromHost"). Any other action, a drive specifier that names
// no drive or a data drive or spare of an array, a short record, or a
// controller whose identify data lacks the clear support bit (bit 3 of
// the extra controller flags, "identify.extraFlags") is refused and
// changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeClearControllerConfig = 0x6E;

// True when the request was taken and applied.
bool ApplyClearConfiguration(Controller& controller, const std::uint8_t* data, std::size_t length);

}  // namespace Sim
