// The encryption commands of the command line. Each runs the same frame on
// its target: the left-over parameters, the target's kind, encryption
// support, HBA mode, the operation's availability on the controller, its
// arguments, the perform, the result check and a re-enumeration of the
// controller, so that its encryption attributes are current for the next
// command. Each failing step prints one error (code 1) and ends the
// command for that target; nothing after it is sent.
//
// The echo of a left-over parameter masks every value behind the command
// word, since a mistyped secret is still a secret.
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr char kNotAController[] = "The specified target must be a controller.";
constexpr char kNotSupported[] = "Encryption not supported.";
constexpr char kHbaMode[] =
    "Encryption is not supported in HBA mode, or while HBA mode is pending. If HBA mode is pending, cancel the "
    "pending HBA mode to perform encryption operations.";

// F9 to F13 for one controller: the operation must be available, then it
// runs with no argument, its result is checked and the controller is read
// again whatever the outcome.
void PerformAndReread(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                      const std::string& operationName) {
  if (!controller->HasOperation(operationName)) {
    CError::PrintOperationNotSupported(printer, controller, operationName);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(operationName);
  if (!operation) {
    CError::PrintOperationNotSupported(printer, controller, operationName);
    return;
  }
  const Core::OperationReturn result = controller->Perform(operation);
  CMFacade(printer).CheckOperationReturn(result);
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);
}

}  // namespace

void StorageCLI::RescanKeys() {
  StorageUTILS& utils = *m_pUtils;
  const bool leftOver = utils.ReportUnusedParameters(true);
  CMFacade facade(m_printer);
  // Every controller the command named, in order; one that fails a step
  // reports it and the others still run.
  for (const auto& entry : utils.m_selectedDevices) {
    const Common::shared_ptr<Core::Device>& target = entry.first;
    if (!target) continue;
    if (!facade.IsDeviceOfType(target, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
      CError::PrintError(m_printer, kNotAController, "", 1);
      return;
    }
    if (leftOver) return;
    if (!target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
      CError::PrintError(m_printer, kNotSupported, "", 1);
      continue;
    }
    if (IsHBAModeActiveOrPending(target)) {
      CError::PrintError(m_printer, kHbaMode, "", 1);
      continue;
    }
    PerformAndReread(m_printer, target, Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS);
  }
}
