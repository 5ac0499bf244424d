/*
 * Publishes an enclosure's attributes at construction and ties the object into rediscovery. The
 * key given to the constructor drives the rest: IsEqual and EqualityKey both match on it, so the
 * two must change together, and MakeUniqueId appends it to the owner's id, which is looked up
 * through the current parent on each call. Once a fresh find has matched, UpdateFrom copies the
 * discovered state into the object that is already in the tree.
 */
#include "schema/storage_enclosure.h"

#include "common/convertible.h"
#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace Names = Interface::StorageMod::StorageEnclosure;

StorageEnclosure::StorageEnclosure(std::uint8_t box,
                                   const std::string& serialNumber,
                                   const std::string& enclosureKey,
                                   const std::uint8_t& discoveryByte)
    : m_enclosureKey(enclosureKey), m_discoveryByte(discoveryByte) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE));
  SetAttribute(
      Core::Attribute(Names::ATTR_NAME_BOX, Common::ToString(unsigned{box})));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_SERIAL_NUMBER, serialNumber));
}

StorageEnclosure::~StorageEnclosure() = default;

bool StorageEnclosure::IsEqual(Core::Device* other) {
  StorageEnclosure* enclosure = Common::DownCast<StorageEnclosure>(other);
  return enclosure != nullptr && enclosure->m_enclosureKey == m_enclosureKey;
}

bool StorageEnclosure::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  // The address of the static, not its value, marks the class: the volume and tape classes hold 0
  // as well, but at addresses of their own.
  key.family = &kFamily;
  key.text = m_enclosureKey;
  return true;
}

void StorageEnclosure::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  const StorageEnclosure* enclosure =
      dynamic_cast<const StorageEnclosure*>(fresh.get());
  // A null device or one of another class changes nothing.
  if (enclosure == nullptr || enclosure == this) return;
  m_enclosureKey = enclosure->m_enclosureKey;
  m_driveCages = enclosure->m_driveCages;
  m_discoveryByte = enclosure->m_discoveryByte;
  if (m_sep.get() != enclosure->m_sep.get()) m_sep = enclosure->m_sep;
}

std::string StorageEnclosure::MakeUniqueId() const {
  return OwningControllerId(GetParent()) +
         ",SE:" + m_enclosureKey;
}

Core::OperationReturn StorageEnclosure::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorStorageEnclosure>(*this, visitor);
}

}  // namespace Schema
