/*
 * Lists the configured drives of the selected controller and arranges such a list into views
 * grouped by array. The list is built as logical drives, then data drives, then spares, and the
 * visited drives are registered with the device manager, because the filter step gets only ids and
 * looks each one up there. The filter step works on positions in that list: it collects one set of
 * positions per view and one per array, then intersects them. Reordering or trimming the ids
 * between the two steps would make the positions name other drives.
 */
#include "sal/views/configured_drives.h"

#include <map>
#include <utility>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/array_lists.h"
#include "sal/views/device_sort_orders.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::vector<unsigned int> Indexes;

const char* const kUniqueId = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;

// Runs over the whole tree below root, so the drives come back in depth-first order, not in drive
// order.
Core::DeviceFinder::DeviceList Search(const Handle& root, const char* name, const char* value) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(name, value));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// The members of a named association, empty without it.
std::vector<Handle> Members(const Handle& device, const char* name) {
  std::vector<Handle> members;
  if (!device || !device->HasAssociation(name)) return members;
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  if (!association) return members;
  for (auto it = association->Begin(); it != association->End(); ++it) {
    if (*it) members.push_back(*it);
  }
  return members;
}

// The array a data drive belongs to: the first of its data (else transient
// data) association; empty when it has neither or the association is
// empty.
Handle ArrayOfDataDrive(const Handle& drive) {
  // The transient association is consulted only when the data association is absent, not when it
  // is present but empty. The drive must not be null.
  const char* name = drive->HasAssociation("ASSOCIATION_DATA_DRIVE") ? "ASSOCIATION_DATA_DRIVE"
                     : drive->HasAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE") ? "ASSOCIATION_TRANSIENT_DATA_DRIVE"
                                                                               : nullptr;
  if (name == nullptr) return Handle();
  const std::vector<Handle> arrays = Members(drive, name);
  return arrays.empty() ? Handle() : arrays.front();
}

// Keys kept in insertion order by the array order: a new key goes before
// the first key that does not order before it.
class ArrayMap {
 public:
  // Positions under one key stay in the order they were appended; callers that append them
  // ascending get an ascending list, which the intersection in BuildArrayViewFilter needs.
  void Append(const std::string& key, unsigned int index) {
    for (auto& entry : m_entries) {
      if (entry.first == key) {
        entry.second.push_back(index);
        return;
      }
    }
    auto at = m_entries.begin();
    while (at != m_entries.end() && _ArraySortPredicate()(at->first, key)) ++at;
    Indexes indexes;
    indexes.push_back(index);
    m_entries.insert(at, std::make_pair(key, indexes));
  }
  const std::vector<std::pair<std::string, Indexes> >& Entries() const { return m_entries; }

 private:
  std::vector<std::pair<std::string, Indexes> > m_entries;
};

}  // namespace

bool _ArraySortPredicate::operator()(const std::string& a, const std::string& b) const {
  // Comparing the numbers puts a key ending in ":2" before one ending in ":10", which a text
  // comparison would reverse. A key without ":" is read as a number as a whole.
  const std::size_t colonA = a.rfind(':');
  const std::size_t colonB = b.rfind(':');
  const int numberA = Common::StringToNumber(colonA == std::string::npos ? a : a.substr(colonA + 1));
  const int numberB = Common::StringToNumber(colonB == std::string::npos ? b : b.substr(colonB + 1));
  return numberA < numberB;
}

void SortByDriveOrder(Common::vector<unsigned int>& indexes, unsigned int first, unsigned int last,
                      const Common::vector<std::string>& ids) {
  SortIndexes(indexes, first, last, DriveOrderSortPredicate(ids));
}

void GetConfiguredDriveList(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.size() != 1) return;
  const Handle controller = SALGlobals.m_deviceManager.GetDevice(SALGlobals.m_selectedDeviceIds[0]);
  if (!controller || !controller->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
    return;
  }
  CollectArraysAndLogicalDrives(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", ids);
  const Core::DeviceFinder::DeviceList data = Search(controller, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA");
  for (auto it = data.begin(); it != data.end(); ++it) {
    const std::string id = (*it)->GetValueFor(kUniqueId);
    // The array decides whether the drive is listed: a caching array's drive is skipped here but
    // still registered below.
    const Handle array = ArrayOfDataDrive(*it);
    // A drive without an array to name is left out.
    if (array && !array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) ids.push_back(id);
    SALGlobals.m_deviceManager.AddDevice(id, *it);
  }
  // Spares are not tested for an array or its type, so a spare that serves a caching array is
  // listed too.
  const Core::DeviceFinder::DeviceList spares = Search(controller, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE");
  for (auto it = spares.begin(); it != spares.end(); ++it) {
    const std::string id = (*it)->GetValueFor(kUniqueId);
    ids.push_back(id);
    SALGlobals.m_deviceManager.AddDevice(id, *it);
  }
}

void BuildArrayViewFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter) {
  std::map<std::string, Indexes> views;
  views["STR_ALL"];
  ArrayMap arrays;
  // For example, with a logical drive of array 1 at 0, one of array 2 at 1 and a data drive of
  // array 1 at 2, the logical view holds {0, 1}, the physical view {2}, array 1 {0, 2} and array 2
  // {1}.
  for (unsigned int i = 0; i < ids.size(); ++i) {
    // An id whose entry was emptied is a device without attributes.
    const Handle device = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    const std::string type = device ? device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE) : std::string();
    // Devices that are neither logical nor physical drives get a view named by their own type; an
    // id without a device gets the view "".
    std::string view = type;
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
      view = "STR_LOGICAL_VIEW";
      const Handle array = device->HasParent() ? device->GetParent() : Handle();
      if (array) arrays.Append(array->GetValueFor(kUniqueId), i);
    } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
      view = "STR_PHYSICAL_VIEW";
      if (device->HasAttributeAndIs("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA")) {
        const Handle array = ArrayOfDataDrive(device);
        if (array) arrays.Append(array->GetValueFor(kUniqueId), i);
      } else {
        // A spare is entered under each array it serves, so one drive can appear in several groups
        // of the same view.
        for (const Handle& array : Members(device, "ASSOCIATION_SPARE_DRIVE")) arrays.Append(array->GetValueFor(kUniqueId), i);
      }
    } else {
      // The empty key reads as number 0 and so stands before arrays numbered from 1.
      arrays.Append(std::string(), i);
    }
    views["STR_ALL"].push_back(i);
    views[view].push_back(i);
  }
  filter.name = "STR_SHOW";
  for (auto view = views.begin(); view != views.end(); ++view) {
    // Only an empty id list leaves "STR_ALL" empty; the filter then has a name but no entries.
    if (view->second.empty()) continue;
    VLKSAL::Group group;
    group.m_Name = "STR_ARRAY";
    for (const auto& array : arrays.Entries()) {
      Indexes both;
      // Walks both lists once and keeps the positions found in both. This works only because i
      // rises in the loop above, leaving both lists ascending. In the example, the logical view
      // {0, 1} and array 1 {0, 2} give {0}.
      for (unsigned int v = 0, a = 0; v < view->second.size() && a < array.second.size();) {
        if (view->second[v] == array.second[a]) {
          both.push_back(view->second[v]);
          ++v;
          ++a;
        } else if (view->second[v] < array.second[a]) {
          ++v;
        } else {
          ++a;
        }
      }
      if (both.empty()) continue;
      // Sorting has to wait until the intersection is done, and it touches only this copy: the
      // view and array lists must stay ascending for the remaining pairs.
      SortByDriveOrder(both, 0, static_cast<unsigned int>(both.size()), ids);
      VLKSAL::SortList list;
      list.m_Name = "None";
      list.m_Indexes = both;
      Common::vector<VLKSAL::SortList> lists;
      lists.push_back(list);
      group.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >(array.first, lists));
    }
    Common::vector<VLKSAL::Group> groups;
    groups.push_back(group);
    filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >(view->first, groups));
  }
}

void GetConfiguredDriveFilter(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  // The list is built afresh, so the positions fit a list fetched earlier only if the selection
  // and the device tree have not changed in between.
  GetConfiguredDriveList(ids);
  BuildArrayViewFilter(ids, filter);
}

}  // namespace VLKSAL_PRIVATE
