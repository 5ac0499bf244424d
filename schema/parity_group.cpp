#include "schema/parity_group.h"

#include "common/convertible.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/typed_accept.h"

namespace Schema {

namespace Names = Interface::StorageMod::ParityGroup;

ParityGroup::ParityGroup(const std::uint8_t& groupNumber,
                         const DriveNumberList& drives) {
  for (DriveNumberList::const_iterator it = drives.begin(); it != drives.end();
       ++it) {
    m_driveNumbers.push_back(*it);
  }
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_PARITY_GROUP));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_PARITY_GROUP_NUMBER,
                               Common::ToString(unsigned{groupNumber})));
}

ParityGroup::~ParityGroup() = default;

bool ParityGroup::IsEqual(Core::Device* other) {
  if (other == nullptr ||
      !other->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                Names::ATTR_VALUE_TYPE_PARITY_GROUP)) {
    return false;
  }
  if (!HasAttribute(Names::ATTR_NAME_PARITY_GROUP_NUMBER) ||
      !other->HasAttribute(Names::ATTR_NAME_PARITY_GROUP_NUMBER)) {
    return false;
  }
  return GetValueFor(Names::ATTR_NAME_PARITY_GROUP_NUMBER) ==
         other->GetValueFor(Names::ATTR_NAME_PARITY_GROUP_NUMBER);
}

void ParityGroup::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  const ParityGroup* group = dynamic_cast<const ParityGroup*>(fresh.get());
  if (group == nullptr || group == this) return;
  m_driveNumbers = group->m_driveNumbers;
}

std::string ParityGroup::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> parent = GetParent();
  const std::string prefix = parent ? parent->GetUniqueId() : std::string();
  return prefix + ",PG:" + GetValueFor(Names::ATTR_NAME_PARITY_GROUP_NUMBER);
}

Core::OperationReturn ParityGroup::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorParityGroup>(*this, visitor);
}

}  // namespace Schema
