// The operation-specific touches on a page's built controls: the widget
// kinds, preset flags and narrowed choices of the controller parameter
// pages here, the other families through adjustment_families.h.
// Operations named nowhere keep the page as built.

#include <string>

#include "sal/dialogs/adjustment_families.h"
#include "sal/dialogs/operation_handler.h"

namespace VLKSAL {

namespace {

const char kMnpDelay[] = "ATTR_NAME_MNP_DELAY";
const char kRangeNote[] = "STR_NOTE_VALID_RANGE_MINUTES";
const char kProfile[] = "ATTR_NAME_PERFORMANCE_PROFILE";
const char kLatency[] = "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING";
const char kLatencyDefault[] = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT";
const char kLatencyLow[] = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250";
const char kLatencyMiddle[] = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50";

// The client offers the latency scheduler as three steps: default, low
// and middle; the finer settings show as the step they fall in.
void CollapseLatencyChoices(OperationControl& control) {
  const std::string current = control.GetCurrentValue();
  const char* value = kLatencyDefault;
  const char* index = "0";
  if (current == kLatencyLow || current == "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100") {
    value = kLatencyLow;
    index = "1";
  } else if (current == kLatencyMiddle || current == "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30" ||
             current == "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10") {
    value = kLatencyMiddle;
    index = "2";
  }
  control.m_Values.clear();
  control.m_Values.push_back(kLatencyDefault);
  control.m_Values.push_back(kLatencyLow);
  control.m_Values.push_back(kLatencyMiddle);
  control.SetProperty("CURRENT_VALUE", value);
  control.SetProperty("CURRENT_VALUE_INDEX", index);
}

OperationControl* TopLevel(OperationPage& page, const std::string& name) { return page.FindControl(name, false); }

void AdjustControllerParameters(OperationPage& page, const Common::shared_ptr<Core::Device>& controller) {
  page.SetControlSuppressed("ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT", true);
  page.SetControlSuppressed("ATTR_NAME_POST_PROMPT_TIMEOUT", true);
  page.SetControlSuppressed("ATTR_NAME_RIGHT_PHYS_ENABLED", true);
  if (page.HasControl("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", false))
    page.SetControlSuppressed("ATTR_NAME_SURFACE_ANALYSIS_DELAY", true);
  page.SetControlSuppressed("ATTR_NAME_CACHE_RATIO_READ_PERCENT", true);
  page.SetControlType("ATTR_NAME_CACHE_RATIO_READ_PERCENT", "Slider");
  if (!controller ||
      !controller->HasAttributeAndIs("ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE"))
    page.SetControlType("ATTR_NAME_REBUILD_PRIORITY", "VertSlider");
  page.SetControlType("ATTR_NAME_EXPAND_PRIORITY", "VertSlider");
  page.SetControlType("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "CSurfaceAnalysis");
}

void AdjustArrayAccelerator(OperationPage& page) {
  page.SetControlSuppressed("ATTR_NAME_WAIT_FOR_CACHE_ROOM", true);
  page.SetControlLabel("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_ARRAY_ACC");
  page.SetControlType("ATTR_NAME_CACHE_RATIO_READ_PERCENT", "CacheSlider");
}

void AdjustAdvancedParameters(OperationPage& page, const Common::shared_ptr<Core::Device>& controller) {
  for (const char* name : {"ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION",
                           "ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS", "ATTR_NAME_FIRMWARE_REQUEST_COALESCING"})
    page.SetControlSuppressed(name, true);
  if (OperationControl* profile = TopLevel(page, kProfile)) {
    for (const char* value : {"ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT", "ATTR_VALUE_PERFORMANCE_PROFILE_VOD",
                              "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM"}) {
      for (auto group = profile->m_ChildControls.begin(); group != profile->m_ChildControls.end(); ++group) {
        if (group->first != value) continue;
        for (auto it = group->second.begin(); it != group->second.end(); ++it) {
          if (it->m_Name == kMnpDelay) {
            it->SetControlType("RangeInput");
            it->AppendPropertyValue("RangeLabel", kRangeNote);
          } else if (it->m_Name == kLatency) {
            CollapseLatencyChoices(*it);
          }
        }
        break;
      }
    }
  }
  if (OperationControl* delay = TopLevel(page, kMnpDelay)) {
    page.SetControlType(kMnpDelay, "RangeInput");
    delay->AppendPropertyValue("RangeLabel", kRangeNote);
  }
  if (controller && controller->HasAttributeAndIs("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA")) {
    if (OperationControl* profile = page.FindControl(kProfile, true)) {
      for (auto group = profile->m_ChildControls.begin(); group != profile->m_ChildControls.end(); ++group) {
        OperationPage::SetControlLabelIn(group->second, "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION",
                                         "STR_DEGRADED_PERFORMANCE_OPTIMIZATION_DUNMOORHBA");
        OperationPage::SetControlSuppressedIn(group->second, "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", true);
      }
    }
  }
}

}  // namespace

void SALOperationHandler::AdjustControls(const OperationPagePtr& page) {
  if (!page) return;
  if (m_operationName == "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS") {
    AdjustControllerParameters(*page, m_targetDevice);
  } else if (m_operationName == "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR") {
    AdjustArrayAccelerator(*page);
  } else if (m_operationName == "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS") {
    AdjustAdvancedParameters(*page, m_targetDevice);
  } else if (VLKSAL_PRIVATE::AdjustmentFamily family = VLKSAL_PRIVATE::AdjustmentFamilyFor(m_operationName)) {
    family(m_operationName, *page, m_targetDevice);
  }
}

}  // namespace VLKSAL
