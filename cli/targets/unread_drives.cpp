/*
 * Finds physical drives below a controller that carry the identify-failure mark and reports their
 * failed reads. One depth-first search collects them, and the lookups by type and by name filter
 * its result, so both keep its order. The telling functions pass what those lookups return to one
 * shared loop, which prints through the caller's printer. No state is kept between calls, so the
 * device tree is searched again each time.
 */
#include "cli/targets/unread_drives.h"

#include <algorithm>

#include "cli/facade/value_helpers.h"
#include "cli/targets/read_failure_report.h"
#include "cli/targets/target.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/device_finder.h"

std::vector<Common::shared_ptr<Core::Device>> UnreadDrives(const Common::shared_ptr<Core::Device>& controller) {
  namespace Drive = Interface::StorageMod::PhysicalDrive;
  std::vector<Common::shared_ptr<Core::Device>> unread;
  // A null controller gives an empty list, so the lookups built on this one find nothing either.
  if (!controller) return unread;
  DeviceList drives;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  for (auto it = drives.begin(); it != drives.end(); ++it)
    if (IsUnreadDrive(*it)) unread.push_back(*it);
  return unread;
}

bool IsUnreadDrive(const Common::shared_ptr<Core::Device>& drive) {
  namespace Drive = Interface::StorageMod::PhysicalDrive;
  // The failure mark alone is not enough: a drive that has both box and bay is excluded, while one
  // with only one of them still counts. The bus must be present because UnreadDrivesNamed builds
  // the drive's name from it.
  return drive && drive->HasAttribute(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY) &&
         !(drive->HasAttribute(Drive::ATTR_NAME_BOX) && drive->HasAttribute(Drive::ATTR_NAME_BAY)) &&
         drive->HasAttribute(Drive::ATTR_NAME_SCSI_BUS);
}

bool ToldUnreadDrive(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& drive) {
  return IsUnreadDrive(drive) && ReportReadFailures(printer, drive, false);
}

std::vector<Common::shared_ptr<Core::Device>> UnreadDrivesOfType(const Common::shared_ptr<Core::Device>& controller,
                                                                 const std::vector<std::string>& types) {
  std::vector<Common::shared_ptr<Core::Device>> found;
  for (const Common::shared_ptr<Core::Device>& drive : UnreadDrives(controller)) {
    const std::string type = drive->GetValueFor(Interface::StorageMod::PhysicalDrive::ATTR_NAME_DRIVE_TYPE);
    if (std::find(types.begin(), types.end(), type) != types.end()) found.push_back(drive);
  }
  return found;
}

std::vector<Common::shared_ptr<Core::Device>> UnreadDrivesNamed(const Common::shared_ptr<Core::Device>& controller,
                                                                const std::string& expanded) {
  namespace Drive = Interface::StorageMod::PhysicalDrive;
  std::vector<Common::shared_ptr<Core::Device>> named;
  if (expanded.empty()) return named;
  const std::vector<std::string> items = SplitString(expanded, ",");
  for (const Common::shared_ptr<Core::Device>& drive : UnreadDrives(controller)) {
    const std::string bus = drive->GetValueFor(Drive::ATTR_NAME_SCSI_BUS);
    std::string id = ":";
    id += drive->GetValueFor(Drive::ATTR_NAME_SCSI_ID);
    for (std::string item : items) {
      // The item is a copy, so cutting it at the first '*' leaves the list whole for the next
      // drive. Without a '*', find gives npos and substr keeps the full text.
      item = item.substr(0, item.find('*'));
      // With bus 1 and target 4, both "1:4" and "2:4" match.
      if (item == bus + id || item == IncrementNumberString(bus) + id) {
        named.push_back(drive);
        // Stops at the first match, so a drive that two items name is added once.
        break;
      }
    }
  }
  return named;
}

namespace {

bool ToldEach(CLIPrinter& printer, const std::vector<Common::shared_ptr<Core::Device>>& drives) {
  bool told = false;
  // The report call stands before "|| told" on purpose: the other way round, short-circuiting
  // would skip the remaining drives once one was told.
  for (const auto& drive : drives) told = ReportReadFailures(printer, drive, false) || told;
  return told;
}

}  // namespace

bool ToldUnreadDrivesNamed(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                           const std::string& expanded) {
  return ToldEach(printer, UnreadDrivesNamed(controller, expanded));
}

bool ToldUnreadUnassignedDrives(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller) {
  return ToldEach(printer,
                  UnreadDrivesOfType(controller, {Interface::StorageMod::PhysicalDrive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED}));
}
