// WriteSetEncryptionVolatileKey: acts on the volatile data keys of an
// encrypted logical drive: backs them up to the remote key manager,
// restores them from it, or removes the backup there; on a physical drive
// it switches volatile keys on or off. One drive-features request
// (function 34): feature 1 with the action (0 backup, 1 restore, 2 remove)
// for a logical drive, feature 0 with the setting for a physical drive.
//
// Arguments: ATTR_NAME_VOLATILE_KEY_ACTION on a logical drive (required:
// none is ARGUMENT_MISSING, any other text ARGUMENT_INVALID);
// ATTR_NAME_VOLATILE_KEY (_TRUE or _FALSE) on a physical drive. A logical
// drive whose keys are not volatile is refused with a reason. Whatever is
// refused sends nothing. Needs a valid cached login; never logs in itself.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteSetEncryptionVolatileKey : public Schema::VisitorLogicalDrive,
                                      public Schema::VisitorPhysicalDrive,
                                      public Core::DeviceOperation,
                                      public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionVolatileKey() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_H_
