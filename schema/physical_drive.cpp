#include "schema/physical_drive.h"

#include <string>

#include "command/controller_traits.h"
#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/typed_accept.h"
#include "schema/command_record.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::PhysicalDrive;

// The DRIVE_TYPE value of a drive kind; null for kinds outside the table.
const char* DriveTypeText(std::int32_t kind) {
  switch (kind) {
    case PhysicalDrive::kKindData:
    case PhysicalDrive::kKindExposedData:
      return Names::ATTR_VALUE_DRIVE_TYPE_DATA;
    case PhysicalDrive::kKindSpare:
    case PhysicalDrive::kKindExposedSpare:
      return Names::ATTR_VALUE_DRIVE_TYPE_SPARE;
    case PhysicalDrive::kKindUnassigned:
      return Names::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
    case PhysicalDrive::kKindHbaMode:
      return Names::ATTR_VALUE_DRIVE_TYPE_HBA_MODE;
    case PhysicalDrive::kKindHbaModePending:
      return Names::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING;
    case PhysicalDrive::kKind4KN:
      return Names::ATTR_VALUE_DRIVE_TYPE_4KN;
    default:
      return nullptr;
  }
}

}  // namespace

PhysicalDrive::PhysicalDrive(const std::string& address,
                             std::uint16_t driveNumber, std::int32_t driveKind)
    : ConcreteSCSIDevice(address),
      ConcreteATADevice(address),
      m_driveNumber(driveNumber),
      m_driveKind(driveKind) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DEVICE_NUMBER,
                               std::to_string(unsigned{driveNumber})));
  const char* driveType = DriveTypeText(driveKind);
  if (driveType != nullptr) {
    SetAttribute(Core::Attribute(Names::ATTR_NAME_DRIVE_TYPE, driveType));
  }
}

PhysicalDrive::~PhysicalDrive() = default;

bool PhysicalDrive::IsEqual(Core::Device* other) {
  PhysicalDrive* drive = Common::DownCast<PhysicalDrive>(other);
  return drive != nullptr && drive->m_driveNumber == m_driveNumber;
}

bool PhysicalDrive::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  key.family = &kFamily;
  key.number = m_driveNumber;
  return true;
}

void PhysicalDrive::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  if (fresh.get() == this) return;
  ClearAttributes();
  const PhysicalDrive* drive = dynamic_cast<const PhysicalDrive*>(fresh.get());
  if (drive == nullptr) return;
  m_driveKind = drive->m_driveKind;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*drive);
  static_cast<ConcreteATADevice&>(*this) =
      static_cast<const ConcreteATADevice&>(*drive);
}

std::string PhysicalDrive::MakeUniqueId() const {
  return OwningControllerId(GetParent()) + ",PD:" +
         GetValueFor(Names::ATTR_NAME_DEVICE_NUMBER);
}

Core::OperationReturn PhysicalDrive::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorPhysicalDrive>(*this, visitor);
}

Core::OperationReturn PhysicalDrive::IdentifyPhysicalDrive(
    BMICDevice& device, std::uint16_t driveNumber,
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer) {
  SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(
      driveNumber);
  Core::OperationReturn result(
      Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  ExecuteAndRecord(command, device, result);
  buffer.swap(command.GetBuffer());
  return result;
}

bool PhysicalDrive::ReadIdentify(BMICDevice& device, std::uint16_t driveNumber,
                                 Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer) {
  SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(
      driveNumber);
  bool identified = command.Execute(&device);
  if (!identified) {
    // What ExecuteAndRecord would answer on a fresh result.
    Core::OperationReturn result(
        Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    identified = RecordFailure(command, result);
  }
  buffer.swap(command.GetBuffer());
  return identified;
}

PhysicalDrive4KN::PhysicalDrive4KN(const std::string& address,
                                   std::uint16_t driveNumber,
                                   std::int32_t driveKind)
    : PhysicalDrive(address, driveNumber, driveKind) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN));
}

PhysicalDrive4KN::~PhysicalDrive4KN() = default;

}  // namespace Schema

namespace Schema {

bool IsPhysicalDrive(const Core::Device& device) {
  // Compared in place: the tree walks ask this of every device they pass.
  return device.HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                  Names::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
         device.HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                  Names::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
}

}  // namespace Schema
