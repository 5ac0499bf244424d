// The writes that switch a tape drive's KTVM (disaster-recovery) mode with
// one MODE SELECT(6) of the vendor page 0x3E.
//
// Operations::WriteDisableKTVMMode clears the KTVM bit; it is offered only
// to a drive whose discovery found it in KTVM mode.
//
// Operations::WriteEnableKTVMMode sets it, on a drive that supports KTVM
// and is not in it. Only one drive in the system may be in KTVM mode, so it
// first performs the disable on every other tape drive of the whole tree
// whose filter offers it (every controller, depth first) and sends its own command only
// when all of them succeeded; the first failure stops the walk and is the
// result. Neither write changes ATTR_NAME_KTVM_MODE: the new mode shows at
// the next discovery.

#ifndef QMVLK_OPERATIONS_CONFIG_TAPE_KTVM_MODE_H_
#define QMVLK_OPERATIONS_CONFIG_TAPE_KTVM_MODE_H_

#include <string>

#include "core/device_operation.h"
#include "schema/tape_drive.h"

namespace Operations {

class WriteDisableKTVMMode : public Schema::VisitorTapeDrive, public Core::DeviceOperation {
 public:
  WriteDisableKTVMMode() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteDisableKTVMMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::TapeDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteEnableKTVMMode : public Schema::VisitorTapeDrive, public Core::DeviceOperation {
 public:
  WriteEnableKTVMMode() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteEnableKTVMMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::TapeDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_TAPE_KTVM_MODE_H_
