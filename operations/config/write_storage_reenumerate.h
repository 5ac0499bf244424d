// Operations::WriteStorageReenumerate: re-enumerates the device it runs on,
// as ATTR_NAME_REENUMERATE_TYPE asks: the device and its whole subtree
// (ATTR_VALUE_REENUMERATE_TYPE_DEFAULT, also for no argument or any other
// text), the logical side of a controller only
// (ATTR_VALUE_REENUMERATE_TYPE_LOGICAL, operations/framework/
// logical_reenumerate_predicate.h), or the device's own information and
// then its storage enclosures (ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL). The
// result fails, without further detail, when any step failed. Offered on
// a controller whose status is OK.
#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_STORAGE_REENUMERATE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_STORAGE_REENUMERATE_H_

#include <string>

#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"

namespace Operations {

class WriteStorageReenumerate : public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteStorageReenumerate() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteStorageReenumerate() override = default;

  // Handles the device itself, not through a typed visitor.
  Core::OperationReturn visit(Core::Device& device) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // Runs device's discovery operationName when it offers it, then
  // re-enumerates every device of type at or below device; false when the
  // discovery or any re-enumeration failed (the others still run).
  static bool ReenumerateDevicesOfType(Core::Device& device, const std::string& type,
                                       const std::string& operationName);
};

// True when every result succeeded (also for none).
bool AllOperationsSucceeded(const Core::Device::ResultList& results);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_STORAGE_REENUMERATE_H_
