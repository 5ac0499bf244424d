#include "sal/dialogs/cache_volume_predicates.h"

#include "sal/sal_globals.h"
#include "sal/views/cache_logical_drive.h"

namespace VLKSAL_PRIVATE {

bool CacheLogicalDriveIsRaid0(const Common::shared_ptr<Core::Device>& volume) {
  const Common::shared_ptr<Core::Device> drive =
      FindCacheLogicalDrive(SALGlobals.m_deviceManager.GetMasterDevice(), volume);
  return drive && drive->HasAttributeAndIs("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0");
}

}  // namespace VLKSAL_PRIVATE
