/*
 * Plays a RAID controller: each CDB that arrives is logged, may be answered by an injected fault,
 * and otherwise runs against the controller's entry in the topology. Execute splits the traffic
 * into vendor commands, which ExecuteCommand looks up in a table of handlers, and plain SCSI
 * commands and messages, which ExecuteScsi serves or passes to the devices behind the controller.
 * Handlers build their answer from Model() or change it, and set modelChanged so that the topology
 * gets saved. Flash buffers, deferred updates and volumes live outside the model and last across
 * commands.
 */
#include "sim/simulated_controller.h"

#include <signal.h>

#include "sim/cache_config_writes.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "sim/bus_parameters.h"
#include "sim/cache_config_writes.h"
#include "sim/controller_information.h"
#include "sim/controller_maintenance.h"
#include "sim/drive_identification.h"
#include "sim/drive_maps.h"
#include "sim/drive_statistics_writes.h"
#include "sim/controller_parameter_writes.h"
#include "sim/drive_error_log.h"
#include "sim/encryption_engine.h"
#include "sim/enclosure_processors.h"
#include "sim/encryption_status.h"
#include "sim/erase_state.h"
#include "sim/controller_actions.h"
#include "sim/controller_console.h"
#include "sim/controller_devices.h"
#include "sim/command_log.h"
#include "sim/configuration_clear.h"
#include "sim/controller_diagnostics.h"
#include "sim/identify_controller.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/local_nvram.h"
#include "sim/logical_drive_blocks.h"
#include "sim/logical_drive_details.h"
#include "sim/logical_drive_structures.h"
#include "sim/logical_drive_label.h"
#include "sim/logical_drive_reorder.h"
#include "sim/logical_drive_writes.h"
#include "sim/lun_reports.h"
#include "sim/physical_drive_details.h"
#include "sim/physical_drive_structures.h"
#include "sim/scsi_replies.h"
#include "sim/sep_settings.h"
#include "sim/tape_ktvm.h"
#include "sim/tape_drives.h"

namespace Sim {

namespace {

constexpr std::uint8_t kScanMessage = 0x02;

}  // namespace

namespace {

constexpr std::uint8_t kScsiTestUnitReady = 0x00;
constexpr std::uint8_t kScsiInquiry = 0x12;

constexpr std::uint8_t kPeripheralStorageArrayController = 0x0C;
constexpr std::uint8_t kVpdSupportedPages = 0x00;
constexpr std::uint8_t kVpdUnitSerialNumber = 0x80;

bool IsControllerLun(const std::array<std::uint8_t, 8>& lun) {
  return std::all_of(lun.begin(), lun.end(), [](std::uint8_t b) { return b == 0; });
}

// Answers with the structure, or, when the command addressed a drive or
// box the controller does not have, with the "invalid command" status.
void ReplyOrRefuse(const std::optional<std::vector<std::uint8_t>>& reply, ScsiExchange& exchange) {
  if (!reply) {
    exchange.commandStatus = kCommandStatusInvalidCommand;
    exchange.scsiStatus = kScsiStatusGood;
    exchange.transferred = 0;
    return;
  }
  // The buffer's own length stands in for an allocation length, so a short buffer gets the start
  // of the structure.
  exchange.Reply(*reply, exchange.dataLength);
}

// Handles a record that equals what the controller reports, so no layout is touched. Only the set
// opcode has an effect, putting the logical drive's status back to 0; the change opcode leaves
// even that alone. It cannot fail, and returns true so that it can stand in for
// ApplyLogicalDriveConfigWrite.
bool RewriteLogicalDriveConfig(Controller& controller, std::uint8_t opcode, std::uint16_t number) {
  for (Array& array : controller.arrays)
    for (LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number && opcode == kOpcodeSetLogicalDriveConfig) drive.status = 0;
  return true;
}

}  // namespace

// Opcode and direction together form the key, so one opcode may have a row for reads and another
// for writes, with different handlers. A pair that is not listed gives null, which the caller
// turns into "invalid command". A handler that takes its number from PhysicalDrive() needs the
// trailing true in its row, or injected faults for that drive are matched against the wrong CDB
// bytes.
const SimulatedController::CommandRow* SimulatedController::FindCommand(std::uint8_t opcode, bool write) {
  // The controller commands the simulated controller knows.
  static const CommandRow kCommands[] = {
      {kOpcodeIdentifyController, false, &SimulatedController::IdentifyController},
      {kOpcodeSenseLogicalDriveStatus, false, &SimulatedController::SenseLogicalDriveStatus},
      {kOpcodeIdentifyPhysicalDrive, false, &SimulatedController::IdentifyPhysicalDrive, true},
      {kOpcodePassThroughSpecialInquiry, false, &SimulatedController::PassThroughSpecialInquiry, true},
      {kOpcodeSenseMnpStatistics, false, &SimulatedController::SenseMnpStatistics, true},
      {kOpcodeSenseMnpStatistics, true, &SimulatedController::SenseMnpStatistics, true},
      {kOpcodeSetMnpStatistics, true, &SimulatedController::SenseMnpStatistics, true},
      {kOpcodeSenseDriveErrorLog, false, &SimulatedController::SenseDriveErrorLog, true},
      {kOpcodeSenseLogicalDriveConfig, false, &SimulatedController::SenseLogicalDriveConfig},
      {kOpcodeSetLogicalDriveConfig, true, &SimulatedController::WriteLogicalDriveConfig},
      {kOpcodeChangeLogicalDriveConfig, true, &SimulatedController::WriteLogicalDriveConfig},
      {kOpcodeJoinSplitLogicalDrive, true, &SimulatedController::WriteLogicalDriveConfig},
      {kOpcodeSenseOriginalLogicalDriveConfig, false, &SimulatedController::SenseLogicalDriveConfig},
      {kOpcodeSenseBusParameters, false, &SimulatedController::SenseBusParameters},
      {kOpcodeMirrorDrivePairs, false, &SimulatedController::MirrorDrivePairs},
      {kOpcodeSenseExpansionAbility, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeSenseControllerParameters, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeSenseSubsystemInformation, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeSenseSurfaceStatus, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeSenseMnpStatus, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeSenseCacheConfigStatus, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeGetTotalBoardPower, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeGetPowerMode, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeSenseLocalNvram, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeEncryption, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeEncryption, true, &SimulatedController::SetEncryption},
      {kOpcodeIdentifyLogicalDrive, false, &SimulatedController::SenseLogicalDriveDetails},
      {kOpcodeSenseDriveEraseProgress, false, &SimulatedController::SenseControllerInformation},
      {kOpcodeEraseDrive, true, &SimulatedController::EraseDrive},
      {kOpcodeSenseMaintenance, false, &SimulatedController::Maintenance},
      {kOpcodeSetMaintenance, true, &SimulatedController::Maintenance},
      {kOpcodeReadLogicalDrive, false, &SimulatedController::TransferLogicalDrive},
      {kOpcodeWriteLogicalDrive, true, &SimulatedController::TransferLogicalDrive},
      {kOpcodeSetControllerParameters, true, &SimulatedController::WriteControllerSettings},
      {kOpcodeSetMnpDelay, true, &SimulatedController::WriteControllerSettings},
      {kOpcodeSetSurfaceAnalysisDelay, true, &SimulatedController::WriteControllerSettings},
      {kOpcodeSetPowerMode, true, &SimulatedController::WriteControllerSettings},
      {kOpcodeInjectFault, true, &SimulatedController::WriteControllerSettings},
      {kOpcodeStartRebuild, true, &SimulatedController::WriteControllerSettings},
      {kOpcodeClearControllerConfig, true, &SimulatedController::WriteControllerSettings},
      {kOpcodeDebugLog, false, &SimulatedController::DebugLog},
      {kOpcodeNotifyOnEvent, false, &SimulatedController::Console},
      {kOpcodeCancelEventNotify, true, &SimulatedController::Console},
      {kOpcodeConsolePassThrough, true, &SimulatedController::Console},
      {kOpcodeSamplePms, false, &SimulatedController::SamplePms},
      {kOpcodeStartPms, true, &SimulatedController::SetPmsState},
      {kOpcodeStopPms, true, &SimulatedController::SetPmsState},
      {kOpcodeSetCacheConfig, true, &SimulatedController::WriteCacheConfig},
      {kOpcodeFlushDisableCache, true, &SimulatedController::WriteCacheConfig},
      {kOpcodeLabelLogicalDrive, true, &SimulatedController::LabelLogicalDrive},
      {kOpcodeBypassVolumeState, true, &SimulatedController::ControllerAction},
      {kOpcodeAcceptMediaExchange, true, &SimulatedController::ControllerAction},
      {kOpcodeReorderLogicalDrives, true, &SimulatedController::ControllerAction},
      {kOpcodePauseBackgroundActivity, true, &SimulatedController::ControllerAction},
      {kOpcodeResumeBackgroundActivity, true, &SimulatedController::ControllerAction},
      {kOpcodeRecoverCacheModule, true, &SimulatedController::ControllerAction},
      {kOpcodeFailPhysicalDrive, true, &SimulatedController::ControllerAction},
      {kOpcodeCollectBuffer, true, &SimulatedController::FlashFirmware},
      {kOpcodeFreeCollectedBuffer, true, &SimulatedController::FlashFirmware},
      {kOpcodeFlashFirmware, true, &SimulatedController::FlashFirmware},
      {kOpcodeSoftReset, true, &SimulatedController::FlashFirmware},
      {kOpcodeNvramPassThrough, false, &SimulatedController::FlashFirmware},
      {kOpcodeNvramPassThrough, true, &SimulatedController::FlashFirmware},
      {kOpcodeToggleActiveRom, true, &SimulatedController::FlashFirmware},
      {kOpcodeComponentFlash, true, &SimulatedController::FlashFirmware},
      {kOpcodeWriteDeferredUpdate, true, &SimulatedController::DeferredUpdate, true},
      {kOpcodeSetDeferredUpdateStatus, true, &SimulatedController::DeferredUpdate, true},
      {kOpcodeSenseDeferredUpdateStatus, false, &SimulatedController::DeferredUpdate, true},
  };
  for (const CommandRow& row : kCommands)
    if (row.opcode == opcode && row.write == write) return &row;
  return nullptr;
}

SimulatedController::SimulatedController(Topology& topology, std::size_t index, FaultSet& faults, Counters& counters)
    : m_topology(topology), m_index(index), m_faults(faults), m_counters(counters) {}

std::vector<std::string> SimulatedController::Nodes() const {
  std::vector<std::string> nodes{Model().node};
  // The bsg node is optional; without one the controller is reached through its main node only.
  if (!Model().bsgNode.empty()) nodes.push_back(Model().bsgNode);
  return nodes;
}

// Entry point for whatever reaches one of the controller's nodes. The command is recorded before
// it runs, so those that are later refused or hit by a fault appear in the record as well.
void SimulatedController::Execute(ScsiExchange& exchange) {
  if (exchange.cdb.empty()) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
    return;
  }
  // Messages are not recorded here; ExecuteScsi logs the scan message itself.
  if (!exchange.message) {
    Counters::SentCdb sent;
    sent.cdb = exchange.cdb;
    // The data is copied before the command runs, so the record shows what the caller sent.
    if (exchange.DataOut() && exchange.data != nullptr)
      sent.dataOut.assign(exchange.data, exchange.data + exchange.dataLength);
    sent.toDevice = !IsControllerLun(exchange.lun);
    // The encryption commands carry passwords, recovery answers and keys:
    // of those the log keeps the CDB and the length only.
    const bool secret = sent.cdb.size() > ControllerCdb::kOpcode && sent.cdb[0] == ControllerCdb::kWrite &&
                        sent.cdb[ControllerCdb::kOpcode] == kOpcodeEncryption;
    CommandTarget target{Model().slot, Model().name, {}};
    // The LUN is added only for a device behind the controller; an empty one stands for the
    // controller itself.
    if (sent.toDevice) target.lun.assign(exchange.lun.begin(), exchange.lun.end());
    AppendToCommandLog(target, sent.cdb, exchange.dataLength, secret ? std::vector<std::uint8_t>{} : sent.dataOut);
    // The move comes last because the log call above still reads from sent.
    m_counters.RecordCdb(std::move(sent));
  }
  const std::uint8_t operation = exchange.cdb[0];
  // A message is kept out of this branch even if its first byte equals one of the vendor operation
  // codes.
  if (!exchange.message && (operation == ControllerCdb::kRead || operation == ControllerCdb::kWrite)) {
    ExecuteCommand(exchange);
    return;
  }
  ExecuteScsi(exchange);
}

// Asks the fault set for a fault that matches this command and lets ApplyFiredFault act on it.
// True means that the exchange has its answer and the caller must return without running the
// command.
bool SimulatedController::ApplyFault(Fault::Trigger trigger, std::uint8_t opcode, std::uint32_t commandValue,
                                     std::uint16_t driveNumber, ScsiExchange& exchange) {
  return ApplyFiredFault(m_faults.TakeCommand(exchange.node, trigger, opcode, commandValue, driveNumber), exchange);
}

// Lists the names under which a fault may address the device at this LUN. A physical drive has
// two, its location and its number; enclosure processors and tape drives have their number, and
// logical drives the "ld:" form. The first match ends the search. An empty list means that no
// known device lies there.
std::vector<std::string> SimulatedController::DeviceNames(const ScsiExchange& exchange) const {
  // A physical drive's LUN form names its number, so only a drive of that
  // number can answer to it.
  const std::uint16_t number = static_cast<std::uint16_t>(exchange.lun[6] | ((exchange.lun[7] - 1u) << 8));
  // The number was taken from LUN bytes 6 and 7: 5 and 1 give drive 5, while 5 and 2 give 261. Any
  // other LUN yields some number as well, so the full LUN is built back from it and compared
  // before the drive is looked up.
  if (exchange.lun == PhysicalDriveLunBytes(number))
    if (const PhysicalDrive* drive = DriveMaps::FindDrive(Model(), number))
      return {drive->location.Text(), std::to_string(drive->number)};
  for (const EnclosureProcessor& sep : EnclosureProcessorsOf(Model()))
    if (exchange.lun == PhysicalDriveLunBytes(sep.number)) return {std::to_string(sep.number)};
  const auto tapes = Model().extra.find("tapeDrives");
  if (tapes != Model().extra.end() && tapes->is_array())
    for (const nlohmann::json& tape : *tapes)
      if (tape.is_object() && exchange.lun == PhysicalDriveLunBytes(Json::ValueIn<std::uint16_t>(tape, "number", 0, 0xFFFF)))
        return {std::to_string(Json::ValueIn<std::uint16_t>(tape, "number", 0, 0xFFFF))};
  // A logical drive is named "ld:" and its number, from 0.
  for (const Array& array : Model().arrays)
    for (const LogicalDrive& logical : array.logicalDrives)
      if (exchange.lun == LogicalDriveLunBytes(logical.number)) return {"ld:" + std::to_string(logical.number)};
  return {};
}

// Fills the answer a fired fault calls for. False means that the command is to go on, either
// because no fault fired or because its outcome leaves no mark on the exchange.
bool SimulatedController::ApplyFiredFault(const std::optional<Fault>& fault, ScsiExchange& exchange) {
  if (!fault) return false;
  switch (fault->outcome) {
    case Fault::Outcome::kCommandStatus:
      // The fault replaces the controller's own status, with a good SCSI status beside it, so the
      // caller sees a controller error and not one of the target.
      exchange.commandStatus = fault->commandStatus;
      exchange.scsiStatus = kScsiStatusGood;
      exchange.transferred = 0;
      break;
    case Fault::Outcome::kCheckCondition:
      exchange.CheckCondition(fault->senseKey, fault->asc, fault->ascq);
      break;
    case Fault::Outcome::kUnitAttention:
      exchange.CheckCondition(kSenseKeyUnitAttention, kAscPowerOnReset, 0);
      break;
    case Fault::Outcome::kTaskSetFull:
      // Task set full is a SCSI status, so the command status has to point to it, as
      // CheckCondition does for its own. No sense goes with it.
      exchange.commandStatus = kCommandStatusTargetStatus;
      exchange.scsiStatus = kScsiStatusTaskSetFull;
      exchange.transferred = 0;
      break;
    case Fault::Outcome::kSignal:
      // The signal comes as the command arrives. A process that holds it
      // (a change under way) goes on, and the command is answered as
      // usual; one that ends on it ends here, before the command is taken.
      ::raise(fault->signalNumber);
      return false;
    case Fault::Outcome::kErrno:
      // An errno is no part of an exchange's answer, so nothing is filled in here and the command
      // proceeds.
      return false;
  }
  return true;
}

// Decodes the vendor CDB, then passes it through the checks in a fixed order: address, injected
// fault, known opcode and data direction, handler. A fault therefore also hits an opcode the table
// lacks, but not a command sent to another LUN.
void SimulatedController::ExecuteCommand(ScsiExchange& exchange) {
  std::vector<std::uint8_t>& cdb = exchange.cdb;
  // A short CDB is padded with zeros in the exchange itself, so the fixed offsets below and in the
  // handlers can be read without further length checks.
  if (cdb.size() < ControllerCdb::kLength) cdb.resize(ControllerCdb::kLength, 0);
  Command command;
  command.opcode = cdb[ControllerCdb::kOpcode];
  command.write = cdb[0] == ControllerCdb::kWrite;
  command.commandValue = Bytes::GetBig32(cdb.data(), ControllerCdb::kCommandValue);
  // The two halves of the number lie apart in the CDB: a low byte of 0x05 and a high byte of 0x01
  // make 0x0105, drive 261.
  command.driveNumber =
      static_cast<std::uint16_t>(cdb[ControllerCdb::kDriveLow] | (cdb[ControllerCdb::kDriveHigh] << 8));
  command.transferLength = Bytes::GetBig16(cdb.data(), ControllerCdb::kTransferLength);
  // Counted before any check, so refused and faulted commands are included.
  m_counters.CountCommand(command.opcode);
  if (command.opcode == kOpcodeEncryption) m_counters.CountEncryptionCommand(command.commandValue, command.write);

  if (!IsControllerLun(exchange.lun)) {
    // Controller commands are addressed to the controller itself; an
    // enclosure processor takes its own settings at its LUN.
    if (!ExecuteSepSettingAtLun(Model(), exchange))
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscLogicalUnitNotSupported, 0);
    return;
  }
  const CommandRow* row = FindCommand(command.opcode, command.write);
  // A fault's drive number is the one the command's own handler answers
  // for: CDB byte 2 with byte 9 for the commands to one physical drive,
  // bytes 1 and 9 for every other command.
  const std::uint16_t faultDrive = row != nullptr && row->physicalDrive ? command.PhysicalDrive() : command.driveNumber;
  if (ApplyFault(Fault::Trigger::kCommand, command.opcode, command.commandValue, faultDrive, exchange)) return;

  // A command the controller does not know, or one sent in the direction
  // it is not defined for, or with its data going the wrong way.
  const bool wrongTransfer = exchange.dataLength > 0 && (command.write ? !exchange.DataOut() : !exchange.DataIn());
  // An exchange without data passes the direction test whatever its direction says, which lets
  // commands that carry none use either.
  if (row == nullptr || wrongTransfer) {
    exchange.commandStatus = kCommandStatusInvalidCommand;
    exchange.scsiStatus = kScsiStatusGood;
    exchange.transferred = 0;
    return;
  }
  (this->*(row->handler))(command, exchange);
  // Only a read that succeeded has its answer adjusted. The handler must have run before, as its
  // transferred count is passed along and may be changed.
  if (!command.write && exchange.commandStatus == 0 && exchange.scsiStatus == kScsiStatusGood && exchange.DataIn())
    ApplyAnswerLength(Model(), command.opcode, exchange.data, exchange.dataLength, exchange.transferred);
}

void SimulatedController::IdentifyController(const Command&, ScsiExchange& exchange) {
  exchange.Reply(BuildIdentifyController(Model()), exchange.dataLength);
}

// The erase request travels in the data-out buffer, so an exchange without one is refused before
// the request is looked at.
void SimulatedController::EraseDrive(const Command&, ScsiExchange& exchange) {
  if (!exchange.DataOut() || !ApplyEraseRequest(Model(), exchange.data, exchange.dataLength)) {
    // Passing nullopt makes ReplyOrRefuse set the "invalid command" answer; the handlers below use
    // the same call to refuse.
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  exchange.transferred = exchange.dataLength;
  exchange.modelChanged = true;
}

// Serves the opcodes around firmware images. Collecting, freeing and flashing share m_flash, whose
// contents outlast the single command, while the other cases work on the model alone. Apart from
// the reset and the ROM toggle, which are answered here, the functions called get the exchange and
// answer it themselves.
void SimulatedController::FlashFirmware(const Command& command, ScsiExchange& exchange) {
  switch (command.opcode) {
    case kOpcodeCollectBuffer: m_flash.Collect(command.commandValue, exchange); break;
    case kOpcodeFreeCollectedBuffer: m_flash.Free(); break;
    case kOpcodeNvramPassThrough: NvramPassThrough(Model(), command.commandValue, exchange); break;
    case kOpcodeComponentFlash:
      FlashComponent(Model(), command.commandValue, exchange.cdb[ControllerCdb::kDriveHigh], exchange);
      break;
    case kOpcodeSoftReset:
    case kOpcodeToggleActiveRom: {
      const bool restart = command.opcode == kOpcodeSoftReset;
      // Both actions may decline. The refusal comes before anything else, so a declined reset also
      // keeps the collected buffer.
      if (!(restart ? RestartController(Model()) : ToggleActiveRom(Model()))) {
        ReplyOrRefuse(std::nullopt, exchange);
        return;
      }
      // Only a reset drops the collected buffer; toggling the active ROM leaves it in place.
      if (restart) m_flash.Free();
      exchange.transferred = 0;
      exchange.modelChanged = true;
      break;
    }
    // In the command table only the flash opcode arrives here. A new opcode routed to this handler
    // needs a case of its own, or it would be run as a flash.
    default: m_flash.Flash(Model(), command.commandValue, exchange); break;
  }
}

// Writing and queueing work on m_deferred, which keeps its state from one command to the next,
// while sensing reads the model. All three take the drive from the physical drive number, not from
// driveNumber.
void SimulatedController::DeferredUpdate(const Command& command, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  const std::uint16_t drive = command.PhysicalDrive();
  switch (command.opcode) {
    // Bytes 3 and 4 are passed on as they stand; ExecuteCommand has already padded the CDB far
    // enough for every handler.
    case kOpcodeWriteDeferredUpdate: m_deferred.Collect(drive, cdb[3], cdb[4], exchange); break;
    case kOpcodeSetDeferredUpdateStatus: m_deferred.Queue(Model(), drive, exchange); break;
    default: DeferredUpdates::Sense(Model(), drive, exchange); break;
  }
}

// Runs the small actions and answers them alike. Accepted decides between success and refusal,
// changed whether the topology is saved. The media exchange and volume state commands report the
// two separately, since a command may be accepted without altering anything; for the reorder,
// drive failure and cache module commands they are one and the same.
void SimulatedController::ControllerAction(const Command& command, ScsiExchange& exchange) {
  // Block and length are cleared together, so the functions below see either a data-out buffer
  // with its length or null with 0.
  const std::uint8_t* block = exchange.DataOut() ? exchange.data : nullptr;
  const std::size_t length = block == nullptr ? 0 : exchange.dataLength;
  bool accepted = true;
  bool changed = false;
  switch (command.opcode) {
    case kOpcodePauseBackgroundActivity:
      // The command value is used as a flag: 0 passes false, anything else true.
      PauseBackgroundActivity(Model(), command.commandValue != 0);
      changed = true;
      break;
    case kOpcodeResumeBackgroundActivity:
      ResumeBackgroundActivity(Model());
      changed = true;
      break;
    case kOpcodeBypassVolumeState: changed = AcceptBypassVolumeState(Model(), command.driveNumber, accepted); break;
    case kOpcodeAcceptMediaExchange: changed = AcceptMediaExchange(Model(), command.driveNumber, accepted); break;
    case kOpcodeReorderLogicalDrives: accepted = changed = ApplyReorderLogicalDrives(Model(), block, length); break;
    case kOpcodeFailPhysicalDrive: accepted = changed = FailPhysicalDrive(Model(), block, length); break;
    default: accepted = changed = RecoverCacheModule(Model()); break;
  }
  if (!accepted) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  exchange.transferred = length;
  // The flag is only ever raised, so a change noted earlier in the exchange is not lost.
  exchange.modelChanged = exchange.modelChanged || changed;
}

// Serves both the current and the original configuration opcode with the same record, but notes
// only the current one in the configuration write log. The note holds the full record, even when
// the caller's buffer takes just part of it.
void SimulatedController::SenseLogicalDriveConfig(const Command& command, ScsiExchange& exchange) {
  const std::optional<std::vector<std::uint8_t>> record = BuildLogicalDriveConfig(Model(), command.driveNumber);
  if (record && command.opcode == kOpcodeSenseLogicalDriveConfig)
    m_counters.ConfigWrites().NoteSensed(m_index, command.driveNumber, record->data(), record->size());
  ReplyOrRefuse(record, exchange);
}

// The record must arrive whole: a transfer of fewer bytes than the
// controller's own record is refused like any other bad record.
void SimulatedController::WriteLogicalDriveConfig(const Command& command, ScsiExchange& exchange) {
  const std::uint8_t* record = exchange.DataOut() ? exchange.data : nullptr;
  const std::size_t length = record == nullptr ? 0 : exchange.dataLength;
  std::string reason;
  // The write is tried on a copy. If it is refused halfway, the copy is dropped and the model
  // stays as it was.
  Controller changed = Model();
  // A record written back as the controller reports it (a refresh) keeps
  // the layout as it is; a set brings a failed logical drive back.
  const std::optional<std::vector<std::uint8_t>> current = BuildLogicalDriveConfig(Model(), command.driveNumber);
  // Only as many bytes as the current record has are compared, so a longer transfer with the same
  // start still counts as unchanged. A join or split is never taken as a refresh, because its
  // meaning does not lie in a difference from the record.
  const bool unchanged = command.opcode != kOpcodeJoinSplitLogicalDrive && current && record != nullptr &&
                         length >= current->size() &&
                         std::equal(current->begin(), current->end(), record);
  const bool accepted =
      unchanged ? RewriteLogicalDriveConfig(changed, command.opcode, command.driveNumber)
                : ApplyLogicalDriveConfigWrite(changed, command.opcode, command.driveNumber, record, length, reason);
  // Noted before the refusal below, so the log has accepted and refused writes alike, the latter
  // with their reason.
  m_counters.ConfigWrites().NoteWrite(m_index, command.opcode, command.driveNumber, record, length, accepted, reason);
  if (!accepted) {
    exchange.commandStatus = kCommandStatusInvalidCommand;
    exchange.scsiStatus = kScsiStatusGood;
    exchange.transferred = 0;
    return;
  }
  // A changed drive takes its blocks to where it now lies.
  if (m_devices != nullptr && command.opcode == kOpcodeChangeLogicalDriveConfig)
    m_devices->MoveVolume(ControllerDevices::VolumeKey(Model(), command.driveNumber),
                          ControllerDevices::VolumeKey(changed, command.driveNumber));
  // The copy may be moved only now: MoveVolume needs the volume's key from the old model as well
  // as from the new one.
  Model() = std::move(changed);
  exchange.transferred = length;
  exchange.modelChanged = true;
}

// The label goes through the configuration write log like 0x51, so that a
// test sees what was asked and why it was refused.
void SimulatedController::LabelLogicalDrive(const Command& command, ScsiExchange& exchange) {
  const std::uint8_t* block = exchange.DataOut() ? exchange.data : nullptr;
  const std::size_t length = block == nullptr ? 0 : exchange.dataLength;
  std::string reason;
  // As with the configuration record, the label is applied to a copy that replaces the model only
  // once it is accepted.
  Controller changed = Model();
  const bool accepted = ApplyLogicalDriveLabel(changed, command.driveNumber, block, length, reason);
  m_counters.ConfigWrites().NoteWrite(m_index, command.opcode, command.driveNumber, block, length, accepted, reason);
  if (!accepted) {
    exchange.commandStatus = kCommandStatusInvalidCommand;
    exchange.scsiStatus = kScsiStatusGood;
    exchange.transferred = 0;
    return;
  }
  Model() = std::move(changed);
  exchange.transferred = length;
  exchange.modelChanged = true;
}

// Chooses the writer by opcode first and by the form in the low byte of driveNumber second, so the
// form plays no part in a flush or disable. Each writer works on a copy of the controller and
// gives a reason when it declines.
void SimulatedController::WriteCacheConfig(const Command& command, ScsiExchange& exchange) {
  const std::uint8_t* record = exchange.DataOut() ? exchange.data : nullptr;
  const std::size_t length = record == nullptr ? 0 : exchange.dataLength;
  std::string reason;
  Controller changed = Model();
  const std::uint8_t form = static_cast<std::uint8_t>(command.driveNumber & 0xFF);
  bool accepted = false;
  if (command.opcode == kOpcodeFlushDisableCache) {
    accepted = ApplyFlushDisableCache(changed, record, length, reason);
  } else if (form == kCacheStatusForm) {
    accepted = ApplyCacheConfigStatusWrite(changed, record, length, reason);
  } else if (form == kSsdCacheForm) {
    accepted = ApplySsdCacheWrite(changed, command.commandValue, record, length, reason);
  } else {
    // Accepted is still false here, so an unknown form is logged with this reason and then refused
    // like a bad record.
    reason = "no cache configuration form " + std::to_string(form);
  }
  // The log entry names a logical drive only for the SSD cache form, where the low 16 bits of the
  // command value hold it: 0x00010003 is logged as unit 3. Other writes are logged under 0.
  const std::uint16_t unit = form == kSsdCacheForm && command.opcode == kOpcodeSetCacheConfig ? static_cast<std::uint16_t>(command.commandValue & 0xFFFF) : 0;
  m_counters.ConfigWrites().NoteWrite(m_index, command.opcode, unit, record, length, accepted, reason);
  if (!accepted) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  Model() = std::move(changed);
  exchange.transferred = length;
  exchange.modelChanged = true;
}

// A drive number the controller does not have yields no structure and thus the "invalid command"
// status.
void SimulatedController::SenseLogicalDriveStatus(const Command& command, ScsiExchange& exchange) {
  ReplyOrRefuse(BuildLogicalDriveStatus(Model(), command.driveNumber), exchange);
}

void SimulatedController::MirrorDrivePairs(const Command& command, ScsiExchange& exchange) {
  ReplyOrRefuse(BuildMirrorDrivePairs(Model(), command.driveNumber), exchange);
}

void SimulatedController::IdentifyPhysicalDrive(const Command& command, ScsiExchange& exchange) {
  // The command value covers CDB bytes 2 to 5 with byte 2 on top, and byte 2 is the drive number's
  // low byte. The mask leaves that out and requires the other three to be zero: 0x05000000 is
  // accepted for a drive whose low byte is 5, 0x05000100 is refused.
  if (!command.PhysicalDriveIndexClear() || (command.commandValue & 0x00FFFFFF) != 0) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  std::optional<std::vector<std::uint8_t>> reply = BuildPhysicalDriveStatus(Model(), command.PhysicalDrive());
  // Tape drives share the numbering, but are tried only when no physical drive answers to the
  // number.
  if (!reply) reply = BuildTapeDriveStatus(Model(), command.PhysicalDrive());
  ReplyOrRefuse(reply, exchange);
}

// The special inquiry is addressed as IDENTIFY PHYSICAL DRIVE is.
void SimulatedController::PassThroughSpecialInquiry(const Command& command, ScsiExchange& exchange) {
  if (!command.PhysicalDriveIndexClear() || (command.commandValue & 0x00FFFFFF) != 0) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  ReplyOrRefuse(BuildSpecialInquiry(Model(), command.PhysicalDrive()), exchange);
}

// The statistics block: CDB byte 1 is 0, byte 2 the drive number's low
// byte, byte 3 the set (0 since the factory, 1 since the last reset), byte
// 4 the function, byte 5 0 and byte 9 the number's high byte. A read
// answers the read function (2) and the read after a write (8); the writes
// are sim/drive_statistics_writes.h's.
void SimulatedController::SenseMnpStatistics(const Command& command, ScsiExchange& exchange) {
  constexpr std::uint8_t kReadStatistics = 2;
  constexpr std::uint8_t kReadAfterWrite = 8;
  // The casts drop the higher bytes: a command value of 0x05010200 gives selector 1 and function
  // 2, a read of the set since the last reset for a drive whose low byte is 5.
  const std::uint8_t selector = static_cast<std::uint8_t>(command.commandValue >> 16);
  const std::uint8_t function = static_cast<std::uint8_t>(command.commandValue >> 8);
  // Selector and function are checked here for reads only; on a write the Apply functions receive
  // them and decide.
  const bool read = !command.write && selector <= 1 && (function == kReadStatistics || function == kReadAfterWrite);
  const bool wellFormed = command.PhysicalDriveIndexClear() && (command.commandValue & 0xFF) == 0 &&
                          (read || command.write);
  if (!wellFormed) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  const std::uint16_t number = command.PhysicalDrive();
  // Asked only once the CDB is well formed, so a malformed command gets "invalid command" even for
  // a drive that would refuse with sense data.
  if (RefuseForDrive(number, command.opcode, exchange)) return;
  if (!command.write) {
    ReplyOrRefuse(BuildMnpStatistics(Model(), number, selector == 1), exchange);
    return;
  }
  const std::uint8_t* data = exchange.DataOut() ? exchange.data : nullptr;
  // Two opcodes write: the set opcode has its own function, and the sense opcode sent as a write
  // is the reset.
  const bool applied = command.opcode == kOpcodeSetMnpStatistics
                           ? ApplySetMnpStatistics(Model(), number, selector, function, data, exchange.dataLength)
                           : ApplyResetMnpStatistics(Model(), number, selector, function, data, exchange.dataLength);
  if (!applied) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  exchange.transferred = exchange.dataLength;
  exchange.modelChanged = true;
}

// The error log is addressed like the statistics: byte 2 the drive
// number's low byte, byte 9 its high byte, bytes 1 and 3 to 5 zero.
void SimulatedController::SenseDriveErrorLog(const Command& command, ScsiExchange& exchange) {
  if (!command.PhysicalDriveIndexClear() || (command.commandValue & 0x00FFFFFF) != 0) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  const std::uint16_t number = command.PhysicalDrive();
  // The drive's refusal must be asked for first, as it answers with sense data, while a missing
  // log below ends in "invalid command".
  if (RefuseForDrive(number, command.opcode, exchange)) return;
  ReplyOrRefuse(BuildDriveErrorLog(Model(), number), exchange);
}

// Lets a drive turn down an opcode with sense codes of its own. True means that the exchange
// already holds the CHECK CONDITION and the handler must return at once; false leaves the exchange
// untouched.
bool SimulatedController::RefuseForDrive(std::uint16_t number, std::uint8_t opcode, ScsiExchange& exchange) {
  const std::optional<DriveRefusal> refusal = DriveRefusalFor(Model(), number, opcode);
  if (!refusal) return false;
  exchange.CheckCondition(refusal->senseKey, refusal->asc, refusal->ascq);
  return true;
}

// The whole command value is passed on as the selector, and a value for which nothing is built is
// refused.
void SimulatedController::SenseBusParameters(const Command& command, ScsiExchange& exchange) {
  ReplyOrRefuse(BuildBusParameters(Model(), command.commandValue), exchange);
}

// One handler for the reads that only need a structure built from the model. It takes the model as
// const, so none of them can change the topology. Each case sets reply, and one left empty is
// refused at the end.
void SimulatedController::SenseControllerInformation(const Command& command, ScsiExchange& exchange) {
  const Controller& model = Model();
  std::optional<std::vector<std::uint8_t>> reply;
  switch (command.opcode) {
    case kOpcodeSenseExpansionAbility: reply = BuildExpansionAbility(model); break;
    case kOpcodeSenseControllerParameters: reply = BuildControllerParameters(model); break;
    case kOpcodeSenseSubsystemInformation: reply = BuildSubsystemInformation(model); break;
    case kOpcodeSenseSurfaceStatus: reply = BuildSurfaceStatus(model); break;
    case kOpcodeSenseMnpStatus: reply = BuildMnpStatus(model); break;
    case kOpcodeGetTotalBoardPower: reply = BuildTotalBoardPower(model); break;
    case kOpcodeGetPowerMode: reply = BuildPowerMode(model); break;
    case kOpcodeSenseLocalNvram: reply = BuildLocalNvram(model); break;
    case kOpcodeSenseDriveEraseProgress: reply = BuildEraseState(model); break;
    case kOpcodeEncryption: reply = BuildEncryptionStatus(model, command.commandValue); break;
    case kOpcodeSenseCacheConfigStatus:
      // The low byte of driveNumber tells the plain status request from the ones with a function
      // code. For the latter the upper 16 bits of the command value select the function, and the
      // lower 16 name the logical drive in the LU cache report.
      if ((command.driveNumber & 0xFF) != kCacheLunRequestMarker) {
        reply = BuildCacheConfigStatus(model);
      } else if ((command.commandValue >> 16) == kCacheRamInfoFunction) {
        reply = BuildCacheRamInfo(model);
      } else {
        reply = BuildLuCacheReport(model, command.commandValue >> 16,
                                   static_cast<std::uint16_t>(command.commandValue & 0xFFFF));
      }
      break;
    // An opcode added to the table without a case here leaves reply empty and is answered as an
    // invalid command.
    default: break;
  }
  ReplyOrRefuse(reply, exchange);
}

// Applies an encryption write directly to the model, not to a copy. Its outcome has three
// independent parts: whether anything changed, whether it was aborted and whether it was accepted.
void SimulatedController::SetEncryption(const Command& command, ScsiExchange& exchange) {
  std::optional<std::uint16_t> erased;
  const EncryptionWriteOutcome outcome =
      ApplyEncryptionWrite(Model(), command.commandValue, exchange.data, exchange.dataLength, &erased);
  // Taken over before the outcome is judged, so that a change made by a write that is then aborted
  // or refused still gets saved.
  exchange.modelChanged = exchange.modelChanged || outcome.changed;
  // The blocks kept for an erased volume are dropped here, or a later read would return its old
  // contents. Without attached devices there are none to drop.
  if (erased && m_devices != nullptr) m_devices->ForgetVolume(ControllerDevices::VolumeKey(Model(), *erased));
  // Aborted is tested first, because it is answered with sense data and not with the "invalid
  // command" status.
  if (outcome.aborted) {
    exchange.CheckCondition(kSenseKeyAbortedCommand, 0, 0);
    return;
  }
  if (!outcome.accepted) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  exchange.transferred = exchange.dataLength;
}

void SimulatedController::SenseLogicalDriveDetails(const Command& command, ScsiExchange& exchange) {
  ReplyOrRefuse(BuildIdentifyLogicalDrive(Model(), command.driveNumber), exchange);
}

// Both directions come here. The read cannot be refused, while the write needs a data-out buffer
// that ApplySetMaintenance accepts.
void SimulatedController::Maintenance(const Command& command, ScsiExchange& exchange) {
  if (!command.write) {
    exchange.Reply(BuildMaintenance(Model()), exchange.dataLength);
    return;
  }
  if (!exchange.DataOut() || !ApplySetMaintenance(Model(), exchange.data, exchange.dataLength)) {
    ReplyOrRefuse(std::nullopt, exchange);
    return;
  }
  exchange.transferred = exchange.dataLength;
  exchange.modelChanged = true;
}

void SimulatedController::TransferLogicalDrive(const Command& command, ScsiExchange& exchange) {
  // Volumes belong to the attached devices. While m_devices is null, every logical drive counts as
  // missing and block transfers are refused.
  SimulatedVolume* volume = m_devices == nullptr ? nullptr : m_devices->Volume(Model(), command.driveNumber);
  if (volume == nullptr) {
    // A logical drive the controller does not have.
    exchange.commandStatus = kCommandStatusInvalidCommand;
    exchange.scsiStatus = kScsiStatusGood;
    exchange.transferred = 0;
    return;
  }
  // The command value is the block address and the transfer length goes with it; the volume itself
  // fills in the answer.
  volume->TransferBlocks(exchange, command.commandValue, command.transferLength, command.write);
  // Follows the transfer because it is given the finished exchange together with the volume.
  KeepVolumeWrites(Model(), command.driveNumber, *volume, exchange);
}

// Passes the exchange to the function for each setting, which answers it and notes any change.
// Clearing the configuration differs: its function only says whether the request was valid, so the
// answer is made here.
void SimulatedController::WriteControllerSettings(const Command& command, ScsiExchange& exchange) {
  switch (command.opcode) {
    case kOpcodeSetControllerParameters: SetControllerParameters(Model(), exchange); return;
    case kOpcodeSetMnpDelay: SetMnpDelay(Model(), exchange); return;
    case kOpcodeSetPowerMode: SetPowerMode(Model(), exchange); return;
    case kOpcodeInjectFault: InjectFault(Model(), exchange); return;
    case kOpcodeStartRebuild: StartRebuild(Model(), exchange); return;
    case kOpcodeClearControllerConfig:
      if (!exchange.DataOut() || !ApplyClearConfiguration(Model(), exchange.data, exchange.dataLength)) {
        exchange.commandStatus = kCommandStatusInvalidCommand;
        exchange.transferred = 0;
        return;
      }
      exchange.transferred = exchange.dataLength;
      exchange.modelChanged = true;
      return;
    // In the table only the surface analysis delay opcode is left for this case, so a further
    // setting has to get its own.
    default: SetSurfaceAnalysisDelay(Model(), exchange); return;
  }
}

void SimulatedController::DebugLog(const Command& command, ScsiExchange& exchange) {
  // All three fields of the CDB go to the builder, and a combination for which it returns nothing
  // is refused.
  ReplyOrRefuse(BuildDebugLogAnswer(Model(), command.driveNumber, command.commandValue, command.transferLength),
                exchange);
}

// Serves the event side and the input side of the controller's console. A notify request takes an
// event from the model, a cancel has nothing to undo and simply succeeds, and a pass-through
// queues the caller's text for the console.
void SimulatedController::Console(const Command& command, ScsiExchange& exchange) {
  if (command.opcode == kOpcodeNotifyOnEvent) {
    bool changed = false;
    exchange.Reply(TakeConsoleEvent(Model(), changed), exchange.dataLength);
    // Raised only when taking the event altered the model, so that a poll without effect does not
    // cause a save.
    if (changed) exchange.modelChanged = true;
    return;
  }
  if (command.opcode == kOpcodeCancelEventNotify) {
    exchange.transferred = 0;
    return;
  }
  // Gets the buffer's length as well as the length stated in the CDB, as the two may differ; when
  // it declines, nothing is reported as transferred.
  if (!QueueConsoleCommand(Model(), exchange.data, exchange.dataLength, command.transferLength)) {
    exchange.commandStatus = kCommandStatusInvalidCommand;
    exchange.scsiStatus = kScsiStatusGood;
    exchange.transferred = 0;
    return;
  }
  exchange.transferred = exchange.dataLength;
  exchange.modelChanged = true;
}

void SimulatedController::SamplePms(const Command& command, ScsiExchange& exchange) {
  // The sample is answered before AfterPmsSample runs, so the caller sees the state as it was when
  // the command arrived and not what the sampling did to it.
  exchange.Reply(BuildPmsSample(Model()), exchange.dataLength);
  if (AfterPmsSample(Model(), command.commandValue)) exchange.modelChanged = true;
}

// A start while monitoring runs is refused as the controller refuses it.
void SimulatedController::SetPmsState(const Command& command, ScsiExchange& exchange) {
  const bool start = command.opcode == kOpcodeStartPms;
  // Only a start is checked. A stop is accepted whether or not monitoring runs, and marks the
  // model as changed either way.
  if (start && PmsRunning(Model())) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscPmsAlreadyRunning, 0);
    return;
  }
  SetPmsRunning(Model(), start);
  exchange.transferred = 0;
  exchange.modelChanged = true;
}

// Handles everything that is not a vendor command. Another LUN than the controller's goes through
// a chain of device handlers, of which the first to take the exchange ends the search. At the
// controller's own LUN an injected fault comes first, then messages, then the few SCSI commands it
// knows.
void SimulatedController::ExecuteScsi(ScsiExchange& exchange) {
  const std::uint8_t operation = exchange.cdb[0];
  m_counters.CountScsiCommand(operation);
  if (!IsControllerLun(exchange.lun)) {
    // A device behind the controller answers for itself; a LUN at which
    // the controller has none is refused. A tape drive takes its KTVM page
    // and answers INQUIRY.
    const std::vector<std::string> names =
        exchange.message || !m_faults.NamesDevices() ? std::vector<std::string>() : DeviceNames(exchange);
    // Without names no device fault is looked up, so none can be used up by a message or by a
    // command to an empty LUN.
    if (!names.empty() && ApplyFiredFault(m_faults.TakeDeviceCommand(exchange.node, operation, names), exchange))
      return;
    // Order matters from here on: tape flashing gets the exchange first, then the tape pages and
    // INQUIRY, and the general device handler last, so that the special cases are not answered by
    // the general one.
    if (m_devices != nullptr && m_devices->ExecuteTapeFlashAt(Model(), exchange)) return;
    if (ExecuteTapeDriveAtLun(Model(), exchange) || AnswerTapeDriveInquiry(Model(), exchange)) return;
    // Reached with no devices attached or with none that takes the LUN, in which case the LUN is
    // reported as not supported.
    if (m_devices == nullptr || !m_devices->Execute(Model(), exchange))
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscLogicalUnitNotSupported, 0);
    return;
  }
  if (ApplyFault(Fault::Trigger::kScsiCommand, operation, 0, 0, exchange)) return;
  if (exchange.message) {
    // The scan message (0x02, no data) has the controller look for its
    // devices again; it answers from its model, so nothing else changes.
    if (operation == kScanMessage && exchange.dataLength == 0) {
      // The scan message is logged here because Execute leaves messages out.
      AppendMessageToCommandLog(exchange.cdb);
      return;
    }
    exchange.commandStatus = kCommandStatusInvalidCommand;
    return;
  }
  switch (operation) {
    case kScsiTestUnitReady:
      // The exchange starts out with good statuses and no bytes moved, which is the answer to TEST
      // UNIT READY.
      return;
    case kScsiInquiry:
      Inquiry(exchange);
      return;
    case kScsiReportLogicalLuns:
    case kScsiReportPhysicalLuns:
      ReportLuns(exchange);
      return;
    default:
      // An unknown SCSI command gets sense data, unlike an unknown vendor command, which gets the
      // "invalid command" status.
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
      return;
  }
}

// Answers INQUIRY for the controller itself: the standard data, or one of two vital product data
// pages when the EVPD bit is set. Each form is built whole and cut to the allocation length at the
// end.
void SimulatedController::Inquiry(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 6) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const bool evpd = (cdb[1] & 0x01) != 0;
  const std::uint8_t page = cdb[2];
  const std::size_t allocation = Bytes::GetBig16(cdb.data(), 3);
  std::vector<std::uint8_t> reply;
  if (!evpd) {
    // A page code has a meaning only with EVPD set, so one without it is an invalid field.
    if (page != 0) {
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
      return;
    }
    reply.assign(36, 0);
    reply[0] = kPeripheralStorageArrayController;
    reply[2] = 0x05;  // SPC-3
    reply[3] = 0x02;  // response data format
    // 36 - 5 = 31, the bytes that follow the length byte.
    reply[4] = static_cast<std::uint8_t>(reply.size() - 5);
    reply[7] = 0x02;  // command queuing
    Bytes::PutText(reply.data(), 8, 8, kVendorName, ' ');
    Bytes::PutText(reply.data(), 16, 16, ProductIdOf(Model()), ' ');
    Bytes::PutText(reply.data(), 32, 4, Model().firmwareVersion, ' ');
  } else if (page == kVpdSupportedPages) {
    // Byte 3 is the number of page codes that follow. A new page has to be listed here, and the 2
    // raised with it.
    reply = {kPeripheralStorageArrayController, kVpdSupportedPages, 0, 2, kVpdSupportedPages, kVpdUnitSerialNumber};
  } else if (page == kVpdUnitSerialNumber) {
    const std::string& serial = Model().serialNumber;
    // The page length is a single byte here; with 251 characters and the 4-byte header the whole
    // page comes to 255 bytes.
    const std::size_t length = std::min<std::size_t>(serial.size(), 251);
    reply = {kPeripheralStorageArrayController, kVpdUnitSerialNumber, 0, static_cast<std::uint8_t>(length)};
    AppendBytes(reply, serial.data(), length);
  } else {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  exchange.Reply(reply, allocation);
}

// One method for both reports: the operation code chooses logical or physical, and CDB byte 1 is
// passed on as the format. A format the builder has no report for is answered as an invalid field.
void SimulatedController::ReportLuns(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  // The test also covers the allocation length in bytes 6 to 9.
  if (cdb.size() < 12) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const std::uint8_t format = cdb[1];
  const std::size_t allocation = Bytes::GetBig32(cdb.data(), 6);
  const auto reply = cdb[0] == kScsiReportLogicalLuns ? BuildLogicalLunReport(Model(), format)
                                                      : BuildPhysicalLunReport(Model(), format);
  if (!reply) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  // The report is built in full and only the copy is cut, so a caller with a small buffer still
  // gets the report's own header unchanged.
  exchange.Reply(*reply, allocation);
}

}  // namespace Sim
