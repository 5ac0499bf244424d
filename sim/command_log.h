// The command log of the simulated platform: when QMVLK_SIMULATION_LOG
// names a file, every CDB that reaches a simulated controller (controller
// commands and SCSI CDBs alike, for the controller or a device behind it)
// is appended there as one JSON line:
//
//   {"slot": 0, "cdb": "26000000000011020000", "length": 512, "toDevice": false,
//    "controller": "qmra0", "clock": 1000050000}
//
// (the slot of the controller it reached, the CDB as hex digits without blanks, the transfer length either way,
// whether it was addressed to a LUN behind the controller, the controller
// it reached by its name in the topology, whichever of its nodes carried
// it, and the virtual clock in microseconds when it arrived,
// sim/virtual_now.h); a command for a device behind the controller names
// that device by its 8-byte LUN too ("lun": "0000400000000000"), so that
// tests of the built programs can count what a run sent, and to which
// device. A command that
// carries data to the controller or device has the bytes it sent too (the
// first 4096 of them), as hex digits: "data": "0000FF...", except an
// encryption command (0x1E written), whose passwords, answers and keys
// never reach the log: its line has the CDB and the length only. A CSMI device
// request (pause or resume of a device behind a host bus adapter) is one
// line too:
//
//   {"csmi": "CC770031", "sasAddress": "5000C500A1B2C3D4", "clock": ...}
//
// A controller message it takes (the scan message) is one line too:
//
//   {"message": "02000000000000000000000000000000", "clock": ...}
//
// A write to a SCSI host's rescan file, or a block driver's request to
// register new disks on its node, is one line too:
//
//   {"hostRescan": "/sys/class/scsi_host/host3"}
//
// Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

// Starts logging to path; an empty path stops it.
void SetCommandLogPath(const std::string& path);
// The controller and, for a device behind it, the LUN a command reached.
struct CommandTarget {
  std::uint32_t slot = 0;  // the controller's slot
  std::string controller;  // its name in the topology
  std::vector<std::uint8_t> lun;  // empty for the controller itself
};
// dataOut: the bytes a command sent; empty for one that sent none.
void AppendToCommandLog(const CommandTarget& target, const std::vector<std::uint8_t>& cdb, std::size_t length,
                        const std::vector<std::uint8_t>& dataOut = {});
void AppendDeviceRequestToCommandLog(unsigned long code, const std::string& sasAddress);
void AppendHostRescanToCommandLog(const std::string& host);
void AppendMessageToCommandLog(const std::vector<std::uint8_t>& cdb);

}  // namespace Sim
