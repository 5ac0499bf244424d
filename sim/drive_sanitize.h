// What a simulated physical drive tells about sanitizing it, from the
// optional "sanitize" object of the drive's "details" in the topology:
//
//   "sanitize": {
//     "informationPage": {                // the 60-byte sanitize information page
//       "overwrite": true, "blockErase": true, "cryptoScramble": true,
//       "unrestrictedOverwrite": false, "unrestrictedBlockErase": false,
//       "unrestrictedCryptoScramble": true,
//       "overwriteTime": 600, "blockEraseTime": 60, "cryptoScrambleTime": 5,
//       "lengthByte": 56                  // byte 3, default 0x38
//     },
//     "methods": ["cryptoScramble", "blockErase", "overwrite"],
//     "unrestricted": true,               // AUSE in the SANITIZE usage data
//     "state": "inProgress",              // "idle" (default), "inProgress",
//                                         // "completed" or "failed"
//     "progress": 32768,                  // of 65536, while in progress
//     "restricted": true,                 // a failed sanitize that may not be left
//     "refused": ["0x03"],                // SCSI opcodes the drive refuses (ABORTED COMMAND)
//     "refusedServiceActions": [3]        // REPORT SUPPORTED OPERATION CODES requests
//                                         // refused, by SANITIZE service action
//   }
//
// A SAS drive lists the page as VPD page 0xD0 (in its supported pages) and
// a SATA drive as ATA log 0xD0 (in its log directory). "methods" are the
// ones IDENTIFY DEVICE word 59 names (SATA) and that REPORT SUPPORTED
// OPERATION CODES of SANITIZE reports as supported (SAS), "unrestricted"
// sets AUSE in that report. The state answers SANITIZE STATUS EXT (SATA:
// in progress with the progress in LBA 15:0, completed, or ABORT when
// failed) and REQUEST SENSE (SAS: NOT READY, 04/1B with the progress in
// bytes 16-17, or MEDIUM ERROR 31/03 when failed). Leaving the failure mode
// (SANITIZE STATUS EXT with CLEAR SANITIZE OPERATION FAILED, SANITIZE exit
// failure mode) is refused while "restricted" (ABORT; ILLEGAL REQUEST
// 24/00) and otherwise returns the drive to idle, in memory only.
//
// Starting a sanitize (SCSI SANITIZE service action 1 overwrite, 2 block
// erase, 3 cryptographic erase; ATA SANITIZE DEVICE OVERWRITE EXT 0x14 with
// "OW", BLOCK ERASE EXT 0x12 with "BkEr", CRYPTO SCRAMBLE EXT 0x11 with
// "Cryp") is accepted only for a method in "methods", with AUSE or the
// FAILURE MODE bit only when "unrestricted", and, for SCSI overwrite, with
// its 8-byte parameter list; otherwise ILLEGAL REQUEST 24/00 (SCSI) or
// ABORT (ATA). An accepted start, also after a failed sanitize, leaves the
// drive "inProgress" with progress 0, and the change is saved in the
// topology (StoreDriveSanitize).
//
// A drive without the object answers as before: no page 0xD0 or log 0xD0,
// REPORT SUPPORTED OPERATION CODES and SANITIZE refused as unknown
// commands, REQUEST SENSE without sense, and a sanitize status that tells
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/scsi_exchange.h"

namespace Sim {

struct DriveSanitize {
  enum class State { kIdle, kInProgress, kCompleted, kFailed };

  bool present = false;  // the description has a "sanitize" object
  std::optional<std::vector<std::uint8_t>> informationPage;
  bool cryptoScramble = false;
  bool blockErase = false;
  bool overwrite = false;
  bool unrestricted = false;
  State state = State::kIdle;
  std::uint16_t progress = 0;
  bool restricted = false;
  std::vector<std::uint8_t> refused;                // SCSI opcodes
  std::vector<std::uint8_t> refusedServiceActions;  // of REPORT SUPPORTED OPERATION CODES
  bool changed = false;  // state, progress or restriction changed by a command
};

// Writes state, progress and restriction back into the "sanitize" object.
void StoreDriveSanitize(const DriveSanitize& sanitize, nlohmann::json& object);
// The text of a state as the topology names it.
const char* SanitizeStateName(DriveSanitize::State state);

inline constexpr std::uint8_t kSanitizeInformationPage = 0xD0;

// The "sanitize" object of a drive description; false with a reason when
// a value is of the wrong kind.
bool ReadDriveSanitize(const nlohmann::json& description, DriveSanitize& out, std::string& error);

// Whether the drive refuses this CDB (a refused opcode, or a refused
// REPORT SUPPORTED OPERATION CODES request); exchange then carries the
// refusal.
bool RefuseSanitizeCommand(const DriveSanitize& sanitize, ScsiExchange& exchange);
// REQUEST SENSE of a drive with the object.
void AnswerSanitizeRequestSense(const DriveSanitize& sanitize, ScsiExchange& exchange);
// REPORT SUPPORTED OPERATION CODES (MAINTENANCE IN, service action 0x0C)
// of a drive with the object; other operation codes and reporting options
// are refused.
void AnswerSupportedOperationCodes(const DriveSanitize& sanitize, ScsiExchange& exchange);
// SANITIZE: exit failure mode, and the starts above.
void AnswerScsiSanitize(DriveSanitize& sanitize, ScsiExchange& exchange);

// The registers a SANITIZE DEVICE status request (feature 0) returns; the
// CLEAR bit of the count leaves the failure mode when it may.
struct AtaSanitizeAnswer {
  std::uint8_t error = 0;
  std::uint8_t status = 0x50;
  std::uint8_t countHigh = 0;
  std::uint8_t countLow = 0;
  std::uint8_t lba7_0 = 0;
  std::uint8_t lba15_8 = 0;
};
AtaSanitizeAnswer AnswerAtaSanitizeStatus(DriveSanitize& sanitize, std::uint8_t count7_0);
// A SANITIZE DEVICE start (feature 0x11, 0x12 or 0x14) with its count and
// 48-bit LBA; ABORT when refused.
AtaSanitizeAnswer AnswerAtaSanitizeStart(DriveSanitize& sanitize, std::uint16_t feature, std::uint16_t count,
                                         std::uint64_t lba);

// IDENTIFY DEVICE word 59's method bits, put into identify (512 bytes).
void PutIdentifySanitizeMethods(const DriveSanitize& sanitize, std::vector<std::uint8_t>& identify);
// The information page with its page code in byte 1 (VPD form); the ATA
// log form is the same bytes.
std::vector<std::uint8_t> SanitizeInformationPage(const DriveSanitize& sanitize, std::uint8_t deviceType);

}  // namespace Sim
