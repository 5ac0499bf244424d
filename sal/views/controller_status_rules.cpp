// The controller rules that read more than one attribute: the lock, the
// Zephcache count, the cache problem and its error, the unconfigured
// cache, the HBA mode and the changed port modes.

#include "common/string_utils.h"
#include "core/device_finder.h"
#include "sal/controller_cache_eligibility.h"
#include "sal/sal_globals.h"
#include "sal/views/status_rules.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kType[] = "ATTR_NAME_TYPE";


}  // namespace

// Asked about the current master device of the device manager (no device
// given), not about the controller being evaluated: the message is filed
// when there is no master device or when another process holds the
// master's controller lock. The check never takes the lock.
void ControllerLockRule(StatusRuleContext& context) {
  if (!SALGlobals.m_deviceManager.AcquireControllerLock(DevicePtr(), false))
    context.File("STR_MSG_CONTROLLER_IS_LOCKED", kStatusInfo, 853);
}

// The count is judged as a 16-bit number: 1 to 65535 file the message, 0 does not. A controller
// without the attribute is passed over before any conversion.
void ZephcacheEnabledRule(StatusRuleContext& context) {
  if (!context.device->HasAttribute("ATTR_NAME_CACHE_ARRAY_COUNT")) return;
  const int count = Common::StringToNumber(context.device->GetValueFor("ATTR_NAME_CACHE_ARRAY_COUNT"));
  if (static_cast<std::uint16_t>(count) != 0) context.File("STR_MSG_CONTROLLER_ENABLED_FOR_ZEPHCACHE", kStatusInfo, 813);
}

void CacheNotInstalledRule(StatusRuleContext& context) {
  if (Is(context, "ATTR_NAME_TORVIK_CACHE_SUPPORTED", "ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE") &&
      Is(context, "ATTR_NAME_TORVIK_CACHE_INSTALLED", "ATTR_VALUE_TORVIK_CACHE_INSTALLED_FALSE")) {
    context.File("STR_MSG_CACHE_SUPPORTED_NOT_INSTALLED", kStatusWarn, 306);
  }
}

void CacheProblemRule(StatusRuleContext& context) {
  // Cleared before any return, so a value left in the context by an earlier evaluation can't reach
  // CacheErrorDetectedRule, which reads this flag and must run after this rule.
  context.cacheProblem = false;
  // This cache state ends the rule even when the controller state reports a cache problem; the
  // flag then stays false and CacheErrorDetectedRule is silent too.
  if (Is(context, "ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE")) return;
  if (!Is(context, "ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM")) return;
  context.cacheProblem = true;
  context.File("STR_MSG_CONTROLLER_CACHE_STATUS_PROBLEM", kStatusFatal, 351);
}

// Adds the more exact message to the general one of CacheProblemRule and never appears without it,
// since it needs the flag that rule sets.
void CacheErrorDetectedRule(StatusRuleContext& context) {
  if (context.cacheProblem && Is(context, "ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_YRN"))
    context.File("STR_MSG_CACHE_ERROR_DETECTED_RUN_YRN", kStatusFatal, 857);
}

// The status alone is not enough: the warning also needs CacheServesNoEligibleLogicalDrive to
// agree for this controller.
void CacheNotConfiguredRule(StatusRuleContext& context) {
  if (Is(context, "ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED") &&
      CacheServesNoEligibleLogicalDrive(context.device)) {
    context.File("STR_MSG_CACHE_NOT_CONFIGURED", kStatusWarn, 347);
  }
}

// Files at most one message. With HBA mode support the current mode is weighed against the enabled
// setting, and a mismatch gives a warning; without support the enabled setting alone decides.
void HbaModeRules(StatusRuleContext& context) {
  const bool supported = Is(context, "ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE");
  const bool hbaAdapter = Is(context, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA");
  const bool hbaMode = Is(context, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
  const bool raidMode = Is(context, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX");
  // Disabled and enabled are tested as two separate values because neither follows from the other
  // being false: a setting that is neither makes both false.
  const bool disabled = Is(context, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE");
  const bool enabled = Is(context, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
  if (supported) {
    if (hbaMode) {
      // HBA mode now with the setting false gives warning 838. Any other setting, not just true,
      // gives the plain notice 835.
      if (disabled) {
        context.File(hbaAdapter ? "STR_WARNING_HBA_MODE_DISABLE_RAID" : "STR_WARNING_HBA_MODE_DISABLE", kStatusWarn, 838);
      } else {
        context.File("STR_WARNING_CONTROLLER_MODE_HBA", kStatusInfo, 835);
      }
    } else if (raidMode && enabled) {
      // The opposite mismatch: RAID mode now with the setting true. In both mismatches the adapter
      // type changes the text but not the number or the severity.
      context.File(hbaAdapter ? "STR_WARNING_HBA_RAID_MODE_ENABLE" : "STR_WARNING_HBA_MODE_ENABLE", kStatusWarn, 837);
    }
  } else if (enabled) {
    // The same text as the notice above but with the number 834, so the two cases can be told
    // apart.
    context.File("STR_WARNING_CONTROLLER_MODE_HBA", kStatusInfo, 834);
  }
}

void PortModeChangedRule(StatusRuleContext& context) {
  // Ports are searched just for a controller that supports mixed mode and reports a known
  // controller mode; otherwise a changed port is not reported.
  if (!context.device->IsTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED")) return;
  if (!context.device->HasAttribute("ATTR_NAME_CONTROLLER_MODE")) return;
  if (Is(context, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN")) return;
  Core::DeviceFinder finder(context.device);
  finder.AddCriterion(Core::Attribute(kType, "ATTR_VALUE_TYPE_PORT"));
  Core::DeviceFinder::DeviceList ports;
  finder.Find(ports, Core::DeviceFinder::kDepthFirst);
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    if ((*it)->HasAttributeAndIs("ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE")) {
      context.File("STR_CONTROLLER_PORT_MODE_CHANGED", kStatusWarn, 962);
      // The message concerns the controller, not a port, so the first changed port ends the
      // search: with three ports of which two changed, one message is filed.
      return;
    }
  }
}

}  // namespace VLKSAL_PRIVATE
