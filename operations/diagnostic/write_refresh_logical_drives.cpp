#include "operations/diagnostic/write_refresh_logical_drives.h"

#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

const char* const kStatus = A::ATTR_NAME_STATUS;
const char* const kStatusFailed = A::ATTR_VALUE_STATUS_FAILED;
constexpr char kNoCacheComment[] =
    "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist";
constexpr char kNoCacheAdvice[] = "Repair or add a cache board";

constexpr std::uint8_t kUnitFailed = 1;  // bUnitStatus, byte 0 of the status

bool HasFailedDataDrive(Core::Device& array) {
  if (!array.HasAssociation(A::ASSOCIATION_DATA_DRIVE)) return false;
  const Common::shared_ptr<Core::DeviceAssociation> drives = array.GetAssociation(A::ASSOCIATION_DATA_DRIVE);
  if (!drives) return false;
  for (auto it = drives->Begin(); it != drives->End(); ++it) {
    const Common::shared_ptr<Core::Device> drive = *it;
    if (drive && drive->HasAttributeAndIs(kStatus, kStatusFailed)) return true;
  }
  return false;
}

class WriteRefreshLogicalDrivesFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    Schema::Array* array = dynamic_cast<Schema::Array*>(device.get());
    if (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0) {
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    if (!device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK);
      return result;
    }
    if (HasFailedDataDrive(*device)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE);
      return result;
    }
    // Every array controller at and below the owning controller (normally
    // that controller alone), in the search's order; the first without
    // transformation cache memory refuses.
    const Common::shared_ptr<Core::Device> controller = FindParentController(device);
    if (!controller) return result;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                        Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (const Common::shared_ptr<Core::Device>& each : found) {
      if (each->HasAttribute(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) &&
          each->GetValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) != "0")
        continue;
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO);
      result.SetComment(kNoCacheComment);
      result.SetFixAdvice(kNoCacheAdvice);
      break;
    }
    return result;
  }
};

}  // namespace

std::string WriteRefreshLogicalDrives::nameImpl() const {
  return Interface::DiagnosticMod::Array::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES;
}

Common::shared_ptr<Core::Filter> WriteRefreshLogicalDrives::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteRefreshLogicalDrivesFilter());
}

Core::OperationReturn WriteRefreshLogicalDrives::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // A failed unit whose configuration is set again comes back: it is the
  // refresh's change. The others get their own configuration back.
  ChangeRecord change;
  const DeviceList drives = FindLogicalDrives(array.GetSelf());
  for (const Common::shared_ptr<Core::Device>& drive : drives) {
    if (!result.IsSuccess()) break;
    const std::uint16_t number = static_cast<std::uint16_t>(
        Common::StringToNumber(drive->GetValueFor(Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER)));
    // Both senses go through the read cache like every data-in command; the
    // writes below empty it, so the next drive's senses reach the controller.
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(number);
    if (!ExecuteAndRecordCommand(config, array, result)) continue;
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
    if (!ExecuteAndRecordCommand(status, array, result)) continue;
    // The record goes back as long as it was sensed: past 1024 bytes on a
    // controller with more than 32 logical or 128 physical drives. Beyond
    // 128 physical drives the data and spare drive maps follow the record's
    // first 1024 bytes (their offsets at 250 and 252): cut to 1024 bytes,
    // the record written back would not be the one sensed, its drive maps
    // pointing past the bytes sent, and the controller refuses it ("ctrl
    // slot=0 array b modify ldrefresh" on actions-lab.json made a
    // controller of 256 drives fails at its first write).
    if (status.GetBytes()[0] != kUnitFailed) {
      SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(number);
      change.SetBuffer(config.GetBuffer());
      ExecuteAndRecordCommand(change, array, result);
      NoTransferLogicalDriveCommand<BypassVolumeStateTrait> bypass(number);
      ExecuteAndRecordCommand(bypass, array, result);
    } else {
      SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
      set.SetBuffer(config.GetBuffer());
      if (ExecuteAndRecordCommand(set, array, result))
        change.Changed(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
    }
  }
  if (!result.IsSuccess()) change.Fail(result);
  return result;
}

}  // namespace Operations
