#include "cli/targets/perform_op.h"

#include "cli/facade/mfacade.h"

CPerformOp::~CPerformOp() = default;

bool CPerformOp::Perform(Common::shared_ptr<Core::Device> /*device*/,
                         Common::shared_ptr<Core::DeviceOperation>& /*operation*/) {
  return true;
}

void CPerformOp::Execute(const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::DeviceOperation> operation;
  const bool run = Perform(device, operation);
  // An answer of true without an operation (the base's own) runs nothing,
  // rather than visiting the device with no operation at all. An operation
  // that is not run keeps none of the arguments set on it: the operation
  // objects are shared, and the next command must not inherit them.
  if (!run || !device || !operation) {
    if (operation) operation->ClearArguments();
    return;
  }
  CMFacade facade(m_printer);
  const Core::OperationReturn result = device->Perform(operation);
  facade.CheckOperationReturn(result);
}

void CPerformOp::ExecuteOnTarget(const TargetEntry& entry) { Execute(entry.first); }

bool CPerformOp::PerformOnTarget(const TargetEntry& entry, Common::shared_ptr<Core::DeviceOperation>& operation) {
  return Perform(entry.first, operation);
}
