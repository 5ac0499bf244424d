// The command log of the simulated platform: when QMVLK_SIMULATION_LOG
// names a file, every CDB that reaches a simulated controller (controller
// commands and SCSI CDBs alike, for the controller or a device behind it)
// is appended there as one JSON line:
//
//   {"cdb": "26000000000011020000", "length": 512, "toDevice": false}
//
// (the CDB as hex digits without blanks, the transfer length either way,
// and whether it was addressed to a LUN behind the controller), so that
// tests of the built programs can count what a run sent. Safe from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

// Starts logging to path; an empty path stops it.
void SetCommandLogPath(const std::string& path);
void AppendToCommandLog(const std::vector<std::uint8_t>& cdb, std::size_t length, bool toDevice);

}  // namespace Sim
