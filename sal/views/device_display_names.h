// The names under which the graphical client shows a controller (where it
// sits, what it is called) and an array; each a "|"-joined template of a
// text id and its arguments.

#ifndef QMVLK_SAL_VIEWS_DEVICE_DISPLAY_NAMES_H_
#define QMVLK_SAL_VIEWS_DEVICE_DISPLAY_NAMES_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// Location "STR_CONTROLLER_LOCATION_UNKNOWN", an empty name and embedded
// false unless the controller has both ATTR_NAME_SLOT and
// ATTR_NAME_CONTROLLER_NAME; then the slot, embedded, blade or unknown
// forms of location, name and marketing name. marketingName is left as
// passed when those attributes are missing.
void GetControllerNameAndLocation(Common::shared_ptr<Core::Device> controller, bool& embedded, std::string& location,
                                  std::string& name, std::string& marketingName);

// The text ids of an array's display name.
inline const char* const STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME = "STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME";
inline const char* const STR_CACHE_ARRAY_NAME = "STR_CACHE_ARRAY_NAME";
inline const char* const STR_ARRAY_NAME_WITH_SPARE = "STR_ARRAY_NAME_WITH_SPARE";
inline const char* const STR_ARRAY_NAME = "STR_ARRAY_NAME";

// Text id by array type (backup, cache, with spare, plain), the array's
// label and the number of logical drives below it.
std::string GetArrayDisplayName(const Common::shared_ptr<Core::Device>& array);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DEVICE_DISPLAY_NAMES_H_
