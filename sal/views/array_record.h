// The details record of an array: "L0" with its name, logical-drive count,
// icon, status overlay and free space; from level 3 its status and space
// figures, its logical drives, its data, spare and failed drives, the
// controller it sits on and a short summary. Only reads the tree (the
// status evaluation registers the devices below the array).

#ifndef QMVLK_SAL_VIEWS_ARRAY_RECORD_H_
#define QMVLK_SAL_VIEWS_ARRAY_RECORD_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

VLKSAL::DevicePropertySections GetArrayDetails(const Common::shared_ptr<Core::Device>& array, int level);

// One decimal of a share in percent, rounded half up: "42.9"; "0.0" when
// whole is 0.
std::string FormatArrayPercent(long double part, long double whole);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_ARRAY_RECORD_H_
