/*
 * Groups a list of arrays by their type and writes the result as filter entries that hold
 * positions into the id list. BuildArrayTypeFilter resolves the ids, sorts the positions into a
 * map by type and calls AddArrayTypeFilterEntry for each entry. The other two entry points wrap
 * it, one for the current selection and one for a dialog's separate name and groups. Positions are
 * valid only for the id list they were built from.
 */
#include "sal/views/array_type_filter.h"

#include <map>

#include "sal/sal_globals.h"
#include "sal/views/array_lists.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kAll[] = "STR_ALL";

VLKSAL::SortList OneSortList(const Common::vector<unsigned int>& positions) {
  VLKSAL::SortList list;
  // The list's name depends on its length: a single array gives "None", two or more give "Label".
  list.m_Name = positions.size() == 1 ? "None" : "Label";
  list.m_Indexes = positions;
  return list;
}

}  // namespace

void AddArrayTypeFilterEntry(const Common::vector<std::string>& ids, const std::string& label,
                             const Common::vector<unsigned int>& positions, const ArrayTypeMap& types,
                             VLKSAL::FilterInfo& filter) {
  if (positions.empty()) return;
  VLKSAL::Group group;
  // The label decides the shape of the entry. In the "STR_ALL" case positions serves only for the
  // emptiness test above, and the content comes from types.
  if (label != kAll) {
    Common::vector<unsigned int> ordered = positions;
    if (ordered.size() > 1) SortByArrayNumber(ordered, ids);
    Common::vector<VLKSAL::SortList> lists;
    lists.push_back(OneSortList(ordered));
    group.m_Name = "None";
    group.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >("none", lists));
  } else {
    // Each type's arrays in list order here: the per-type entries carry
    // the array-number order.
    group.m_Name = "Array Type";
    for (auto it = types.begin(); it != types.end(); ++it) {
      Common::vector<VLKSAL::SortList> lists;
      lists.push_back(OneSortList(it->second));
      group.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >(it->first, lists));
    }
  }
  Common::vector<VLKSAL::Group> groups;
  groups.push_back(group);
  filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >(label, groups));
}

void SortByArrayNumber(Common::vector<unsigned int>& positions, const Common::vector<std::string>& ids) {
  SortIndexes(positions, 0, static_cast<unsigned int>(positions.size()), ArrayNumberSortPredicate(ids));
}

void BuildArrayTypeFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter) {
  if (ids.empty()) return;
  Common::vector<unsigned int> all;
  ArrayTypeMap types;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Common::shared_ptr<Core::Device> array = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    const std::string type = array ? array->GetValueFor("ATTR_NAME_ARRAY_TYPE") : std::string();
    all.push_back(i);
    // With types D, C, D at positions 0 to 2, the map holds C: {1} and D: {0, 2}. The filter then
    // gets three entries: "STR_ALL", C and D.
    types[type].push_back(i);
  }
  filter.name = "ATTR_NAME_ARRAY_TYPE";
  if (types.size() >= 2) AddArrayTypeFilterEntry(ids, kAll, all, types, filter);
  for (auto it = types.begin(); it != types.end(); ++it) AddArrayTypeFilterEntry(ids, it->first, it->second, types, filter);
}

void GetLogicalArrayFilter(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  GetLogicalArrayList(ids);
  BuildArrayTypeFilter(ids, filter);
}

void GroupArraysByType(const Common::vector<std::string>& ids, std::string& groupAttribute, FilterEntries& groups) {
  VLKSAL::FilterInfo filter;
  filter.name = groupAttribute;
  // The caller's groups are copied in first, so new entries follow the existing ones; with an
  // empty id list both values come back unchanged.
  filter.entries = groups;
  BuildArrayTypeFilter(ids, filter);
  groupAttribute = filter.name;
  groups = filter.entries;
}

}  // namespace VLKSAL_PRIVATE
