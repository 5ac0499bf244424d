// Operations::WriteEraseDrive (OPERATION_WRITE_ERASE_DRIVE): erases a
// physical drive that belongs to no array, or the last logical drive of an
// array, with one erase pattern. Registered for controllers and arrays as
// well, where its filter always refuses.
//
// Arguments: ATTR_NAME_ERASE_PATTERN (required): pattern 1 to 4, crypto
// scramble, block erase or overwrite (the last three sanitize the drive);
// ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE (optional, restricted when
// absent): restricted or unrestricted, read for the sanitize patterns only.
// A missing pattern is ARGUMENT_MISSING, a pattern or a mode outside these
// lists ARGUMENT_INVALID naming the argument; nothing is sent then.
//
// The erase code: pattern 1 to 4 give 0x00, 0x20, 0x40, 0x60; a sanitize
// pattern the completion base (0x80 restricted, 0xA0 unrestricted) plus 0
// (crypto scramble), 0x08 (block erase) or 0x10 (overwrite).
//
// A sanitize pattern on a physical drive of a controller that does not run
// sanitize erases itself goes to the drive through the sanitize engine
// (operations/framework/sanitize.h). Every other erase is a request in the
// controller's erase-state record (operations/framework/erase_state.h):
// the word (code | 1) in the drive's slot. A logical drive is first marked
// in its configuration record (operations/config/logical_drive_erase_mark.h)
// with its spare maps cleared, written with 0x51 and the host rescanned
// where bus rescans are enabled; its request also carries 0x8000. When the
// request then cannot be sent or is refused, the record as sensed is
// written back (and the host rescanned again), so that the drive is neither
// left hidden and without spares nor erasing; the erase failure is the
// result.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_ERASE_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_ERASE_DRIVE_H_

#include <string>

#include "command/protocol_devices.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteEraseDrive : public Schema::VisitorLogicalDrive,
                        public Schema::VisitorPhysicalDrive,
                        public Core::DeviceOperation,
                        public Core::CapabilityPublisher {
 public:
  WriteEraseDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteEraseDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  Core::OperationReturn DoErase(Core::Device& drive, BMICDevice& device);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_ERASE_DRIVE_H_
