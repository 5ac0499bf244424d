#include "operations/config/write_set_volume_visibility.h"

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/global_capability_mask.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
using Handle = Common::shared_ptr<Core::Device>;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

constexpr std::size_t kBiosDisableFlag = 73;
constexpr std::uint8_t kHiddenBit = 0x02;

bool IsHidden(const Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE);
}

bool IsLogicalDrive(const Core::Device& device) {
  return device.HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
}

class VolumeVisibilityFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterIsNotCaching caching;
    if (!TakeFilterResult(result, caching, device)) return result;
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    if (IsLogicalDrive(*device)) {
      if (device->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED))
        result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
      else if (device->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS))
        result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING);
      return result;
    }
    if (!device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) return result;
    std::size_t hidden = 0;
    const DeviceList drives = FindLogicalDrives(device);
    for (const Handle& drive : drives) {
      if (drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED)) {
        result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
        return result;
      }
      if (drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS)) {
        result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE);
        return result;
      }
      if (IsHidden(*drive)) ++hidden;
    }
    if (drives.empty()) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED);
      return result;
    }
    if (hidden != 0 && hidden != drives.size()) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_VOLUME_VISIBILITY_NOT_CONSISTENT);
      return result;
    }
    if (Mask::m_EnableOZTMasking && !(Mask::m_EnableOfflineSupport && hidden == drives.size()))
      result.SetUnavailableReason(NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

// Keeps only the data-drive map of the controller's form: the 16-byte map
// up to 128 drives (the 4-byte map and the extended-map offset at 250
// cleared), else the extended map whose offset is at 250 (the 4-byte and
// 16-byte maps cleared). Up to 128 drives only the offset's 2 bytes go,
// not 16 from 250: the spare map's offset (252), the drive order list's
// offset (254) and the record's length (256) lie behind it, and a RAID 50
// drive's record sent back without them would lose its drive order. A map
// that cannot be read leaves the record unchanged.
void NormaliseDriveMap(std::uint8_t* record, std::size_t size, std::uint32_t maxDrives) {
  DriveMap map;
  if (!LogicalDriveDataDriveMapView::Read(record, size, maxDrives, map)) return;
  LogicalDriveDataDriveMapView::Write(map, maxDrives, record, size);
}

void RescanHostOf(const Handle& controller) {
  SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get());
  if (scsi != nullptr) scsi->Rescan();
}

}  // namespace

Core::OperationReturn WriteSetVolumeVisibility::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_VOLUME_VISIBLE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_VOLUME_VISIBLE, result);
    return result;
  }
  const std::string value = GetArgument(Config::ATTR_NAME_VOLUME_VISIBLE);
  if (value != Config::ATTR_VALUE_VOLUME_VISIBLE_TRUE && value != Config::ATTR_VALUE_VOLUME_VISIBLE_FALSE) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Config::ATTR_NAME_VOLUME_VISIBLE, result);
    return result;
  }
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  if (!ExecuteAndRecordCommand(sense, drive, result)) return result;
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
  const Handle controller = FindParentArrayController(drive.GetSelf());
  std::uint8_t* bytes = record.bytes();
  NormaliseDriveMap(bytes, record.size(), drive.GetMaxPhysicalDrivesSupported());
  if (value == Config::ATTR_VALUE_VOLUME_VISIBLE_TRUE)
    bytes[kBiosDisableFlag] = static_cast<std::uint8_t>(bytes[kBiosDisableFlag] & ~kHiddenBit);
  else
    bytes[kBiosDisableFlag] = static_cast<std::uint8_t>(bytes[kBiosDisableFlag] | kHiddenBit);
  if (controller) Schema::LogicalDrive::SetConfigurationTypeCode(controller, drive, record);
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, drive, result);
  if (!m_DeferRescan) RescanHostOf(controller);
  return result;
}

Core::OperationReturn WriteSetVolumeVisibility::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_VOLUME_VISIBLE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_VOLUME_VISIBLE, result);
    return result;
  }
  // A value that is neither reaches each logical drive's own check, which
  // sends nothing; the host is still rescanned and the array's answer is a
  // success.
  m_DeferRescan = true;
  for (const Handle& handle : FindLogicalDrives(array.GetSelf())) {
    Schema::LogicalDrive* drive = dynamic_cast<Schema::LogicalDrive*>(handle.get());
    if (drive == nullptr) continue;
    const Core::OperationReturn driveResult = visit(*drive);
    // Every logical drive is visited; a set command the controller refuses
    // is the array's answer (the first such), where a success would tell
    // the user that a drive the controller kept visible (or hidden) was
    // changed: refused 0x51 for the first drive of a two-drive array.
    const std::string status = driveResult.GetValueFor(Ret::ATTR_NAME_STATUS);
    if (result.IsSuccess() && !driveResult.IsSuccess() && status != Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID)
      result = driveResult;
  }
  RescanHostOf(FindParentArrayController(array.GetSelf()));
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetVolumeVisibility::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Handle reference = device;
  if (!IsLogicalDrive(*device)) {
    const DeviceList drives = FindLogicalDrives(device);
    reference = drives.empty() ? Handle() : *drives.begin();
  }
  const bool hidden = reference && IsHidden(*reference);
  Common::shared_ptr<Core::Capability> visible = ParameterCapabilities::ListParameter(Config::ATTR_NAME_VOLUME_VISIBLE);
  ParameterCapabilities::AddValue(visible, Config::ATTR_VALUE_VOLUME_VISIBLE_TRUE, true, !hidden);
  ParameterCapabilities::AddValue(visible, Config::ATTR_VALUE_VOLUME_VISIBLE_FALSE, false, hidden);
  root->AddChild(visible);
  return root;
}

std::string WriteSetVolumeVisibility::nameImpl() const { return Config::OPERATION_WRITE_SET_VOLUME_VISIBILITY; }

Common::shared_ptr<Core::Filter> WriteSetVolumeVisibility::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new VolumeVisibilityFilter());
}

}  // namespace Operations
