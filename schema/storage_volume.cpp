#include "schema/storage_volume.h"

#include <zlib.h>

#include "common/convertible.h"
#include "common/down_cast.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::StorageVolume;

std::string DeriveIdentity(const std::string& address,
                           const std::string& uniqueIdentifier,
                           const std::string& serialNumber) {
  if (!uniqueIdentifier.empty()) return uniqueIdentifier;
  // Tested before trimming: a serial number of blanks alone gives "VSN_".
  if (!serialNumber.empty()) return "VSN_" + Common::Trim(serialNumber);
  const uLong checksum =
      crc32(0L, reinterpret_cast<const Bytef*>(address.data()),
            static_cast<uInt>(address.size()));
  return "CHK_" + Common::ToString(static_cast<unsigned>(checksum));
}

}  // namespace

StorageVolume::StorageVolume(const std::string& address,
                             const std::string& uniqueIdentifier,
                             const std::string& model,
                             const std::string& serialNumber)
    : ConcreteSCSIDevice(address),
      m_identity(DeriveIdentity(address, uniqueIdentifier, serialNumber)),
      m_model(model),
      m_serialNumber(serialNumber) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_STORAGE_VOLUME));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER,
                               uniqueIdentifier));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_VOLUME_MODEL, model));
  SetAttribute(
      Core::Attribute(Names::ATTR_NAME_VOLUME_SERIAL_NUMBER, serialNumber));
}

StorageVolume::~StorageVolume() = default;

bool StorageVolume::IsEqual(Core::Device* other) {
  StorageVolume* volume = Common::DownCast<StorageVolume>(other);
  return volume != nullptr && volume->m_identity == m_identity;
}

bool StorageVolume::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  key.family = &kFamily;
  key.text = m_identity;
  return true;
}

// Takes the rediscovered volume's device address, where the base form keeps
// the first one: a volume found again by its identifier on a renumbered
// node (/dev/sdc after a rescan, while another disk now answers at its old
// /dev/sda) would otherwise read that disk's partitions and mount points
// as its own, and show them for its logical drive.
void StorageVolume::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  const StorageVolume* volume = dynamic_cast<const StorageVolume*>(fresh.get());
  if (volume == nullptr || volume == this) return;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*volume);
}

std::string StorageVolume::MakeUniqueId() const {
  return OwningControllerId(GetParent()) +
         ",SV:" + m_identity;
}

Core::OperationReturn StorageVolume::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorStorageVolume>(*this, visitor);
}

}  // namespace Schema
