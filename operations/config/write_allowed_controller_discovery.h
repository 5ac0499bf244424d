// WriteAllowedControllerDiscovery: the module root's write that replaces
// the allowed-controller-discovery mask (sysmod/controller_discovery_mask.h),
// so that later re-enumerations admit only the controller models it names.
//
// Arguments: ATTR_NAME_MASK_TYPE (its text stored unchecked; the empty
// text when absent, which admits nothing) and any number of
// ATTR_NAME_CONTROLLER_NAME with action ACTION_EXPLICIT (a name given
// twice is kept once; arguments of that name with another action are
// ignored). Every run replaces type and names together and succeeds.
//
// Always available. Its capabilities offer the two mask types and every
// controller name of the identity table: the board-id table's names in
// ascending board-id text, current when the mask lists them, then the PCI
// identity table's names, never current.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_ALLOWED_CONTROLLER_DISCOVERY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_ALLOWED_CONTROLLER_DISCOVERY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/mod_root.h"

namespace Operations {

class WriteAllowedControllerDiscovery : public Schema::VisitorModRoot,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
 public:
  WriteAllowedControllerDiscovery() : Core::DeviceOperation(kMaskOnDemand) {}

  Core::OperationReturn visit(Schema::ModRoot& root) override;
  using Core::DeviceOperation::visit;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(
      Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_ALLOWED_CONTROLLER_DISCOVERY_H_
