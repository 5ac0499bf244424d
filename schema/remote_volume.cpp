/*
 * Identifies a remote volume purely by attributes published on it after construction. Equality
 * compares unique ids, and those are assembled from the identifier and the volume number, so both
 * should be set before volumes are compared.
 */
#include "schema/remote_volume.h"

#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/typed_accept.h"

namespace Schema {

namespace Names = Interface::StorageMod::RemoteVolume;

RemoteVolume::RemoteVolume() {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_REMOTE_VOLUME));
}

RemoteVolume::~RemoteVolume() = default;

bool RemoteVolume::IsEqual(Core::Device* other) {
  RemoteVolume* volume = Common::DownCast<RemoteVolume>(other);
  return volume != nullptr && volume->GetUniqueId() == GetUniqueId();
}

std::string RemoteVolume::MakeUniqueId() const {
  std::string id = "RV:";
  if (HasAttribute(Names::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) {
    id += GetValueFor(Names::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  }
  // Identifier "A1" and number 3 give "RV:A1,V:3"; without the identifier the result is "RV:,V:3",
  // and with neither it stays "RV:".
  if (HasAttribute(Names::ATTR_NAME_VOLUME_NUMBER)) {
    id += ",V:" + GetValueFor(Names::ATTR_NAME_VOLUME_NUMBER);
  }
  return id;
}

Core::OperationReturn RemoteVolume::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorRemoteVolume>(*this, visitor);
}

}  // namespace Schema
