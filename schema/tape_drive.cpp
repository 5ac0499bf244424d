/*
 * Publishes a tape drive's type and number and lets a repeated discovery find the drive again. The
 * device number is set at construction and feeds IsEqual, EqualityKey and MakeUniqueId alike,
 * while the address may change: UpdateFrom replaces it and leaves the number alone.
 */
#include "schema/tape_drive.h"

#include "common/convertible.h"
#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace Names = Interface::StorageMod::TapeDrive;

TapeDrive::TapeDrive(const std::string& address, std::uint16_t deviceNumber)
    : ConcreteSCSIDevice(address), m_deviceNumber(deviceNumber) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_TAPE_DRIVE));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DEVICE_NUMBER,
                               Common::ToString(unsigned{deviceNumber})));
}

TapeDrive::~TapeDrive() = default;

bool TapeDrive::IsEqual(Core::Device* other) {
  TapeDrive* drive = Common::DownCast<TapeDrive>(other);
  return drive != nullptr && drive->m_deviceNumber == m_deviceNumber;
}

bool TapeDrive::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  key.family = &kFamily;
  // Matching is by number here, so the key's text is left as the caller passed it.
  key.number = m_deviceNumber;
  return true;
}

void TapeDrive::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  const TapeDrive* drive = dynamic_cast<const TapeDrive*>(fresh.get());
  if (drive == nullptr || drive == this) return;
  // Assigns the SCSI base part alone, so the number, the attributes and the place in the tree are
  // not touched.
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*drive);
}

std::string TapeDrive::MakeUniqueId() const {
  return OwningControllerId(GetParent()) +
         ",TD:" + Common::ToString(unsigned{m_deviceNumber});
}

Core::OperationReturn TapeDrive::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorTapeDrive>(*this, visitor);
}

}  // namespace Schema
