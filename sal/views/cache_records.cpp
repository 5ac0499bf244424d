/*
 * Builds the property records of the two cache nodes from a controller handle. Each record starts
 * with a header section; the controller-cache record goes on, from level 3, to a section of
 * attributes and one of caching settings. Which settings are added depends on whether the cache is
 * split, on the number of logical drives and on the cache status. No state is kept here between
 * calls.
 */
#include "sal/views/cache_records.h"

#include <string>

#include "common/convertible.h"
#include "common/string_utils.h"
#include "sal/views/detail_properties.h"
#include "sal/views/sal_categories.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

VLKSAL::DevicePropertySection Header(const char* label, const char* icon, const char* type) {
  VLKSAL::DevicePropertySection header;
  header.first = L0;
  AppendRow(header.second, "LABEL", label);
  AppendRow(header.second, "ICON", icon);
  AppendRow(header.second, "DEVICE_TYPE", type);
  return header;
}

// "STR_READ_WRITE|<read>|<write>" from a ratio value ending "_<write>";
// "" when no number follows the last "_".
std::string RatioText(const std::string& ratio) {
  // Only the write share is read from the value; the read share is the rest of 100. A ratio ending
  // in "_25" gives "STR_READ_WRITE|75|25".
  const std::size_t last = ratio.rfind('_');
  if (last == std::string::npos || last + 1 == ratio.size()) return std::string();
  const int write = Common::StringToNumber(ratio.substr(last + 1));
  return "STR_READ_WRITE|" + Common::ToString(100 - write) + "|" + Common::ToString(write);
}

void AddCachingSettings(const Handle& c, VLKSAL::DevicePropertyRows& rows) {
  const int logicalDrives =
      c->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT") ? Common::StringToNumber(c->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT")) : 0;
  // A split cache gets its sizes whatever the logical drive count or cache status. Otherwise the
  // ratio and the sizes need at least one logical drive, a missing count being taken as 0.
  if (c->HasAttributeAndIs("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE")) {
    AddAttributeProperty("ATTR_NAME_CACHE_SIZE_READ", c, rows);
    AddAttributeProperty("ATTR_NAME_CACHE_SIZE_WRITE", c, rows);
    if (c->HasAttribute("GUI_ATTR_NAME_CACHE_BACKUP_TYPE")) {
      AppendRow(rows, "STR_WRITE_CACHE_BACKUP_POWER_SOURCE", c->GetValueFor("GUI_ATTR_NAME_CACHE_BACKUP_TYPE"));
    }
  } else if (logicalDrives >= 1) {
    if (c->HasAttribute("ATTR_NAME_CACHE_RATIO")) {
      const std::string ratio = RatioText(c->GetValueFor("ATTR_NAME_CACHE_RATIO"));
      if (!ratio.empty()) AppendRow(rows, "ATTR_NAME_CACHE_RATIO", ratio);
    }
    // The ratio above does not depend on this status: a cache that is not configured can still
    // show its ratio, but not its sizes.
    if (!c->HasAttributeAndIs("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED")) {
      AddAttributeProperty("ATTR_NAME_CACHE_SIZE_READ", c, rows);
      AddAttributeProperty("ATTR_NAME_CACHE_SIZE_WRITE", c, rows);
    }
  }
  // Outside the branches, so it is handled for split, unsplit and driveless controllers alike.
  AddAttributeProperty("ATTR_NAME_NO_BATTERY_WRITE_CACHE", c, rows);
}

}  // namespace

VLKSAL::DevicePropertySections GetControllerCacheDetails(const Common::shared_ptr<Core::Device>& controller, int level) {
  VLKSAL::DevicePropertySections record;
  if (level < 0 || !controller) return record;
  AppendSection(record, Header("STR_DEVICE_NAME_CONTROLLER_CACHE", "ICON_CONTROLLER_CACHE", VLKSAL::SALTypeControllerCache));
  if (level < 3) return record;
  VLKSAL::DevicePropertySection details;
  details.first = "STR_CONTROLLER_CACHE_DETAILS";
  for (const char* name : {"ATTR_NAME_CACHE_STATUS", "ATTR_NAME_CACHE_STATE", "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
                           "ATTR_NAME_CACHE_SIZE_TOTAL", "GUI_ATTR_NAME_CACHE_BACKUP_TYPE", "ATTR_NAME_BATTERY_PACK_COUNT",
                           "ATTR_NAME_BATTERY_STATUS"}) {
    AddAttributeProperty(name, controller, details.second);
  }
  AppendSection(record, details);
  VLKSAL::DevicePropertySection settings;
  settings.first = "STR_CACHING_SETTINGS";
  AddCachingSettings(controller, settings.second);
  AppendSection(record, settings);
  return record;
}

// Unlike the controller-cache record, this one has its header even for a null device, and a higher
// level adds nothing.
VLKSAL::DevicePropertySections GetCacheManagerDetails(const Common::shared_ptr<Core::Device>& /*device*/, int level) {
  VLKSAL::DevicePropertySections record;
  if (level < 0) return record;
  AppendSection(record, Header("STR_DEVICE_NAME_CACHE_MANAGER", "ICON_CACHE_MANAGER", VLKSAL::SALTypeCacheManager));
  return record;
}

}  // namespace VLKSAL_PRIVATE
