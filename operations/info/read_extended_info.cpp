#include "operations/info/read_extended_info.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "command/ata_commands.h"
#include "command/concrete_devices.h"
#include "command/nvme_commands.h"
#include "command/scsi_mode_log_commands.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_extended_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/filter.h"
#include "operations/info/controller_info_groups.h"

namespace Operations {

namespace ExtendedInfo {

namespace {

constexpr std::size_t kBitmapBytes = 32;
constexpr std::size_t kWearHours = 18;        // big-endian u16
constexpr std::size_t kWearUtilization = 26;  // big-endian u16, hundredths of a percent
constexpr std::size_t kWearLogFull = 28;      // u16, all ones when full
constexpr std::size_t kNvmeWarnings = 0;
constexpr std::size_t kNvmeTemperature = 1;   // little-endian u16, kelvin
constexpr std::size_t kNvmePercentageUsed = 5;
constexpr std::size_t kNvmePowerOnHours = 128;  // 16 bytes, the low 8 used
constexpr std::uint16_t kZeroCelsius = 273;
constexpr double kWarningDays = 56;

std::uint16_t Big16(const StructureBytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes.U8(offset) << 8 | bytes.U8(offset + 1));
}

std::string Hex(unsigned code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x ", code & 0xFFu);
  return text;
}

}  // namespace

std::string PageList(const std::uint8_t* bitmap) {
  std::string list;
  for (unsigned code = 0; code < 8 * kBitmapBytes; ++code) {
    if ((bitmap[code >> 3] & (1u << (code & 7))) != 0) list += Hex(code);
  }
  return list;
}

std::string LogDirectoryList(const StructureBytes& directory) {
  std::string list;
  for (unsigned address = 0; address < 256; ++address) {
    if (directory.U16(2 * address) != 0) list += Hex(address);
  }
  return list;
}

WearLevel DecodeWearLevel(const StructureBytes& page) {
  WearLevel level;
  level.powerOnHours = Big16(page, kWearHours);
  level.utilization = Big16(page, kWearUtilization) / 100.0;
  level.logFull = page.U16(kWearLogFull) == 0xFFFF;
  return level;
}

WearProjection ProjectWear(double usedPercent, double powerOnHours) {
  WearProjection projection;
  if (!(powerOnHours > 0) || !(usedPercent > 0)) return projection;
  const double used = std::min(usedPercent, 100.0);
  const double days = (100 - used) / (used / powerOnHours * 24);
  constexpr double kMaxDays = std::numeric_limits<std::uint32_t>::max();
  projection.remainingDays = static_cast<std::uint32_t>(std::clamp(days, 0.0, kMaxDays));
  projection.within56Days = days <= kWarningDays;
  namespace PD = Interface::StorageMod::PhysicalDrive;
  projection.utilizationWarning = used >= 98   ? PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT
                                  : used >= 95 ? PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT
                                               : PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
  return projection;
}

NvmeHealth DecodeNvmeHealth(const StructureBytes& log) {
  NvmeHealth health;
  health.criticalWarnings = log.U8(kNvmeWarnings);
  const std::uint16_t kelvin = log.U16(kNvmeTemperature);
  health.zeroCelsius = kelvin == kZeroCelsius;
  if (kelvin > kZeroCelsius) health.temperature = static_cast<std::uint16_t>(kelvin - kZeroCelsius);
  health.percentageUsed = log.U8(kNvmePercentageUsed);
  for (unsigned i = 0; i < 8; ++i) {
    health.powerOnHours |= static_cast<std::uint64_t>(log.U8(kNvmePowerOnHours + i)) << (8 * i);
  }
  return health;
}

}  // namespace ExtendedInfo

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NC = Interface::StorageMod::NonCorvexPhysicalDrive;
namespace EI = ExtendedInfo;
using ControllerInfo::AttributeWriter;

constexpr std::uint8_t kLogDirectory = 0x00;
constexpr std::uint8_t kWearLevelLog = 0xB6;
constexpr std::uint8_t kWearLevelPage = 0x36;
constexpr std::uint8_t kInformationalExceptionsPage = 0x2F;
constexpr std::uint16_t kAtaLogPage = 512;
constexpr unsigned kScsiTimeoutSeconds = 15;
constexpr std::uint8_t kWearOutSenseCode = 0x5D;
constexpr std::uint8_t kWearOutSenseQualifier = 0x73;
constexpr std::uint8_t kNvmeFailureWarnings = 0x0F;
constexpr std::uint8_t kNvmeReliabilityDegraded = 0x04;

bool Has(const std::uint8_t* bitmap, std::uint8_t code) { return (bitmap[code >> 3] & (1u << (code & 7))) != 0; }

bool Send(ScsiCommand& command, SCSIDevice& device) {
  command.SetBypassCache(true);
  command.SetTimeout(kScsiTimeoutSeconds);
  return command.Send(device);
}

void Flag(AttributeWriter& out, const char* name, bool value) { out.Publish(name, AttributeWriter::FlagValue(name, value)); }

std::string Percent(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

void PublishWearLevel(AttributeWriter& out, const EI::WearLevel& level) {
  out.Publish(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, std::to_string(level.powerOnHours));
  out.Publish(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, Percent(level.utilization));
}

void PublishProjection(AttributeWriter& out, const EI::WearProjection& projection) {
  out.Publish(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, std::to_string(*projection.remainingDays));
}

// The estimate of the SCSI and NVMe reads: both warnings are written, as
// FALSE and NONE when the drive has not worn or not run.
void PublishWearOutEstimate(AttributeWriter& out, double used, double hours) {
  const EI::WearProjection projection = EI::ProjectWear(used, hours);
  if (projection.remainingDays) PublishProjection(out, projection);
  Flag(out, PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, projection.within56Days);
  out.Publish(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, projection.utilizationWarning != nullptr
                                                                ? projection.utilizationWarning
                                                                : PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE);
}

void ReadATAExtendedInfo(AttributeWriter& out, ATADevice& device) {
  std::vector<std::uint8_t> directory(kAtaLogPage, 0);
  ATAReadLogExt readDirectory(kLogDirectory, 0, 1, directory.data(), kAtaLogPage);
  if (!readDirectory.Execute(device)) return;
  const StructureBytes listed(directory.data(), directory.size());
  out.Set(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, EI::LogDirectoryList(listed));
  if (listed.U16(2 * kWearLevelLog) == 0) {
    Flag(out, PD::ATTR_NAME_EXINFO_SUPPORTED, false);
    return;
  }
  std::vector<std::uint8_t> page(kAtaLogPage, 0);
  ATAReadLogExt readWear(kWearLevelLog, 0, 1, page.data(), kAtaLogPage);
  if (!readWear.Execute(device)) {
    Flag(out, PD::ATTR_NAME_EXINFO_SUPPORTED, false);
    return;
  }
  const EI::WearLevel level = EI::DecodeWearLevel(StructureBytes(page.data(), page.size()));
  PublishWearLevel(out, level);
  // Unlike the SCSI and NVMe reads, no warnings without an estimate.
  const EI::WearProjection projection = EI::ProjectWear(level.utilization, level.powerOnHours);
  if (projection.remainingDays) {
    PublishProjection(out, projection);
    Flag(out, PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, projection.within56Days);
    out.Publish(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, projection.utilizationWarning);
  }
  Flag(out, PD::ATTR_NAME_EXINFO_LOG_FULL, level.logFull);
  Flag(out, PD::ATTR_NAME_EXINFO_SUPPORTED, true);
}

void ReadSCSIExtendedInfo(AttributeWriter& out, SCSIDevice& device) {
  std::uint8_t pages[32] = {};
  ReadSupportedLogPages supported(pages);
  if (!Send(supported, device)) return;
  out.Set(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, EI::PageList(pages));

  std::optional<EI::WearLevel> level;
  if (Has(pages, kWearLevelPage)) {
    std::uint8_t page[ReadWLLPage::kLength] = {};
    ReadWLLPage read(page);
    if (Send(read, device)) {
      level = EI::DecodeWearLevel(StructureBytes(page, sizeof page));
      PublishWearLevel(out, *level);
      Flag(out, PD::ATTR_NAME_EXINFO_LOG_FULL, level->logFull);
    }
  }
  Flag(out, PD::ATTR_NAME_EXINFO_SUPPORTED, level.has_value());

  bool tripped = false;
  if (Has(pages, kInformationalExceptionsPage)) {
    std::uint8_t exception[ReadWLLSmartPageParam0::kLength] = {};
    ReadWLLSmartPageParam0 readException(exception);
    if (Send(readException, device)) {
      tripped = exception[8] == kWearOutSenseCode && exception[9] == kWearOutSenseQualifier;
      Flag(out, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped);
    }
    std::uint8_t cycles[ReadWLLSmartPageParam4::kLength] = {};
    ReadWLLSmartPageParam4 readCycles(cycles);
    if (Send(readCycles, device)) {
      const StructureBytes bytes(cycles, sizeof cycles);
      const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes.U8(8)) << 24 |
                                                   static_cast<std::uint32_t>(bytes.U8(9)) << 16 |
                                                   static_cast<std::uint32_t>(bytes.U8(10)) << 8 | bytes.U8(11));
      out.Publish(PD::kExtendedInfoPowerCyclesName, std::to_string(count));
    }
  }
  if (level && !tripped) PublishWearOutEstimate(out, level->utilization, level->powerOnHours);
}

void ReadNVMEExtendedInfo(AttributeWriter& out, NVMEDevice& nvme, SCSIDevice& scsi) {
  NVMEGetLogPage health;
  const bool read = health.Execute(nvme);
  Flag(out, PD::ATTR_NAME_EXINFO_SUPPORTED, read);
  if (!read) {
    std::uint8_t pages[32] = {};
    ReadNVMESupportedLogPages supported(pages);
    if (!Send(supported, scsi)) return;
    out.Set(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, EI::PageList(pages));
    if (Has(pages, kInformationalExceptionsPage)) {
      std::uint8_t exception[ReadWLLSmartPageParam0::kLength] = {};
      ReadWLLSmartPageParam0 readException(exception);
      if (Send(readException, scsi) && exception[10] >= 1 && exception[10] <= 254) {
        out.Publish(PD::ATTR_NAME_CURRENT_TEMPERATURE, Core::AttributeValue::Of<unsigned char>(exception[10]));
      }
    }
    return;
  }
  const std::vector<std::uint8_t> copy(health.GetData(), health.GetData() + NVMEGetLogPage::kLength);
  const EI::NvmeHealth decoded = EI::DecodeNvmeHealth(StructureBytes(copy.data(), copy.size()));
  const std::uint8_t warnings = decoded.criticalWarnings;
  out.Publish(PD::ATTR_NAME_INTERFACE, Core::AttributeValue::Of<char const*>(PD::ATTR_VALUE_INTERFACE_NVME));
  out.Publish(NC::ATTR_NAME_STATUS, (warnings & kNvmeFailureWarnings) != 0 ? NC::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE
                                                                           : NC::ATTR_VALUE_STATUS_OK);
  const char* const kWarnings[] = {NC::ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
                                   NC::ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
                                   NC::ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
                                   NC::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE,
                                   NC::ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED};
  for (unsigned bit = 0; bit < 5; ++bit) Flag(out, kWarnings[bit], (warnings & (1u << bit)) != 0);
  if (decoded.temperature) {
    out.Publish(PD::ATTR_NAME_CURRENT_TEMPERATURE, Core::AttributeValue::Of<unsigned short>(*decoded.temperature));
  } else if (!decoded.zeroCelsius) {
    // Below 0 degrees Celsius is no reading: shown as unknown.
    out.Remove(PD::ATTR_NAME_CURRENT_TEMPERATURE);
  }
  out.Publish(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, std::to_string(decoded.percentageUsed));
  out.Publish(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, std::to_string(decoded.powerOnHours));
  const bool tripped = (warnings & kNvmeReliabilityDegraded) != 0 && decoded.percentageUsed >= 100;
  if (!tripped) {
    PublishWearOutEstimate(out, decoded.percentageUsed, static_cast<double>(decoded.powerOnHours));
  }
  Flag(out, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped);
}

class ReadExtendedInfoFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const std::string interface = device.get() != nullptr ? device->GetValueFor(PD::ATTR_NAME_INTERFACE) : "";
    if (interface != PD::ATTR_VALUE_INTERFACE_SAS_SSD && interface != PD::ATTR_VALUE_INTERFACE_SATA_SSD &&
        interface != PD::ATTR_VALUE_INTERFACE_NVME) {
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    return result;
  }
};

Core::OperationReturn Success() {
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace

std::string ReadExtendedInfo::nameImpl() const { return PD::OPERATION_READ_EXTENDED_INFO; }

Common::shared_ptr<Core::Filter> ReadExtendedInfo::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadExtendedInfoFilter());
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::PhysicalDrive& drive) {
  AttributeWriter out(drive);
  const std::string interface = drive.GetValueFor(PD::ATTR_NAME_INTERFACE);
  if (interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD) {
    ReadSCSIExtendedInfo(out, static_cast<ConcreteSCSIDevice&>(drive));
  } else if (interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD) {
    ReadATAExtendedInfo(out, static_cast<ConcreteATADevice&>(drive));
  }
  return Success();
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::NonCorvexPhysicalDrive& drive) {
  AttributeWriter out(drive);
  const std::string interface = drive.GetValueFor(PD::ATTR_NAME_INTERFACE);
  if (interface == PD::ATTR_VALUE_INTERFACE_SAS || interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD) {
    ReadSCSIExtendedInfo(out, static_cast<ConcreteSCSIDevice&>(drive));
  } else if (interface == PD::ATTR_VALUE_INTERFACE_SATA || interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD) {
    ReadATAExtendedInfo(out, static_cast<ConcreteATADevice&>(drive));
  } else if (interface == PD::ATTR_VALUE_INTERFACE_NVME) {
    ReadNVMEExtendedInfo(out, static_cast<ConcreteNVMEDevice&>(drive), static_cast<ConcreteSCSIDevice&>(drive));
  }
  return Success();
}

}  // namespace Operations
