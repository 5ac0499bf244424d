// The details page of a storage enclosure (an external drive enclosure or
// an internal drive cage): "L0" with label, location and icon, then from
// level 3 its status and identity, the firmware levels of its enclosure
// processor, and its location with the cabling paths. Only reads the tree.

#ifndef QMVLK_SAL_VIEWS_STORAGE_ENCLOSURE_RECORD_H_
#define QMVLK_SAL_VIEWS_STORAGE_ENCLOSURE_RECORD_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

VLKSAL::DevicePropertySections GetStorageEnclosureDetails(Common::shared_ptr<Core::Device> enclosure, int level);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_STORAGE_ENCLOSURE_RECORD_H_
