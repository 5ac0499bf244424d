#include "sal/dialogs/operation_list.h"

#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "sal/dialogs/cache_operations.h"
#include "sal/dialogs/controller_operations.h"
#include "sal/dialogs/delete_selected_arrays.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/drive_selection_operations.h"
#include "sal/event_log.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"

namespace VLKSAL_PRIVATE {

namespace {

// Never listed for a single device.
const char* const kNeverListed[] = {
    "OPERATION_WRITE_REORDER_LOGICAL_DRIVE", "OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME", "OPERATION_READ_SSD_CACHE_STATS",
    "OPERATION_READ_SEP_CONFIGURATION_MODE", "OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE", "OPERATION_READ_SEP_ZONING",
    "OPERATION_WRITE_SET_SEP_ZONING", "OPERATION_WRITE_FAIL_PHYSICAL_DRIVE", "OPERATION_WRITE_SCSI_COMMAND",
    "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO", "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES",
};

bool Listed(const std::string& name, const std::string& category) {
  for (const char* never : kNeverListed) {
    if (name == never) return false;
  }
  if (name == "OPERATION_WRITE_DEVICE_BLINK") {
    return category == VLKSAL::SALTypePhysicalDrive || category == VLKSAL::SALTypeAssignedDrive ||
           category == VLKSAL::SALTypeZephcacheArray;
  }
  return true;
}

const char* const kArrayNeverListed[] = {
    "OPERATION_WRITE_EXPAND_ARRAY", "OPERATION_WRITE_MOVE_ARRAY", "OPERATION_WRITE_SHRINK_ARRAY",
    "OPERATION_WRITE_REPLACE_ARRAY", "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES",
};

}  // namespace

void AddArrayOperations(Common::vector<VLKSAL::Operation>& list, const std::string& arrayId) {
  const DevicePtr array = SALGlobals.m_deviceManager.GetDevice(arrayId);
  if (!array) return;
  for (auto it = array->OperationsBegin(); it != array->OperationsEnd(); ++it) {
    const Common::shared_ptr<Core::DeviceOperation>& operation = *it;
    if (!operation) continue;
    std::string name = operation->name();
    if (operation->type() != Core::DeviceOperation::KIND_WRITE && name != "OPERATION_READ_STORAGE_SYSTEM_INFO") continue;
    bool excluded = false;
    for (const char* never : kArrayNeverListed) excluded = excluded || name == never;
    if (excluded) continue;
    if (name == "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION") {
      name = array->HasAttributeAndIs("ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH")
                 ? "OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH"
                 : "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH";
    }
    list.push_back(VLKSAL::Operation(name));
  }
}

void ListCategoryOperations(const DevicePtr& device, const std::string& category, Common::vector<VLKSAL::Operation>& list) {
  for (auto it = device->OperationsBegin(); it != device->OperationsEnd(); ++it) {
    const Common::shared_ptr<Core::DeviceOperation>& operation = *it;
    if (!operation) continue;
    std::string name = operation->name();
    if (operation->type() != Core::DeviceOperation::KIND_WRITE && name != "OPERATION_READ_STORAGE_SYSTEM_INFO") continue;
    if (!Listed(name, category)) continue;
    if (name == "OPERATION_WRITE_DELETE_ARRAY" &&
        device->HasAttributeAndIs(Interface::StorageMod::Array::ATTR_NAME_ARRAY_TYPE, "ATTR_VALUE_ARRAY_TYPE_CACHE")) {
      name = "OPERATION_WRITE_DELETE_CACHING_ARRAY";
    } else if (name == "OPERATION_WRITE_DELETE_LOGICAL_DRIVE" &&
               device->HasAttributeAndIs(Interface::StorageMod::LogicalDrive::ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")) {
      name = "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE";
    }
    list.push_back(VLKSAL::Operation(name));
  }
}

std::string GetOperationHint(const std::string& operationName) {
  // A name without a row gets an empty row, and the empty hint.
  return SALGlobals.m_operationHints[operationName];
}

std::string GetOperationGroupName(const std::string& category, const VLKSAL::Operation& operation) {
  auto it = SALGlobals.m_operationGroups.find(Common::pair<std::string, std::string>(category, operation.m_Label));
  if (it == SALGlobals.m_operationGroups.end() || it->second.empty()) return "Default Group";
  return it->second;
}

void AddOperationToGroup(Common::vector<VLKSAL::OperationGroup>& groups, const std::string& category,
                         const VLKSAL::Operation& operation) {
  const std::string name = GetOperationGroupName(category, operation);
  for (auto it = groups.begin(); it != groups.end(); ++it) {
    if (it->m_Name == name) {
      it->m_Operations.push_back(operation);
      return;
    }
  }
  VLKSAL::OperationGroup group;
  group.m_Name = name;
  group.m_Operations.push_back(operation);
  groups.push_back(group);
}

Common::vector<VLKSAL::OperationGroup> GroupOperationList(const std::string& category,
                                                          const Common::vector<VLKSAL::Operation>& operations) {
  Common::vector<VLKSAL::OperationGroup> groups;
  for (auto it = operations.begin(); it != operations.end(); ++it) AddOperationToGroup(groups, category, *it);
  return groups;
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

using VLKSAL_PRIVATE::SALGlobals;

Common::vector<Operation> GetOperations() {
  Common::vector<Operation> list;
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  if (manager.AcquireControllerLock(VLKSAL_PRIVATE::DevicePtr(), true)) {
    if (selected.empty()) {
      const VLKSAL_PRIVATE::DevicePtr& master = manager.GetMasterDevice();
      const char* const create = Interface::ConfigMod::ArrayController::OPERATION_WRITE_CREATE_ARRAY;
      if (master && master->HasOperation(create)) list.push_back(Operation(create));
    } else {
      if (selected.size() == 1) {
        const VLKSAL_PRIVATE::DevicePtr device = manager.GetDevice(selected[0]);
        if (device) {
          const std::string category = VLKSAL_PRIVATE::GetDeviceSALType(selected[0]);
          Common::vector<Operation> own;
          if (category == SALTypeCorvexController) {
            // A controller's cache node resolves to the controller too.
            if (VLKSAL_PRIVATE::HasIdSuffix(selected[0], ":CC")) {
              VLKSAL_PRIVATE::AddControllerCacheOperations(own);
            } else {
              VLKSAL_PRIVATE::ListDeviceOperations(own);
            }
          } else if (category == SALTypeCacheManager) {
            VLKSAL_PRIVATE::AddCacheOperations(own);
          } else if (category == SALTypeLogicalArray) {
            VLKSAL_PRIVATE::AddArrayOperations(own, selected[0]);
          } else {
            VLKSAL_PRIVATE::ListCategoryOperations(device, category, own);
          }
          list = own;
        }
      }
      // What the selection offers as a whole: several drives, several
      // arrays.
      const unsigned int bits = VLKSAL_PRIVATE::ClassifySelection();
      if ((bits & 1) != 0) {
        VLKSAL_PRIVATE::AddPhysicalDriveOperations(list);
      } else if ((bits & 2) != 0) {
        VLKSAL_PRIVATE::AddDeleteArraysOperation(list);
      }
    }
  }
  VLKSAL_PRIVATE::LogSALEvent(VLKSAL_PRIVATE::kEventOperationsEnumerated, Common::list<VLKSAL_PRIVATE::DevicePtr>());
  return list;
}

}  // namespace VLKSAL
