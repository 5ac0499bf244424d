// Operations::ReadPMSData: one performance-monitor sample of a controller
// (SamplePMSData, 0xA8), asked for with or without a reset of the
// counters, averaged or raw, and decoded (pms_sample_decoder.h) into the
// record tree of ATTR_NAME_PMS_DATA. Runs only when performed.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_READ_PMS_DATA_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_READ_PMS_DATA_H_

#include <string>

#include "core/attribute_composite.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ReadPMSData : public Schema::VisitorArrayController,
                    public Core::DeviceOperation,
                    public Core::AttributeCompositePublisher,
                    public Core::CapabilityPublisher {
 public:
  ReadPMSData() : Core::DeviceOperation(kMaskPerformOnly) {}
  ~ReadPMSData() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_READ_PMS_DATA_H_
