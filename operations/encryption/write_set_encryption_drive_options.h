// WriteSetEncryptionDriveOptions: turns volatile data keys on or off for
// encrypted units: one logical drive, chosen logical drives of an array
// (by their ATTR_NAME_UNIQUE_ID arguments) or one physical drive. A unit
// with volatile keys keeps its data key only in the controller's memory,
// so the key is lost with the controller's power. One drive-features
// request (function 34) per unit.
//
// Arguments: ATTR_NAME_VOLATILE_KEY, _TRUE or _FALSE (any other text is
// refused unsent on a logical drive or an array; on a physical drive it
// turns the keys off); ATTR_NAME_VOLATILE_KEY_ACTION
// _BACKUP, with keys turned on for logical drives, asks for them to be
// backed up to the remote key manager as well (offered only outside local
// key manager mode).
//
// On an array every named drive must be one the array offers (a logical
// drive of that array that may have volatile keys); all are checked before
// the first request, so a bad name sends nothing. A failed request stops
// the ones after it. Needs a valid cached login; never logs in itself.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteSetEncryptionDriveOptions : public Schema::VisitorLogicalDrive,
                                       public Schema::VisitorArray,
                                       public Schema::VisitorPhysicalDrive,
                                       public Core::DeviceOperation,
                                       public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionDriveOptions() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::Array& array) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  // The feature and option of a logical drive's request from the
  // arguments; false (with the result set to ARGUMENT_INVALID) when
  // ATTR_NAME_VOLATILE_KEY is missing or neither value.
  bool ReadLogicalDriveValues(std::uint16_t& feature, std::uint16_t& option, Core::OperationReturn& result) const;
};

// Turns a physical drive's volatile keys on or off as operation's
// ATTR_NAME_VOLATILE_KEY says (_TRUE turns them on, any other text off):
// one drive-features request; without the argument nothing is sent and
// the result is a success. The key-action
// operation's physical-drive form is this same request.
Core::OperationReturn SetPhysicalDriveVolatileKeys(const Core::DeviceOperation& operation, Schema::PhysicalDrive& drive);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS_H_
