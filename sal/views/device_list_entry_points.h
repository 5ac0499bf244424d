// The graphical client's two requests of a device category: its device
// list (unique ids, each registered) and its filter record. The category
// text is compared byte for byte; a text without a builder gives an empty
// list or "EMPTY_FILTER" without entries. Each request is logged.

#ifndef QMVLK_SAL_VIEWS_DEVICE_LIST_ENTRY_POINTS_H_
#define QMVLK_SAL_VIEWS_DEVICE_LIST_ENTRY_POINTS_H_

#include <string>

#include "common/vector.h"
#include "sal/views/view_records.h"

namespace VLKSAL {

// Discovers the whole tree first while only the module root is selected
// (except for the controller and adapter lists); logs "SAL: Devices
// Enumerated".
Common::vector<std::string> GetDevices(const std::string& category);

// Logs "SAL: Filter Info Requested".
FilterInfo GetFilterInfo(const std::string& category);

}  // namespace VLKSAL

#endif  // QMVLK_SAL_VIEWS_DEVICE_LIST_ENTRY_POINTS_H_
