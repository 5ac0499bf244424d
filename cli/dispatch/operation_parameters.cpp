// The last step of the "modify" keywords: the command's name=value
// parameters become arguments of a named device operation, the facade
// checks them against the operation's capabilities, and the operation runs
// on every selected device, its result reported. Also the controller
// settings whose numbers the handlers check themselves (the POST prompt
// timeout, the MNP delay and the surface scan settings).
//
// Numbers typed by the user are digits only, read once (the POST prompt
// timeout by its leading number); a value that does not fit is refused like
// any other. An operation's arguments are set only once every check of the
// device passed, and cleared whatever happens, so nothing a refused command
// set is left on the operation.

#include <cstdio>
#include <optional>
#include <string>

#include "cli/dispatch/storage_utils.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/tenths_of_seconds.h"
#include "cli/strings/attribute_value_format.h"
#include "cli/targets/target.h"
#include "cli/words/cli_error.h"
#include "common/interruption.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_parameters.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/capability_finder.h"
#include "core/device_operation.h"
#include "operations/framework/change_record.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;
namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
using DeviceHandle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;

const char* const kControllerParameters = Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS;
const char* const kAdvancedParameters = Config::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS;
const char* const kControllerType = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;

const char* const kPostPromptTimeout = AC::ATTR_NAME_POST_PROMPT_TIMEOUT;
const char* const kMnpDelay = AC::ATTR_NAME_MNP_DELAY;
const char* const kPerformanceProfile = AC::ATTR_NAME_PERFORMANCE_PROFILE;
const char* const kCustomProfile = AC::ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM;
const char* const kAggressiveScan = AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE;
const char* const kAggressiveScanOn = AC::ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE;
const char* const kAggressiveScanOff = AC::ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE;
const char* const kSurfaceDelay = AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY;
const char* const kSurfaceDelayExtended = AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED;
const char* const kParallelCount = AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT;
const char* const kParallelSupported = AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED;
const char* const kParallelSupportedTrue = AC::ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE;
const char* const kParallelMaximum = AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT;

constexpr unsigned kPostPromptTimeoutMax = 255;
constexpr unsigned kSurfaceDelayMax = 30;
constexpr unsigned kMnpDelayMax = 1440;

// A count or setting typed by the user: digits only, "0" itself or a
// number that is not 0 (so "00" is refused), within maximum.
bool ReadTypedNumber(const std::string& text, unsigned maximum, unsigned& value) {
  unsigned number = 0;
  if (!Common::TryStringToNumberStrict(text, number)) return false;
  if (number == 0 && text != "0") return false;
  if (number > maximum) return false;
  value = number;
  return true;
}

// The direct child of the operation's tree for attributeName.
CapabilityHandle FindParameter(const DeviceHandle& device, const OperationHandle& operation,
                               const std::string& attributeName) {
  const CapabilityHandle root = operation->pCapabilities(device);
  if (!root) return CapabilityHandle();
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  return finder.FindFirst();
}

// The MNP delay parameter of the custom performance profile.
CapabilityHandle CustomMnpDelay(const DeviceHandle& device, const OperationHandle& operation) {
  CapabilityHandle found;
  const CapabilityHandle root = operation->pCapabilities(device);
  if (!root) return found;
  Core::CapabilityFinder profiles(root);
  profiles.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, kPerformanceProfile));
  Core::CapabilityFinder::Result classes;
  Common::list<std::string> paths;
  profiles.FindDescendantPaths(classes, paths);
  for (const CapabilityHandle& profileClass : classes) {
    for (Core::Capability::Iterator p = profileClass->Begin(); p != profileClass->End(); ++p) {
      if ((*p)->GetValueFor(kPerformanceProfile) != kCustomProfile) continue;
      for (Core::Capability::Iterator c = (*p)->Begin(); c != (*p)->End(); ++c)
        if ((*c)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == kMnpDelay) found = *c;
    }
  }
  return found;
}

// The operation of the device, or the report that it offers none.
OperationHandle OfferedOperation(CLIPrinter& printer, const DeviceHandle& device, const std::string& operationName) {
  if (!device->HasOperation(operationName)) {
    CError::PrintOperationNotSupported(printer, device, operationName);
    return OperationHandle();
  }
  return device->GetOperation(operationName);
}

}  // namespace

// Perform, check the result, clear the arguments: the device is not read
// again after a write (the next command reads its target afresh).
void StorageUTILS::PerformAndCheck(const DeviceHandle& device, const OperationHandle& operation, bool changes) {
  PerformAndReport(device, operation, changes);
}

bool StorageUTILS::PerformAndReport(const DeviceHandle& device, const OperationHandle& operation, bool changes) {
  // A write with no change under way around it is a change of its own: a
  // signal while the controller answers it, or once it is done, says by
  // the device's name whether the controller took it.
  std::optional<Operations::OwnWrite> write;
  if (changes) write.emplace(device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  // A change that failed midway says which devices it changed.
  const ChangeNames names(device);
  const Core::OperationReturn result = device->Perform(operation);
  operation->ClearArguments();
  names.CheckChangeReturn(m_printer, result, "changed");
  return result.IsSuccess();
}

void StorageUTILS::PerformOperation(const std::string& operationName, const CMFacade::ParameterList& parameters,
                                    bool changes) {
  CMFacade facade(m_printer);
  // The devices done before one failed, and those it stopped before: told
  // when the command stops midway over several devices.
  std::vector<std::string> done;
  std::vector<std::string> left;
  const ChangeNames names = ChangeNames::OfTree(GetTargetRoot());
  for (const auto& selected : m_selectedDevices) {
    const DeviceHandle& device = selected.first;
    if (!device) continue;
    const std::string id = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    if (CError::GetErrorCode() != 0) {
      left.push_back(id);
      continue;
    }
    CMFacade::ParameterList copy = parameters;
    const OperationHandle operation =
        facade.ValidateParameters(device, operationName, copy) ? device->GetOperation(operationName) : OperationHandle();
    if (!operation) {
      left.push_back(id);
      continue;
    }
    // "default" sets no argument: the operation applies its own default.
    for (const auto& parameter : copy)
      if (parameter.second != "default") SetExplicitArgument(operation, parameter.first, parameter.second);
    PerformAndCheck(device, operation, changes);
    (CError::GetErrorCode() == 0 ? done : left).push_back(id);
  }
  // A stop after a device was changed leaves a half-done change: without
  // the names, "ctrl all modify ..." whose second controller fails would
  // end with only that failure's error, the first one's change untold.
  // Where nothing was changed the failure's own error is all there is.
  if (!left.empty() && !done.empty()) CError::PrintError(m_printer, names.Tell(done, left, "changed"), "", 1);
}

void StorageUTILS::PerformSingleParameterOperation(const std::string& keyword, const std::string& attributeName,
                                                   const std::string& operationName, const std::string& targetType,
                                                   const std::string& targetMessage,
                                                   const std::function<bool()>& readRefused) {
  const std::string value = TakeParameterValue(m_parameters, keyword, "");
  bool failed = false;
  CheckUnusedParameters(failed);
  RequireTargetType(failed, targetType, targetMessage);
  if (failed || (readRefused && readRefused())) return;
  CMFacade::ParameterList parameters;
  parameters.push_back(Common::pair<std::string, std::string>(attributeName, value));
  PerformOperation(operationName, parameters);
}

void StorageUTILS::ModifySupportedSwitch(const std::string& keyword, const std::string& attributeName,
                                         const std::string& trueValue, const std::string& falseValue,
                                         const std::string& supportName, const std::string& supportValue,
                                         const std::string& secondSupportName, const std::string& secondSupportValue,
                                         const std::string& operationName, const std::string& expectingMessage) {
  const std::string value = TakeParameterValue(m_parameters, keyword, "");
  bool failed = false;
  CheckUnusedParameters(failed);
  RequireTargetType(failed, kControllerType, "The specified target must be a controller.");
  if (failed) return;
  for (const auto& selected : m_selectedDevices) {
    const DeviceHandle& device = selected.first;
    const DeviceHandle controller = GetControllerOfDevice(device);
    const bool supported = controller && controller->HasAttributeAndIs(supportName, supportValue) &&
                           (secondSupportName.empty() || controller->HasAttributeAndIs(secondSupportName, secondSupportValue));
    if (supported) {
      PerformSwitchOperation(device, value, operationName, attributeName, trueValue, falseValue, expectingMessage);
    } else {
      CError::PrintOperationNotSupported(m_printer, device, operationName);
    }
  }
}

void StorageUTILS::PerformSwitchOperation(const DeviceHandle& device, const std::string& value,
                                          const std::string& operationName, const std::string& attributeName,
                                          const std::string& trueValue, const std::string& falseValue,
                                          const std::string& expectingMessage) {
  const OperationHandle operation = OfferedOperation(m_printer, device, operationName);
  if (!operation) return;
  if (value == "?") {
    m_printer.PrintLine(CMFacade::FormatParameterOptions(FindParameter(device, operation, attributeName), attributeName,
                                                         device, "", "", false));
    return;
  }
  if (value != "enable" && value != "disable" && value != "true" && value != "false") {
    CError::PrintError(m_printer, expectingMessage, "", 1);
    return;
  }
  SetExplicitArgument(operation, attributeName, value == "enable" || value == "true" ? trueValue : falseValue);
  PerformAndCheck(device, operation);
}

bool StorageUTILS::FormatDefaultValues(const CapabilityHandle& capability, const std::string& attributeName,
                                       std::string& value, const std::string& key,
                                       Common::map<std::string, std::string>& listing) {
  bool matched = false;
  if (!capability) return matched;
  for (Core::Capability::Iterator it = capability->Begin(); it != capability->End(); ++it) {
    const CapabilityHandle& child = *it;
    if (!child || !child->HasAttribute(attributeName)) continue;
    const std::string raw = child->GetValueFor(attributeName);
    // A value's default flag stands after the value among its attributes:
    // it marks that value's own line, never the next one's, and the flags
    // add no lines of their own. Walked as one line per attribute, with the
    // flag marking the line after it, the power modes minpower (current),
    // balanced (default), maxperformance would list minpower twice and mark
    // maxperformance as the default: a wrong listing.
    const bool isDefault = child->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE);
    if (raw == value || (value == "default" && isDefault)) {
      matched = true;
      value = raw;
    }
    listing[key] += "\n\t" + Common::ToLower(FormatAttributeValue(attributeName, raw, ""));
    if (isDefault) listing[key] += " (default value)";
  }
  return matched;
}

void StorageUTILS::ModifyPostPromptTimeout(const DeviceHandle& device, const std::string& value) {
  const OperationHandle operation = OfferedOperation(m_printer, device, kControllerParameters);
  if (!operation) return;
  if (value == "?") {
    m_printer.PrintLine(CMFacade::FormatParameterOptions(FindParameter(device, operation, kPostPromptTimeout),
                                                         kPostPromptTimeout, device, "", "", false));
    return;
  }
  // The leading number of the text counts ("+5", " 5" and "12abc" set 5
  // and 12); "0" itself sets none, another text reading 0 ("00", "abc")
  // or a negative number is refused. A number too large for 32 bits is
  // refused, not wrapped: "4294967301" would set 5.
  int seconds = 0;
  const bool read = Common::TryStringToNumber(value, seconds);
  if (value != "0" && (!read || seconds <= 0 || seconds > static_cast<int>(kPostPromptTimeoutMax))) {
    CError::PrintError(m_printer, "Expecting \"postprompttimeout=0|1..255|?\"", "", 1);
    return;
  }
  // The value goes on as typed: the operation reads its leading number.
  SetExplicitArgument(operation, kPostPromptTimeout, value);
  PerformAndCheck(device, operation);
}

void StorageUTILS::ModifyMnpDelay(const DeviceHandle& device, const std::string& value) {
  const OperationHandle operation = OfferedOperation(m_printer, device, kAdvancedParameters);
  if (!operation) return;
  unsigned minimum = 0, maximum = kMnpDelayMax;
  const CapabilityHandle delay = CustomMnpDelay(device, operation);
  if (delay) {
    minimum = Common::StringToNumber<unsigned>(delay->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE));
    maximum = Common::StringToNumber<unsigned>(delay->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE));
  }
  if (value == "?") {
    m_printer.PrintLine(delay ? CMFacade::FormatParameterOptions(delay, kMnpDelay, device, "", "", false)
                              : std::string("Available options are:"));
    m_printer.PrintLine("   Range: " + std::to_string(minimum) + "-" + std::to_string(maximum));
    m_printer.PrintLine("");
    return;
  }
  unsigned minutes = 0;
  if (!ReadTypedNumber(value, maximum, minutes) || minutes < minimum) {
    CError::PrintError(m_printer, "Expecting \"mnpdelay=#\" where # is between 0 and 1440 minutes", "", 1);
    return;
  }
  SetExplicitArgument(operation, kMnpDelay, value);
  PerformAndCheck(device, operation);
}

void StorageUTILS::ModifySurfaceScan(const DeviceHandle& device, const std::string& mode, const std::string& delay,
                                     const std::string& count) {
  const OperationHandle operation = OfferedOperation(m_printer, device, kControllerParameters);
  if (!operation) return;
  // Every check first; the arguments are set only when all passed.
  CMFacade::ParameterList arguments;
  auto add = [&arguments](const char* name, const std::string& text) {
    arguments.push_back(Common::pair<std::string, std::string>(name, text));
  };
  if (mode == "?") {
    CapabilityHandle listed = FindParameter(device, operation, kSurfaceDelayExtended);
    if (!listed) listed = FindParameter(device, operation, kSurfaceDelay);
    m_printer.PrintLine(CMFacade::FormatParameterOptions(listed, "surfacescanmode", device, "", "", false));
    return;
  }
  if (!mode.empty() && mode != "disable" && mode != "idle" && mode != "high") {
    CError::PrintError(m_printer, "Invalid parameters.", "", 1);
    return;
  }
  if (!mode.empty()) add(kAggressiveScan, mode == "high" ? kAggressiveScanOn : kAggressiveScanOff);
  if (delay == "?") {
    m_printer.PrintLine(CMFacade::FormatParameterOptions(FindParameter(device, operation, kSurfaceDelay),
                                                         kSurfaceDelay, device, "", "", false));
    return;
  }
  std::string seconds = delay;
  if (!delay.empty() && (mode == "disable" || mode == "high")) {
    CError::PrintError(m_printer,
                       "When setting the surface scan mode to disable or high, a surface scan delay cannot be "
                       "specified.",
                       "", 1);
    return;
  }
  if (delay.empty() && mode == "idle") {
    CError::PrintError(m_printer,
                       "When setting the surface scan mode to idle, a surface scan delay must also be specified.", "",
                       1);
    return;
  }
  if (delay.empty() && mode == "disable") seconds = "0";
  if (delay.empty() && mode == "high") seconds = "1";
  if (!seconds.empty()) {
    // Seconds ("05" is 5), sent in tenths of a second. One decimal is
    // taken too: the controller keeps a delay of half a second and the
    // mode's listing offers it so ("idle (current, with
    // surfacescandelay=0.5)"); in whole seconds it would read 0, which
    // typed back disables the scan. One tenth is how the controller says
    // "high": no delay takes it ("0.1" would set high).
    std::uint32_t tenths = 0;
    if (!ReadSecondsAsTenths(seconds, kSurfaceDelayMax * 10, tenths) || tenths == 1) {
      CError::PrintError(m_printer, "Expecting \"surfacescandelay=0|1..30|?\"", "", 1);
      return;
    }
    add(kSurfaceDelayExtended, std::to_string(mode == "high" ? 1 : tenths));
  }
  if (!count.empty()) {
    if (!device->HasAttributeAndIs(kParallelSupported, kParallelSupportedTrue)) {
      CError::PrintError(m_printer, "Parallel surface scan is not supported.", "", 1);
      return;
    }
    unsigned maximum = 1;
    if (device->HasAttribute(kParallelMaximum))
      maximum = Common::StringToNumber<unsigned>(device->GetValueFor(kParallelMaximum));
    const std::string expecting = "Expecting \"parallelsurfacescancount=1.." + std::to_string(maximum) + "|?\"";
    if (count == "?") {
      m_printer.PrintLine("Available options are:\n\n   [1.." + std::to_string(maximum) + "]\n");
      return;
    }
    unsigned value = 0;
    if (!ReadTypedNumber(count, maximum, value) || value == 0) {
      CError::PrintError(m_printer, expecting, "", 1);
      return;
    }
    add(kParallelCount, std::to_string(value));
  }
  for (const auto& argument : arguments) SetExplicitArgument(operation, argument.first, argument.second);
  PerformAndCheck(device, operation);
}
