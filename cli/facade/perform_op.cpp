#include "cli/facade/perform_op.h"

#include "cli/facade/mfacade.h"

CPerformOp::~CPerformOp() = default;

bool CPerformOp::Perform(Common::shared_ptr<Core::Device> /*device*/,
                         Common::shared_ptr<Core::DeviceOperation>& /*operation*/) {
  return true;
}

void CPerformOp::Execute(const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::DeviceOperation> operation;
  if (!Perform(device, operation)) return;
  // An answer of true without an operation (the base's own) runs nothing,
  // rather than visiting the device with no operation at all.
  if (!device || !operation) return;
  CMFacade facade(m_printer);
  const Core::OperationReturn result = device->Perform(operation);
  facade.CheckOperationReturn(result);
}

void CPerformOp::ExecuteOnTarget(const TargetEntry& entry) { Execute(entry.first); }

bool CPerformOp::PerformOnTarget(const TargetEntry& entry, Common::shared_ptr<Core::DeviceOperation>& operation) {
  return Perform(entry.first, operation);
}
