// The running background tasks of the devices: a logical drive expanding,
// rebuilding, erasing or initialising parity, a physical drive erasing,
// with the percentage done when the device reports one. Read from the
// attributes the information reads stored; no controller command is sent.
//
// The details page uses the same collection for its activity overlay and
// the task messages of its status section.

#ifndef QMVLK_SAL_VIEWS_ACTIVE_TASKS_H_
#define QMVLK_SAL_VIEWS_ACTIVE_TASKS_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "sal/views/sal_categories.h"

namespace VLKSAL {

// The task types are those of sal_categories.h.
inline const char* const ICON_OVERLAY_ACTIVITY_NONE = "ICON_OVERLAY_ACTIVITY_NONE";
inline const char* const ICON_OVERLAY_ACTIVITY_EXPANDING = "ICON_OVERLAY_ACTIVITY_EXPANDING";
inline const char* const ICON_OVERLAY_ACTIVITY_INITIALIZING = "ICON_OVERLAY_ACTIVITY_INITIALIZING";
inline const char* const ICON_OVERLAY_ACTIVITY_ERASING = "ICON_OVERLAY_ACTIVITY_ERASING";
inline const char* const ICON_OVERLAY_ACTIVITY_REBUILD = "ICON_OVERLAY_ACTIVITY_REBUILD";
inline const char* const ICON_OVERLAY_ACTIVITY_REKEY = "ICON_OVERLAY_ACTIVITY_REKEY";

// One running task of one device.
struct ActiveTask {
  ActiveTask() : m_hasProgress(false) {}

  std::string m_deviceId;  // the caller's id for the start device, else the unique id
  std::string m_taskType;  // one of the SALTaskType constants
  bool m_hasProgress;
  std::string m_progress;  // percentage with two decimals, empty without progress
};

// The tasks of the current master device and everything below it; empty
// without a master device.
Common::vector<ActiveTask> GetActiveTasks();
// The tasks of the one selected device, with recurse >= 1 also of the
// devices below it; empty unless exactly one registered device is selected.
Common::vector<ActiveTask> GetActiveTasks(int recurse);

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

// The device's own task, then (with recurse) its children's under their
// unique ids, depth first. A controller's cache id (":CC") is never
// descended.
void CollectActiveTasks(const std::string& id, Common::shared_ptr<Core::Device> device,
                        Common::vector<VLKSAL::ActiveTask>& tasks, bool recurse);
// Appends at most one task: the device's own.
void AddDeviceActiveTask(const std::string& id, const Common::shared_ptr<Core::Device>& device,
                         Common::vector<VLKSAL::ActiveTask>& tasks);

std::string GetActivityOverlayIcon(const VLKSAL::ActiveTask& task);
// "STR_MSG_DEVICE_..._WITH_PROGRESS|LABEL|<id>|<progress>" or the form
// without progress; empty for an unknown task type.
std::string GetActiveTaskMessage(const VLKSAL::ActiveTask& task);

// The percentage cut (not rounded) to two decimals.
void SetActiveTaskProgress(VLKSAL::ActiveTask& task, const std::string& percentage);
void TruncateDecimalText(VLKSAL::ActiveTask& task, const std::string& number, int decimals);
// "%f".
std::string FormatDouble(double value);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_ACTIVE_TASKS_H_
