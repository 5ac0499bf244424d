// The checks of the array-accelerator dialog (a cache ratio that cannot
// change, turning off the no-battery write cache), of the split-mirror
// dialogs (the drives the page chose, nothing asked) and of creating a
// caching array (always asked once: what caching turns off).

#include <string>

#include "common/string_utils.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/validation_families.h"

namespace VLKSAL_PRIVATE {

namespace {

using VLKSAL::Answer;

const char kUniqueId[] = "ATTR_NAME_UNIQUE_ID";

// What caching turns off: the heading, then the features as a list.
const char* const kCachingDisablesFeatures[] = {
    "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_1",  "HTML_BEGIN_UL",
    "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_2",  "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_3",
    "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_4",  "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_5",
    "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_6",  "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_7",
    "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_8",  "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_9",
    "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_10", "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_11",
    "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_12", "HTML_END_UL",
};

void Accelerator(ValidationContext& c) {
  std::size_t selected = 0;
  std::string noBattery;
  for (auto it = c.answers.begin(); it != c.answers.end(); ++it) {
    if (it->first == kUniqueId) {
      const IdList ids = SplitAtBar(it->second);
      for (auto id = ids.begin(); id != ids.end(); ++id, ++selected) c.arguments.push_back(Answer(kUniqueId, *id));
    } else if (it->first.find("ATTR_NAME") != std::string::npos) {
      c.arguments.push_back(*it);
      if (it->first == "ATTR_NAME_NO_BATTERY_WRITE_CACHE") noBattery = it->second;
    }
  }
  if (c.check.Confirmed()) return;
  // The logical drives offered now: the dialog's first page built afresh
  // (the page the user answered where there is no handler to build it).
  const VLKSAL::OperationPagePtr fresh = c.handler != nullptr ? c.handler->GetInitialPage() : VLKSAL::OperationPagePtr();
  const VLKSAL::OperationControl* listed = (fresh ? *fresh : c.page).FindControl(kUniqueId, false);
  const int cached = Common::StringToNumber(c.target ? c.target->GetValueFor("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT") : std::string());
  if (listed && !listed->m_Values.empty() && selected == 0 && cached == 0)
    c.check.Warn("STR_WARNING_CACHE_RATIO_CANNOT_BE_CHANGED");
  if (c.target &&
      c.target->HasAttributeAndIs("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE") &&
      noBattery == "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED")
    c.check.Warn("STR_WARNING_DISABLE_NBWC", "CONFIRMCRITICAL");
}

// The drives the page preselected, in the order it lists them.
void SplitMirror(ValidationContext& c) {
  for (auto control = c.page.m_Controls.begin(); control != c.page.m_Controls.end(); ++control) {
    if (control->m_Name != kUniqueId) continue;
    const IdList defaults = SplitAtBar(control->GetDefaultValue());
    for (auto value = control->m_Values.begin(); value != control->m_Values.end(); ++value) {
      for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (*it == *value) {
          c.arguments.push_back(Answer(kUniqueId, *value));
          break;
        }
      }
    }
  }
}

void CachingArray(ValidationContext& c) {
  if (!c.check.Confirmed()) {
    Common::vector<std::string> texts;
    for (const char* text : kCachingDisablesFeatures) texts.push_back(text);
    c.check.Warn(VLKSAL::OperationMessage("CONFIRM", texts));
    return;
  }
  const IdList drives = c.answers.empty() ? IdList() : SplitAtBar(c.answers[0].second);
  AppendDriveArguments(drives, true, c.arguments);
}

}  // namespace

void AcceleratorSplitAndCachingValidation(ValidationContext& c) {
  if (c.operation == "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR") {
    Accelerator(c);
  } else if (c.operation == "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP" || c.operation == "OPERATION_WRITE_SPLIT_ARRAY") {
    SplitMirror(c);
  } else if (c.operation == "OPERATION_WRITE_CREATE_CACHING_ARRAY") {
    CachingArray(c);
  } else {
    DefaultValidation(c);
  }
}

}  // namespace VLKSAL_PRIVATE
