// The filter of an array list by array type: one entry per distinct
// ATTR_NAME_ARRAY_TYPE of the listed arrays (in text order), each offering
// its arrays ungrouped ("None" / "none") in array-number order, and, when
// the list mixes types, a first entry "STR_ALL" with one item per type
// ("Array Type"). Lists refer to the arrays by their positions in the id
// list, so the client applies them to the records it already holds. The
// operation dialogs group the arrays a control offers the same way.

#ifndef QMVLK_SAL_VIEWS_ARRAY_TYPE_FILTER_H_
#define QMVLK_SAL_VIEWS_ARRAY_TYPE_FILTER_H_

#include <map>
#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

typedef Common::vector<Common::pair<std::string, Common::vector<VLKSAL::Group> > > FilterEntries;

// The arrays' positions under each array-type text, in text order.
typedef std::map<std::string, Common::vector<unsigned int> > ArrayTypeMap;

// Appends one entry labelled label for positions (nothing when positions
// is empty): a type's entry offers them in array-number order under
// "None" / "none"; the "STR_ALL" entry offers one item per type of types,
// each in list order, under "Array Type".
void AddArrayTypeFilterEntry(const Common::vector<std::string>& ids, const std::string& label,
                             const Common::vector<unsigned int>& positions, const ArrayTypeMap& types,
                             VLKSAL::FilterInfo& filter);

// Orders positions into ids by array number with neighbour exchanges: a
// pair is exchanged unless the left one stands strictly first, so an array
// without a number stays where it is and equal numbers change places.
void SortByArrayNumber(Common::vector<unsigned int>& positions, const Common::vector<std::string>& ids);

// Names the record "ATTR_NAME_ARRAY_TYPE" and appends the entries; an
// empty list leaves the record as it is. An id the device registry does
// not resolve counts as an array of the empty type without a number.
void BuildArrayTypeFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter);

// The filter of the array list the current selection gives.
void GetLogicalArrayFilter(VLKSAL::FilterInfo& filter);

// The same for a dialog control's grouping record.
void GroupArraysByType(const Common::vector<std::string>& ids, std::string& groupAttribute, FilterEntries& groups);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_ARRAY_TYPE_FILTER_H_
