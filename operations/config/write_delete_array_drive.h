// WriteDeleteArrayDrive (OPERATION_WRITE_DELETE_ARRAY_DRIVE on an array):
// removes chosen data drives from the array, each named by an
// ATTR_NAME_UNIQUE_ID argument, and writes the changed layout through the
// planner in heal mode (failed logical drives are laid out anew).
//
// An id no device below the controller has is an invalid argument, and
// nothing is sent. A spare, another array's drive or a device that is no
// drive leaves the data drives as they are, and the unchanged layout is
// committed (nothing is sent for it). The planner refuses a layout whose
// RAID level the drives left cannot carry.
// Offered for an array that lists data drives. Its capabilities offer the
// array's data drives (one to all of them), those that report no capacity
// preselected.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_ARRAY_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_ARRAY_DRIVE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteDeleteArrayDrive : public Schema::VisitorArray,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteDeleteArrayDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteDeleteArrayDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> array) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_ARRAY_DRIVE_H_
