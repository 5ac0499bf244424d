#include "operations/diagnostic/ssd_wear_gauge.h"

#include <cstring>
#include <string>

#include "core/attributes/storagemod_extended_info.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/diagnostic/diagnostic_records.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HbaDrive = Interface::StorageMod::NonCorvexPhysicalDrive;

// One member: its name, the attribute it copies, and the length of the
// value family's prefix that is cut off (0 for numbers).
struct WearMember {
  const char* name;
  const char* attribute;
  std::size_t cut;
};

constexpr std::size_t Prefix(const char* family) {
  return std::char_traits<char>::length("ATTR_VALUE_") + std::char_traits<char>::length(family) + 1;
}

const WearMember kStatus = {"Status", PD::ATTR_NAME_STATUS, Prefix("STATUS")};
const WearMember kSupported = {"Supported", PD::ATTR_NAME_EXINFO_SUPPORTED, Prefix("EXINFO_SUPPORTED")};
// Members 3 to 6, written for every drive that reports wear.
const WearMember kUsage[] = {
    {"LogFull", PD::ATTR_NAME_EXINFO_LOG_FULL, Prefix("EXINFO_LOG_FULL")},
    {"Utilization", PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, 0},
    {"PowerOnHours", PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, 0},
    {"PowerCycles", PD::kExtendedInfoPowerCyclesName, 0},
};
const WearMember kTrip = {"HasSmartTripSSDWearout", PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                          Prefix("EXINFO_HAS_SMART_TRIP_SSD_WEAROUT")};
// Members 8 to 10: the remaining life of a drive not yet worn out.
const WearMember kRemainingLife[] = {
    {"RemainingDaysUntilWearout", PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, 0},
    {"Has56DayWarning", PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, Prefix("EXINFO_HAS_56DAY_WARNING")},
    {"HasUtilizationWarning", PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, Prefix("EXINFO_HAS_UTILIZATION_WARNING")},
};
// Members 11 to 15: the drive's own warnings, named as those of drives
// behind a plain host bus adapter.
const WearMember kWarnings[] = {
    {"HasAvailableSpareSpaceBelowThresholdWarning", HbaDrive::ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
     Prefix("WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD")},
    {"HasTemperatureExceededCriticalThresholdWarning", HbaDrive::ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
     Prefix("WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD")},
    {"HasDeviceReliabilityWarning", HbaDrive::ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
     Prefix("WARNING_DEVICE_RELIABILITY_DEGRADED")},
    {"HasMediaInReadOnlyModeWarning", HbaDrive::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE,
     Prefix("WARNING_MEDIA_IN_READ_ONLY_MODE")},
    {"HasVolatileMemoryBackupDeviceFailedWarning", HbaDrive::ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
     Prefix("WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED")},
};

// The text after the first cut characters; a shorter text gives "".
std::string Cut(const std::string& text, std::size_t cut) { return text.size() <= cut ? std::string() : text.substr(cut); }

// Appends the member when the drive has its attribute.
void AppendIfPresent(Core::Device& drive, const RecordNode& structure, const WearMember& member) {
  if (!drive.HasAttribute(member.attribute)) return;
  AppendTextMember(structure, member.name, Cut(drive.GetValueFor(member.attribute), member.cut));
}

}  // namespace

void DumpSsdWearGauge(Core::Device& drive, RecordNode parent) {
  const RecordNode structure = AppendEmptyStructureRecord(parent, "TELVAR_SSD_WEAR_GAUGE");
  AppendIfPresent(drive, structure, kStatus);
  const std::string supported =
      drive.HasAttribute(kSupported.attribute) ? Cut(drive.GetValueFor(kSupported.attribute), kSupported.cut) : "FALSE";
  AppendTextMember(structure, kSupported.name, supported);
  if (supported != "TRUE") return;
  for (const WearMember& member : kUsage) AppendIfPresent(drive, structure, member);
  bool tripped = false;
  if (drive.HasAttribute(kTrip.attribute)) {
    tripped = drive.GetValueFor(kTrip.attribute) == PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE;
    AppendIfPresent(drive, structure, kTrip);
  }
  if (!tripped)
    for (const WearMember& member : kRemainingLife) AppendIfPresent(drive, structure, member);
  for (const WearMember& member : kWarnings) AppendIfPresent(drive, structure, member);
}

}  // namespace Operations
