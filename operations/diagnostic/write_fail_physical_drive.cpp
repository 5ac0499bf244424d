#include "operations/diagnostic/write_fail_physical_drive.h"

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

std::string WriteFailPhysicalDrive::nameImpl() const {
  return Interface::DiagnosticMod::PhysicalDrive::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE;
}

Core::OperationReturn WriteFailPhysicalDrive::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  SetControllerCommand<FailPhysicalDriveTrait> fail;
  // FAIL_PHYSICAL_DRIVE_OPERATION: wPhysicalDrive, little-endian, then
  // reserved zeros.
  const std::uint16_t number = drive.GetDriveNumber();
  fail.GetBytes()[0] = static_cast<std::uint8_t>(number & 0xFF);
  fail.GetBytes()[1] = static_cast<std::uint8_t>(number >> 8);
  ExecuteAndRecordCommand(fail, drive, result);
  return result;
}

}  // namespace Operations
