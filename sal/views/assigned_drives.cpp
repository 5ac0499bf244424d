/*
 * Lists the drives that the arrays of one selected controller use, and groups their positions by
 * array. GroupAssignedDrivesByArray runs CollectAssignedDrives itself, which also registers the
 * drives, and then resolves the ids again through the device manager to find each drive's array.
 * Positions therefore match a list collected for the same selection, as long as the tree has not
 * changed in between.
 */
#include "sal/views/assigned_drives.h"

#include <map>

#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

void AppendAssociated(const Handle& array, const char* association, Common::vector<std::string>& ids) {
  if (!array->HasAssociation(association)) return;
  const Common::shared_ptr<Core::DeviceAssociation> members = array->GetAssociation(association);
  if (!members) return;
  for (auto it = members->Begin(); it != members->End(); ++it) {
    if (!*it) continue;
    const std::string id = (*it)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // No check for duplicates: a spare shared by two arrays is listed twice, and each occurrence
    // has its own position.
    ids.push_back(id);
    SALGlobals.m_deviceManager.AddDevice(id, *it);
  }
}

// The first array the drive's association names, or none; its unique id
// is the drive's bucket key as it stands, the empty text included.
Handle ArrayOf(const Handle& drive) {
  if (!drive) return Handle();
  const char* association =
      drive->HasAttributeAndIs("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA") ? "ASSOCIATION_DATA_DRIVE" : "ASSOCIATION_SPARE_DRIVE";
  const Common::shared_ptr<Core::DeviceAssociation> arrays = drive->GetAssociation(association);
  // The size test must come before Begin is dereferenced, since an empty association has no first
  // element.
  if (!arrays || arrays->Size() == 0) return Handle();
  return *arrays->Begin();
}

Common::pair<std::string, Common::vector<VLKSAL::SortList> > Bucket(const std::string& name,
                                                                    const Common::vector<unsigned int>& positions) {
  VLKSAL::SortList list;
  list.m_Name = "None";
  list.m_Indexes = positions;
  Common::vector<VLKSAL::SortList> lists;
  lists.push_back(list);
  return Common::pair<std::string, Common::vector<VLKSAL::SortList> >(name, lists);
}

}  // namespace

void CollectAssignedDrives(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.size() != 1) return;
  const Handle controller = SALGlobals.m_deviceManager.GetDevice(SALGlobals.m_selectedDeviceIds[0]);
  if (!controller || !controller->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) return;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
  Core::DeviceFinder::DeviceList arrays;
  finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    AppendAssociated(*it, "ASSOCIATION_DATA_DRIVE", ids);
    AppendAssociated(*it, "ASSOCIATION_SPARE_DRIVE", ids);
  }
}

void GroupAssignedDrivesByArray(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  CollectAssignedDrives(ids);
  Common::vector<unsigned int> all;
  std::map<std::string, Common::vector<unsigned int> > byArray;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Handle array = ArrayOf(SALGlobals.m_deviceManager.GetDevice(ids[i]));
    // A shared spare listed at positions 2 and 5 goes into one bucket with both positions, because
    // ArrayOf gives the same first array each time.
    if (array) byArray[array->GetValueFor("ATTR_NAME_UNIQUE_ID")].push_back(i);
    all.push_back(i);
  }
  // Set before the emptiness test, so the filter carries its name even when there are no drives to
  // group.
  filter.name = "Array Type";
  if (all.empty()) return;
  Common::vector<VLKSAL::Group> groups;
  VLKSAL::Group none;
  none.m_Name = "None";
  none.m_SubGroups.push_back(Bucket("none", all));
  groups.push_back(none);
  // With exactly one bucket the view by array is left out, even if some drives belong to no array.
  // With no bucket at all the group is still added, without items.
  if (byArray.size() != 1) {
    VLKSAL::Group arrays;
    arrays.m_Name = "Array";
    for (auto it = byArray.begin(); it != byArray.end(); ++it) arrays.m_SubGroups.push_back(Bucket(it->first, it->second));
    groups.push_back(arrays);
  }
  filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >("STR_ALL", groups));
}

}  // namespace VLKSAL_PRIVATE
