// The warnings and questions of the dialogs that clear the configuration or
// the reserved sectors and delete arrays, and the notes of the array
// accelerator and the drives' write cache.

#include <initializer_list>
#include <string>

#include "common/vector.h"
#include "sal/dialogs/note_branches.h"

namespace VLKSAL_PRIVATE {

namespace {

void Add(NotesContext& c, const char* level, const char* text) {
  c.messages.push_back(VLKSAL::OperationMessage(level, text));
}

void AddList(NotesContext& c, const char* level, std::initializer_list<const char*> texts) {
  Common::vector<std::string> list;
  for (const char* text : texts) list.push_back(text);
  c.messages.push_back(VLKSAL::OperationMessage(level, list));
}

// True at the first direct child that is a logical drive.
bool HoldsLogicalDrive(const Common::shared_ptr<Core::Device>& array) {
  if (!array) return false;
  for (auto it = array->ChildrenBegin(); it != array->ChildrenEnd(); ++it) {
    if (*it && (*it)->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") return true;
  }
  return false;
}

}  // namespace

void ClearDeleteAndCacheNotes(NotesContext& c) {
  const std::string& op = c.operation;
  if (op == "OPERATION_WRITE_CLEAR_CONFIGURATION") {
    AddList(c, "CONFIRMCRITICAL",
            {"STR_WARNING_CLEAR_CONFIG_1", "STR_WARNING_CLEAR_CONFIG_2", "STR_WARNING_CLEAR_CONFIG_3"});
    Add(c, "CONFIRMNOTE", "STR_WARNING_CLEAR_CONFIG_QUESTION");
  } else if (op == "OPERATION_WRITE_CLEAR_RIS") {
    Add(c, "CONFIRMNOTE", "STR_WARNING_CLEAR_RIS_QUESTION");
  } else if (op == "OPERATION_WRITE_DELETE_ARRAY") {
    if (HoldsLogicalDrive(c.target)) {
      AddList(c, "CONFIRMCRITICAL", {"STR_WARNING_DELETE_ARRAY"});
      Add(c, "CONFIRMNOTE", "STR_WARNING_DELETE_ARRAY_QUESTION");
    } else {
      Add(c, "CONFIRMCRITICAL", "STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE");
      Add(c, "CONFIRMNOTE", "STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE_QUESTION");
    }
  } else if (op == "OPERATION_WRITE_DELETE_CACHING_ARRAY") {
    Add(c, "CONFIRMCRITICAL", "STR_WARNING_DELETE_ZEPHCACHE_ARRAY");
    Add(c, "CONFIRMNOTE", "STR_WARNING_DELETE_ZEPHCACHE_ARRAY_QUESTION");
  } else if (op == "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR") {
    Add(c, "NOTE", "STR_NOTE_NO_BATTERY_WRITE_CACHE_WARNING");
  } else if (op == "OPERATION_WRITE_SET_DRIVE_WRITE_CACHE") {
    Add(c, "WARNING", "STR_NOTE_DRIVE_WRITE_CACHE");
  }
}

}  // namespace VLKSAL_PRIVATE
