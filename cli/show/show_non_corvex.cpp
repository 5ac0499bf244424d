// Two printers of "show": a drive behind a controller outside the Corvex
// family (a plain host bus adapter), and a remote volume, a volume of an
// external storage array that the controller presents.

#include <string>

#include "cli/show/show_op.h"
#include "cli/show/show_text.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/attributes/storagemod_tape_and_remote_details.h"
#include "core/device_association.h"

namespace {

namespace Drive = Interface::StorageMod::PhysicalDrive;
namespace Remote = Interface::StorageMod::RemoteVolume;
namespace Volume = Interface::StorageMod::StorageVolume;
using Handle = Common::shared_ptr<Core::Device>;

}  // namespace

// Prints one device per call, building its text from attribute lines that vanish when the device
// lacks the attribute, so missing data leaves out a piece of text, not an error. Both printers
// branch on m_bDetail: the brief form stays short, and the detail form puts each value on its own
// line at level 3, nine blanks in. The header-once state is shared with the other printers through
// PrintDeviceHeader, which has to run before the attribute lines it heads. The drive printer skips
// that header for ssdinfo; the remote volume printer does not look at that flag.
void CShowOp::PrintNonCorvexDrive(Common::shared_ptr<Core::Device> drive) {
  if (!m_bSSDInfo) PrintDeviceHeader(drive);
  PrintAttributeLine(drive, Drive::ATTR_NAME_INTERFACE, "         Non Corvex ", "", 0, 0);
  PrintAttributeLine(drive, Drive::ATTR_NAME_DRIVE_TYPE, "Drive Type: ", " Drive\n", 2, 0);
  if (!m_bDetail) {
    // Presence is tested here because PrintAttributeLine prints nothing for an absent attribute
    // and does not report it; the fallback text needs its own branch.
    if (drive->HasAttribute(Drive::ATTR_NAME_TOTAL_BLOCKS)) {
      PrintAttributeLine(drive, Drive::ATTR_NAME_TOTAL_BLOCKS, ", ", "", 0, 0);
    } else {
      m_printer.Print(std::string(", ") + ShowText::kUnreadSize);
    }
    m_printer.Print("\n");
  } else {
    m_printer.Print("\n");
    PrintAttributeLine(drive, Drive::ATTR_NAME_TOTAL_BLOCKS, "Size: ", "\n", 3, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_FIRMWARE_REVISION, "Firmware Revision: ", "\n", 3, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_SERIAL_NUMBER, "Serial Number: ", "\n", 3, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_DRIVE_MODEL, "Model: ", "\n", 3, 0);
    PrintAttributeLine(drive, Drive::ATTR_NAME_CURRENT_TEMPERATURE, "Current Temperature (C): ", "\n", 3, 0);
    PrintSSDWearInfo(drive);
  }
  m_printer.PrintLine("");
}

void CShowOp::PrintRemoteVolume(Common::shared_ptr<Core::Device> volume) {
  PrintDeviceHeader(volume);
  // Serves as the label of the product ID, so it appears only when that attribute has a value.
  const std::string remote = MapString(Remote::ATTR_VALUE_LOCATION_REMOTE) + " - ";
  if (!m_bDetail) {
    PrintAttributeLine(volume, Remote::ATTR_NAME_VOLUME_NUMBER, "Logical Drive: ", " ", 2, 0);
    PrintAttributeLine(volume, Remote::ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID, remote, "", 0, 0);
    PrintAttributeLine(volume, Remote::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "Unique Identifier: ", "\n", 0, 0);
    return;
  }
  PrintAttributeLine(volume, Remote::ATTR_NAME_VOLUME_NUMBER, "Logical Drive: ", "\n", 2, 0);
  PrintAttributeLine(volume, Remote::ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID, remote, "\n", 3, 0);
  PrintAttributeLine(volume, Remote::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "Unique Identifier: ", "\n", 3, 0);
  PrintAttributeLine(volume, Remote::ATTR_NAME_VOLUME_ENCLOSURE_WWID, "Enclosure WWID: ", "\n", 3, 0);
  if (!volume->HasAssociation(Volume::ASSOCIATION_STORAGE_VOLUME_DEVICE)) return;
  const Common::shared_ptr<Core::DeviceAssociation> volumes =
      volume->GetAssociation(Volume::ASSOCIATION_STORAGE_VOLUME_DEVICE);
  // An association can exist and still be empty, so this must come before Begin is dereferenced.
  if (!volumes || volumes->Begin() == volumes->End()) return;
  // Only the first associated storage volume decides the lock line; later ones are not looked at.
  const Handle first = *volumes->Begin();
  if (first && first->HasAttributeAndIs(Volume::ATTR_NAME_VOLUME_IN_USE, Volume::ATTR_VALUE_VOLUME_IN_USE_TRUE)) {
    m_printer.PrintLine("OS Status: LOCKED");
  }
}
