// Operations::WriteClearConfiguration: deletes a controller's whole
// storage configuration (every array and logical drive), resets its boot
// volumes and turns predictive spare rebuild off.
//
// A logical drive whose operating-system volume is in use stops it
// (ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES) unless the
// argument ATTR_NAME_CLEAR_CONFIGURATION_FORCED is given; nothing is sent
// then. The spare mode and the controller settings are sent again first,
// with the values in force (never the defaults). A controller that takes
// CLEAR CONTROLLER CONFIGURATION (0x6E) has the boot signature and GPT
// headers of its usable data volumes invalidated, then the clear sent;
// the blocks are kept before and written back when the clear fails, so a
// refused clear never leaves configured but unbootable volumes. Another
// controller has its logical drives removed one by one. Afterwards the
// arrays are marked for rebuilding on the next re-enumeration and the
// parameter block is written with the boot volumes zeroed and the
// predictive spare bit clear.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_CONFIGURATION_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_CONFIGURATION_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteClearConfiguration : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  WriteClearConfiguration() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteClearConfiguration() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_CONFIGURATION_H_
