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
// Both sort by neighbour exchange: the first pass compares the pairs (1, 2),
// (2, 3) ... to the end, each further pass one pair shorter, and a pair is
// exchanged unless its first value is strictly before the second in the
// order asked for. Equal values are therefore exchanged too, and the order
// of equal keys is the one these passes leave (3 drives of one size come
// out reversed), which the drive grouping of configure-unassigned keeps.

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

// Serves as `DeviceSortKey`: the attribute name and the descending flag.
struct SortKey {
  SortKey(std::string attributeName, bool descendingOrder)
      : name(std::move(attributeName)), descending(descendingOrder) {}
  std::string name;
  bool descending;
};

namespace sort_detail {

// The neighbour-exchange passes over keyed, then the devices written back
// in the order reached.
template <typename K, typename Iterator>
void ExchangeSort(Iterator begin, Iterator end, std::vector<std::pair<K, Common::shared_ptr<Core::Device> > >& keyed,
                  bool descending) {
  for (std::size_t length = keyed.size(); length >= 2; --length) {
    for (std::size_t i = 0; i + 1 < length; ++i) {
      const K& a = keyed[i].first;
      const K& b = keyed[i + 1].first;
      const bool inOrder = descending ? b < a : a < b;
      if (!inOrder) std::swap(keyed[i], keyed[i + 1]);
    }
  }
  std::size_t i = 0;
  for (Iterator it = begin; it != end; ++it) *it = keyed[i++].second;
}

}  // namespace sort_detail

template <typename T, typename Iterator>
void SortDevicesByAttribute(Iterator begin, Iterator end, const SortKey& key) {
  typedef std::pair<T, Common::shared_ptr<Core::Device> > Keyed;
  std::vector<Keyed> keyed;
  for (Iterator it = begin; it != end; ++it) {
    const std::string text = *it ? (*it)->GetValueFor(key.name) : std::string();
    keyed.push_back(Keyed(Common::StringToNumber<T>(text), *it));
  }
  sort_detail::ExchangeSort(begin, end, keyed, key.descending);
}

template <typename Iterator>
void SortDevicesByTextAttribute(Iterator begin, Iterator end, const SortKey& key) {
  typedef std::pair<std::string, Common::shared_ptr<Core::Device> > Keyed;
  std::vector<Keyed> keyed;
  for (Iterator it = begin; it != end; ++it)
    keyed.push_back(Keyed(*it ? (*it)->GetValueFor(key.name) : std::string(), *it));
  sort_detail::ExchangeSort(begin, end, keyed, key.descending);
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_SORT_DEVICES_BY_ATTRIBUTE_H_
