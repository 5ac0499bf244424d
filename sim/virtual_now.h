// The simulated platform's virtual clock as the simulated devices read it:
// the port sets it before it hands a request to a controller, so that a
// device that is away for a while (an enclosure processor restarting after
// its firmware activation) can tell whether that while has passed. In
// microseconds of the port's monotonic clock. Safe from any thread.
#pragma once

#include <cstdint>

namespace Sim {

void SetVirtualNow(std::uint64_t microseconds);
std::uint64_t VirtualNow();

}  // namespace Sim
