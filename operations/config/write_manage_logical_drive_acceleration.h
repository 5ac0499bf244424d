// Operations::WriteManageLogicalDriveAcceleration (OPERATION_WRITE_MANAGE_
// LOGICAL_DRIVE_ACCELERATION on an SSD array): moves the array's logical
// drives between the accelerated I/O path, in which their I/O bypasses the
// controller cache (I/O bypass), and the independent mode, in which each
// uses the array accelerator or not.
//
// Entering the I/O path first switches the accelerator off for every
// logical drive of the array (the cache configuration, 0xC1/0xC0), then
// sets the I/O-bypass flag (byte 26 bit 3) in each drive's configuration
// (0x50, then 0x51 with only that bit changed). Leaving it clears the flags
// the same way and then sets the accelerators as ATTR_NAME_ARRAY_
// ACCELERATOR asks (off unless ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED).
// The first command that fails is the result and nothing further is sent;
// no drive takes the I/O-bypass flag while its accelerator could not be
// turned off. The array's in-memory mode follows only a success.
//
// Arguments: ATTR_NAME_ACCELERATION_MODE (optional; without it the other
// mode), ATTR_NAME_ARRAY_ACCELERATOR (optional, for the independent mode).

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteManageLogicalDriveAcceleration : public Schema::VisitorArray,
                                            public Core::DeviceOperation,
                                            public Core::CapabilityPublisher {
 public:
  WriteManageLogicalDriveAcceleration() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteManageLogicalDriveAcceleration() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> array) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION_H_
