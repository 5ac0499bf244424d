#include "report/presenter/device_report_names.h"

#include <cstdint>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/controller_slot.h"
#include "report/presenter/block_bytes.h"
#include "common/capacity_text.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace AR = Interface::StorageMod::Array;
namespace SP = Interface::StorageMod::SEP;
namespace SV = Interface::StorageMod::StorageVolume;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

// The three wordings of a drive interface: in a drive's name, in an
// array's name, and in the name of a drive behind a plain host bus
// adapter. A null text is the empty text; values not listed have the
// empty drive texts and the array text "Unknown".
struct InterfaceWords {
  const char* value;
  const char* drive;
  const char* array;
  const char* adapterDrive;
};

const InterfaceWords* FindInterface(const std::string& value) {
  static const InterfaceWords kWords[] = {
      {PD::ATTR_VALUE_INTERFACE_SAS, "SAS HDD", "SAS", "SAS HDD"},
      {PD::ATTR_VALUE_INTERFACE_SATA, "SATA HDD", "SATA", "SATA HDD"},
      {PD::ATTR_VALUE_INTERFACE_SAS_SSD, "SAS SSD", "SAS SSD", "SAS SSD"},
      {PD::ATTR_VALUE_INTERFACE_SATA_SSD, "SATA SSD", "SATA SSD", "SATA SSD"},
      {PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL, "SAS Logical", "SAS Logical", nullptr},
      {PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL, "SATA Logical", "SATA Logical", nullptr},
      {PD::ATTR_VALUE_INTERFACE_PARALLEL, "Parallel SCSI", "Parallel SCSI", nullptr},
      {PD::ATTR_VALUE_INTERFACE_UNKNOWN, "Unknown", "Unknown", nullptr},
      {PD::ATTR_VALUE_INTERFACE_NVME, nullptr, "Unknown", "NVMe SSD"},
  };
  for (const InterfaceWords& words : kWords) {
    if (value == words.value) return &words;
  }
  return nullptr;
}

std::string DriveInterfaceText(const std::string& value) {
  const InterfaceWords* words = FindInterface(value);
  return words != nullptr && words->drive != nullptr ? words->drive : "";
}

std::string ArrayInterfaceText(const std::string& value) {
  const InterfaceWords* words = FindInterface(value);
  return words != nullptr ? words->array : "Unknown";
}

std::string AdapterDriveInterfaceText(const std::string& value) {
  const InterfaceWords* words = FindInterface(value);
  return words != nullptr && words->adapterDrive != nullptr ? words->adapterDrive : "";
}

std::uint64_t NumberOf(const ReportDevice& device, const char* name) {
  return Common::StringToNumber<std::uint64_t>(device->GetValueFor(name));
}

std::string ParentType(const ReportDevice& device) {
  const ReportDevice parent = device->GetParent();
  return parent ? parent->GetValueFor(ATTR_NAME_TYPE) : std::string();
}

// The value, or "Unknown" when it is the attribute's unknown value.
std::string OrUnknown(const std::string& value, const char* unknown) {
  return value == unknown ? std::string("Unknown") : value;
}

std::string HostBusAdapterName(const ReportDevice& adapter) {
  const std::string marketing = adapter->GetValueFor(Interface::StorageMod::HostBusAdapter::ATTR_NAME_MARKETING_NAME);
  return marketing.empty() ? std::string("Host Bus Adapter") : marketing;
}

std::string DriveCageName(const ReportDevice& cage) {
  namespace DC = Interface::StorageMod::DriveCage;
  if (!cage->HasAttribute(DC::ATTR_NAME_PORT)) return "Drive Cage";
  return "Drive Cage on Port " + cage->GetValueFor(DC::ATTR_NAME_PORT);
}

std::string ExpanderName(const ReportDevice& expander) {
  const std::string parentType = ParentType(expander);
  if (parentType == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) return "Enclosure Expander";
  if (parentType == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return "Controller Expander";
  return "Expander";
}

// A drive behind a plain host bus adapter: size, one blank, interface and
// serial number; the blank stands also when the size or the interface is
// missing.
std::string AdapterDriveName(const ReportDevice& drive) {
  std::string size;
  if (drive->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
    std::uint64_t bytes = 0;
    if (BlocksToBytes(NumberOf(drive, PD::ATTR_NAME_TOTAL_BLOCKS), 512, bytes)) {
      size = Common::FormatSizeTBGB(bytes);
    }
  }
  std::string interface;
  if (drive->HasAttribute(PD::ATTR_NAME_INTERFACE)) {
    interface = AdapterDriveInterfaceText(drive->GetValueFor(PD::ATTR_NAME_INTERFACE));
  }
  std::string serial;
  if (drive->HasAttribute(PD::ATTR_NAME_SERIAL_NUMBER)) {
    serial = " (SN: " + Common::Trim(drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER)) + ")";
  }
  return size + " " + interface + serial;
}

// Port, box and bay joined by ":"; box "0" is left out.
std::string DriveLocation(const ReportDevice& drive) {
  std::string location;
  std::string separator;
  if (drive->HasAttribute(PD::ATTR_NAME_PORT)) {
    location += OrUnknown(drive->GetValueFor(PD::ATTR_NAME_PORT), PD::ATTR_VALUE_PORT_UNKNOWN);
    separator.assign(1, ':');
  }
  const std::string box = OrUnknown(drive->GetValueFor(PD::ATTR_NAME_BOX), PD::ATTR_VALUE_BOX_UNKNOWN);
  if (box != "0") {
    location += separator + box;
    separator.assign(1, ':');
  }
  if (drive->HasAttribute(PD::ATTR_NAME_BAY)) {
    location += separator + OrUnknown(drive->GetValueFor(PD::ATTR_NAME_BAY), PD::ATTR_VALUE_BAY_UNKNOWN);
  }
  return location;
}

}  // namespace

std::string GetReportDeviceName(ReportDevice device) {
  if (!device) return std::string();
  const std::string type = device->GetValueFor(ATTR_NAME_TYPE);
  if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
      type == Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER) {
    return GetArrayControllerReportName(device);
  }
  if (type == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA) return HostBusAdapterName(device);
  if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN ||
      type == Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE) {
    return GetDriveReportName(device);
  }
  if (type == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) return GetStorageEnclosureReportName(device);
  if (type == Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE) return DriveCageName(device);
  if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) return GetLogicalDriveReportName(device);
  if (type == AR::ATTR_VALUE_TYPE_ARRAY) return GetArrayReportName(device);
  if (type == SP::ATTR_VALUE_TYPE_SEP) return GetSEPReportName(device);
  if (type == Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER) return ExpanderName(device);
  if (type == Interface::StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE) {
    return AdapterDriveName(device);
  }
  return std::string();
}

std::string GetArrayControllerReportName(ReportDevice controller) {
  std::string name;
  if (controller->HasAttribute(AC::ATTR_NAME_MARKETING_NAME)) {
    name = controller->GetValueFor(AC::ATTR_NAME_MARKETING_NAME);
  } else {
    name = "Corvex Controller";
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA)) {
      name = "Dunmoor HBA Controller";
    }
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE,
                                      AC::ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER)) {
      name = "Generic Array Controller";
    }
  }
  if (controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
    name += " (HBA Mode)";
  } else if (controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE) &&
             controller->HasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA) &&
             controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX)) {
    name += " (RAID Mode)";
  }
  if (!controller->HasAttribute(AC::ATTR_NAME_SLOT)) return name;
  const std::string slot = controller->GetValueFor(AC::ATTR_NAME_SLOT);
  if (Core::IsUnknownControllerSlot(slot)) {
    name += " in Unknown Slot";
  } else if (slot == "0") {
    name += " in Embedded Slot";
  } else {
    name += " in slot " + slot;
  }
  static const char* const kLocation[] = {AC::ATTR_NAME_CABINET, AC::ATTR_NAME_CELL, AC::ATTR_NAME_IO_CABINET,
                                          AC::ATTR_NAME_IO_BAY, AC::ATTR_NAME_IO_CHASSIS};
  std::string location;
  for (const char* part : kLocation) {
    if (!controller->HasAttribute(part)) return name;
    if (!location.empty()) location += ',';
    location += controller->GetValueFor(part);
  }
  return name + " (" + location + ")";
}

std::string GetDriveReportName(ReportDevice drive) {
  const std::string type = drive->GetValueFor(ATTR_NAME_TYPE);
  std::string head;
  if (type == Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE) {
    head = "Tape Drive ";
  } else {
    std::string description;
    if (drive->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
      std::uint64_t bytes = 0;
      if (BlocksToBytes(NumberOf(drive, PD::ATTR_NAME_TOTAL_BLOCKS), NumberOf(drive, PD::ATTR_NAME_BLOCK_SIZE),
                        bytes)) {
        description = Common::FormatSizeTBGB(bytes);
      }
    }
    if (drive->HasAttribute(PD::ATTR_NAME_INTERFACE)) {
      if (!description.empty()) description += " ";
      description += DriveInterfaceText(drive->GetValueFor(PD::ATTR_NAME_INTERFACE));
    }
    // A size is always set off from the location in parentheses, also when
    // the drive reports no interface.
    if (!description.empty()) description = "(" + description + ") ";
    head = type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN ? "Physical Drive 4Kn " : "Physical Drive ";
    head += description;
  }
  if (!drive->HasAttribute(PD::ATTR_NAME_BOX)) return head;
  return head + DriveLocation(drive);
}

std::string GetStorageEnclosureReportName(ReportDevice enclosure) {
  std::string label = "Storage Enclosure";
  bool marketed = false;
  if (enclosure->HasAttribute(SE::ATTR_NAME_MARKETING_NAME) &&
      enclosure->GetValueFor(SE::ATTR_NAME_MARKETING_NAME) != "Storage Enclosure") {
    label = enclosure->GetValueFor(SE::ATTR_NAME_MARKETING_NAME);
    marketed = true;
  }
  if ((label == "Storage Enclosure" || label.empty()) && enclosure->HasAttribute(SE::ATTR_NAME_PRODUCT_ID)) {
    label = enclosure->GetValueFor(SE::ATTR_NAME_PRODUCT_ID);
  }
  if (enclosure->HasAttributeAndIs(SE::ATTR_NAME_LOCATION, SE::ATTR_VALUE_LOCATION_INTERNAL) &&
      !(marketed && !enclosure->GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER).empty())) {
    label = "Internal Drive Cage";
  }
  const std::string port = enclosure->GetValueFor(SE::ATTR_NAME_PORT);
  const std::string box = enclosure->GetValueFor(SE::ATTR_NAME_BOX);
  if (!port.empty() && !box.empty()) return label + " at Port " + port + " : Box " + box;
  if (!port.empty()) return label + " at Port " + port;
  if (!box.empty()) return label + " at Box " + box;
  return label;
}

std::string GetLogicalDriveReportName(ReportDevice logicalDrive) {
  const std::uint16_t number = static_cast<std::uint16_t>(
      Common::StringToNumber<std::uint16_t>(logicalDrive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER)) + 1);
  std::string name = "Logical Drive " + std::to_string(number);
  if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) &&
      logicalDrive->HasAttribute(LD::ATTR_NAME_PRIMARY_LUN)) {
    const std::uint16_t primary = static_cast<std::uint16_t>(
        Common::StringToNumber<std::uint16_t>(logicalDrive->GetValueFor(LD::ATTR_NAME_PRIMARY_LUN)) + 1);
    name += " (Zephcache for Logical Drive " + std::to_string(primary) + ")";
  }
  return name;
}

std::string GetArrayReportName(ReportDevice array) {
  const std::string kind = array->HasAttributeAndIs(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE)
                               ? " Zephcache Array "
                               : " Array ";
  return ArrayInterfaceText(array->GetValueFor(PD::ATTR_NAME_INTERFACE)) + kind +
         array->GetValueFor(AR::ATTR_NAME_ARRAY_LABEL);
}

std::string GetSEPReportName(ReportDevice sep) {
  std::string name = sep->HasAttribute(SP::ATTR_NAME_MARKETING_NAME) ? sep->GetValueFor(SP::ATTR_NAME_MARKETING_NAME)
                                                                     : std::string("SEP");
  if (name != "SEP") return name;
  if (ParentType(sep) == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) name = "Enclosure SEP";
  std::string vendor;
  if (sep->HasAttribute(SP::ATTR_NAME_VENDOR_ID))
    vendor = Common::Trim(sep->GetValueFor(SP::ATTR_NAME_VENDOR_ID)) + " ";
  std::string product;
  if (sep->HasAttribute(SP::ATTR_NAME_PRODUCT_ID)) product = Common::Trim(sep->GetValueFor(SP::ATTR_NAME_PRODUCT_ID));
  return name + " (" + vendor + product + ")";
}

std::string GetStorageVolumeReportName(ReportDevice volume) {
  std::string name;
  if (volume->HasAttribute(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) {
    name = volume->GetValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  }
  if (volume->HasAttribute(SV::ATTR_NAME_DRIVE_ACCESS_NAME)) {
    name += ' ';
    name += volume->GetValueFor(SV::ATTR_NAME_DRIVE_ACCESS_NAME);
  }
  return name;
}

}  // namespace VLKSDL_PRIVATE
