#include "cli/dispatch/autoconfig_command.h"

#include <limits>
#include <string>
#include <vector>

#include "cli/dispatch/create_command.h"
#include "cli/facade/mfacade.h"
#include "cli/session/executor_state.h"
#include "cli/strings/size_format.h"
#include "cli/targets/target.h"
#include "cli/words/cli_error.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/device_finder.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
typedef Common::shared_ptr<Core::Device> Handle;

std::vector<Handle> FindBelow(const Handle& from, const char* type) {
  std::vector<Handle> out;
  if (!from) return out;
  Core::DeviceFinder finder(from);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(type)));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Handle& device : found)
    if (device != from) out.push_back(device);
  return out;
}

void Fail(CLIPrinter& printer, const std::string& message) { CError::PrintError(printer, message, "", 1); }

double SizeOf(const Handle& drive) {
  int unit = SIZE_UNIT_MB;
  return ConvertBlocksText(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), unit, SIZE_MODE_PLAIN);
}

std::string Address(const Handle& drive) {
  std::string text;
  if (drive->HasAttribute(PD::ATTR_NAME_PORT)) text.append(drive->GetValueFor(PD::ATTR_NAME_PORT));
  if (drive->HasAttribute(PD::ATTR_NAME_BOX)) text.append(":").append(drive->GetValueFor(PD::ATTR_NAME_BOX));
  if (drive->HasAttribute(PD::ATTR_NAME_BAY)) text.append(":").append(drive->GetValueFor(PD::ATTR_NAME_BAY));
  return text;
}

// The drives of the smallest one's drive type whose size is within a tenth
// of its size, in search order.
std::vector<Handle> ChooseDrives(const std::vector<Handle>& drives) {
  double minimum = std::numeric_limits<double>::max();
  std::string driveType;
  for (const Handle& drive : drives) {
    const double size = SizeOf(drive);
    if (size < minimum) {
      minimum = size;
      if (drive->HasAttribute(PD::ATTR_NAME_DRIVE_TYPE)) driveType = drive->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
    }
  }
  std::vector<Handle> chosen;
  for (const Handle& drive : drives)
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, driveType) && SizeOf(drive) - minimum < 0.1 * minimum)
      chosen.push_back(drive);
  return chosen;
}

std::string ChooseRaid(std::size_t count, bool parity) {
  if (count == 1) return "0";
  if (count == 2) return "1";
  if (parity) return "5";
  return count % 2 == 0 ? "1" : "0";
}

}  // namespace

bool CheckAutoConfigOffline(CLIPrinter& printer) {
  if (VLKSCL_PRIVATE::_gIsOfflineCLI) return true;
  Fail(printer, "This command is only valid in the offline environment");
  return false;
}

Handle FindBootController() {
  for (const Handle& controller : FindBelow(GetTargetRoot(), AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_IS_BOOT_CONTROLLER, AC::ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE))
      return controller;
  return Handle();
}

void AutoConfigCommand(StorageUTILS& utils, CLIPrinter& printer) {
  if (!CheckAutoConfigOffline(printer)) return;
  // Without a target (the command word alone) the boot controller is
  // chosen here, and only that one.
  if (utils.m_selectedDevices.empty()) {
    const Handle boot = FindBootController();
    if (boot) utils.m_selectedDevices.emplace_back(boot, false);
  }
  CMFacade facade(printer);
  const Handle controller = utils.m_selectedDevices.empty() ? Handle() : utils.m_selectedDevices.front().first;
  if (!controller || !facade.IsDeviceOfType(controller, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    Fail(printer, "The specified target must be a controller.");
    return;
  }
  Core::Device::ReenumeratePredicate predicate;
  const Core::Device::ResultList reread = controller->Reenumerate(predicate);
  (void)reread;
  bool failed = false;
  if (controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, AC::ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE)) {
    Fail(printer, "Configuration is disabled on this controller because encryption is currently turned off.");
    failed = true;
  } else if (controller->HasAttributeAndIs(AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED,
                                           AC::ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_TRUE)) {
    Fail(printer, "Auto configuration cannot be executed while the controller is in diagnostics mode");
    failed = true;
  }
  if (!failed && !FindBelow(controller, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE).empty()) {
    Fail(printer,
         "Auto configuration is only supported if there are no logical drives already defined on this controller");
    failed = true;
  }
  if (failed) return;
  const std::vector<Handle> drives = FindBelow(controller, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  if (drives.empty() || drives.size() > 6) {
    Fail(printer,
         "Auto configuration is only supported if the number of physical drives is greater than zero and less than "
         "seven.");
    return;
  }
  if (controller->HasAttributeAndIs(AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS, AC::ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_TRUE)) {
    Fail(printer, "Auto configuration is only supported if the Swap Cable byte is NOT set.");
    return;
  }
  if (!controller->HasAttributeAndIs(AC::ATTR_NAME_IS_BOOT_CONTROLLER, AC::ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE)) {
    Fail(printer, "Auto configuration is only supported if the specified controller is a boot controller.");
    return;
  }
  const std::vector<Handle> chosen = ChooseDrives(drives);
  std::string list;
  for (const Handle& drive : chosen) {
    if (!list.empty()) list.append(",");
    list.append(Address(drive));
  }
  // An empty drive list would mean every unassigned drive to the creation:
  // with no drive chosen nothing is made.
  if (chosen.empty() || list.empty()) {
    Fail(printer, "Auto configuration found no physical drives to configure.");
    return;
  }
  utils.m_parameters.clear();
  utils.m_parameters.emplace_back("drives", list);
  utils.m_parameters.emplace_back(
      "raid", ChooseRaid(chosen.size(), controller->HasAttributeAndIs(AC::ATTR_NAME_PARITY_RAID_SUPPORTED,
                                                                      AC::ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE)));
  CreateLogicalDriveCommand(utils, printer);
}
