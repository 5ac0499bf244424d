// Faults the simulated platform injects, as the topology describes them:
// a node that does not open, an ioctl that fails, a controller or SCSI
// command answered with a chosen command status or CHECK CONDITION, and a
// unit attention or a full task set for the first sends; a command fault
// may let its first matching sends pass ("after"); a controller command
// fault may aim at one question of its opcode, by the function in the
// command value's upper half ("function") and the CDB's drive number
// ("drive"); a SCSI fault may aim at one device behind the controller
// ("device"); a command fault may instead send the tool's own process a
// signal as the command arrives ("signal"), an interruption at a chosen
// point of a change. Error paths above are tested with these.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Sim {

struct Fault {
  enum class Trigger {
    kOpen,         // opening `node` fails with `errnoValue`
    kIoctl,        // the ioctl `ioctlRequest` on `node` fails with `errnoValue`
    kCommand,      // a controller (BMIC) command, `opcode` or any when -1
    kScsiCommand,  // a SCSI CDB, `opcode` (CDB byte 0) or any when -1
  };
  enum class Outcome {
    kErrno,           // open and ioctl faults
    kCommandStatus,   // the controller answers `commandStatus`
    kCheckCondition,  // CHECK CONDITION with the sense below
    kUnitAttention,   // CHECK CONDITION, UNIT ATTENTION, power on or reset
    kTaskSetFull,     // SCSI status TASK SET FULL (0x28), no sense
    kSignal,          // answered as usual, the host's process sent `signalNumber` as it arrives
  };

  Trigger trigger = Trigger::kCommand;
  Outcome outcome = Outcome::kCommandStatus;
  std::string node;  // empty: every node of the controller that holds it
  // A SCSI fault's device: empty for the controller's own LUN; else the
  // location of a physical drive ("1I:1:1") or the device number of a
  // drive, enclosure processor or tape drive as decimal text, whose
  // commands it hits.
  std::string device;
  unsigned long ioctlRequest = 0;
  int opcode = -1;
  // A controller command fault's question, each any when -1: the upper 16
  // bits of the CDB's command value (block field), and the drive number
  // the command's CDB gives as the controller reads it for its answer
  // (byte 1 low, byte 9 high; for a command to one physical drive, such as
  // IDENTIFY PHYSICAL DRIVE, byte 2 low, byte 9 high).
  int function = -1;
  int drive = -1;
  int errnoValue = 0;
  std::uint16_t commandStatus = 0;
  std::uint8_t senseKey = 0;
  std::uint8_t asc = 0;
  std::uint8_t ascq = 0;
  int signalNumber = 0;
  // How many times the fault fires; -1 for ever. A unit attention or task
  // set full fault fires for its first N sends.
  long remaining = -1;
  // How many matching sends pass untouched before the fault starts to fire.
  long after = 0;

  // Consumes one firing; false once the fault is spent.
  bool Fire();
  // Whether a controller command of this opcode, command value and drive
  // number is one the fault aims at (its firings aside).
  bool Matches(std::uint8_t commandOpcode, std::uint32_t commandValue, std::uint16_t driveNumber) const;
};

// From and to the topology's JSON form; error gets a reason on failure.
bool FaultFromJson(const nlohmann::json& json, Fault& fault, std::string& error);
nlohmann::json FaultToJson(const Fault& fault);

// Errno values by name ("ENOENT") or as decimal numbers.
bool ParseErrno(const nlohmann::json& value, int& errnoValue);
std::string ErrnoName(int errnoValue);

// Ioctl requests by the names the topology may use ("SG_IO", "PASSTHRU",
// "BIG_PASSTHRU", "GETDRIVVER", "GETPCIINFO", "NVME_ADMIN") or numbers.
bool ParseIoctlRequest(const nlohmann::json& value, unsigned long& request);

}  // namespace Sim
