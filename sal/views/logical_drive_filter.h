// The filter of a logical-drive list: a first view "STR_ALL" when the
// drives are of two or more ATTR_NAME_LOGICAL_DRIVE_TYPE values, then one
// view per type in text order; each view offers its drives ungrouped
// ("None" / "none", list order) and grouped by array ("Array", one bucket
// per array id in text order, its drives by data offset, "Location").
// Lists hold positions in the id list. The operation dialogs group the
// logical drives a control offers the same way.

#ifndef QMVLK_SAL_VIEWS_LOGICAL_DRIVE_FILTER_H_
#define QMVLK_SAL_VIEWS_LOGICAL_DRIVE_FILTER_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "sal/views/array_type_filter.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Orders positions into ids by LogicalDriveLess with neighbour exchanges:
// a pair is exchanged unless its left drive stands strictly first.
void SortPositionsByLogicalDrive(Common::vector<unsigned int>& positions, const Common::vector<std::string>& ids);

// Names the record "Drive Type" and appends the views behind those it has;
// an empty list leaves the record as it is. An id the device registry does
// not resolve is a drive of the empty type on no array.
void GroupByDriveType(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter);

// The filter of the list CollectLogicalDrives gives for the selection.
// Also named `GetLogicalDriveFilter`.
void GetLogicalDriveFilterInfo(VLKSAL::FilterInfo& filter);

// The same for a dialog control's grouping record.
void GroupByDriveType(const Common::vector<std::string>& ids, std::string& groupAttribute, FilterEntries& groups);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_LOGICAL_DRIVE_FILTER_H_
