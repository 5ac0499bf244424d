// LABEL LOGICAL DRIVE (0x57) on a simulated controller: a 512-byte block
// of the volume identifier (bytes 0-3, which must be the one IDENTIFY
// LOGICAL DRIVE (0x10) reports for the drive, bytes 26-29) and the label
// (bytes 4-67, up to the first NUL). Accepted, the label becomes the
// drive's "name"; a drive not configured, a short block or another
// identifier is refused with the controller unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeLabelLogicalDrive = 0x57;

bool ApplyLogicalDriveLabel(Controller& controller, std::uint16_t number, const std::uint8_t* block,
                            std::size_t length, std::string& reason);

}  // namespace Sim
