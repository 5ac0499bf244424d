/*
 * Assembles the page as sections of name and value rows. The entry point reads the shared facts
 * once and hands them to the section builders that need them; the order in which sections and rows
 * are appended is the order of the page. Values are mostly attribute values or message keys, with
 * a key's arguments joined to it by "|". The builders dereference the drive without testing it, so
 * they rely on the null check at the entry point, whereas the master device may be null and is
 * tested wherever it is used.
 */
#include "sal/views/physical_drive_record.h"

#include <string>

#include "common/any.h"
#include "common/list.h"
#include "common/map.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "sal/sal_globals.h"
#include "sal/views/detail_properties.h"
#include "sal/views/device_display_names.h"
#include "sal/views/display_format.h"
#include "sal/views/physical_drive_display_name.h"
#include "sal/views/sal_categories.h"
#include "sal/views/status_evaluation.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::list<Handle> DeviceList;

const char* const kUniqueId = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;

// The facts every section of the page shares.
struct DriveFacts {
  // The drive type attribute, with a plain spare refined to active, roaming or shared; empty when
  // the drive has no such attribute.
  std::string driveType;
  // Read from its own attribute whatever the drive type says, so it can be set on a drive whose
  // type is not spare.
  bool activeSpare = false;
  // False only for the non-Corvex drive type; such a drive is marked IS_NONCX and gets no cabling,
  // rotational speed or transfer speed rows.
  bool family = true;
  bool fourKn = false;
};

// The members of one association of the device, empty when it has none.
DeviceList Members(const Handle& device, const char* association) {
  DeviceList members;
  if (!device->HasAssociation(association)) return members;
  const Common::shared_ptr<Core::DeviceAssociation> found = device->GetAssociation(association);
  if (!found) return members;
  for (auto it = found->Begin(); it != found->End(); ++it) {
    // Null members are dropped here, which is why callers dereference the entries without a test.
    if (*it) members.push_back(*it);
  }
  return members;
}

// The first non-null member, or an empty handle when there is none, so callers must test the
// result before using it.
Handle FirstMember(const Handle& device, const char* association) {
  const DeviceList members = Members(device, association);
  return members.empty() ? Handle() : *members.begin();
}

// Works out the role in steps: the raw drive type is kept unless it is the plain spare value, and
// a spare is then narrowed by its active flag, its first array's rebuild mode and finally the
// number of different arrays it serves.
DriveFacts ReadFacts(const Handle& drive) {
  DriveFacts facts;
  facts.activeSpare = drive->HasAttributeAndIs("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE");
  const std::string type = drive->GetValueFor("ATTR_NAME_TYPE");
  facts.family = type != "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE";
  facts.fourKn = facts.family && type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";
  facts.driveType = drive->HasAttribute("ATTR_NAME_DRIVE_TYPE") ? drive->GetValueFor("ATTR_NAME_DRIVE_TYPE") : "";
  if (facts.driveType != "ATTR_VALUE_DRIVE_TYPE_SPARE") return facts;
  // The active state outranks roaming and shared, so the arrays are not even read for an active
  // spare.
  if (facts.activeSpare) {
    facts.driveType.assign("ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE");
    return facts;
  }
  // Only the first two arrays the spare serves decide its kind.
  const DeviceList arrays = Members(drive, "ASSOCIATION_SPARE_DRIVE");
  // A spare that serves no array stays a plain spare; the return also protects the dereference of
  // the first entry below.
  if (arrays.empty()) return facts;
  auto first = arrays.begin();
  // The rebuild mode is an attribute of the array, not of the drive. Roaming is tested before
  // sharing, so a roaming spare with two arrays is still shown as roaming.
  if ((*first)->HasAttributeAndIs("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING")) {
    facts.driveType.assign("ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING");
  } else if (arrays.size() > 1) {
    auto second = first;
    ++second;
    // Two entries count as shared only if their unique ids differ: ids "A" and "B" give a shared
    // spare, while "A" listed twice leaves it a plain spare.
    if ((*second)->GetValueFor(kUniqueId) != (*first)->GetValueFor(kUniqueId)) {
      facts.driveType.assign("ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED");
    }
  }
  return facts;
}

// An interface that has no line here, an empty one included, gets the SAS icon.
const char* IconOf(const std::string& interface) {
  if (interface == "ATTR_VALUE_INTERFACE_SAS_SSD") return "ICON_SASSSD_PHYSICAL_DRIVE";
  if (interface == "ATTR_VALUE_INTERFACE_SATA") return "ICON_SATA_PHYSICAL_DRIVE";
  if (interface == "ATTR_VALUE_INTERFACE_SATA_SSD") return "ICON_SATASSD_PHYSICAL_DRIVE";
  if (interface == "ATTR_VALUE_INTERFACE_NVME") return "ICON_NVME_PHYSICAL_DRIVE";
  return "ICON_SAS_PHYSICAL_DRIVE";
}

VLKSAL::DevicePropertySection Summary(const Handle& drive, const DriveFacts& facts) {
  std::string location, bay, size, interface;
  // This one call yields the label and also fills the four out-texts, so it has to run before the
  // rows and the icon choice that use them.
  const std::string label = GetPhysicalDriveDisplayNameAndParts(drive, location, bay, size, interface);
  const char* type = "ICON_OVERLAY_TYPE_NONE";
  // The three tests are not exclusive and the last match wins: a drive with both a data and a
  // spare association gets a spare overlay.
  if (drive->HasAssociation("ASSOCIATION_DATA_DRIVE")) type = "ICON_OVERLAY_TYPE_DATA";
  if (drive->HasAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE")) type = "ICON_OVERLAY_TYPE_TRANSIENT";
  if (drive->HasAssociation("ASSOCIATION_SPARE_DRIVE")) {
    type = facts.activeSpare ? "ICON_OVERLAY_TYPE_ACTIVE_SPARE" : "ICON_OVERLAY_TYPE_SPARE";
  }
  VLKSAL::DevicePropertySection section;
  section.first = L0;
  VLKSAL::DevicePropertyRows& rows = section.second;
  AppendRow(rows, "SIZE", size);
  AppendRow(rows, "SERIAL_NUMBER",
            drive->HasAttribute("ATTR_NAME_SERIAL_NUMBER") ? Common::Trim(drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER"))
                                                           : std::string());
  AppendRow(rows, "LOCATION", location);
  AppendRow(rows, "LOCATION_BAY", bay);
  AppendRow(rows, "LABEL", label);
  AppendRow(rows, "ICON", IconOf(interface));
  AppendRow(rows, "ICON_OVERLAY_STATUS", GetStatusOverlay(drive->GetValueFor(kUniqueId), drive));
  if (drive->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE")) {
    AppendRow(rows, "ICON_OVERLAY_STATE", "ICON_OVERLAY_STATE_ENCRYPTION");
  }
  // Only a queued or completed erase sets this overlay; an erase in progress or in another state
  // adds no row here.
  if (drive->HasAttributeAndIs("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE")) {
    AppendRow(rows, "ICON_OVERLAY_INACTIVE_TASK", "ICON_OVERLAY_INACTIVE_TASK_QUEUED");
  } else if (drive->HasAttributeAndIs("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED")) {
    AppendRow(rows, "ICON_OVERLAY_INACTIVE_TASK", "ICON_OVERLAY_INACTIVE_TASK_COMPLETED");
  }
  AppendRow(rows, "ICON_OVERLAY_TYPE", type);
  AppendRow(rows, "IS_NONCX", facts.family ? "NO" : "YES");
  AppendRow(rows, "IS_4KN", facts.fourKn ? "YES" : "NO");
  AppendRow(rows, "DEVICE_TYPE", VLKSAL::SALTypePhysicalDrive);
  if (facts.driveType != "undefined") AppendRow(rows, "DEVICE_DRIVE_TYPE", facts.driveType);
  AppendRow(rows, "DEVICE_INTERFACE", interface);
  return section;
}

// Gathers the link rates of phys 0 and 1 from the drive's children, then lets the drive's phy
// count decide the form of the row. A drive without children gets no row.
void AddTransferSpeedRow(const Handle& drive, VLKSAL::DevicePropertyRows& rows) {
  if (drive->ChildrenBegin() == drive->ChildrenEnd()) return;
  std::string rate0, rate1;
  for (auto it = drive->ChildrenBegin(); it != drive->ChildrenEnd(); ++it) {
    const Handle& child = *it;
    if (!child || !child->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHY")) continue;
    // A phy whose status is not OK reports "not attached" in place of its negotiated rate, so a
    // stale rate is not shown for it.
    const std::string rate = child->HasAttributeAndIs("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")
                                 ? child->GetValueFor("ATTR_NAME_NEGOTIATED_LINK_RATE")
                                 : std::string("ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
    const std::string number = child->GetValueFor("ATTR_NAME_PHY_NUMBER");
    // Phys are matched by number and not by position, so the order of the children does not
    // matter; numbers other than 0 and 1 are ignored.
    if (number == "0") rate0 = rate;
    if (number == "1") rate1 = rate;
  }
  const std::string count = drive->GetValueFor("ATTR_NAME_PHY_COUNT");
  // Counts other than "1" and "2" add no row. With count "2" and rates "R0" and "R1" the value is
  // "STR_TRANSFER_RATE_2_PHYS|R0|R1"; a phy that was not found leaves its place empty.
  if (count == "1") AppendRow(rows, "GUI_NAME_TRANSFER_SPEED", rate0);
  if (count == "2") AppendRow(rows, "GUI_NAME_TRANSFER_SPEED", "STR_TRANSFER_RATE_2_PHYS|" + rate0 + "|" + rate1);
}

// Picks a single message by severity: a SMART trip hides all other warnings, then comes the
// remaining-life warning, then the 56-day warning alone. With 5 percent left and the 56-day flag
// set, the combined 5 percent message is returned.
const char* WearMessage(const Handle& drive) {
  const bool trip = drive->HasAttributeAndIs("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                                             "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE");
  const bool day56 =
      drive->HasAttributeAndIs("ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE");
  const std::string left = drive->GetValueFor("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING");
  const bool five = left == "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT";
  const bool two = left == "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT";
  if (trip) return "STR_MSG_SSD_SMART_TRIP";
  if (five) return day56 ? "STR_MSG_SSD_56_DAY_5PERCENT_LIFE_REMAINING" : "STR_MSG_SSD_5PERCENT_LIFE_REMAINING";
  if (two) return day56 ? "STR_MSG_SSD_56_DAY_2PERCENT_LIFE_REMAINING" : "STR_MSG_SSD_2PERCENT_LIFE_REMAINING";
  if (day56) return "STR_MSG_SSD_56DAY_WARNING";
  return "STR_OK";
}

// Has four outcomes: no rows when the drive does not carry the support attribute, a single message
// row when wear information is unsupported or when its log is full, and otherwise the message
// followed by the gauge rows.
void AddSsdWearRows(const Handle& drive, VLKSAL::DevicePropertyRows& rows) {
  if (!drive->HasAttribute("ATTR_NAME_EXINFO_SUPPORTED")) return;
  if (!drive->HasAttributeAndIs("ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE")) {
    AppendRow(rows, "STR_SSD_STATUS_MESSAGE", "ATTR_VALUE_STATUS_NOT_SUPPORTED");
    return;
  }
  // With a full log the page stops at the warning, so no hours, days or utilization are shown
  // beside it.
  if (drive->HasAttributeAndIs("ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE")) {
    AppendRow(rows, "STR_SSD_STATUS_MESSAGE", "STR_TELVARSSD_WEAR_GAUGE_LOG_FULL_WARNING");
    return;
  }
  AppendRow(rows, "STR_SSD_STATUS_MESSAGE", WearMessage(drive));
  AddAttributeProperty("ATTR_NAME_EXINFO_POWER_ON_HOURS", drive, rows);
  // The days row depends on the attribute being present; a value of "120" becomes
  // "STR_UNITS_DAYS|120".
  if (drive->HasAttribute("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT")) {
    AppendRow(rows, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
              "STR_UNITS_DAYS|" + drive->GetValueFor("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"));
  }
  AppendRow(rows, "ATTR_NAME_EXINFO_SSD_UTILIZATION",
            FormatPercent(drive->GetValueFor("ATTR_NAME_EXINFO_SSD_UTILIZATION"), 2));
}

// Has to list every spare value that ReadFacts can produce; a kind left out here would fall to the
// last branch in Details and be shown as unassigned.
bool IsSpareKind(const std::string& type) {
  return type == "ATTR_VALUE_DRIVE_TYPE_SPARE" || type == "ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING" ||
         type == "ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED" || type == "ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE";
}

// Fills the status row from one of two sources. Once the drive has an erase status, that replaces
// the ordinary status completely; otherwise the drive status is shown, possibly replaced by the
// firmware notice.
void AddStatusRows(const Handle& drive, bool needsFirmware, VLKSAL::DevicePropertyRows& rows) {
  if (drive->HasAttribute("ATTR_NAME_ERASE_STATUS")) {
    const std::string s = drive->GetValueFor("ATTR_NAME_ERASE_STATUS");
    // An erase that is neither running nor queued shows its state alone, without progress or
    // pattern.
    if (s != "ATTR_VALUE_ERASE_STATUS_ERASING" && s != "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE") {
      AppendRow(rows, "ATTR_NAME_STATUS", s);
      return;
    }
    if (drive->HasAttribute("ATTR_NAME_ERASE_PERCENT_COMPLETE")) {
      AddStatusProperty(s, "ATTR_NAME_ERASE_PERCENT_COMPLETE", drive, rows);
    } else {
      AppendRow(rows, "ATTR_NAME_STATUS", s);
    }
    if (drive->HasAttribute("ATTR_NAME_ERASE_PATTERN")) {
      // A recorded pattern takes precedence; the general sanitize text is used only when there is
      // no pattern but a sanitize is running.
      AddAttributeProperty("ATTR_NAME_ERASE_PATTERN", drive, rows);
    } else if (drive->HasAttributeAndIs("ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE")) {
      AppendRow(rows, "ATTR_NAME_ERASE_PATTERN", "STR_SANITIZE_ERASE");
    }
    return;
  }
  // The firmware notice replaces only an OK status, so a failed or otherwise degraded drive keeps
  // showing its real state.
  if (needsFirmware && drive->HasAttributeAndIs("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
    AppendRow(rows, "ATTR_NAME_STATUS", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE");
  } else {
    AddAttributeProperty("ATTR_NAME_STATUS", drive, rows);
  }
}

// Builds the main section. Rows that do not apply are left out by the conditions around them, and
// the usable size is passed in because the reduced view shows the same text.
VLKSAL::DevicePropertySection Details(const Handle& drive, const DriveFacts& facts, const Handle& master,
                                      const std::string& usableSize) {
  VLKSAL::DevicePropertySection section;
  section.first = "STR_PHYSICAL_DRIVE_DETAILS";
  VLKSAL::DevicePropertyRows& rows = section.second;
  const bool needsFirmware =
      drive->HasAttributeAndIs("ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE");
  AddStatusRows(drive, needsFirmware, rows);
  const std::string spare = GetActiveSpareText(drive);
  if (!spare.empty()) AppendRow(rows, "GUI_NAME_MAPPED_SPARE_DRIVE", spare);
  if (master && master->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE")) {
    AddAttributeProperty("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", drive, rows);
  }
  // A 4Kn drive skips this whole block and so gets no role, array or exposed-to-OS row from it.
  if (facts.driveType != "undefined" && !drive->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")) {
    if (facts.driveType == "ATTR_VALUE_DRIVE_TYPE_DATA") {
      AppendRow(rows, "ATTR_NAME_DRIVE_TYPE", facts.driveType);
      const Handle array = FirstMember(drive, "ASSOCIATION_DATA_DRIVE");
      if (array) AppendRow(rows, "STR_ASSOCIATED_ARRAY", GetArrayDisplayName(array));
    } else if (IsSpareKind(facts.driveType)) {
      AppendRow(rows, "ATTR_NAME_DRIVE_TYPE", facts.driveType);
    } else {
      // Everything that is neither data nor a spare kind ends here, including the empty type of a
      // drive without the attribute.
      AppendRow(rows, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
      AddAttributeProperty("ATTR_NAME_DRIVE_EXPOSED_TO_OS", drive, rows);
    }
  }
  // Stands outside the role block, so 4Kn spares get this row too. The mode is read from the first
  // array the drive is a spare for.
  const Handle spareOf = FirstMember(drive, "ASSOCIATION_SPARE_DRIVE");
  if (spareOf) AddAttributeProperty("ATTR_NAME_SPARE_REBUILD_MODE", spareOf, rows);
  AppendRow(rows, "ATTR_NAME_USEABLE_BLOCKS", usableSize);
  const std::string nativeBlock = drive->GetValueFor("ATTR_NAME_NATIVE_BLOCK_SIZE");
  // Only an unusual block size is worth a row: "4096" is shown, while "512" and "0" are not.
  if (drive->HasAttribute("ATTR_NAME_NATIVE_BLOCK_SIZE") && nativeBlock != "0" && nativeBlock != "512") {
    AppendRow(rows, "ATTR_NAME_NATIVE_BLOCK_SIZE", nativeBlock);
  }
  AddAttributeProperty("ATTR_NAME_INTERFACE", drive, rows);
  AddAttributeProperty("ATTR_NAME_DRIVE_MODEL", drive, rows);
  AddAttributeProperty("ATTR_NAME_PRODUCT_ID", drive, rows);
  AddAttributeProperty("ATTR_NAME_SERIAL_NUMBER", drive, rows);
  // The recommendation needs both the update flag and a known minimum revision; without either,
  // the plain firmware revision is shown.
  if (needsFirmware && drive->HasAttribute("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION")) {
    AppendRow(rows, "ATTR_NAME_FIRMWARE_REVISION",
              "STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION|" + drive->GetValueFor("ATTR_NAME_FIRMWARE_REVISION") + "|" +
                  drive->GetValueFor("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"));
  } else {
    AddAttributeProperty("ATTR_NAME_FIRMWARE_REVISION", drive, rows);
  }
  if (facts.family) {
    AddCablingPathRows(drive, rows);
    AddAttributeProperty("ATTR_NAME_ROTATIONAL_SPEED", drive, rows);
    AddTransferSpeedRow(drive, rows);
  }
  AddTemperatureProperty(drive, rows);
  AddSsdWearRows(drive, rows);
  // Partitions and the drive's unique id are shown only for a drive that the operating system sees
  // directly.
  if (drive->HasAttributeAndIs("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE")) {
    AddPartitionInformation(drive, rows);
    AddAttributeProperty("ATTR_NAME_DRIVE_UNIQUE_ID", drive, rows);
  }
  return section;
}

VLKSAL::DevicePropertySection Authentication(const Handle& drive) {
  VLKSAL::DevicePropertySection section;
  section.first = "STR_PHYSICAL_DRIVE_AUTHENTICATION";
  // A missing status is reported as a failed authentication, not left blank.
  const std::string status = drive->HasAttribute("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS")
                                 ? drive->GetValueFor("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS")
                                 : std::string("ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL");
  AppendRow(section.second, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", status);
  // The carrier's version rows are added only after a successful authentication; any other status
  // leaves the status row alone in the section.
  if (drive->HasAttributeAndIs("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK")) {
    AppendRow(section.second, "ATTR_NAME_CARRIER_APPLICATION_VERSION",
              drive->GetValueFor("ATTR_NAME_CARRIER_APPLICATION_VERSION"));
    AppendRow(section.second, "ATTR_NAME_CARRIER_BOOTLOADER_VERSION",
              drive->GetValueFor("ATTR_NAME_CARRIER_BOOTLOADER_VERSION"));
  }
  return section;
}

// Lists the devices above the drive, controller first and then arrays. Each entry is carried in
// the row's name as "display name|unique id", and the row's value stays empty.
VLKSAL::DevicePropertySection DevicePath(const Handle& drive, const Handle& master) {
  VLKSAL::DevicePropertySection section;
  section.first = "STR_DEVICE_PATH";
  // A master of another type, such as a host bus adapter, adds no entry.
  if (master && master->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
    bool embedded = false;
    std::string location, name, marketingName;
    GetControllerNameAndLocation(master, embedded, location, name, marketingName);
    AppendRow(section.second, marketingName + "|" + master->GetValueFor(kUniqueId), std::string());
  }
  DeviceList arrays;
  // The roles exclude one another here, data before transient before spare. The first two
  // contribute only their first array, whereas a spare lists every array it serves.
  if (drive->HasAssociation("ASSOCIATION_DATA_DRIVE")) {
    const Handle first = FirstMember(drive, "ASSOCIATION_DATA_DRIVE");
    if (first) arrays.push_back(first);
  } else if (drive->HasAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE")) {
    const Handle first = FirstMember(drive, "ASSOCIATION_TRANSIENT_DATA_DRIVE");
    if (first) arrays.push_back(first);
  } else {
    arrays = Members(drive, "ASSOCIATION_SPARE_DRIVE");
  }
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    AppendRow(section.second, GetArrayDisplayName(*it) + "|" + (*it)->GetValueFor(kUniqueId), std::string());
  }
  return section;
}

}  // namespace

VLKSAL::DevicePropertySections GetPhysicalDriveDetails(const Common::shared_ptr<Core::Device>& drive, int level) {
  VLKSAL::DevicePropertySections page;
  if (level < 0 || !drive) return page;
  const DriveFacts facts = ReadFacts(drive);
  AppendSection(page, Summary(drive, facts));
  // The summary needs neither the master device nor the size text, so both are fetched only past
  // this point.
  if (level < 3) return page;
  const Handle master = SALGlobals.m_deviceManager.GetMasterDevice();
  const std::string usableSize = GetPhysicalDriveSizeText(drive, true);
  AppendSection(page, Details(drive, facts, master, usableSize));
  if (master && master->HasAttributeAndIs("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
                                          "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE")) {
    AppendSection(page, Authentication(drive));
  }
  AppendSection(page, DevicePath(drive, master));
  VLKSAL::DevicePropertySection reduced;
  reduced.first = "STR_LESS_INFO";
  // This is the plain status attribute, without the erase and firmware substitutions of the
  // details section, so the two can differ for a drive being erased.
  AddAttributeProperty("ATTR_NAME_STATUS", drive, reduced.second);
  AppendRow(reduced.second, "ATTR_NAME_MARKETING_BLOCKS", usableSize);
  AppendSection(page, reduced);
  return page;
}

}  // namespace VLKSAL_PRIVATE
