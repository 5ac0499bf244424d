// The configured drives of the selected controller (its logical drives,
// the data drives of its arrays other than caching arrays, its spares) and
// their filter: views "STR_ALL", "STR_LOGICAL_VIEW", "STR_PHYSICAL_VIEW",
// each grouped by array (in array-number order), each array's members in
// drive order. The filter names list elements by position only.

#ifndef QMVLK_SAL_VIEWS_CONFIGURED_DRIVES_H_
#define QMVLK_SAL_VIEWS_CONFIGURED_DRIVES_H_

#include <string>

#include "common/vector.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Appends nothing unless exactly one controller is selected. Registers
// every drive it visits.
void GetConfiguredDriveList(Common::vector<std::string>& ids);

void GetConfiguredDriveFilter(VLKSAL::FilterInfo& filter);
void BuildArrayViewFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter);

// The array map's order: the number after each key's last ":", numerically.
struct _ArraySortPredicate {
  bool operator()(const std::string& a, const std::string& b) const;
};

// Orders positions [first, last) of indexes in the drive order.
void SortByDriveOrder(Common::vector<unsigned int>& indexes, unsigned int first, unsigned int last,
                      const Common::vector<std::string>& ids);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_CONFIGURED_DRIVES_H_
