#include "sal/views/unassigned_drives.h"

#include <map>

#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "sal/sal_globals.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/named_sort_lists.h"
#include "sal/views/physical_drive_location.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::vector<unsigned int> Indexes;
typedef std::map<std::string, Indexes> PositionMap;
typedef Common::pair<std::string, Common::vector<VLKSAL::SortList> > Item;

// By size, then by location.
Common::vector<VLKSAL::SortList> SizeAndLocation(const Common::vector<std::string>& ids, const Indexes& positions) {
  Common::vector<VLKSAL::SortList> lists;
  lists.push_back(SortedList("STR_SIZE", positions, SizeSortPredicate(ids)));
  lists.push_back(SortedList("STR_LOCATION", positions, LocationSortPredicate(ids)));
  return lists;
}

void AddDriveFilterEntry(const Common::vector<std::string>& ids, const std::string& label, const Indexes& positions,
                         bool singleInterface, const PositionMap& interfaces, const PositionMap& enclosures,
                         VLKSAL::FilterInfo& filter) {
  if (positions.empty()) return;
  Common::vector<VLKSAL::Group> groups;
  VLKSAL::Group none;
  none.m_Name = "STR_NONE";
  if (positions.size() >= 2) {
    none.m_SubGroups.push_back(Item("none", SizeAndLocation(ids, positions)));
  } else {
    Common::vector<VLKSAL::SortList> lists;
    lists.push_back(UnsortedList(positions));
    none.m_SubGroups.push_back(Item("none", lists));
  }
  groups.push_back(none);
  if (!singleInterface && label == "STR_ALL") {
    VLKSAL::Group byInterface;
    byInterface.m_Name = "ATTR_NAME_INTERFACE";
    for (auto it = interfaces.begin(); it != interfaces.end(); ++it) {
      byInterface.m_SubGroups.push_back(Item(it->first, SizeAndLocation(ids, it->second)));
    }
    groups.push_back(byInterface);
  }
  VLKSAL::Group byEnclosure;
  byEnclosure.m_Name = "STR_ENCLOSURE";
  for (auto it = enclosures.begin(); it != enclosures.end(); ++it) {
    Indexes both;
    for (unsigned int i = 0; i < positions.size(); ++i) {
      for (unsigned int k = 0; k < it->second.size(); ++k) {
        if (it->second[k] == positions[i]) both.push_back(positions[i]);
      }
    }
    if (both.empty()) continue;
    Common::vector<VLKSAL::SortList> lists;
    lists.push_back(both.size() >= 2 ? SortedList("Bay", both, BaySortPredicate(ids)) : UnsortedList(both));
    byEnclosure.m_SubGroups.push_back(Item(it->first, lists));
  }
  if (!byEnclosure.m_SubGroups.empty()) groups.push_back(byEnclosure);
  filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >(label, groups));
}

}  // namespace

void GetUnassignedDriveList(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.size() != 1) return;
  const Handle controller = SALGlobals.m_deviceManager.GetDevice(SALGlobals.m_selectedDeviceIds[0]);
  if (!controller ||
      !controller->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") ||
      !controller->HasAssociation("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE")) {
    return;
  }
  const Common::shared_ptr<Core::DeviceAssociation> drives = controller->GetAssociation("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE");
  if (!drives) return;
  for (auto it = drives->Begin(); it != drives->End(); ++it) {
    if (!*it) continue;
    const std::string id = (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    ids.push_back(id);
    SALGlobals.m_deviceManager.AddDevice(id, *it);
  }
}

void GetUnassignedDriveFilter(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  GetUnassignedDriveList(ids);
  Indexes all;
  PositionMap interfaces;
  PositionMap enclosures;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    // An id whose entry was emptied is a drive without attributes.
    const Handle drive = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    all.push_back(i);
    interfaces[drive ? drive->GetValueFor("ATTR_NAME_INTERFACE") : std::string()].push_back(i);
    // Grouped by the drive cage the drive sits in; the drives outside any
    // cage under the empty id.
    enclosures[GetFirstDriveCageId(drive)].push_back(i);
  }
  const bool singleInterface = interfaces.size() == 1;
  filter.name = "ATTR_NAME_INTERFACE";
  if (!singleInterface) AddDriveFilterEntry(ids, "STR_ALL", all, false, interfaces, enclosures, filter);
  for (auto it = interfaces.begin(); it != interfaces.end(); ++it) {
    AddDriveFilterEntry(ids, it->first, it->second, singleInterface, interfaces, enclosures, filter);
  }
}

}  // namespace VLKSAL_PRIVATE
