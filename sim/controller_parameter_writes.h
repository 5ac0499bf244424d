// The writes a simulated controller accepts for its own settings: SET
// CONTROLLER PARAMETERS (0x63), SET MNP DELAY (0x62) and SET SURFACE
// ANALYSIS DELAY (0x60). Each checks the block as the firmware would and
// refuses anything else with the "invalid command" status, leaving the
// controller as it was; an accepted block changes the controller's
// "information.parameters" section, which the senses (0x64, 0x70, 0x72)
// answer from, and marks the exchange for saving.
//
// 0x63 takes only a block of the length 0x64 answers, with its structure
// length (byte 188) as sensed, the rebuild and expand priorities (bytes 14,
// 15) among 0x00, 0x40, 0x48, 0x4C and 0x76, the queue depth (bytes 6-7)
// among 2, 4, 8, 16, 32 and 0xFFFF, the latency setting (bytes 204-205) 0
// to 5 and the elevator state (byte 10) 0 or 1; a field sent back as sensed
// passes whatever it holds. The boot volume slots (bytes 156-187) must each
// be zeros or a volume the controller shows the host (sim/boot_volumes.h)
// unless sent back as sensed. HBA bits of the NVRAM flags (byte 123) newly
// set while a logical drive exists, a change of the rebuild-mode flags
// (byte 196) in a block too short for them, and connector modes (bytes
// 207-222) the ports cannot take (controller_ports.h) are refused too.
// The fields with keys of their own go back to
// those keys; every other byte into "rawBytes", hexadecimal text of the
// whole block with those fields zero. The option-ROM password (bytes
// 136-139) never reaches "rawBytes": sent back as sensed it stays as it
// was, else it must be NUL-padded printable characters and goes to
// "vexaPassword" (removed when empty).
//
// 0x62 takes bytes 0-1 up to 1440 minutes, every other byte zero
// ("mnpDelay"). 0x60 takes the delay (bytes 0-1, tenths of a second) up to
// 300 ("surfaceDelay") and the parallel scan count (byte 2) up to the
// controller's maximum ("maxParallelScanCount", default 16), every other
// byte zero; a count of 0 leaves the count as it was ("parallelScanCount").
#pragma once

#include <cstdint>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSetSurfaceAnalysisDelay = 0x60;
inline constexpr std::uint8_t kOpcodeSetMnpDelay = 0x62;
inline constexpr std::uint8_t kOpcodeSetControllerParameters = 0x63;

void SetControllerParameters(Controller& controller, ScsiExchange& exchange);
void SetMnpDelay(Controller& controller, ScsiExchange& exchange);
void SetSurfaceAnalysisDelay(Controller& controller, ScsiExchange& exchange);

}  // namespace Sim
