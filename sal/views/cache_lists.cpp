/*
 * Produces the id lists for a controller's cache views and the filter that groups one of them by
 * array. The controller's id with ":CM" or ":CC" appended stands for a node that is no device of
 * its own; GetCacheManagerList records the master id behind such nodes with the device manager.
 * GetCacheList swaps the node's suffix and adds the caching logical drives and the data drives of
 * caching arrays. BuildCacheFilter resolves those ids again and stores positions into the same
 * list, so list and filter must come from the same selection.
 */
#include "sal/views/cache_lists.h"

#include <map>
#include <set>

#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/encryption_manager.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::vector<unsigned int> Indexes;

const char* const kType = Interface::NIMBMod::Device::ATTR_NAME_TYPE;
const char* const kUniqueId = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;

Core::DeviceFinder::DeviceList Search(const Handle& root, const char* name, const char* value) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(name, value));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// The first member of a named association; empty without one.
Handle FirstOf(const Handle& device, const char* name) {
  if (!device || !device->HasAssociation(name)) return Handle();
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  // Begin is compared with End before it is dereferenced, so an association without members gives
  // an empty handle.
  if (!association || association->Begin() == association->End()) return Handle();
  return *association->Begin();
}

// Accepts an empty handle, so callers can pass the result of GetDevice straight in.
bool IsController(const Handle& device) {
  return device && device->HasAttributeAndIs(kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
}

void Register(const Handle& device, Common::vector<std::string>& ids) {
  const std::string id = device->GetValueFor(kUniqueId);
  ids.push_back(id);
  SALGlobals.m_deviceManager.AddDevice(id, device);
}

}  // namespace

void GetCacheManagerList(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.size() != 1) return;
  const std::string selected = SALGlobals.m_selectedDeviceIds[0];
  const Handle controller = SALGlobals.m_deviceManager.GetDevice(selected);
  if (!IsController(controller) || !IsControllerFeatureAvailable(controller, "cache")) return;
  // The cache-manager node itself selected: listed as it is, resolving to
  // the same controller; no controller-cache id is formed from it.
  const bool node = selected.size() >= 3 && selected.compare(selected.size() - 3, 3, ":CM") == 0;
  const std::string master = node ? SALGlobals.m_deviceManager.GetMasterId(selected) : selected;
  // A selected "X" lists "X:CM" and sets X as master of both "X:CM" and "X:CC". A selected "X:CM"
  // gives base "X" and lists "X:CM" again, without forming "X:CMCM" or touching "X:CC".
  const std::string base = node ? selected.substr(0, selected.size() - 3) : selected;
  ids.push_back(base + ":CM");
  // If no master id is known for the selected node, the id without its suffix takes its place.
  SALGlobals.m_deviceManager.SetMasterId(base + ":CM", master.empty() ? base : master);
  if (!node) SALGlobals.m_deviceManager.SetMasterId(base + ":CC", master);
}

void GetCacheList(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.empty()) return;
  // Further selected ids are ignored.
  const std::string selected = SALGlobals.m_selectedDeviceIds[0];
  // Too short to carry a node suffix: nothing to replace.
  if (selected.size() < 3) return;
  const Handle controller = SALGlobals.m_deviceManager.GetDevice(selected);
  // Expects a node id: the last three characters are replaced without a look at what they are, so
  // "X:CM" becomes "X:CC". This entry is added before the controller test, so it is listed even
  // when the selection is no controller.
  ids.push_back(selected.substr(0, selected.size() - 3) + ":CC");
  if (!IsController(controller)) return;
  const Core::DeviceFinder::DeviceList drives = Search(controller, kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if ((*it)->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")) Register(*it, ids);
  }
  // The drive type says only that a drive holds data, not for which kind of array, so the array
  // behind each drive is checked as well.
  const Core::DeviceFinder::DeviceList data = Search(controller, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA");
  for (auto it = data.begin(); it != data.end(); ++it) {
    // A data drive whose association is empty is skipped.
    const Handle array = FirstOf(*it, "ASSOCIATION_DATA_DRIVE");
    if (array && array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) Register(*it, ids);
  }
}

// Lists the caching arrays themselves, whether or not their logical drives are supported.
void GetZephcacheArrayList(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.empty()) return;
  const Handle controller = SALGlobals.m_deviceManager.GetDevice(SALGlobals.m_selectedDeviceIds[0]);
  if (!IsController(controller)) return;
  const Core::DeviceFinder::DeviceList arrays = Search(controller, kType, "ATTR_VALUE_TYPE_ARRAY");
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    if ((*it)->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) Register(*it, ids);
  }
}

void BuildCacheFilter(const Common::vector<std::string>& ids, VLKSAL::FilterInfo& filter) {
  Indexes all;
  std::map<std::string, Indexes> arrays;
  std::set<std::string> caches;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    // An id whose entry was emptied is a device without attributes.
    const Handle device = SALGlobals.m_deviceManager.GetDevice(ids[i]);
    const std::string type = device ? device->GetValueFor(kType) : std::string();
    std::string key;
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
      // A logical drive finds its array through its parent, a physical drive through an
      // association. If neither leads to an array the key stays empty.
      const Handle array = device->HasParent() ? device->GetParent() : Handle();
      if (array) key = array->GetValueFor(kUniqueId);
    } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
      const bool data = device->HasAttributeAndIs("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA");
      const Handle array = FirstOf(device, data ? "ASSOCIATION_DATA_DRIVE" : "ASSOCIATION_SPARE_DRIVE");
      if (array) key = array->GetValueFor(kUniqueId);
    }
    all.push_back(i);
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
      // An id that resolves to a controller is kept by name instead of going under an array; the
      // set orders these ids and drops repeats.
      caches.insert(ids[i]);
    } else {
      // Also takes ids that no longer resolve; they share the empty key with drives that have no
      // array.
      arrays[key].push_back(i);
    }
  }
  // The name is set even for an empty list, which then gets no entries.
  filter.name = "STR_SHOW";
  if (all.empty()) return;
  VLKSAL::Group group;
  group.m_Name = "STR_ARRAY";
  // Appends to group by reference, so the calls to item must come before group is copied into
  // groups.
  auto item = [&group](const std::string& label, const Indexes& indexes) {
    VLKSAL::SortList list;
    list.m_Name = "None";
    list.m_Indexes = indexes;
    Common::vector<VLKSAL::SortList> lists;
    lists.push_back(list);
    group.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >(label, lists));
  };
  // Controller items come first and carry no positions, just their id as label. For "X:CC", two
  // drives of array A and one drive without an array, the items are "X:CC" with none, the empty
  // label with {3} and A with {1, 2}.
  for (const std::string& id : caches) item(id, Indexes());
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    if (!it->second.empty()) item(it->first, it->second);
  }
  Common::vector<VLKSAL::Group> groups;
  groups.push_back(group);
  filter.entries.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >("STR_ALL", groups));
}

void GetCacheFilter(VLKSAL::FilterInfo& filter) {
  Common::vector<std::string> ids;
  GetCacheList(ids);
  BuildCacheFilter(ids, filter);
}

}  // namespace VLKSAL_PRIVATE
