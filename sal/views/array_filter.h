// The filter of the array list: one entry per array type (each one group
// "None" of one item "none" ordered by array number), and, when the list
// mixes types, a first entry "STR_ALL" grouping every array by type. The
// filter names list elements by position only.

#ifndef QMVLK_SAL_VIEWS_ARRAY_FILTER_H_
#define QMVLK_SAL_VIEWS_ARRAY_FILTER_H_

#include <string>

#include "common/vector.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// The filter of the array list the current selection gives.
void GetLogicalArrayFilter(VLKSAL::FilterInfo& filter);

// Fills filter for the arrays of ids; an empty list leaves it as it was.
void BuildArrayTypeFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter);

// Orders positions [first, last) of indexes by the arrays' numbers.
void SortByArrayNumber(Common::vector<unsigned int>& indexes, unsigned int first, unsigned int last,
                       const Common::vector<std::string>& ids);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_ARRAY_FILTER_H_
