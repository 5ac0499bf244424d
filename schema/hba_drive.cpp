#include "schema/hba_drive.h"

#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/typed_accept.h"

namespace Schema {

NonCorvexPhysicalDrive::NonCorvexPhysicalDrive(const std::string& address,
                                               const std::string& nvmeAddress)
    : ConcreteSCSIDevice(address),
      ConcreteATADevice(address),
      ConcreteCSMIDevice(address),
      ConcreteNVMEDevice(nvmeAddress) {
  SetAttribute(Core::Attribute(
      Interface::NIMBMod::Device::ATTR_NAME_TYPE,
      Interface::StorageMod::NonCorvexPhysicalDrive::
          ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE));
}

NonCorvexPhysicalDrive::~NonCorvexPhysicalDrive() = default;

bool NonCorvexPhysicalDrive::IsEqual(Core::Device* other) {
  NonCorvexPhysicalDrive* drive = Common::DownCast<NonCorvexPhysicalDrive>(other);
  return drive != nullptr && drive->m_identifier == m_identifier;
}

// The addresses are taken from the rediscovered drive, not kept from the
// first discovery: a drive found again by its WWID on a renumbered node
// (after a rescan it is /dev/sg4, and another disk now answers on its old
// /dev/sg1) would otherwise send its sanitize, erase or firmware download
// to /dev/sg1 and destroy the other disk's data.
void NonCorvexPhysicalDrive::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  if (fresh.get() == this) return;
  ClearAttributes();
  const NonCorvexPhysicalDrive* drive =
      dynamic_cast<const NonCorvexPhysicalDrive*>(fresh.get());
  if (drive == nullptr) return;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*drive);
  static_cast<ConcreteATADevice&>(*this) =
      static_cast<const ConcreteATADevice&>(*drive);
  static_cast<ConcreteCSMIDevice&>(*this) =
      static_cast<const ConcreteCSMIDevice&>(*drive);
  static_cast<ConcreteNVMEDevice&>(*this) =
      static_cast<const ConcreteNVMEDevice&>(*drive);
}

std::string NonCorvexPhysicalDrive::MakeUniqueId() const {
  return "NONCXPD:" + m_identifier;
}

Core::OperationReturn NonCorvexPhysicalDrive::Accept(
    Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorNonCorvexPhysicalDrive>(*this, visitor);
}

}  // namespace Schema
