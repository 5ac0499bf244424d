#include "sal/dialogs/shown_settings.h"

#include "common/map.h"

namespace VLKSAL_PRIVATE {

namespace {

const char* const kSettingsPages[] = {
    "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
    "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS",
};

struct Setting {
  std::string value;
  std::string label;
};
typedef Common::map<std::string, Setting> Settings;

Settings& Shown() {
  static Settings settings;
  return settings;
}

// Each control's current value, with those of the controls under every
// one of its values.
void Collect(const VLKSAL::OperationControlList& controls, Settings& settings) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    const std::string value = it->GetCurrentValue();
    if (!it->m_Name.empty() && !value.empty()) settings[it->m_Name] = Setting{value, it->m_Label};
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group)
      Collect(group->second, settings);
  }
}

}  // namespace

bool IsSettingsPage(const std::string& operation) {
  for (const char* name : kSettingsPages) {
    if (operation == name) return true;
  }
  return false;
}

void RememberShownSettings(const std::string& operation, const VLKSAL::OperationPagePtr& page) {
  Shown().clear();
  if (IsSettingsPage(operation) && page) Collect(page->m_Controls, Shown());
}

bool KeepOtherClientsSettings(const std::string& operation, const VLKSAL::OperationPagePtr& now,
                              VLKSAL::AnswerList& arguments, Common::vector<std::string>& refusals) {
  if (!IsSettingsPage(operation)) return true;
  Settings current;
  if (now) Collect(now->m_Controls, current);
  bool kept = true;
  VLKSAL::AnswerList written;
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    const auto shown = Shown().find(it->first);
    const auto read = current.find(it->first);
    // A setting that was not shown as a value, or that reads as shown,
    // goes as the user sent it.
    if (shown == Shown().end() || read == current.end() || read->second.value == shown->second.value) {
      written.push_back(*it);
      continue;
    }
    // Another client changed it since the page was opened.
    if (it->second == shown->second.value) continue;
    if (it->second != read->second.value) {
      refusals.push_back(shown->second.label + ":");
      refusals.push_back(read->second.value);
      kept = false;
    }
    written.push_back(*it);
  }
  if (kept) arguments = written;
  return kept;
}

}  // namespace VLKSAL_PRIVATE
