// The notes of the SSD caching dialogs (creating a caching array or
// logical drive, deleting a caching logical drive, the last one naming its
// caching array) and of switching an array's I/O bypass path.

#include <string>

#include "core/device_finder.h"
#include "sal/dialogs/note_branches.h"

namespace VLKSAL_PRIVATE {

namespace {

using VLKSAL::OperationMessage;

void Add(NotesContext& c, const char* level, const std::string& text) { c.messages.push_back(OperationMessage(level, text)); }

bool IsLastLogicalDriveOf(const Common::shared_ptr<Core::Device>& cachingArray) {
  if (!cachingArray) return false;
  Core::DeviceFinder finder(cachingArray);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  return drives.size() == 1;
}

}  // namespace

void CachingNotes(NotesContext& c) {
  const std::string& op = c.operation;
  if (op == "OPERATION_WRITE_CREATE_CACHING_ARRAY") {
    Add(c, "NOTE", "STR_NOTE_SELECT_DRIVES_FOR_ZEPHCACHE");
    Add(c, "NOTE", "STR_NOTE_ZEPHCACHE_ARRAY_NO_LD");
    Add(c, "NOTE", "STR_NOTE_ENABLE_ZEPHCACHE_AFTER_CACHE_CREATION");
  } else if (op == "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE") {
    Add(c, "NOTE", "STR_NOTE_ZEPHCACHE_PERFORMACE_IMPROVEMENT");
    Add(c, "NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK");
    Add(c, "NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0");
  } else if (op == "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE") {
    Add(c, "CONFIRMCRITICAL", "STR_WARNING_DISABLE_ZEPHCACHE");
    const Common::shared_ptr<Core::Device> array = c.target ? c.target->GetParent() : Common::shared_ptr<Core::Device>();
    if (IsLastLogicalDriveOf(array)) {
      std::string text = "STR_WARNING_DELETE_LAST_CACHE_LUN|";
      text.append(array->GetValueFor("ATTR_NAME_ARRAY_LABEL"));
      Add(c, "CONFIRMCRITICAL", text);
    }
    Add(c, "CONFIRMNOTE", "STR_WARNING_DISABLE_ZEPHCACHE_QUESTION");
  } else if (op == "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH") {
    Add(c, "NOTE", "STR_NOTE_GRAVLO");
  } else if (op == "OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH") {
    const Common::shared_ptr<Core::Device> controller =
        c.target ? c.target->GetParent() : Common::shared_ptr<Core::Device>();
    const bool dunmoor = controller &&
                         controller->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
                         controller->HasAttributeAndIs("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA");
    Add(c, "NOTE", dunmoor ? "STR_NOTE_DISABLE_GRAVLO_DUNMOOR_HBA" : "STR_NOTE_DISABLE_GRAVLO");
  }
}

}  // namespace VLKSAL_PRIVATE
