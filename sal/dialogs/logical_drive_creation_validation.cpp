// The checks of the create-logical-drive dialog: warnings about layouts
// with known costs (a parity level on many drives, rapid parity
// initialisation, overprovisioning optimisation, a full stripe too large
// for later transformations), then every answer passed on with the strip
// size doubled into the unit the operation takes.

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/strip_size_text.h"
#include "sal/dialogs/validation_families.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kStripeSize[] = "ATTR_NAME_STRIPE_SIZE";

bool IsParityLevel(const std::string& raid) {
  return raid == "ATTR_VALUE_RAID_4" || raid == "ATTR_VALUE_RAID_5" || raid == "ATTR_VALUE_RAID_6" ||
         raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60";
}

// True when a full stripe of fullStripe blocks leaves the controller no
// room to transform the logical drive later (a controller without a
// transformation cache never transforms through one, and is not warned).
bool StripeTooLargeToTransform(const Common::shared_ptr<Core::Device>& array, std::uint64_t fullStripe) {
  const Common::shared_ptr<Core::Device> controller = array ? array->GetParent() : Common::shared_ptr<Core::Device>();
  if (!controller || controller->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") return false;
  if (!controller->HasAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE")) return false;
  const std::uint64_t cache = StringToUInt64(controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"));
  if (cache == 0) return false;
  if (cache < fullStripe) return true;
  return controller->HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE") &&
         StringToUInt64(controller->GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE")) < fullStripe;
}

}  // namespace

void LogicalDriveCreationValidation(ValidationContext& c) {
  std::string parityInitialization;
  std::string raid;
  std::string overprovisioning;
  std::uint32_t parityGroups = 0;
  std::uint64_t fullStripe = 0;
  for (auto it = c.answers.begin(); it != c.answers.end(); ++it) {
    if (it->first == "ATTR_NAME_PARITY_INITIALIZATION_METHOD") {
      parityInitialization = it->second;
    } else if (it->first == "ATTR_NAME_RAID") {
      raid = it->second;
    } else if (it->first == "ATTR_NAME_PARITY_GROUP_COUNT") {
      parityGroups = static_cast<std::uint32_t>(Common::StringToNumber(it->second));
    } else if (it->first == "ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED") {
      overprovisioning = it->second;
    } else if (it->first == kStripeSize) {
      // The level and group count as read so far: the page puts them
      // before the strip size.
      const std::uint64_t strip = static_cast<std::uint64_t>(static_cast<std::int64_t>(StripSizeOfAnswer(it->second)));
      fullStripe = 2 * ComputeUsableCapacity(c.target, raid, parityGroups, static_cast<std::uint32_t>(2 * strip));
    }
  }
  if (GetArrayDataDriveIds(c.target).size() > 14 && (raid == "ATTR_VALUE_RAID_5" || raid == "ATTR_VALUE_RAID_4"))
    c.check.Warn("STR_WARNING_MAX_PDRIVES");
  if (parityInitialization == "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID" && IsParityLevel(raid))
    c.check.Warn("STR_WARNING_PARITY_INITIALIZING");
  if (overprovisioning == "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE")
    c.check.Warn("STR_WARNING_OVERPROVISIONING_OPTIMIZATION_ENABLED");
  if (StripeTooLargeToTransform(c.target, fullStripe)) c.check.Warn("STR_WARNING_TRANSFORMATIONS_NOT_AVAILABLE");

  AppendWithOperationStripSize(c.answers, c.arguments);
}

}  // namespace VLKSAL_PRIVATE
