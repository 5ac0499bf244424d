#include "cli/show/status_op.h"

#include <algorithm>

#include "cli/facade/device_names.h"
#include "cli/facade/value_helpers.h"
#include "cli/show/show_text.h"
#include "cli/strings/attribute_value_format.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "common/device_text.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_paired_controller.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_tape_and_remote_details.h"
#include "core/device_finder.h"

namespace {

namespace Device = Interface::NIMBMod::Device;
namespace Controller = Interface::StorageMod::ArrayController;
namespace Array = Interface::StorageMod::Array;
namespace LogicalDrive = Interface::StorageMod::LogicalDrive;
namespace PhysicalDrive = Interface::StorageMod::PhysicalDrive;
namespace Enclosure = Interface::StorageMod::StorageEnclosure;
namespace Paired = Interface::StorageMod::PairedController;

using Handle = Common::shared_ptr<Core::Device>;

// The device's attribute text, made printable: it may come from the device.
std::string Shown(const Handle& device, const std::string& name) {
  return Common::PrintableText(device->GetValueFor(name));
}

// The display text of the device's attribute, formatted without a device
// type (the value tables that do not depend on the kind of device).
std::string Formatted(const Handle& device, const std::string& name) {
  return FormatAttributeValue(name, Shown(device, name), "");
}

}  // namespace

const char* const CStatusOp::kNotSupportedMessage = "Cannot show status for this device.";

std::vector<std::string> CStatusOp::m_sPrintedSparesList;

CStatusOp::CStatusOp(const CLIPrinter& printer)
    : CPerformOp(printer), m_statusPrinter(printer), m_facade(m_statusPrinter) {
  m_sPrintedSparesList.clear();
}

CStatusOp::CStatusOp(const CStatusOp& other)
    : CPerformOp(other), m_statusPrinter(other.m_statusPrinter), m_facade(other.m_facade) {}

CStatusOp& CStatusOp::operator=(const CStatusOp& other) {
  if (this != &other) {
    CPerformOp::operator=(other);
    m_statusPrinter = other.m_statusPrinter;
    m_facade = other.m_facade;
  }
  return *this;
}

CStatusOp::~CStatusOp() = default;

bool CStatusOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>&) {
  if (m_facade.IsDeviceOfType(device, PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
    PrintPhysicalDrive(device);
  } else if (m_facade.IsDeviceOfType(device, LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
    PrintLogicalDrive(device);
  } else if (m_facade.IsDeviceOfType(device, Array::ATTR_VALUE_TYPE_ARRAY)) {
    PrintArray(device);
  } else if (m_facade.IsDeviceOfType(device, Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    PrintController(device);
  } else if (m_facade.IsDeviceOfType(device, Enclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
    PrintEnclosure(device);
  } else {
    CError::PrintError(m_statusPrinter, kNotSupportedMessage, "", 1);
  }
  return false;
}

void CStatusOp::PrintController(const Handle& controller) {
  m_statusPrinter.Print(GetDeviceDisplayName(controller) + "\n");
  m_statusPrinter.PrintListValue(Formatted(controller, Controller::ATTR_NAME_STATUS), "   Controller Status: ", "\n",
                                 0);
  if (controller->HasAttribute(Controller::ATTR_NAME_CACHE_STATUS)) {
    m_statusPrinter.PrintListValue(Formatted(controller, Controller::ATTR_NAME_CACHE_STATUS), "   Cache Status: ", "\n",
                                   0);
  }
  if (controller->HasAttribute(Controller::ATTR_NAME_BATTERY_STATUS)) {
    m_statusPrinter.PrintListValue(Formatted(controller, Controller::ATTR_NAME_BATTERY_STATUS),
                                   "   Battery/Capacitor Status: ", "\n", 0);
  }
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Device::ATTR_NAME_TYPE, Paired::ATTR_VALUE_TYPE_PAIRED_CONTROLLER));
  const Handle paired = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (paired) {
    m_statusPrinter.PrintListValue(Formatted(paired, Paired::ATTR_NAME_PAIRING_STATUS),
                                   "   Controller Pairing Status: ", "\n", 0);
  }
  m_statusPrinter.PrintLine("");
}

void CStatusOp::PrintArray(const Handle& array) {
  m_statusPrinter.PrintLine("   array " + Shown(array, Array::ATTR_NAME_ARRAY_LABEL) + ": " +
                            GetFormattedAttributeValue(array, Array::ATTR_NAME_STATUS));
}

void CStatusOp::PrintLogicalDrive(const Handle& logicalDrive) {
  std::string line = "   logicaldrive " + Formatted(logicalDrive, LogicalDrive::ATTR_NAME_DRIVE_NUMBER);
  line += " (" + Formatted(logicalDrive, LogicalDrive::ATTR_NAME_USEABLE_BLOCKS);
  line += ", " + Formatted(logicalDrive, LogicalDrive::ATTR_NAME_RAID) + "):";
  const std::string status = logicalDrive->GetValueFor(LogicalDrive::ATTR_NAME_STATUS);
  std::string statusText = status == LogicalDrive::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS
                               ? Formatted(logicalDrive, PhysicalDrive::ATTR_NAME_ERASE_STATUS)
                               : Formatted(logicalDrive, LogicalDrive::ATTR_NAME_STATUS);
  if (status == LogicalDrive::ATTR_VALUE_STATUS_EXPANDING) {
    statusText = MapString("ATTR_VALUE_STATUS_TRANSFORMING") + ", " +
                 Formatted(logicalDrive, LogicalDrive::ATTR_NAME_EXPAND_PERCENT_COMPLETE) + " complete";
  } else if (status == LogicalDrive::ATTR_VALUE_STATUS_RECOVERING) {
    statusText += ", " + Formatted(logicalDrive, LogicalDrive::ATTR_NAME_REBUILD_PERCENT_COMPLETE) + " complete";
  }
  m_statusPrinter.PrintLine(line + " " + statusText);
}

void CStatusOp::PrintPhysicalDrive(const Handle& drive) {
  std::string line;
  Handle located = drive;
  if (ResolveDriveWithLocation(located, false)) {
    std::string portPrefix;
    std::string portWord;
    const std::string port = Shown(drive, PhysicalDrive::ATTR_NAME_PORT);
    if (drive->HasAttribute(PhysicalDrive::ATTR_NAME_PORT) && port != PhysicalDrive::ATTR_VALUE_PORT_UNKNOWN) {
      portPrefix = port + ":";
      portWord = "port " + port + ":";
    }
    const std::string box = Shown(drive, PhysicalDrive::ATTR_NAME_BOX);
    const std::string bay = Shown(drive, PhysicalDrive::ATTR_NAME_BAY);
    line = "   physicaldrive " + portPrefix + box + ":" + bay + " (" + portWord + "box " + box + ":bay " + bay;
  } else {
    const std::string bus = IncrementNumberString(drive->GetValueFor(PhysicalDrive::ATTR_NAME_SCSI_BUS));
    const std::string id = Shown(drive, PhysicalDrive::ATTR_NAME_SCSI_ID);
    line = "   physicaldrive " + bus + ":" + id + " (port " + bus + ":id " + id;
  }
  if (drive->HasAttribute(PhysicalDrive::ATTR_NAME_TOTAL_BLOCKS)) {
    line += ", " + FormatAttributeValue(PhysicalDrive::ATTR_NAME_TOTAL_BLOCKS,
                                        drive->GetValueFor(PhysicalDrive::ATTR_NAME_TOTAL_BLOCKS),
                                        PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  } else {
    line += std::string(", ") + ShowText::kUnreadSize;
  }
  if (drive->HasAssociation(Array::ASSOCIATION_SPARE_DRIVE)) {
    const std::string id = drive->GetValueFor(Device::ATTR_NAME_UNIQUE_ID);
    if (std::find(m_sPrintedSparesList.begin(), m_sPrintedSparesList.end(), id) != m_sPrintedSparesList.end()) {
      return;
    }
    m_sPrintedSparesList.push_back(id);
    line += drive->HasAttributeAndIs(PhysicalDrive::ATTR_NAME_IS_ACTIVE_SPARE,
                                     PhysicalDrive::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE)
                ? ", active spare"
                : ", spare";
  }
  m_statusPrinter.PrintLine(line + "): " + GetFormattedAttributeValue(drive, PhysicalDrive::ATTR_NAME_STATUS));
}

void CStatusOp::PrintEnclosure(const Handle& enclosure) {
  std::string name;
  if (enclosure->HasAttributeAndIs(Enclosure::ATTR_NAME_LOCATION, Enclosure::ATTR_VALUE_LOCATION_INTERNAL)) {
    name = MapString(Enclosure::ATTR_VALUE_LOCATION_INTERNAL) + " Drive Cage ";
  } else {
    name = MapString(Enclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
  }
  const std::string marketing = Shown(enclosure, Enclosure::ATTR_NAME_MARKETING_NAME);
  const bool named = enclosure->HasAttribute(Enclosure::ATTR_NAME_MARKETING_NAME) && marketing != "Storage Enclosure";
  if (named) {
    name = marketing;
  } else if (enclosure->HasAttribute(Enclosure::ATTR_NAME_PRODUCT_ID)) {
    name = Shown(enclosure, Enclosure::ATTR_NAME_PRODUCT_ID);
  }
  m_statusPrinter.Print("   " + name);
  std::string rest;
  if (enclosure->HasAttribute(PhysicalDrive::ATTR_NAME_PORT)) {
    rest += " at Port " + Shown(enclosure, PhysicalDrive::ATTR_NAME_PORT) + ":";
  }
  if (enclosure->HasAttribute(PhysicalDrive::ATTR_NAME_BOX)) {
    rest += " Box " + Shown(enclosure, PhysicalDrive::ATTR_NAME_BOX) + ": ";
  }
  if (enclosure->HasAttribute(Enclosure::ATTR_NAME_STATUS)) {
    rest += MapString(enclosure->GetValueFor(Enclosure::ATTR_NAME_STATUS)) + "\n";
  }
  m_statusPrinter.PrintLine(rest);
}
