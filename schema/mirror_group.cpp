#include "schema/mirror_group.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/typed_accept.h"

namespace Schema {

namespace {
namespace Names = Interface::StorageMod::MirrorGroup;
}  // namespace

MirrorGroup::MirrorGroup(unsigned char const& groupNumber,
                         DriveList const& drives)
    : m_drives(drives) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_MIRROR_GROUP));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_MIRROR_GROUP_NUMBER,
                               std::to_string(groupNumber)));
}

bool MirrorGroup::IsEqual(Core::Device* other) {
  if (other == nullptr) return false;
  if (!other->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                Names::ATTR_VALUE_TYPE_MIRROR_GROUP))
    return false;
  if (!HasAttribute(Names::ATTR_NAME_MIRROR_GROUP_NUMBER) ||
      !other->HasAttribute(Names::ATTR_NAME_MIRROR_GROUP_NUMBER))
    return false;
  return GetValueFor(Names::ATTR_NAME_MIRROR_GROUP_NUMBER) ==
         other->GetValueFor(Names::ATTR_NAME_MIRROR_GROUP_NUMBER);
}

void MirrorGroup::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  MirrorGroup* source = dynamic_cast<MirrorGroup*>(fresh.get());
  if (source == nullptr || source == this) return;
  m_drives = source->m_drives;
}

std::string MirrorGroup::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> parent = GetParent();
  std::string id = parent ? parent->GetUniqueId() : std::string();
  return id + ",MG:" + GetValueFor(Names::ATTR_NAME_MIRROR_GROUP_NUMBER);
}

Core::OperationReturn MirrorGroup::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorMirrorGroup>(*this, visitor);
}

}  // namespace Schema
