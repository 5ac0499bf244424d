#include "operations/config/write_cache_settings.h"

#include "command/read_cache.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/mod_root.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cache = Interface::CommandMod;

std::string TypeOf(Core::Device& device) {
  return device.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
}

// The address that keys the controller's cache state; empty for a device
// that is no array controller.
std::string ControllerAddress(Core::Device& device) {
  Schema::ArrayController* controller =
      dynamic_cast<Schema::ArrayController*>(&device);
  if (controller == nullptr) return std::string();
  return static_cast<ConcreteBMICDevice&>(*controller).GetAddress();
}

class WriteCacheSettingsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (Core::IsModRoot(*device)) return result;
    if (TypeOf(*device) != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
      result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::
                                      ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    namespace Reason = Interface::StorageMod::UnavailableOperationReason;
    if (!Cache::IsCommandCacheEnabled()) {
      result.SetUnavailableReason(
          Reason::ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED);
    } else if (!Cache::HasControllerCacheState(ControllerAddress(*device))) {
      result.SetUnavailableReason(
          Reason::ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED);
    }
    return result;
  }
};

Common::shared_ptr<Core::Capability> StringParameter(const char* name) {
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
      Core::AttributeValue(name),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE),
      Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

// A parameter offering its disabled value, then its enabled value.
Common::shared_ptr<Core::Capability> Switch(const char* name,
                                            const char* disabled,
                                            const char* enabled, bool on,
                                            bool enabledIsDefault,
                                            bool showCurrent) {
  Common::shared_ptr<Core::Capability> parameter = StringParameter(name);
  parameter->AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(disabled),
                                   !enabledIsDefault, showCurrent && !on)));
  parameter->AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(enabled),
                                   enabledIsDefault, showCurrent && on)));
  return parameter;
}

}  // namespace

Core::OperationReturn WriteCacheSettings::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (Core::IsModRoot(device)) {
    if (!HasArgument(Root::ATTR_NAME_COMMAND_CACHE)) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                      Root::ATTR_NAME_COMMAND_CACHE, result);
      return result;
    }
    const bool enable = HasArgumentAndIs(Root::ATTR_NAME_COMMAND_CACHE,
                                         Root::ATTR_VALUE_COMMAND_CACHE_ENABLED);
    if (enable && !HasArgument(Root::ATTR_NAME_DEVICE_CACHE_DEFAULT)) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                      Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, result);
      return result;
    }
    Cache::SetCommandCacheEnabled(enable);
    if (HasArgument(Root::ATTR_NAME_DEVICE_CACHE_DEFAULT)) {
      Cache::SetDeviceCacheDefaultEnabled(
          HasArgumentAndIs(Root::ATTR_NAME_DEVICE_CACHE_DEFAULT,
                           Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED));
    }
    return result;
  }
  if (TypeOf(device) != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return result;

  const std::string address = ControllerAddress(device);
  if (!HasArgument(AC::ATTR_NAME_DEVICE_CACHE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                    AC::ATTR_NAME_DEVICE_CACHE, result);
    return result;
  }
  const bool enable = HasArgumentAndIs(AC::ATTR_NAME_DEVICE_CACHE,
                                       AC::ATTR_VALUE_DEVICE_CACHE_ENABLED);
  Cache::SetControllerCacheEnabled(address, enable);
  if (enable && HasArgumentAndIs(AC::ATTR_NAME_CLEAR_DEVICE_CACHE,
                                 AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE)) {
    // `ClearControllerCache` as this write knows it: the cached responses
    // go only when the controller's state exists and is enabled.
    Cache::ClearControllerCacheIfEnabled(address);
  }
  return result;
}

Common::shared_ptr<Core::Capability> WriteCacheSettings::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  if (Core::IsModRoot(*device)) {
    root->AddChild(Switch(Root::ATTR_NAME_COMMAND_CACHE,
                          Root::ATTR_VALUE_COMMAND_CACHE_DISABLED,
                          Root::ATTR_VALUE_COMMAND_CACHE_ENABLED,
                          Cache::IsCommandCacheEnabled(), true, true));
    root->AddChild(Switch(Root::ATTR_NAME_DEVICE_CACHE_DEFAULT,
                          Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED,
                          Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED,
                          Cache::IsDeviceCacheDefaultEnabled(), true, true));
    return root;
  }
  const std::string address = ControllerAddress(*device);
  root->AddChild(Switch(AC::ATTR_NAME_DEVICE_CACHE,
                        AC::ATTR_VALUE_DEVICE_CACHE_DISABLED,
                        AC::ATTR_VALUE_DEVICE_CACHE_ENABLED,
                        Cache::IsControllerCacheEnabled(address), true, true));
  if (Cache::GetControllerCacheState(address)) {
    root->AddChild(Switch(AC::ATTR_NAME_CLEAR_DEVICE_CACHE,
                          AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE,
                          AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE, false, false,
                          false));
  }
  return root;
}

std::string WriteCacheSettings::nameImpl() const {
  return Root::OPERATION_WRITE_CACHE_SETTINGS;
}

Common::shared_ptr<Core::Filter> WriteCacheSettings::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteCacheSettingsFilter());
}

}  // namespace Operations
