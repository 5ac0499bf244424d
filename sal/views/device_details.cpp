/*
 * Turns a device id, or the current selection, into a details page made of titled sections of
 * rows. GetDeviceDetails hands the request to DevicePage, which finds the device, refreshes it if
 * asked, lets TypePage choose a builder by device type, and then adds to the result. The order
 * matters: the refresh comes before any builder reads the device, and the activity rows go into
 * the first section before the status section is appended. A selection of two or more devices
 * leaves this path early through SelectionPage and gets neither activity rows nor a status
 * section.
 */
#include "sal/views/device_details.h"

#include <string>

#include "common/list.h"
#include "core/attributes/nimbmod_device.h"
#include "sal/event_log.h"
#include "sal/sal_globals.h"
#include "sal/views/active_tasks.h"
#include "sal/views/adapter_port_tape_records.h"
#include "sal/views/array_record.h"
#include "sal/views/cache_records.h"
#include "sal/views/controller_record.h"
#include "sal/views/drive_selection_summary.h"
#include "sal/views/encryption_manager.h"
#include "sal/views/logical_drive_record.h"
#include "sal/views/physical_drive_record.h"
#include "sal/views/selection_classification.h"
#include "sal/views/ssd_cache_pages.h"
#include "sal/views/status_evaluation.h"
#include "sal/views/storage_enclosure_record.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> DevicePtr;

// The size test comes first because the subtraction is unsigned and would wrap for an id shorter
// than the suffix.
bool EndsWith(const std::string& id, const char* suffix) {
  const std::string tail(suffix);
  return id.size() >= tail.size() && id.compare(id.size() - tail.size(), tail.size(), tail) == 0;
}

// The page of the device's type; empty for a type without a page.
VLKSAL::DevicePropertySections TypePage(const std::string& id, const DevicePtr& device, int detail) {
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  // The id's suffix counts for this type alone; a failed controller gets the plain controller page
  // whatever its id ends in.
  if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
    // A controller's views resolve to the controller; their suffix tells
    // them apart.
    if (EndsWith(id, ":CC")) return GetControllerCacheDetails(device, detail);
    if (EndsWith(id, ":CM")) return GetCacheManagerDetails(device, detail);
    if (EndsWith(id, ":EM")) return GetEncryptionManagerDetails(device, detail);
    return GetControllerDetails(device, detail);
  }
  if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER") return GetControllerDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_HBA") return GetHostBusAdapterDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_ARRAY") return GetArrayDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") return GetLogicalDriveDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
      type == "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE") {
    return GetPhysicalDriveDetails(device, detail);
  }
  if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE") return GetStorageEnclosureDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_TAPE_DRIVE") return GetTapeDriveDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_DISK_EXTENT") return GetPartitionDetails(device, detail);
  if (type == "ATTR_VALUE_TYPE_PORT") return GetPortDetails(device, detail);
  return VLKSAL::DevicePropertySections();
}

// The header's activity: the first task's percentage, when it has one,
// then its overlay icon.
void AddActivityRows(const std::string& id, const DevicePtr& device, VLKSAL::DevicePropertySections& page) {
  // Without a section there is no header to write to, and page[0] below would be out of range.
  if (page.empty()) return;
  std::string overlay = VLKSAL::ICON_OVERLAY_ACTIVITY_NONE;
  Common::vector<VLKSAL::ActiveTask> tasks;
  // The last argument keeps the search to the device itself at every detail level, so a task
  // running on a child does not show in this header.
  CollectActiveTasks(id, device, tasks, false);
  VLKSAL::DevicePropertyRows& header = page[0].second;
  if (!tasks.empty()) {
    overlay = GetActivityOverlayIcon(tasks[0]);
    if (!tasks[0].m_progress.empty()) AppendRow(header, "COMPLETION_PERCENTAGE", tasks[0].m_progress);
  }
  // Added even when no task runs, then with the "none" icon; only the percentage row is optional.
  AppendRow(header, ICON_OVERLAY_ACTIVITY, overlay);
}

void AddStatusSection(const std::string& id, const DevicePtr& device, int detail,
                      VLKSAL::DevicePropertySections& page) {
  const bool subtree = detail > 1;
  Common::vector<VLKSAL::ActiveTask> tasks;
  CollectActiveTasks(id, device, tasks, subtree);
  std::string taskCodes;
  std::string taskMessages;
  unsigned long numbered = 0;
  // Numbers run over the tasks that have a message, not over all tasks. Three tasks with the
  // messages "A", "" and "B" give the codes "1|2" and the messages "A||B", while the task count is
  // still 3.
  for (auto task = tasks.begin(); task != tasks.end(); ++task) {
    const std::string message = GetActiveTaskMessage(*task);
    if (message.empty()) continue;  // counted, but without a number
    if (numbered > 0) {
      taskCodes.append("|");
      taskMessages.append("||");
    }
    ++numbered;
    taskCodes.append(std::to_string(numbered));
    taskMessages.append(message);
  }
  const unsigned long taskCount = tasks.size();

  _StatusSummary summary;
  EvaluateStatusMessages(id, device, summary, subtree);
  GroupedStatusMessages lists = GroupStatusMessagesByLevel(summary);
  const unsigned int info = LevelCount(summary, kStatusInfo);
  const unsigned int warn = LevelCount(summary, kStatusWarn);
  const unsigned int fail = LevelCount(summary, kStatusFail);
  const unsigned int fatal = LevelCount(summary, kStatusFatal);
  // Tasks count towards the total beside the four levels: 1 info, 2 warnings, no failure, 1 fatal
  // and 3 tasks make 7.
  const unsigned int total = info + warn + fail + fatal + static_cast<unsigned int>(taskCount);

  VLKSAL::DevicePropertySection section;
  section.first = STATUS;
  AppendRow(section.second, STATUS_COUNT_TOTAL, std::to_string(total));
  AppendRow(section.second, STATUS_COUNT_TASKS, std::to_string(taskCount));
  AppendRow(section.second, STATUS_COUNT_INFO, std::to_string(info));
  AppendRow(section.second, STATUS_COUNT_WARN, std::to_string(warn));
  AppendRow(section.second, STATUS_COUNT_FAIL, std::to_string(fail));
  AppendRow(section.second, STATUS_COUNT_FATAL, std::to_string(fatal));
  AddStatusMessageLists(section, lists, kStatusInfo, STATUS_CODES_INFO, STATUS_MESSAGES_INFO);
  AddStatusMessageLists(section, lists, kStatusWarn, STATUS_CODES_WARN, STATUS_MESSAGES_WARN);
  AddStatusMessageLists(section, lists, kStatusFail, STATUS_CODES_FAIL, STATUS_MESSAGES_FAIL);
  AddStatusMessageLists(section, lists, kStatusFatal, STATUS_CODES_FATAL, STATUS_MESSAGES_FATAL);
  AppendRow(section.second, STATUS_CODES_TASKS, taskCodes);
  AppendRow(section.second, STATUS_MESSAGES_TASKS, taskMessages);
  page.push_back(section);
}

// The page of a selection of several devices: the drive-selection
// summary when every one is an unassigned drive (the master device
// refreshed first when asked), and the number selected when nothing else
// fills the page.
VLKSAL::DevicePropertySections SelectionPage(unsigned long selected, bool refresh) {
  VLKSAL::DevicePropertySections page;
  // Bit 0 of the classification marks a selection made up of unassigned drives. The refresh goes
  // to the master device, not to the selected drives one by one.
  if ((ClassifySelection() & 1) != 0) {
    const DevicePtr master = SALGlobals.m_deviceManager.GetMasterDevice();
    if (refresh && master) SALGlobals.m_deviceManager.RefreshDevice(master);
    AddDriveSelectionSummary(page);
  }
  // The summary may add nothing, so the plain count is decided by the page still being empty, not
  // by the classification.
  if (!page.empty()) return page;
  VLKSAL::DevicePropertySection summary;
  summary.first = STR_LESS_INFO;
  AppendRow(summary.second, "STR_SELECTED", std::to_string(selected));
  page.push_back(summary);
  return page;
}

// Takes the id by value because an empty one is replaced by the selected device's id below.
VLKSAL::DevicePropertySections DevicePage(std::string id, int level, bool refresh) {
  VLKSAL::DevicePropertySections page;
  int detail = level;
  // Level 12 means detail 2 with a refresh and level 10 means detail 0 with a refresh, while level
  // 9 stays detail 9 and leaves the caller's refresh flag as it is.
  if (level > 9) {
    detail = level - 10;
    refresh = true;
  }
  if (id.empty()) {
    const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
    // No selection gives an empty page; exactly one selected device is handled as if its id had
    // been passed in.
    if (selected.empty()) return page;
    if (selected.size() >= 2) return SelectionPage(selected.size(), refresh);
    id = selected[0];
  }
  const DevicePtr device = SALGlobals.m_deviceManager.GetDevice(id);
  if (!device) return page;
  if (refresh) SALGlobals.m_deviceManager.RefreshDevice(device);
  page = TypePage(id, device, detail);
  AddActivityRows(id, device, page);
  // This does not depend on the type having a page: for a type without one, the status section
  // becomes the first and only section. It has to follow AddActivityRows, which would otherwise
  // take it for the header.
  if (detail >= 1) AddStatusSection(id, device, detail, page);
  return page;
}

}  // namespace

void AddStatusMessageLists(VLKSAL::DevicePropertySection& section, GroupedStatusMessages& lists, unsigned int level,
                           const std::string& codesKey, const std::string& messagesKey) {
  // Grows the caller's lists so that the index below exists: level 3 with two lists present
  // resizes to four, the new ones empty. The reference to the entry list is taken after this,
  // since a resize can move the elements.
  if (lists.size() <= level) lists.resize(level + 1);
  const Common::vector<Common::pair<int, std::string> >& entries = lists[level];
  std::string codes;
  std::string messages;
  // Codes and messages stay in step, one of each per entry, but with different separators: the
  // entries (5, "a") and (7, "b") give "5|7" and "a||b".
  for (unsigned int i = 0; i < entries.size(); ++i) {
    if (i > 0) {
      codes.append("|");
      messages.append("||");
    }
    codes.append(std::to_string(entries[i].first));
    messages.append(entries[i].second);
  }
  AppendRow(section.second, codesKey, codes);
  AppendRow(section.second, messagesKey, messages);
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

// The event is logged after the page is built, with an empty device list, and also when the page
// came back empty.
DevicePropertySections GetDeviceDetails(const std::string& id, int level, bool refresh) {
  const DevicePropertySections page = VLKSAL_PRIVATE::DevicePage(id, level, refresh);
  VLKSAL_PRIVATE::LogSALEvent(VLKSAL_PRIVATE::kEventDetailsRequested, Common::list<Common::shared_ptr<Core::Device> >());
  return page;
}

}  // namespace VLKSAL
