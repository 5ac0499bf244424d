// "rescankeys": each controller the command named, in order, fetches its
// keys again from its remote key manager, through the encryption frame.
#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/mfacade.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/framework/change_record.h"

namespace {

// The last steps of the frame for one controller: the operation must be
// available, then it runs with no argument, its result is checked and the
// controller is read again whatever the outcome.
void PerformAndReread(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                      const std::string& operationName) {
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(printer, controller, operationName);
  if (!operation) return;
  const Operations::OwnWrite write(controller->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  const Core::OperationReturn result = controller->Perform(operation);
  CMFacade(printer).CheckOperationReturn(result);
  EncryptionFrame::Reread(controller);
}

}  // namespace

void StorageCLI::RescanKeys() {
  StorageUTILS& utils = *m_pUtils;
  const bool leftOver = utils.ReportUnusedParameters(true);
  // Every controller the command named, in order; one that fails a step
  // reports it and the others still run.
  for (const auto& entry : utils.m_selectedDevices) {
    const Common::shared_ptr<Core::Device>& target = entry.first;
    if (!target) continue;
    if (!EncryptionFrame::IsController(m_printer, target)) return;
    if (leftOver) return;
    if (!EncryptionFrame::SupportsEncryption(m_printer, target)) continue;
    if (!EncryptionFrame::IsNotInHbaMode(m_printer, target)) continue;
    PerformAndReread(m_printer, target, Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS);
  }
}
