// Operations::WriteSetPowerMode: the controller's power mode, sent as SET
// POWER MODE (0xEE) with a 4-byte little-endian code: 1 low power, 2 low
// power with automatic adjustment, 4 full performance. Argument
// "ATTR_NAME_POWER_MODE" with ATTR_VALUE_POWER_MODE_LOW, _LOW_AUTOMATED or
// _PERFORMANT; absent: ARGUMENT_MISSING, nothing sent; any other text is
// sent as 2 (the caller checks the value against the capabilities).
//
// Available when the controller reports power mode support; the
// capabilities offer the supported modes, low automated as the default,
// the mode in operation as current.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_POWER_MODE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_POWER_MODE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

// The argument's attribute name; it has no constant of its own.
inline constexpr char kPowerModeArgument[] = "ATTR_NAME_POWER_MODE";

class WriteSetPowerMode : public Schema::VisitorArrayController,
                          public Core::DeviceOperation,
                          public Core::CapabilityPublisher {
 public:
  WriteSetPowerMode() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetPowerMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_POWER_MODE_H_
