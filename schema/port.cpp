/*
 * Gives a controller port its identity: the port number alone decides equality and the lookup key,
 * while the unique id also draws on the array controller found by climbing from the parent. The id
 * therefore depends on where the port hangs, and the equality does not.
 */
#include "schema/port.h"

#include "common/convertible.h"
#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_port.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"

namespace Schema {

Port::Port(const std::string& /*controllerAddress*/, std::uint16_t portNumber)
    : m_portNumber(portNumber) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Interface::StorageMod::Port::ATTR_VALUE_TYPE_PORT));
}

Port::~Port() = default;

bool Port::IsEqual(Core::Device* other) {
  Port* port = Common::DownCast<Port>(other);
  return port != nullptr && port->m_portNumber == m_portNumber;
}

bool Port::EqualityKey(Core::DeviceKey& key) const {
  // Only the address matters, never the value: one static object serves all ports, so their keys
  // share a family that no other object's address can equal.
  static const char kFamily = 0;
  key.family = &kFamily;
  key.number = m_portNumber;
  return true;
}

std::string Port::MakeUniqueId() const {
  if (!HasParent()) return "xxx";
  Common::shared_ptr<Core::Device> controller =
      FindOwningArrayController(GetParent());
  const std::string prefix =
      controller ? controller->GetUniqueId() : std::string();
  return prefix + ",Port:" + Common::ToString(unsigned{m_portNumber});
}

Core::OperationReturn Port::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorPort>(*this, visitor);
}

}  // namespace Schema
