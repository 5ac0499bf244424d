// The tape-drive printer of "show": one summary line per drive below its
// group heading, or the drive's address line, its identity and its paths.
// A drive is addressed by port, box and bay when it has a box and a bay,
// else by SCSI bus and id.

#include <string>

#include "cli/facade/device_names.h"
#include "cli/show/show_op.h"
#include "cli/strings/device_display_name.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_tape_and_remote_details.h"

namespace {

namespace Drive = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

}  // namespace

void CShowOp::PrintTapeDrive(Common::shared_ptr<Core::Device> drive) {
  PrintDeviceHeader(drive);
  Handle located = drive;
  const bool location = ResolveDriveWithLocation(located, true);
  const bool withPort = location && drive->HasAttribute(Drive::ATTR_NAME_PORT);

  if (m_bDetail) {
    if (!location) {
      PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_BUS, "tapedrive ", ":", 1, 0);
      PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_ID, "", "\n", 0, 0);
      PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_BUS, "SCSI Bus: ", "\n", 2, 0);
      PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_ID, "SCSI ID: ", "\n", 2, 0);
    } else {
      if (withPort) {
        PrintAttributeLine(drive, Drive::ATTR_NAME_PORT, "tapedrive ", ":", 1, 0);
        PrintAttributeLine(drive, Drive::ATTR_NAME_BOX, "", ":", 0, 0);
      } else {
        PrintAttributeLine(drive, Drive::ATTR_NAME_BOX, "tapedrive ", ":", 1, 0);
      }
      PrintAttributeLine(drive, Drive::ATTR_NAME_BAY, "", "\n", 0, 0);
      PrintAttributeLine(drive, Drive::ATTR_NAME_PORT, "Port: ", "\n", 2, 0);
      PrintAttributeLine(drive, Drive::ATTR_NAME_BOX, "Box: ", "\n", 2, 0);
      PrintAttributeLine(drive, Drive::ATTR_NAME_BAY, "Bay: ", "\n", 2, 0);
    }
    PrintAttributeLine(drive, Drive::ATTR_NAME_STATUS, "Status: ", "\n", 2, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_SERIAL_NUMBER, "Serial Number: ", "\n", 2, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_DEVICE_NUMBER, "Device Number: ", "\n", 2, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_REVISION_LEVEL, "Firmware Revision: ", "\n", 2, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_VENDOR_ID, "Vendor ID: ", "\n", 2, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_TOLVAN_PRODUCT_ID, "Product ID: ", "\n", 2, 0);
    PrintMultiDomainPaths(drive);
    return;
  }

  Handle grouped = drive;
  m_printer.Print(GetConfigGroupHeading(grouped));
  if (!location) {
    PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_BUS, "tapedrive ", ":", 1, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_ID, "", "", 0, 3);
    PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_BUS, " (port ", "", 0, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_SCSI_ID, ":id ", "", 0, 5);
  } else if (withPort) {
    PrintAttributeLine(drive, Drive::ATTR_NAME_PORT, "tapedrive ", ":", 1, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_BOX, "", ":", 0, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_BAY, "", "", 0, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_PORT, " (port ", "", 0, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_BOX, ":box ", "", 0, 6);
    PrintAttributeLine(drive, Drive::ATTR_NAME_BAY, ":bay ", "", 0, 6);
  } else {
    PrintAttributeLine(drive, Drive::ATTR_NAME_BOX, "tapedrive ", ":", 1, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_BAY, "", "", 0, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_BOX, " (box ", "", 0, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_BAY, ":bay ", "", 0, 6);
  }
  PrintAttributeLine(drive, Drive::ATTR_NAME_STATUS, ", ", "", 0, 0);
  m_printer.PrintLine(")");
}
