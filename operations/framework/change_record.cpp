#include "operations/framework/change_record.h"

#include <algorithm>
#include <set>

#include "common/debug_log.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

void AddOnce(std::vector<std::string>& ids, const std::string& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::string Join(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) {
    if (!text.empty()) text += ChangeRecord::kIdSeparator;
    text += id;
  }
  return text;
}

}  // namespace

const char ChangeRecord::kChangedDevices[] = "ChangedDevices";
const char ChangeRecord::kUnchangedDevices[] = "UnchangedDevices";
const char ChangeRecord::kUndoFailed[] = "UndoFailed";
const char ChangeRecord::kChangedHow[] = "ChangedHow";
const char ChangeRecord::kHowCachePairBroken[] = "CachePairBroken";
const char ChangeRecord::kHowSplitUnmarked[] = "SplitUnmarked";

void ChangeRecord::Plan(const std::string& deviceId) { AddOnce(m_planned, deviceId); }

void ChangeRecord::Changed(const std::string& deviceId, Undo undo) {
  AddOnce(m_planned, deviceId);
  AddOnce(m_changed, deviceId);
  if (undo) m_steps.push_back(Step{deviceId, std::move(undo)});
}

void ChangeRecord::ChangedHow(const std::string& deviceId, const char* how, Undo undo) {
  Changed(deviceId, std::move(undo));
  m_how.emplace_back(deviceId, how);
}

bool ChangeRecord::RunUndo(std::vector<std::string>& changed, std::vector<std::string>& unchanged) {
  // A device stays changed when it has a change without an undo step, or
  // one of its undo steps failed.
  std::set<std::string> undoable;
  for (const Step& step : m_steps) undoable.insert(step.deviceId);
  std::set<std::string> stuck;
  for (const std::string& id : m_changed)
    if (undoable.count(id) == 0) stuck.insert(id);
  bool allUndone = !m_undoFailed;
  for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
    if (step->undo()) continue;
    Common::DebugLog::Printf("The earlier state of device %s could not be written back", step->deviceId.c_str());
    stuck.insert(step->deviceId);
    allUndone = false;
  }
  for (const std::string& id : m_planned) (stuck.count(id) != 0 ? changed : unchanged).push_back(id);
  m_planned.clear();
  m_changed.clear();
  m_steps.clear();
  m_undoFailed = false;
  return allUndone;
}

namespace {

// The how lines of the devices in changed.
std::string HowLines(const std::vector<std::pair<std::string, std::string> >& how,
                     const std::vector<std::string>& changed) {
  std::string text;
  for (const auto& entry : how) {
    if (std::find(changed.begin(), changed.end(), entry.first) == changed.end()) continue;
    if (!text.empty()) text += ChangeRecord::kIdSeparator;
    text += entry.first + "\t" + entry.second;
  }
  return text;
}

}  // namespace

bool ChangeRecord::Fail(Core::OperationReturn& result) {
  std::vector<std::string> changed;
  std::vector<std::string> unchanged;
  const std::vector<std::pair<std::string, std::string> > how = m_how;
  m_how.clear();
  const bool allUndone = RunUndo(changed, unchanged);
  const std::string howLines = HowLines(how, changed);
  if (!howLines.empty()) result.SetAttribute(kChangedHow, Core::AttributeValue(howLines));
  if (result.IsSuccess()) result.SetAttribute(Ret::ATTR_NAME_STATUS, Core::AttributeValue(Ret::ATTR_VALUE_STATUS_FAILURE));
  if (!changed.empty()) {
    result.SetAttribute(kChangedDevices, Core::AttributeValue(Join(changed)));
    result.SetAttribute(kUnchangedDevices, Core::AttributeValue(Join(unchanged)));
  }
  if (!allUndone) result.SetAttribute(kUndoFailed, Core::AttributeValue("true"));
  return allUndone;
}

bool ChangeRecord::FailInto(ChangeRecord& outer) {
  std::vector<std::string> changed;
  std::vector<std::string> unchanged;
  const std::vector<std::pair<std::string, std::string> > how = m_how;
  m_how.clear();
  const bool allUndone = RunUndo(changed, unchanged);
  for (const std::string& id : changed) outer.Changed(id);
  for (const auto& entry : how)
    if (std::find(changed.begin(), changed.end(), entry.first) != changed.end()) outer.m_how.push_back(entry);
  if (!allUndone) outer.m_undoFailed = true;
  return allUndone;
}

std::vector<std::string> ChangeRecord::Ids(const std::string& text) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(kIdSeparator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) ids.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

}  // namespace Operations
