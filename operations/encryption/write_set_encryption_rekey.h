// WriteSetEncryptionRekey: has a controller generate new data encryption
// keys: on a controller for every encrypted volume in one request
// (function 16, key type 1), on a logical drive or a physical drive for
// that unit (key type 2), on an array for each of its encrypted logical
// drives whose keys are not volatile.
//
// Arguments, both optional: ATTR_NAME_ENCRYPTION_PASSWORD and
// ATTR_NAME_ENCRYPTION_MYROLE. A given password is verified even while a
// login is cached, and the controller is logged out after the visit.
//
// Available on a controller or an array only when it holds an encrypted
// logical drive and every encrypted one passes the logical-drive check
// (status, cache, backup set, transformation, volatile keys, their backup,
// parity initialization, the array's type and state). Never on a physical
// drive.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_REKEY_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_REKEY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteSetEncryptionRekey : public Schema::VisitorArrayController,
                                public Schema::VisitorLogicalDrive,
                                public Schema::VisitorArray,
                                public Schema::VisitorPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionRekey() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::Array& array) override;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_REKEY_H_
