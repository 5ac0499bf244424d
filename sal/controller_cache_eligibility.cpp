/*
 * Compares two tallies for a controller: the logical drives that count as eligible, partly from an
 * attribute and partly from a search, and those found with the bypass setting. Attribute tests run
 * first and settle many cases without any search.
 */
#include "sal/controller_cache_eligibility.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "common/string_utils.h"
#include "core/device_finder.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kPrimary[] = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY";
const char kBypass[] = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS";

// Appends the logical drives at or below the controller that match every
// (name, value) pair.
void FindLogicalDrives(const Common::shared_ptr<Core::Device>& controller,
                       std::initializer_list<std::pair<const char*, const char*> > criteria,
                       Core::DeviceFinder::DeviceList& found) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  for (const auto& criterion : criteria) finder.AddCriterion(Core::Attribute(criterion.first, criterion.second));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
}

}  // namespace

bool ControllerInHbaMode(const Common::shared_ptr<Core::Device>& controller) {
  // A reported mode is decisive: a mode other than HBA gives false even where the HBA-mode setting
  // is enabled. The pointer is used untested, so a caller rules out null first.
  if (controller->HasAttribute("ATTR_NAME_CONTROLLER_MODE"))
    return controller->HasAttributeAndIs("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
  return controller->HasAttributeAndIs("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
}

bool CacheServesNoEligibleLogicalDrive(const Common::shared_ptr<Core::Device>& controller) {
  if (!controller) return false;
  if (ControllerInHbaMode(controller)) return false;
  if (controller->HasAttributeAndIs("ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0")) return false;
  if (!controller->HasAttribute("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT")) return true;
  Core::DeviceFinder::DeviceList primaries;
  FindLogicalDrives(controller, {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", kPrimary}}, primaries);
  // A count of 3 and one primary found give 4.
  const std::uint32_t eligible =
      static_cast<std::uint32_t>(Common::StringToNumber(controller->GetValueFor("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"))) +
      static_cast<std::uint32_t>(primaries.size());
  if (eligible == 0) return false;
  Core::DeviceFinder::DeviceList bypassing;
  FindLogicalDrives(controller,
                    {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
                     {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", kBypass}},
                    bypassing);
  // Adds to the same list as the search before it. The two ask for different values of one type
  // attribute, so their results can be summed by size.
  FindLogicalDrives(controller, {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", kPrimary}, {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", kBypass}},
                    bypassing);
  // With 4 eligible, 4 bypassing drives give false and 3 give true.
  return static_cast<std::uint32_t>(bypassing.size()) != eligible;
}

}  // namespace VLKSAL_PRIVATE
