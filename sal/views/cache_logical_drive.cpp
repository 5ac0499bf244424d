/*
 * Turns a cached volume's cache reference into a device by searching the tree below root for a
 * logical drive with that number.
 */
#include "sal/views/cache_logical_drive.h"

#include <string>

#include "common/string_utils.h"
#include "core/device_finder.h"

namespace VLKSAL_PRIVATE {

Common::shared_ptr<Core::Device> FindCacheLogicalDrive(const Common::shared_ptr<Core::Device>& root,
                                                       const Common::shared_ptr<Core::Device>& volume) {
  if (!root) return Common::shared_ptr<Core::Device>();
  const int number = Common::StringToNumber(volume ? volume->GetValueFor("ATTR_NAME_CACHE_LUN") : std::string());
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  // The number goes back to text without leading zeros, so the search asks for "7" where the
  // volume holds "007".
  finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

}  // namespace VLKSAL_PRIVATE
