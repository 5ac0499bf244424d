// The sort lists a drive group offers: the group's positions ordered by one
// position order under that order's name, and the positions as they stand
// under "STR_NONE" for a group with nothing to order.

#ifndef QMVLK_SAL_VIEWS_NAMED_SORT_LISTS_H_
#define QMVLK_SAL_VIEWS_NAMED_SORT_LISTS_H_

#include "common/vector.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// With the size, location and bay orders it is `VLKSAL_PRIVATE::SortBySize`,
// `SortByLocation` and `SortByBay`.
template <typename Less>
VLKSAL::SortList SortedList(const char* name, const Common::vector<unsigned int>& positions, Less less) {
  VLKSAL::SortList list;
  list.m_Name = name;
  list.m_Indexes = positions;
  SortIndexes(list.m_Indexes, 0, static_cast<unsigned int>(list.m_Indexes.size()), less);
  return list;
}

inline VLKSAL::SortList UnsortedList(const Common::vector<unsigned int>& positions) {
  VLKSAL::SortList list;
  list.m_Name = "STR_NONE";
  list.m_Indexes = positions;
  return list;
}

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_NAMED_SORT_LISTS_H_
