#include "operations/config/write_device_blink.h"

#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/maintenance_flags.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PortAttr = Interface::StorageMod::Port;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using Handle = Common::shared_ptr<Core::Device>;

bool Is(Core::Device& device, const char* name, const char* value) { return device.HasAttributeAndIs(name, value); }

bool MixedModeSupported(Core::Device& controller) {
  return Is(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
}

// The ports a device is attached to.
DeviceList PortsOf(Core::Device& device) {
  DeviceList ports;
  if (!device.HasAssociation(PortAttr::ASSOCIATION_PORT_DEVICE)) return ports;
  const Common::shared_ptr<Core::DeviceAssociation> association = device.GetAssociation(PortAttr::ASSOCIATION_PORT_DEVICE);
  if (!association) return ports;
  for (auto it = association->Begin(); it != association->End(); ++it)
    if (*it && Is(**it, ATTR_NAME_TYPE, PortAttr::ATTR_VALUE_TYPE_PORT)) ports.push_back(*it);
  return ports;
}

bool OnHbaPort(Core::Device& device) {
  const DeviceList ports = PortsOf(device);
  for (const Handle& port : ports)
    if (Is(*port, PortAttr::ATTR_NAME_PORT_MODE, PortAttr::ATTR_VALUE_PORT_MODE_HBA)) return true;
  return false;
}

DeviceList DevicesOfType(const Handle& root, const char* type) {
  DeviceList found;
  if (!root) return found;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

class WriteDeviceBlinkFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    namespace Reason = Interface::StorageMod::UnavailableOperationReason;
    Core::FilterReturn result;
    const Handle controller = FindParentController(device);
    if (!device || !controller) return result;
    if (Is(*controller, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
      result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("Cannot blink LEDs in HBA mode");
      return result;
    }
    if (Is(*controller, AC::ATTR_NAME_PENDING_CONTROLLER_MODE, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
      result.SetComment("Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next reboot");
      return result;
    }
    if (!MixedModeSupported(*controller)) return result;
    bool usablePort = false;
    for (const Handle& port : DevicesOfType(controller, PortAttr::ATTR_VALUE_TYPE_PORT)) {
      if (Is(*port, PortAttr::ATTR_NAME_PORT_MODE, PortAttr::ATTR_VALUE_PORT_MODE_CORVEX) ||
          Is(*port, PortAttr::ATTR_NAME_PORT_MODE, PortAttr::ATTR_VALUE_PORT_MODE_MIXED)) {
        usablePort = true;
        break;
      }
    }
    if (!usablePort) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
      result.SetComment("Cannot blink LEDs if all ports are in HBA mode");
      return result;
    }
    if (IsPhysicalDrive(*device) ||
        Is(*device, ATTR_NAME_TYPE, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) ||
        Is(*device, ATTR_NAME_TYPE, Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
      if (!device->HasAssociation(PortAttr::ASSOCIATION_PORT_DEVICE)) {
        result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        result.SetComment("Cannot determine mode for associated port.");
      } else if (OnHbaPort(*device)) {
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
        result.SetComment("Device is connected to HBA mode port");
      }
    }
    return result;
  }
};

Common::shared_ptr<Core::Capability> Parameter(const char* name, const char* type, const char* range) {
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(type), Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE),
      Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE), Core::AttributeValue(range)));
}

Common::shared_ptr<Core::Capability> Instance(const char* value, bool isDefault) {
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false));
}

// The blink interval in seconds: leading blanks, an optional sign, then the
// digits up to the first other character, in 32 bits; no digit (or no
// argument) reads as 0. Its range is not tested here.
std::uint32_t ReadInterval(const Core::DeviceOperation& operation) {
  if (!operation.HasArgument(AC::ATTR_NAME_BLINK_INTERVAL)) return 0;
  return Common::StringToNumber<std::uint32_t>(operation.GetArgument(AC::ATTR_NAME_BLINK_INTERVAL));
}

void PutWord(std::uint8_t* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

PhysicalDriveMap EmptyMapFor(BMICDevice& transport) {
  return PhysicalDriveMap(PhysicalDriveMap::ByteCountFor(transport.GetMaxPhysicalDrives()));
}

}  // namespace

std::string WriteDeviceBlink::nameImpl() const { return AC::OPERATION_WRITE_DEVICE_BLINK; }

Common::shared_ptr<Core::Filter> WriteDeviceBlink::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteDeviceBlinkFilter());
}

Common::shared_ptr<Core::Capability> WriteDeviceBlink::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> interval =
      Parameter(AC::ATTR_NAME_BLINK_INTERVAL, Cap::ATTR_VALUE_INSTANCE_TYPE_TIME, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  interval->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, "86400"));
  interval->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, "0"));
  interval->AddChild(Instance("0", true));
  root->AddChild(interval);
  Common::shared_ptr<Core::Capability> concatenate =
      Parameter(AC::ATTR_NAME_CONCATENATE, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  concatenate->AddChild(Instance(AC::ATTR_VALUE_CONCATENATE_FALSE, true));
  concatenate->AddChild(Instance(AC::ATTR_VALUE_CONCATENATE_TRUE, false));
  root->AddChild(concatenate);
  return root;
}

void WriteDeviceBlink::ExcludeHbaPortDrives(Core::Device& device, const PhysicalDriveMap& source,
                                            PhysicalDriveMap& destination) {
  const Handle controller = FindParentArrayController(device.GetSelf());
  if (!controller || !MixedModeSupported(*controller)) {
    destination = source;
    return;
  }
  const DeviceList drives = FindPhysicalDrives(controller);
  for (std::uint32_t i = 0; i < source.GetCapacity(); ++i) {
    if (!source.IsSet(i)) continue;
    const std::string number = std::to_string(i);
    bool excluded = false;
    for (const Handle& drive : drives) {
      if (!drive->HasAttributeAndIs(PD::ATTR_NAME_DEVICE_NUMBER, number)) continue;
      excluded = OnHbaPort(*drive);
      break;
    }
    if (!excluded) destination.Set(i);
  }
}

Core::OperationReturn WriteDeviceBlink::BlinkDrives(BMICDevice& transport, const PhysicalDriveMap& drives) {
  using namespace MaintenanceLayout;
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const std::uint32_t interval = ReadInterval(*this);
  const bool concatenate = HasArgumentAndIs(AC::ATTR_NAME_CONCATENATE, AC::ATTR_VALUE_CONCATENATE_TRUE);

  SenseControllerCommand<SenseMaintenanceTrait> sense;
  sense.SetNoCacheStore(true);
  sense.SetBypassCache(true);
  if (!ExecuteAndRecordCommand(sense, transport, result)) return result;
  std::vector<std::uint8_t> record(sense.GetBytes(), sense.GetBytes() + sense.GetBuffer().size());

  MaintenanceFlagArray flags(transport.GetMaxPhysicalDrives());
  if (!flags.Load(record.data(), record.size())) {
    // The record places its flags where they cannot be: writing it back
    // could change bytes the controller uses for something else.
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return result;
  }
  // Seconds x 10 + 1, wrapping in 32 bits.
  const std::uint32_t duration = interval * 10u + 1u;
  const bool stop = concatenate && interval == 0;
  if (!stop) {
    PutWord(record.data(), kDuration, duration);
    PutWord(record.data(), kElapsed, 0);
  }
  // Without concatenate the selection replaces every entry whole.
  for (std::uint32_t i = 0; i < flags.capacity(); ++i) {
    const std::uint8_t entry = concatenate ? flags.Get(i) : 0;
    if (drives.IsSet(i))
      flags.Set(i, stop ? static_cast<std::uint8_t>(entry & ~MaintenanceFlagArray::kBlinking)
                        : static_cast<std::uint8_t>(entry | MaintenanceFlagArray::kBlinking));
    else
      flags.Set(i, entry);
  }
  flags.WriteToStructure(record.data(), record.size());

  SetControllerCommand<SetMaintenanceTrait> set(0, 0);
  set.GetBuffer() = Common::copy_ptr<_MAINTENANCE_OPERATION>::ByteArray(static_cast<std::uint32_t>(record.size()));
  std::copy(record.begin(), record.end(), set.GetBytes());
  set.SetBypassCache(true);
  ExecuteAndRecordCommand(set, transport, result);
  return result;
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::PhysicalDrive& drive) {
  PhysicalDriveMap own = EmptyMapFor(drive);
  own.Set(drive.GetDriveNumber());
  PhysicalDriveMap selected = EmptyMapFor(drive);
  ExcludeHbaPortDrives(drive, own, selected);
  return BlinkDrives(drive, selected);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::DriveCage& cage) {
  PhysicalDriveMap selected = EmptyMapFor(cage);
  ExcludeHbaPortDrives(cage, cage.GetPhysicalDriveMap(), selected);
  return BlinkDrives(cage, selected);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::StorageEnclosure& enclosure) {
  PhysicalDriveMap cages = EmptyMapFor(enclosure);
  for (const Handle& device :
       DevicesOfType(enclosure.GetSelf(), Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
    if (auto* cage = dynamic_cast<Schema::DriveCage*>(device.get())) cages.Add(cage->GetPhysicalDriveMap());
  }
  PhysicalDriveMap selected = EmptyMapFor(enclosure);
  ExcludeHbaPortDrives(enclosure, cages, selected);
  return BlinkDrives(enclosure, selected);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::Array& array) {
  PhysicalDriveMap selected = EmptyMapFor(array);
  selected.Add(array.GetDataDriveMap());
  selected.Add(array.GetSpareDriveMap());
  return BlinkDrives(array, selected);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::LogicalDrive& drive) {
  namespace LD = Interface::StorageMod::LogicalDrive;
  PhysicalDriveMap selected = EmptyMapFor(drive);
  for (Handle up = drive.GetParent(); up; up = up->GetParent()) {
    auto* array = dynamic_cast<Schema::Array*>(up.get());
    if (array == nullptr || !Is(*up, ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY)) continue;
    selected.Add(array->GetDataDriveMap());
    if (drive.HasAttribute(LD::ATTR_NAME_RAID) && !Is(drive, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0))
      selected.Add(array->GetSpareDriveMap());
    break;
  }
  return BlinkDrives(drive, selected);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::ArrayController& controller) {
  namespace Models = Interface::StorageMod::ArrayController;
  PhysicalDriveMap selected = EmptyMapFor(controller);
  const bool mixed = MixedModeSupported(controller);
  for (const Handle& device : FindPhysicalDrives(controller.GetSelf())) {
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(device.get());
    if (drive == nullptr || (mixed && OnHbaPort(*drive))) continue;
    selected.Set(drive->GetDriveNumber());
  }
  const char* const families[] = {Models::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS,
                                  Models::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELTROS,
                                  Models::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS};
  for (const char* family : families) {
    if (!Is(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family)) continue;
    if (selected.GetCapacity() != 0) selected.Set(0);
    break;
  }
  return BlinkDrives(controller, selected);
}

}  // namespace Operations
