/*
 * Answers a client's request for a category by looking it up in one of two constant tables and
 * running the function found there. Both requests work alike: they start with an empty result,
 * scan the table from the top, let the first matching row fill the result by reference, log an
 * event and return the result. The list request also has the device manager prepare for the
 * category before a builder runs. No state is kept here; the device manager is reached through
 * SALGlobals.
 */
#include "sal/views/device_list_entry_points.h"

#include "sal/event_log.h"
#include "sal/sal_globals.h"
#include "sal/views/adapter_port_tape_records.h"
#include "sal/views/array_lists.h"
#include "sal/views/array_type_filter.h"
#include "sal/views/assigned_drives.h"
#include "sal/views/cache_lists.h"
#include "sal/views/configured_drives.h"
#include "sal/views/controller_lists.h"
#include "sal/views/device_lists.h"
#include "sal/views/encryption_manager.h"
#include "sal/views/logical_drive_filter.h"
#include "sal/views/physical_devices_filter.h"
#include "sal/views/sal_categories.h"
#include "sal/views/unassigned_drives.h"

namespace VLKSAL {

namespace {

// The category pointer is not owned, so a new row must name a text that lives as long as the
// table.
struct ListBuilder {
  const char* category;
  void (*build)(Common::vector<std::string>&);
};

struct FilterBuilder {
  const char* category;
  void (*build)(FilterInfo&);
};

// The scan stops at the first match, so a second row for the same category would never run.
const ListBuilder kListBuilders[] = {
    {SALTypeCorvexController, VLKSAL_PRIVATE::CollectControllers},
    {SALTypeHostBusAdapter, VLKSAL_PRIVATE::CollectHostBusAdapters},
    {SALTypeLogicalArray, VLKSAL_PRIVATE::GetLogicalArrayList},
    {SALTypeUnassignedDrive, VLKSAL_PRIVATE::GetUnassignedDriveList},
    {SALTypeAssignedDrive, VLKSAL_PRIVATE::CollectAssignedDrives},
    {SALTypeConfiguredDrive, VLKSAL_PRIVATE::GetConfiguredDriveList},
    {SALTypePhysicalDrive, VLKSAL_PRIVATE::CollectPhysicalDrives},
    {VLKSAL_PRIVATE::SALTypePhysicalDevices, VLKSAL_PRIVATE::CollectPhysicalDevices},
    {SALTypeLogicalDrive, VLKSAL_PRIVATE::CollectLogicalDrives},
    {SALTypeLogicalDrivePartition, VLKSAL_PRIVATE::CollectLogicalDrivePartitions},
    {SALTypeCacheManager, VLKSAL_PRIVATE::GetCacheManagerList},
    {SALTypeCache, VLKSAL_PRIVATE::GetCacheList},
    {SALTypeStorageEnclosure, VLKSAL_PRIVATE::CollectStorageEnclosures},
    {SALTypePort, VLKSAL_PRIVATE::CollectPorts},
    {SALTypeTapeDrive, VLKSAL_PRIVATE::CollectTapeDrives},
    {SALTypeZephcacheArray, VLKSAL_PRIVATE::GetZephcacheArrayList},
    {SALTypeEncryptionManager, VLKSAL_PRIVATE::ListEncryptionManagerEntries},
    {SALTypeSolidStateDevice, VLKSAL_PRIVATE::CollectSolidStateDevices},
};

// Not every list category has a row here: SALTypePort, for one, has a list builder but no filter
// builder.
const FilterBuilder kFilterBuilders[] = {
    {SALTypeUnassignedDrive, VLKSAL_PRIVATE::GetUnassignedDriveFilter},
    {SALTypeAssignedDrive, VLKSAL_PRIVATE::GroupAssignedDrivesByArray},
    {SALTypeConfiguredDrive, VLKSAL_PRIVATE::GetConfiguredDriveFilter},
    {SALTypeLogicalArray, VLKSAL_PRIVATE::GetLogicalArrayFilter},
    {VLKSAL_PRIVATE::SALTypePhysicalDevices, VLKSAL_PRIVATE::GetPhysicalDevicesFilterInfo},
    {SALTypeLogicalDrive, VLKSAL_PRIVATE::GetLogicalDriveFilterInfo},
    {SALTypeCache, VLKSAL_PRIVATE::GetCacheFilter},
};

}  // namespace

Common::vector<std::string> GetDevices(const std::string& category) {
  Common::vector<std::string> ids;
  // Must precede the lookup, because builders such as CollectLogicalDrives search the device tree
  // as it stands at that moment.
  VLKSAL_PRIVATE::SALGlobals.m_deviceManager.PrepareDeviceList(category, false);
  for (const ListBuilder& builder : kListBuilders) {
    // One operand is a std::string, so this compares characters and not addresses.
    if (category == builder.category) {
      builder.build(ids);
      break;
    }
  }
  // Reached by break and not by a return inside the loop, so a category without a row is logged
  // too. The event carries an empty device list.
  VLKSAL_PRIVATE::LogSALEvent(VLKSAL_PRIVATE::kEventDevicesEnumerated, Common::list<Common::shared_ptr<Core::Device> >());
  return ids;
}

FilterInfo GetFilterInfo(const std::string& category) {
  FilterInfo filter;
  for (const FilterBuilder& builder : kFilterBuilders) {
    if (category == builder.category) {
      builder.build(filter);
      break;
    }
  }
  VLKSAL_PRIVATE::LogSALEvent(VLKSAL_PRIVATE::kEventFilterInfoRequested, Common::list<Common::shared_ptr<Core::Device> >());
  return filter;
}

}  // namespace VLKSAL
