#include "operations/config/write_set_boot_device.h"

#include <set>
#include <string>

#include "core/attributes/configmod_mod_root.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/filter.h"
#include "core/global_capability_mask.h"
#include "operations/config/parameter_capabilities.h"
#include "sysmod/boot_order.h"
#include "sysmod/legacy_ev_interface.h"

namespace Operations {

namespace {

namespace Root = Interface::ConfigMod::ModRoot;
namespace Ret = Interface::NIMBMod::OperationReturn;

class WriteSetBootDeviceFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override {
    Core::FilterReturn result;
    if (!Core::SysMod::IsLegacyEVAvailable() || !Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental)
      result.SetUnavailableReason(
          Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetBootDevice::visit(Schema::ModRoot&) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  if (!Core::SysMod::IsLegacyEVAvailable()) return result;
  if (!HasArgument(Root::ATTR_NAME_BOOT_DEVICE_ORDER)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
  if (Core::SysMod::SetBootDeviceIPL(GetArgument(Root::ATTR_NAME_BOOT_DEVICE_ORDER)))
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetBootDevice::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  using namespace ParameterCapabilities;
  Handle root(new Core::Capability());
  Handle order = ListParameter(Root::ATTR_NAME_BOOT_DEVICE_ORDER);
  bool first = true;
  const Common::list<std::string> names = Core::SysMod::BootOrder::GetBootDeviceOrder();
  std::set<std::string> offered;
  for (const std::string& name : names) {
    // A name listed again (a second disk) is offered once, at its first
    // place: a class keeps one instance per value, so with the order HD,
    // CD-ROM, HD the second HD would replace the first, and the list would
    // read CD-ROM, HD with no device marked current.
    if (!offered.insert(name).second) continue;
    AddValue(order, name, false, first);
    first = false;
  }
  root->AddChild(order);
  return root;
}

std::string WriteSetBootDevice::nameImpl() const { return Root::OPERATION_WRITE_SET_BOOT_DEVICE; }

Common::shared_ptr<Core::Filter> WriteSetBootDevice::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetBootDeviceFilter());
}

}  // namespace Operations
