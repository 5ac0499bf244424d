#include "sal/dialogs/cache_volume_predicates.h"

#include <string>

#include "common/string_utils.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

bool CacheLogicalDriveIsRaid0(const Common::shared_ptr<Core::Device>& volume) {
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!master) return false;
  const int number = Common::StringToNumber(volume ? volume->GetValueFor("ATTR_NAME_CACHE_LUN") : std::string());
  Core::DeviceFinder finder(master);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
  const Common::shared_ptr<Core::Device> drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return drive && drive->HasAttributeAndIs("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0");
}

}  // namespace VLKSAL_PRIVATE
