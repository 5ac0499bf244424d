// SortDevicesByAttribute: orders a list of devices in place by a numeric
// attribute, read as decimal text at the width T (an absent attribute reads
// as 0; digits beyond the width wrap, as every attribute number does).
//
//   SortDevicesByAttribute<unsigned long long>(
//       drives.begin(), drives.end(), SortKey(LD::ATTR_NAME_DATA_OFFSET, false));
//
// SortDevicesByTextAttribute orders the same way by the attribute's text,
// byte by byte (a text before every longer text it begins).
//
// The sorts are stable: devices of equal value keep their order, ascending
// or descending.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_SORT_DEVICES_BY_ATTRIBUTE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_SORT_DEVICES_BY_ATTRIBUTE_H_

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/shared_ptr.h"
#include "common/string_utils.h"
#include "core/device.h"

namespace Operations {

struct SortKey {
  SortKey(std::string attributeName, bool descendingOrder)
      : name(std::move(attributeName)), descending(descendingOrder) {}
  std::string name;
  bool descending;
};

template <typename T, typename Iterator>
void SortDevicesByAttribute(Iterator begin, Iterator end, const SortKey& key) {
  typedef std::pair<T, Common::shared_ptr<Core::Device> > Keyed;
  std::vector<Keyed> keyed;
  for (Iterator it = begin; it != end; ++it) {
    const std::string text = *it ? (*it)->GetValueFor(key.name) : std::string();
    keyed.push_back(Keyed(Common::StringToNumber<T>(text), *it));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&key](const Keyed& a, const Keyed& b) {
    return key.descending ? b.first < a.first : a.first < b.first;
  });
  std::size_t i = 0;
  for (Iterator it = begin; it != end; ++it) *it = keyed[i++].second;
}

template <typename Iterator>
void SortDevicesByTextAttribute(Iterator begin, Iterator end, const SortKey& key) {
  typedef std::pair<std::string, Common::shared_ptr<Core::Device> > Keyed;
  std::vector<Keyed> keyed;
  for (Iterator it = begin; it != end; ++it)
    keyed.push_back(Keyed(*it ? (*it)->GetValueFor(key.name) : std::string(), *it));
  std::stable_sort(keyed.begin(), keyed.end(), [&key](const Keyed& a, const Keyed& b) {
    return key.descending ? b.first < a.first : a.first < b.first;
  });
  std::size_t i = 0;
  for (Iterator it = begin; it != end; ++it) *it = keyed[i++].second;
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_SORT_DEVICES_BY_ATTRIBUTE_H_
