// Blocks that several drive printers share: the multi-domain paths of a
// drive, its SSD wear-out lines, its operating-system disk names and
// mount points, and the totals of "ssdinfo summary".
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "cli/show/show_op.h"
#include "cli/show/show_text.h"
#include "cli/strings/size_format.h"
#include "cli/strings/string_mapper.h"
#include "common/compound_list.h"
#include "common/map.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_disk_extent.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_nvme.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/attributes/storagemod_storage_volume_address.h"
#include "core/device_association.h"

namespace {

namespace NDev = Interface::NIMBMod::Device;
namespace DE = Interface::StorageMod::DiskExtent;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SV = Interface::StorageMod::StorageVolume;

// The casts below succeed only when a value was stored with exactly this list type; a change of
// the stored type makes them give null, and the blocks vanish without an error.
typedef Common::list<Core::AttributeValue> ValueList;
// One path of a drive: attribute names mapped to their values. The same exact match of types
// applies as for the list.
typedef Common::map<std::string, Core::AttributeValue> Record;

// The indent of the lines built by hand in this block of code; lines that go through
// PrintAttributeLine ask for an indent level instead.
const char kNineBlanks[] = "         ";

// The list a list-valued attribute holds; null for any other value.
const ValueList* HeldList(const Core::AttributeValue& value) {
  // The result points into the holder of the given value and is not a copy, so the caller must
  // keep that value alive while it uses the list.
  const auto* holder = dynamic_cast<const Common::Any::Value<ValueList>*>(value.GetHolder());
  return holder != nullptr ? &holder->value() : nullptr;
}

// One path line: port, box and bay pieces, then the status piece.
std::string PathLine(const Core::AttributeValue& element, bool& active) {
  // The pieces are collected apart because the record is walked in its own order, while the line
  // must read port, box, bay, status.
  std::string port;
  std::string box;
  std::string bay;
  std::string status;
  // Set before the record is examined, so a path without an active flag, or an element that is not
  // a record, counts as redundant.
  active = false;
  const auto* record = dynamic_cast<const Common::Any::Value<Record>*>(element.GetHolder());
  if (record != nullptr) {
    for (auto it = record->value().begin(); it != record->value().end(); ++it) {
      const std::string& key = it->first;
      const std::string text = ShowText::Printable(it->second.GetText());
      // Each piece ends in a blank, which lets the pieces be joined without separators and a
      // missing one leave no gap.
      const std::string piece = MapString(key) + ": " + text + " ";
      if (key == PD::ATTR_NAME_PORT) {
        port = piece;
      } else if (key == PD::ATTR_NAME_BOX) {
        box = piece;
      } else if (key == PD::ATTR_NAME_BAY) {
        bay = piece;
      } else if (key == SE::ATTR_NAME_STATUS) {
        status = piece;
      } else if (key == SE::ATTR_NAME_IS_PATH_ACTIVE) {
        // The flag steers the grouping in PrintMultiDomainPaths and never appears in the line
        // itself.
        active = text == SE::ATTR_VALUE_IS_PATH_ACTIVE_TRUE;
      } else if (key == SE::ATTR_NAME_MULTI_DOMAIN_STATUS &&
                 text == SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE) {
        status.append(" ").append(MapString(SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE));
      }
    }
  }
  // The line starts with its newline instead of ending with one, so it can be appended directly to
  // a heading or to the path before it. The indent is deeper than that of the headings.
  std::string line("\n            ");
  line.append(port).append(box).append(bay);
  // The dash belongs to the status, so a path without one ends after its bay.
  if (!status.empty()) line.append(" - ").append(status);
  return line;
}

}  // namespace

// Sorts the path lines into active and redundant and prints both groups with a single call. A null
// drive, a missing attribute or a value that is not a list prints nothing at all.
void CShowOp::PrintMultiDomainPaths(const Common::shared_ptr<Core::Device>& drive) {
  if (!drive || !drive->HasAttribute(SE::ATTR_NAME_MULTI_DOMAIN_PATHS)) return;
  // Held in a local so that the list pointer taken from it stays valid through the loop.
  const Core::AttributeValue value = drive->GetValue(SE::ATTR_NAME_MULTI_DOMAIN_PATHS);
  const ValueList* paths = HeldList(value);
  if (paths == nullptr) return;
  std::string activeText;
  std::string redundantText;
  // Within each group the paths keep the order of the list; only the groups are separated.
  for (auto it = paths->begin(); it != paths->end(); ++it) {
    bool active = false;
    const std::string line = PathLine(*it, active);
    (active ? activeText : redundantText) += line;
  }
  std::string output;
  if (!activeText.empty()) output = std::string(kNineBlanks) + "Active Path:" + activeText;
  if (!redundantText.empty()) {
    // The newline stands between the groups only. When all paths are redundant, the output starts
    // with their heading and no blank line.
    if (!output.empty()) output += "\n";
    output += std::string(kNineBlanks) + "Redundant Path(s):" + redundantText;
  }
  if (!output.empty()) m_printer.PrintLine(output);
}

// Applies to SAS, SATA and NVMe solid state drives; any other interface returns without output.
// The lines run from measured values to warnings, and the warnings are independent, so one drive
// may show several. The last group is for NVMe alone.
void CShowOp::PrintSSDWearInfo(const Common::shared_ptr<Core::Device>& drive) {
  if (!drive) return;
  const std::string interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
  const bool nvme = interface == PD::ATTR_VALUE_INTERFACE_NVME;
  if (interface != PD::ATTR_VALUE_INTERFACE_SAS_SSD && interface != PD::ATTR_VALUE_INTERFACE_SATA_SSD && !nvme) return;
  const std::string indent = kNineBlanks;
  // Without extended information there are no wear values to read, so one "not supported" line
  // replaces the whole block. This also skips the NVMe warnings further down.
  if (!drive->HasAttributeAndIs(PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE)) {
    m_printer.PrintLine(indent + "SSD Smart Trip Wearout: " +
                        MapString(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_NOT_SUPPORTED));
    return;
  }
  if (drive->HasAttribute(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION)) {
    const float used = static_cast<float>(std::strtod(drive->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION).c_str(), nullptr));
    // At 0 at the least: a drive past its rated endurance (10500, 105% used)
    // has none remaining, where 100 - u would show "-5.00%".
    const float remaining = std::max(0.0f, 100.0f - used);
    char text[64];
    // Two decimals are always shown: 87.5 remaining prints as "87.50%". The size argument keeps
    // the text within the buffer.
    std::snprintf(text, sizeof(text), "%01.2f", static_cast<double>(remaining));
    m_printer.PrintLine(indent + "Usage remaining: " + text + "%");
  }
  // These three are passed on with their own labels and endings; the remaining days carry the unit
  // in the ending, together with the newline.
  PrintAttributeLine(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "Power On Hours: ", "\n", 3, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
                     "Estimated Life Remaining based on workload to date: ", " days\n", 3, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, "SSD Smart Trip Wearout: ", "\n", 3, 0);

  // The line above shows the state of the trip; this adds the advice, and only when it is true.
  if (drive->HasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                               PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE)) {
    m_printer.PrintLine(indent + "SSD Status Message: " +
                        "SSD is approaching the maximum usage limit for writes (wear out) and should be replaced "
                        "immediately.");
  }
  if (drive->HasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE)) {
    m_printer.PrintLine(indent +
                        "SSD has less than an estimated 56 days of life remaining before wearout and should be "
                        "replaced as soon as possible.");
  }
  // One attribute holds the warning level, so at most one of the two messages is printed.
  if (drive->HasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                               PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT)) {
    m_printer.PrintLine(indent + "SSD has less than 2% life remaining before wearout.");
  } else if (drive->HasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                                      PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT)) {
    m_printer.PrintLine(indent + "SSD has less than 5% life remaining before wearout.");
  }
  if (drive->HasAttributeAndIs(PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE)) {
    m_printer.PrintLine(indent + "The TelvarSSD Wear Gauge log is full. Wear gauge parameters are not available.");
  }
  // The attributes below are specific to NVMe, so SAS and SATA drives are finished here.
  if (!nvme) return;
  // Pairs each warning flag with its message. Another warning takes only another row.
  const struct {
    const char* name;
    const char* message;
  } kWarnings[] = {
      {PD::ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
       "NVMe SSD - available spare space below threshold."},
      {PD::ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
       "NVMe SSD - temperature exceeded critical threshold."},
      {PD::ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
       "NVMe SSD - device reliability has been degraded due to significant media related errors or any internal "
       "error that degrades the device's reliabiity."},
      {PD::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, "NVMe SSD - media in read only mode."},
      {PD::ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED, "NVMe SSD - volatile memory backup device failed."},
  };
  for (const auto& warning : kWarnings) {
    // Each flag is tested by itself, so all messages whose flags are set appear, in the order of
    // the table.
    if (drive->IsTrue(warning.name)) m_printer.PrintLine(indent + warning.message);
  }
}

// Prints the totals held in the summary members and then clears them, so each call reports what
// was counted since the last one. Calling it twice in a row shows zeros the second time.
void CShowOp::PrintSSDInfoSummary() {
  // The table copies the counts when it is built, before the members are cleared. A label, its
  // count and its condition stay together in one row, and the rows are in display order.
  const struct {
    const char* label;
    std::int32_t count;
    bool shown;
  } lines[] = {
      {"Total Solid State Drives with Wearout Status: ", m_numSSDWearout_summary, true},
      {"Total Corvex Solid State Drives: ", m_numSSDs_summary, true},
      {"Total Non Corvex Solid State Drives: ", m_totalNonCXSSDs_summary, m_totalNonCXSSDs_summary != 0},
      {"Total Solid State NVMe Drives: ", m_totalSSDNVMe_summary, m_totalNonCXSSDs_summary != 0},
      {"Total Solid State SATA Drives: ", m_totalSSDSATA_summary, true},
      {"Total Solid State SAS Drives: ", m_totalSSDSAS_summary, true},
      {"Total Solid State Drives: ", m_totalSSDSAS_summary + m_totalSSDSATA_summary, true},
  };
  for (const auto& line : lines) {
    // A row whose condition is false is left out completely instead of being shown with a zero.
    if (line.shown) m_printer.PrintLine(std::string("   ") + line.label + std::to_string(line.count));
  }
  m_printer.PrintLine("");
  // The members outlive this call; without the reset, the next summary would start from these
  // totals. A counter added to the table needs its own reset here.
  m_numSSDWearout_summary = 0;
  m_numSSDs_summary = 0;
  m_totalNonCXSSDs_summary = 0;
  m_totalSSDNVMe_summary = 0;
  m_totalSSDSATA_summary = 0;
  m_totalSSDSAS_summary = 0;
}

// Prints up to two lines for each operating system volume associated with the drive: the disk name
// with its address, then the mount points of its extents. The level is used for the attribute line
// and the indent text for the mount line, so the caller must pass a matching pair. The level is a
// reference but is not changed here.
void CShowOp::PrintOSDiskInfo(const Common::shared_ptr<Core::Device>& drive, int& indentLevel,
                              const std::string& indent) {
  // A drive that the operating system does not present as a volume prints nothing, not even
  // "None".
  if (!drive || !drive->HasAssociation(SV::ASSOCIATION_STORAGE_VOLUME_DEVICE)) return;
  const Common::shared_ptr<Core::DeviceAssociation> volumes = drive->GetAssociation(SV::ASSOCIATION_STORAGE_VOLUME_DEVICE);
  if (!volumes) return;
  for (auto it = volumes->Begin(); it != volumes->End(); ++it) {
    const Common::shared_ptr<Core::Device> volume = *it;
    // An empty entry is passed over, and the volumes after it are still shown.
    if (!volume) continue;
    if (volume->HasAttribute(SV::ATTR_NAME_DRIVE_ACCESS_NAME)) {
      // One line from five pieces, each with an ending that keeps it open. Disk 1 on bus 0, target
      // 2, lun 0 ends in "(Disk 1) (Bus: 0,Target: 2,Lun: 0)". The bracket opened by the bus piece
      // is closed by the lun piece, so their order matters.
      PrintAttributeLine(volume, SV::ATTR_NAME_DRIVE_ACCESS_NAME, "Disk Name: ", " ", indentLevel, 0);
      PrintAttributeLine(volume, SV::ATTR_NAME_VOLUME_DISK_ID, "(Disk ", ") ", 0, 0);
      PrintAttributeLine(volume, SV::ATTR_NAME_VOLUME_BUS_ID, "(Bus: ", ",", 0, 0);
      PrintAttributeLine(volume, SV::ATTR_NAME_VOLUME_TARGET_ID, "Target: ", ",", 0, 0);
      PrintAttributeLine(volume, SV::ATTR_NAME_VOLUME_LUN_ID, "Lun: ", ")", 0, 0);
      // Ends the line left open above; without it, the mount points would continue on the same
      // line.
      m_printer.PrintLine("");
    }
    // Collects the text of all extents of one volume; it starts empty for every volume, so mounts
    // do not carry over.
    std::string mounts;
    for (auto child = volume->ChildrenBegin(); child != volume->ChildrenEnd(); ++child) {
      const Common::shared_ptr<Core::Device> extent = *child;
      // A volume may have children of other types; only disk extents contribute to the mount list.
      if (!extent || !extent->HasAttributeAndIs(NDev::ATTR_NAME_TYPE, DE::ATTR_VALUE_TYPE_DISK_EXTENT)) continue;
      if (extent->HasAttribute(DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT)) {
        // One attribute may hold several mount points. All are listed before the size and number,
        // which are then added once for the extent, after its last mount point.
        const Common::CompoundList points(extent->GetValueFor(DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT), true);
        for (auto point = points.begin(); point != points.end(); ++point) {
          // The separator goes before every entry but the first, across extents as well as within
          // one, so no comma is left at the end.
          if (!mounts.empty()) mounts += ", ";
          mounts += ShowText::Printable(*point);
        }
      } else {
        if (!mounts.empty()) mounts += ", ";
        // An extent without the mount attribute still gets an entry, so its size and number have
        // something to follow.
        mounts += "Unknown";
      }
      if (extent->HasAttribute(DE::ATTR_NAME_DISK_EXTENT_SIZE)) {
        const std::uint64_t size = ParseUInt64(extent->GetValueFor(DE::ATTR_NAME_DISK_EXTENT_SIZE));
        mounts.append(" ").append(FormatBlocks(size, SIZE_MODE_PLAIN));
      }
      if (extent->HasAttribute(DE::ATTR_NAME_DISK_EXTENT_NUMBER)) {
        // Stored numbers count from zero and are shown from one: "0" appears as 1 and "2" as 3.
        // Text without leading digits reads as 0 and so is also shown as 1.
        const long long index = std::strtoll(extent->GetValueFor(DE::ATTR_NAME_DISK_EXTENT_NUMBER).c_str(), nullptr, 10);
        // The index plus one; the largest index stays as it is, where adding
        // one would overflow (an index text of 9223372036854775807).
        const long long shown = index < LLONG_MAX ? index + 1 : index;
        mounts.append(" ").append(MapString(DE::ATTR_NAME_DISK_EXTENT_NUMBER)).append(" ").append(std::to_string(shown));
      }
    }
    // Reached with no text when no extent added anything, so every volume gets its mount line.
    if (mounts.empty()) mounts = "None";
    m_printer.PrintLine(indent + "Mount Points: " + mounts);
  }
}
