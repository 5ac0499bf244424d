// Zoning of an enclosure processor (SEP). A processor zones its bays in
// configuration mode 2 and shares them in mode 0, so switching zoning
// writes one of those two saved modes.
//
// Operations::ReadSEPZoning asks the processor for its modes and publishes
// ATTR_NAME_ENABLE_SEP_ZONING: TRUE when the saved mode is 2 and the
// current mode 0, FALSE otherwise; it runs when performed by name.
//
// Operations::WriteSetSEPZoning takes ATTR_NAME_ENABLE_SEP_ZONING
// (ATTR_VALUE_ENABLE_SEP_ZONING_TRUE or _FALSE) and sends the one write:
// mode 2 for zoning on, mode 0 for zoning off. A text outside the two
// values is refused as an invalid argument and nothing is sent. The SEP's
// ATTR_NAME_ENABLE_SEP_ZONING is then set to the requested value, also
// when the processor refused the write, until the next ReadSEPZoning.
// Offered only to the models and firmware that zone
// (Schema::SEP::SupportsZoning).

#ifndef QMVLK_OPERATIONS_CONFIG_SEP_ZONING_H_
#define QMVLK_OPERATIONS_CONFIG_SEP_ZONING_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/sep.h"

namespace Operations {

class ReadSEPZoning : public Schema::VisitorSEP, public Core::DeviceOperation {
 public:
  ReadSEPZoning() : Core::DeviceOperation(kMaskPerformOnly) {}
  ~ReadSEPZoning() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetSEPZoning : public Schema::VisitorSEP, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteSetSEPZoning() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetSEPZoning() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_SEP_ZONING_H_
