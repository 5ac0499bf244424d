#include "schema/phy.h"

#include "common/convertible.h"
#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_phy.h"
#include "core/typed_accept.h"

namespace Schema {

namespace Names = Interface::StorageMod::Phy;

Phy::Phy(const std::uint16_t& phyNumber) : m_phyNumber(phyNumber) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_PHY));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_PHY_NUMBER,
                               Core::AttributeValue::Of(m_phyNumber)));
}

Phy::~Phy() = default;

bool Phy::IsEqual(Core::Device* other) {
  Phy* phy = Common::DownCast<Phy>(other);
  return phy != nullptr && phy->m_phyNumber == m_phyNumber;
}

bool Phy::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  key.family = &kFamily;
  key.number = m_phyNumber;
  return true;
}

std::string Phy::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> parent = GetParent();
  const std::string prefix = parent ? parent->GetUniqueId() : std::string();
  return prefix + ",PY:" + Common::ToString(unsigned{m_phyNumber});
}

Core::OperationReturn Phy::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorPhy>(*this, visitor);
}

}  // namespace Schema
