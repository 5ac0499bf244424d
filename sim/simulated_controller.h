// A simulated Corvex controller behind its device nodes. It answers the
// CDBs that reach it through any driver interface: controller (BMIC)
// commands in their 10-byte controller CDB, and the SCSI commands a
// controller answers for itself; SCSI commands to the LUN of a drive,
// volume or enclosure processor behind it go to that device
// (sim/controller_devices.h). A controller command it does not know is
// answered with the "invalid command" command status, never with a
// made-up success.
//
// New controller commands are added as rows of the command table in
// simulated_controller.cpp; a command that changes the configuration
// changes the topology and marks the exchange, and the port saves it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/counters.h"
#include "sim/fault_set.h"
#include "sim/component_flash.h"
#include "sim/controller_flash.h"
#include "sim/controller_nvram.h"
#include "sim/deferred_update.h"
#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

class ControllerDevices;

// The controller CDB: byte 0 read (0x26) or write (0x27), byte 1 drive
// number low byte, bytes 2-5 command value (big-endian), byte 6 opcode,
// bytes 7-8 transfer length (big-endian), byte 9 drive number high byte.
namespace ControllerCdb {
inline constexpr std::uint8_t kRead = 0x26;
inline constexpr std::uint8_t kWrite = 0x27;
inline constexpr std::size_t kLength = 10;
inline constexpr std::size_t kDriveLow = 1;
inline constexpr std::size_t kCommandValue = 2;
inline constexpr std::size_t kOpcode = 6;
inline constexpr std::size_t kTransferLength = 7;
inline constexpr std::size_t kDriveHigh = 9;
}  // namespace ControllerCdb

inline constexpr std::uint8_t kOpcodeIdentifyController = 0x11;
inline constexpr std::uint8_t kOpcodeDebugLog = 0x77;
inline constexpr std::uint8_t kOpcodeConsolePassThrough = 0x6A;
inline constexpr std::uint8_t kOpcodeNotifyOnEvent = 0xD0;
inline constexpr std::uint8_t kOpcodeCancelEventNotify = 0xD1;
inline constexpr std::uint8_t kOpcodeStartPms = 0xA7;
inline constexpr std::uint8_t kOpcodeSamplePms = 0xA8;
inline constexpr std::uint8_t kOpcodeStopPms = 0xA9;
// The additional sense code of a start while monitoring runs.
inline constexpr std::uint8_t kAscPmsAlreadyRunning = 0x20;

class SimulatedController {
 public:
  // The controller is entry `index` of the topology's controllers.
  SimulatedController(Topology& topology, std::size_t index, FaultSet& faults, Counters& counters);

  const Controller& Model() const { return m_topology.controllers[m_index]; }
  Controller& Model() { return m_topology.controllers[m_index]; }
  // The nodes through which the controller is reached.
  std::vector<std::string> Nodes() const;
  // The drives, volumes and enclosure processors that SCSI commands to a
  // LUN other than the controller's reach; without them such a command is
  // refused. devices must outlive the controller.
  void AttachDevices(ControllerDevices* devices) { m_devices = devices; }

  void Execute(ScsiExchange& exchange);

  // A decoded controller command.
  struct Command {
    std::uint8_t opcode = 0;
    bool write = false;
    std::uint32_t commandValue = 0;
    std::uint16_t driveNumber = 0;
    std::uint16_t transferLength = 0;
    // A command to one physical drive names it by the block field's first
    // byte (CDB byte 2, the number's low byte) and CDB byte 9 (its high
    // byte); CDB byte 1 stays 0.
    std::uint16_t PhysicalDrive() const {
      return static_cast<std::uint16_t>((driveNumber & 0xFF00) | (commandValue >> 24));
    }
    bool PhysicalDriveIndexClear() const { return (driveNumber & 0x00FF) == 0; }
  };

 private:
  void ExecuteCommand(ScsiExchange& exchange);
  void ExecuteScsi(ScsiExchange& exchange);
  // Applies a fault that fired; false when none did. A SCSI command has no
  // command value or drive number (0).
  bool ApplyFault(Fault::Trigger trigger, std::uint8_t opcode, std::uint32_t commandValue, std::uint16_t driveNumber,
                  ScsiExchange& exchange);
  static bool ApplyFiredFault(const std::optional<Fault>& fault, ScsiExchange& exchange);
  // The names a fault may give the device at exchange.lun: a drive's
  // location and its number, or a SEP's number; empty for no such device.
  std::vector<std::string> DeviceNames(const ScsiExchange& exchange) const;

  void IdentifyController(const Command& command, ScsiExchange& exchange);
  // 0x27, 0x36 and 0x37 (sim/deferred_update.h).
  void DeferredUpdate(const Command& command, ScsiExchange& exchange);
  // 0x77, 0xA8, and 0xA7 and 0xA9 (sim/controller_diagnostics.h).
  void DebugLog(const Command& command, ScsiExchange& exchange);
  // 0xD0, 0xD1 and 0x6A: the console (sim/controller_console.h).
  void Console(const Command& command, ScsiExchange& exchange);
  void SamplePms(const Command& command, ScsiExchange& exchange);
  void SetPmsState(const Command& command, ScsiExchange& exchange);
  // 0x50 and 0x55: no transformation is ever under way, so the original
  // configuration is the current one.
  void SenseLogicalDriveConfig(const Command& command, ScsiExchange& exchange);
  // 0x51 and 0x54 (sim/logical_drive_writes.h); each is logged in the
  // counters' configuration-write log.
  void WriteLogicalDriveConfig(const Command& command, ScsiExchange& exchange);
  // 0xC0: the cache configuration status and the SSD-cache requests.
  void WriteCacheConfig(const Command& command, ScsiExchange& exchange);
  // 0x57: the label of a configured logical drive.
  void LabelLogicalDrive(const Command& command, ScsiExchange& exchange);
  void SenseLogicalDriveStatus(const Command& command, ScsiExchange& exchange);
  // 0x5D: which drive mirrors which, by drive number.
  void MirrorDrivePairs(const Command& command, ScsiExchange& exchange);
  // 0x15: a drive's (or tape drive's) status; CDB bytes 1 and 3 to 5 must
  // be 0.
  void IdentifyPhysicalDrive(const Command& command, ScsiExchange& exchange);
  // 0xE4: a drive's erase request in the erase-state record
  // (sim/erase_state.h); refused whole with "invalid command".
  void EraseDrive(const Command& command, ScsiExchange& exchange);
  // 0x52, 0x98, 0x99, 0xC3 and 0xF1 (sim/controller_actions.h).
  void ControllerAction(const Command& command, ScsiExchange& exchange);
  // 0xD2, 0xD3, 0xF7, 0x40 and 0xFC: the firmware flash, restart and ROM
  // switch (sim/controller_flash.h); 0x46 the NVRAMs (sim/controller_nvram.h); 0x6C the
  // component images (sim/component_flash.h).
  void FlashFirmware(const Command& command, ScsiExchange& exchange);
  void PassThroughSpecialInquiry(const Command& command, ScsiExchange& exchange);
  // 0xA0: the counters since the factory or since the last reset.
  void SenseMnpStatistics(const Command& command, ScsiExchange& exchange);
  // 0xA6: a drive's error log (sim/drive_error_log.h).
  void SenseDriveErrorLog(const Command& command, ScsiExchange& exchange);
  // Answers with the sense the drive's "refused" gives opcode; false,
  // with nothing answered, when the drive takes it.
  bool RefuseForDrive(std::uint16_t number, std::uint8_t opcode, ScsiExchange& exchange);
  void SenseBusParameters(const Command& command, ScsiExchange& exchange);
  // The controller-wide senses of sim/controller_information.h; 0xC1
  // answers the cache configuration status, or the logical-unit cache
  // memory report when the request asks for it.
  void SenseControllerInformation(const Command& command, ScsiExchange& exchange);
  // 0x1E written: the encryption engine (sim/encryption_engine.h).
  void SetEncryption(const Command& command, ScsiExchange& exchange);
  // 0x10 (identify logical drive): sim/logical_drive_details.h.
  void SenseLogicalDriveDetails(const Command& command, ScsiExchange& exchange);
  // 0x17 and 0x16 (the maintenance record): sim/drive_identification.h.
  void Maintenance(const Command& command, ScsiExchange& exchange);
  // 0x20 and 0x30: blocks of a logical drive's volume, from the block the
  // command value names, as many as the transfer length counts.
  void TransferLogicalDrive(const Command& command, ScsiExchange& exchange);
  // 0x63, 0x62 and 0x60: sim/controller_parameter_writes.h; 0xEE, 0xFA
  // and 0x13: sim/controller_maintenance.h.
  void WriteControllerSettings(const Command& command, ScsiExchange& exchange);
  void Inquiry(ScsiExchange& exchange);
  void ReportLuns(ScsiExchange& exchange);

  using Handler = void (SimulatedController::*)(const Command&, ScsiExchange&);
  struct CommandRow {
    std::uint8_t opcode;
    bool write;  // the direction the command is defined for
    Handler handler;
    // The handler names its drive as Command::PhysicalDrive() does.
    bool physicalDrive = false;
  };
  static const CommandRow* FindCommand(std::uint8_t opcode, bool write);

  Topology& m_topology;
  std::size_t m_index;
  FaultSet& m_faults;
  Counters& m_counters;
  FlashCollection m_flash;
  DeferredUpdates m_deferred;
  ControllerDevices* m_devices = nullptr;
};

}  // namespace Sim
