/*
 * Sorts logical drives into filter views by drive type, each offering an ungrouped list and lists
 * by array. The lists hold positions into the caller's id vector and not ids, so they are valid
 * only for that same vector in the same order. GroupByDriveType collects the positions by type and
 * by array, and AddLogicalDriveFilterView intersects the two for each view.
 */
#include "sal/views/logical_drive_filter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "common/string_utils.h"
#include "sal/sal_globals.h"
#include "sal/views/device_lists.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef std::map<std::string, Common::vector<unsigned int> > PositionMap;

// Wraps one position list as a subgroup with a single sort order.
Common::pair<std::string, Common::vector<VLKSAL::SortList> > Bucket(const std::string& name, const std::string& listName,
                                                                    const Common::vector<unsigned int>& positions) {
  VLKSAL::SortList list;
  list.m_Name = listName;
  list.m_Indexes = positions;
  Common::vector<VLKSAL::SortList> lists;
  lists.push_back(list);
  return Common::pair<std::string, Common::vector<VLKSAL::SortList> >(name, lists);
}

// Both inputs must be in ascending order, as std::set_intersection requires; GroupByDriveType
// ensures this by adding positions as it counts up. Arrays without a drive in the view are
// skipped, but the "Array" group is added even when it has no subgroups.
void AddLogicalDriveFilterView(const Common::vector<std::string>& ids, const std::string& name,
                               const Common::vector<unsigned int>& positions, const PositionMap& byArray,
                               VLKSAL::FilterInfo& filter) {
  if (positions.empty()) return;
  Common::vector<VLKSAL::Group> groups;
  VLKSAL::Group none;
  none.m_Name = "None";
  none.m_SubGroups.push_back(Bucket("none", "None", positions));
  groups.push_back(none);
  VLKSAL::Group arrays;
  arrays.m_Name = "Array";
  const std::vector<unsigned int> view(positions.begin(), positions.end());
  for (auto it = byArray.begin(); it != byArray.end(); ++it) {
    const std::vector<unsigned int> onArray(it->second.begin(), it->second.end());
    std::vector<unsigned int> both;
    std::set_intersection(onArray.begin(), onArray.end(), view.begin(), view.end(), std::back_inserter(both));
    if (both.empty()) continue;
    Common::vector<unsigned int> ordered;
    for (unsigned int position : both) ordered.push_back(position);
    // Sorting by drive has to wait until after the intersection, since it can break the ascending
    // order. The "None" list keeps the order of the ids.
    SortPositionsByLogicalDrive(ordered, ids);
    arrays.m_SubGroups.push_back(Bucket(it->first, "Location", ordered));
  }
  groups.push_back(arrays);
  filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >(name, groups));
}

}  // namespace

void SortPositionsByLogicalDrive(Common::vector<unsigned int>& positions, const Common::vector<std::string>& ids) {
  auto deviceAt = [&ids](unsigned int position) {
    // A position past the end of ids gives an empty pointer instead of an out-of-range read.
    return position < ids.size() ? SALGlobals.m_deviceManager.GetDevice(ids[position]) : Common::shared_ptr<Core::Device>();
  };
  // The order is `VLKSAL_PRIVATE::_LogicalDriveSortPredicate`.
  SortIndexes(positions, 0, static_cast<unsigned int>(positions.size()),
              [&deviceAt](unsigned int a, unsigned int b) { return LogicalDriveLess(deviceAt(a), deviceAt(b)); });
}

void GroupByDriveType(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter) {
  if (ids.empty()) return;
  filter.name = "Drive Type";
  Common::vector<unsigned int> all;
  PositionMap byType;
  PositionMap byArray;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    // The type and the parent are read from the resolved drive; an id the
    // registry no longer resolves (a dialog's candidate deleted since its
    // list was made) gives an empty pointer that reading them would
    // dereference. Such an id is counted as a drive of the empty type on no
    // array instead.
    const Common::shared_ptr<Core::Device> drive = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    all.push_back(i);
    byType[drive ? drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE") : std::string()].push_back(i);
    const Common::shared_ptr<Core::Device> array = drive ? drive->GetParent() : Common::shared_ptr<Core::Device>();
    if (array) byArray[array->GetValueFor("ATTR_NAME_UNIQUE_ID")].push_back(i);
  }
  // The combined view is added only when there are at least two types, as it would otherwise
  // repeat the single one. Types A, B, A give STR_ALL with 0, 1, 2, then A with 0, 2 and B with 1.
  if (byType.size() != 1) AddLogicalDriveFilterView(ids, "STR_ALL", all, byArray, filter);
  for (auto it = byType.begin(); it != byType.end(); ++it)
    AddLogicalDriveFilterView(ids, it->first, it->second, byArray, filter);
}

void GetLogicalDriveFilterInfo(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  CollectLogicalDrives(ids);
  GroupByDriveType(ids, filter);
}

// Copies the caller's values in and out, so new views are appended to the existing groups. With no
// ids, both come back unchanged.
void GroupByDriveType(const Common::vector<std::string>& ids, std::string& groupAttribute, FilterEntries& groups) {
  VLKSAL::FilterInfo filter;
  filter.name = groupAttribute;
  filter.entries = groups;
  GroupByDriveType(ids, filter);
  groupAttribute = filter.name;
  groups = filter.entries;
}

}  // namespace VLKSAL_PRIVATE
