/*
 * Clears the configuration data of drives masked from the HBA, with one command per drive. The
 * filter and the controller's visit pick drives by the same test, IsMasked, so what is offered and
 * what is cleared follow one rule. On a controller the masked drives are first collected and
 * planned in a ChangeRecord, then cleared one after another through ClearDrive until one fails. On
 * a single drive ClearDrive runs once without a record, since the result alone tells what
 * happened.
 */
#include "operations/config/write_clear_ris.h"

#include <cstring>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/filter.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

constexpr std::uint8_t kClearDriveData = 2;
constexpr std::size_t kDriveSpecifier = 4;

bool IsMasked(Core::Device& drive) {
  return drive.HasAttributeAndIs(PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE);
}

class WriteClearRISFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const bool drive = device && IsPhysicalDrive(*device);
    // A drive is judged through its parent controller, but the device itself is kept for the
    // masked test further down. A null device gives a null target.
    const Common::shared_ptr<Core::Device> target = drive ? FindParentArrayController(device) : device;
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, target)) return result;
    // A null target ends here as not supported, so the code below can use target without testing
    // it again.
    if (!target || !target->HasAttributeAndIs(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
                                              AC::ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      result.SetComment(
          "The controller reports it does not support clearing RIS - pIDControllerBuffer->dwExtraControllerFlags & "
          "BIT3)");
      result.SetFixAdvice("Upgrade the controller or its FW");
      return result;
    }
    // For a drive only its own data counts: a masked neighbour on the same controller does not
    // make the operation available here.
    if (drive) {
      if (!IsMasked(*device)) {
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS);
        result.SetComment(
            "The physical drive does not have a RIS masked from the HBA - pPhysicalDriveStatus->bMiscDriveFlags & "
            "BIT7 ");
      }
      return result;
    }
    // One masked drive is enough to offer the operation on a controller; the reason below is set
    // only when the whole list holds none.
    for (const Common::shared_ptr<Core::Device>& each : FindPhysicalDrives(target))
      if (IsMasked(*each)) return result;
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS);
    result.SetComment(
        "The array does not have any physical drives with RIS masked from the HBA - "
        "pPhysicalDriveStatus->bMiscDriveFlags & BIT7 ");
    return result;
  }
};

// One clear through the drive's transport, which forwards to its
// controller. The clear is recorded in change, when given, once it went
// through.
bool ClearDrive(Schema::PhysicalDrive& drive, Core::OperationReturn& result, ChangeRecord* change = nullptr) {
  SetControllerCommand<ClearControllerConfigTrait> clear(0, 0);
  clear.GetBuffer() = Common::copy_ptr<CLEAR_CONTROLLER_CONFIG>::ByteArray(sizeof(CLEAR_CONTROLLER_CONFIG));
  std::uint8_t* bytes = clear.GetBytes();
  std::memset(bytes, 0, sizeof(CLEAR_CONTROLLER_CONFIG));
  const std::uint16_t number = drive.GetDriveNumber();
  bytes[0] = kClearDriveData;
  // The number is split low byte first: drive 258 (0x0102) gives 0x02 in byte 4 and 0x01 in byte
  // 5.
  bytes[kDriveSpecifier] = static_cast<std::uint8_t>(number);
  bytes[kDriveSpecifier + 1] = static_cast<std::uint8_t>(number >> 8);
  // Both the call and the recorded result must be good, so a drive whose clear was refused is not
  // entered in change as changed.
  if (!ExecuteAndRecordCommand(clear, drive, result) || !result.IsSuccess()) return false;
  if (change != nullptr) change->Changed(drive.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  return true;
}

}  // namespace

std::string WriteClearRIS::nameImpl() const { return Interface::ConfigMod::ArrayController::OPERATION_WRITE_CLEAR_RIS; }

Common::shared_ptr<Core::Filter> WriteClearRIS::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteClearRISFilter());
}

Core::OperationReturn WriteClearRIS::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // A cleared drive's data cannot be put back: a refusal midway tells
  // which drives were cleared and which were not.
  ChangeRecord change;
  // Planning is a pass of its own, finished before the first command: with drives A, B and C
  // masked and B refused, the record already knows of C although the loop never reaches it.
  std::vector<Common::shared_ptr<Core::Device> > masked;
  for (const Common::shared_ptr<Core::Device>& device : FindPhysicalDrives(controller.GetSelf()))
    if (IsMasked(*device)) {
      masked.push_back(device);
      change.Plan(device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
    }
  for (const Common::shared_ptr<Core::Device>& device : masked) {
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(device.get());
    // Tested before the command for this drive is built. Drives earlier in the list may already be
    // cleared by then, which is why this exit also goes through change.Fail.
    if (drive == nullptr || !device->HasAttribute(PD::ATTR_NAME_DEVICE_NUMBER)) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(kNoDriveNumber)));
      change.Fail(result);
      return result;
    }
    // The drive number the drive was discovered with is the number its
    // ATTR_NAME_DEVICE_NUMBER shows; a drive without that attribute is
    // never cleared as drive 0.
    if (!ClearDrive(*drive, result, &change)) {
      change.Fail(result);
      return result;
    }
  }
  // With no masked drive both loops do nothing and the initial success is returned.
  return result;
}

Core::OperationReturn WriteClearRIS::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  ClearDrive(drive, result);
  return result;
}

}  // namespace Operations
