// The port printer of "show": the port's name and mode on one line, or its
// identity, modes, SAS address, location and the state of a managed cable.
// Every label is the display text of its attribute's name.

#include <string>

#include "cli/show/show_op.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "core/attributes/storagemod_port.h"

namespace {

namespace Port = Interface::StorageMod::Port;

// The detail lines after the port's name, all one level below the
// device's detail level.
const char* const kPortDetails[] = {
    Port::ATTR_NAME_PORT_ID,
    Port::ATTR_NAME_PORT_MODE,
    Port::ATTR_NAME_PORT_CONNECTION_NUMBER,
    Port::ATTR_NAME_SAS_ADDRESS,
    Port::ATTR_NAME_PORT_LOCATION,
    Port::ATTR_NAME_PENDING_PORT_MODE,
    Port::ATTR_NAME_MANAGED_CABLE_CONNECTED,
    Port::ATTR_NAME_MANAGED_CABLE_NON_QM_CABLE_CONNECTED,
    Port::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS,
    Port::ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
    Port::ATTR_NAME_MANAGED_CABLE_FW_DISABLED,
    Port::ATTR_NAME_MANAGED_CABLE_LENGTH,
    Port::ATTR_NAME_MANAGED_CABLE_SERIALNO,
    Port::ATTR_NAME_MANAGED_CABLE_PARTNO,
};

std::string Label(const char* name) { return MapString(name) + ": "; }

}  // namespace

void CShowOp::PrintPort(Common::shared_ptr<Core::Device> port) {
  PrintDeviceHeader(port);
  if (m_bListing) m_printer.PrintLine("");
  if (!m_bDetail) {
    PrintAttributeLine(port, Port::ATTR_NAME_PORT_NAME, Label(Port::ATTR_NAME_PORT_NAME), "", 1, 0);
    if (port->HasAttribute(Port::ATTR_NAME_PORT_MODE)) {
      PrintAttributeLine(port, Port::ATTR_NAME_PORT_MODE, " (", ")\n", 0, 0);
    } else {
      m_printer.Print("\n");
    }
    return;
  }
  PrintAttributeLine(port, Port::ATTR_NAME_PORT_NAME, Label(Port::ATTR_NAME_PORT_NAME), "\n", 1, 0);
  for (const char* name : kPortDetails) PrintAttributeLine(port, name, Label(name), "\n", 3, 0);
}
