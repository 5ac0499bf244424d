// WriteSetEncryptionCryptoErase: destroys the data of one encrypted logical
// drive at once by having the controller encode it anew while discarding
// its data (function 16, key type 8). Around the request the volume is
// hidden from the host (bit 0x02 of byte 73 of its configuration) and
// shown again, each change followed by a SCSI host rescan when bus rescans
// are enabled; in offline mode only the encode request is sent.
//
// The configuration is sensed past the read cache before each write, so a
// stale copy is never written back. Once erased the drive is shown, also
// where it was hidden before. The hide is a change on record: when the
// controller refuses the erase, or a signal comes before it, the
// configuration sensed is written back (the drive's data are still there)
// and the refusal is reported; a signal once erased shows the drive again.
// What stays done (the erase, a drive left hidden, a write-back refused)
// is told by the drive's name.
//
// No arguments; needs a valid cached login whose role may rekey.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteSetEncryptionCryptoErase : public Schema::VisitorLogicalDrive,
                                      public Core::DeviceOperation,
                                      public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionCryptoErase() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE_H_
