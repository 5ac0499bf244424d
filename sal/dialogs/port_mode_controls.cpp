// The controls of the all-ports mode dialog: one choice of a mode for
// every port (the modes all ports accept) or of a mode per port, nested
// under "set separately". Each port's own mode-change operation tells
// which modes it accepts and which one it has.

#include <string>

#include "common/map.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/sal_globals.h"

namespace VLKSAL {

namespace {

const char kSetPortMode[] = "OPERATION_WRITE_SET_PORT_MODE";
const char kSeparately[] = "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY";

struct AllPortsRow {
  const char* mode;
  const char* all;
};
const AllPortsRow kAllPortsValues[] = {
    {"ATTR_VALUE_PORT_MODE_CORVEX", "ATTR_VALUE_ALL_PORT_MODE_CORVEX"},
    {"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_ALL_PORT_MODE_HBA"},
    {"ATTR_VALUE_PORT_MODE_MIXED", "ATTR_VALUE_ALL_PORT_MODE_MIXED"},
};

Core::AttributeSource& AttributesOf(Core::Capability& node) { return static_cast<Core::AttributeSource&>(node); }

bool Contains(const Common::vector<std::string>& list, const std::string& text) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == text) return true;
  }
  return false;
}

// One port's modes as its capability tree lists them.
struct PortModes {
  Common::shared_ptr<Core::Device> port;
  Common::vector<std::string> modes;
};

}  // namespace

OperationControlList SALSetAllPortsModeHandler::GetControls(const Common::shared_ptr<Core::Capability>&) {
  VLKSAL_PRIVATE::_SALDeviceManager& manager = VLKSAL_PRIVATE::SALGlobals.m_deviceManager;
  Common::vector<PortModes> ports;
  Common::vector<std::string> common;
  // Current-mode map: a port's current mode under its unique id, the last
  // flagged instance of any of its classes winning.
  Common::map<std::string, std::string> currentModes;
  bool first = true;
  // Without a master device there are no ports to offer. A port that does
  // not offer its mode change now has no classes to read (asking the missing
  // operation for its tree would end the client): it takes its place in the
  // port order, adds no entry and narrows nothing, so that a first port
  // without it leaves no mode offered for all ports.
  if (const Common::shared_ptr<Core::Device>& master = manager.GetMasterDevice()) {
    Core::DeviceFinder finder(master);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_PORT"));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (auto it = found.begin(); it != found.end(); ++it) {
      const Common::shared_ptr<Core::Device>& port = *it;
      const bool isFirst = first;
      first = false;
      if (!port || !port->HasOperation(kSetPortMode)) continue;
      const Common::shared_ptr<Core::DeviceOperation> operation = port->GetOperation(kSetPortMode);
      const Common::shared_ptr<Core::Capability> capability =
          operation ? operation->GetCapabilities(port) : Common::shared_ptr<Core::Capability>();
      if (!capability) continue;
      // The port's modes gather over its classes: after each class the
      // common modes are narrowed to those so far, and the port's entry
      // holds them (one class, for the port mode, gives one entry).
      PortModes entry;
      entry.port = port;
      for (auto parameter = capability->Begin(); parameter != capability->End(); ++parameter) {
        if (!*parameter) continue;
        const std::string name = AttributesOf(**parameter).GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        for (auto instance = (*parameter)->Begin(); instance != (*parameter)->End(); ++instance) {
          if (!*instance) continue;
          Core::AttributeSource& attributes = AttributesOf(**instance);
          const std::string value = attributes.GetValueFor(name);
          entry.modes.push_back(value);
          if (attributes.HasAttributeAndIs("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE")) {
            currentModes[port->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID)] = value;
          }
        }
        if (isFirst) {
          common = entry.modes;
        } else {
          Common::vector<std::string> kept;
          for (auto mode = common.begin(); mode != common.end(); ++mode) {
            if (Contains(entry.modes, *mode)) kept.push_back(*mode);
          }
          common = kept;
        }
        ports.push_back(entry);
      }
    }
  }

  OperationControl setType;
  setType.m_Name = "STR_SEL_PORT_MODE_SET_TYPE";
  setType.m_Label = "STR_SEL_CONTROLLER_PORT_OPTIONS";
  setType.AddProperty("CONTROL_TYPE", "Radio");
  setType.AddProperty("DATA_TYPE", "String");
  setType.AddProperty("CARDINALITY", "Single");
  for (auto mode = common.begin(); mode != common.end(); ++mode) {
    for (const AllPortsRow& row : kAllPortsValues) {
      if (*mode == row.mode) setType.m_Values.push_back(row.all);
    }
  }
  setType.m_Values.push_back(kSeparately);
  setType.AppendPropertyValue("DEFAULT_VALUE", kSeparately);

  OperationControlList perPort;
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    const std::string id = it->port->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    // A port the registry does not hold gets no control: there is no
    // device to name it by (its modes still narrowed the common ones).
    const Common::shared_ptr<Core::Device> registered = manager.GetDevice(id);
    if (!registered) continue;
    OperationControl control;
    control.m_Name = "STR_SEL_PORT_MODE_FOR_PORT_" + registered->GetValueFor("ATTR_NAME_PORT_ID");
    control.m_Label = "STR_SEL_PORT_MODE_FOR_PORT_X|" + registered->GetValueFor("ATTR_NAME_PORT_NAME");
    control.AddProperty("CONTROL_TYPE", "Radio");
    control.AddProperty("DATA_TYPE", "String");
    control.m_Values = it->modes;
    const auto current = currentModes.find(id);
    control.AppendPropertyValue("CURRENT_VALUE", current == currentModes.end() ? std::string() : current->second);
    perPort.push_back(control);
  }
  setType.m_ChildControls.push_back(Common::pair<std::string, OperationControlList>(kSeparately, perPort));

  OperationControlList controls;
  controls.push_back(setType);
  return controls;
}

}  // namespace VLKSAL
