// WriteUndo and WriteRedo (OPERATION_WRITE_UNDO, OPERATION_WRITE_REDO on
// an array controller): the controller's undo history in
// ConfigMod::CommandManager, keyed by the controller's ATTR_NAME_UNIQUE_ID.
//
// Each is available while its stack of the controller holds a change
// (else NO_UNDOS / NO_REDOS). The undo's one parameter,
// ATTR_NAME_UNDO_COMMAND, shows the description of the change the next
// undo reverses; no argument is read. A change that cannot be reversed or
// made again gives ATTR_VALUE_STATUS_FAILED.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_UNDO_REDO_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_UNDO_REDO_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteUndo : public Schema::VisitorArrayController,
                  public Core::DeviceOperation,
                  public Core::CapabilityPublisher {
 public:
  WriteUndo() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteUndo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteRedo : public Schema::VisitorArrayController,
                  public Core::DeviceOperation,
                  public Core::CapabilityPublisher {
 public:
  WriteRedo() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteRedo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_UNDO_REDO_H_
