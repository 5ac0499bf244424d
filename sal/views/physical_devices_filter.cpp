/*
 * Files the selected controller's physical drives into views and, within each view, into enclosure
 * and port buckets. One pass over the id list records every position under its interface, its
 * holder and its port; GroupOf then intersects each view with each bucket. Positions are recorded
 * in rising order, and the intersection depends on that.
 */
#include "sal/views/physical_devices_filter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "sal/sal_globals.h"
#include "sal/views/configured_drives.h"
#include "sal/views/device_lists.h"
#include "sal/views/physical_drive_location.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
typedef std::map<std::string, Common::vector<unsigned int> > PositionMap;

VLKSAL::Group GroupOf(const char* name, const PositionMap& byKey, const Common::vector<unsigned int>& view,
                      const Common::vector<std::string>& ids) {
  VLKSAL::Group group;
  group.m_Name = name;
  const std::vector<unsigned int> inView(view.begin(), view.end());
  for (auto it = byKey.begin(); it != byKey.end(); ++it) {
    const std::vector<unsigned int> withKey(it->second.begin(), it->second.end());
    std::vector<unsigned int> both;
    // Both inputs must be ascending: bucket {2, 3, 5} and view {0, 2, 3} give {2, 3}. Sorting into
    // drive order therefore comes only afterwards, on the result.
    std::set_intersection(withKey.begin(), withKey.end(), inView.begin(), inView.end(), std::back_inserter(both));
    VLKSAL::SortList list;
    list.m_Name = "None";
    for (unsigned int position : both) list.m_Indexes.push_back(position);
    SortByDriveOrder(list.m_Indexes, 0, static_cast<unsigned int>(list.m_Indexes.size()), ids);
    Common::vector<VLKSAL::SortList> lists;
    lists.push_back(list);
    group.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >(it->first, lists));
  }
  return group;
}

}  // namespace

void GetPhysicalDevicesFilterInfo(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  CollectPhysicalDrives(ids);
  Common::vector<std::string> enclosures;
  CollectStorageEnclosures(enclosures);
  Common::vector<std::string> ports;
  CollectPorts(ports);
  PositionMap byView;
  PositionMap byEnclosure;
  PositionMap byPort;
  byView["STR_ALL"];
  // Indexing the map creates an empty bucket, so enclosures and ports without drives still appear.
  for (unsigned int i = 0; i < enclosures.size(); ++i) byEnclosure[enclosures[i]];
  for (unsigned int i = 0; i < ports.size(); ++i) byPort[ports[i]];
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Handle drive = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    byView["STR_ALL"].push_back(i);
    // An id that does not resolve goes into the view with the empty name and still counts in
    // "STR_ALL".
    byView[drive ? drive->GetValueFor("ATTR_NAME_INTERFACE") : std::string()].push_back(i);
    byEnclosure[GetDriveHolderId(drive)].push_back(i);
    byPort[GetPhysicalDrivePortId(drive)].push_back(i);
  }
  filter.name = "STR_SHOW";
  for (auto it = byView.begin(); it != byView.end(); ++it) {
    // Only the "STR_ALL" view created up front can be empty; with no drives the filter gets its
    // name but no views.
    if (it->second.empty()) continue;
    Common::vector<VLKSAL::Group> groups;
    groups.push_back(GroupOf("STR_ENCLOSURE", byEnclosure, it->second, ids));
    groups.push_back(GroupOf("STR_PORT", byPort, it->second, ids));
    filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >(it->first, groups));
  }
}

}  // namespace VLKSAL_PRIVATE
