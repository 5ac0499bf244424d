// The configuration mode of an enclosure processor (SEP): the mode saved
// in its NVRAM (0 to 7, in force after the next power cycle) and the mode
// in force now.
//
// Operations::ReadSEPConfigurationMode asks the processor for both and
// publishes them as ATTR_NAME_NVRAM_CONFIGURATION_MODE and
// ATTR_NAME_CURRENT_CONFIGURATION_MODE; it runs when performed by name. A
// code beyond 7 removes that attribute (the other is still published).
// Both reads are offered to every SEP model and firmware that keeps the
// setting they read, and to no other SEP.
//
// Operations::WriteSetSEPConfigurationMode writes the saved mode, taken
// from its argument ATTR_NAME_CONFIGURATION_MODE (ATTR_VALUE_CONFIGURATION_
// MODE_0 to _7). A text outside those eight is refused as an invalid
// argument and nothing is sent, never written as mode 0. It publishes
// nothing: the new mode shows once the read runs again. Offered only to
// the processor models and firmware that keep a mode
// (Schema::SEP::SupportsConfigurationMode).

#ifndef QMVLK_OPERATIONS_CONFIG_SEP_CONFIGURATION_MODE_H_
#define QMVLK_OPERATIONS_CONFIG_SEP_CONFIGURATION_MODE_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/sep.h"

namespace Operations {

class ReadSEPConfigurationMode : public Schema::VisitorSEP, public Core::DeviceOperation {
 public:
  ReadSEPConfigurationMode() : Core::DeviceOperation(kMaskPerformOnly) {}
  ~ReadSEPConfigurationMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetSEPConfigurationMode : public Schema::VisitorSEP,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher {
 public:
  WriteSetSEPConfigurationMode() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetSEPConfigurationMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_SEP_CONFIGURATION_MODE_H_
