#include "operations/info/physical_drive_mnp_statistics.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "command/information_sense_commands.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/physical_drive_identify.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr std::size_t kReferenceTime = 68;  // u32, minutes
constexpr std::size_t kPredictiveFailureErrors = 208;  // u32
constexpr std::uint32_t kMinutesPerHour = 60;

// One counter of the statistics: its offset and width in bytes.
struct Counter {
  const char* const& name;
  std::size_t offset;
  unsigned width;
};

const Counter kCounters[] = {
    {PD::ATTR_NAME_MNP_SECTORS_READ, 72, 8},
    {PD::ATTR_NAME_MNP_SECTORS_WRITTEN, 96, 8},
    {PD::ATTR_NAME_MNP_HARD_READ_ERRORS, 80, 4},
    {PD::ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS, 84, 4},
    {PD::ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS, 88, 8},
    {PD::ATTR_NAME_MNP_HARD_WRITE_ERRORS, 104, 4},
    {PD::ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS, 108, 4},
    {PD::ATTR_NAME_MNP_SEEK_COUNT, 112, 8},
    {PD::ATTR_NAME_MNP_SEEK_ERRORS, 120, 8},
    {PD::ATTR_NAME_MNP_HOT_PLUG_COUNT, 182, 4},
    {PD::ATTR_NAME_MNP_FAILED_READ_RECOVERS, 158, 2},
    {PD::ATTR_NAME_MNP_SCSI_BUS_FAULTS, 178, 4},
    {PD::ATTR_NAME_MNP_DRQ_TIME_OUTS, 150, 2},
    {PD::ATTR_NAME_MNP_OTHER_TIME_OUTS, 152, 2},
    {PD::ATTR_NAME_MNP_SPIN_UP_ERRORS, 156, 2},
    {PD::ATTR_NAME_MNP_FORMAT_ERRORS, 162, 2},
    {PD::ATTR_NAME_MNP_NOT_READY_ERRORS, 166, 4},
    {PD::ATTR_NAME_MNP_FAILED_WRITE_RECOVERS, 160, 2},
    {PD::ATTR_NAME_MNP_ABORTED_COMMANDS, 202, 2},
    {PD::ATTR_NAME_MNP_HARDWARE_ERRORS, 200, 2},
    {PD::ATTR_NAME_MNP_MEDIA_FAILURES, 198, 2},
    {PD::ATTR_NAME_MNP_BAD_TARGET_ERRORS, 206, 2},
};

std::uint64_t AllOnes(unsigned width) { return width >= 8 ? ~0ull : (1ull << (8 * width)) - 1; }

// Counters an earlier read published are not shown as current when this
// read failed: with SENSE MNP STATISTICS (0xA0) refused, the counters of
// the read before would stand in the listing as if just read (a failed
// read shown as the drive's state). An unstamped drive, or a counter the
// drive does not keep, leaves the earlier value as it was.
void RemoveCounters(Core::Device& drive) {
  drive.RemoveAttribute(PD::ATTR_NAME_MNP_SERVICE_HOURS);
  drive.RemoveAttribute(PD::ATTR_NAME_MNP_PREDICTIVE_FAILURES);
  for (const Counter& counter : kCounters) drive.RemoveAttribute(counter.name);
}

}  // namespace

void PublishMNPStatistics(Schema::PhysicalDrive& drive, const StructureBytes& identify) {
  if (identify.U8(PhysicalDriveIdentify::kStamped) == 0) return;
  // The counters since the drive left the factory.
  SenseMNPStatistics command(drive.GetDriveNumber());
  if (!command.Execute(&drive)) {
    RemoveCounters(drive);
    return;
  }
  const StructureBytes stats(command.GetBuffer());
  ControllerInfo::AttributeWriter out(drive);
  out.Publish(PD::ATTR_NAME_MNP_SERVICE_HOURS, std::to_string(stats.U32(kReferenceTime) / kMinutesPerHour));
  out.Publish(PD::ATTR_NAME_MNP_PREDICTIVE_FAILURES, std::to_string(stats.U32(kPredictiveFailureErrors)));
  for (const Counter& counter : kCounters) {
    const std::uint64_t value = stats.Unsigned(counter.offset, counter.width);
    if (value != AllOnes(counter.width)) out.Publish(counter.name, std::to_string(value));
  }
}

}  // namespace Operations
