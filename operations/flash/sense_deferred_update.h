// Operations::SenseDeferredUpdate: reads a drive's deferred-update status
// from its Corvex controller (OPERATION_SENSE_DEFERRED_UPDATE_STATUS,
// enabled by name only): BMIC 0x27 (CDB 26 00 dl 00 00 00 27 00 9C dh)
// returns the 156 bytes of the status and request records of the package
// the controller holds for the drive (operations/flash/sarnex.h), which
// are copied into the caller's area.
//
// The area is the ByteArea held by ATTR_NAME_BUFFER_ADDRESS, of exactly
// ATTR_NAME_BUFFER_SIZE = 156 bytes: a text address, another size or an
// area of another length is ATTR_VALUE_STATUS_ARGUMENT_INVALID naming the
// argument, and a missing one ARGUMENT_MISSING (naming the size when both
// are). A drive without ATTR_NAME_DEVICE_NUMBER is refused rather than
// read as drive 0. Nothing is sent after a refusal, and a failed read
// leaves the area untouched.
//
// Offered by DeferredUpdateFilter without its drive-type tests.

#ifndef QMVLK_OPERATIONS_FLASH_SENSE_DEFERRED_UPDATE_H_
#define QMVLK_OPERATIONS_FLASH_SENSE_DEFERRED_UPDATE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/physical_drive.h"

namespace Operations {

class SenseDeferredUpdate : public Schema::VisitorPhysicalDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher {
 public:
  SenseDeferredUpdate() : Core::DeviceOperation(kMaskOnDemand) {}
  ~SenseDeferredUpdate() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SENSE_DEFERRED_UPDATE_H_
