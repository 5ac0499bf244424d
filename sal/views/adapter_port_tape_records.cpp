/*
 * Builds display records for three kinds of device from their attributes, and lists the adapters
 * found in the tree. A record is a list of named sections: each section is filled with rows
 * locally and then handed to AppendSection. The level decides how much is built, the header from 0
 * and the port and tape details from 3. CollectHostBusAdapters is the one function here that
 * changes shared state, as it registers what it finds with the device manager in SALGlobals.
 */
#include "sal/views/adapter_port_tape_records.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/sal_types.h"
#include "sal/views/detail_properties.h"
#include "sal/views/sal_categories.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

VLKSAL::DevicePropertySection Section(const char* name) {
  VLKSAL::DevicePropertySection section;
  section.first = name;
  return section;
}

}  // namespace

void CollectHostBusAdapters(Common::vector<std::string>& ids) {
  if (!SALGlobals.m_selectedDeviceIds.empty()) return;
  const Handle root = SALGlobals.m_deviceManager.GetRootDevice();
  if (!root) return;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(
      Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  // Ids go in behind whatever the caller's list already holds, in the order the depth-first search
  // returns. Each adapter is registered under the same id that is listed, so the two must stay
  // together.
  for (auto it = found.begin(); it != found.end(); ++it) {
    const std::string id = (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    ids.push_back(id);
    SALGlobals.m_deviceManager.AddDevice(id, *it);
  }
}

VLKSAL::DevicePropertySections GetHostBusAdapterDetails(const Common::shared_ptr<Core::Device>& adapter, int level) {
  VLKSAL::DevicePropertySections record;
  if (level < 0 || !adapter) return record;
  std::string name("ATTR_VALUE_TYPE_HBA");
  const char* icon = "ICON_STANDUP_NONCX_ARRAY_CONTROLLER";
  const std::string marketing = adapter->GetValueFor("ATTR_NAME_MARKETING_NAME");
  // The name must be both present and non-empty. Otherwise the type text stands in for it and the
  // generic icon stays, even for an NVMe adapter.
  if (adapter->HasAttribute("ATTR_NAME_MARKETING_NAME") && !marketing.empty()) {
    name = marketing;
    // Only a named NVMe adapter gets its own icon.
    if (adapter->HasAttributeAndIs("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME")) icon = "ICON_NVME_CONTROLLER";
  }
  // The level is not looked at again, so level 3 gives the same record as level 0.
  VLKSAL::DevicePropertySection header = Section(L0);
  AppendRow(header.second, "NAME", name);
  AppendRow(header.second, "LABEL", name);
  AppendRow(header.second, "ICON", icon);
  AppendRow(header.second, "DEVICE_TYPE", VLKSAL::SALTypeHostBusAdapter);
  AppendSection(record, header);
  return record;
}

VLKSAL::DevicePropertySections GetPortDetails(const Common::shared_ptr<Core::Device>& port, int level) {
  VLKSAL::DevicePropertySections record;
  if (level < 0 || !port) return record;
  VLKSAL::DevicePropertySection header = Section(L0);
  AppendRow(header.second, "LABEL", "Port " + port->GetValueFor("ATTR_NAME_PORT_NAME"));
  AppendRow(header.second, "ICON", "ICON_PORT");
  AppendRow(header.second, "DEVICE_TYPE", VLKSAL::SALTypePort);
  AppendSection(record, header);
  if (level < 3) return record;
  VLKSAL::DevicePropertySection details = Section("STR_PORT_DETAILS");
  // An attribute the port lacks leaves no row, so it can't be mistaken for one with an empty
  // value.
  for (const char* name : {"ATTR_NAME_PORT_LOCATION", "ATTR_NAME_PORT_CONNECTION_NUMBER", "ATTR_NAME_MANAGED_CABLE_CONNECTED"}) {
    if (port->HasAttribute(name)) AppendRow(details.second, name, port->GetValueFor(name));
  }
  AppendSection(record, details);
  return record;
}

VLKSAL::DevicePropertySections GetTapeDriveDetails(const Common::shared_ptr<Core::Device>& tape, int level) {
  VLKSAL::DevicePropertySections record;
  if (level < 0 || !tape) return record;
  const bool boxed = tape->HasAttribute("ATTR_NAME_BOX");
  const bool ported = tape->HasAttribute("ATTR_NAME_PORT");
  // The label is a text key followed by its values, and the key has to match their number: port 1,
  // box 2 and bay 3 give "STR_TAPE_DRIVE_PORT_BOX_BAY|1|2|3", the same without a port
  // "STR_TAPE_DRIVE_BOX_BAY|2|3". Without a box the plain key stays and a port alone is not shown.
  std::string label("STR_TAPE_DRIVE");
  if (boxed) {
    label.assign(ported ? "STR_TAPE_DRIVE_PORT_BOX_BAY|" : "STR_TAPE_DRIVE_BOX_BAY|");
    if (ported) label.append(tape->GetValueFor("ATTR_NAME_PORT")).append("|");
    label.append(tape->GetValueFor("ATTR_NAME_BOX")).append("|").append(tape->GetValueFor("ATTR_NAME_BAY"));
  }
  VLKSAL::DevicePropertySection header = Section(L0);
  AppendRow(header.second, "LABEL", label);
  AppendRow(header.second, "ICON", "ICON_TAPE_DRIVE");
  AppendRow(header.second, "DEVICE_TYPE", VLKSAL::SALTypeTapeDrive);
  AppendSection(record, header);
  if (level < 3) return record;
  VLKSAL::DevicePropertySection details = Section("STR_TAPE_DRIVE");
  // The same test as for the label keeps header and details in agreement.
  if (boxed) {
    AddAttributeProperty("ATTR_NAME_PORT", tape, details.second);
    AddAttributeProperty("ATTR_NAME_BOX", tape, details.second);
    AddAttributeProperty("ATTR_NAME_BAY", tape, details.second);
  }
  for (const char* name : {"ATTR_NAME_PRODUCT_ID", "ATTR_NAME_SERIAL_NUMBER", "ATTR_NAME_TOLVAN_PRODUCT_ID", "ATTR_NAME_VENDOR_ID"}) {
    AddAttributeProperty(name, tape, details.second);
  }
  AppendSection(record, details);
  return record;
}

}  // namespace VLKSAL_PRIVATE
