// WriteSetEncryptionForeignLocalKeyImport: hands a controller under local
// key management the master key name another controller used, so that the
// encrypted logical drives moved over from there, which wait for that key,
// can be used again. Whether the name fits is the controller's decision.
//
// The name is at most 32 bytes, the controller's key field, and is not
// empty; anything else is refused with nothing sent. It needs a valid
// login, which the visit checks.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_FOREIGN_KEY_IMPORT_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_FOREIGN_KEY_IMPORT_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionForeignLocalKeyImport : public Schema::VisitorArrayController,
                                                public Core::DeviceOperation,
                                                public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionForeignLocalKeyImport() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_FOREIGN_KEY_IMPORT_H_
