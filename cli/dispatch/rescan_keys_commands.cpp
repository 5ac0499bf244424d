// "rescankeys": the controller the command named fetches its keys again
// from its remote key manager, through the encryption frame.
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
  // The first selected device; a target of several controllers runs the
  // command once per controller (RunChangingHandler).
  const Common::shared_ptr<Core::Device> target =
      utils.m_selectedDevices.empty() ? Common::shared_ptr<Core::Device>() : utils.m_selectedDevices.front().first;
  if (!EncryptionFrame::IsController(m_printer, target) || leftOver) return;
  if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target))
    return;
  PerformAndReread(m_printer, target, Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS);
}
