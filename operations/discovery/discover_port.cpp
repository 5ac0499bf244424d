/*
 * Reads three records from the controller and turns them into one Schema::Port child per
 * connector. Identify has to succeed first; the subsystem information then supplies each port's
 * entry and the controller parameters supply its configured mode. Each port gets its id, name and
 * location, then its modes, then its cable, and joins the controller only after that. The helpers
 * keep no state between calls and work on references into the reply buffers, so the command
 * objects have to stay alive until the loop ends.
 */
#include "operations/discovery/discover_port.h"

#include <cstddef>
#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/bytes.h"
#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_port.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "schema/port.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PortNames = Interface::StorageMod::Port;
namespace Status = Interface::NIMBMod::OperationReturn;

constexpr std::size_t kPortsPerKind = 8;
constexpr std::size_t kCableEntries = 8;
// Byte offset of the mode table inside the parameters record. PublishPortModes adds the connection
// number to it and reads a single byte there.
constexpr std::size_t kConnectorModeTable = offsetof(_CONTROLLER_PARAMETERS, bConnectorMode);
// A connection number is 8 bits wide, so the furthest byte read is the table offset plus 255. The
// build stops if the record ever becomes too short for that, which is why the read itself has no
// range check.
static_assert(kConnectorModeTable + 0xFF < sizeof(_CONTROLLER_PARAMETERS),
              "every connection number's byte lies inside the controller parameters");
// Also the last index of both name tables below, so a mode limited to it can index them directly.
constexpr std::uint8_t kUnknownMode = 3;

// Bits of a cable entry's state word. They are tested one by one and can be set together, but the
// others count only when the connected bit is set.
constexpr std::uint32_t kCableConnected = 0x00000001;
constexpr std::uint32_t kCableNotOurs = 0x00000004;
constexpr std::uint32_t kCableLinkFaults = 0x00000008;
constexpr std::uint32_t kCableFirmwareUnreachable = 0x00010000;
constexpr std::uint32_t kCableFirmwareDisabled = 0x00020000;

// Indexed by the mode number: 0 CORVEX, 1 HBA, 2 MIXED, 3 UNKNOWN. Reordering the entries would
// publish the wrong mode.
const char* const kPortModes[] = {PortNames::ATTR_VALUE_PORT_MODE_CORVEX, PortNames::ATTR_VALUE_PORT_MODE_HBA,
                                  PortNames::ATTR_VALUE_PORT_MODE_MIXED, PortNames::ATTR_VALUE_PORT_MODE_UNKNOWN};
// Keeps the same order as kPortModes, since the pending mode uses the same numbering.
const char* const kPendingPortModes[] = {
    PortNames::ATTR_VALUE_PENDING_PORT_MODE_CORVEX, PortNames::ATTR_VALUE_PENDING_PORT_MODE_HBA,
    PortNames::ATTR_VALUE_PENDING_PORT_MODE_MIXED, PortNames::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN};

// Folds every mode above 3 into the unknown one, so 2 stays 2 and 7 becomes 3. Without it a mode
// byte from the controller could index past the four-entry tables.
std::uint8_t Limited(std::uint8_t mode) { return mode > kUnknownMode ? kUnknownMode : mode; }

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

// The connection number is held as an 8-bit number (its text is the same
// decimal): the port-to-drive association compares it with the connection
// bytes of each drive's identify data.
void PublishConnectionNumber(Core::Device& port, std::uint8_t number) {
  PublishAttribute(port, Core::Attribute(PortNames::ATTR_NAME_PORT_CONNECTION_NUMBER,
                                         Core::AttributeValue::Of<unsigned char>(number)));
}

class DiscoverPortsFilter : public Core::Filter {
 public:
  // Sets no unavailable reason, whatever the device is. The restriction to array controllers comes
  // from the visit overload.
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

// One kind of port as the subsystem information lists it.
struct PortKind {
  // Already cut to the table size, so it can bound the loop over the three arrays below without
  // another check.
  std::size_t count;
  // This pointer and the next two point into the subsystem reply and own nothing; they are valid
  // only while that command object lives.
  const _PHYSICAL_PORT_INFO* info;
  const _ADDITIONAL_PHYSICAL_PORT_INFO* additional;
  const _LONG_CONNECTOR_NAME* longNames;
  char suffix;
  const char* location;
};

}  // namespace

std::string FixedBytesToString(const void* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return std::string();
  const char* text = static_cast<const char*>(bytes);
  // A field that fills its whole width has no closing NUL, so the search is bounded: a 2-byte
  // field holding "1I" gives both characters and reads nothing after them.
  return std::string(text, strnlen(text, length));
}

namespace {

// A text field of the controller's record as a port attribute: trimmed,
// then made printable (a trim after the '?' replacement would keep the
// controls of a name of tabs and give "??" for the fallback's "1I").
std::string PortText(const void* bytes, std::size_t length) {
  return Common::PrintableText(Common::Trim(FixedBytesToString(bytes, length)));
}

}  // namespace

std::string DiscoverPorts::nameImpl() const { return AC::OPERATION_DISCOVER_PORTS; }

Common::shared_ptr<Core::Filter> DiscoverPorts::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DiscoverPortsFilter());
}

Core::OperationReturn DiscoverPorts::visit(Schema::ArrayController& controller) {
  return DiscoverControllerPorts(controller);
}

Core::OperationReturn DiscoverPorts::DiscoverControllerPorts(Schema::ArrayController& controller) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  SenseControllerCommand<IdentifyControllerTrait> identify;
  if (!ExecuteAndRecordCommand(identify, controller, result)) return result;
  // Both flags come from attributes of the controller, not from the identify reply just read, so
  // they have to be set before this operation runs.
  const bool mixedModes = controller.IsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
  const bool longNames = controller.IsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);

  SenseControllerCommand<SenseSubsystemInformationTrait> subsystemCommand;
  // Unlike identify, this read and the next do not write their failure into result: the method
  // returns the status it already had and adds no port.
  if (!subsystemCommand.Execute(&controller)) return result;
  SenseControllerCommand<SenseControllerParametersTrait> parametersCommand;
  if (!parametersCommand.Execute(&controller)) return result;
  // Only a guard against reading the records past a shorter buffer (a crash).
  if (subsystemCommand.GetBufferSize() < sizeof(_SUBSYSTEM_PARAMETERS) ||
      parametersCommand.GetBufferSize() < sizeof(_CONTROLLER_PARAMETERS))
    return result;
  // Views into the command buffers, not copies; taken only after the size check above.
  const _SUBSYSTEM_PARAMETERS& subsystem = *subsystemCommand.GetData();
  const _CONTROLLER_PARAMETERS& parameters = *parametersCommand.GetData();

  // The reply describes at most 8 ports of each kind; a count of 255 would
  // read port entries past the end of the 2048-byte reply, so the counts
  // are cut to its tables.
  const std::size_t internalCount =
      subsystem.bInternalPortCount < kPortsPerKind ? subsystem.bInternalPortCount : kPortsPerKind;
  const std::size_t externalCount =
      subsystem.bExternalPortCount < kPortsPerKind ? subsystem.bExternalPortCount : kPortsPerKind;
  // The order of the two rows fixes the numbering: the internal ports take the first ids and the
  // external ones follow.
  const PortKind kinds[] = {
      {internalCount, subsystem.internalPortInfo, subsystem.additionalInternalPortInfo,
       subsystem.longConnectorNameInternal, 'I', PortNames::ATTR_VALUE_PORT_LOCATION_INTERNAL},
      {externalCount, subsystem.externalPortInfo, subsystem.additionalExternalPortInfo,
       subsystem.longConnectorNameExternal, 'E', PortNames::ATTR_VALUE_PORT_LOCATION_EXTERNAL},
  };
  const std::string address = static_cast<ConcreteSCSIDevice&>(controller).GetAddress();
  // Id of the first port of the current kind. With 2 internal and 3 external ports the internal
  // ids are 0 and 1, base becomes 2, and the external ids are 2, 3 and 4. As each count is at most
  // 8, an id never exceeds 15.
  std::size_t base = 0;
  for (const PortKind& kind : kinds) {
    for (std::size_t k = 0; k < kind.count; ++k) {
      const auto id = static_cast<std::uint8_t>(base + k);
      auto* port = new Schema::Port(address, id);
      // Takes ownership at once, so the port is released if a later step throws. The raw pointer
      // only gives access to it until AddChild.
      Common::shared_ptr<Core::Device> held(port);
      Publish(*port, PortNames::ATTR_NAME_PORT_ID, ByteToString(id));
      std::string name;
      // Names are tried from best to last resort: the 8-byte long name if the controller supports
      // it, the 2-byte name, then a made-up one. An empty text moves on to the next.
      if (longNames) name = PortText(kind.longNames[k].bConnectorName, 8);
      if (name.empty()) name = PortText(kind.info[k].sPhysicalPort, 2);
      // Counts from 1 within the kind, not by id: the first external port after two internal ones
      // has id 2 but is called "1E".
      if (name.empty()) name = std::to_string(k + 1) + kind.suffix;
      Publish(*port, PortNames::ATTR_NAME_PORT_NAME, name);
      Publish(*port, PortNames::ATTR_NAME_PORT_LOCATION, kind.location);
      PublishPortModes(*port, kind.additional[k], mixedModes, parameters, id);
      // Passes k and not id, because the cable table is indexed within the kind.
      PublishManagedCable(controller, *port, subsystem, k);
      controller.AddChild(held);
    }
    base += kind.count;
  }
  return result;
}

void DiscoverPorts::PublishPortModes(Core::Device& port, const _ADDITIONAL_PHYSICAL_PORT_INFO& info, bool mixedModes,
                                     const _CONTROLLER_PARAMETERS& parameters, std::uint8_t portId) {
  Publish(port, PortNames::ATTR_NAME_SAS_ADDRESS, Common::JoinBytes(info.bSASAddress, sizeof info.bSASAddress, ""));
  // Without mixed-mode support the record's connection number is not used: the port's own id
  // stands in for it, and no mode attributes are published.
  if (!mixedModes) {
    PublishConnectionNumber(port, portId);
    return;
  }
  const std::uint8_t connection = info.bConnectionNumber;
  const std::uint8_t mode = Limited(info.bConnectionMode);
  // The configured mode is the record's byte at the connector-mode table
  // plus the connection number; numbers of 16 and more read on past the
  // table, still inside the record.
  const auto* record = reinterpret_cast<const std::uint8_t*>(&parameters);
  const std::uint8_t pending = Limited(record[kConnectorModeTable + connection]);
  PublishConnectionNumber(port, connection);
  Publish(port, PortNames::ATTR_NAME_PORT_MODE, kPortModes[mode]);
  Publish(port, PortNames::ATTR_NAME_PENDING_PORT_MODE, kPendingPortModes[pending]);
  Publish(port, PortNames::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, ByteToString(info.bConnModeSupport));
  // Compares the limited values, so raw modes 4 and 9 both count as 3 and the port is reported as
  // unchanged.
  Publish(port, PortNames::ATTR_NAME_PORT_MODE_CHANGED,
          mode != pending ? PortNames::ATTR_VALUE_PORT_MODE_CHANGED_TRUE : PortNames::ATTR_VALUE_PORT_MODE_CHANGED_FALSE);
}

void DiscoverPorts::PublishManagedCable(Core::Device& controller, Core::Device& port,
                                        const _SUBSYSTEM_PARAMETERS& subsystem, std::size_t index) {
  // For other firmware families the port gets no cable attribute at all, which differs from a
  // cable reported as not connected.
  const std::string family = controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  if (family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL &&
      family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA)
    return;
  // The port loop stays below 8 by itself; this protects the table for other callers of this
  // public method.
  if (index >= kCableEntries) return;
  const _MANAGED_CABLE_INFO& cable = subsystem.managedCableInfo[index];
  const std::uint32_t state = cable.dwCableState;
  // With no cable present, the remaining bits and the text fields of the entry are ignored.
  if ((state & kCableConnected) == 0) {
    Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_CONNECTED, PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE);
    return;
  }
  Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_CONNECTED, PortNames::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE);
  // This flag and the three after it are published only when set, so a reader has to take a
  // missing attribute as "not reported". A state of 0x00000009 gives a connected cable with link
  // faults and nothing else.
  if ((state & kCableNotOurs) != 0)
    Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_NON_QM_CABLE_CONNECTED,
            PortNames::ATTR_VALUE_MANAGED_CABLE_NON_QM_CABLE_CONNECTED_TRUE);
  if ((state & kCableLinkFaults) != 0)
    Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS,
            PortNames::ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE);
  if ((state & kCableFirmwareUnreachable) != 0)
    Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
            PortNames::ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE);
  if ((state & kCableFirmwareDisabled) != 0)
    Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_FW_DISABLED, PortNames::ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE);
  Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_LENGTH, std::to_string(cable.wCableLength));
  // The vendor texts have a fixed width, and sizeof passes the field's own size, so a text without
  // a NUL stops at the end of its field.
  Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO,
          PortText(cable.bVendorSerialNumber, sizeof cable.bVendorSerialNumber));
  Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_REVISION,
          PortText(cable.bVendorRevision, sizeof cable.bVendorRevision));
  Publish(port, PortNames::ATTR_NAME_MANAGED_CABLE_PARTNO,
          PortText(cable.bVendorPartNumber, sizeof cable.bVendorPartNumber));
}

}  // namespace Operations
