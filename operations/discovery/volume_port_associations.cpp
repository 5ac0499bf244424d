#include "operations/discovery/volume_port_associations.h"

#include <string_view>

#include "common/any.h"
#include "common/copy_ptr.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "operations/framework/device_lookup.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SV = Interface::StorageMod::StorageVolume;
namespace RV = Interface::StorageMod::RemoteVolume;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;
constexpr std::uint32_t kBothSides = Predicate::SOURCE_LISTS_TARGET | Predicate::TARGET_LISTS_SOURCE;

Core::OperationReturn Success() {
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

class PortDevicePredicate : public Predicate {
 public:
  PortDevicePredicate(Common::shared_ptr<Core::Device> controller, bool mixedMode)
      : Predicate(Interface::StorageMod::Port::ASSOCIATION_PORT_DEVICE, kBothSides),
        m_controller(controller),
        m_mixedMode(mixedMode) {}

  bool Test(Common::shared_ptr<Core::Device> port, Common::shared_ptr<Core::Device> candidate) override {
    // Every port is tested against every drive of its controller: the
    // texts are compared where they are held, never copied.
    const bool plainDrive = candidate->HasAttributeAndIs(ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    if (!plainDrive && !candidate->HasAttributeAndIs(ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN)) return false;
    if (m_mixedMode && plainDrive) return ByIdentify(*port, *candidate);
    const Core::AttributeValue* drivePort = candidate->FindValue(PD::ATTR_NAME_PORT);
    if (drivePort == nullptr) return false;
    const std::string* held = drivePort->HeldString();
    return port->HasAttributeAndIs(Interface::StorageMod::Port::ATTR_NAME_PORT_NAME,
                                   held != nullptr ? std::string_view(*held) : std::string_view(drivePort->GetText()));
  }

 private:
  // The port's connection number is 0 when it is missing or not held as
  // an 8-bit number.
  bool ByIdentify(Core::Device& port, Core::Device& candidate) {
    const Core::AttributeValue value =
        port.GetValue(Interface::StorageMod::Port::ATTR_NAME_PORT_CONNECTION_NUMBER);
    const auto* number = dynamic_cast<const Common::Any::Value<unsigned char>*>(value.GetHolder());
    const std::uint8_t connection =
        port.HasAttribute(Interface::StorageMod::Port::ATTR_NAME_PORT_CONNECTION_NUMBER) && number != nullptr
            ? number->value()
            : 0;
    // Only an array controller has the command interface the identify
    // needs; under a failed one the drive is not linked.
    Schema::ArrayController* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    if (controller == nullptr) return false;
    const std::uint16_t drive =
        static_cast<std::uint16_t>(Common::StringToNumber(candidate.GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER)));
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    if (!Schema::PhysicalDrive::ReadIdentify(*controller, drive, identify)) return false;
    if (identify.get() == nullptr || identify.size() < sizeof(PHYSICAL_DRIVE_STATUS)) return false;
    for (std::uint8_t reached : identify.get()->bConnectorInfo) {
      if (reached == connection) return true;
    }
    return false;
  }

  Common::shared_ptr<Core::Device> m_controller;
  bool m_mixedMode;
};

class RemoteVolumeExternalControllerPredicate : public Predicate {
 public:
  RemoteVolumeExternalControllerPredicate()
      : Predicate(RV::ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER, kBothSides) {}
  bool Test(Common::shared_ptr<Core::Device> volume, Common::shared_ptr<Core::Device> candidate) override {
    const std::string box = volume->GetValueFor(RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX);
    return candidate->HasAttributeAndIs(
        Interface::StorageMod::ExternalArrayController::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, box);
  }
};

class StorageVolumeLogicalDrivePredicate : public Predicate {
 public:
  StorageVolumeLogicalDrivePredicate() : Predicate(SV::ASSOCIATION_STORAGE_VOLUME_DEVICE, kBothSides) {}
  bool Test(Common::shared_ptr<Core::Device> volume, Common::shared_ptr<Core::Device> candidate) override {
    const std::string type = candidate->GetValueFor(ATTR_NAME_TYPE);
    const std::string id = volume->GetValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (type == Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
      return candidate->HasAttributeAndIs(Interface::StorageMod::LogicalDrive::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, id);
    }
    if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE ||
        type == Interface::StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE) {
      const std::string model = volume->GetValueFor(SV::ATTR_NAME_VOLUME_MODEL);
      const std::string serial = volume->GetValueFor(SV::ATTR_NAME_VOLUME_SERIAL_NUMBER);
      if (!model.empty() && !serial.empty() && candidate->HasAttribute(PD::ATTR_NAME_DRIVE_MODEL) &&
          model == Common::Trim(candidate->GetValueFor(PD::ATTR_NAME_DRIVE_MODEL)) &&
          serial == Common::Trim(candidate->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER))) {
        return true;
      }
      return !id.empty() && candidate->HasAttributeAndIs(PD::ATTR_NAME_WWID, id);
    }
    if (type == RV::ATTR_VALUE_TYPE_REMOTE_VOLUME) {
      return candidate->HasAttributeAndIs(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, id);
    }
    return false;
  }
};

}  // namespace

std::string AssociationPortDevice::nameImpl() const {
  return Interface::StorageMod::Port::OPERATION_ASSOCIATION_PORT_DEVICE;
}

Core::OperationReturn AssociationPortDevice::visit(Core::Device& device) {
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  Common::shared_ptr<Core::Device> controller = FindParentArrayController(self);
  const bool mixed = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                                                 AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
  PortDevicePredicate predicate(controller, mixed);
  Associate(self, predicate, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, controller);
  Associate(self, predicate, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN, controller);
  return Success();
}

std::string AssociationRemoteVolumeExternalController::nameImpl() const {
  return RV::OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER;
}

Core::OperationReturn AssociationRemoteVolumeExternalController::visit(Core::Device& device) {
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  RemoteVolumeExternalControllerPredicate predicate;
  Associate(self, predicate,
            Interface::StorageMod::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
            FindParentController(self));
  return Success();
}

std::string AssociationStorageVolumeDevice::nameImpl() const {
  return SV::OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE;
}

Core::OperationReturn AssociationStorageVolumeDevice::visit(Core::Device& device) {
  Common::shared_ptr<Core::Device> self = device.GetSelf();
  Common::shared_ptr<Core::Device> controller = FindParentController(self);
  StorageVolumeLogicalDrivePredicate predicate;
  if (!controller || controller->GetValueFor(ATTR_NAME_TYPE) != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
    Associate(self, predicate,
              Interface::StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, controller);
    return Success();
  }
  bool hba = controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
  bool mixed = false;
  if (controller->HasAttribute(AC::ATTR_NAME_CONTROLLER_MODE)) {
    hba = controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
    mixed = controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED);
  }
  unsigned int links = 0;
  if (hba || mixed) {
    links = Associate(self, predicate, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, controller);
  }
  if (!hba || mixed) {
    links = Associate(self, predicate, Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, controller);
  }
  if (links == 0) Associate(self, predicate, RV::ATTR_VALUE_TYPE_REMOTE_VOLUME, controller);
  return Success();
}

}  // namespace Operations
