#include "operations/config/write_clear_configuration.h"

#include <cstring>
#include <memory>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/interruption.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "common/string_utils.h"
#include "core/filter.h"
#include "operations/config/controller_parameter_block.h"
#include "operations/config/logical_drive_removal.h"
#include "operations/config/reapply_controller_settings.h"
#include "operations/config/write_set_spare_mode.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/logical_drive_removal.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using Handles = DeviceList;

// Controller parameter block.
constexpr std::size_t kDriveConfigurationFlags = 125;
constexpr std::uint8_t kPredictiveSpareRebuild = 0x80;
constexpr std::size_t kBootVolumes = 156;  // primary and secondary, 16 bytes each
constexpr std::size_t kBootVolumesBytes = 32;

// CLEAR CONTROLLER CONFIGURATION: the whole configuration.
constexpr std::uint8_t kClearWholeConfiguration = 1;

class DeleteableConfigurationFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    FilterConfiguredController configured;
    if (!TakeFilterResult(result, configured, device)) return result;
    FilterControllerStatusHBAMode mode;
    TakeFilterResult(result, mode, device);
    return result;
  }
};

// Legacy spare activation on a predictive controller that offers the
// spare mode, as a step of the clear: written back should the clear fail.
// True when the mode was written.
bool ResetSpareMode(Schema::ArrayController& controller, Core::OperationReturn& result, ChangeRecord& change) {
  if (!controller.HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
    return false;
  if (!controller.HasOperation(Config::OPERATION_WRITE_SET_SPARE_MODE)) return false;
  WriteSetSpareMode::ResetToLegacy(controller, result, change);
  return result.IsSuccess();
}

// Sends the clear, the volumes' signatures invalidated first, each with
// its write-back in change for a clear the controller refuses: left
// invalidated, the volumes the refused clear keeps would lose their boot
// record and partition tables (spare-mode-sep.json's slot 0, its volumes
// given a boot signature and GPT headers, with {"opcode": "0x6E",
// "commandStatus": 4}: "ctrl slot=0 delete forced override").
void ClearWithCommand(Schema::ArrayController& controller, const Handles& drives, Core::OperationReturn& result,
                      ChangeRecord& change) {
  for (const Handle& handle : drives) {
    Schema::LogicalDrive* drive = dynamic_cast<Schema::LogicalDrive*>(handle.get());
    if (drive == nullptr) continue;
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN))
      continue;
    if (!Schema::LogicalDrive::IsStatusUsable(*drive)) continue;
    InvalidateSignatures(*drive, change);
  }
  SetControllerCommand<ClearControllerConfigTrait> clear(0, 0);
  clear.GetBuffer() = Common::copy_ptr<CLEAR_CONTROLLER_CONFIG>::ByteArray(sizeof(CLEAR_CONTROLLER_CONFIG));
  std::memset(clear.GetBytes(), 0, sizeof(CLEAR_CONTROLLER_CONFIG));
  clear.GetBytes()[0] = kClearWholeConfiguration;  // dwActionBits, little-endian
  ExecuteAndRecordCommand(clear, controller, result);
}

// The controller's cache configuration; false when it could not be read.
bool SenseCacheConfiguration(Schema::ArrayController& controller, Common::copy_ptr<_CACHE_CONFIG_STATUS>& record) {
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
  Core::OperationReturn sensed(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!ExecuteAndRecordCommand(sense, controller, sensed) || !sensed.IsSuccess() || sense.GetBytes() == nullptr) return false;
  record = sense.GetBuffer();
  return true;
}

// Whether the logical drive of number has its caching off in record
// (byte 8 turns it off for every drive); false when the map is unread.
bool CachingOff(const Common::copy_ptr<_CACHE_CONFIG_STATUS>& record, std::uint32_t slots, std::uint16_t number) {
  DriveMap map(0);
  if (!CacheDisabledMapView::Read(record.bytes(), record.size(), slots, map)) return false;
  return record->bDisableFlag != 0 || (number < map.GetCapacity() && map.IsSet(number));
}

// Each logical drive whose caching the settings sent again changed
// against before (read again now) gets the write-back of before in
// change, the one write shared by all of them; where the cache cannot be
// read again, the write-back is the controller's.
void KeepCaching(Schema::ArrayController& controller, const Handles& drives,
                 const Common::copy_ptr<_CACHE_CONFIG_STATUS>& before, ChangeRecord& change) {
  Schema::ArrayController* transport = &controller;
  auto written = std::make_shared<int>(-1);  // the write-back's outcome once sent
  const ChangeRecord::Undo undo = [transport, before, written] {
    if (*written < 0) {
      SetControllerCommand<SetControllerCacheConfigStatusTrait> restore;
      restore.SetBuffer(before);
      Core::OperationReturn restored(Ret::ATTR_VALUE_STATUS_SUCCESS);
      *written = ExecuteAndRecordCommand(restore, *transport, restored) && restored.IsSuccess() ? 1 : 0;
    }
    return *written == 1;
  };
  Common::copy_ptr<_CACHE_CONFIG_STATUS> now;
  if (!SenseCacheConfiguration(controller, now)) {
    change.ChangedSetting(controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                          ChangeRecord::kWhatCaching, undo);
    return;
  }
  const std::uint32_t slots = controller.GetMaxLogicalDrivesSupported();
  for (const Handle& drive : drives) {
    if (!drive || !drive->HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER)) continue;
    const auto number = Common::StringToNumber<std::uint16_t>(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    if (CachingOff(before, slots, number) != CachingOff(now, slots, number))
      change.ChangedSetting(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                            ChangeRecord::kWhatCaching, undo);
  }
}

void ResetParameters(Schema::ArrayController& controller, Core::OperationReturn& result) {
  ControllerParameterBlock block;
  // A sensed block is never shorter than its 512 bytes (the sense grows
  // its buffer, never shrinks it), so the boot volumes are always in it.
  if (!SenseControllerParameterBlock(controller, result, block)) return;
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED,
                                   AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE))
    block.bytes()[kDriveConfigurationFlags] &= static_cast<std::uint8_t>(~kPredictiveSpareRebuild);
  std::memset(block.bytes() + kBootVolumes, 0, kBootVolumesBytes);
  SetControllerParameterBlock(controller, block, result);
}

}  // namespace

Core::OperationReturn WriteClearConfiguration::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handles drives = FindLogicalDrives(controller.GetSelf());
  if (!HasArgument(Config::ATTR_NAME_CLEAR_CONFIGURATION_FORCED)) {
    for (const Handle& drive : drives) {
      // Every volume of the drive counts, not only the first one
      // (`Schema::LogicalDrive::IsVolumeInUse`): a drive whose second volume
      // is mounted would have the data under it cleared away.
      if (!drive || !Schema::IsAnyVolumeInUse(*drive)) continue;
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                          Core::AttributeValue(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES)));
      return result;
    }
  }
  // The spare mode and the signatures go back when the clear itself fails;
  // a deletion drive by drive tells what it removed.
  ChangeRecord change;
  const bool spareModeReset = ResetSpareMode(controller, result, change);
  if (result.IsSuccess()) {
    // The settings sent again keep what the tree shows, but the cache map
    // they send leaves out the cache logical drives of SSD caching pairs:
    // the cache configuration sensed first goes back should the clear
    // fail, so that those drives keep their caching. Without it a refused
    // clear would leave a configuration nobody asked for: on delete-lab's
    // slot 1 with {"opcode": "0x6E", "commandStatus": 4},
    // "ctrl slot=1 delete override forced" turns the caching of two
    // logical drives off.
    // A signal meanwhile is taken once the write-back is recorded.
    const Common::Interruption::Hold hold;
    Common::copy_ptr<_CACHE_CONFIG_STATUS> cache;
    const bool cacheSensed = controller.HasOperation(Config::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR) &&
                             SenseCacheConfiguration(controller, cache);
    result = ReapplyControllerSettings(controller.GetSelf(), true);
    if (cacheSensed) KeepCaching(controller, drives, cache, change);
  }
  if (!result.IsSuccess()) {
    change.Fail(result);
    return result;
  }

  if (controller.HasAttributeAndIs(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
                                   AC::ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE))
    ClearWithCommand(controller, drives, result, change);
  else
    DeleteLogicalDrives(result, controller, true, false);
  if (!result.IsSuccess()) {
    change.Fail(result);
    return result;
  }
  // The signatures went with their volumes, legacy activation is the
  // cleared controller's: what stays is the removal of the arrays and
  // their volumes, and the spare mode.
  change.Settle();
  const Handles arrays = FindArrays(controller.GetSelf());
  for (const Handle& array : arrays) change.Changed(array->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  for (const Handle& drive : drives) change.Changed(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  if (spareModeReset)
    change.ChangedSetting(controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                          ChangeRecord::kWhatSpareActivation);

  for (const Handle& array : arrays) {
    Schema::Array* changed = dynamic_cast<Schema::Array*>(array.get());
    if (changed != nullptr) changed->SetChangedFlag(true);
  }
  ResetParameters(controller, result);
  // The logical drives are gone when only the last reset of the
  // controller's parameters did not take.
  if (!result.IsSuccess()) change.Fail(result);
  return result;
}

std::string WriteClearConfiguration::nameImpl() const { return Config::OPERATION_WRITE_CLEAR_CONFIGURATION; }

Common::shared_ptr<Core::Filter> WriteClearConfiguration::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DeleteableConfigurationFilter());
}

}  // namespace Operations
