/*
 * Builds the details page of a storage enclosure in the order header, details, processor firmware,
 * location. The header is made for any level from 0 up, the other sections only from level 3.
 * Whether the enclosure has a serial number is determined once and used twice, to recognise an
 * internal drive cage and to decide on the serial number row. Cages and processors are found by
 * searching the device tree by type, and the search results are used only while the page is built.
 */
#include "sal/views/storage_enclosure_record.h"

#include <string>

#include "common/any.h"
#include "common/compound_list.h"
#include "common/map.h"
#include "common/string_utils.h"
#include "core/device_finder.h"
#include "sal/views/detail_properties.h"
#include "sal/views/display_format.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

// The order here is the order in which the versions are added to the firmware section.
const char* const kProcessorVersions[] = {
    "ATTR_NAME_SEP_VERSION",
    "ATTR_NAME_BPM_VERSION",
    "ATTR_NAME_FCM_VERSION",
    "ATTR_NAME_HMM_VERSION",
    "ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION",
    "ATTR_NAME_ISMIC_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
    "ATTR_NAME_DRIVE_BAY_VERSION",
    "ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION",
    "ATTR_NAME_ENCLOSURE_VERSION",
    "ATTR_NAME_FAN_MODULE_1_VERSION",
    "ATTR_NAME_FAN_MODULE_2_VERSION",
    "ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_MIDPLANE_LOGIC_VERSION",
    "ATTR_NAME_LED_CONTROL_PSOC_VERSION",
    "ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_POWER_CONVERTER_BOX_VERSION",
};

// Matches are added to the caller's list in depth-first order, which decides which processor comes
// first for the firmware section.
void FindBelow(const Handle& root, const char* type, Core::DeviceFinder::DeviceList& found) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
}

VLKSAL::DevicePropertySection Details(const Handle& enclosure, bool hasSerial) {
  VLKSAL::DevicePropertySection section;
  // For an internal enclosure the location value itself serves as the section title.
  section.first = enclosure->HasAttributeAndIs("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL")
                      ? "ATTR_VALUE_LOCATION_INTERNAL"
                      : "STR_STORAGE_ENCLOSURE_DETAILS";
  VLKSAL::DevicePropertyRows& rows = section.second;
  AddAttributeProperty("ATTR_NAME_FAN_STATUS", enclosure, rows);
  AddAttributeProperty("ATTR_NAME_TEMPERATURE_STATUS", enclosure, rows);
  AddAttributeProperty("ATTR_NAME_POWER_SUPPLY_STATUS", enclosure, rows);
  AddAttributeProperty("ATTR_NAME_VENDOR_ID", enclosure, rows);
  AddAttributeProperty("ATTR_NAME_PRODUCT_ID", enclosure, rows);
  if (hasSerial) AddAttributeProperty("ATTR_NAME_SERIAL_NUMBER", enclosure, rows);
  AddAttributeProperty("ATTR_NAME_FIRMWARE_REVISION", enclosure, rows);
  // The sum over the cages is made only when the enclosure has no bay count attribute of its own.
  // Two cages with 8 bays each give "16"; a cage without the attribute adds nothing, and a total
  // of 0 gives no row.
  if (!enclosure->HasAttribute("ATTR_NAME_DRIVE_BAYS")) {
    Core::DeviceFinder::DeviceList cages;
    FindBelow(enclosure, "ATTR_VALUE_TYPE_DRIVE_CAGE", cages);
    unsigned int bays = 0;
    for (auto it = cages.begin(); it != cages.end(); ++it) {
      if ((*it)->HasAttribute("ATTR_NAME_DRIVE_BAYS")) {
        bays += static_cast<unsigned int>(Common::StringToNumber((*it)->GetValueFor("ATTR_NAME_DRIVE_BAYS")));
      }
    }
    if (bays != 0) AppendRow(rows, "ATTR_NAME_DRIVE_BAYS", std::to_string(bays));
  }
  return section;
}

VLKSAL::DevicePropertySection Location(const Handle& enclosure) {
  VLKSAL::DevicePropertySection section;
  section.first = "ATTR_NAME_LOCATION";
  VLKSAL::DevicePropertyRows& rows = section.second;
  // The box attribute alone selects the addressing: with it the port and box are shown, without it
  // the SCSI bus and id, even if a port is known.
  if (enclosure->HasAttribute("ATTR_NAME_BOX")) {
    AddAttributeProperty("ATTR_NAME_PORT", enclosure, rows);
    AddAttributeProperty("ATTR_NAME_BOX", enclosure, rows);
  } else {
    AddAttributeProperty("ATTR_NAME_SCSI_BUS", enclosure, rows);
    AddAttributeProperty("ATTR_NAME_SCSI_ID", enclosure, rows);
  }
  AddCablingPathRows(enclosure, rows);
  return section;
}

}  // namespace

VLKSAL::DevicePropertySections GetStorageEnclosureDetails(Common::shared_ptr<Core::Device> enclosure, int level) {
  VLKSAL::DevicePropertySections page;
  if (level < 0 || !enclosure) return page;
  const bool hasSerial = !enclosure->GetValueFor("ATTR_NAME_SERIAL_NUMBER").empty();
  std::string name("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
  bool named = false;
  // The marketing name is preferred unless it is just the generic "Storage Enclosure"; then the
  // product id is taken, and failing that the type's text id stays. The flag named records whether
  // either attribute supplied the name, which the cage test needs.
  if (enclosure->HasAttribute("ATTR_NAME_MARKETING_NAME") &&
      enclosure->GetValueFor("ATTR_NAME_MARKETING_NAME") != "Storage Enclosure") {
    name = enclosure->GetValueFor("ATTR_NAME_MARKETING_NAME");
    named = true;
  } else if (enclosure->HasAttribute("ATTR_NAME_PRODUCT_ID")) {
    name = enclosure->GetValueFor("ATTR_NAME_PRODUCT_ID");
    named = true;
  }
  // An internal enclosure is a drive cage when it lacks a name of its own or a serial number. One
  // with a product id but no serial number is a cage, and the cage label replaces the product id;
  // with both it keeps its name and gets the external icon.
  const bool cage = enclosure->HasAttributeAndIs("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL") &&
                    (!named || !hasSerial);
  if (cage) name.assign("STR_INTERNAL_DRIVE_CAGE");
  const std::string port = enclosure->GetValueFor("ATTR_NAME_PORT");
  const std::string box = enclosure->GetValueFor("ATTR_NAME_BOX");
  std::string location;
  // Port "1E" and box "1" give "STR_STORAGE_ENCLOSURE_PORT_BOX|1E|1". A box without a port gives
  // no text, and the LOCATION row is then appended with an empty value.
  if (!port.empty() && !box.empty()) {
    location = "STR_STORAGE_ENCLOSURE_PORT_BOX|" + port + "|" + box;
  } else if (!port.empty()) {
    location = "STR_STORAGE_ENCLOSURE_PORT|" + port;
  }
  VLKSAL::DevicePropertySection header;
  header.first = L0;
  AppendRow(header.second, "LABEL", name);
  AppendRow(header.second, "LOCATION", location);
  AppendRow(header.second, "ICON", cage ? "ICON_STORAGE_ENCLOSURE_BACKPLANE" : "ICON_STORAGE_ENCLOSURE_EXTERNAL");
  AppendRow(header.second, "DEVICE_TYPE", "TypeStorageEnclosure");
  AppendSection(page, header);
  // Levels 0 to 2 stop here, which also spares them the tree searches below.
  if (level < 3) return page;
  AppendSection(page, Details(enclosure, hasSerial));
  Core::DeviceFinder::DeviceList processors;
  FindBelow(enclosure, "ATTR_VALUE_TYPE_SEP", processors);
  // The list must be known not to be empty before its first element is read. Only that first
  // processor supplies versions, even if several were found, and without one the section is left
  // out.
  if (!processors.empty()) {
    VLKSAL::DevicePropertySection firmware;
    firmware.first = "STR_SUBCOMPONENT_FIRMWARE_REVISION_LEVELS";
    const Handle processor = *processors.begin();
    for (const char* version : kProcessorVersions) AddAttributeProperty(version, processor, firmware.second);
    AppendSection(page, firmware);
  }
  AppendSection(page, Location(enclosure));
  return page;
}

}  // namespace VLKSAL_PRIVATE
