// The caching logical-drive dialog: the primary logical drive is picked as
// one device; on controllers past the first caching version the RAID
// level and the cache write policy are offered as one choice.

#include <string>

#include "sal/dialogs/adjustment_families.h"
#include "sal/dialogs/raid_and_write_policy.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kPrimary[] = "ATTR_NAME_PRIMARY_LUN_TO_CACHE";
const char kRaid[] = "ATTR_NAME_RAID";

void CombineIn(Common::vector<VLKSAL::OperationControl>& controls) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (it->m_Name == kRaid) CombineRaidAndCacheWritePolicy(*it);
  }
}

}  // namespace

void CachingLogicalDriveAdjustments(const std::string&, VLKSAL::OperationPage& page,
                                    const Common::shared_ptr<Core::Device>&) {
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  const bool firstVersion = master && master->HasAttributeAndIs("ATTR_NAME_SSD_CACHING_VERSION", "1");
  VLKSAL::OperationControl* primary = page.FindControl(kPrimary, false);
  if (firstVersion) {
    if (primary) page.SetControlType(kPrimary, "SingleDeviceSelector");
    return;
  }
  if (primary) {
    for (auto group = primary->m_ChildControls.begin(); group != primary->m_ChildControls.end(); ++group)
      CombineIn(group->second);
    page.SetControlType(kPrimary, "SingleDeviceSelector");
    return;
  }
  if (VLKSAL::OperationControl* raid = page.FindControl(kRaid, false)) CombineRaidAndCacheWritePolicy(*raid);
}

}  // namespace VLKSAL_PRIVATE
