// The sections of a controller's details record after its hardware:
// settings, encryption settings, advanced parameters, configuration,
// ports, status, temperatures, enclosures and tape drives.

#include "sal/views/controller_record.h"

#include <string>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/adapter_port_tape_records.h"
#include "sal/views/detail_properties.h"
#include "sal/views/storage_enclosure_record.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

// The pair's first is the section name and its second, the rows, starts empty. Callers take a
// reference to second, fill it, and then hand the whole section to AppendSection.
VLKSAL::DevicePropertySection Section(const char* name) {
  VLKSAL::DevicePropertySection section;
  section.first = name;
  return section;
}

// The order of names becomes the order of the rows. A name the device lacks adds no row, because
// AddAttributeProperty drops it, so a list may name attributes that only some controllers have.
void AddAll(std::initializer_list<const char*> names, const Handle& c, VLKSAL::DevicePropertyRows& rows) {
  for (const char* name : names) AddAttributeProperty(name, c, rows);
}

// Each call builds its own finder rooted at c, so the criterion of one search can't narrow the
// next. The depth-first order of the result becomes the order of the rows made from it.
Core::DeviceFinder::DeviceList Below(const Handle& c, const char* type) {
  Core::DeviceFinder finder(c);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// One "<label>|<id>" row per device, the label the first row of its own
// record's first section.
template <typename Builder>
void AddDeviceRows(const Core::DeviceFinder::DeviceList& devices, Builder builder, VLKSAL::DevicePropertyRows& rows) {
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    // A whole level 0 record is built although just one value of it is used; this keeps the label
    // here equal to the one the device's own record shows.
    const VLKSAL::DevicePropertySections record = builder(*it, 0);
    std::string label;
    // Both emptiness checks must come before the indexing. A first row with the value "Box 1" and
    // the id "A7" give "Box 1|A7"; with no first row the label stays empty and the text is "|A7".
    if (!record.empty() && !record[0].second.empty()) label = record[0].second[0].second;
    AppendRow(rows, label + "|" + (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID), std::string());
  }
}

// Expects a controller that supports encryption and is not in HBA mode; the caller checks both.
// Supported and enabled are separate things, so the section also appears while encryption is
// switched off.
void AddEncryption(const Handle& c, VLKSAL::DevicePropertySections& record) {
  VLKSAL::DevicePropertySection section = Section("STR_ENCRYPTION_SETTINGS");
  VLKSAL::DevicePropertyRows& rows = section.second;
  if (c->HasAttribute("ATTR_NAME_ENCRYPTION_ENABLED")) {
    // Written with AppendRow because the label is a text id of its own and not the one derived
    // from the attribute name; the value goes in as it is, without FormatAttributeValue.
    AppendRow(rows, "STR_ENCRYPTION_ENABLED", c->GetValueFor("ATTR_NAME_ENCRYPTION_ENABLED"));
  }
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
    AddAttributeProperty("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", c, rows);
  } else {
    // Reached when encryption is off and also when the enabled attribute is missing. The row then
    // says "not set" whatever the standalone attribute holds.
    AppendRow(rows, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "STR_NOT_SET");
  }
  // Shown just for a locked controller: an unlocked one gets no row instead of a row saying
  // "false".
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE")) {
    AddAttributeProperty("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", c, rows);
  }
  // One button mode replaces the long list of key and password rows with a short one. The mixed
  // volumes and drive count rows stand in both lists, so a change to either row belongs in both
  // branches.
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE")) {
    AddAll({"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
            "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"},
           c, rows);
  } else {
    AddAll({"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED", "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
            "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_NAME_ENCRYPTION_FW_LOCKED",
            "ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", "ATTR_NAME_ENCRYPTION_KEK_SET",
            "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD", "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
            "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET",
            "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES", "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES"},
           c, rows);
  }
  AppendSection(record, section);
}

// Leaves the section out when the controller has none of the six attributes. The names in this
// test repeat those of the rows below, so a new row needs its name here too, or a controller with
// that attribute alone would show no section.
void AddAdvanced(const Handle& c, bool dunmoor, VLKSAL::DevicePropertySections& record) {
  bool any = false;
  for (const char* name : {"ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION", "ATTR_NAME_ELEVATOR_SORT",
                           "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", "ATTR_NAME_QUEUE_DEPTH", "ATTR_NAME_MNP_DELAY",
                           "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING"}) {
    any = any || c->HasAttribute(name);
  }
  if (!any) return;
  VLKSAL::DevicePropertySection section = Section("OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS");
  VLKSAL::DevicePropertyRows& rows = section.second;
  // The Dunmoor HBA shows the same attribute under a label of its own, with the value unformatted,
  // and leaves out the inconsistency repair policy further down.
  if (dunmoor) {
    AppendRow(rows, "STR_DEGRADED_PERFORMANCE_OPTIMIZATION_DUNMOORHBA",
              c->GetValueFor("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION"));
  } else {
    AddAttributeProperty("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION", c, rows);
  }
  AddAttributeProperty("ATTR_NAME_ELEVATOR_SORT", c, rows);
  if (!dunmoor) AddAttributeProperty("ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", c, rows);
  AddAttributeProperty("ATTR_NAME_QUEUE_DEPTH", c, rows);
  if (c->HasAttribute("ATTR_NAME_MNP_DELAY")) {
    // The value is a text id with its argument after the bar: a delay of 60 becomes
    // "STR_UNITS_MINUTES|60".
    AppendRow(rows, "ATTR_NAME_MNP_DELAY", "STR_UNITS_MINUTES|" + c->GetValueFor("ATTR_NAME_MNP_DELAY"));
  }
  AddAttributeProperty("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", c, rows);
  AppendSection(record, section);
}

void AddConfiguration(const Handle& c, bool hbaMode, bool dunmoor, VLKSAL::DevicePropertySections& record) {
  const bool mixed = c->HasAttributeAndIs("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
  // HBA mode without mixed mode support gets no configuration section at all. With that support
  // the section is built, but holds just the boot volume rows, since the counts below are skipped
  // in HBA mode.
  if (hbaMode && !mixed) return;
  VLKSAL::DevicePropertySection section = Section("STR_CONTROLLER_CONFIGURATION");
  VLKSAL::DevicePropertyRows& rows = section.second;
  if (!hbaMode) {
    AddAttributeProperty("ATTR_NAME_ARRAY_COUNT", c, rows);
    // The three cache counts are left out for a Dunmoor HBA, each at its own place, so that the
    // total, data and cache rows of arrays, logical drives and physical drives stay together.
    if (!dunmoor) AddAttributeProperty("ATTR_NAME_CACHE_ARRAY_COUNT", c, rows);
    AddAll({"ATTR_NAME_LOGICAL_DRIVE_COUNT", "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"}, c, rows);
    if (!dunmoor) AddAttributeProperty("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", c, rows);
    AddAll({"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT"}, c, rows);
    if (!dunmoor) AddAttributeProperty("ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT", c, rows);
    AddAll({"ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT",
            "ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT"},
           c, rows);
  }
  AddBootVolumeProperties("ATTR_NAME_BOOT_VOLUME_PRIMARY", c, rows);
  AddBootVolumeProperties("ATTR_NAME_BOOT_VOLUME_SECONDARY", c, rows);
  // The boot controller row needs both a mode other than HBA and the global offline flag; online
  // it is left out even when the attribute exists.
  if (!hbaMode && SALGlobals.m_offline) AddAttributeProperty("ATTR_NAME_IS_BOOT_CONTROLLER", c, rows);
  AppendSection(record, section);
}

// The firmware family decides first: three families get no section, two more lose just the
// controller's own sensor, and the others can show all three readings.
void AddTemperatures(const Handle& c, VLKSAL::DevicePropertySections& record) {
  const std::string family = c->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
  if (family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORMIX" || family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS" ||
      family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR") {
    return;
  }
  VLKSAL::DevicePropertySection section = Section("STR_TEMPERATURE_SENSORS");
  VLKSAL::DevicePropertyRows& rows = section.second;
  // These two families skip the controller temperature but still go through the cache module and
  // supercap checks, so their section can appear with those rows alone.
  if (family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK" && family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO") {
    AddTemperatureAttributeProperty("ATTR_NAME_CONTROLLER_TEMPERATURE", c, rows);
  }
  if (c->HasAttributeAndIs("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE")) {
    AddTemperatureAttributeProperty("ATTR_NAME_CACHE_MODULE_TEMPERATURE", c, rows);
  }
  // The count is compared as text, so exactly "0" suppresses the row; a missing count does so as
  // well.
  if (c->HasAttribute("ATTR_NAME_BATTERY_PACK_COUNT") && c->GetValueFor("ATTR_NAME_BATTERY_PACK_COUNT") != "0") {
    AddTemperatureAttributeProperty("ATTR_NAME_SUPERCAP_TEMPERATURE", c, rows);
  }
  // The sensors are optional, so the section is added just when at least one of them gave a row.
  if (!rows.empty()) AppendSection(record, section);
}

}  // namespace

// Appends the sections in the order the client receives them, after whatever record already holds.
// The mode, the drive count and the adapter type are read once at the top and decide which
// sections follow. The controller is dereferenced at once, so it must not be null.
void AppendControllerDetailSections(const Common::shared_ptr<Core::Device>& controller,
                                    VLKSAL::DevicePropertySections& record) {
  const Handle& c = controller;
  const bool hbaMode = c->HasAttributeAndIs("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
  // A missing count is taken as 0, which hides the settings and the advanced parameters just as a
  // controller without logical drives does.
  const int logicalDrives =
      c->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT") ? Common::StringToNumber(c->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT")) : 0;
  const bool dunmoor = c->HasAttributeAndIs("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA");

  if (logicalDrives != 0 && !hbaMode) {
    VLKSAL::DevicePropertySection section = Section("STR_LABEL_CONTROLLER_SETTINGS");
    VLKSAL::DevicePropertyRows& rows = section.second;
    AddAll({"ATTR_NAME_EXPAND_PRIORITY", "ATTR_NAME_REBUILD_PRIORITY"}, c, rows);
    AddSurfaceAnalysisProperties(c, rows);
    AddAttributeProperty("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", c, rows);
    // The current and maximum scan counts are shown just when the controller reports support as
    // true; the support row itself appears whenever the attribute exists.
    if (c->HasAttributeAndIs("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE")) {
      AddAll({"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT"}, c, rows);
    }
    AddAll({"ATTR_NAME_DRIVE_WRITE_CACHE", "ATTR_NAME_PREDICTIVE_SPARE_REBUILD"}, c, rows);
    AppendSection(record, section);
  }
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE") && !hbaMode) {
    AddEncryption(c, record);
  }
  if (logicalDrives != 0 && !hbaMode) AddAdvanced(c, dunmoor, record);
  AddConfiguration(c, hbaMode, dunmoor, record);

  VLKSAL::DevicePropertySection ports = Section("STR_CONTROLLER_PORT");
  const Core::DeviceFinder::DeviceList found = Below(c, "ATTR_VALUE_TYPE_PORT");
  for (auto it = found.begin(); it != found.end(); ++it) {
    // Each port starts with a heading row that has an empty value, such as "Port 1I" for the name
    // "1I"; its location follows as a row of its own.
    AppendRow(ports.second, "Port " + (*it)->GetValueFor("ATTR_NAME_PORT_NAME"), std::string());
    AddAttributeProperty("ATTR_NAME_PORT_LOCATION", *it, ports.second);
  }
  AppendSection(record, ports);

  VLKSAL::DevicePropertySection status = Section("STR_CONTROLLER_STATUS");
  if (c->HasAttribute("ATTR_NAME_STATUS")) {
    // The controller state is shown in its own words just for a status of NOT_OK. With another
    // status, a warning for example, the state row reads OK; without a status attribute there is
    // no state row.
    if (c->GetValueFor("ATTR_NAME_STATUS") != "ATTR_VALUE_STATUS_NOT_OK") {
      AppendRow(status.second, "ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_STATUS_OK");
    } else {
      AddAttributeProperty("ATTR_NAME_CONTROLLER_STATE", c, status.second);
    }
  }
  AddAll({"ATTR_NAME_CACHE_STATUS", "ATTR_NAME_CACHE_STATE", "ATTR_NAME_BATTERY_STATUS"}, c, status.second);
  AppendSection(record, status);

  AddTemperatures(c, record);

  const Core::DeviceFinder::DeviceList enclosures = Below(c, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
  // Enclosures and tape drives get a section just when some were found, unlike the ports above,
  // whose section is handed over without such a check.
  if (!enclosures.empty()) {
    VLKSAL::DevicePropertySection section = Section("STR_STORAGE_ENCLOSURES");
    AddDeviceRows(enclosures, GetStorageEnclosureDetails, section.second);
    AppendSection(record, section);
  }
  const Core::DeviceFinder::DeviceList tapes = Below(c, "ATTR_VALUE_TYPE_TAPE_DRIVE");
  if (!tapes.empty()) {
    VLKSAL::DevicePropertySection section = Section("STR_TAPE_DEVICES");
    AddDeviceRows(tapes, GetTapeDriveDetails, section.second);
    AppendSection(record, section);
  }
}

}  // namespace VLKSAL_PRIVATE
