/*
 * Groups a list of arrays by their type attribute into filter entries. Arrays are carried as
 * indexes into the ids list, so a filter can be read only against the same list in the same order.
 * BuildArrayTypeFilter gathers the indexes per type and AddEntry turns them into entries.
 */
#include "sal/views/array_filter.h"

#include <map>

#include "sal/sal_globals.h"
#include "sal/views/array_lists.h"
#include "sal/views/device_sort_orders.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::vector<unsigned int> Indexes;
// std::map's byte order puts a text before a longer one it begins.
typedef std::map<std::string, Indexes> TypeMap;

VLKSAL::SortList Sorted(const Indexes& indexes) {
  VLKSAL::SortList list;
  list.m_Name = indexes.size() == 1 ? "None" : "Label";
  list.m_Indexes = indexes;
  return list;
}

void AddEntry(const Common::vector<std::string>& ids, const std::string& label, const Indexes& indexes,
              const TypeMap& types, VLKSAL::FilterInfo& filter) {
  if (indexes.empty()) return;
  VLKSAL::Group group;
  // Only the STR_ALL entry splits its arrays by type, and its lists keep the order of ids. An
  // entry for one type has a single subgroup, sorted by array number.
  if (label != "STR_ALL") {
    group.m_Name = "None";
    Indexes ordered = indexes;
    if (ordered.size() > 1) SortByArrayNumber(ordered, 0, static_cast<unsigned int>(ordered.size()), ids);
    Common::vector<VLKSAL::SortList> lists;
    lists.push_back(Sorted(ordered));
    group.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >("none", lists));
  } else {
    group.m_Name = "Array Type";
    for (auto it = types.begin(); it != types.end(); ++it) {
      Common::vector<VLKSAL::SortList> lists;
      lists.push_back(Sorted(it->second));
      group.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >(it->first, lists));
    }
  }
  Common::vector<VLKSAL::Group> groups;
  groups.push_back(group);
  filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >(label, groups));
}

}  // namespace

void SortByArrayNumber(Common::vector<unsigned int>& indexes, unsigned int first, unsigned int last,
                       const Common::vector<std::string>& ids) {
  SortIndexes(indexes, first, last, ArrayNumberSortPredicate(ids));
}

void BuildArrayTypeFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter) {
  // An empty list leaves filter as it came, name included.
  if (ids.empty()) return;
  Indexes all;
  TypeMap types;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    // An id whose entry was emptied is an array without attributes.
    const Common::shared_ptr<Core::Device> array = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    all.push_back(i);
    types[array ? array->GetValueFor("ATTR_NAME_ARRAY_TYPE") : std::string()].push_back(i);
  }
  filter.name = "ATTR_NAME_ARRAY_TYPE";
  // With a single type, STR_ALL would only repeat it. Types B, A, B at indexes 0 to 2 give
  // STR_ALL, then A with 1, then B with 0 and 2.
  if (types.size() >= 2) AddEntry(ids, "STR_ALL", all, types, filter);
  for (auto it = types.begin(); it != types.end(); ++it) AddEntry(ids, it->first, it->second, types, filter);
}

void GetLogicalArrayFilter(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  GetLogicalArrayList(ids);
  BuildArrayTypeFilter(ids, filter);
}

}  // namespace VLKSAL_PRIVATE
