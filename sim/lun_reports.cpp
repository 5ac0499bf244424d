#include "sim/lun_reports.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "sim/attached_devices.h"
#include "sim/enclosure_processors.h"
#include "sim/json_values.h"
#include "sim/tape_drives.h"

namespace Sim {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kShortEntry = 8;
constexpr std::size_t kLongEntry = 24;
constexpr std::uint8_t kFormatPlain = 0;
constexpr std::uint8_t kFormatExtended = 1;
constexpr std::uint8_t kFormatPhysical = 2;
constexpr std::uint8_t kVolumeAddressing = 0x40;
constexpr std::uint8_t kDeviceTypeDisk = 1;
constexpr std::uint8_t kDeviceTypeSep = 6;

std::vector<std::uint8_t> Header(std::size_t listLength, std::uint8_t format) {
  std::vector<std::uint8_t> reply(kHeaderSize, 0);
  reply[0] = static_cast<std::uint8_t>(listLength >> 24);
  reply[1] = static_cast<std::uint8_t>(listLength >> 16);
  reply[2] = static_cast<std::uint8_t>(listLength >> 8);
  reply[3] = static_cast<std::uint8_t>(listLength);
  reply[4] = format;
  return reply;
}

std::vector<const LogicalDrive*> LogicalDrivesByNumber(const Controller& controller) {
  std::vector<const LogicalDrive*> drives;
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives) drives.push_back(&drive);
  std::sort(drives.begin(), drives.end(), [](auto a, auto b) { return a->number < b->number; });
  return drives;
}

constexpr const char* kCreationKey = "creation";
constexpr const char* kMadeKey = "logicalDrivesMade";

}  // namespace

std::uint32_t ControllerSeed(const Controller& controller) {
  // FNV-1a over the serial number followed by the name, read in place.
  std::uint32_t seed = 2166136261u;
  for (const std::string* text : {&controller.serialNumber, &controller.name})
    for (unsigned char c : *text) seed = (seed ^ c) * 16777619u;
  return seed;
}

std::array<std::uint8_t, 8> PhysicalDriveSasAddress(const Controller& controller, std::uint16_t number) {
  // NAA 5, the family's prefix, the controller, the drive.
  const std::uint32_t seed = ControllerSeed(controller);
  return {0x50, 0x01, 0xE5, 0xC0, static_cast<std::uint8_t>(seed >> 8), static_cast<std::uint8_t>(seed),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

std::array<std::uint8_t, 16> LogicalDriveUniqueId(std::uint32_t seed, const LogicalDrive& drive) {
  // The family's prefix, the controller, the creation, the drive.
  const std::uint32_t creation = Json::ValueOr<std::uint32_t>(drive.extra, kCreationKey, 0u);
  const std::uint16_t number = drive.number;
  return {0x60, 0x01, 0xE5, 0xC0, static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
          static_cast<std::uint8_t>(seed >> 8), static_cast<std::uint8_t>(seed), 0x4C, 0x44,
          static_cast<std::uint8_t>(creation >> 24), static_cast<std::uint8_t>(creation >> 16),
          static_cast<std::uint8_t>(creation >> 8), static_cast<std::uint8_t>(creation),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

void MarkLogicalDriveCreation(Controller& controller, LogicalDrive& drive) {
  const std::uint32_t made = Json::ValueOr<std::uint32_t>(controller.extra, kMadeKey, 0u) + 1u;
  controller.extra[kMadeKey] = made;
  drive.extra[kCreationKey] = made;
}

std::array<std::uint8_t, 8> LogicalDriveLunBytes(std::uint16_t number) {
  return {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8), 0, kVolumeAddressing, 0, 0, 0, 0};
}

std::array<std::uint8_t, 8> PhysicalDriveLunBytes(std::uint16_t number) {
  return {0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>((number >> 8) + 1)};
}

std::vector<std::uint8_t> LogicalDriveLun(std::uint16_t number) {
  const std::array<std::uint8_t, 8> lun = LogicalDriveLunBytes(number);
  return std::vector<std::uint8_t>(lun.begin(), lun.end());
}

std::vector<std::uint8_t> PhysicalDriveLun(std::uint16_t number) {
  const std::array<std::uint8_t, 8> lun = PhysicalDriveLunBytes(number);
  return std::vector<std::uint8_t>(lun.begin(), lun.end());
}

std::optional<std::vector<std::uint8_t>> BuildLogicalLunReport(const Controller& controller, std::uint8_t format) {
  if (format != kFormatPlain && format != kFormatExtended) return std::nullopt;
  const std::vector<const LogicalDrive*> drives = LogicalDrivesByNumber(controller);
  const std::size_t entrySize = format == kFormatPlain ? kShortEntry : kLongEntry;
  std::vector<std::uint8_t> reply = Header(drives.size() * entrySize, format);
  const std::uint32_t seed = ControllerSeed(controller);
  for (const LogicalDrive* drive : drives) {
    std::vector<std::uint8_t> entry = LogicalDriveLun(drive->number);
    entry.resize(entrySize, 0);
    if (format == kFormatExtended) {
      const std::array<std::uint8_t, 16> id = LogicalDriveUniqueId(seed, *drive);
      std::copy(id.begin(), id.end(), entry.begin() + 8);
    }
    reply.insert(reply.end(), entry.begin(), entry.end());
  }
  return reply;
}

std::optional<std::vector<std::uint8_t>> BuildPhysicalLunReport(const Controller& controller, std::uint8_t format) {
  if (format != kFormatPhysical) return std::nullopt;
  std::vector<const PhysicalDrive*> drives;
  for (const PhysicalDrive& drive : controller.physicalDrives) drives.push_back(&drive);
  std::sort(drives.begin(), drives.end(), [](auto a, auto b) { return a->number < b->number; });
  std::vector<std::uint8_t> reply = Header(drives.size() * kLongEntry, format);
  for (const PhysicalDrive* drive : drives) {
    std::vector<std::uint8_t> entry = PhysicalDriveLun(drive->number);
    entry.resize(kLongEntry, 0);
    const std::array<std::uint8_t, 8> sas = PhysicalDriveSasAddress(controller, drive->number);
    std::copy(sas.begin(), sas.end(), entry.begin() + 8);
    entry[16] = kDeviceTypeDisk;
    entry[17] = 0;
    reply.insert(reply.end(), entry.begin(), entry.end());
  }
  // The enclosure processors follow the drives.
  for (const EnclosureProcessor& sep : EnclosureProcessorsOf(controller)) {
    std::vector<std::uint8_t> entry = PhysicalDriveLun(sep.number);
    entry.resize(kLongEntry, 0);
    const std::array<std::uint8_t, 8> sas = PhysicalDriveSasAddress(controller, sep.number);
    std::copy(sas.begin(), sas.end(), entry.begin() + 8);
    entry[16] = kDeviceTypeSep;
    reply.insert(reply.end(), entry.begin(), entry.end());
  }
  AppendAttachedDeviceLuns(controller, reply);
  // Then the tape drives.
  for (const std::vector<std::uint8_t>& entry : TapeDriveLunEntries(controller))
    reply.insert(reply.end(), entry.begin(), entry.end());
  const std::vector<std::uint8_t> header = Header(reply.size() - kHeaderSize, format);
  std::copy(header.begin(), header.end(), reply.begin());
  return reply;
}

}  // namespace Sim
