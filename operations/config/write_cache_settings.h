// WriteCacheSettings: the write that drives the command layer's read cache
// (command/read_cache.h). It serves two device types and decides by the
// device's type attribute what to do:
//
//   module root: ATTR_NAME_COMMAND_CACHE (required) switches the
//     process-wide cache; ATTR_NAME_DEVICE_CACHE_DEFAULT (required when the
//     cache is being enabled) sets the enabled flag that a controller's
//     cache state starts with. Both are checked before either applies.
//   array controller: ATTR_NAME_DEVICE_CACHE (required) switches the
//     controller's own cache; when enabling, ATTR_NAME_CLEAR_DEVICE_CACHE
//     TRUE also empties it.
//
// A value other than the ENABLED (TRUE) constant counts as disabled
// (false). A missing argument gives ATTR_VALUE_STATUS_ARGUMENT_MISSING
// naming it, and nothing changes.
//
// Availability: the root always; a controller only while the command cache
// is on and the controller has a cache state (a command has passed the
// cache for it); any other device never.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CACHE_SETTINGS_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CACHE_SETTINGS_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"

namespace Operations {

class WriteCacheSettings : public Core::DeviceOperation,
                           public Core::CapabilityPublisher {
 public:
  WriteCacheSettings() : Core::DeviceOperation(kMaskOnDemand) {}

  // Handles the device itself, not through a typed visitor.
  Core::OperationReturn visit(Core::Device& device) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(
      Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CACHE_SETTINGS_H_
