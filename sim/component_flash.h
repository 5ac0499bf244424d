// The components of a simulated controller that take a firmware image
// from it with 0x6C (data out; CDB bytes 7-8 the length): the block field
// (CDB bytes 2-5) names the component, CDB byte 9 the drive number's high
// byte.
//
//   block 0: the cache module, taken only with the cache installed
//       (identify "features" byte 3 bit 2); kept in
//       "information.flash.fbwc".
//   block (box << 24) | 0x20000: the backplane PIC of enclosure number box
//       (the bus of its bus parameters), taken only when its "environment"
//       has a "backplane"; kept there.
//   block (drive low byte << 24) | 0x10000: the carrier of the drive of
//       that number, taken only when its "details.authentication.carrier"
//       is 1; kept in "details.authentication".
//
// What is kept is "lastImage" {"size", "crc32"}; the topology is saved.
// Any other block, a component that is not there, or an empty transfer is
// CHECK CONDITION, ILLEGAL REQUEST, ASC 0x24, changing nothing.
#pragma once

#include <cstdint>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeComponentFlash = 0x6C;

void FlashComponent(Controller& controller, std::uint32_t block, std::uint8_t driveHigh, ScsiExchange& exchange);

}  // namespace Sim
