// WriteSetEncryptionEncode: encrypts existing plaintext storage in place,
// keeping its data or discarding it: one logical drive, chosen logical
// drives of an array (by their ATTR_NAME_UNIQUE_ID arguments) or one
// physical drive. One encode request (function 16, key type 4 keeping the
// data, 8 discarding it) per unit.
//
// Arguments: ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA (required on a
// logical drive and an array; only its _TRUE value keeps the data, _FALSE
// discards it, any other text is refused unsent; on a physical drive its
// absence means discard); ATTR_NAME_ENCRYPTION_PASSWORD and
// ATTR_NAME_ENCRYPTION_MYROLE, the login used when none is cached, logged
// out again before the visit returns.
//
// On an array every named drive must be one the array offers (a plaintext
// logical drive of that array in status OK); all are checked before the
// first request, so a bad name sends nothing. A failed request stops the
// ones after it.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ENCODE_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ENCODE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteSetEncryptionEncode : public Schema::VisitorLogicalDrive,
                                 public Schema::VisitorArray,
                                 public Schema::VisitorPhysicalDrive,
                                 public Core::DeviceOperation,
                                 public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionEncode() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::Array& array) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  // The preserve flag from the argument; false (with the result set to
  // ARGUMENT_INVALID) for a text that is neither value.
  bool ReadPreserveFlag(bool& keepData, Core::OperationReturn& result) const;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ENCODE_H_
