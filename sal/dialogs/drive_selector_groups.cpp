#include "sal/dialogs/drive_selector_groups.h"

#include <map>

#include "core/attributes/nimbmod_device.h"
#include "sal/dialogs/operation_records.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/named_sort_lists.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::vector<unsigned int> Indexes;

}  // namespace

void BuildDriveSelectorGroups(Common::vector<std::string> ids, std::string& groupAttribute, NamedGroups& groups) {
  std::map<std::string, Indexes> byInterface;
  std::map<std::string, Indexes> byEnclosure;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Common::shared_ptr<Core::Device> drive = ResolveDevice(ids[i]);
    const std::string enclosure = GetDriveHolderId(drive);
    const std::string interface = drive ? drive->GetValueFor("ATTR_NAME_INTERFACE") : std::string();
    byInterface[interface].push_back(i);
    byEnclosure[enclosure].push_back(i);
  }
  groupAttribute = "ATTR_NAME_INTERFACE";
  for (auto entry = byInterface.begin(); entry != byInterface.end(); ++entry) {
    const Indexes& drives = entry->second;
    VLKSAL::Group plain;
    plain.m_Name = "STR_NONE";
    Common::vector<VLKSAL::SortList> orders;
    if (drives.size() > 1) {
      orders.push_back(SortedList("STR_SIZE", drives, SizeSortPredicate(ids)));
      orders.push_back(SortedList("STR_LOCATION", drives, LocationSortPredicate(ids)));
    } else {
      orders.push_back(UnsortedList(drives));
    }
    plain.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >("none", orders));
    Common::vector<VLKSAL::Group> interfaceGroups;
    interfaceGroups.push_back(plain);
    if (byEnclosure.size() != 1) {
      VLKSAL::Group enclosures;
      enclosures.m_Name = "STR_ENCLOSURE";
      for (auto box = byEnclosure.begin(); box != byEnclosure.end(); ++box) {
        Indexes both;
        for (unsigned int a = 0, b = 0; a < drives.size() && b < box->second.size();) {
          if (drives[a] < box->second[b]) {
            ++a;
          } else if (box->second[b] < drives[a]) {
            ++b;
          } else {
            both.push_back(drives[a]);
            ++a;
            ++b;
          }
        }
        if (both.empty()) continue;
        Common::vector<VLKSAL::SortList> bays;
        bays.push_back(both.size() > 1 ? SortedList("Bay", both, BaySortPredicate(ids)) : UnsortedList(both));
        enclosures.m_SubGroups.push_back(Common::pair<std::string, Common::vector<VLKSAL::SortList> >(box->first, bays));
      }
      if (!enclosures.m_SubGroups.empty()) interfaceGroups.push_back(enclosures);
    }
    groups.push_back(Common::pair<std::string, Common::vector<VLKSAL::Group> >(entry->first, interfaceGroups));
  }
}

}  // namespace VLKSAL_PRIVATE
