#include "schema/host_bus_adapter.h"

#include "common/any.h"
#include "common/down_cast.h"
#include "common/list.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/typed_accept.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::HostBusAdapter;

typedef Common::list<Core::AttributeValue> ValueList;

// The text of the first element of a list value; empty for an empty list,
// a value of another type or a first element that holds nothing.
std::string FirstElementText(const Core::AttributeValue& value) {
  const Common::Any::Value<ValueList>* list =
      dynamic_cast<const Common::Any::Value<ValueList>*>(value.GetHolder());
  if (list == nullptr || list->value().empty()) return std::string();
  const Core::AttributeValue& first = *list->value().begin();
  return first.HoldsValue() ? first.GetText() : std::string();
}

}  // namespace

HostBusAdapter::HostBusAdapter(const std::string& address)
    : ConcreteSCSIDevice(address) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_HBA));
}

bool HostBusAdapter::IsEqual(Core::Device* other) {
  HostBusAdapter* adapter = Common::DownCast<HostBusAdapter>(other);
  return adapter != nullptr && adapter->GetUniqueId() == GetUniqueId();
}

void HostBusAdapter::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  HostBusAdapter* source = dynamic_cast<HostBusAdapter*>(fresh.get());
  if (source == nullptr || source == this) return;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*source);
}

std::string HostBusAdapter::MakeUniqueId() const {
  std::string id = "HBA:";
  if (HasAttribute(Names::ATTR_NAME_WWN_PORT))
    return id + GetValueFor(Names::ATTR_NAME_WWN_PORT);
  if (HasAttribute(Names::ATTR_NAME_SAS_ADDRESS))
    return id + FirstElementText(GetValue(Names::ATTR_NAME_SAS_ADDRESS));

  const char* const kLocation[] = {Names::ATTR_NAME_PCI_DOMAIN,
                                   Names::ATTR_NAME_PCI_BUS,
                                   Names::ATTR_NAME_PCI_DEVICE};
  bool located = HasAttribute(Names::ATTR_NAME_PCI_FUNCTION);
  for (const char* name : kLocation) located = located || HasAttribute(name);
  if (located) {
    for (const char* name : kLocation) {
      if (HasAttribute(name)) id += GetValueFor(name) + "_";
    }
    if (HasAttribute(Names::ATTR_NAME_PCI_FUNCTION))
      id += GetValueFor(Names::ATTR_NAME_PCI_FUNCTION);
    return id;
  }

  const char* const kFallbacks[] = {Names::ATTR_NAME_DEVICE_ID,
                                    Names::ATTR_NAME_SUBSYSTEM_ID,
                                    Names::ATTR_NAME_MARKETING_NAME};
  for (const char* name : kFallbacks) {
    if (HasAttribute(name)) return id + GetValueFor(name);
  }
  return id + ":Fallthru:";
}

Core::OperationReturn HostBusAdapter::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorHostBusAdapter>(*this, visitor);
}

}  // namespace Schema
