#include "operations/config/write_set_port_mode.h"

#include <utility>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_paths.h"
#include "core/attributes/storagemod_port.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "operations/config/controller_parameter_block.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/write_set_hba_mode.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PortAttr = Interface::StorageMod::Port;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using Handle = Common::shared_ptr<Core::Device>;
using DeviceList = Core::DeviceFinder::DeviceList;

constexpr long kConnectorModes = 16;
constexpr unsigned kNoConnection = 255;
constexpr std::uint8_t kModeCorvex = 0;
constexpr std::uint8_t kModeHba = 1;
constexpr std::uint8_t kModeMixed = 2;

bool Is(const Core::Device& device, const char* name, const char* value) { return device.HasAttributeAndIs(name, value); }

bool MixedModeSupported(const Core::Device& controller) {
  return Is(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
}

// A decimal attribute cut to 8 bits; absent or without digits: 0.
unsigned Byte(const Core::Device& device, const char* name) {
  return static_cast<unsigned>(Common::StringToNumber(device.GetValueFor(name))) & 0xFFu;
}

// The mode byte of an argument text; false for any other text.
bool ModeByte(const std::string& value, std::uint8_t& mode) {
  const std::pair<const char*, std::uint8_t> modes[] = {{PortAttr::ATTR_VALUE_PORT_MODE_CORVEX, kModeCorvex},
                                                        {PortAttr::ATTR_VALUE_PORT_MODE_HBA, kModeHba},
                                                        {PortAttr::ATTR_VALUE_PORT_MODE_MIXED, kModeMixed}};
  for (const auto& [text, byte] : modes) {
    if (value == text) {
      mode = byte;
      return true;
    }
  }
  return false;
}

// The port's entry in the mode table: its connection number read whole,
// so that no number beyond the table's 16 entries wraps into it.
bool ConnectionNumber(const Core::Device& port, std::size_t& number) {
  const long value = Common::StringToNumber(port.GetValueFor(PortAttr::ATTR_NAME_PORT_CONNECTION_NUMBER));
  if (value < 0 || value >= kConnectorModes) return false;
  number = static_cast<std::size_t>(value);
  return true;
}

DeviceList Associated(Core::Device& device, const char* name) {
  DeviceList out;
  if (!device.HasAssociation(name)) return out;
  Common::shared_ptr<Core::DeviceAssociation> association = device.GetAssociation(name);
  if (!association) return out;
  for (auto it = association->Begin(); it != association->End(); ++it) out.push_back(*it);
  return out;
}

DeviceList PortsOf(const Handle& controller) {
  DeviceList ports;
  if (!controller) return ports;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, PortAttr::ATTR_VALUE_TYPE_PORT));
  finder.Find(ports, Core::DeviceFinder::kDepthFirst);
  return ports;
}

// A physical drive of the port's controller that is a member of an array
// and sits on a port of this port's name.
bool PortHasArrayDrives(const Handle& port) {
  const Handle controller = FindParentArrayController(port);
  if (!controller) return false;
  const std::string name = port->GetValueFor(PortAttr::ATTR_NAME_PORT_NAME);
  const DeviceList drives = FindPhysicalDrives(controller);
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if ((*it)->HasAssociation(PD::ASSOCIATION_DATA_DRIVE) && Is(**it, PD::ATTR_NAME_PORT, name.c_str())) return true;
  }
  return false;
}

// A data or spare drive among the devices attached to the port.
bool PortHasConfiguredDrives(const Handle& port) {
  const DeviceList devices = Associated(*port, PortAttr::ASSOCIATION_PORT_DEVICE);
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    if (!Is(**it, ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) continue;
    if (Is(**it, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA) ||
        Is(**it, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE))
      return true;
  }
  return false;
}

// The other connection numbers the port's drives are wired to, adjacent
// repeats dropped.
std::vector<unsigned> PeerNumbers(const Handle& port, std::size_t own) {
  static const char* const* const kPhys[] = {&PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0, &PD::ATTR_NAME_DRIVE_CONNECTOR_PHY1,
                                             &PD::ATTR_NAME_DRIVE_CONNECTOR_PHY2, &PD::ATTR_NAME_DRIVE_CONNECTOR_PHY3};
  std::vector<unsigned> peers;
  const DeviceList devices = Associated(*port, PortAttr::ASSOCIATION_PORT_DEVICE);
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    for (const char* const* phy : kPhys) {
      const unsigned number = Byte(**it, *phy);
      if (number == own || number == kNoConnection) continue;
      if (peers.empty() || peers.back() != number) peers.push_back(number);
    }
  }
  return peers;
}

Handle PortWithConnection(const Handle& controller, unsigned number) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, PortAttr::ATTR_VALUE_TYPE_PORT));
  finder.AddCriterion(Core::Attribute(PortAttr::ATTR_NAME_PORT_CONNECTION_NUMBER, std::to_string(number)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

void RefuseArgument(Core::OperationReturn& result) {
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, PortAttr::ATTR_NAME_PORT_MODE, result);
}

void RefuseHba(Core::OperationReturn& result) {
  RefuseArgument(result);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                      Interface::ConfigMod::ArrayController::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT));
}

// Gives the mode to every other port the port's drives are wired to (dual
// domain), after the port's own SET was taken: one SET per peer, each with
// the block as it now stands. A peer that names no port turns the result
// into a plain failure; the SETs already taken stay, and none follows (the
// execute-and-record routine sends nothing once the result has failed).
// A peer number beyond the table's 16 entries counts as a missing port, so
// that no byte after the table is overwritten.
void PropagateToPeers(const Handle& port, std::size_t own, std::uint8_t mode, ControllerParameterBlock& block,
                      Core::OperationReturn& result) {
  const std::vector<unsigned> peers = PeerNumbers(port, own);
  if (peers.empty()) return;
  const Handle parent = FindParentArrayController(port);
  auto* controller = dynamic_cast<Schema::ArrayController*>(parent.get());
  if (controller == nullptr) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return;
  }
  for (unsigned peer : peers) {
    if (peer >= kConnectorModes || !PortWithConnection(parent, peer)) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      continue;
    }
    block->bConnectorMode[peer] = mode;
    SetControllerParameterBlock(*controller, block, result);
  }
}

// The port's own entry, its SET and, once taken, its peers' entries.
void SetPortAndPeers(Schema::ArrayController& controller, const Handle& port, std::size_t number, std::uint8_t mode,
                     ControllerParameterBlock& block, Core::OperationReturn& result) {
  block->bConnectorMode[number] = mode;
  if (SetControllerParameterBlock(controller, block, result)) PropagateToPeers(port, number, mode, block, result);
}

// The availability test of one port.
Core::FilterReturn PortTest(const Handle& port) {
  Core::FilterReturn result;
  const Handle controller = FindParentArrayController(port);
  if (!controller || !MixedModeSupported(*controller)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    result.SetComment(
        "The controller is reporting it does not support HBA Mixed mode - pIDControllerBuffer->dwExtraControllerFlags "
        "& BIT10 ");
    result.SetFixAdvice("Upgrade the controller and/or FW");
    return result;
  }
  HBAModeEligibility::EncryptionStep(*controller, result);
  if (!result.IsAvailable()) return result;
  std::size_t own = 0;
  const unsigned number = ConnectionNumber(*port, own) ? static_cast<unsigned>(own) : Byte(*port, PortAttr::ATTR_NAME_PORT_CONNECTION_NUMBER);
  const DeviceList devices = Associated(*port, PortAttr::ASSOCIATION_PORT_DEVICE);
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    const unsigned phy0 = Byte(**it, PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0);
    if (phy0 == number || phy0 == kNoConnection) continue;
    result.SetUnavailableReason(PortAttr::ATTR_VALUE_UNAVAILABLE_REASON_PORT_IS_DUAL_DOMAIN);
    result.SetComment("A Dual Domain configuration has been discovered on this port.");
    result.SetFixAdvice("Configure the other port");
    return result;
  }
  return result;
}

class WriteSetPortModeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device) return result;
    if (Is(*device, ATTR_NAME_TYPE, PortAttr::ATTR_VALUE_TYPE_PORT)) return PortTest(device);
    if (!Is(*device, ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) return result;
    HBAModeEligibility::EncryptionStep(*device, result);
    if (!result.IsAvailable()) return result;
    if (MixedModeSupported(*device)) {
      const DeviceList ports = PortsOf(device);
      for (auto it = ports.begin(); it != ports.end(); ++it) {
        Core::FilterReturn port = PortTest(*it);
        if (!port.IsAvailable()) return port;
      }
      return result;
    }
    using namespace HBAModeEligibility;
    SupportStep(*device, result);
    if (result.IsAvailable()) FirmwareFamilyStep(*device, result);
    if (result.IsAvailable()) MinimumFirmwareStep(*device, result);
    if (result.IsAvailable()) LogicalVolumesStep(*device, result);
    return result;
  }
};

// The mode the port runs in, or is pending, as one of the three words.
bool ModeIs(const Core::Device& port, const char* name, const char* value) { return Is(port, name, value); }

}  // namespace

Core::OperationReturn WriteSetPortMode::visit(Schema::Port& port) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(PortAttr::ATTR_NAME_PORT_MODE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, PortAttr::ATTR_NAME_PORT_MODE, result);
    return result;
  }
  const Handle self = port.GetSelf();
  auto* controller = dynamic_cast<Schema::ArrayController*>(FindParentArrayController(self).get());
  if (controller == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  ControllerParameterBlock block;
  if (!SenseControllerParameterBlock(*controller, result, block)) return result;
  std::uint8_t mode = 0;
  if (!ModeByte(GetArgument(PortAttr::ATTR_NAME_PORT_MODE), mode)) {
    RefuseArgument(result);
    return result;
  }
  std::size_t number = 0;
  if (!ConnectionNumber(*self, number)) {
    RefuseArgument(result);
    return result;
  }
  if (mode == kModeHba && (PortHasArrayDrives(self) || PortHasConfiguredDrives(self))) {
    RefuseHba(result);
    return result;
  }
  SetPortAndPeers(*controller, self, number, mode, block, result);
  return result;
}

Core::OperationReturn WriteSetPortMode::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // A whole-controller switch senses its block first, as the HBA mode
  // write does, and only then looks for its argument.
  if (!MixedModeSupported(controller)) {
    ControllerParameterBlock block;
    if (!SenseControllerParameterBlock(controller, result, block)) return result;
    if (!HasArgument(PortAttr::ATTR_NAME_PORT_MODE)) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, PortAttr::ATTR_NAME_PORT_MODE, result);
      return result;
    }
    const std::string value = GetArgument(PortAttr::ATTR_NAME_PORT_MODE);
    if (value != PortAttr::ATTR_VALUE_PORT_MODE_HBA && value != PortAttr::ATTR_VALUE_PORT_MODE_CORVEX) {
      RefuseArgument(result);
      return result;
    }
    HBAModeEligibility::WriteHBABits(controller, block, value == PortAttr::ATTR_VALUE_PORT_MODE_HBA, result);
    return result;
  }
  if (!HasArgument(PortAttr::ATTR_NAME_PORT_MODE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, PortAttr::ATTR_NAME_PORT_MODE, result);
    return result;
  }
  const std::string value = GetArgument(PortAttr::ATTR_NAME_PORT_MODE);
  ControllerParameterBlock block;
  if (!SenseControllerParameterBlock(controller, result, block)) return result;
  const DeviceList ports = PortsOf(controller.GetSelf());
  // Without ports there is no entry to change and nothing is written.
  if (ports.empty()) return result;
  std::uint8_t mode = 0;
  if (!ModeByte(value, mode)) {
    RefuseArgument(result);
    return result;
  }
  // Every port is judged before the first SET, so that a refusal leaves
  // all ports as they were. A connection number beyond the table's 16
  // entries is refused. HBA is refused, as on a port's own request, for a
  // port with array, data or spare drives: a spare on port 2I in unknown
  // mode (HBA is still offered, spares count only on RAID and mixed
  // ports) would be handed to the host as a plain disk, and a later
  // rebuild onto it would overwrite what the host wrote there.
  std::vector<std::size_t> numbers;
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    std::size_t number = 0;
    if (!ConnectionNumber(**it, number)) {
      RefuseArgument(result);
      return result;
    }
    if (mode == kModeHba && (PortHasArrayDrives(*it) || PortHasConfiguredDrives(*it))) {
      RefuseHba(result);
      return result;
    }
    numbers.push_back(number);
  }
  // One SET per port in search order, each carrying every change made so
  // far, with its peers after it; the first failure ends the loop.
  auto number = numbers.begin();
  for (auto it = ports.begin(); it != ports.end() && result.IsSuccess(); ++it, ++number)
    SetPortAndPeers(controller, *it, *number, mode, block, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetPortMode::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  using namespace ParameterCapabilities;
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  if (!device) return root;
  ParameterCapabilities::Handle mode = ListParameter(PortAttr::ATTR_NAME_PORT_MODE);
  const char* kCurrent = PortAttr::ATTR_NAME_PORT_MODE;
  const char* kPending = PortAttr::ATTR_NAME_PENDING_PORT_MODE;
  if (Is(*device, ATTR_NAME_TYPE, PortAttr::ATTR_VALUE_TYPE_PORT)) {
    const unsigned bitmap = Byte(*device, PortAttr::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP);
    const auto allows = [bitmap](unsigned bit) { return bitmap == 0 || (bitmap & (1u << bit)) != 0; };
    const bool corvexOrMixed = ModeIs(*device, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_CORVEX) ||
                               ModeIs(*device, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_MIXED);
    const bool drives = PortHasArrayDrives(device) || (corvexOrMixed && PortHasConfiguredDrives(device));
    if (allows(0))
      AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_CORVEX,
               ModeIs(*device, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_CORVEX) ||
                   ModeIs(*device, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_UNKNOWN),
               ModeIs(*device, kPending, PortAttr::ATTR_VALUE_PENDING_PORT_MODE_CORVEX) ||
                   ModeIs(*device, kPending, PortAttr::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN));
    if (allows(1) && !drives)
      AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_HBA, ModeIs(*device, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_HBA),
               ModeIs(*device, kPending, PortAttr::ATTR_VALUE_PENDING_PORT_MODE_HBA));
    if (allows(2))
      AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_MIXED, ModeIs(*device, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_MIXED),
               ModeIs(*device, kPending, PortAttr::ATTR_VALUE_PENDING_PORT_MODE_MIXED));
  } else if (Is(*device, ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    if (MixedModeSupported(*device)) {
      bool corvex = true, hba = true, mixed = true;
      bool arrayDrives = false;
      const DeviceList ports = PortsOf(device);
      for (auto it = ports.begin(); it != ports.end(); ++it) {
        const unsigned bitmap = Byte(**it, PortAttr::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP);
        const auto allows = [bitmap](unsigned bit) { return bitmap == 0 || (bitmap & (1u << bit)) != 0; };
        corvex = corvex && allows(0);
        hba = hba && allows(1);
        mixed = mixed && allows(2);
        if (!arrayDrives) arrayDrives = PortHasArrayDrives(*it);
        const bool corvexOrMixed = ModeIs(**it, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_CORVEX) ||
                                   ModeIs(**it, kCurrent, PortAttr::ATTR_VALUE_PORT_MODE_MIXED);
        if (corvexOrMixed && PortHasConfiguredDrives(*it)) {
          hba = false;
          break;
        }
      }
      if (arrayDrives) hba = false;
      if (corvex) AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_CORVEX, false, false);
      if (hba) AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_HBA, false, false);
      if (mixed) AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_MIXED, false, false);
    } else {
      const bool inHba = Is(*device, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
      AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_HBA, false, inHba);
      AddValue(mode, PortAttr::ATTR_VALUE_PORT_MODE_CORVEX, true, !inHba);
    }
  } else {
    return root;
  }
  root->AddChild(mode);
  return root;
}

std::string WriteSetPortMode::nameImpl() const { return Interface::ConfigMod::Port::OPERATION_WRITE_SET_PORT_MODE; }

Common::shared_ptr<Core::Filter> WriteSetPortMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetPortModeFilter());
}

}  // namespace Operations
