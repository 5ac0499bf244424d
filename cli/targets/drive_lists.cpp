#include "cli/targets/drive_lists.h"

#include <set>

#include "cli/targets/read_failure_report.h"
#include "cli/targets/unread_drives.h"
#include "cli/words/cli_error.h"
#include "cli/words/text_helpers.h"
#include "common/set.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_association.h"
#include "core/device_finder.h"

const char* const kNoSuchDriveError = "Cannot create array. Cannot add physical drive ";
const char* const kDuplicateDriveError = "There cannot be duplicate drives specified.";

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;

// The address lookup below one device that is no array.
DeviceHandle FindBelow(const DeviceHandle& device, const std::vector<std::string>& parts) {
  if (parts.size() < 2) return DeviceHandle();
  DeviceHandle sample = device;
  const size_t wanted = ResolveDriveWithPort(sample, false) ? 3 : 2;
  if (parts.size() != wanted) return DeviceHandle();
  sample = device;
  // Drives without box and bay are not told apart by an address: it names
  // none of them, rather than whichever comes first.
  if (!ResolveDriveWithLocation(sample, false)) return DeviceHandle();
  const std::string bay = parts.back().substr(0, parts.back().find('*'));
  for (const char* type : {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN}) {
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, type));
    if (wanted == 3) finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_PORT, parts[0]));
    finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_BOX, parts[wanted - 2]));
    finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_BAY, bay));
    const DeviceHandle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    if (found) return found;
  }
  return DeviceHandle();
}

bool PredictiveRebuildOn(const DeviceHandle& controller) {
  return controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED,
                                       AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE) &&
         controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

// The interface value a drive type word stands for; the word itself when
// it stands for none.
std::string TranslateDriveType(const std::string& word) {
  return CMFacade::TranslateParameterValue(PD::ATTR_NAME_INTERFACE, word);
}

bool IsUnassigned(const DeviceHandle& drive) {
  return drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
}

bool InPredictiveFailure(const DeviceHandle& drive) {
  return drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
}

}  // namespace

DeviceHandle FindPhysicalDriveByAddress(const DeviceHandle& device, const std::vector<std::string>& parts) {
  if (!device) return DeviceHandle();
  if (device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY) &&
      device->HasAssociation(PD::ASSOCIATION_DATA_DRIVE)) {
    const Common::shared_ptr<Core::DeviceAssociation> drives = device->GetAssociation(PD::ASSOCIATION_DATA_DRIVE);
    if (!drives) return DeviceHandle();
    for (auto it = drives->Begin(); it != drives->End(); ++it) {
      const DeviceHandle found = FindBelow(*it, parts);
      if (found) return found;
    }
    return DeviceHandle();
  }
  return FindBelow(device, parts);
}

DeviceList ParseDriveList(const DeviceHandle& controller, std::string& error, const std::string& drives,
                          const std::string& driveType, bool& unassigned, bool& wildcard) {
  unassigned = false;
  wildcard = false;
  DeviceList result;
  if (!controller) return result;
  const bool predictive = PredictiveRebuildOn(controller);
  const std::string interface = driveType.empty() ? std::string() : TranslateDriveType(driveType);
  if (drives == "all" || drives == "allunassigned" || drives.empty()) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
    finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
    if (!driveType.empty()) finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_INTERFACE, interface));
    DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (const DeviceHandle& drive : found) {
      if (!(predictive && InPredictiveFailure(drive))) result.push_back(drive);
    }
    unassigned = true;
    return result;
  }
  unassigned = true;
  bool explicitItem = false;
  Common::set<std::string> taken;
  for (const std::string& item : SplitString(drives, ",")) {
    const std::vector<std::string> parts = SplitString(item, ":");
    const DeviceHandle drive = FindPhysicalDriveByAddress(controller, parts);
    const bool hasWildcard = parts.back().find('*') != std::string::npos;
    if (!hasWildcard) explicitItem = true;
    if (!drive) {
      if (hasWildcard || item.empty() || item == "?") continue;
      error = kNoSuchDriveError + item;
      break;
    }
    if (predictive && InPredictiveFailure(drive)) continue;
    if (!driveType.empty() && drive->GetValueFor(PD::ATTR_NAME_INTERFACE) != interface) continue;
    if (hasWildcard && IsUnassigned(drive)) wildcard = true;
    if (!hasWildcard && !IsUnassigned(drive)) unassigned = false;
    // A drive is known by its device number text, whatever address named
    // it.
    if (!taken.insert(drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER)).second) {
      error = kDuplicateDriveError;
      break;
    }
    result.push_back(drive);
  }
  unassigned = unassigned && explicitItem;
  return result;
}

bool ToldUnreadDriveList(CLIPrinter& printer, const DeviceHandle& controller, const std::string& refusal) {
  if (!controller) return false;
  if (EndsInFailedRead({controller})) {
    ReportReadFailures(printer, controller, false);
    return true;
  }
  const std::string prefix(kNoSuchDriveError);
  if (refusal.compare(0, prefix.size(), prefix) != 0) return false;
  return ToldUnreadDrivesNamed(printer, controller, refusal.substr(prefix.size()));
}

bool RefusedPartOfDriveList(CLIPrinter& printer, const DeviceHandle& controller, const std::string& error, bool found) {
  if (error.empty() || !found) return false;
  if (!ToldUnreadDriveList(printer, controller, error)) CError::PrintError(printer, error, "", 1);
  return true;
}

bool ProcessDriveTypeParameter(CMFacade& facade, const DeviceHandle& controller, const std::string& driveType,
                               bool unassignedOnly) {
  const std::string translated = TranslateDriveType(driveType);
  std::set<std::string> interfaces;
  if (controller) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
    if (unassignedOnly) {
      finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
    }
    DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (const DeviceHandle& drive : found) {
      if (drive->HasAttribute(PD::ATTR_NAME_INTERFACE)) interfaces.insert(drive->GetValueFor(PD::ATTR_NAME_INTERFACE));
    }
  }
  if (interfaces.empty()) {
    if (translated != "?") return true;
    facade.GetPrinter().PrintLine("\n   There are no options currently available.\n");
    return false;
  }
  std::string options = "\nAvailable options are:";
  for (const std::string& interface : interfaces) options += "\n   " + CMFacade::GetParameterWord(interface);
  options += "\n";
  if (translated == "?") {
    facade.GetPrinter().PrintLine(options);
    return false;
  }
  if (interfaces.count(translated) != 0) return true;
  CError::PrintError(facade.GetPrinter(),
                     CMFacade::FormatInvalidOptionMessage(controller, PD::ATTR_NAME_INTERFACE, driveType), options, 1);
  return false;
}
