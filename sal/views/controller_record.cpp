/*
 * Builds the property record of an array controller, working or failed. GetControllerDetails first
 * gathers names, location and icon into a header section, which is the whole record up to level 2.
 * From level 3 it adds the hardware section, put together by the helpers below, and then hands the
 * record to AppendControllerDetailSections for the rest. The helpers append to the row list they
 * are given, so the order of their calls is the order of the rows. They use the controller without
 * a null test, which GetControllerDetails makes once for all of them.
 */
#include "sal/views/controller_record.h"

#include <cstdio>
#include <string>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "sal/views/detail_properties.h"
#include "sal/views/device_display_names.h"
#include "sal/sal_types.h"
#include "sal/views/status_evaluation.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

// The digits argument is a minimum width: shorter values are padded with zeros, longer ones are
// not cut. Callers therefore mask the value first. An unsigned of 32 bits needs at most 8 digits,
// well within the buffer.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof(text), "%0*x", digits, value);
  return text;
}

void AddPciAddress(const Handle& c, VLKSAL::DevicePropertyRows& rows) {
  // An address needs all three parts; with one missing there is no row at all, even if the domain
  // is known.
  if (!c->HasAttribute("ATTR_NAME_PCI_BUS") || !c->HasAttribute("ATTR_NAME_PCI_DEVICE") ||
      !c->HasAttribute("ATTR_NAME_PCI_FUNCTION")) {
    return;
  }
  // The attributes hold decimal text and the address is hexadecimal: bus "10", device "0" and
  // function "1" give "0a:00.1". With domain "0" the row below reads "0000:0a:00.1".
  const std::string address =
      Hex(static_cast<unsigned>(Common::StringToNumber(c->GetValueFor("ATTR_NAME_PCI_BUS"))) & 0xFF, 2) + ":" +
      Hex(static_cast<unsigned>(Common::StringToNumber(c->GetValueFor("ATTR_NAME_PCI_DEVICE"))) & 0xFF, 2) + "." +
      Hex(static_cast<unsigned>(Common::StringToNumber(c->GetValueFor("ATTR_NAME_PCI_FUNCTION"))) & 0xF, 1);
  if (c->HasAttribute("ATTR_NAME_PCI_DOMAIN")) {
    const unsigned domain = static_cast<unsigned>(Common::StringToNumber(c->GetValueFor("ATTR_NAME_PCI_DOMAIN"))) & 0xFFFF;
    AppendRow(rows, "STR_PCI_ADDRESS_WITH_DOMAIN", Hex(domain, 4) + ":" + address);
  } else {
    AppendRow(rows, "STR_PCI_ADDRESS", address);
  }
}

void AddPcieDataRate(const Handle& c, VLKSAL::DevicePropertyRows& rows) {
  if (!c->HasAttribute("ATTR_NAME_PCIE_GEN") || !c->HasAttribute("ATTR_NAME_PCIE_WIDTH")) return;
  const std::string gen = c->GetValueFor("ATTR_NAME_PCIE_GEN");
  // A null digit marks a generation not matched below. The comma keeps both assignments under the
  // one if, so digit and laneRate are set together.
  const char* digit = nullptr;
  unsigned laneRate = 0;
  if (gen == "ATTR_VALUE_PCIE_GEN_GEN1") digit = "1", laneRate = 250;
  if (gen == "ATTR_VALUE_PCIE_GEN_GEN2") digit = "2", laneRate = 500;
  if (gen == "ATTR_VALUE_PCIE_GEN_GEN3") digit = "3", laneRate = 985;
  const std::string widthText = c->GetValueFor("ATTR_NAME_PCIE_WIDTH");
  const int width = Common::StringToNumber(widthText);
  // An unknown generation or a width that reads as 0 gives no row, rather than a rate of 0.
  if (digit == nullptr || width == 0) return;
  // The total is the lane rate times the width: generation 3 with width "8" gives
  // "STR_PCIE_DATA_RATE_EXPANDED|3|8|7880", from 8 * 985.
  AppendRow(rows, "STR_NEGOTIATED_PCIE_DATA_RATE",
            std::string("STR_PCIE_DATA_RATE_EXPANDED|") + digit + "|" + widthText + "|" +
                std::to_string(static_cast<unsigned>(width) * laneRate));
}

std::string WithBuild(const Handle& c, const char* version, const char* build) {
  std::string text = c->GetValueFor(version);
  // Version "3.00" with build "12" becomes "3.00-12"; without the build attribute the version
  // stands alone.
  if (c->HasAttribute(build)) text.append("-").append(c->GetValueFor(build));
  return text;
}

void AddPorts(const Handle& c, VLKSAL::DevicePropertyRows& rows) {
  // Without the internal count there is nothing to split, so the plain port attribute is used.
  if (!c->HasAttribute("ATTR_NAME_PORTS_INTERNAL")) {
    AddAttributeProperty("ATTR_NAME_PORTS", c, rows);
    return;
  }
  const std::string all = c->GetValueFor("ATTR_NAME_PORTS");
  const std::string internal = c->GetValueFor("ATTR_NAME_PORTS_INTERNAL");
  const std::string external = c->GetValueFor("ATTR_NAME_PORTS_EXTERNAL");
  std::string value;
  // The counts are compared as text. Ports "8" with "4" internal and "4" external give
  // "STR_PORT_INFO_TEMPLATE|8|4|4"; with "8" internal and "0" external the one-sided template
  // carries just the total.
  if (internal != "0" && external != "0") {
    value = "STR_PORT_INFO_TEMPLATE|" + all + "|" + internal + "|" + external;
  } else if (internal != "0") {
    value = "STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|" + all;
  } else {
    value = "STR_PORT_INFO_TEMPLATE_EXTERNAL_ONLY|" + all;
  }
  AppendRow(rows, "ATTR_NAME_PORTS", value);
}

void AddPowerMode(const Handle& c, VLKSAL::DevicePropertyRows& rows) {
  // This gate covers the warnings too: a controller that does not report power mode support gets
  // none of the rows below.
  if (!c->HasAttributeAndIs("ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE")) return;
  const std::string configured = c->GetValueFor("ATTR_NAME_POWER_MODE_CONFIGURED");
  if (c->HasAttribute("ATTR_NAME_POWER_MODE_CONFIGURED")) AppendRow(rows, "ATTR_NAME_POWER_MODE_CONFIGURED", configured);
  // The operational mode is shown only where it differs from the configured one, so a controller
  // running as configured has a single mode row.
  if (c->HasAttribute("ATTR_NAME_POWER_MODE_OPERATIONAL") &&
      c->GetValueFor("ATTR_NAME_POWER_MODE_OPERATIONAL") != configured) {
    AppendRow(rows, "ATTR_NAME_POWER_MODE_OPERATIONAL", c->GetValueFor("ATTR_NAME_POWER_MODE_OPERATIONAL"));
  }
  if (c->HasAttributeAndIs("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE")) {
    AppendRow(rows, "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "STR_POWER_MODE_WARNING_TEMPERATURE");
  }
  if (c->HasAttributeAndIs("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE")) {
    AppendRow(rows, "ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "STR_POWER_MODE_WARNING_CHANGED_MODE");
  }
  if (c->HasAttributeAndIs("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE")) {
    AppendRow(rows, "ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "STR_POWER_MODE_WARNING_CHANGED_DRIVE");
  }
  // The three warnings above are flags that add a fixed text when true. This one has several
  // values, so the value itself is shown, except the one that says no reboot is required.
  if (c->HasAttribute("ATTR_NAME_POWER_MODE_WARNING_REBOOT") &&
      c->GetValueFor("ATTR_NAME_POWER_MODE_WARNING_REBOOT") != "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED") {
    AppendRow(rows, "ATTR_NAME_POWER_MODE_WARNING_REBOOT", c->GetValueFor("ATTR_NAME_POWER_MODE_WARNING_REBOOT"));
  }
}

VLKSAL::DevicePropertySection Hardware(const Handle& c) {
  VLKSAL::DevicePropertySection section;
  section.first = "STR_CONTROLLER_HARDWARE_INFO";
  VLKSAL::DevicePropertyRows& rows = section.second;
  // The marketing name takes the place of the controller name under the same row title, so the
  // section has one name row, not two.
  if (c->HasAttribute("ATTR_NAME_MARKETING_NAME")) {
    AppendRow(rows, "ATTR_NAME_CONTROLLER_NAME", c->GetValueFor("ATTR_NAME_MARKETING_NAME"));
  } else {
    AddAttributeProperty("ATTR_NAME_CONTROLLER_NAME", c, rows);
  }
  AddAttributeProperty("ATTR_NAME_SLOT", c, rows);
  AddPciAddress(c, rows);
  AddPcieDataRate(c, rows);
  AddAttributeProperty("ATTR_NAME_HARDWARE_REVISION", c, rows);
  AddAttributeProperty("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", c, rows);
  if (c->HasAttribute("ATTR_NAME_FIRMWARE_VERSION")) {
    const std::string family = c->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    // The controller name or either of two firmware families selects the RAID stack title. Only
    // the title changes; the value is version and build in both cases.
    const bool stack = c->HasAttributeAndIs("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_CORMIX") ||
                       family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK" ||
                       family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO";
    AppendRow(rows, stack ? "STR_RAID_STACK_VERSION" : "ATTR_NAME_FIRMWARE_VERSION",
              WithBuild(c, "ATTR_NAME_FIRMWARE_VERSION", "ATTR_NAME_FIRMWARE_BUILD"));
  }
  AddAttributeProperty("ATTR_NAME_TORVIK_HBA_FIRMWARE_REV", c, rows);
  AddAttributeProperty("ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV", c, rows);
  if (c->HasAttribute("ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION")) {
    AppendRow(rows, "ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION",
              WithBuild(c, "ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION", "ATTR_NAME_TORVIK_OPTION_ROM_FW_BUILD"));
  }
  AddPorts(c, rows);
  AddAttributeProperty("ATTR_NAME_CONTROLLER_MEMORY_SIZE", c, rows);
  AddAttributeProperty("ATTR_NAME_BATTERY_PACK_COUNT", c, rows);
  AddPowerMode(c, rows);
  return section;
}

}  // namespace

VLKSAL::DevicePropertySections GetControllerDetails(Common::shared_ptr<Core::Device> controller, int level) {
  VLKSAL::DevicePropertySections record;
  // A negative level or a null controller gives an empty record without even a header.
  if (level < 0 || !controller) return record;
  const Handle& c = controller;
  const bool failed = c->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                           "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
  // Stands in for either name when its attribute is missing, so the NAME and MARKETING_NAME rows
  // are added in every case.
  const std::string generic("ATTR_VALUE_CONTROLLER_NAME_GENERIC");
  const std::string name = c->HasAttribute("ATTR_NAME_CONTROLLER_NAME") ? c->GetValueFor("ATTR_NAME_CONTROLLER_NAME") : generic;
  const std::string marketing = c->HasAttribute("ATTR_NAME_MARKETING_NAME") ? c->GetValueFor("ATTR_NAME_MARKETING_NAME") : generic;
  bool embedded = false;
  std::string location("STR_CONTROLLER_LOCATION_UNKNOWN"), label, marketingLabel;
  // Has to run before the icon is chosen and the header filled, since both use its results. The
  // starting values of embedded and location are what remains if the call leaves them untouched.
  GetControllerNameAndLocation(c, embedded, location, label, marketingLabel);
  // Two independent choices, failed or working and embedded or standup, give four icons.
  const char* icon = failed ? (embedded ? "ICON_EMBEDDED_FAILED_ARRAY_CONTROLLER" : "ICON_STANDUP_FAILED_ARRAY_CONTROLLER")
                            : (embedded ? "ICON_EMBEDDED_ARRAY_CONTROLLER" : "ICON_STANDUP_ARRAY_CONTROLLER");
  VLKSAL::DevicePropertySection header;
  header.first = L0;
  VLKSAL::DevicePropertyRows& rows = header.second;
  if (c->HasAttribute("ATTR_NAME_BOOT_VOLUME_PRIMARY")) {
    AppendRow(rows, "BOOT_VOLUME_PRIMARY", c->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRIMARY"));
  }
  if (c->HasAttribute("ATTR_NAME_BOOT_VOLUME_SECONDARY")) {
    AppendRow(rows, "BOOT_VOLUME_SECONDARY", c->GetValueFor("ATTR_NAME_BOOT_VOLUME_SECONDARY"));
  }
  AppendRow(rows, "NAME", name);
  AppendRow(rows, "MARKETING_NAME", marketing);
  AppendRow(rows, "LOCATION", location);
  AppendRow(rows, "LABEL", label);
  AppendRow(rows, "MARKETING_LABEL", marketingLabel);
  const std::string mode = c->GetValueFor("ATTR_NAME_CONTROLLER_MODE");
  // Tested by value and not by presence, so an attribute that exists but is empty adds no row
  // either.
  if (!mode.empty()) AppendRow(rows, "CONTROLLER_MODE", mode);
  const std::string hbaEnabled = c->GetValueFor("ATTR_NAME_HBA_MODE_ENABLED");
  if (!hbaEnabled.empty()) AppendRow(rows, "HBA_MODE_ENABLED", hbaEnabled);
  AppendRow(rows, "ICON_OVERLAY_STATUS", GetStatusOverlay(c->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID), c));
  // Encryption has its own overlay row beside the status overlay, so a controller can carry both.
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
    AppendRow(rows, "ICON_OVERLAY_STATE", "ICON_OVERLAY_STATE_ENCRYPTION");
  }
  AppendRow(rows, "ICON", icon);
  // A failed controller has the same device type as a working one; here the failed flag changes
  // only the icon.
  AppendRow(rows, "DEVICE_TYPE", VLKSAL::SALTypeCorvexController);
  if (c->HasAttribute("ATTR_NAME_ADAPTER_TYPE")) AppendRow(rows, "ADAPTER_TYPE", c->GetValueFor("ATTR_NAME_ADAPTER_TYPE"));
  AppendSection(record, header);
  // Levels 0 to 2 give the same record; the hardware attributes are not read for them.
  if (level <= 2) return record;
  AppendSection(record, Hardware(c));
  AppendControllerDetailSections(c, record);
  return record;
}

}  // namespace VLKSAL_PRIVATE
