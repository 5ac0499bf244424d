// WriteSetEncryptionDisableOnUnit: takes encryption off encrypted storage,
// the counterpart of WriteSetEncryptionEncode: one logical drive, chosen
// encrypted logical drives of an array (by their ATTR_NAME_UNIQUE_ID
// arguments) or one physical drive; one request (function 16, key type 16)
// per unit. No device type enables it: it is reached by name.
//
// Arguments: ATTR_NAME_ENCRYPTION_PASSWORD and ATTR_NAME_ENCRYPTION_MYROLE,
// as for the encode operation. On an array every named drive must be an
// encrypted logical drive of that array in status OK; all are checked
// before the first request.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteSetEncryptionDisableOnUnit : public Schema::VisitorLogicalDrive,
                                        public Schema::VisitorArray,
                                        public Schema::VisitorPhysicalDrive,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionDisableOnUnit() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::Array& array) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT_H_
