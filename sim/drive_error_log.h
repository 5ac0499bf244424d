// A physical drive's SCSI error log as its controller keeps it (opcode
// 0xA6), and the commands a drive refuses. Read from the drive's optional
// "details":
//
//   "details": {
//     "errorLog": {
//       "errorsLogged": 70,       // errors seen since the log began
//       "entries": [              // newest last; the log holds 64
//         {"type": 1, "opcode": "0x28", "scsiStatus": 2, "senseKey": 3,
//          "asc": "0x11", "ascq": 0, "block": 123456, "time": 5000}
//       ]
//     },
//     "refused": {"0xA0": "5/3A/00", "0xA6": "5/3A/00"}
//   }
//
// "refused" names, by controller opcode, the drive commands the controller
// answers for this drive with CHECK CONDITION and that sense (sense key,
// additional sense code and qualifier in hexadecimal). 5/3A/00 is what a
// controller answers when it gives its cached copy instead of asking the
// drive.
//
// The 0xA6 CDB carries the drive number's low byte in byte 2 and its high
// byte in byte 9, byte 1 and bytes 3 to 5 zero, as 0xA0 does.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseDriveErrorLog = 0xA6;

// The 1,536-byte log of the controller's drive numbered number; null when
// the controller has no such drive.
std::optional<std::vector<std::uint8_t>> BuildDriveErrorLog(const Controller& controller, std::uint16_t number);

struct DriveRefusal {
  std::uint8_t senseKey = 0;
  std::uint8_t asc = 0;
  std::uint8_t ascq = 0;
};

// The sense with which the drive numbered number refuses opcode; none
// when it takes it (or the controller has no such drive).
std::optional<DriveRefusal> DriveRefusalFor(const Controller& controller, std::uint16_t number, std::uint8_t opcode);

}  // namespace Sim
