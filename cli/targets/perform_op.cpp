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
  // An operation that is not run keeps none of the arguments set on it:
  // the operation objects are shared, and the next command would inherit
  // them (a label prepared for a refused target sent with the next write).
  // An empty device is not run on either: the visit would dereference it.
  // An answer of true without an operation goes to the device, which
  // answers it with a failure, and that failure is reported.
  if (!run || !device) {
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
