// "encode" and "rekey": the encryption commands that act on volumes rather
// than on a controller's settings. Each logs in implicitly, checks its
// parameters and its target once, asks one question that "forced" skips,
// then handles every selected device in order: its controller must support
// encryption and be out of HBA mode, and the device must offer the
// operation. The first device that fails ends the loop with that device's
// own error; devices handled before it keep what was done to them (nothing
// is rolled back).
#include <string>
#include <vector>

#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "operations/encryption/encryption_login_status.h"
#include "operations/framework/change_record.h"

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const kTypeController = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char* const kTypeArray = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kTypeLogicalDrive = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;

constexpr char kPreserveOptions[] = "Available options are:\nyes (default)\nno";
constexpr char kDataLossQuestion[] = "All data on this logical drive will be lost. Continue? (y/n)";
constexpr char kNotALogicalDrive[] = "The specified target must be a logicaldrive.";
constexpr char kNotAControllerOrLogicalDrive[] = "The specified target must be a controller or logical drive.";
constexpr char kAlreadyEncrypted[] = "Volume is already encrypted.";
constexpr char kRekeyQuestion[] =
    "New drive encryption keys will be generated for all the encrypted physical/logical drives. Continue? (y/n)";
constexpr char kNotSupportedText[] =
    "This operation is not supported with the current configuration. Use the \"show\" command on devices to show "
    "additional details about the configuration.";

bool IsOfType(CLIPrinter& printer, const DevicePtr& device, const char* type) {
  return device && CMFacade(printer).IsDeviceOfType(device, type);
}

// The unique ids of the logical drives that the encode operation offers
// for array, in its order.
std::vector<std::string> OfferedDrives(const DevicePtr& array, const Common::shared_ptr<Core::DeviceOperation>& operation) {
  std::vector<std::string> ids;
  const Common::shared_ptr<Core::Capability> root = operation->pCapabilities(array);
  if (!root) return ids;
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Dev::ATTR_NAME_UNIQUE_ID));
  const Common::shared_ptr<Core::Capability> units = finder.FindFirst();
  if (!units) return ids;
  for (auto it = units->Begin(); it != units->End(); ++it) {
    // An instance carries its value under its class's attribute name.
    if ((*it)->HasAttribute(Dev::ATTR_NAME_UNIQUE_ID)) ids.push_back((*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  }
  return ids;
}

}  // namespace

void StorageCLI::Encode() {
  StorageUTILS& utils = *m_pUtils;
  const DevicePtr target = utils.m_selectedDevices.empty() ? DevicePtr() : utils.m_selectedDevices.front().first;
  const std::string preserve = TakeParameterValue(utils.m_parameters, "preservedata", "yes");
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");

  bool handled = false;
  m_encryptionTarget = target;
  Login(true, &handled);
  m_encryptionTarget.reset();
  bool error = false;
  utils.CheckUnusedParameters(error, true);
  const DevicePtr controller = GetControllerOfDevice(target);
  if (!error) error = !EncryptionFrame::SupportsEncryption(m_printer, controller);
  if (!error) {
    if (preserve == "yes" || preserve == "no") {
      if (EncryptionFrame::IsExpressMode(controller)) {
        CError::PrintError(m_printer, MapString(V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE),
                           "", 1);
        error = true;
      }
    } else if (preserve == "?") {
      m_printer.PrintLine(kPreserveOptions);
      error = true;
    } else {
      CError::PrintError(m_printer, std::string("Invalid parameters. preservedata\n") + kPreserveOptions, "", 1);
      error = true;
    }
  }
  if (!error && !IsEncryptionLoginInForce(controller)) {
    error = true;
    if (!handled) CError::PrintError(m_printer, MapString(V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN), "", 1);
  }
  if (!error && preserve == "no" && !forced)
    ConfirmUnlessForced(error, false, kDataLossQuestion);
  if (!error && !IsOfType(m_printer, target, kTypeLogicalDrive) && !IsOfType(m_printer, target, kTypeArray)) {
    CError::PrintError(m_printer, kNotALogicalDrive, "", 1);
    error = true;
  }
  const bool arrayTarget = IsOfType(m_printer, target, kTypeArray);
  for (const auto& entry : utils.m_selectedDevices) {
    if (error || CError::GetErrorCode() != 0) break;
    const DevicePtr& device = entry.first;
    if (!device) continue;
    const DevicePtr owner = GetControllerOfDevice(device);
    bool failed = !EncryptionFrame::SupportsEncryption(m_printer, owner);
    if (!failed) failed = !EncryptionFrame::IsNotInHbaMode(m_printer, owner);
    if (!IsEncryptionLoginInForce(owner)) {
      std::string message = MapString(V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN);
      if (EncryptionFrame::IsExpressMode(owner))
        message.append(". ").append(MapString(V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE));
      CError::PrintError(m_printer, message, "", 1);
      failed = true;
    }
    if (!failed && device->HasOperation(V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE)) {
      const auto operation = device->GetOperation(V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE);
      if (operation) {
        if (arrayTarget) {
          for (const std::string& id : OfferedDrives(device, operation)) SetExplicitArgument(operation, Dev::ATTR_NAME_UNIQUE_ID, id);
        }
        SetExplicitArgument(operation, V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA,
                            CMFacade::TranslateParameterValue(V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, preserve));
        const Core::OperationReturn result = device->Perform(operation);
        // A failure is told by its own error alone, also where an array's
        // drives before the refused one stay encoded; nothing is printed
        // on success.
        if (!result.IsSuccess()) {
          if (IsEncryptionLoginInForce(owner)) {
            CMFacade(m_printer).CheckOperationReturn(result);
          } else {
            CError::PrintError(m_printer, MapString(V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN), "", 1);
          }
        }
        operation->ClearArguments();
        continue;
      }
    }
    if (!failed && device->HasAttributeAndIs(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON)) {
      CError::PrintError(m_printer, kAlreadyEncrypted, "", 1);
    } else {
      CError::PrintOperationNotSupported(m_printer, device, V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE);
    }
    break;
  }
  WipeCommandSecrets();
}

void StorageCLI::Rekey() {
  StorageUTILS& utils = *m_pUtils;
  const DevicePtr target = utils.m_selectedDevices.empty() ? DevicePtr() : utils.m_selectedDevices.front().first;
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");

  bool error = false;
  m_encryptionTarget = target;
  Login(true, &error);
  m_encryptionTarget.reset();
  utils.CheckUnusedParameters(error, true);
  ConfirmUnlessForced(error, forced, kRekeyQuestion);
  if (error) {
    WipeCommandSecrets();
    return;
  }
  if (!IsOfType(m_printer, target, kTypeController) && !IsOfType(m_printer, target, kTypeLogicalDrive) &&
      !IsOfType(m_printer, target, kTypeArray)) {
    CError::PrintError(m_printer, kNotAControllerOrLogicalDrive, "", 1);
    WipeCommandSecrets();
    return;
  }
  for (const auto& entry : utils.m_selectedDevices) {
    if (CError::GetErrorCode() != 0) break;
    const DevicePtr& device = entry.first;
    if (!device) continue;
    const DevicePtr owner = GetControllerOfDevice(device);
    bool failed = !EncryptionFrame::SupportsEncryption(m_printer, owner);
    if (!failed) failed = !EncryptionFrame::IsNotInHbaMode(m_printer, owner);
    if (!failed && device->HasOperation(V::OPERATION_WRITE_SET_ENCRYPTION_REKEY)) {
      const auto operation = device->GetOperation(V::OPERATION_WRITE_SET_ENCRYPTION_REKEY);
      if (operation) {
        const Operations::OwnWrite write(device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
        // The names of the devices as they were, kept for an interruption's
        // words; nothing else reads them.
        const ChangeNames names(device);
        const Core::OperationReturn result = device->Perform(operation);
        // On success nothing is printed, and nothing is read again. A
        // failure is told once the controller is read again.
        if (!result.IsSuccess()) {
          EncryptionFrame::Reread(owner);
          // Nothing is rolled back: an array's drives rekeyed before the
          // refused one keep their new keys.
          if (device->HasAttributeAndIs(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                                               V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON)) {
            CMFacade(m_printer).CheckOperationReturn(result);
          } else {
            // A controller or an array carries no encryption mark of its
            // own: its failed rekey is told as having no encrypted volumes.
            CError::PrintError(m_printer, MapString(V::ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES), "", 1);
          }
        }
        operation->ClearArguments();
        continue;
      }
    }
    const std::string reason = CError::GetUnavailableReason(device, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY);
    std::string reasonLine;
    if (!reason.empty()) {
      reasonLine = "\nReason: ";
      reasonLine.append(reason == V::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE
                            ? MapString("STR_UNSUPOPRTED_FOR_LOGICAL_DRIVE_TYPE")
                            : MapString(reason));
    }
    std::string text = GetDeviceTypeText(device, 0);
    text.append(": ").append(kNotSupportedText);
    m_printer.PrintLine("");
    m_printer.Print(WrapText(text, "Error: ", 79));
    m_printer.PrintLine(reasonLine);
    // The block is no error of its own: a device that merely lacks the
    // operation leaves the exit status as it was, and the next one is
    // handled; after a failed support or HBA check the loop ends.
    if (failed) break;
  }
  WipeCommandSecrets();
}
