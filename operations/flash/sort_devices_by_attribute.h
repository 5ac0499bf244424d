// SortDevicesByAttribute: puts a range of a device list in the order of a
// numeric attribute (the order in which a controller-wide SEP flash takes
// its SEPs). The attribute's text is read as a number of T afresh at every
// comparison; a device without it counts as 0. Neighbours that are out of
// order, or equal, change places, so equal values do not keep their
// order.
//
//   Core::DeviceFinder::DeviceList seps = ...;
//   SortDevicesByAttribute<unsigned short>(seps.begin(), seps.end(),
//                                          {"ATTR_NAME_BOX", 0});

#ifndef QMVLK_OPERATIONS_FLASH_SORT_DEVICES_BY_ATTRIBUTE_H_
#define QMVLK_OPERATIONS_FLASH_SORT_DEVICES_BY_ATTRIBUTE_H_

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "common/string_utils.h"
#include "core/device.h"

namespace Operations {

struct DeviceSortKey {
  std::string attribute;
  std::uint32_t descending;  // non-zero: largest first
};

template <typename T>
void SortDevicesByAttribute(typename Common::list<Common::shared_ptr<Core::Device> >::iterator first,
                            typename Common::list<Common::shared_ptr<Core::Device> >::iterator last,
                            const DeviceSortKey& key) {
  std::size_t n = static_cast<std::size_t>(std::distance(first, last));
  if (n < 2) return;
  const auto value = [&key](const Common::shared_ptr<Core::Device>& device) {
    return device ? Common::StringToNumber<T>(device->GetValueFor(key.attribute)) : T();
  };
  for (; n > 1; --n) {
    auto a = first;
    auto b = std::next(a);
    for (std::size_t k = 1; k < n; ++k, ++a, ++b) {
      const T x = value(*a);
      const T y = value(*b);
      const bool inOrder = key.descending != 0 ? y < x : x < y;
      if (!inOrder) std::swap(*a, *b);
    }
  }
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SORT_DEVICES_BY_ATTRIBUTE_H_
