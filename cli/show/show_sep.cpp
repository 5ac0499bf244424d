// The enclosure-processor and expander printer of "show": one line (type
// text, WWID, port, box, whether it can be configured) or the detail
// block (identity, status, revisions, location, configuration modes,
// firmware versions of the enclosure's parts, the backplane controller's
// firmware, zoning, module serial and part numbers). Three groups are
// printed only after their read succeeds on the device in the same call.

#include <string>

#include "cli/facade/device_names.h"
#include "cli/show/show_op.h"
#include "cli/show/show_text.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "core/attributes/configmod_sep.h"
#include "core/attributes/diagnosticmod_sep.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_sep_details.h"
#include "core/attributes/storagemod_storage_enclosure.h"

namespace {

namespace SEP = Interface::StorageMod::SEP;
namespace Enclosure = Interface::StorageMod::StorageEnclosure;
using Handle = Common::shared_ptr<Core::Device>;

const char* const kFirmwareVersions[] = {
    SEP::ATTR_NAME_SEP_VERSION,
    SEP::ATTR_NAME_BPM_VERSION,
    SEP::ATTR_NAME_FCM_VERSION,
    SEP::ATTR_NAME_HMM_VERSION,
    SEP::ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION,
    SEP::ATTR_NAME_ISMIC_VERSION,
    SEP::ATTR_NAME_POWER_SUPPLY_VERSION,
    SEP::ATTR_NAME_DRIVE_BAY_VERSION,
    SEP::ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION,
    SEP::ATTR_NAME_ENCLOSURE_VERSION,
    SEP::ATTR_NAME_FAN_MODULE_1_VERSION,
    SEP::ATTR_NAME_FAN_MODULE_2_VERSION,
    SEP::ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION,
    SEP::ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEP::ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEP::ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION,
    SEP::ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION,
    SEP::ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION,
    SEP::ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION,
    SEP::ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEP::ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEP::ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION,
    SEP::ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION,
    SEP::ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION,
    SEP::ATTR_NAME_MIDPLANE_LOGIC_VERSION,
    SEP::ATTR_NAME_LED_CONTROL_PSOC_VERSION,
    SEP::ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION,
    SEP::ATTR_NAME_POWER_CONVERTER_BOX_VERSION,
};

const char* const kModuleNumbers[] = {
    SEP::ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER,    SEP::ATTR_NAME_IO_MODULE_SERIAL_NUMBER,
    SEP::ATTR_NAME_IO_MODULE_PART_NUMBER,            SEP::ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER,
    SEP::ATTR_NAME_IO_MODULE_SYSTEM_SKU,             SEP::ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER,
    SEP::ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER,        SEP::ATTR_NAME_BACKPLANE_1_PART_NUMBER,
    SEP::ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER,    SEP::ATTR_NAME_BACKPLANE_1_SYSTEM_SKU,
};

// The active-path attribute when the device has it beside the plain one,
// else the plain one; empty when the device lacks the plain one.
const char* PathAttribute(const Handle& device, const char* plain, const char* activePath) {
  if (!device->HasAttribute(plain)) return nullptr;
  return device->HasAttribute(activePath) ? activePath : plain;
}

}  // namespace

void CShowOp::PrintSEPDetail(Common::shared_ptr<Core::Device> device) {
  PrintDeviceHeader(device);
  m_printer.PrintLine("");
  m_printer.Print("   " + GetDeviceTypeText(device, 0) + " ");
  const char* port = PathAttribute(device, SEP::ATTR_NAME_PORT, SEP::ATTR_NAME_ACTIVE_PATH_PORT);
  const char* box = PathAttribute(device, SEP::ATTR_NAME_BOX, SEP::ATTR_NAME_ACTIVE_PATH_BOX);

  if (!m_bDetail) {
    m_printer.Print(" (WWID: ");
    PrintAttributeLine(device, SEP::ATTR_NAME_WWID, "", "", 0, 0);
    if (port != nullptr) PrintAttributeLine(device, port, ", Port: ", "", 0, 0);
    if (box != nullptr) PrintAttributeLine(device, box, ", Box: ", "", 0, 0);
    if (device->HasOperation(Interface::ConfigMod::SEP::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE) ||
        device->HasOperation(Interface::ConfigMod::SEP::OPERATION_WRITE_SET_SEP_ZONING)) {
      m_printer.Print(", Configurable");
    }
    m_printer.PrintLine(")");
    return;
  }

  m_printer.PrintLine("");
  PrintAttributeLine(device, SEP::ATTR_NAME_DEVICE_NUMBER, "Device Number: ", "\n", 2, 0);
  PrintAttributeLine(device, SEP::ATTR_NAME_STATUS, "Status: ", "\n", 2, 0);
  PrintAttributeLine(device, SEP::ATTR_NAME_FIRMWARE_REVISION, "Firmware Version: ", "\n", 2, 0);
  PrintAttributeLine(device, SEP::ATTR_NAME_ASIC_REVISION, "Hardware Revision: ", "\n", 2, 0);
  PrintAttributeLine(device, SEP::ATTR_NAME_WWID, "WWID: ", "\n", 2, 0);
  if (port != nullptr) PrintAttributeLine(device, port, "Port: ", "\n", 2, 0);
  if (box != nullptr) PrintAttributeLine(device, box, "Box: ", "\n", 2, 0);
  auto labelled = [&](const char* name) { PrintAttributeLine(device, name, MapString(name) + ": ", "\n", 2, 0); };
  labelled(SEP::ATTR_NAME_VENDOR_ID);
  labelled(SEP::ATTR_NAME_PRODUCT_ID);
  if (ShowText::PerformIfOffered(device, Interface::ConfigMod::SEP::OPERATION_READ_SEP_CONFIGURATION_MODE)) {
    labelled(SEP::ATTR_NAME_CURRENT_CONFIGURATION_MODE);
    labelled(SEP::ATTR_NAME_NVRAM_CONFIGURATION_MODE);
  }
  for (const char* name : kFirmwareVersions) labelled(name);
  const Handle parent = device->GetParent();
  if (parent && parent->HasAttributeAndIs(Enclosure::ATTR_NAME_BACKPLANE_PIC_PRESENT,
                                          Enclosure::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE)) {
    PrintAttributeLine(parent, Enclosure::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION,
                       MapString(Enclosure::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION) + ": ", "\n", 2, 0);
  }
  // After a successful zoning read the controller above the device is
  // read again, then the zoning line follows.
  if (ShowText::PerformIfOffered(device, Interface::ConfigMod::SEP::OPERATION_READ_SEP_ZONING)) {
    const Handle controller = GetControllerOfDevice(device);
    if (controller) {
      Core::Device::ReenumeratePredicate everything;
      controller->Reenumerate(everything);
    }
    labelled(SEP::ATTR_NAME_ENABLE_SEP_ZONING);
  }
  if (ShowText::PerformIfOffered(device, Interface::DiagnosticMod::SEP::OPERATION_READ_SEP_INFO)) {
    for (const char* name : kModuleNumbers) labelled(name);
  }
}
