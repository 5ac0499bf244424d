/*
 * Turns device attributes into label and value rows for the details records. Most values are text
 * ids followed by arguments after "|", with square brackets around an argument that is itself such
 * a text. The simple helpers add a row for one attribute; the longer ones combine several
 * attributes, or search the devices below, the parent or the associations of the given device.
 * Rows are appended in call order to a list the caller owns, and a helper that finds nothing to
 * show mostly leaves it unchanged.
 */
#include "sal/views/detail_properties.h"

#include <cstdint>
#include <cstdlib>

#include "common/any.h"
#include "common/convertible.h"
#include "common/list.h"
#include "common/map.h"
#include "common/string_utils.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/views/display_format.h"
#include "sal/views/physical_drive_display_name.h"

namespace VLKSAL_PRIVATE {

namespace {

// A boot volume attribute equal to this text is shown as "STR_NONE" and not looked up.
const char kNoBootVolume[] = "00000000000000000000000000000000";

// Both criteria must hold for the same device. The result is tested like a pointer by the caller,
// where an empty handle means that nothing matched.
DeviceHandle FindFirstBelow(const DeviceHandle& root, const char* type, const char* name, const std::string& value) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
  finder.AddCriterion(Core::Attribute(name, value));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

std::string BootDriveTemplate(const DeviceHandle& drive, const std::string& id) {
  // The stored drive number counts from 0 and the shown one from 1: "0" with the id X gives
  // "STR_BOOT_LD_TEMPLATE|1|X".
  const std::uint16_t number = static_cast<std::uint16_t>(Common::StringToNumber(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER")) + 1);
  return "STR_BOOT_LD_TEMPLATE|" + std::to_string(number) + "|" + id;
}

// "STR_MIB|n" for whole MiB (0 included), else "STR_KIB|n".
std::string StripeSizeText(std::uint64_t blocks) {
  // The shifts take blocks of 512 bytes: 2048 blocks make 1 MiB and 2 blocks 1 KiB. So 2048 gives
  // "STR_MIB|1", 512 gives "STR_KIB|256", and 3072, not a whole number of MiB, gives
  // "STR_KIB|1536".
  if ((blocks & 0x7FF) == 0) return "STR_MIB|" + UInt64ToString(blocks >> 11);
  return "STR_KIB|" + UInt64ToString(blocks >> 1);
}

}  // namespace

void AddAttributeProperty(const std::string& name, const DeviceHandle& device, VLKSAL::DevicePropertyRows& rows) {
  AddLabeledAttributeProperty(GetDisplayLabel(name), name, device, rows);
}

void AddLabeledAttributeProperty(const std::string& label, const std::string& name, const DeviceHandle& device,
                                 VLKSAL::DevicePropertyRows& rows) {
  // Many record builders rely on this check: they list attributes without testing for them, and an
  // absent one leaves no row.
  if (!device->HasAttribute(name)) return;
  AppendRow(rows, label, FormatAttributeValue(name, device->GetValueFor(name)));
}

// The row is added without asking whether the device has percentName, so the caller should do so
// first. The status is passed on as given; just the percentage is formatted.
void AddStatusProperty(const std::string& status, const std::string& percentName, const DeviceHandle& device,
                       VLKSAL::DevicePropertyRows& rows) {
  const std::string percent = FormatAttributeValue(percentName, device->GetValueFor(percentName));
  AppendRow(rows, "ATTR_NAME_STATUS", "GUI_VALUE_STATUS_WITH_PERCENT|" + status + "|" + percent);
}

void AddTemperatureAttributeProperty(const std::string& name, const DeviceHandle& device,
                                     VLKSAL::DevicePropertyRows& rows) {
  if (!device->HasAttribute(name)) return;
  // The number is not formatted but becomes the argument of the degree text: "41" gives
  // "STR_DEGREE_CELSIUS|41".
  AppendRow(rows, GetDisplayLabel(name), "STR_DEGREE_CELSIUS|" + device->GetValueFor(name));
}

// Prefers one combined row with the current value before the maximum: 35 now and 60 at most give
// "GUI_ATTR_COMBINED_TEMPERATURE|35|60". With one value known it falls back to that attribute's
// own row, with neither to no row.
void AddTemperatureProperty(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows) {
  const std::string max = drive->GetValueFor("ATTR_NAME_MAXIMUM_TEMPERATURE");
  const std::string cur = drive->GetValueFor("ATTR_NAME_CURRENT_TEMPERATURE");
  if (!max.empty() && !cur.empty()) {
    AppendRow(rows, "GUI_NAME_COMBINED_TEMPERATURE", "GUI_ATTR_COMBINED_TEMPERATURE|" + cur + "|" + max);
  } else if (!max.empty()) {
    AddTemperatureAttributeProperty("ATTR_NAME_MAXIMUM_TEMPERATURE", drive, rows);
  } else if (!cur.empty()) {
    AddTemperatureAttributeProperty("ATTR_NAME_CURRENT_TEMPERATURE", drive, rows);
  }
}

void AddSurfaceAnalysisProperties(const DeviceHandle& controller, VLKSAL::DevicePropertyRows& rows) {
  // Both attributes are needed, since the two rows are worked out from them together.
  if (!controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_DELAY") ||
      !controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE")) {
    return;
  }
  // The defaults describe the aggressive mode, in which no delay applies; they stay unless the
  // attribute says explicitly that the mode is off.
  std::string priority("ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_HIGH");
  std::string delay("STR_NOT_APPLICABLE");
  if (controller->HasAttributeAndIs("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE",
                                    "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE")) {
    const std::string d = controller->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_DELAY");
    // A delay of "0" means that the analysis is disabled, while "3" gives idle priority and
    // "STR_UNITS_SECONDS|3".
    priority.assign(d == "0" ? "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_DISABLED" : "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_IDLE");
    delay.assign("STR_UNITS_SECONDS|").append(d);
  }
  // The label named after the delay attribute carries the priority; the delay itself goes under
  // "STR_SURFACE_SCAN_DELAY".
  AppendRow(rows, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", priority);
  AppendRow(rows, "STR_SURFACE_SCAN_DELAY", delay);
}

void AddBootVolumeProperties(const std::string& name, const DeviceHandle& controller, VLKSAL::DevicePropertyRows& rows) {
  // Names other than the two boot volume attributes are ignored without a row.
  if (name != "ATTR_NAME_BOOT_VOLUME_PRIMARY" && name != "ATTR_NAME_BOOT_VOLUME_SECONDARY") return;
  if (!controller->HasAttribute(name)) return;
  const std::string id = controller->GetValueFor(name);
  std::string value;
  if (id == kNoBootVolume) {
    value.assign("STR_NONE");
  } else if (DeviceHandle drive = FindFirstBelow(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                                                 "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", id)) {
    value = BootDriveTemplate(drive, id);
  } else if (DeviceHandle remote = FindFirstBelow(controller, "ATTR_VALUE_TYPE_REMOTE_VOLUME",
                                                  "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", id)) {
    value = BootDriveTemplate(remote, id);
  } else if (DeviceHandle disk = FindFirstBelow(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DRIVE_UNIQUE_ID",
                                                id)) {
    // Port and box bring their own colon, so a missing one leaves no gap: port 1I, box 1 and bay 3
    // give "1I:1:3", and without a port "1:3".
    std::string location;
    if (disk->HasAttribute("ATTR_NAME_PORT")) location.append(disk->GetValueFor("ATTR_NAME_PORT")).append(":");
    if (disk->HasAttribute("ATTR_NAME_BOX")) location.append(disk->GetValueFor("ATTR_NAME_BOX")).append(":");
    if (disk->HasAttribute("ATTR_NAME_BAY")) location.append(disk->GetValueFor("ATTR_NAME_BAY"));
    value.assign("STR_BOOT_PD_TEMPLATE|").append(location).append("|").append(id);
  } else {
    // An id that matches no device is still shown, so the setting does not vanish from the record.
    value.assign("STR_BOOT_UNKNOWN_TEMPLATE|").append(id);
  }
  AppendRow(rows, name, value);
}

// The counter belongs to the caller and runs across calls: the first row gets the heading and the
// later ones an empty label, so that they read as one block.
void AddPartitionRow(const DeviceHandle& extent, unsigned int& counter, VLKSAL::DevicePropertyRows& rows) {
  const std::uint64_t number =
      Common::StringToNumber<std::uint64_t>(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER")) + 1;
  const std::string mount = extent->HasAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")
                                ? extent->GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")
                                : std::string("STR_NONE");
  const long double size = std::strtod(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_SIZE").c_str(), nullptr);
  const std::string unit = SelectBinarySizeUnit(size, false);
  std::string value("STR_PARTITION_INFO_TEMPLATE|");
  // Unit and size form a text of their own, hence the brackets: the value reads
  // "STR_PARTITION_INFO_TEMPLATE|1|[unit|size]|mount" for extent 0.
  value.append(UInt64ToString(number)).append("|[").append(unit).append("|").append(FormatSizeWithUnit(size, unit));
  value.append("]|").append(mount);
  AppendRow(rows, counter == 0 ? "STR_PARTITION_INFORMATION" : "", value);
  ++counter;
}

void AddPartitionInformation(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows) {
  if (!drive->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE")) return;
  const Common::shared_ptr<Core::DeviceAssociation> volumes = drive->GetAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
  if (!volumes) return;
  // Declared outside the loop so that the heading appears once for all volumes of the drive, not
  // once for each.
  unsigned int counter = 0;
  for (auto it = volumes->Begin(); it != volumes->End(); ++it) {
    const DeviceHandle& volume = *it;
    if (!volume) continue;
    if (volume->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME")) {
      std::string text = volume->GetValueFor("ATTR_NAME_DRIVE_ACCESS_NAME");
      if (volume->HasAttribute("ATTR_NAME_VOLUME_DISK_ID")) {
        // An access name of "E:" with the disk id 1 is shown as "E: (Disk1)".
        text.append(" (Disk").append(volume->GetValueFor("ATTR_NAME_VOLUME_DISK_ID")).append(")");
      }
      AppendRow(rows, "ATTR_NAME_DRIVE_ACCESS_NAME", text);
    }
    for (auto child = volume->ChildrenBegin(); child != volume->ChildrenEnd(); ++child) {
      if ((*child)->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT")) {
        AddPartitionRow(*child, counter, rows);
      }
    }
  }
}

// Reads the extents that are direct children of a logical drive, where AddPartitionInformation
// goes through the associated volumes. Its counter starts anew, so calling both for one drive can
// give two headings.
void AddExtentPartitionInformation(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows) {
  if (!drive->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) return;
  unsigned int counter = 0;
  for (auto child = drive->ChildrenBegin(); child != drive->ChildrenEnd(); ++child) {
    if ((*child)->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT")) {
      AddPartitionRow(*child, counter, rows);
    }
  }
}

void AddStripeAndParityProperties(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows) {
  if (!drive->HasAttribute("ATTR_NAME_RAID")) return;
  const std::string r = drive->GetValueFor("ATTR_NAME_RAID");
  const bool nested = r == "ATTR_VALUE_RAID_50" || r == "ATTR_VALUE_RAID_60";
  std::uint64_t g = 0;
  if (nested && drive->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT")) {
    g = static_cast<std::uint64_t>(Common::StringToNumber(drive->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT")));
  }
  const std::uint64_t s = Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_STRIPE_SIZE"));
  // Counts the data drives of the parent array, as the drive itself doesn't hold the number. It
  // stays 0 when there is no parent or no such association.
  std::uint64_t n = 0;
  const DeviceHandle array = drive->GetParent();
  if (array && array->HasAssociation("ASSOCIATION_DATA_DRIVE")) {
    const Common::shared_ptr<Core::DeviceAssociation> data = array->GetAssociation("ASSOCIATION_DATA_DRIVE");
    if (data) n = data->Size();
  }
  // The full stripe is the strip times the drives that hold distinct data. This first value, with
  // every drive counted, stands for the levels not named below. With s = 512 blocks and n = 8,
  // RAID 5 gives 512 * 7 = 3584 blocks, or 1792 KiB, and RAID 10 gives 512 * 4 = 2048 blocks, or 1
  // MiB.
  std::uint64_t f = s * n;
  if (r == "ATTR_VALUE_RAID_1" || r == "ATTR_VALUE_RAID_10") {
    f = s * (n / 2);
  } else if (r == "ATTR_VALUE_RAID_5") {
    f = s * (n - 1);
  } else if (r == "ATTR_VALUE_RAID_6") {
    f = s * (n - 2);
  } else if (nested && g == 0) {
    // Without a parity group count there is no full stripe to work out:
    // the strip itself is shown rather than dividing by zero.
    f = s;
  } else if (r == "ATTR_VALUE_RAID_50") {
    // The branch above has taken g == 0, so the division is defined here and for RAID 60; keep
    // that order. One parity drive per group is taken off, then the rest is split: n = 8 and g = 2
    // give (8 - 2) / 2 = 3 strips.
    f = s * ((n - g) / g);
  } else if (r == "ATTR_VALUE_RAID_60") {
    // Two parity drives per group come off: n = 8 and g = 2 give (8 - 4) / 2 = 2 strips.
    f = s * ((n - 2 * g) / g);
  } else if (r == "ATTR_VALUE_RAID_1VOZ" || r == "ATTR_VALUE_RAID_10VOZ") {
    // A third of the drives count here, so n = 6 gives two strips.
    f = s * (n / 3);
  }
  // Each size is a text with its own "|", so the brackets keep it whole as one argument, as in
  // "[STR_KIB|256]|[STR_KIB|1792]".
  AppendRow(rows, "ATTR_NAME_STRIPE_SIZE",
            "<0strip> / <1stripe>|[" + StripeSizeText(s) + "]|[" + StripeSizeText(f) + "]");
}

void AddParityGroupProperties(const std::string& groupType, const DeviceHandle& drive,
                              VLKSAL::DevicePropertyRows& rows) {
  Core::DeviceFinder finder(drive);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", groupType));
  Core::DeviceFinder::DeviceList groups;
  finder.Find(groups, Core::DeviceFinder::kDepthFirst);
  unsigned int k = 0;
  for (auto it = groups.begin(); it != groups.end(); ++it) {
    // Counted before the checks below, so a group that is skipped still uses up its number and the
    // others keep their position in the search order.
    ++k;
    const DeviceHandle& group = *it;
    if (!group->HasAssociation("ASSOCIATION_DATA_DRIVE")) continue;
    const Common::shared_ptr<Core::DeviceAssociation> members = group->GetAssociation("ASSOCIATION_DATA_DRIVE");
    if (!members) continue;
    // A group type other than these two leaves the label empty, but its members are still listed.
    std::string label;
    if (groupType == "ATTR_VALUE_TYPE_PARITY_GROUP") {
      label = "STR_PARITY_GROUP_ASSIGNMENT_LABEL|" + std::to_string(k);
    } else if (groupType == "ATTR_VALUE_TYPE_MIRROR_GROUP") {
      label = "STR_MIRROR_GROUP_ASSIGNMENT_LABEL|" + std::to_string(k);
    }
    bool first = true;
    for (auto member = members->Begin(); member != members->End(); ++member) {
      if (!*member || !(*member)->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) continue;
      // Just the first physical drive shown carries the group's label. The flag changes after a
      // row is added, so skipped members before it don't use the label up.
      AppendRow(rows, first ? label : std::string(), GetPhysicalDriveDisplayName(*member));
      first = false;
    }
  }
}

namespace {

// AddCablingPathRows casts to a holder of exactly this type, so a change here makes the cast fail
// and the paths disappear.
typedef Common::map<std::string, Core::AttributeValue> PathRecord;

// The text a path attribute holds, "" when it is missing or holds nothing.
std::string PathText(const PathRecord& path, const char* name) {
  auto found = path.find(name);
  if (found == path.end() || !found->second.HoldsValue()) return std::string();
  return found->second.GetText();
}

}  // namespace

void AddCablingPathRows(const DeviceHandle& device, VLKSAL::DevicePropertyRows& rows) {
  if (!device->HasAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS")) return;
  // Kept as a named local because list below is reached through its holder and is used until the
  // loop ends.
  const Core::AttributeValue value = device->GetValue("ATTR_NAME_MULTI_DOMAIN_PATHS");
  const auto* list = dynamic_cast<const Common::Any::Value<Common::list<Core::AttributeValue> >*>(value.GetHolder());
  // The cast gives null when the attribute holds something other than a list; no rows are added
  // then. An entry that is not a path record is skipped in the same way, without stopping the
  // others.
  if (list == nullptr) return;
  for (auto it = list->value().begin(); it != list->value().end(); ++it) {
    const auto* held = dynamic_cast<const Common::Any::Value<PathRecord>*>(it->GetHolder());
    if (held == nullptr) continue;
    const PathRecord& path = held->value();
    const std::string port = PathText(path, "ATTR_NAME_PORT");
    const std::string box = PathText(path, "ATTR_NAME_BOX");
    const std::string bay = PathText(path, "ATTR_NAME_BAY");
    const std::string status = PathText(path, "ATTR_NAME_MULTI_DOMAIN_STATUS");
    // The box is the one part a path can't do without: each location text below contains it.
    if (box.empty()) continue;
    const std::string shownPort = FormatAttributeValue("ATTR_NAME_PORT", port);
    const std::string shownBox = FormatAttributeValue("ATTR_NAME_BOX", box);
    const std::string shownBay = FormatAttributeValue("ATTR_NAME_BAY", bay);
    std::string location;
    // The raw texts decide the template, not the formatted ones. A missing port is tested first,
    // so a path without port and bay still takes the box and bay form.
    if (port.empty()) {
      location.assign("STR_BOX_BAY|").append(shownBox).append("|").append(shownBay);
    } else if (bay.empty()) {
      location.assign("STR_PORT_BOX_NOBAY|").append(shownPort).append("|").append(shownBox);
    } else {
      location.assign("STR_PORT_BOX_BAY|").append(shownPort).append("|").append(shownBox).append("|").append(shownBay);
    }
    // Anything but an explicit true, a missing entry included, counts as a redundant path.
    const bool active = PathText(path, "ATTR_NAME_IS_PATH_ACTIVE") == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
    AppendRow(rows, active ? "GUI_NAME_ACTIVE_PATH" : "GUI_NAME_REDUNDANT_PATH", location);
    // The status row follows its path's row directly, and that position is what ties the two
    // together.
    if (!status.empty()) AppendRow(rows, "GUI_NAME_PATH_STATUS", status);
  }
}

}  // namespace VLKSAL_PRIVATE
