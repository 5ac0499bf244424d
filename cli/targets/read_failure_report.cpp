#include "cli/targets/read_failure_report.h"

#include <string>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/read_failures.h"

namespace {

namespace Controller = Interface::StorageMod::ArrayController;
namespace Drive = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

bool InCommunicationError(const Handle& device) {
  return device->HasAttributeAndIs(Controller::ATTR_NAME_CONTROLLER_STATE,
                                   Controller::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
}

// A device by the name the listings give it: a drive that no read placed
// by the bus and target it was published with, any other device by its
// type's name, a controller by its display name.
std::string NameOf(const Handle& device) {
  if (device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
      !device->HasAttribute(Drive::ATTR_NAME_BAY) && device->HasAttribute(Drive::ATTR_NAME_SCSI_BUS)) {
    return "physicaldrive " + device->GetValueFor(Drive::ATTR_NAME_SCSI_BUS) + ":" +
           device->GetValueFor(Drive::ATTR_NAME_SCSI_ID);
  }
  const std::string name = GetDeviceTypeText(device, 0);
  return name.empty() || name == device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID)
             ? GetDeviceDisplayName(device)
             : name;
}

bool ReportOne(CLIPrinter& printer, const Handle& device, const std::vector<const char*>& leftOut) {
  const std::vector<std::string> texts = Core::GetReadFailures(*device, leftOut);
  const bool communicationError = InCommunicationError(device);
  if (texts.empty() && !communicationError) return false;
  std::string message = NameOf(device) + ": ";
  if (texts.empty()) {
    message += "The controller information could not be read.";
  } else {
    std::string joined;
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
    message += joined + " could not be read.";
  }
  const std::string detail =
      communicationError ? Common::Trim(MapString(Controller::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR))
                         : std::string();
  CError::PrintError(printer, message, detail, 1);
  return true;
}

void Walk(CLIPrinter& printer, const Handle& device, const std::vector<const char*>& leftOut, bool& reported) {
  if (ReportOne(printer, device, leftOut)) reported = true;
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Walk(printer, *it, leftOut, reported);
}

}  // namespace

bool ReportReadFailures(CLIPrinter& printer, const Handle& device, bool subtree,
                        const std::vector<const char*>& leftOut) {
  if (!device) return false;
  if (!subtree) return ReportOne(printer, device, leftOut);
  bool reported = false;
  Walk(printer, device, leftOut, reported);
  return reported;
}

std::vector<const char*> ReadsSettingsDoNotRelyOn(bool encryptionSetting, bool masterKeyRecord, bool powerModeSetting) {
  std::vector<const char*> marks = {Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCLOSURES,
                                    Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_PHYSICAL_DEVICES,
                                    Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_EXPANDERS,
                                    Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_SSD_CACHE_STATISTICS,
                                    Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IO_MODULE_AREA,
                                    Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_BACKPLANE_AREA};
  if (!encryptionSetting) marks.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCRYPTION_STATUS);
  if (!masterKeyRecord) marks.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_SERIAL_NUMBER);
  if (!powerModeSetting) marks.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_POWER_MODE);
  return marks;
}

std::vector<const char*> ReadsListingsDoNotRelyOn(bool listsReportedDevices) {
  std::vector<const char*> marks = {Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCRYPTION_STATUS};
  if (!listsReportedDevices) marks.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_PHYSICAL_DEVICES);
  return marks;
}

bool ReportListedDriveReadFailures(CLIPrinter& printer, const std::vector<Handle>& drives) {
  bool reported = false;
  for (const Handle& drive : drives) {
    if (ReportReadFailures(printer, drive, false, ReadsListingsDoNotRelyOn(true))) reported = true;
  }
  return reported;
}
