// The controller's console, from its `information` object:
//
//   "console": {
//     "lines": ["Corvex C400i ready", ...],          // pending console text
//     "replies": {"show version": ["FW 2.10", ...]}  // answers to commands
//   }
//
//   0xD0 (data in): one pending line per poll, taken off the front of
//       `lines` (saved), as a class-11 event with the text at byte 74 (at
//       most 80 bytes, NUL-ended when shorter); with nothing pending, the
//       idle answer (class 0, subclass 0, detail 0). Answers at once.
//   0xD1 (no transfer): accepted; it only counts (the controller has no
//       poll outstanding to answer).
//   0x6A (data out): CDB bytes 7-8 give the count (text length + 3); the
//       buffer holds the text followed by CR, LF, NUL. The lines that
//       `replies` gives for the text (by default the text itself) are
//       queued at the end of `lines` (saved). A count below 3 or past the
//       buffer, or a text not followed by CR LF, is an "invalid command".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

// The 0xD0 event: the next pending line, taken off (changed true), or the
// idle answer.
std::vector<std::uint8_t> TakeConsoleEvent(Controller& controller, bool& changed);

// Queues the answer to the command in data (count bytes of it meant);
// false for a request the controller refuses.
bool QueueConsoleCommand(Controller& controller, const std::uint8_t* data, std::size_t dataLength,
                         std::uint32_t count);

// Reads every console key, for the loader's fault recorder.
void CheckControllerConsole(const Controller& controller);

}  // namespace Sim
