/*
 * Walks the device tree from the master device or the one selected device and turns stored status
 * attributes into a flat list of running tasks. CollectActiveTasks does the walk,
 * AddDeviceActiveTask picks the rules by device type, and AppendTask fills in the entry, its
 * percentage cut to two decimals as text. The icon and message functions work from such an entry
 * alone, without the device. Shared state is read only in the two GetActiveTasks forms, through
 * SALGlobals.
 */
#include "sal/views/active_tasks.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/attributes/nimbmod_device.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> DevicePtr;

// A null progressName makes a task without progress: m_hasProgress stays false from the
// constructor and device is not touched. With a name the flag is set whatever the attribute holds,
// so a text that starts with no number shows as "0.00".
void AppendTask(const std::string& id, const char* type, const DevicePtr& device, const char* progressName,
                Common::vector<VLKSAL::ActiveTask>& tasks) {
  VLKSAL::ActiveTask task;
  task.m_deviceId = id;
  task.m_taskType = type;
  if (progressName != nullptr) {
    task.m_hasProgress = true;
    SetActiveTaskProgress(task, device->GetValueFor(progressName));
  }
  tasks.push_back(task);
}

// The branches are tried in order and the first that applies ends the search, which keeps a drive
// to one task at most. A drive that is recovering while its parity attribute reports an
// initialisation is thus listed as a rebuild only.
void AddLogicalDriveTask(const std::string& id, const DevicePtr& drive, Common::vector<VLKSAL::ActiveTask>& tasks) {
  const char* const status = "ATTR_NAME_STATUS";
  if (drive->HasAttributeAndIs(status, "ATTR_VALUE_STATUS_EXPANDING") ||
      drive->HasAttributeAndIs(status, "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING") ||
      drive->HasAttributeAndIs(status, "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION")) {
    // An expansion without its percentage is not shown as running.
    if (drive->HasAttribute("ATTR_NAME_EXPAND_PERCENT_COMPLETE")) {
      AppendTask(id, VLKSAL::SALTaskTypeExpansion, drive, "ATTR_NAME_EXPAND_PERCENT_COMPLETE", tasks);
    }
    return;
  }
  if (drive->HasAttributeAndIs(status, "ATTR_VALUE_STATUS_RECOVERING")) {
    const char* const percent = "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE";
    // A rebuild is listed even without a percentage; the null name then leaves the progress out.
    AppendTask(id, VLKSAL::SALTaskTypeRebuild, drive, drive->HasAttribute(percent) ? percent : nullptr, tasks);
    return;
  }
  if (drive->HasAttribute("ATTR_NAME_ERASE_STATUS")) {
    // Any erase status decides: only an erase in progress is a task.
    if (drive->HasAttributeAndIs("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING")) {
      AppendTask(id, VLKSAL::SALTaskTypeErasing, drive, "ATTR_NAME_ERASE_PERCENT_COMPLETE", tasks);
    }
    return;
  }
  const bool rapid = drive->HasAttributeAndIs(status, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS");
  if (rapid || drive->HasAttributeAndIs("ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                                        "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS")) {
    const char* percent = nullptr;
    // The extended percentage counts only for the rapid form. A rapid drive with both attributes
    // uses the extended one, a drive that is not rapid uses the plain one, and with no usable
    // attribute percent stays null and the task has no progress.
    if (rapid && drive->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED")) {
      percent = "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED";
    } else if (drive->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE")) {
      percent = "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE";
    }
    AppendTask(id, VLKSAL::SALTaskTypeInitialization, drive, percent, tasks);
  }
}

// The decimal number at the start of text: blanks, a sign, digits with an
// optional point and an optional exponent; 0 when it starts with none.
// Hexadecimal, "inf" and "nan" forms are not numbers here.
double LeadingDecimal(const std::string& text) {
  // end passes the blanks and the sign and then marks where the digits must begin; stop moves on
  // to the end of the accepted text. strtod gets only that prefix, because on its own it would
  // also read forms such as "0x1F", which this scan cuts to "0".
  std::string::size_type end = 0;
  while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) != 0) ++end;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  // Gives back its own argument when no digit stands there, which is how the callers below detect
  // an empty run.
  auto digitsFrom = [&text](std::string::size_type at) {
    std::string::size_type stop = at;
    while (stop < text.size() && std::isdigit(static_cast<unsigned char>(text[stop])) != 0) ++stop;
    return stop;
  };
  const std::string::size_type whole = digitsFrom(end);
  std::string::size_type stop = whole;
  bool anyDigit = whole > end;
  if (stop < text.size() && text[stop] == '.') {
    stop = digitsFrom(stop + 1);
    // Digits on one side of the point are enough: "5." and ".5" both pass, while a lone "." leaves
    // stop at whole + 1 and gives 0.
    anyDigit = anyDigit || stop > whole + 1;
  }
  if (!anyDigit) return 0.0;
  if (stop < text.size() && (text[stop] == 'e' || text[stop] == 'E')) {
    std::string::size_type exponent = stop + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::string::size_type exponentEnd = digitsFrom(exponent);
    // The exponent is taken only when digits follow it: "12e3" is read whole, "12e+" stops after
    // "12".
    if (exponentEnd > exponent) stop = exponentEnd;
  }
  return std::strtod(text.substr(0, stop).c_str(), nullptr);
}

}  // namespace

void AddDeviceActiveTask(const std::string& id, const DevicePtr& device, Common::vector<VLKSAL::ActiveTask>& tasks) {
  if (!device) return;
  // Other device types add nothing themselves, but CollectActiveTasks still descends through them
  // to the drives below.
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
    AddLogicalDriveTask(id, device, tasks);
  } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
    if (device->HasAttributeAndIs("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING")) {
      const char* const percent = "ATTR_NAME_ERASE_PERCENT_COMPLETE";
      AppendTask(id, VLKSAL::SALTaskTypeErasing, device, device->HasAttribute(percent) ? percent : nullptr, tasks);
    }
  }
}

void CollectActiveTasks(const std::string& id, DevicePtr device, Common::vector<VLKSAL::ActiveTask>& tasks,
                        bool recurse) {
  AddDeviceActiveTask(id, device, tasks);
  if (!recurse || !device) return;
  // The device's own task is already added here; only its children are skipped. The length check
  // comes first because size() - 3 is unsigned and would wrap for a shorter id.
  if (id.size() >= 3 && id.compare(id.size() - 3, 3, ":CC") == 0) return;
  for (auto child = device->ChildrenBegin(); child != device->ChildrenEnd(); ++child) {
    const std::string childId = (*child)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    CollectActiveTasks(childId, *child, tasks, true);
  }
}

std::string GetActivityOverlayIcon(const VLKSAL::ActiveTask& task) {
  const std::string& type = task.m_taskType;
  // m_taskType is a std::string, so these comparisons go by text and not by pointer.
  if (type == VLKSAL::SALTaskTypeExpansion) return VLKSAL::ICON_OVERLAY_ACTIVITY_EXPANDING;
  if (type == VLKSAL::SALTaskTypeInitialization) return VLKSAL::ICON_OVERLAY_ACTIVITY_INITIALIZING;
  if (type == VLKSAL::SALTaskTypeErasing) return VLKSAL::ICON_OVERLAY_ACTIVITY_ERASING;
  if (type == VLKSAL::SALTaskTypeRebuild) return VLKSAL::ICON_OVERLAY_ACTIVITY_REBUILD;
  if (type == VLKSAL::SALTaskTypeRekey) return VLKSAL::ICON_OVERLAY_ACTIVITY_REKEY;
  return VLKSAL::ICON_OVERLAY_ACTIVITY_NONE;
}

std::string GetActiveTaskMessage(const VLKSAL::ActiveTask& task) {
  const std::string& type = task.m_taskType;
  const char* stem = nullptr;
  bool withProgress = task.m_hasProgress;
  if (type == VLKSAL::SALTaskTypeExpansion) {
    stem = "STR_MSG_DEVICE_EXPANDING";
    // An expansion is worded with progress whatever m_hasProgress says, in line with
    // AddLogicalDriveTask, which lists one only when it has a percentage.
    withProgress = true;
  } else if (type == VLKSAL::SALTaskTypeInitialization) {
    stem = "STR_MSG_DEVICE_INITIALIZING";
  } else if (type == VLKSAL::SALTaskTypeErasing) {
    stem = "STR_MSG_DEVICE_ERASING";
  } else if (type == VLKSAL::SALTaskTypeRebuild) {
    stem = "STR_MSG_DEVICE_REBUILDING";
  } else if (type == VLKSAL::SALTaskTypeRekey) {
    stem = "STR_MSG_DEVICE_REKEYING";
  } else {
    return std::string();
  }
  std::string message(stem);
  if (withProgress) message.append("_WITH_PROGRESS");
  message.append("|LABEL|").append(task.m_deviceId);
  if (withProgress) message.append("|").append(task.m_progress);
  return message;
}

void SetActiveTaskProgress(VLKSAL::ActiveTask& task, const std::string& percentage) {
  TruncateDecimalText(task, percentage, 2);
}

// With two decimals, "45.678" is scaled to 4567.8, floor makes it 4567, the division gives 45.67,
// "%f" prints "45.670000" and the cut keeps "45.67". Zeros are kept, so "7" becomes "7.00".
void TruncateDecimalText(VLKSAL::ActiveTask& task, const std::string& number, int decimals) {
  double value = LeadingDecimal(number);
  double scale = 1.0;
  for (int d = 0; d < decimals; ++d) scale *= 10.0;
  value = std::floor(value * scale) / scale;
  const std::string text = FormatDouble(value);
  const std::string::size_type point = text.find('.');
  std::string kept = text.substr(0, point);
  // The appended part includes the point, hence the 1 +. With decimals 0 the point goes too; above
  // six nothing more is gained, as "%f" prints six.
  if (decimals >= 1 && point != std::string::npos) kept.append(text, point, 1 + static_cast<std::string::size_type>(decimals));
  task.m_progress = kept;
}

std::string FormatDouble(double value) {
  // The largest double has 309 digits before the point, so with sign, point and six decimals it
  // still fits.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

Common::vector<ActiveTask> GetActiveTasks() {
  Common::vector<ActiveTask> tasks;
  const Common::shared_ptr<Core::Device> master = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetMasterDevice();
  if (!master) return tasks;
  VLKSAL_PRIVATE::CollectActiveTasks(master->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID), master,
                                     tasks, true);
  return tasks;
}

Common::vector<ActiveTask> GetActiveTasks(int recurse) {
  Common::vector<ActiveTask> tasks;
  const Common::vector<std::string>& selected = VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds;
  if (selected.size() != 1) return tasks;
  const std::string id = selected[0];
  const Common::shared_ptr<Core::Device> device = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetDevice(id);
  if (!device) return tasks;
  // recurse is a number here but a switch below: 0 or less reports the device alone, while 1 and 5
  // both take the subtree.
  VLKSAL_PRIVATE::CollectActiveTasks(id, device, tasks, recurse >= 1);
  return tasks;
}

}  // namespace VLKSAL
