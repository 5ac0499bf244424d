#include "sim/controller_devices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "sim/attached_devices.h"
#include "sim/drive_maps.h"
#include "sim/enclosure_processors.h"
#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/logical_drive_blocks.h"
#include "sim/logical_drive_structures.h"
#include "sim/lun_reports.h"
#include "sim/reserved_sector.h"

namespace Sim {

namespace {

constexpr std::size_t kVendorWidth = 8;

bool SameLun(const std::array<std::uint8_t, 8>& lun, const std::array<std::uint8_t, 8>& form) { return lun == form; }

// A failed logical drive (unit status 1) answers reads and writes with NOT
// READY, manual intervention required.
constexpr std::uint8_t kFailedVolumeStatus = 1;
constexpr std::uint8_t kAscNotReady = 0x04;
constexpr std::uint8_t kAscqManualInterventionRequired = 0x03;

bool IsBlockTransfer(const ScsiExchange& exchange) {
  if (exchange.cdb.empty()) return false;
  switch (exchange.cdb[0]) {
    case 0x28:  // READ (10)
    case 0x2A:  // WRITE (10)
    case 0x88:  // READ (16)
    case 0x8A:  // WRITE (16)
      return true;
    default:
      return false;
  }
}

std::string Key(const Controller& controller, char kind, std::uint16_t number) {
  return controller.node + '\n' + kind + std::to_string(number);
}

// "SATA", "SATA SSD", in any case.
bool IsSata(const std::string& interface) {
  std::string upper = interface.substr(0, 4);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "SATA";
}

const LogicalDrive* FindLogicalDrive(const Controller& controller, std::uint16_t number) {
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number) return &drive;
  return nullptr;
}

}  // namespace

// The unique identifier the extended logical LUN report lists for the
// drive, so that the volume names itself as the report names it.
std::array<std::uint8_t, 16> ReportedUniqueId(const Controller& controller, std::uint16_t number) {
  // The report lists every logical drive, so the entry is made for this one
  // alone rather than from the whole report.
  const LogicalDrive* drive = FindLogicalDrive(controller, number);
  if (drive == nullptr) return std::array<std::uint8_t, 16>{};
  return LogicalDriveUniqueId(ControllerSeed(controller), *drive);
}

DriveIdentity PhysicalDriveIdentity(const Controller& controller, const PhysicalDrive& drive) {
  DriveIdentity d;
  d.sata = IsSata(drive.interface);
  d.sasAddress = PhysicalDriveSasAddress(controller, drive.number);
  const std::string& model = drive.model;
  const std::size_t blank = model.find(' ');
  if (blank != std::string::npos && blank > 0 && blank <= kVendorWidth) {
    const std::size_t product = model.find_first_not_of(' ', blank);
    d.vendor = model.substr(0, blank);
    d.product = product == std::string::npos ? std::string() : model.substr(product);
  } else if (!model.empty()) {
    d.product = model;
  }
  if (!drive.firmwareVersion.empty()) d.revision = drive.firmwareVersion;
  if (!drive.serialNumber.empty()) d.serialNumber = drive.serialNumber;
  d.sizeBlocks = drive.sizeBlocks;
  d.blockSize = drive.blockSize;
  const nlohmann::json* details = Json::Find(drive.extra, "details");
  if (details != nullptr && details->is_object()) {
    // What the drive tells about sanitizing it (sim/drive_sanitize.h), its
    // wear and statistics logs (sim/drive_logs.h), and mode pages beyond
    // its own (sim/simulated_drive.h).
    for (const char* key : {"sanitize", "logs", "modePages"}) {
      if (const nlohmann::json* found = Json::Find(*details, key)) d.extras[key] = *found;
    }
  }
  return d;
}

nlohmann::json PhysicalDriveDescription(const Controller& controller, const PhysicalDrive& drive) {
  return PhysicalDriveIdentity(controller, drive).Description();
}

bool ControllerDevices::ExecuteTapeFlashAt(Controller& controller, ScsiExchange& exchange) {
  if (exchange.message) return false;
  // A tape drive takes its firmware download at its own LUN.
  const auto tapes = controller.extra.find("tapeDrives");
  if (tapes == controller.extra.end() || !tapes->is_array()) return false;
  for (nlohmann::json& tape : *tapes) {
    if (!tape.is_object()) continue;
    const std::uint16_t number = Json::ValueIn<std::uint16_t>(tape, "number", 0, 0xFFFF);
    if (SameLun(exchange.lun, PhysicalDriveLunBytes(number)))
      return ExecuteTapeFlash(tape, m_downloads[Key(controller, 'T', number)], exchange);
  }
  return false;
}

bool ControllerDevices::Execute(Controller& controller, ScsiExchange& exchange) {
  SimulatedDrive* drive = nullptr;
  SimulatedVolume* volume = nullptr;
  PhysicalDrive* model = nullptr;
  // A physical drive's LUN form names its number: the drive is found by
  // the number, and its form checked, instead of one form made per drive.
  const std::uint16_t lunNumber = static_cast<std::uint16_t>(exchange.lun[6] | ((exchange.lun[7] - 1u) << 8));
  PhysicalDrive* numbered = DriveMaps::FindDrive(controller, lunNumber);
  PhysicalSlot slot;  // the physical drive's, found once for the command
  if (numbered != nullptr && SameLun(exchange.lun, PhysicalDriveLunBytes(numbered->number))) {
    model = numbered;
    slot = SlotOf(controller, numbered->number);
    bool fresh = false;
    drive = PhysicalDriveOf(controller, *numbered, *slot.kept, &fresh);
    // A drive starts with the reserved sector its controller wrote, made
    // when a command first reads or writes it.
    if (fresh) DeferReservedSector(controller, *numbered, *drive);
  }
  if (drive == nullptr)
    for (const EnclosureProcessor& sep : EnclosureProcessorsOf(controller))
      if (SameLun(exchange.lun, PhysicalDriveLunBytes(sep.number))) {
        if (!exchange.message &&
            ExecuteSepFlash(controller.enclosures[sep.enclosure], m_downloads[Key(controller, 'P', sep.number)],
                            exchange))
          return true;
        drive = Drive(Key(controller, 'P', sep.number), sep.description);
        break;
      }
  const LogicalDrive* volumeModel = nullptr;
  if (drive == nullptr)
    for (const Array& array : controller.arrays)
      for (const LogicalDrive& logical : array.logicalDrives)
        if (volume == nullptr && SameLun(exchange.lun, LogicalDriveLunBytes(logical.number))) {
          volume = Volume(controller, logical.number);
          volumeModel = &logical;
        }
  if (drive == nullptr && volume == nullptr && ExecuteTapeFlashAt(controller, exchange)) return true;
  if (drive == nullptr && volume == nullptr) return ExecuteAttachedDevice(controller, exchange);

  if (exchange.message) {
    exchange.commandStatus = kCommandStatusInvalidCommand;
    return true;
  }
  if (volumeModel != nullptr && volumeModel->status == kFailedVolumeStatus && IsBlockTransfer(exchange)) {
    // A failed logical drive has no data to read or write.
    exchange.CheckCondition(kSenseKeyNotReady, kAscNotReady, kAscqManualInterventionRequired);
    return true;
  }
  if (model != nullptr && ExecuteDriveFlash(*model, *slot.download, exchange))
    return true;
  if (drive != nullptr && model != nullptr) {
    drive->Execute(exchange, ReservedSectorContent(controller, *model));
    AdjustInquiryVersion(*model, exchange);
  } else if (drive != nullptr) {
    drive->Execute(exchange);
  } else {
    volume->Execute(exchange);
    KeepVolumeWrites(controller, volumeModel->number, *volume, exchange);
  }
  // A sanitize started, left or failed stays with the drive's description.
  const DriveSanitize* sanitize = drive != nullptr && model != nullptr ? drive->TakeSanitizeChange() : nullptr;
  if (sanitize != nullptr) {
    nlohmann::json& details = model->extra["details"];
    if (!details.is_object()) details = nlohmann::json::object();
    nlohmann::json& object = details["sanitize"];
    if (!object.is_object()) object = nlohmann::json::object();
    StoreDriveSanitize(*sanitize, object);
    exchange.modelChanged = true;
  }
  return true;
}

std::string ControllerDevices::VolumeKey(const Controller& controller, std::uint16_t number) {
  for (const Array& array : controller.arrays)
    for (const LogicalDriveExtent& extent : ExtentsOf(controller, array))
      if (extent.drive->number == number)
        return controller.node + "\nA" + array.id + '@' + std::to_string(extent.dataOffset);
  return std::string();
}

void ControllerDevices::MoveVolume(const std::string& from, const std::string& to) {
  if (from == to || from.empty() || to.empty()) return;
  auto kept = m_volumes.find(from);
  if (kept == m_volumes.end()) {
    m_volumes.erase(to);
    return;
  }
  std::unique_ptr<SimulatedVolume> volume = std::move(kept->second);
  m_volumes.erase(kept);
  m_volumes[to] = std::move(volume);
}

SimulatedVolume* ControllerDevices::Volume(const Controller& controller, std::uint16_t number) {
  const LogicalDrive* logical = FindLogicalDrive(controller, number);
  if (logical == nullptr) return nullptr;
  std::unique_ptr<SimulatedVolume>& volume = m_volumes[VolumeKey(controller, number)];
  const bool fresh = !volume;
  if (!volume) volume = std::make_unique<SimulatedVolume>();
  VolumeIdentity identity;
  identity.number = number;
  identity.blocks = logical->sizeBlocks;
  identity.uniqueId = ReportedUniqueId(controller, number);
  identity.revision = controller.firmwareVersion;
  identity.blockSize = LogicalDriveBlockSize(controller, number);
  volume->SetIdentity(identity);
  if (fresh) SeedBlocks(*logical, *volume);
  return volume.get();
}

namespace {

// The drive's details entry of that name, or null.
const nlohmann::json* DetailOf(const PhysicalDrive& drive, const char* name) {
  const nlohmann::json* details = Json::Find(drive.extra, "details");
  return details == nullptr ? nullptr : Json::Find(*details, name);
}

bool SameDetail(const nlohmann::json& kept, const nlohmann::json* now) {
  return now == nullptr ? kept.is_null() : (!kept.is_null() && kept == *now);
}

}  // namespace

void ControllerDevices::ReadInputs(const Controller& controller, const PhysicalDrive& drive,
                                   DescriptionInputs& inputs) {
  inputs.sasAddress = PhysicalDriveSasAddress(controller, drive.number);
  inputs.interface = drive.interface;
  inputs.model = drive.model;
  inputs.firmwareVersion = drive.firmwareVersion;
  inputs.serialNumber = drive.serialNumber;
  inputs.sizeBlocks = drive.sizeBlocks;
  inputs.blockSize = drive.blockSize;
  const nlohmann::json* sanitize = DetailOf(drive, "sanitize");
  const nlohmann::json* logs = DetailOf(drive, "logs");
  inputs.sanitize = sanitize != nullptr ? *sanitize : nlohmann::json();
  inputs.logs = logs != nullptr ? *logs : nlohmann::json();
}

bool ControllerDevices::SameInputs(const DescriptionInputs& inputs, const Controller& controller,
                                   const PhysicalDrive& drive) {
  return inputs.sizeBlocks == drive.sizeBlocks && inputs.blockSize == drive.blockSize &&
         inputs.sasAddress == PhysicalDriveSasAddress(controller, drive.number) && inputs.interface == drive.interface &&
         inputs.model == drive.model && inputs.firmwareVersion == drive.firmwareVersion &&
         inputs.serialNumber == drive.serialNumber && SameDetail(inputs.sanitize, DetailOf(drive, "sanitize")) &&
         SameDetail(inputs.logs, DetailOf(drive, "logs"));
}

ControllerDevices::PhysicalSlot ControllerDevices::SlotOf(const Controller& controller, std::uint16_t number) {
  if (m_last.kept != nullptr && m_lastNumber == number && m_lastNode == controller.node) return m_last;
  const std::string key = Key(controller, 'P', number);
  m_last.kept = &m_drives[key];
  m_last.download = &m_downloads[key];
  m_lastNode = controller.node;
  m_lastNumber = number;
  return m_last;
}

SimulatedDrive* ControllerDevices::PhysicalDriveOf(const Controller& controller, const PhysicalDrive& drive,
                                                   KeptDrive& kept, bool* fresh) {
  if (kept.drive && kept.inputsKept && SameInputs(kept.inputs, controller, drive)) return kept.drive.get();
  DriveIdentity identity = PhysicalDriveIdentity(controller, drive);
  if (!kept.drive || !kept.identity || *kept.identity != identity) {
    if (fresh != nullptr) *fresh = true;
    kept.description = nullptr;
    kept.identity = std::move(identity);
    kept.drive = std::make_unique<SimulatedDrive>(*kept.identity);
  }
  ReadInputs(controller, drive, kept.inputs);
  kept.inputsKept = true;
  return kept.drive.get();
}

template <typename Description>
SimulatedDrive* ControllerDevices::KeepDrive(KeptDrive& kept, Description&& description, bool* fresh) {
  if (!kept.drive || kept.identity || kept.description != description) {
    if (fresh != nullptr) *fresh = true;
    kept.description = std::forward<Description>(description);
    kept.identity.reset();
    kept.inputsKept = false;
    std::string unused;  // descriptions made here, or checked when the topology was loaded
    kept.drive = std::make_unique<SimulatedDrive>(kept.description, unused);
  }
  return kept.drive.get();
}

SimulatedDrive* ControllerDevices::Drive(const std::string& key, const nlohmann::json& description, bool* fresh) {
  return KeepDrive(m_drives[key], description, fresh);
}

}  // namespace Sim
