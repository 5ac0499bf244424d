// Operations::WriteClearRIS: clears the configuration data (the reserved
// information sector) that makes a controller in HBA mode hide a drive
// from the operating system (ATTR_NAME_MASKED_FROM_HBA_HAS_RIS): of one
// drive, or of every such drive of a controller, one CLEAR CONTROLLER
// CONFIGURATION (0x6E, action 2, the drive's number at byte 4) per drive.
//
// On a controller the drives are cleared in tree order and the first
// failed clear stops the walk. Each cleared drive is read again, so that
// it no longer shows as masked and a second clear in the same session is
// not offered for it. A drive the controller reports without a drive
// number of its own is not cleared: the result fails with
// ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVE_NUMBER rather than clear
// whichever drive a default number would name.
//
// Offered where the controller is healthy, reports that it accepts the
// clear (identify bit 3 of the extra controller flags) and has a drive
// with such data (on a drive: that drive has it).
#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_RIS_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_RIS_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteClearRIS : public Schema::VisitorArrayController,
                      public Schema::VisitorPhysicalDrive,
                      public Core::DeviceOperation {
 public:
  static constexpr const char* kNoDriveNumber = "ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVE_NUMBER";

  WriteClearRIS() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteClearRIS() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_RIS_H_
