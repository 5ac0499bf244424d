/*
 * Turns one logical drive into the sections of its details page. GetLogicalDriveDetails classifies
 * the drive once into a DriveKind and hands that record to the builders whose rows depend on it,
 * so they agree on what sort of drive they describe. The builders read attributes and append rows
 * as they go, which makes the order of the calls the order on the page. The array, the controller,
 * the cache drive and the volumes are looked up only where a row needs them, and a missing one
 * leaves its row out or blank while the rest of the page is still built.
 */
#include "sal/views/logical_drive_record.h"

#include <cstdint>

#include "common/string_utils.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/cache_logical_drive.h"
#include "sal/views/detail_properties.h"
#include "sal/views/device_display_names.h"
#include "sal/views/display_format.h"
#include "sal/views/size_text.h"
#include "sal/views/ssd_cache_pages.h"
#include "sal/views/status_evaluation.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

// Facts worked out once per page. The cache and backup flags come from the logical drive type,
// cached from the caching association, so cached can be set together with another flag; the order
// of the tests in Summary then decides which label is used.
struct DriveKind {
  bool cache = false;
  bool backup = false;
  bool cached = false;
  std::string raid;
  std::string size;
};

// The number parsed, made 1-based and shown as its low 16 bits.
std::string OneBased(const std::string& text) {
  // The text "0" gives "1". The cast wraps, so 65535 gives "0".
  return std::to_string(static_cast<std::uint16_t>(Common::StringToNumber(text) + 1));
}

// The remainder of text after prefixLength characters; a shorter text is
// kept whole.
std::string WithoutPrefix(const std::string& text, std::string::size_type prefixLength) {
  // The size test keeps substr from throwing when the prefix is longer than the text. A text of
  // exactly prefixLength characters gives an empty string.
  return text.size() < prefixLength ? text : text.substr(prefixLength);
}

// Climbs two levels: the drive's parent is taken as its array and the array's parent as the
// controller. The result is null when either step finds no parent, so callers that dereference it
// must test it first.
Handle ControllerOf(const Handle& drive) {
  const Handle array = drive->GetParent();
  return array ? array->GetParent() : Handle();
}

// Reduces the drive's status messages to one overlay icon. The lock replaces only an OK icon, so a
// worse status is not hidden by a volume in use.
std::string StatusOverlay(const Handle& drive) {
  _StatusSummary summary;
  EvaluateStatusMessages(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"), drive, summary, true);
  std::string overlay = StatusOverlayOf(summary);
  if (overlay == "ICON_OVERLAY_STATUS_OK" && drive->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE")) {
    const Common::shared_ptr<Core::DeviceAssociation> volumes = drive->GetAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
    // Only the first associated volume is looked at; one in use further down the list does not
    // lock the icon.
    if (volumes && volumes->Size() > 0) {
      const Handle first = *volumes->Begin();
      if (first && first->HasAttributeAndIs("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE")) {
        overlay.assign("ICON_OVERLAY_STATUS_LOCKED");
      }
    }
  }
  return overlay;
}

// The label is a text id followed by "|" and its argument: drive number "0" gives
// "STR_LDRIVE_NAME|1". Backup is tested before cached, so a backup drive that is also cached keeps
// its backup label.
VLKSAL::DevicePropertySection Summary(const Handle& drive, const DriveKind& kind) {
  std::string label;
  if (kind.backup) {
    label = "STR_BACKUP_LDRIVE_NAME|" + OneBased(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
  } else if (kind.cached) {
    label = "STR_CACHED_LDRIVE_NAME|" + OneBased(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
  } else if (kind.cache) {
    // A cache drive is labelled with the number in its primary LUN attribute, not with its own
    // drive number, which appears only in Details. A "?" stands in when the attribute is absent.
    label = "STR_ACTIVE_CACHE_LDRIVE_NAME|" +
            (drive->HasAttribute("ATTR_NAME_PRIMARY_LUN") ? OneBased(drive->GetValueFor("ATTR_NAME_PRIMARY_LUN"))
                                                          : std::string("?"));
  } else {
    label = "STR_LDRIVE_NAME|" + OneBased(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
  }
  VLKSAL::DevicePropertySection section;
  section.first = L0;
  AppendRow(section.second, "LABEL", label);
  if (!kind.cache) AppendRow(section.second, "RAID_LEVEL", kind.raid);
  AppendRow(section.second, "SIZE", kind.size);
  AppendRow(section.second, "ICON", "ICON_DATA_LOGICAL_DRIVE");
  AppendRow(section.second, "ICON_OVERLAY_STATUS", StatusOverlay(drive));
  if (drive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON")) {
    AppendRow(section.second, "ICON_OVERLAY_STATE", "ICON_OVERLAY_STATE_ENCRYPTION");
  }
  // The encryption state and the queued erase are separate rows, so a drive can show both next to
  // its status overlay.
  if (drive->HasAttributeAndIs("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE")) {
    AppendRow(section.second, "ICON_OVERLAY_INACTIVE_TASK", "ICON_OVERLAY_INACTIVE_TASK_QUEUED");
  }
  AppendRow(section.second, "DEVICE_TYPE", "TypeLogicalDrive");
  return section;
}

// The status row; false when the parity initialisation row is to be left
// out (an initialisation the status already shows).
bool AddStatus(const Handle& drive, VLKSAL::DevicePropertyRows& rows) {
  const std::string s = drive->GetValueFor("ATTR_NAME_STATUS");
  // These three states share one progress attribute, the expand percentage; the other states with
  // progress each have their own.
  if (s == "ATTR_VALUE_STATUS_EXPANDING" || s == "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION" ||
      s == "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING") {
    AddStatusProperty(s, "ATTR_NAME_EXPAND_PERCENT_COMPLETE", drive, rows);
  } else if (s == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS") {
    AddStatusProperty(s, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", drive, rows);
    return false;
  } else if (s == "ATTR_VALUE_STATUS_RECOVERING") {
    // The status text is replaced here: the row is built from a GUI value that speaks of fault
    // tolerance, not from the drive's own status value.
    AddStatusProperty("GUI_VALUE_STATUS_RECOVERING_FAULT_TOLERANCE", "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE",
                      drive, rows);
  } else if (s == "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED") {
    // A drive outside any array has no label to name: the field stays empty.
    const Handle array = drive->GetParent();
    AppendRow(rows, "ATTR_NAME_STATUS",
              "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED|" +
                  (array ? array->GetValueFor("ATTR_NAME_ARRAY_LABEL") : std::string()));
  } else if (drive->HasAttribute("ATTR_NAME_STATUS")) {
    // Other states are shown as they are, with no progress. Without a status attribute there is no
    // row, yet the result is still true, so the parity row remains possible.
    AddAttributeProperty("ATTR_NAME_STATUS", drive, rows);
  }
  return true;
}

// Builds one row list for two sorts of drive. The rows up to the encryption key status are shared,
// with differences tested one by one; a cache drive then leaves through the early return, and what
// follows it applies to other drives only.
VLKSAL::DevicePropertySection Details(const Handle& drive, const DriveKind& kind) {
  VLKSAL::DevicePropertySection section;
  section.first = kind.cache ? "STR_ZEPHCACHE_DETAILS" : "STR_LOGICAL_DRIVE_DETAILS";
  VLKSAL::DevicePropertyRows& rows = section.second;
  // For a cache drive the cache state leads the section, and only when it is something other than
  // good. Other drives get the row further down, whatever the state.
  if (kind.cache && drive->HasAttribute("ATTR_NAME_LU_CACHE_STATE") &&
      !drive->HasAttributeAndIs("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD")) {
    AppendRow(rows, "ATTR_NAME_LU_CACHE_STATE", drive->GetValueFor("ATTR_NAME_LU_CACHE_STATE"));
  }
  // AddStatus is called inside the condition because it does two things: it appends the status row
  // and tells whether parity initialisation still needs one of its own.
  if (AddStatus(drive, rows)) {
    // With a percentage of 40 the value is "STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|40"; without
    // one the plain in-progress value is shown. States other than in progress take the ordinary
    // attribute row.
    if (drive->HasAttributeAndIs("ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS")) {
      AppendRow(rows, "ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                drive->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE")
                    ? "STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|" +
                          drive->GetValueFor("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE")
                    : std::string("ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"));
    } else {
      AddAttributeProperty("ATTR_NAME_PARITY_INITIALIZATION_STATUS", drive, rows);
    }
  }
  AddAttributeProperty("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", drive, rows);
  AddAttributeProperty("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE", drive, rows);
  // The backup setting of volatile keys is asked for only when the keys are volatile.
  if (drive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
         "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE")) {
    AddAttributeProperty("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP", drive, rows);
  }
  if (!kind.cache) {
    AddAttributeProperty("ATTR_NAME_LU_CACHE_STATE", drive, rows);
  } else {
    AddAttributeProperty("ATTR_NAME_CACHE_WRITE_POLICY_STATUS", drive, rows);
    // An unsupported drive loses only the row of the policy itself; the policy status before it
    // and the requested policy after it are still handled.
    if (!drive->HasAttributeAndIs("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER")) {
      AddAttributeProperty("ATTR_NAME_CACHE_WRITE_POLICY", drive, rows);
    }
    AddRequestedWritePolicy(drive, rows);
    AddAttributeProperty("ATTR_NAME_RAID", drive, rows);
  }
  // Only an explicit no-op hides the row. A drive without the attribute passes this test too and
  // is left to AddAttributeProperty.
  if (!drive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP")) {
    AddAttributeProperty("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS", drive, rows);
  }
  if (kind.cache) {
    AddAttributeProperty("ATTR_NAME_DRIVE_NUMBER", drive, rows);
    AppendRow(rows, "ATTR_NAME_USEABLE_BLOCKS", kind.size);
    return section;
  }
  AddAttributeProperty("ATTR_NAME_DRIVE_TYPE", drive, rows);
  AddAttributeProperty("ATTR_NAME_LOGICAL_DRIVE_TYPE", drive, rows);
  AppendRow(rows, "ATTR_NAME_USEABLE_BLOCKS", kind.size);
  // These two levels carry the number of parity groups as a second argument: RAID 50 with 2 groups
  // gives "STR_RAID_WITH_NPG|ATTR_VALUE_RAID_50|2".
  if (kind.raid == "ATTR_VALUE_RAID_50" || kind.raid == "ATTR_VALUE_RAID_60") {
    AppendRow(rows, "ATTR_NAME_RAID",
              "STR_RAID_WITH_NPG|" + kind.raid + "|" + drive->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"));
  } else {
    AddAttributeProperty("ATTR_NAME_RAID", drive, rows);
  }
  if (drive->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE") &&
      !drive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")) {
    // The geometry is joined into one row, in the order cylinders, heads, sectors, only when all
    // three values exist, such as "1024 / 255 / 32". Otherwise each value is offered as a row of
    // its own.
    if (drive->HasAttribute("ATTR_NAME_CYLINDERS") && drive->HasAttribute("ATTR_NAME_HEADS") &&
        drive->HasAttribute("ATTR_NAME_SECTORS")) {
      AppendRow(rows, "ATTR_NAME_DRIVE_GEOMETRY",
                drive->GetValueFor("ATTR_NAME_CYLINDERS") + " / " + drive->GetValueFor("ATTR_NAME_HEADS") + " / " +
                    drive->GetValueFor("ATTR_NAME_SECTORS"));
    } else {
      AddAttributeProperty("ATTR_NAME_HEADS", drive, rows);
      AddAttributeProperty("ATTR_NAME_SECTORS", drive, rows);
      AddAttributeProperty("ATTR_NAME_CYLINDERS", drive, rows);
    }
  }
  AddStripeAndParityProperties(drive, rows);
  AddAttributeProperty("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", drive, rows);
  AddAttributeProperty("ATTR_NAME_DRIVE_ACCESS_NAME", drive, rows);
  AddAttributeProperty("ATTR_NAME_LOGICAL_DRIVE_NAME", drive, rows);
  AddPartitionInformation(drive, rows);
  if (drive->HasAttribute("ATTR_NAME_BACKUP_TIMESTAMP")) AddAttributeProperty("ATTR_NAME_BACKUP_TIMESTAMP", drive, rows);
  return section;
}

// An enabled controller cache, unless the controller reports it disabled.
void AddArrayAccelerator(const Handle& drive, VLKSAL::DevicePropertyRows& rows) {
  // Without an enabled array accelerator the controller does not matter, and the drive's own
  // accelerator attribute is shown instead.
  if (!drive->HasAttributeAndIs("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED")) {
    AddAttributeProperty("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", drive, rows);
    return;
  }
  Handle controller;
  // A preferred path takes precedence over the device tree: the id of its first device is searched
  // for depth first from the root. There is no fallback to the parent, so a preferred path
  // association that is empty or does not resolve leaves controller null and the row is dropped.
  if (drive->HasAssociation("ASSOCIATION_PREFERRED_PATH")) {
    const Common::shared_ptr<Core::DeviceAssociation> path = drive->GetAssociation("ASSOCIATION_PREFERRED_PATH");
    std::string id;
    if (path && path->Size() > 0 && *path->Begin()) id = (*path->Begin())->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const Handle root = SALGlobals.m_deviceManager.GetRootDevice();
    if (!id.empty() && root) {
      Core::DeviceFinder finder(root);
      finder.AddCriterion(Core::Attribute("ATTR_NAME_UNIQUE_ID", id));
      controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    }
  } else {
    controller = ControllerOf(drive);
  }
  if (!controller) return;
  // The drive can report the accelerator as enabled while its controller has the cache disabled.
  // The row then keeps the accelerator's label but takes the controller's cache status as its
  // value.
  if (controller->HasAttributeAndIs("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED") ||
      controller->HasAttributeAndIs("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED")) {
    AppendRow(rows, GetDisplayLabel("ATTR_NAME_ARRAY_ACCELERATOR"), controller->GetValueFor("ATTR_NAME_CACHE_STATUS"));
  } else {
    AddAttributeProperty("ATTR_NAME_ARRAY_ACCELERATOR", drive, rows);
  }
}

// Writes the caching policy from the drive itself, then the RAID level, size and statistics from
// the cache drive that serves it.
void AddSsdCacheEntries(const Handle& drive, VLKSAL::DevicePropertyRows& rows) {
  AddAttributeProperty("ATTR_NAME_CACHE_WRITE_POLICY_STATUS", drive, rows);
  if (!drive->HasAttributeAndIs("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER")) {
    AddAttributeProperty("ATTR_NAME_CACHE_WRITE_POLICY", drive, rows);
  }
  AddRequestedWritePolicy(drive, rows);
  AddAttributeProperty("ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT", drive, rows);
  // Both the primary LUN association and a cache LUN are needed to look for a cache drive; lacking
  // either, the section ends with the policy rows.
  if (!drive->HasAttributeAndIs("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN") ||
      !drive->HasAttribute("ATTR_NAME_CACHE_LUN")) {
    return;
  }
  const Handle cache = FindCacheLogicalDrive(ControllerOf(drive), drive);
  if (!cache) return;
  AppendRow(rows, "STR_ZEPHCACHE_RAID", cache->GetValueFor("ATTR_NAME_RAID"));
  AppendRow(rows, "ATTR_NAME_CACHE_LUN_SIZE", GetUsableSizeText(cache, true));
  AddSSDCacheStatistics(cache, rows);
}

// Each known accelerator value gets a short text, and only controller cache and SSD cache add
// further rows. An unknown or absent value gives a section with a title and no rows.
VLKSAL::DevicePropertySection Accelerator(const Handle& drive) {
  VLKSAL::DevicePropertySection section;
  section.first = "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR";
  const std::string accel = drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR");
  VLKSAL::DevicePropertyRows& rows = section.second;
  const char kShort[] = "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT";
  if (accel == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED") {
    AppendRow(rows, kShort, "STR_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED_SHORT");
  } else if (accel == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE") {
    AppendRow(rows, kShort, "STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT");
    AddArrayAccelerator(drive, rows);
  } else if (accel == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS") {
    AppendRow(rows, kShort, "STR_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS_SHORT");
  } else if (accel == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE") {
    AppendRow(rows, kShort, "STR_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE_SHORT");
    AddSsdCacheEntries(drive, rows);
  }
  return section;
}

// The controller's and the array's entries, top down; a missing one is
// left out.
VLKSAL::DevicePropertySection DevicePath(const Handle& drive) {
  // These rows carry their data in the label, as display name, "|" and unique id, and leave the
  // value empty.
  VLKSAL::DevicePropertySection section;
  section.first = "STR_DEVICE_PATH";
  const Handle array = drive->GetParent();
  const Handle controller = array ? array->GetParent() : Handle();
  // The type is tested because the array's parent need not be an array controller; another kind of
  // device is left out of the path.
  if (controller && controller->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
    bool embedded = false;
    std::string location, name, marketing;
    // The call fills four output variables, of which only the marketing name is used.
    GetControllerNameAndLocation(controller, embedded, location, name, marketing);
    AppendRow(section.second, marketing + "|" + controller->GetValueFor("ATTR_NAME_UNIQUE_ID"), "");
  }
  if (array) AppendRow(section.second, GetArrayDisplayName(array) + "|" + array->GetValueFor("ATTR_NAME_UNIQUE_ID"), "");
  return section;
}

// Appends what follows the details in page order. The device path and the short section are built
// for every drive; the sections before them depend on the drive's type and RAID level.
void AppendFullSections(const Handle& drive, const DriveKind& kind, VLKSAL::DevicePropertySections& page) {
  if (drive->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE") && !kind.cache) AppendSection(page, Accelerator(drive));
  if (kind.cache) {
    VLKSAL::DevicePropertySection stats;
    stats.first = "STR_ZEPHCACHE_STATS";
    // The statistics section is kept only when AddSSDCacheStatistics returns true, so a cache
    // drive without statistics does not get a bare heading.
    if (AddSSDCacheStatistics(drive, stats.second)) AppendSection(page, stats);
  }
  const std::string& r = kind.raid;
  VLKSAL::DevicePropertySection groups;
  // RAID 50 and 60 list parity groups, the four mirrored levels list mirror groups, and other
  // levels get no group section.
  if (r == "ATTR_VALUE_RAID_50" || r == "ATTR_VALUE_RAID_60") {
    groups.first = "STR_PARITY_GROUPS";
    AddParityGroupProperties("ATTR_VALUE_TYPE_PARITY_GROUP", drive, groups.second);
    AppendSection(page, groups);
  } else if (r == "ATTR_VALUE_RAID_1" || r == "ATTR_VALUE_RAID_10" || r == "ATTR_VALUE_RAID_1VOZ" ||
             r == "ATTR_VALUE_RAID_10VOZ") {
    groups.first = "STR_MIRROR_GROUPS";
    AddParityGroupProperties("ATTR_VALUE_TYPE_MIRROR_GROUP", drive, groups.second);
    AppendSection(page, groups);
  }
  AppendSection(page, DevicePath(drive));
  VLKSAL::DevicePropertySection less;
  // RAID level and access name are also offered in Details; this section gives them again as a
  // brief extract, with the access name labelled "Disk Name".
  less.first = "STR_LESS_INFO";
  AddAttributeProperty("ATTR_NAME_RAID", drive, less.second);
  AddLabeledAttributeProperty("Disk Name", "ATTR_NAME_DRIVE_ACCESS_NAME", drive, less.second);
  AppendSection(page, less);
}

}  // namespace

void AddRequestedWritePolicy(const Common::shared_ptr<Core::Device>& drive, VLKSAL::DevicePropertyRows& rows) {
  if (!drive->HasAttribute("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED")) return;
  // The cuts fit values that begin with "ATTR_VALUE_CACHE_WRITE_POLICY" (29 characters) and
  // "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED" (39). Values ending in the same "_X" after those
  // prefixes both leave "_X" and count as equal, so no row is added. Renaming either prefix means
  // changing its number.
  const std::string inForce = WithoutPrefix(drive->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY"), 29);
  const std::string requested = WithoutPrefix(drive->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"), 39);
  if (inForce != requested) AddAttributeProperty("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", drive, rows);
}

// A null drive or a negative level gives an empty page, levels 0 to 2 the summary alone, and 3 or
// more the full page.
VLKSAL::DevicePropertySections GetLogicalDriveDetails(const Common::shared_ptr<Core::Device>& drive, int level) {
  VLKSAL::DevicePropertySections page;
  if (!drive) return page;
  DriveKind kind;
  kind.cache = drive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
  // Orphaned backups count as backups too, so both types get the backup label.
  kind.backup = drive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP") ||
                drive->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN");
  kind.cached = drive->HasAttributeAndIs("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
  kind.raid = drive->GetValueFor("ATTR_NAME_RAID");
  kind.size = GetUsableSizeText(drive, true);
  if (level < 0) return page;
  AppendSection(page, Summary(drive, kind));
  if (level <= 2) return page;
  AppendSection(page, Details(drive, kind));
  AppendFullSections(drive, kind, page);
  return page;
}

}  // namespace VLKSAL_PRIVATE
