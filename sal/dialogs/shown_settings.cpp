#include "sal/dialogs/shown_settings.h"

#include "common/map.h"
#include "sal/dialogs/dialog_session.h"

namespace VLKSAL_PRIVATE {

namespace {

const char* const kSettingsPages[] = {
    "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
    "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS",
};

typedef ShownSetting Setting;
typedef Common::map<std::string, Setting> Settings;

Settings& Shown() { return CurrentDialogSession().shownSettings; }

// Each control the page shows (a suppressed one it does not) with its
// current value and bounds, with those of the controls under every one of
// its values.
void Collect(const VLKSAL::OperationControlList& controls, Settings& settings) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (it->m_Suppressed) continue;
    if (!it->m_Name.empty())
      settings[it->m_Name] =
          Setting{it->GetCurrentValue(), it->m_Label, it->GetProperty("MINIMUM_VALUE"), it->GetProperty("MAXIMUM_VALUE")};
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group)
      Collect(group->second, settings);
  }
}

// Whether text is a decimal number; its value in number.
bool ReadNumber(const std::string& text, unsigned long long& number) {
  if (text.empty() || text.size() > 18) return false;
  number = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    number = number * 10 + static_cast<unsigned long long>(ch - '0');
  }
  return true;
}

// Whether a number answered lies past the bounds the page showed for it.
bool PastItsBounds(const Setting& shown, const std::string& answer) {
  unsigned long long value = 0;
  unsigned long long bound = 0;
  if (!ReadNumber(answer, value)) return false;
  if (ReadNumber(shown.minimum, bound) && value < bound) return true;
  return ReadNumber(shown.maximum, bound) && value > bound;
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
  // A setting the page never showed (a suppressed one too), or a number
  // past the bounds it showed, is refused, nothing written: the controller
  // would take another value than the one asked, or one nobody saw, and
  // tell it as set.
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    const auto shown = Shown().find(it->first);
    if (shown == Shown().end() || PastItsBounds(shown->second, it->second)) {
      refusals.push_back("ATTR_VALUE_STATUS_ARGUMENT_INVALID");
      return false;
    }
  }
  bool kept = true;
  VLKSAL::AnswerList written;
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    const auto shown = Shown().find(it->first);
    const auto read = current.find(it->first);
    // A setting that reads as shown goes as the user sent it.
    if (shown->second.value.empty() || read == current.end() || read->second.value == shown->second.value) {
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
