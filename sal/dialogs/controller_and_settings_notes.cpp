// The notes of the controller mode switches, the power and port modes,
// and of the boot, identification-LED, join, read-cache, alignment, SSD
// caching parameter and cache-module recovery dialogs.

#include <string>

#include "sal/dialogs/cache_volume_predicates.h"
#include "sal/dialogs/note_branches.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

using VLKSAL::OperationMessage;

// The controller mode switches and their cancellations: each asks with
// "STR_NOTE_" and the operation's name after "OPERATION_WRITE_".
const struct {
  const char* operation;
  const char* note;
} kModeSwitches[] = {
    {"OPERATION_WRITE_ENABLE_CORVEX", "STR_NOTE_ENABLE_CORVEX"},
    {"OPERATION_WRITE_ENABLE_CORVEX_CANCEL", "STR_NOTE_ENABLE_CORVEX_CANCEL"},
    {"OPERATION_WRITE_ENABLE_RAID", "STR_NOTE_ENABLE_RAID"},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", "STR_NOTE_ENABLE_RAID_CANCEL"},
    {"OPERATION_WRITE_ENABLE_HBA", "STR_NOTE_ENABLE_HBA"},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", "STR_NOTE_ENABLE_HBA_CANCEL"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", "STR_NOTE_ENABLE_HBA_RAID"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", "STR_NOTE_ENABLE_HBA_RAID_CANCEL"},
};

void Add(NotesContext& c, const char* level, const std::string& text) { c.messages.push_back(OperationMessage(level, text)); }

// "STR_NOTE_ARRAY_RESYNC|<this array>|<the array joined>"; the array
// joined is the default of the page's selection. Without that control, or
// for an id the registry does not hold, its label is empty.
std::string JoinNote(NotesContext& c) {
  const std::string first = c.target ? c.target->GetValueFor("ATTR_NAME_ARRAY_LABEL") : std::string();
  std::string second;
  if (const VLKSAL::OperationControl* id = c.page.FindControl("ATTR_NAME_UNIQUE_ID", false)) {
    if (const Common::shared_ptr<Core::Device> other = SALGlobals.m_deviceManager.GetDevice(id->GetDefaultValue()))
      second = other->GetValueFor("ATTR_NAME_ARRAY_LABEL");
  }
  std::string text = "STR_NOTE_ARRAY_RESYNC|";
  text.append(first).append("|").append(second);
  return text;
}

}  // namespace

void ControllerModeNotes(NotesContext& c) {
  const std::string& op = c.operation;
  if (op == "OPERATION_WRITE_SET_POWER_MODE") {
    Add(c, "NOTE", "STR_NOTE_SET_POWER_MODE_CHANGE_REBOOT");
    Add(c, "NOTE", "STR_NOTE_SET_POWER_MODE_CONFIG_CHANGE_REBOOT");
  } else if (op == "OPERATION_WRITE_SET_PORT_MODE") {
    Add(c, "NOTE", "STR_NOTE_SET_PORT_MODE");
    Add(c, "NOTE", "STR_NOTE_SET_PORT_MODE_REBOOT");
    if (!c.target || !c.target->HasAttributeAndIs("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_CORVEX"))
      Add(c, "WARNING", "STR_WARNING_SET_PORT_MODE_HBA");
  } else if (op == "OPERATION_WRITE_SET_ALL_PORTS_MODE") {
    Add(c, "NOTE", "STR_NOTE_SET_PORT_MODE");
    Add(c, "NOTE", "STR_NOTE_SET_PORTS_MODE_REBOOT");
    Add(c, "WARNING", "STR_WARNING_SET_PORT_MODE_HBA");
  } else {
    for (const auto& modeSwitch : kModeSwitches) {
      if (op != modeSwitch.operation) continue;
      Add(c, "CONFIRM", modeSwitch.note);
      Add(c, "CONFIRMNOTE", "STR_CONFIRM_CONTINUE");
      break;
    }
  }
}

void BootLedJoinAndCacheNotes(NotesContext& c) {
  const std::string& op = c.operation;
  if (op == "OPERATION_WRITE_DEVICE_BLINK" || op == "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS") {
    if (c.page.FindControl("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS", false))
      Add(c, "NOTE", "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_PREVIOUS_WILL_BE_OFF");
  } else if (op == "OPERATION_WRITE_JOIN_ARRAY") {
    Add(c, "NOTE", JoinNote(c));
  } else if (op == "OPERATION_WRITE_SET_SPLIT_READCACHE") {
    Add(c, "NOTE", "STR_NOTE_READ_CACHE_MEMORY");
    Add(c, "NOTE", "STR_NOTE_REBOOT_REQUIRED");
    Add(c, "NOTE", "STR_NOTE_SPLITCACHE_READ_LINUX");
  } else if (op == "OPERATION_WRITE_SET_BOOT_CONTROLLER") {
    Add(c, "WARNING", "STR_WARNING_SET_BOOT_CONTROLLER");
  } else if (op == "OPERATION_WRITE_ALIGN_LOGICAL_DRIVES") {
    Add(c, "CONFIRMNOTE", "STR_WARNING_ALIGN_LOGICAL_DRIVES_1");
  } else if (op == "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS") {
    Add(c, "NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK");
    if (CacheLogicalDriveIsRaid0(c.target)) Add(c, "NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0");
  } else if (op == "OPERATION_WRITE_SET_BOOT_VOLUME") {
    Add(c, "NOTE", "HELP_NOTE_OPERATION_LEGACY_BIOS_ONLY");
  } else if (op == "OPERATION_WRITE_RECOVER_CACHE_MODULE") {
    Add(c, "WARNING", "STR_WARNING_RECOVER_CACHE_MODULE");
    Add(c, "CONFIRMNOTE", "STR_WARNING_RECOVER_CACHE_MODULE_QUESTION");
  }
}

}  // namespace VLKSAL_PRIVATE
