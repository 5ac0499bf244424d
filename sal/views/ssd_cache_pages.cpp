/*
 * Builds rows and sections for cache counters and for partitions. The statistics function performs
 * a read operation on the device and appends to rows the caller owns, while the two partition
 * functions use only attributes and associations and return a page of their own. All of them
 * dereference the device without a test, so callers must pass one that is not null.
 */
#include "sal/views/ssd_cache_pages.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/device_association.h"
#include "core/offered_operation.h"
#include "common/string_utils.h"
#include "core/operation_return.h"
#include "sal/views/detail_properties.h"
#include "sal/views/display_format.h"

namespace VLKSAL_PRIVATE {

namespace {

// Hits and misses as measured, then the hit rate rounded to whole percent
// ("0" when the read gave none).
void AddCacheCounters(const Core::OperationReturn& result, const char* hits, const char* misses, const char* rate,
                      VLKSAL::DevicePropertyRows& rows) {
  // A counter missing from the result gets no row, unlike the rate below, which has a row in
  // either case.
  if (result.HasAttribute(hits)) AppendRow(rows, hits, result.GetValueFor(hits));
  if (result.HasAttribute(misses)) AppendRow(rows, misses, result.GetValueFor(misses));
  if (!result.HasAttribute(rate)) {
    AppendRow(rows, rate, "0");
    return;
  }
  // Adding 0.5 before floor rounds halves up: "87.5" gives "88%" and "87.4" gives "87%". Text that
  // is not a number parses as 0 and gives "0%", distinct from the plain "0" of a missing rate.
  const double value = std::strtod(result.GetValueFor(rate).c_str(), nullptr);
  AppendRow(rows, rate, std::to_string(static_cast<int>(std::floor(value + 0.5))) + "%");
}

}  // namespace

bool AddSSDCacheStatistics(const Common::shared_ptr<Core::Device>& device, VLKSAL::DevicePropertyRows& rows) {
  const char kRead[] = "OPERATION_READ_SSD_CACHE_STATS";
  // Only the read's own filter is asked: the page does not need the
  // device's other write operations. The answer, and the operation run,
  // are those of Core::Device::HasOperation and Core::Device::GetOperation.
  const Common::shared_ptr<Core::DeviceOperation> read = Core::OfferedOperation(*device, kRead);
  // This test must come before Perform, which would otherwise be handed a null operation.
  if (!read) return false;
  const Core::OperationReturn result = device->Perform(read);
  // A failed read measured nothing: were its entries appended, a statistics
  // sense the controller refuses would show read and write hit rates of
  // "0", a failed read told as a state. So nothing is appended.
  if (!result.IsSuccess()) return false;
  // Rows are first touched here, after both early returns, which is what lets a caller rely on
  // false meaning that its rows are unchanged.
  AddCacheCounters(result, "ATTR_NAME_READ_CACHE_HITS", "ATTR_NAME_READ_CACHE_MISSES_TOTAL",
                   "ATTR_NAME_READ_CACHE_HIT_RATE", rows);
  AddCacheCounters(result, "ATTR_NAME_WRITE_CACHE_HITS", "ATTR_NAME_WRITE_CACHE_MISSES_TOTAL",
                   "ATTR_NAME_WRITE_CACHE_HIT_RATE", rows);
  return true;
}

VLKSAL::DevicePropertySections GetPartitionDetails(const Common::shared_ptr<Core::Device>& device, int level) {
  VLKSAL::DevicePropertySections page;
  // Without the association the page has no section at all, not a section with a title and no
  // rows.
  if (level < 0 || !device->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE")) return page;
  VLKSAL::DevicePropertySection section;
  section.first = "STR_PARTITION_INFORMATION";
  const Common::shared_ptr<Core::DeviceAssociation> volumes = device->GetAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
  // Declared outside both loops, so a single counter serves the extents of every volume instead of
  // starting again at each one.
  unsigned int counter = 0;
  if (volumes) {
    for (auto it = volumes->Begin(); it != volumes->End(); ++it) {
      const Common::shared_ptr<Core::Device>& volume = *it;
      if (!volume) continue;
      if (volume->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME")) {
        AppendRow(section.second, "ATTR_NAME_DRIVE_ACCESS_NAME", volume->GetValueFor("ATTR_NAME_DRIVE_ACCESS_NAME"));
      }
      for (auto child = volume->ChildrenBegin(); child != volume->ChildrenEnd(); ++child) {
        // A volume can have children of other types; only disk extents become partition rows.
        if ((*child)->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT")) {
          AddPartitionRow(*child, counter, section.second);
        }
      }
    }
  }
  AppendSection(page, section);
  return page;
}

VLKSAL::DevicePropertySections GetDiskExtentDetails(const Common::shared_ptr<Core::Device>& device, int level) {
  VLKSAL::DevicePropertySections page;
  if (level < 0) return page;
  VLKSAL::DevicePropertySection section;
  section.first = "STR_PARTITION_INFORMATION";
  if (device->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME")) {
    AppendRow(section.second, "STR_DISK_NAME", device->GetValueFor("ATTR_NAME_DRIVE_ACCESS_NAME"));
  }
  if (device->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT")) {
    // The stored extent number is shown plus one, so extent 0 appears as partition 1.
    AppendRow(section.second, "Partition Number:",
              std::to_string(Common::StringToNumber(device->GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER")) + 1));
    std::string mount("STR_NONE");
    if (device->HasAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")) {
      mount.clear();
      for (char c : device->GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")) {
        mount.push_back(c);
        if (c == '\\') mount.push_back('\\');
      }
    }
    AppendRow(section.second, "Mount Point:", mount);
    const long double size = std::strtod(device->GetValueFor("ATTR_NAME_DISK_EXTENT_SIZE").c_str(), nullptr);
    // The unit is chosen from the size first and then passed to the formatter, so that the text
    // before the "|" and the number after it agree.
    const std::string unit = SelectBinarySizeUnit(size, false);
    AppendRow(section.second, "Partition Size:", unit + "|" + FormatSizeWithUnit(size, unit));
  }
  AppendSection(page, section);
  return page;
}

}  // namespace VLKSAL_PRIVATE
