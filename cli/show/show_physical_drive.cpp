// The physical-drive printer: one summary line per drive, or the detail
// block (address and location, status, identity, firmware, erase,
// temperatures, SSD wear, PHYs, authentication, encryption, operating
// system disks, sanitize and boot-volume role).
#include <string>

#include "cli/show/show_op.h"
#include "cli/facade/device_names.h"
#include "cli/show/show_text.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "cli/session/executor_state.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_phy.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_nvme.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_association.h"
#include "core/device_finder.h"

namespace {

namespace NDev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PHY = Interface::StorageMod::Phy;

// The unique id that stands for none.
const char kNullIdentifier[] = "00000000000000000000000000000000";

// The display text of an attribute name, as the label of its line.
std::string MappedLabel(const char* name) { return MapString(name) + ": "; }

// The drive's device text, made printable (it is shown as it came).
std::string DeviceValue(const Common::shared_ptr<Core::Device>& device, const std::string& name) {
  return device ? ShowText::Printable(device->GetValueFor(name)) : std::string();
}

}  // namespace

void CShowOp::PrintPhysicalDrive(Common::shared_ptr<Core::Device> drive, bool printGroupHeading) {
  if (!drive) return;
  // The drive's lines are printed from what the tree holds, by this
  // printer alone: they go out in one write.
  CLIPrinter::Batch batch(m_printer);
  int level = 2;
  if (!m_bSSDInfo) PrintDeviceHeader(drive);
  if (m_bConfig && !m_bPhysicalDriveGroupOpen) {
    m_printer.PrintLine("");
    m_bPhysicalDriveGroupOpen = true;
    m_bArraySeparatorDone = false;
  }
  const std::string indent = ShowText::Indent(level + 1);
  Common::shared_ptr<Core::Device> walk = drive;
  const std::string heading = GetConfigGroupHeading(walk);
  if (printGroupHeading) m_printer.Print(heading);
  if (m_bPhysicalView) {
    if (heading.find("unassigned") != std::string::npos) {
      m_sLastEnclosure = "";
      m_printer.Print("\n\n   Unassigned\n" + GetEnclosureHeader(drive));
    } else {
      m_printer.Print(GetEnclosureHeader(drive));
    }
  }
  if (!m_bDetail) {
    PrintPhysicalDriveSummary(drive);
    return;
  }
  PrintPhysicalDriveLocation(drive, level, indent);
  PrintPhysicalDriveStatus(drive, level, indent);
  PrintPhysicalDriveIdentity(drive, level, indent);
  PrintPhysicalDriveSecurity(drive, level, indent);
}

void CShowOp::PrintPhysicalDriveSummary(const Common::shared_ptr<Core::Device>& drive) {
  Common::shared_ptr<Core::Device> probe = drive;
  // The line names the drive's address twice, in its short form and in
  // words: each value is formatted once and printed in both places.
  if (ResolveDriveWithLocation(probe, false)) {
    m_printer.Print("      physicaldrive ");
    const std::string port = ShowText::DisplayValue(drive, PD::ATTR_NAME_PORT);
    const std::string box = ShowText::DisplayValue(drive, PD::ATTR_NAME_BOX);
    const std::string bay = ShowText::DisplayValue(drive, PD::ATTR_NAME_BAY);
    PrintValueLine(port, "", ":", 0, 0);
    PrintValueLine(box, "", ":", 0, 0);
    PrintValueLine(bay, "", "", 0, 0);
    if (drive->HasAttribute(PD::ATTR_NAME_PORT)) {
      PrintValueLine(port, " (port ", "", 0, 0);
      PrintValueLine(box, ":box ", "", 0, 6);
      PrintValueLine(bay, ":bay ", "", 0, 6);
    } else {
      PrintValueLine(box, " (box ", "", 0, 0);
      PrintValueLine(bay, ":bay ", "", 0, 6);
    }
  } else {
    const std::string bus = ShowText::DisplayValue(drive, PD::ATTR_NAME_SCSI_BUS);
    const std::string id = ShowText::DisplayValue(drive, PD::ATTR_NAME_SCSI_ID);
    PrintValueLine(bus, "   physicaldrive ", ":", 1, 0);
    PrintValueLine(id, "", "", 0, 3);
    PrintValueLine(bus, " (port ", "", 0, 0);
    PrintValueLine(id, ":id ", "", 0, 6);
  }
  PrintAttributeLine(drive, PD::ATTR_NAME_INTERFACE, ", ", "", 0, 0);
  if (drive->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
    PrintAttributeLine(drive, PD::ATTR_NAME_TOTAL_BLOCKS, ", ", "", 0, 0);
  } else {
    m_printer.Print(std::string(", ") + ShowText::kUnreadSize);
  }
  PrintAttributeLine(drive, PD::ATTR_NAME_STATUS, ", ", "", 0, 0);

  if (drive->HasAssociation(AR::ASSOCIATION_SPARE_DRIVE)) {
    std::string role = ", spare";
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_IS_ACTIVE_SPARE, PD::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE)) {
      role = ", active spare";
      if (drive->HasAssociation(PD::ASSOCIATION_ACTIVE_SPARE)) {
        const Common::shared_ptr<Core::DeviceAssociation> replaced = drive->GetAssociation(PD::ASSOCIATION_ACTIVE_SPARE);
        if (replaced && replaced->Begin() != replaced->End() && *replaced->Begin()) {
          role += " for " + ShowText::Printable(GetPhysicalDriveDisplayName(*replaced->Begin(), 0, false));
        }
      }
    }
    m_printer.Print(role);
  }

  if (drive->HasAttribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID)) {
    const std::string id = drive->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID);
    if (id != kNullIdentifier) {
      const Common::shared_ptr<Core::Device> controller = GetControllerOfDevice(drive);
      if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, id)) {
        m_printer.Print(", primary bootvolume");
      } else if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, id)) {
        m_printer.Print(", secondary bootvolume");
      }
    }
  }
  m_printer.PrintLine(")");
}

void CShowOp::PrintPhysicalDriveLocation(const Common::shared_ptr<Core::Device>& drive, int& level,
                                         const std::string& /*indent*/) {
  Common::shared_ptr<Core::Device> probe = drive;
  if (ResolveDriveWithLocation(probe, false)) {
    if (drive->HasAttribute(PD::ATTR_NAME_PORT)) {
      PrintAttributeLine(drive, PD::ATTR_NAME_PORT, "physicaldrive ", ":", 2, 0);
      PrintAttributeLine(drive, PD::ATTR_NAME_BOX, "", ":", 0, 0);
    } else {
      PrintAttributeLine(drive, PD::ATTR_NAME_BOX, "physicaldrive ", ":", 2, 0);
    }
    PrintAttributeLine(drive, PD::ATTR_NAME_BAY, "", "\n", 0, 0);
    level = 3;
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE)) {
      PrintMappedAttributeLine(drive, PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, "\n", level, 0);
    }
    PrintAttributeLine(drive, PD::ATTR_NAME_PORT, "Port: ", "\n", level, 0);
    PrintAttributeLine(drive, PD::ATTR_NAME_BOX, "Box: ", "\n", level, 0);
    PrintAttributeLine(drive, PD::ATTR_NAME_BAY, "Bay: ", "\n", level, 0);
    PrintMultiDomainPaths(drive);
    if (drive->HasAttribute(PD::ATTR_NAME_LOCATION_HINT) &&
        !drive->HasAttributeAndIs(PD::ATTR_NAME_LOCATION_HINT, PD::ATTR_VALUE_LOCATION_HINT_NONE)) {
      PrintAttributeLine(drive, PD::ATTR_NAME_LOCATION_HINT, "Location Hint: ", "\n", level, 0);
    }
  } else {
    PrintAttributeLine(drive, PD::ATTR_NAME_SCSI_BUS, "physicaldrive ", ":", 2, 0);
    PrintAttributeLine(drive, PD::ATTR_NAME_SCSI_ID, "", "\n", 0, 0);
    level = 3;
    PrintAttributeLine(drive, PD::ATTR_NAME_SCSI_BUS, "SCSI Bus: ", "\n", level, 0);
    PrintAttributeLine(drive, PD::ATTR_NAME_SCSI_ID, "SCSI ID: ", "\n", level, 0);
  }
}

void CShowOp::PrintPhysicalDriveStatus(const Common::shared_ptr<Core::Device>& drive, int level,
                                       const std::string& indent) {
  if (drive->HasAttribute(PD::ATTR_NAME_ZRM_SUPPORT)) {
    m_printer.PrintLine(indent + "Status: " + MapString(DeviceValue(drive, PD::ATTR_NAME_ZRM_SUPPORT)));
  } else {
    PrintAttributeLine(drive, PD::ATTR_NAME_STATUS, "Status: ", "\n", level, 0);
  }
  if (drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED)) {
    PrintAttributeLine(drive, PD::ATTR_NAME_LAST_FAILURE_REASON, MapString(PD::ATTR_NAME_LAST_FAILURE_REASON) + ": ",
                       "\n", level, 0);
  }
}

void CShowOp::PrintPhysicalDriveIdentity(const Common::shared_ptr<Core::Device>& drive, int level,
                                         const std::string& indent) {
  PrintAttributeLine(drive, PD::ATTR_NAME_DRIVE_TYPE, "Drive Type: ", " Drive\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_INTERFACE, "Interface Type: ", "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_TRANSFER_MODE, "Transfer Mode: ", "\n", level, 0);
  if (drive->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
    PrintAttributeLine(drive, PD::ATTR_NAME_TOTAL_BLOCKS, "Size: ", "\n", level, 0);
  } else {
    m_printer.Print(indent + "Size: " + ShowText::kUnreadSize + "\n");
  }
  if (!VLKSCL_PRIVATE::_gIsOfflineCLI) {
    PrintMappedAttributeLine(drive, PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, "\n", level, 0);
  }
  PrintMappedAttributeLine(drive, PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_TRANSFER_RATE, "Transfer Speed: ", "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_ROTATIONAL_SPEED, "Rotational Speed: ", "\n", level, 0);

  // The firmware line, with the update note when the drive needs one.
  PrintAttributeLine(drive, PD::ATTR_NAME_FIRMWARE_REVISION, "Firmware Revision: ", "", level, 0);
  if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE)) {
    std::string note = " (" + MapString("STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE");
    if (drive->HasAttribute(PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION)) {
      QMKWDCOMMON::StringMapper::Arguments args;
      args[0] = DeviceValue(drive, PD::ATTR_NAME_FIRMWARE_REVISION);
      args[1] = DeviceValue(drive, PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION);
      note += " " + CLIStringMapper().Format("STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION", args) + ")";
    } else {
      note += ")";
    }
    m_printer.Print(note);
  }
  m_printer.PrintLine("");

  PrintAttributeLine(drive, PD::ATTR_NAME_SERIAL_NUMBER, "Serial Number: ", "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_DRIVE_MODEL, "Model: ", "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_NCQ_CAPABLE, "SATA NCQ Capable: ", "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_NCQ_ENABLED, "SATA NCQ Enabled: ", "\n", level, 0);
  if (drive->HasAttribute(PD::ATTR_NAME_ERASE_PATTERN)) {
    PrintAttributeLine(drive, PD::ATTR_NAME_ERASE_PATTERN, "Erase Pattern: ", "\n", level, 0);
  } else if (drive->HasAttributeAndIs(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE)) {
    m_printer.PrintLine(indent + "Erase Pattern: " + MapString("STR_SANITIZE_ERASE"));
  }
  PrintAttributeLine(drive, PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, "Erase Percent Complete: ", "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_CURRENT_TEMPERATURE, "Current Temperature (C): ", "\n", level, 0);
  PrintAttributeLine(drive, PD::ATTR_NAME_MAXIMUM_TEMPERATURE, "Maximum Temperature (C): ", "\n", level, 0);
  PrintSSDWearInfo(drive);

  // The PHYs below the drive, in the order found.
  Core::DeviceFinder finder(drive);
  finder.AddCriterion(Core::Attribute(NDev::ATTR_NAME_TYPE, PHY::ATTR_VALUE_TYPE_PHY));
  Core::DeviceFinder::DeviceList phys;
  finder.Find(phys, 2);
  if (phys.empty()) return;
  std::string rates;
  int count = 0;
  for (auto it = phys.begin(); it != phys.end(); ++it) {
    ++count;
    if (!rates.empty()) rates += ", ";
    if ((*it)->HasAttributeAndIs("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
      rates += MapString(DeviceValue(*it, "ATTR_NAME_NEGOTIATED_LINK_RATE"));
    } else {
      rates += MapString("ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
    }
  }
  m_printer.PrintLine(indent + "PHY Count: " + std::to_string(count));
  m_printer.PrintLine(indent + "PHY Transfer Rate: " + rates);
}

void CShowOp::PrintPhysicalDriveSecurity(const Common::shared_ptr<Core::Device>& drive, int& level,
                                         const std::string& indent) {
  if (drive->HasAttributeAndIs(PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE)) {
    m_printer.PrintLine(
        "      This physical drive is part of a logical drive that is not supported by the current configuration. "
        "Any configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the "
        "controller will result in the loss of all existing data on the disabled logical drive(s).");
  }
  const Common::shared_ptr<Core::Device> controller = GetControllerOfDevice(drive);
  if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                                                  AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE)) {
    std::string text = MappedLabel(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS);
    const std::string status = drive->GetValueFor(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS);
    const bool ok = drive->HasAttributeAndIs(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                             PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK);
    if (ok) {
      text += MapString(PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK);
    } else if (status == PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK) {
      text += "Not Applicable";
    } else {
      text += MapString(PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL);
    }
    m_printer.PrintLine(indent + text);
    if (ok) {
      for (const char* name : {PD::ATTR_NAME_CARRIER_APPLICATION_VERSION, PD::ATTR_NAME_CARRIER_BOOTLOADER_VERSION}) {
        PrintMappedAttributeLine(drive, name, "\n", level, 0);
      }
    }
  }
  for (const char* name :
       {PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME,
        PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY, PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY,
        PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY,
        PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING, PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK,
        PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, PD::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QVRN_CONNECTION_ISSUE}) {
    PrintMappedAttributeLine(drive, name, "\n", level, 0);
  }
  PrintOSDiskInfo(drive, level, indent);
  PrintMappedAttributeLine(drive, PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, "\n", level, 0);
  PrintMappedAttributeLine(drive, PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, "\n", level, 0);
  if (drive->HasAttribute("ATTR_NAME_SANITIZE_ESTIMATED_TIME")) {
    // `ParseInt`: a signed 32-bit decimal.
    const int t = Common::StringToNumber(drive->GetValueFor("ATTR_NAME_SANITIZE_ESTIMATED_TIME"));
    const std::string interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
    std::string time;
    if (interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD) {
      time = std::to_string(t / 60) + " minute(s) " + std::to_string(t % 60) + " second(s)";
    } else if (interface == PD::ATTR_VALUE_INTERFACE_SAS || interface == PD::ATTR_VALUE_INTERFACE_SATA) {
      time = std::to_string(t / 60) + " hour(s)" + " " + std::to_string(t % 60) + " minute(s)";
    }
    m_printer.PrintLine(indent + "Sanitize Estimated Max Erase Time: " + time);
  }
  PrintMappedAttributeLine(drive, PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED, "\n", level, 0);
  if (drive->HasAttribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID)) {
    const std::string id = drive->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID);
    if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, id)) {
      m_printer.Print(indent + "bootvolume" + ": primary");
    } else if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, id)) {
      m_printer.Print(indent + "bootvolume" + ": secondary");
    }
  }
  m_printer.PrintLine("");
}
