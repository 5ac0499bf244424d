/*
 * Reads workload figures from a drive and publishes them on the drive object, not on the operation
 * result. Both visits go through ReadDrive, which picks the SCSI or the ATA route from the drive's
 * interface attribute. Each route first asks the drive which logs it has, then reads one and
 * publishes its fields. The two routes share PublishWllPage for the page layout they have in
 * common, with a flag for the fields whose byte order differs.
 */
#include "operations/diagnostic/read_physical_drive_ext_info.h"

#include <cstdio>
#include <cstring>

#include "command/ata_commands.h"
#include "command/scsi_mode_log_commands.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/filter.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace Wll = Interface::DiagnosticMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

// Applies to the two SCSI log commands; the ATA reads below set no timeout of their own.
constexpr unsigned kLogTimeoutSeconds = 15;
constexpr std::uint8_t kWllPage = 0x36;
constexpr std::uint8_t kWllLog = 0xB6;
constexpr std::uint8_t kDirectoryLog = 0x00;
constexpr std::uint8_t kStatisticsLog = 0x04;
constexpr std::uint8_t kGeneralStatisticsPage = 0x01;
constexpr std::uint16_t kAtaPage = 512;

struct RatedModel {
  const char* model;
  std::uint16_t rating;
};
// Searched in order by substring, first hit wins, so a model text contained in a longer one would
// have to come after it.
const RatedModel kRatedModels[] = {{"ST3000NC002", 180}, {"ST3000DM001", 55}};

// Accepts every device: the visitor types narrow the choice to drives, and ReadDrive passes over
// interfaces it has no route for.
class ReadPhysicalDriveExtInfoFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

// A revision shorter than two characters, even an empty one, compares unequal and gives false.
bool RunsMakerFirmware(const Core::Device& drive) {
  return drive.GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION).compare(0, 2, "QM") == 0;
}

std::uint16_t Big16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] << 8 | at[1]); }
std::uint64_t Big64(const std::uint8_t* at) {
  std::uint64_t value = 0;
  // The first byte ends up highest: each round shifts the earlier bytes up by eight bits and puts
  // the next one below them.
  for (int i = 0; i < 8; ++i) value = value << 8 | at[i];
  return value;
}

std::string DoubleToString(double value) {
  char text[64];
  // Six decimals are always written, so 12.5 becomes "12.500000".
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

void Publish(Core::Device& drive, const char* name, const std::string& value) {
  PublishAttribute(drive, Core::Attribute(name, Core::AttributeValue(value)));
}

// The WLL page fields, all big-endian in page. The SCSI command has
// already turned 21, 36 and 44 into host order (wllHostOrder).
void PublishWllPage(Core::Device& drive, const std::uint8_t* page, bool wllHostOrder) {
  std::uint16_t rating = 0;
  std::uint64_t read = 0;
  std::uint64_t written = 0;
  if (wllHostOrder) {
    // Copied with memcpy because offset 21 is odd and a direct 16-bit load there could be
    // misaligned; the 64-bit fields are treated the same way.
    std::memcpy(&rating, page + 21, sizeof rating);
    std::memcpy(&read, page + 36, sizeof read);
    std::memcpy(&written, page + 44, sizeof written);
  } else {
    rating = Big16(page + 21);
    read = Big64(page + 36);
    written = Big64(page + 44);
  }
  Publish(drive, Wll::ATTR_NAME_WLL_POWER_ON_HOURS, std::to_string(Big16(page + 18)));
  // The field counts hundredths, so a raw 1234 is published as "12.340000". It is read as
  // big-endian on both routes, as the SCSI command does not convert this one.
  Publish(drive, Wll::ATTR_NAME_WLL_SSD_UTILIZATION, DoubleToString(Big16(page + 26) / 100.0));
  // A model missing from the table leaves the rating at 0, and "0" is then published.
  if (rating == 0) rating = ReadPhysicalDriveExtInfo::GetMaxRatedTBPerYear(drive);
  Publish(drive, Wll::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, std::to_string(rating));
  Publish(drive, Wll::ATTR_NAME_WLL_TOTAL_LBA_READ, std::to_string(read));
  Publish(drive, Wll::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, std::to_string(written));
}

void ReadSCSIWLLInfo(Core::Device& drive, SCSIDevice& device) {
  std::uint8_t bitmap[32] = {};
  // 32 bytes hold one bit for each of the 256 possible page codes.
  ReadSupportedLogPages pages(bitmap);
  pages.SetBypassCache(true);
  pages.SetTimeout(kLogTimeoutSeconds);
  if (!pages.Send(device)) return;
  // Page 0x36 is 54: byte 54 >> 3 = 6, bit 54 & 7 = 6, so the test is bitmap[6] & 0x40.
  const bool listed = (bitmap[kWllPage >> 3] & (1u << (kWllPage & 7))) != 0;
  // The maker's firmware is exempt from being listed, but not from answering the list request
  // above.
  if (!listed && !RunsMakerFirmware(drive)) return;
  std::uint8_t page[ReadWLLPage::kLength] = {};
  ReadWLLPage wll(page);
  wll.SetBypassCache(true);
  wll.SetTimeout(kLogTimeoutSeconds);
  if (!wll.Send(device)) return;
  PublishWllPage(drive, page, true);
}

bool ReadAtaLog(ATADevice& device, std::uint8_t log, std::uint8_t page, std::uint8_t* buffer) {
  // Cleared first, so bytes that a read does not fill are zero rather than stack contents.
  std::memset(buffer, 0, kAtaPage);
  ATAReadLogExt read(log, page, 1, buffer, kAtaPage);
  return read.Execute(device);
}

void ReadATAWLLInfo(Core::Device& drive, ATADevice& device) {
  std::uint8_t directory[kAtaPage];
  const bool maker = RunsMakerFirmware(drive);
  // A drive with the maker's firmware goes on after a failed directory read. Entries left at zero
  // by the clearing then count as unlisted, which leads to the statistics log.
  if (!ReadAtaLog(device, kDirectoryLog, 0, directory) && !maker) return;
  std::uint8_t page[kAtaPage];
  const StructureBytes logs(directory, kAtaPage);
  // The directory has one 16-bit entry per log, at twice the log number: 0xB6 is 182, so its entry
  // is at byte 364. Zero means the drive does not have the log.
  if (logs.U16(2 * kWllLog) != 0) {
    // Once the log is listed, a failed read ends here and does not fall back to the statistics
    // log.
    if (!ReadAtaLog(device, kWllLog, 0, page)) return;
    PublishWllPage(drive, page, false);
    return;
  }
  if (logs.U16(2 * kStatisticsLog) == 0 && !maker) return;
  if (!ReadAtaLog(device, kStatisticsLog, kGeneralStatisticsPage, page)) return;
  const StructureBytes statistics(page, kAtaPage);
  Publish(drive, Wll::ATTR_NAME_WLL_POWER_ON_HOURS, std::to_string(statistics.U32(16)));
  // The sector counts are taken as six bytes, which keeps the flag byte at the top of the
  // eight-byte statistic out of the number.
  Publish(drive, Wll::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, std::to_string(statistics.Unsigned(24, 6)));
  Publish(drive, Wll::ATTR_NAME_WLL_TOTAL_LBA_READ, std::to_string(statistics.Unsigned(40, 6)));
  // This log carries no rating, so the model table is the sole source.
  Publish(drive, Wll::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR,
          std::to_string(ReadPhysicalDriveExtInfo::GetMaxRatedTBPerYear(drive)));
}

// A template because the two drive classes are handled alike, and each must convert to both
// SCSIDevice and ATADevice for the casts to compile.
template <typename Drive>
Core::OperationReturn ReadDrive(Drive& drive) {
  const std::string interface = drive.GetValueFor(PD::ATTR_NAME_INTERFACE);
  if (interface == PD::ATTR_VALUE_INTERFACE_SAS || interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD) {
    ReadSCSIWLLInfo(drive, static_cast<SCSIDevice&>(drive));
  } else if (interface == PD::ATTR_VALUE_INTERFACE_SATA || interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD) {
    ReadATAWLLInfo(drive, static_cast<ATADevice&>(drive));
  }
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace

std::uint16_t ReadPhysicalDriveExtInfo::GetMaxRatedTBPerYear(const Core::Device& drive) {
  if (!drive.HasAttribute(PD::ATTR_NAME_DRIVE_MODEL)) return 0;
  const std::string model = drive.GetValueFor(PD::ATTR_NAME_DRIVE_MODEL);
  // The model may carry text around the key: "ATA ST3000DM001" still finds 55.
  for (const RatedModel& row : kRatedModels)
    if (model.find(row.model) != std::string::npos) return row.rating;
  return 0;
}

std::string ReadPhysicalDriveExtInfo::nameImpl() const { return Wll::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO; }

Common::shared_ptr<Core::Filter> ReadPhysicalDriveExtInfo::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadPhysicalDriveExtInfoFilter());
}

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::PhysicalDrive& drive) { return ReadDrive(drive); }

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::NonCorvexPhysicalDrive& drive) {
  return ReadDrive(drive);
}

}  // namespace Operations
