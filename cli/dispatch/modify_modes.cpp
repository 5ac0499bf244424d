#include "cli/dispatch/modify_modes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/targets/read_failure_report.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "command/structures/controller_parameters.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/device_operation.h"
#include "core/read_failures.h"
#include "operations/config/raw_bmic_command.h"
#include "operations/framework/change_record.h"
#include "sysmod/requests.h"

namespace AC = Interface::StorageMod::ArrayController;
namespace CP = Interface::ConfigMod::Port;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Port = Interface::StorageMod::Port;
namespace SD = Interface::StorageMod::Device;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;

const char* const kType = Dev::ATTR_NAME_TYPE;
const char* const kController = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char* const kPort = Port::ATTR_VALUE_TYPE_PORT;
const char* const kPhysicalDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
const char kControllerMessage[] = "The specified target must be a controller.";
const char kSingleMessage[] = "The specified target must be a single device.";

const char* const kAdapterType = HBA::ATTR_NAME_ADAPTER_TYPE;
const char* const kCorvexAdapter = AC::ATTR_VALUE_ADAPTER_TYPE_CORVEX;
const char* const kDunmoorAdapter = AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA;
const char* const kControllerMode = AC::ATTR_NAME_CONTROLLER_MODE;
const char* const kModeHba = AC::ATTR_VALUE_CONTROLLER_MODE_HBA;
const char* const kModeCorvex = AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX;
const char* const kModeMixed = AC::ATTR_VALUE_CONTROLLER_MODE_MIXED;
const char* const kHbaEnabled = AC::ATTR_NAME_HBA_MODE_ENABLED;
const char* const kHbaEnabledTrue = AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE;
const char* const kHbaEnabledFalse = AC::ATTR_VALUE_HBA_MODE_ENABLED_FALSE;
const char* const kMixedEnabled = AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED;
const char kMixedEnabledTrue[] = "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE";
const char kMixedEnabledFalse[] = "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_FALSE";
const char* const kHbaSupported = AC::ATTR_NAME_HBA_MODE_SUPPORTED;
const char* const kHbaSupportedTrue = AC::ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE;
const char* const kDunmoorSupported = AC::ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED;
const char kDunmoorSupportedTrue[] = "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE";

const char* const kSetHbaMode = Config::OPERATION_WRITE_SET_HBA_MODE;
const char* const kHbaModeArgument = Config::ATTR_NAME_HBA_MODE;
const char* const kSetPortMode = CP::OPERATION_WRITE_SET_PORT_MODE;
const char* const kPortMode = Port::ATTR_NAME_PORT_MODE;
const char* const kPortName = Port::ATTR_NAME_PORT_NAME;
const char* const kPortModeHba = Port::ATTR_VALUE_PORT_MODE_HBA;
const char* const kPortModeCorvex = Port::ATTR_VALUE_PORT_MODE_CORVEX;
const char* const kPortModeMixed = Port::ATTR_VALUE_PORT_MODE_MIXED;
const char* const kSetPowerMode = Config::OPERATION_WRITE_SET_POWER_MODE;
const char kPowerModeArgument[] = "ATTR_NAME_POWER_MODE";
const char* const kPowerModeConfigured = AC::ATTR_NAME_POWER_MODE_CONFIGURED;
const char* const kInjectFault = Config::OPERATION_WRITE_INJECT_FAULT;
const char* const kClearRis = Config::OPERATION_WRITE_CLEAR_RIS;
const char* const kBmicCommand = SD::OPERATION_WRITE_BMIC_COMMAND;
const char* const kBmicRequest = SD::ATTR_NAME_BMIC_REQUEST;
const char* const kRebuildModeSupported = AC::ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED;
const char* const kRebuildModeSupportedTrue = AC::ATTR_VALUE_MODIFY_REBUILD_MODE_SUPPORTED_TRUE;
const char* const kRebuildMode = AC::ATTR_NAME_CURRENT_REBUILD_MODE;
const char* const kRebuildManual = AC::ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL;
const char* const kRebuildAutomatic = AC::ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC;
const char* const kFirmwareVersion = AC::ATTR_NAME_FIRMWARE_VERSION;
const char* const kFirmwareBuild = AC::ATTR_NAME_FIRMWARE_BUILD;

const char kOnOffOptions[] = "\nAvailable options are:\n   on\n   off";
const char kRemainHba[] = "The controller will remain in HBA mode. No reboot is required for changes to take effect.";
const char kRemainRaid[] = "The controller will remain in RAID mode. No reboot is requried for the change to take effect.";
const char kHbaOnQuestion[] =
    "Turning on HBA Mode will expose the physical drives to the operating system and RAID configuration will not be "
    "allowed. You should backup any data before turning HBA mode on. This also requires the server to be rebooted. "
    "Continue? (y/n)";
const char kHbaOffQuestion[] =
    "Turning off HBA Mode requires the server to be rebooted before performing any RAID configuration. Any data on "
    "drives in HBA mode will be unavailable after RAID mode is enabled. Continue? (y/n)";
const char kRaidOnQuestion[] =
    "Turning on Raid Mode requires the server to be rebooted before performing any RAID configuration. You should "
    "backup any data before turning Value Raid mode on. Continue? (y/n)";
const char kRaidOffQuestion[] =
    "Turning off Raid Mode will expose the physical drives to the operating system and RAID configuration will not be "
    "allowed. This also requires the server to be rebooted. Continue? (y/n)";
const char kMixedOffQuestion[] =
    "Turning off Mixed Mode requires the server to be rebooted. Any data on drives exposed to the OS will be "
    "unavailable after RAID mode is enabled. Continue? (y/n)";
const char kMixedOnQuestion[] =
    "Turning on Mixed Mode will expose the unassigned physical drives to the operating system for use. Backup any data "
    "before turning on mixed mode. Changing the mode requires a manual reboot. Continue? (y/n)";
const char kRebootQuestion[] = "This action requires the server to be rebooted. Continue? (y/n)";
const char kPowerQuestion[] =
    "A reboot may be required after changing power modes to optimize power savings and performance. Continue? (y/n)";
const char kBalancedQuestion[] =
    "A reboot may be required after changing power modes to optimize power savings and performance. When the power "
    "mode is set to Balanced, future controller configuration changes may require a reboot for optimal performance. "
    "Continue? (y/n)";
const char kNoRebuildFlag[] = "This controller does not support changing the disable automatic rebuild flag.";

constexpr std::uint8_t kOpcodeSenseParameters = 0x64;
constexpr std::uint8_t kOpcodeSetParameters = 0x63;
constexpr std::uint8_t kOpcodeStartRebuild = 0x13;
constexpr std::size_t kParameterBlockSize = sizeof(_CONTROLLER_PARAMETERS);
constexpr std::uint32_t kManualRebuildBit = 0x04;

bool Is(const DeviceHandle& device, const char* name, const char* value) {
  return device && device->HasAttributeAndIs(name, value);
}

DeviceHandle First(const StorageUTILS& utils) {
  return utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
}

// A keyword that acts on one device: a target that selects several is
// refused, so that no selected device is silently left out. Acting on the
// first alone, "ctrl all modify hbamode=on forced" on controller-modes
// would switch the one the resolver lists first and end in exit 0 with
// every other controller left as it was, told as done.
void RequireSingleTarget(StorageUTILS& utils, bool& failed) {
  if (failed || utils.TargetDeviceCount() <= 1) return;
  CError::PrintError(utils.m_printer, kSingleMessage, "", 1);
  failed = true;
}

// Performs the operation with its arguments set, reports a failed result
// (true then) and clears the arguments.
bool PerformFailed(StorageUTILS& utils, const DeviceHandle& device, const OperationHandle& operation,
                   const char* done = "changed") {
  // A change that failed midway says which devices it changed.
  const ChangeNames names(device);
  const Core::OperationReturn result = device->Perform(operation);
  operation->ClearArguments();
  if (result.IsSuccess()) return false;
  names.CheckChangeReturn(utils.m_printer, result, done);
  return true;
}

// ---- hbamode and raidmode

// What a mode request comes to once the state checks have run.
struct ModeDecision {
  bool refused = false;  // reported; nothing to do
  const char* question = nullptr;
};

// The error of a request for the mode the controller is in and keeps: it is
// reported, and the change is still sent.
const char kRemainHbaError[] =
    "Invalid parameters. hbamode The controller will remain in HBA mode. No reboot is required for changes to take "
    "effect.";

void HbaModeStates(StorageUTILS& utils, const DeviceHandle& c, const std::string& value, ModeDecision& d) {
  CLIPrinter& printer = utils.m_printer;
  const bool on = value == "on";
  const bool off = value == "off";
  if (c->HasAttribute(kControllerMode)) {
    const bool hba = Is(c, kControllerMode, kModeHba);
    const bool corvex = Is(c, kControllerMode, kModeCorvex);
    if (hba && on && !Is(c, kHbaEnabled, kHbaEnabledFalse)) {
      CError::PrintError(printer, kRemainHbaError, "", 1);
    } else if (!hba && off && Is(c, kMixedEnabled, kMixedEnabledTrue) && !Is(c, kHbaEnabled, kHbaEnabledTrue)) {
      CError::PrintError(printer, "Invalid parameters. hbamode not supported", "", 1);
      d.refused = true;
      return;
    } else if (hba && on) {
      printer.PrintLine(kRemainHba);
    } else if (corvex && off && Is(c, kHbaEnabled, kHbaEnabledFalse)) {
      printer.PrintLine(kRemainRaid);
    }
    if (on && corvex) d.question = kHbaOnQuestion;
    if (off && hba) d.question = kHbaOffQuestion;
    return;
  }
  // A controller that reports no mode is not asked.
  if (!Is(c, kHbaSupported, kHbaSupportedTrue)) return;
  if (Is(c, kHbaEnabled, kHbaEnabledTrue) && on) {
    CError::PrintError(printer, "Invalid parameters. hbamode Already in HBA mode", "", 1);
    d.refused = true;
  } else if (Is(c, kHbaEnabled, kHbaEnabledFalse) && off) {
    CError::PrintError(printer, "Invalid parameters. hbamode not supported", "", 1);
    d.refused = true;
  } else if (Is(c, kHbaEnabled, kHbaEnabledTrue) && off) {
    printer.PrintLine(kRemainRaid);
  }
}

void RaidModeStates(StorageUTILS& utils, const DeviceHandle& c, const std::string& value, ModeDecision& d) {
  CLIPrinter& printer = utils.m_printer;
  const bool on = value == "on";
  const bool off = value == "off";
  const bool hba = Is(c, kControllerMode, kModeHba);
  const bool corvex = Is(c, kControllerMode, kModeCorvex);
  const bool mixed = Is(c, kControllerMode, kModeMixed);
  if (Is(c, kHbaSupported, kHbaSupportedTrue)) {
    if (Is(c, kHbaEnabled, kHbaEnabledTrue) && Is(c, kMixedEnabled, kMixedEnabledFalse) && off) {
      CError::PrintError(printer, "Invalid parameters. Raid Mode is already disabled.", "", 1);
      d.refused = true;
      return;
    }
    if (Is(c, kHbaEnabled, kHbaEnabledFalse) && Is(c, kMixedEnabled, kMixedEnabledFalse) && on) {
      CError::PrintError(printer, "Invalid parameters. Raid Mode is already enabled.", "", 1);
      d.refused = true;
      return;
    }
    if (hba && off && !Is(c, kHbaEnabled, kHbaEnabledFalse))
      CError::PrintError(printer, kRemainHbaError, "", 1);
    else if (corvex && on && Is(c, kHbaEnabled, kHbaEnabledFalse))
      printer.PrintLine(kRemainRaid);
  }
  if (!Is(c, kDunmoorSupported, kDunmoorSupportedTrue)) return;
  if (on && (hba || mixed)) d.question = kRaidOnQuestion;
  if (off && (corvex || mixed)) d.question = kRaidOffQuestion;
}

void ModifyHbaOrRaidMode(StorageUTILS& utils, const std::string& keyword, bool forced) {
  const bool raid = keyword == "raidmode";
  const std::string value = TakeParameterValue(utils.m_parameters, keyword, "");
  bool failed = false;
  utils.RequireTargetType(failed, kController, kControllerMessage);
  RequireSingleTarget(utils, failed);
  if (failed) return;
  const DeviceHandle c = First(utils);
  CLIPrinter& printer = utils.m_printer;
  if (!raid && !Is(c, kAdapterType, kCorvexAdapter)) {
    CError::PrintError(printer, "HBA mode is only supported on Corvex controllers.", "", 1);
    return;
  }
  if (raid && !Is(c, kAdapterType, kDunmoorAdapter)) {
    CError::PrintError(printer, "Raid mode is only supported on Dunmoor HBA controllers.", "", 1);
    return;
  }
  const bool offered = c->HasOperation(kSetHbaMode);
  if (value != "on" && value != "off" && offered) {
    if (value == "?")
      printer.PrintLine(kOnOffOptions);
    else
      CError::PrintError(printer, "Invalid parameters. " + keyword + kOnOffOptions, "", 1);
    return;
  }
  ModeDecision decision;
  if (raid)
    RaidModeStates(utils, c, value, decision);
  else
    HbaModeStates(utils, c, value, decision);
  if (decision.refused) return;
  // The question comes before the support and offer checks: raidmode asks
  // whether or not the controller offers the change, hbamode only when it
  // does.
  if (decision.question != nullptr && (raid || offered)) {
    bool declined = false;
    ConfirmUnlessForced(declined, forced, decision.question);
    if (declined) return;
  }
  if (!Is(c, kHbaSupported, kHbaSupportedTrue)) {
    CError::PrintError(printer, "HBA Mode NOT supported", "", 1);
    return;
  }
  if (!offered) {
    CError::PrintOperationNotSupported(printer, c, kSetHbaMode);
    return;
  }
  const OperationHandle operation = c->GetOperation(kSetHbaMode);
  if (!operation) return;
  // raidmode=on asks for RAID operation: HBA mode off.
  const std::string word = raid ? (value == "on" ? "off" : "on") : value;
  SetExplicitArgument(operation, kHbaModeArgument, CMFacade::TranslateParameterValue(kHbaModeArgument, word));
  // The result is checked and told: discarded, a controller that refuses
  // the write (status 4 to the 0x63 of "hbamode=on forced") would end the
  // command in exit 0 with the mode unchanged. The mode switch the
  // controller takes stays pending until its restart: a change of its own,
  // told by the controller's name should a signal end the run once the
  // controller took it.
  const Operations::OwnWrite write(c->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  PerformFailed(utils, c, operation);
}

// ---- portmode

// What one target of "portmode" comes to, found when its turn comes.
struct PortTarget {
  DeviceHandle device;
  OperationHandle operation;
  bool port = false;
  bool wrongKind = false;     // neither a port nor a controller
  bool unsupported = false;   // offers no port mode change
  bool refused = false;       // the value is not offered: options says which are
  std::string options;
  const char* remain = nullptr;  // the "will remain" line, when in the mode already
  bool noReboot = false;         // a controller in the mode, its ports too
  const char* question = nullptr;
};

const char* PortQuestion(const DeviceHandle& port, const std::string& value) {
  if (value == "hba" && (Is(port, kPortMode, kPortModeCorvex) || Is(port, kPortMode, kPortModeMixed)))
    return kHbaOnQuestion;
  if (value == "raid" && Is(port, kPortMode, kPortModeHba)) return kHbaOffQuestion;
  if (value == "raid" && Is(port, kPortMode, kPortModeMixed)) return kMixedOffQuestion;
  if (value == "mixed") return kMixedOnQuestion;
  return nullptr;
}

PortTarget ExaminePortTarget(CMFacade& facade, const DeviceHandle& device, const std::string& value,
                             const std::string& mode) {
  PortTarget target;
  target.device = device;
  target.port = facade.IsDeviceOfType(device, kPort);
  if (!target.port && !facade.IsDeviceOfType(device, kController)) {
    target.wrongKind = true;
    return target;
  }
  if (!device->HasOperation(kSetPortMode)) {
    target.unsupported = true;
    return target;
  }
  target.operation = device->GetOperation(kSetPortMode);
  if (!target.operation) {
    target.unsupported = true;
    return target;
  }
  Core::CapabilityFinder finder(target.operation->pCapabilities(device));
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Capability::ATTR_NAME_ATTRIBUTE_NAME, kPortMode));
  const Common::shared_ptr<Core::Capability> parameter = finder.FindFirst();
  if (parameter) {
    Core::CapabilityFinder offered(parameter);
    offered.AddCriterion(Core::Attribute(kPortMode, mode));
    if (!offered.FindFirst()) {
      target.refused = true;
      target.options = CMFacade::FormatOperationParameterOptions(device, target.operation, kPortMode);
    }
  }
  // The device's own port mode is tested first, for a controller target
  // too.
  if (value == "hba" && Is(device, kPortMode, kPortModeHba))
    target.remain = "The port will remain in HBA mode. No reboot is required for changes to take effect.";
  else if (value == "raid" && Is(device, kPortMode, kPortModeCorvex))
    target.remain = "The port will remain in RAID mode. No reboot is requried for the change to take effect.";
  else if (value == "mixed" && Is(device, kPortMode, kPortModeMixed))
    target.remain = "The port will remain in Mixed mode. No reboot is requried for the change to take effect.";
  if (target.remain != nullptr) return target;
  if (target.port) {
    target.question = PortQuestion(device, value);
    return target;
  }
  bool allMixed = true;
  if (value == "mixed") {
    Core::DeviceFinder ports(device);
    ports.AddCriterion(Core::Attribute(kType, kPort));
    Core::DeviceFinder::DeviceList found;
    ports.Find(found, Core::DeviceFinder::kDepthFirst);
    for (auto it = found.begin(); it != found.end() && allMixed; ++it) allMixed = Is(*it, kPortMode, kPortModeMixed);
  }
  const std::string controllerMode = CMFacade::TranslateParameterValue(kControllerMode, value);
  target.noReboot = device->GetValueFor(kControllerMode) == controllerMode && allMixed;
  if (!target.noReboot) target.question = kRebootQuestion;
  return target;
}

void ModifyPortMode(StorageUTILS& utils, bool forced) {
  const std::string value = TakeParameterValue(utils.m_parameters, "portmode", "");
  CLIPrinter& printer = utils.m_printer;
  CMFacade facade(printer);
  const std::string mode = CMFacade::TranslateParameterValue(kPortMode, value);
  // Each target in turn: its error, its line, its question, its change. An
  // error or a declined question stops the changes of that and every later
  // target; their "will remain" lines are still printed. The question is
  // asked at most once: the first target that passes the question stage,
  // asked or not (a "will remain" line passes it too), ends it for the
  // rest. The "Setting port" lines tell which targets were sent their
  // change.
  bool failed = false;
  bool asked = false;
  for (const auto& selected : utils.m_selectedDevices) {
    if (!selected.first) continue;
    const PortTarget target = ExaminePortTarget(facade, selected.first, value, mode);
    if (target.wrongKind) {
      CError::PrintError(printer, "The specified target must be a controller or a controller port.", "", 1);
      failed = true;
      continue;
    }
    if (target.unsupported) {
      // Reported, and the next target is still handled.
      if (!failed) CError::PrintOperationNotSupported(printer, target.device, kSetPortMode);
      continue;
    }
    if (target.refused && !failed) {
      if (value == "?")
        printer.PrintLine(target.options);
      else
        CError::PrintError(printer, "Invalid parameters. portmode" + target.options, "", 1);
      failed = true;
    }
    if (target.remain != nullptr) {
      printer.PrintLine("Port " + target.device->GetValueFor(kPortName) + ": " + target.remain);
    } else if (!asked) {
      if (target.noReboot)
        printer.PrintLine("No reboot is required for changes to take effect.");
      else if (target.question != nullptr && !failed && !forced)
        ConfirmUnlessForced(failed, forced, target.question);
    }
    asked = true;
    if (failed) continue;
    // A port already in the mode is still sent the change.
    SetExplicitArgument(target.operation, kPortMode, Core::AttributeValue(mode));
    printer.PrintLine(target.port ? "Setting port " + target.device->GetValueFor(kPortName) + " to portmode=" + value
                                  : "Setting all ports to portmode=" + value);
    if (PerformFailed(utils, target.device, target.operation)) failed = true;
  }
}

// ---- powermode

// A mode the controller could not report is a failed read, not a mode it
// is in: the read's error where the mode is first read, and nothing is
// sent. Unread, the mode reads as none the controller offers:
// "powermode=balanced forced" would be told "There are no options
// currently available.", and "powermode=balanced" on a controller in
// balanced mode would be asked the reboot question of a mode change. Only
// the power mode's read is told here; the frame has told the others the
// keyword relies on.
bool PowerModeUnread(StorageUTILS& utils) {
  static const std::vector<const char*> others =
      Core::ReadFailureNamesBut(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_POWER_MODE);
  for (const auto& selected : utils.m_selectedDevices)
    if (ReportReadFailures(utils.m_printer, selected.first, false, others)) return true;
  return false;
}

void ModifyPowerMode(StorageUTILS& utils, bool forced) {
  // The question comes first, on the first device's configured mode: a
  // wrong target or a word that is no mode is asked about, then told.
  if (!forced && !utils.m_parameters.empty()) {
    const std::string value = utils.m_parameters.front().second;
    if (value != "?") {
      if (PowerModeUnread(utils)) return;
      const bool mode = value == "minpower" || value == "balanced" || value == "maxperformance";
      const DeviceHandle first = First(utils);
      const bool configured =
          mode && first &&
          first->HasAttributeAndIs(kPowerModeConfigured,
                                   CMFacade::TranslateParameterValue(kPowerModeArgument, value).c_str());
      if (!configured) {
        bool declined = false;
        ConfirmUnlessForced(declined, false, value == "balanced" ? kBalancedQuestion : kPowerQuestion);
        if (declined) return;
      }
    }
  }
  // The mode's read told after the leftover and target checks, before the
  // options offered for the mode are read.
  utils.PerformSingleParameterOperation("powermode", kPowerModeArgument, kSetPowerMode, kController,
                                        kControllerMessage, [&utils] { return PowerModeUnread(utils); });
}

// ---- lockup and clearconfigdata

// The keyword takes no value, but "?" is a query all the same: answered
// with no options, and nothing is done ("lockup=?" read as the keyword
// would lock the controller up; "pd 1I:1:1 modify clearconfigdata=?" would
// clear the drive's configuration data for good).
bool AnsweredAsQuery(StorageUTILS& utils, const char* keyword) {
  if (TakeParameterValue(utils.m_parameters, keyword, "") != "?") return false;
  utils.m_printer.PrintLine("There are no options currently available.");
  return true;
}

void ModifyLockup(StorageUTILS& utils) {
  bool failed = false;
  utils.RequireTargetType(failed, kController, kControllerMessage);
  // Only the first device is acted on: "ctrl all modify lockup" would end
  // as if every controller had taken it, so several are refused.
  RequireSingleTarget(utils, failed);
  if (failed) return;
  const DeviceHandle c = First(utils);
  if (!c->HasOperation(kInjectFault)) {
    CError::PrintOperationNotSupported(utils.m_printer, c, kInjectFault);
    return;
  }
  // Only the test firmware takes an injected lockup.
  if (!Is(c, kFirmwareVersion, "3.57") || !Is(c, kFirmwareBuild, "99")) {
    CError::PrintError(utils.m_printer, "Cannot perform lockup on this controller", "", 1);
    return;
  }
  if (AnsweredAsQuery(utils, "lockup")) return;
  // The test firmware's lockup is what the keyword asks for: no question.
  // A refused injection is told: unheard, it would end in exit 0.
  const OperationHandle operation = c->GetOperation(kInjectFault);
  if (operation) PerformFailed(utils, c, operation);
}

void ModifyClearConfigData(StorageUTILS& utils) {
  const DeviceHandle device = First(utils);
  const std::string type = device ? device->GetValueFor(kType) : std::string();
  if (type != kController && type != kPhysicalDrive) {
    CError::PrintError(utils.m_printer, "The specified target must be a controller or physical drive.", "", 1);
    return;
  }
  bool failed = false;
  // Only the first device is acted on: a list of drives would end as if
  // each was cleared, so several are refused.
  RequireSingleTarget(utils, failed);
  if (failed) return;
  if (!device->HasOperation(kClearRis)) {
    CError::PrintOperationNotSupported(utils.m_printer, device, kClearRis);
    return;
  }
  if (AnsweredAsQuery(utils, "clearconfigdata")) return;
  // Only configuration data that the HBA mode hides is cleared: no question.
  const OperationHandle operation = device->GetOperation(kClearRis);
  // A change of its own, told by the device's name should a signal end the
  // run once the controller took it; a clear that records its own change
  // (the controller's drives one by one) tells that instead.
  const Operations::OwnWrite write(device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  if (operation) PerformFailed(utils, device, operation, "cleared");
}

// ---- rebuildmode and startrebuild

// Sends the raw request and reports a failed result.
void SendRaw(CLIPrinter& printer, const DeviceHandle& c, const OperationHandle& operation,
             Operations::OwnedBMICRequest& raw) {
  SetExplicitArgument(operation, kBmicRequest, raw.Argument());
  // A change of its own: told by the controller's name should a signal end
  // the run once the controller took it.
  const Operations::OwnWrite own(c->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  CMFacade(printer).CheckOperationReturn(c->Perform(operation));
  operation->ClearArguments();
}

void ModifyRebuildMode(StorageUTILS& utils) {
  const std::string value = TakeParameterValue(utils.m_parameters, "rebuildmode", "");
  CLIPrinter& printer = utils.m_printer;
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kController, kControllerMessage);
  if ((!value.empty() || !failed) && value != "automatic" && value != "manual") {
    if (value == "?")
      printer.PrintLine("Available options are:\n   automatic\n   manual");
    else
      CError::PrintError(printer, "Invalid parameters. rebuildmode\nAvailable options are:\n   automatic\n   manual", "",
                         1);
    failed = true;
  }
  RequireSingleTarget(utils, failed);
  if (failed) return;
  const DeviceHandle c = First(utils);
  if (!Is(c, kRebuildModeSupported, kRebuildModeSupportedTrue)) {
    CError::PrintError(printer, kNoRebuildFlag, "", 1);
    return;
  }
  const bool toAutomatic = value == "automatic" && Is(c, kRebuildMode, kRebuildManual);
  const bool toManual = value == "manual" && Is(c, kRebuildMode, kRebuildAutomatic);
  if (!toAutomatic && !toManual) return;
  if (!c->HasOperation(kBmicCommand)) {
    CError::PrintOperationNotSupported(printer, c, kBmicCommand);
    return;
  }
  const OperationHandle operation = c->GetOperation(kBmicCommand);
  if (!operation) return;
  // The block is read and written back through the raw command: every
  // byte goes back as read, but the one flag.
  Operations::OwnedBMICRequest read(Interface::SysMod::Command::kDirectionIn, kOpcodeSenseParameters,
                                    kParameterBlockSize);
  SetExplicitArgument(operation, kBmicRequest, read.Argument());
  const Core::OperationReturn sensed = c->Perform(operation);
  CMFacade(printer).CheckOperationReturn(sensed);
  if (!sensed.IsSuccess()) return;
  _CONTROLLER_PARAMETERS block;
  std::memcpy(&block, read.data.data(), sizeof block);
  if (block.dwTotalStructureLength <= offsetof(_CONTROLLER_PARAMETERS, dwMoreConfigFlags)) {
    CError::PrintError(printer, kNoRebuildFlag, "", 1);
    return;
  }
  block.dwMoreConfigFlags =
      toManual ? (block.dwMoreConfigFlags | kManualRebuildBit) : (block.dwMoreConfigFlags & ~kManualRebuildBit);
  Operations::OwnedBMICRequest write(Interface::SysMod::Command::kDirectionOut, kOpcodeSetParameters,
                                     kParameterBlockSize);
  std::memcpy(write.data.data(), &block, sizeof block);
  operation->ClearArguments();
  SendRaw(printer, c, operation, write);
}

void StartRebuild(StorageUTILS& utils) {
  TakeParameterValue(utils.m_parameters, "startrebuild", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kController, kControllerMessage);
  RequireSingleTarget(utils, failed);
  if (failed) return;
  const DeviceHandle c = First(utils);
  if (!Is(c, kRebuildMode, kRebuildManual)) {
    CError::PrintError(utils.m_printer, "This controller is not currently in manual rebuild mode.", "", 1);
    return;
  }
  if (!c->HasOperation(kBmicCommand)) {
    CError::PrintOperationNotSupported(utils.m_printer, c, kBmicCommand);
    return;
  }
  const OperationHandle operation = c->GetOperation(kBmicCommand);
  if (!operation) return;
  Operations::OwnedBMICRequest start(Interface::SysMod::Command::kDirectionNone, kOpcodeStartRebuild,
                                     kParameterBlockSize);
  SendRaw(utils.m_printer, c, operation, start);
}

}  // namespace

bool ModifyControllerMode(StorageUTILS& utils, const std::string& word, bool forced) {
  if (word == "hbamode" || word == "raidmode") {
    ModifyHbaOrRaidMode(utils, word, forced);
  } else if (word == "portmode") {
    ModifyPortMode(utils, forced);
  } else if (word == "powermode") {
    ModifyPowerMode(utils, forced);
  } else if (word == "lockup") {
    ModifyLockup(utils);
  } else if (word == "clearconfigdata") {
    ModifyClearConfigData(utils);
  } else if (word == "rebuildmode") {
    ModifyRebuildMode(utils);
  } else if (word == "startrebuild") {
    StartRebuild(utils);
  } else {
    return false;
  }
  return true;
}
