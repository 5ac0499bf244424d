// SortDevicesByAttribute: puts a range of a device list in the order of a
// numeric attribute (the order in which a controller-wide SEP flash takes
// its SEPs). The attribute's text is read as a number of T; a device
// without it counts as 0. Neighbours that are out of order, or equal,
// change places, so equal values do not keep their order.
//
//   Core::DeviceFinder::DeviceList seps = ...;
//   SortDevicesByAttribute<unsigned short>(seps.begin(), seps.end(),
//                                          {"ATTR_NAME_BOX", 0});

#ifndef QMVLK_OPERATIONS_FLASH_SORT_DEVICES_BY_ATTRIBUTE_H_
#define QMVLK_OPERATIONS_FLASH_SORT_DEVICES_BY_ATTRIBUTE_H_

#include <cstdint>
#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "operations/framework/sort_devices_by_attribute.h"

namespace Operations {

struct DeviceSortKey {
  std::string attribute;
  std::uint32_t descending;  // non-zero: largest first
};

// The order of the configuration's own sorts, by the same neighbour
// exchange.
template <typename T>
void SortDevicesByAttribute(typename Common::list<Common::shared_ptr<Core::Device> >::iterator first,
                            typename Common::list<Common::shared_ptr<Core::Device> >::iterator last,
                            const DeviceSortKey& key) {
  SortDevicesByAttribute<T>(first, last, SortKey(key.attribute, key.descending != 0));
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SORT_DEVICES_BY_ATTRIBUTE_H_
