#include "cli/dispatch/modify_blink.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/targets/read_failure_report.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability_finder.h"
#include "core/device_operation.h"
#include "operations/framework/change_record.h"

namespace AC = Interface::StorageMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

const char* const kBlink = AC::OPERATION_WRITE_DEVICE_BLINK;
const char* const kBlinkInterval = AC::ATTR_NAME_BLINK_INTERVAL;
const char kNotSupported[] =
    "This operation is not supported with the current configuration. Use the \"show\" command on devices to show "
    "additional details about the configuration.";

constexpr std::uint32_t kDefaultMaximum = 86400;
constexpr char kDefaultDuration[] = "3600";

// A limit of the capability: blanks skipped, an optional sign, digits.
std::int64_t ReadLimit(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The blink interval limits the first device's operation publishes.
void ReadLimits(const DeviceHandle& device, std::int64_t& minimum, std::int64_t& maximum) {
  if (!device || !device->HasOperation(kBlink)) return;
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(kBlink);
  const Common::shared_ptr<Core::Capability> root = operation ? operation->pCapabilities(device) : Common::shared_ptr<Core::Capability>();
  if (!root) return;
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Capability::ATTR_NAME_ATTRIBUTE_NAME, kBlinkInterval));
  const Common::shared_ptr<Core::Capability> interval = finder.FindFirst();
  if (!interval) return;
  maximum = ReadLimit(interval->GetValueFor(Interface::NIMBMod::Capability::ATTR_NAME_MAXIMUM_VALUE));
  minimum = ReadLimit(interval->GetValueFor(Interface::NIMBMod::Capability::ATTR_NAME_MINIMUM_VALUE));
}

std::string RangeText(std::int64_t minimum, std::int64_t maximum) {
  return "\nAvailable options are:\n   " + std::to_string(minimum + 1) + " - " + std::to_string(maximum) +
         " seconds\n";
}

}  // namespace

void ModifyBlink(StorageUTILS& utils, CLIPrinter& printer) {
  const DeviceHandle first = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  const std::string led = TakeParameterValue(utils.m_parameters, "led", "");
  const std::string duration = TakeParameterValue(utils.m_parameters, "duration", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  if (!failed && first) {
    const DeviceHandle controller = GetControllerOfDevice(first);
    if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE)) {
      CError::PrintError(printer, kNotSupported, "", 1);
      failed = true;
    }
  }
  if (!failed) {
    if (led == "?") {
      printer.PrintLine("\nAvailable options are:\n   on\n   off");
      failed = true;
    } else if (led != "on" && led != "off") {  // `StorageUTILS::RequireOneOfValues`
      CError::PrintError(printer, led, "", 1);
      failed = true;
    }
  }

  std::int64_t minimum = 0;
  std::int64_t maximum = kDefaultMaximum;
  ReadLimits(first, minimum, maximum);
  if (duration == "?") {
    printer.PrintLine(RangeText(minimum, maximum));
    return;
  }
  // Digits only, and a value that fits: a number too long for 32 bits is
  // refused, never read modulo 2^32.
  std::uint32_t seconds = 0;
  if (!duration.empty() && (!Common::TryStringToNumberStrict(duration, seconds) || seconds <= minimum ||
                            seconds > maximum)) {
    CError::PrintError(printer, "Invalid parameters." + RangeText(minimum, maximum), "", 1);
    return;
  }
  if (failed) return;
  // The blink reads an identify that could not be read as a state, where it
  // looks at its operation: a controller's, whose drive limit sizes the map
  // it sends (left at its default of 128, "ctrl slot=1 modify led=on" on a
  // controller of 256 drives would leave every drive past the 128th dark), and,
  // on a controller that mixes modes, a drive's, which gives the port the
  // drive is on (on reshape-lab.json with one drive identify refused,
  // "ctrl slot=0 pd all modify led=on" would refuse the drives as not
  // applicable). That failed read is told here; a drive of any other
  // controller is blinked by its number alone.
  std::vector<const char*> others = ReadsSettingsDoNotRelyOn(false, false, false);
  others.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ERASE_PROGRESS);
  for (const auto& selected : utils.m_selectedDevices) {
    const DeviceHandle& device = selected.first;
    if (!device || !device->HasAttribute(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY)) continue;
    const DeviceHandle controller = GetControllerOfDevice(device);
    const bool drive = device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE,
                                                 Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    const bool mixed = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                                                   AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
    if ((!drive || mixed) && ReportReadFailures(printer, device, false, others)) return;
  }
  const std::string text = duration.empty() ? std::string(kDefaultDuration) : std::to_string(seconds);
  const StorageUTILS::SelectedDevices selection = utils.m_selectedDevices;
  for (const auto& selected : selection) BlinkDevice(printer, selected.first, led == "on", text);
}

// `StorageUTILS::BlinkDevice`.
void BlinkDevice(CLIPrinter& printer, const DeviceHandle& device, bool on,
                 const std::string& duration) {
  if (!device) return;
  // Every kind of device names its blink operation alike.
  if (!device->HasOperation(kBlink)) {
    CError::PrintOperationNotSupported(printer, device, kBlink);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(kBlink);
  if (!operation) return;
  SetExplicitArgument(operation, kBlinkInterval, on ? (duration.empty() ? std::string(kDefaultDuration) : duration) : "0");
  SetExplicitArgument(operation, AC::ATTR_NAME_CONCATENATE, AC::ATTR_VALUE_CONCATENATE_TRUE);
  SetExplicitArgument(operation, Dev::ATTR_NAME_UNIQUE_ID, device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  // The controller holds what it lights and for how long: a signal once it
  // took the blink names the controller.
  const DeviceHandle controller = GetControllerOfDevice(device);
  const Operations::OwnWrite lit((controller ? controller : device)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  const Core::OperationReturn result = device->Perform(operation);
  operation->ClearArguments();
  CMFacade(printer).CheckOperationReturn(result);
}
