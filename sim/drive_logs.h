// The logs a simulated drive behind a host bus adapter keeps about its
// wear: the SCSI log pages 00h (supported pages), 2Fh (informational
// exceptions: parameter 0 with the exception code and temperature,
// parameter 4 with the power-cycle count) and 36h (wear level), and the
// ATA logs 00h (the log directory) and B6h (wear level) that READ LOG EXT
// reads through ATA PASS-THROUGH. Described in the drive's optional
// "logs" object:
//
//   "logs": {
//     "wear": {"powerOnHours": 1000, "utilization": 1234, "logFull": false,
//              "rating": 0, "lbaRead": 4294967296, "lbaWritten": 7,
//              "listed": true},  // false: page 00h and the directory do not name it
//                                     // utilization in hundredths of a percent,
//                                     // rating in TB a year (bytes 21-22),
//                                     // blocks read and written (36-43, 44-51)
//     "deviceStatistics": {"powerOnHours": 900, "sectorsWritten": 5, "sectorsRead": 6},
//                                     // ATA log 04h page 1 (General Statistics)
//     "wearOutTripped": true,         // page 2Fh reports the endurance limit met
//     "powerCycles": 42,              // page 2Fh parameter 4
//     "temperature": 30,              // degrees Celsius, default 30
//     "refused": ["0x36", "0xB6"]     // pages and logs answered with an error
//   }
//
// Without "wear" the drive offers neither page 36h nor log B6h; a drive
// without "logs" answers as before: pages 00h, 0Dh and 2Fh, and zeros for
// every ATA log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim {

struct DriveLogs {
  bool present = false;  // the description has a "logs" object
  bool wear = false;
  std::uint16_t powerOnHours = 0;
  std::uint16_t utilization = 0;
  bool logFull = false;
  std::uint16_t rating = 0;
  bool listed = true;
  std::uint64_t lbaRead = 0;
  std::uint64_t lbaWritten = 0;
  bool statistics = false;
  std::uint32_t statisticsPowerOnHours = 0;
  std::uint64_t sectorsWritten = 0;  // 48 bits
  std::uint64_t sectorsRead = 0;     // 48 bits
  bool wearOutTripped = false;
  std::optional<std::uint32_t> powerCycles;
  std::uint8_t temperature = 30;
  std::vector<std::uint8_t> refused;  // SCSI page codes and ATA log addresses
};

// The "logs" object of a drive description; false with a reason when a
// value is of the wrong kind.
bool ReadDriveLogs(const nlohmann::json& description, DriveLogs& out, std::string& error);

// The LOG SENSE data of page, from the parameter pointer on; null for a
// page the drive does not keep.
std::optional<std::vector<std::uint8_t>> LogSenseData(const DriveLogs& logs, std::uint8_t page,
                                                      std::uint16_t parameterPointer);

// The 512-byte pages of an ATA log (pageCount pages from page); null for a
// log the drive does not keep. The directory is always kept.
std::optional<std::vector<std::uint8_t>> AtaLogData(const DriveLogs& logs, std::uint8_t address, std::uint8_t page,
                                                    std::uint8_t pageCount);

}  // namespace Sim
