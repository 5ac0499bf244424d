// The orders of the graphical client's device lists and sort lists: tests
// between two devices (serial number, array number, drive location) and
// tests between two positions of a list of registered ids (drive order,
// location, array number, size, bay), each true when the first is to stand
// before the second. Some answer true both ways when an attribute is
// missing, so an exchange sort keeps such a pair in place; they are not
// strict orders. An id the device manager no longer resolves is a device
// without attributes.

#ifndef QMVLK_SAL_VIEWS_DEVICE_SORT_ORDERS_H_
#define QMVLK_SAL_VIEWS_DEVICE_SORT_ORDERS_H_

#include <cstddef>
#include <iterator>
#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

typedef Common::shared_ptr<Core::Device> SortDevice;

// The neighbour-exchange sort of the device lists: pass after pass over
// one position fewer, each neighbouring pair exchanged when before(first,
// second) is false. Not stable: two equal keys are exchanged on every
// pass that reaches them.
// The range form sorts [first, last) of a list in place.
template <typename Iterator, typename Before>
void NeighbourExchangeSort(Iterator first, Iterator last, Before before) {
  for (std::size_t n = static_cast<std::size_t>(std::distance(first, last)); n >= 2; --n) {
    Iterator left = first;
    for (std::size_t k = 1; k < n; ++k) {
      Iterator right = left;
      ++right;
      if (!before(*left, *right)) left->swap(*right);
      left = right;
    }
  }
}

template <typename Before>
void NeighbourExchangeSort(Common::list<SortDevice>& devices, Before before) {
  NeighbourExchangeSort(devices.begin(), devices.end(), before);
}

// Serial numbers compared as text; true when either drive lacks one.
// Also named `VLKSAL_PRIVATE::SerialNumberLess`.
bool SerialNumberSortPredicate(const SortDevice& a, const SortDevice& b);
// Array numbers compared as text: "10" before "9".
bool ArrayNumberLess(const SortDevice& a, const SortDevice& b);
// Port ("1I" before "2I", internal before external), then box and bay as
// numbers. Also named `VLKSAL_PRIVATE::GetDriveLocation`.
bool DriveLocationLess(const SortDevice& a, const SortDevice& b);
// Two logical drives of one array by data offset (true when either lacks
// one).
bool LogicalDriveLess(const SortDevice& a, const SortDevice& b);

// A position order holds a copy of the id list it compares positions of.
class PositionOrder {
 public:
  explicit PositionOrder(const Common::vector<std::string>& ids) : m_ids(ids) {}

 protected:
  SortDevice DeviceAt(unsigned int index) const;
  bool IdBefore(unsigned int first, unsigned int second) const;

  Common::vector<std::string> m_ids;
};

// Logical drives first (by array number, then data offset), then data
// drives, then the others, each by location.
class DriveOrderSortPredicate : public PositionOrder {
 public:
  using PositionOrder::PositionOrder;
  bool operator()(unsigned int first, unsigned int second) const;
};

// Also `VLKSAL_PRIVATE::_DriveLocationSortPredicate`.
class LocationSortPredicate : public PositionOrder {
 public:
  using PositionOrder::PositionOrder;
  bool operator()(unsigned int first, unsigned int second) const;
};

class ArrayNumberSortPredicate : public PositionOrder {
 public:
  using PositionOrder::PositionOrder;
  bool operator()(unsigned int first, unsigned int second) const;
};

// Smaller byte size first, equal sizes by location; drives without both
// block count and block size by unique id. Also
// `VLKSAL_PRIVATE::_DriveSizeSortPredicate`.
class SizeSortPredicate : public PositionOrder {
 public:
  using PositionOrder::PositionOrder;
  bool operator()(unsigned int first, unsigned int second) const;
};

// Smaller bay first, as unsigned numbers; drives without one by unique id.
// Also `VLKSAL_PRIVATE::_DriveBaySortPredicate`.
class BaySortPredicate : public PositionOrder {
 public:
  using PositionOrder::PositionOrder;
  bool operator()(unsigned int first, unsigned int second) const;
};

// Orders positions [first, last) of an index list by neighbour exchange:
// a pair is exchanged unless less(earlier, later) holds. With
// DriveOrderSortPredicate it is `VLKSAL_PRIVATE::SortPositionsByDriveOrder`.
template <typename Less>
void SortIndexes(Common::vector<unsigned int>& indexes, unsigned int first, unsigned int last, Less less) {
  if (last <= first || last - first < 2) return;
  for (unsigned int m = last - first; m >= 2; --m) {
    for (unsigned int j = 1; j < m; ++j) {
      unsigned int& a = indexes[first + j - 1];
      unsigned int& b = indexes[first + j];
      if (!less(a, b)) {
        const unsigned int kept = a;
        a = b;
        b = kept;
      }
    }
  }
}

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DEVICE_SORT_ORDERS_H_
