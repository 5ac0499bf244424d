// What the tests of the registration entry points compare: the operation
// names of each device type's list, and the lists an application's run
// must produce, built from the sets' results with only the operations that
// have a class (operation_creators.h).
//
// The registration tables are process-wide and never emptied, so each
// test program registers the sets of one application only.

#ifndef QMVLK_OPERATIONS_REGISTRATION_TESTS_REGISTRATION_TEST_SUPPORT_H_
#define QMVLK_OPERATIONS_REGISTRATION_TESTS_REGISTRATION_TEST_SUPPORT_H_

#include <map>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/device_operation.h"
#include "operations/registration/operation_creators.h"
#include "operations/registration/operation_set_tables.h"

namespace RegistrationTest {

typedef std::vector<std::string> Names;
typedef std::map<std::string, Names> TypeLists;

inline const char* const kTypes[] = {
    "ATTR_VALUE_TYPE_MOD_ROOT",          "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
    "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER", "ATTR_VALUE_TYPE_HBA",
    "ATTR_VALUE_TYPE_ARRAY",             "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
    "ATTR_VALUE_TYPE_MIRROR_GROUP",      "ATTR_VALUE_TYPE_PARITY_GROUP",
    "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",    "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE",
    "ATTR_VALUE_TYPE_TAPE_DRIVE",        "ATTR_VALUE_TYPE_PORT",
    "ATTR_VALUE_TYPE_SEP",               "ATTR_VALUE_TYPE_EXPANDER",
    "ATTR_VALUE_TYPE_DRIVE_CAGE",        "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
    "ATTR_VALUE_TYPE_STORAGE_VOLUME",    "ATTR_VALUE_TYPE_REMOTE_VOLUME",
};

// The operation names of every type's list, in list order.
inline TypeLists Registered() {
  TypeLists lists;
  for (const char* type : kTypes) {
    Names& names = lists[type];
    Core::OperationRegistry::OperationList* list = Operations::FindDeviceTypeOperations(type);
    for (auto it = list->begin(); it != list->end(); ++it) names.push_back((*it)->name());
  }
  return lists;
}

// The StorageMod part of each type's list (the operations enabled as they
// are recorded, then those of the enable steps), without "OPERATION_".
// The controller's remote-volume discovery is not in it: only the offline
// set enables it.
inline TypeLists StorageModResult() {
  return {
      {"ATTR_VALUE_TYPE_MOD_ROOT",
       {"DISCOVER_ARRAY_CONTROLLERS", "DISCOVER_HOST_BUS_ADAPTERS", "WRITE_ALLOWED_CONTROLLER_DISCOVERY",
        "WRITE_BUS_RESCAN_TYPE", "WRITE_SET_CAPABILITY_MASK", "WRITE_CACHE_SETTINGS"}},
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
       {"READ_ARRAY_CONTROLLER_INFO", "READ_ARRAY_CONTROLLER_BOOTABLE_STATUS", "DISCOVER_PORTS", "DISCOVER_ARRAYS",
        "DISCOVER_STORAGE_ENCLOSURES", "DISCOVER_PHYSICAL_DRIVES", "DISCOVER_TAPE_DRIVES",
        "DISCOVER_EXTERNAL_ARRAY_CONTROLLERS", "DISCOVER_STORAGE_VOLUMES",
        "ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE", "DISCOVER_SEPS", "DISCOVER_EXPANDERS", "WRITE_DEVICE_BLINK",
        "READ_DEVICE_LED_INFO", "WRITE_CACHE_SETTINGS", "WRITE_BMIC_COMMAND"}},
      {"ATTR_VALUE_TYPE_ARRAY",
       {"READ_ARRAY_INFO", "DISCOVER_LOGICAL_DRIVES", "ASSOCIATION_ARRAY_PHYSICAL_DRIVE", "WRITE_DEVICE_BLINK"}},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE",
       {"READ_LOGICAL_DRIVE_INFO", "READ_EXPAND_REBUILD_INFO", "DISCOVER_MIRROR_GROUPS", "DISCOVER_PARITY_GROUPS",
        "WRITE_DEVICE_BLINK"}},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       {"READ_PHYSICAL_DRIVE_INFO", "ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE", "DISCOVER_PHYS",
        "WRITE_DEVICE_BLINK", "WRITE_SCSI_COMMAND", "SEND_ATA_COMMAND"}},
      {"ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", {"READ_EXTENDED_INFO"}},
      {"ATTR_VALUE_TYPE_HBA",
       {"DISCOVER_STORAGE_ENCLOSURES", "DISCOVER_NON_CORVEX_PHYSICAL_DRIVES", "DISCOVER_STORAGE_VOLUMES"}},
      {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
       {"DISCOVER_DRIVE_CAGES", "DISCOVER_NON_CORVEX_PHYSICAL_DRIVES", "DISCOVER_SEPS", "DISCOVER_EXPANDERS",
        "WRITE_DEVICE_BLINK"}},
      {"ATTR_VALUE_TYPE_DRIVE_CAGE", {"DISCOVER_PHYSICAL_DRIVES", "DISCOVER_TAPE_DRIVES", "WRITE_DEVICE_BLINK"}},
      {"ATTR_VALUE_TYPE_STORAGE_VOLUME", {"ASSOCIATION_STORAGE_VOLUME_DEVICE", "DISCOVER_DISK_EXTENTS"}},
      {"ATTR_VALUE_TYPE_MIRROR_GROUP", {"ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE"}},
      {"ATTR_VALUE_TYPE_PARITY_GROUP", {"ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE"}},
      {"ATTR_VALUE_TYPE_PORT", {"ASSOCIATION_PORT_DEVICE"}},
      {"ATTR_VALUE_TYPE_REMOTE_VOLUME", {"ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER"}},
  };
}

// A set whose rows are all left to its steps lists, per type, its steps'
// operations in step order.
inline TypeLists StepResult(const Operations::OperationSetTable& set) {
  TypeLists lists;
  for (const Operations::EnableStep& step : set.steps) {
    lists[step.typeName].push_back(std::string(step.operationName).substr(10));
  }
  return lists;
}

// Appends part after each type's list so far, keeping only operations
// that have a class; names get their "OPERATION_" prefix back.
inline void Append(TypeLists& lists, const TypeLists& part) {
  for (const auto& entry : part) {
    for (const std::string& shortName : entry.second) {
      const std::string name = "OPERATION_" + shortName;
      if (Operations::MakeOperationCreator(name)) lists[entry.first].push_back(name);
    }
  }
}

inline TypeLists Empty() {
  TypeLists lists;
  for (const char* type : kTypes) lists[type];
  return lists;
}

}  // namespace RegistrationTest

#endif  // QMVLK_OPERATIONS_REGISTRATION_TESTS_REGISTRATION_TEST_SUPPORT_H_
