#include "cli/targets/delete_op.h"

#include <string>

#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "schema/logical_drive.h"
#include "schema/logical_drive_removal.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace ConfigArray = Interface::ConfigMod::Array;
namespace ConfigController = Interface::ConfigMod::ArrayController;
namespace ConfigDrive = Interface::ConfigMod::LogicalDrive;
typedef Common::shared_ptr<Core::Device> Handle;

const char kWriteThroughExample[] =
    "For example, the following command converts logical drive 1 on the controller in slot 0 to use the "
    "\"write-through\" write policy:\n\tctrl slot=0 ld 1 modify writepolicy=writethrough\n";

std::string CacheLunText() {
  return std::string(". This logical drive is a cache LUN and has its write policy currently set to \"write-back\". "
                     "To be able to delete it, convert the associated primary LUN cache write policy to "
                     "\"write-through\". ") +
         kWriteThroughExample;
}

bool IsWriteBack(const Handle& device) {
  return device->HasAttributeAndIs(LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
}

void Refuse(CLIPrinter& printer, const std::string& message) { CError::PrintError(printer, message, "", 1); }

}  // namespace

// Every volume of the drive is asked, not only the first: a mounted second
// volume must stop the deletion as well, or its data goes while in use.
bool HasVolumeInUse(const Handle& drive) { return drive && Schema::IsAnyVolumeInUse(*drive); }

CDeleteOp::~CDeleteOp() = default;

bool CDeleteOp::Perform(Handle device, Common::shared_ptr<Core::DeviceOperation>& operation) {
  if (!device) return false;
  if (device->HasOperation(ConfigController::OPERATION_WRITE_CLEAR_CONFIGURATION)) {
    operation = device->GetOperation(ConfigController::OPERATION_WRITE_CLEAR_CONFIGURATION);
    if (!operation) return false;
    if (m_override)
      SetExplicitArgument(operation, ConfigController::ATTR_NAME_CLEAR_CONFIGURATION_FORCED, "true");
    // Checked with the change's names, not by the facade alone: a clear
    // refused midway would hide that array A and its logical drives are gone.
    const ChangeNames names(device);
    names.CheckChangeReturn(m_printer, device->Perform(operation), "deleted");
    return false;
  }
  // The array and logical-drive deletions run here and the answer is false,
  // not true for the base to run them: the base's failure block alone would
  // hide what a refused delete already changed (a cached logical drive whose
  // removal the controller refuses has lost its SSD cache pair; an array
  // refused midway has lost its first logical drives). Each target still
  // runs with its own checks and tells its own outcome.
  if (device->HasOperation(ConfigArray::OPERATION_WRITE_DELETE_ARRAY)) {
    operation = device->GetOperation(ConfigArray::OPERATION_WRITE_DELETE_ARRAY);
    if (!operation) return false;
    const ChangeNames names(device);
    names.CheckChangeReturn(m_printer, device->Perform(operation), "deleted");
    return false;
  }
  if (device->HasOperation(ConfigDrive::OPERATION_WRITE_DELETE_LOGICAL_DRIVE)) {
    if (HasVolumeInUse(device)) {
      Refuse(m_printer, MapString(ConfigController::ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES));
      return false;
    }
    operation = device->GetOperation(ConfigDrive::OPERATION_WRITE_DELETE_LOGICAL_DRIVE);
    if (!operation) return false;
    const ChangeNames names(device);
    const Core::OperationReturn result = device->Perform(operation);
    if (result.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_EXTENDED_INFO,
                                 ConfigDrive::ATTR_VALUE_OPERATION_EXTENDED_INFO_GAP_NOT_CLOSED)) {
      // The failed-operation error, then what stays changed: alone, "ld 1 delete" with the move of the
      // drive behind it refused (0x54) would not tell that logicaldrive 1 and its data are gone.
      Refuse(m_printer, std::string(CMFacade::kCommandFailedMessage) + " " + GetDeviceTypeText(device, 0) +
                            " was deleted, but the logical drives behind it could not be moved into its place.");
    } else {
      names.CheckChangeReturn(m_printer, result, "deleted");
    }
    return false;
  }
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
    Refuse(m_printer,
           "Could not clear configuration. Please check your configuration for possible hardware or configuration "
           "problems. Use the \"show\" command on devices to show additional details about the configuration.");
  } else if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
    ExplainLogicalDrive(device);
  } else {
    ExplainArray(device);
  }
  return false;
}

void CDeleteOp::ExplainLogicalDrive(const Handle& drive) {
  const std::string name = "Unable to delete " + GetDeviceTypeText(drive, 0);
  const bool cached =
      drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
  const std::string reason = CError::GetUnavailableReason(drive, ConfigDrive::OPERATION_WRITE_DELETE_LOGICAL_DRIVE);
  if (cached && IsWriteBack(drive)) {
    Refuse(m_printer, name +
                          ". This logical drive is currently being cached using the \"write-back\" write policy. To "
                          "be able to delete it, convert it to \"write-through\" write policy. " +
                          kWriteThroughExample);
  } else if (cached) {
    Refuse(m_printer, name + ". Its associated Zephcache is not the last one created in the Zephcache Array.");
  } else if (IsWriteBack(drive)) {
    Refuse(m_printer, name + CacheLunText());
  } else if (reason == Reason::ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING) {
    Refuse(m_printer,
           name + ". It is using QMK Zephcahce, but the controller reports it does not support this feature.");
  } else {
    Refuse(m_printer, name +
                          ". Please verify that the logical drive is the last logical drive on the array and no "
                          "other operations are being performed on it.");
  }
  m_printer.PrintLine("Reason: " + (reason.empty() ? std::string() : MapString(reason)));
}

void CDeleteOp::ExplainArray(const Handle& array) {
  const std::string name = "Unable to delete " + GetDeviceTypeText(array, 0);
  if (IsWriteBack(array)) {
    Refuse(m_printer, name + CacheLunText());
    return;
  }
  // Not even listed as unavailable: nothing is printed and the error code
  // stays as it was.
  if (!array->HasUnavailableOperation(ConfigArray::OPERATION_WRITE_DELETE_ARRAY)) return;
  if (CError::GetUnavailableReason(array, ConfigArray::OPERATION_WRITE_DELETE_ARRAY) ==
      Reason::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK) {
    Refuse(m_printer, name +
                          ". This array cannot be deleted since it contains a logical drive that has write-back cache "
                          "write policy for QMK Zephcache. To be able to delete it, convert the logical drive to "
                          "\"write-through\" write policy. " +
                          kWriteThroughExample);
    return;
  }
  Refuse(m_printer, name);
}
