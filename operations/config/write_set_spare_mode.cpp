#include "operations/config/write_set_spare_mode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_spare_mode.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/filter.h"
#include "core/global_capability_mask.h"
#include "operations/config/controller_parameter_block.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;
using Handles = DeviceList;

// Controller parameter block: drive configuration flags, predictive spare
// rebuild in bit 7.
constexpr std::size_t kDriveConfigurationFlags = 125;
constexpr std::uint8_t kPredictiveSpareRebuild = 0x80;

// Logical drive configuration record: the three forms of each drive map.
constexpr std::size_t kDataWordMap = 46;
constexpr std::size_t kSpareWordMap = 52;
constexpr std::size_t kWordMapBytes = 4;
constexpr std::size_t kDataBigMap = 98;
constexpr std::size_t kSpareBigMap = 114;
constexpr std::size_t kBigMapBytes = 16;
constexpr std::size_t kBigMapDrives = 128;
constexpr std::size_t kDataExtendedOffset = 250;
constexpr std::size_t kSpareExtendedOffset = 252;

bool IsPredictive(Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

bool IsRaid0(Core::Device& drive) { return drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0); }

// The first failure's statuses stay in result.
void Keep(Core::OperationReturn& result, const Core::OperationReturn& failure) {
  if (result.IsSuccess()) result = failure;
}

void Fail(Core::OperationReturn& result, const char* why) {
  Common::DebugLog::Printf("%s", why);
  Keep(result, Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE));
}

// Where one map's form in use lies in a record of size bytes: the 16-byte
// form, or the extended form at the offset its field holds. False when the
// record places it outside itself.
bool LocateMapInUse(const std::uint8_t* record, std::size_t size, std::size_t bigOffset, std::size_t offsetField,
                    std::size_t mapBytes, bool extended, std::size_t& at) {
  if (!extended) {
    at = bigOffset;
    return true;
  }
  at = static_cast<std::size_t>(record[offsetField] | (record[offsetField + 1] << 8));
  return at <= size && size - at >= mapBytes;
}

class SpareModeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device || !device->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED,
                                              AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      return result;
    }
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    if (!Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableVLKScripting) {
      FilterConfiguredController configured;
      if (!TakeFilterResult(result, configured, device)) return result;
    }
    const bool predictive = IsPredictive(*device);
    const bool roaming = device->HasAttributeAndIs(AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED,
                                                   AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE);
    for (const Handle& arrayDevice : FindArrays(device)) {
      if (!result.IsAvailable()) break;
      Schema::Array* array = dynamic_cast<Schema::Array*>(arrayDevice.get());
      if (array != nullptr && predictive && !array->GetActiveSpareDriveMap().IsEmpty()) {
        for (const Handle& drive : FindLogicalDrives(arrayDevice))
          if (!IsRaid0(*drive)) result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE);
      }
      if (roaming && predictive) {
        for (const Handle& drive : FindLogicalDrives(device)) {
          const Handle parent = drive->GetParent();
          if (IsRaid0(*drive) && parent &&
              parent->HasAttributeAndIs(A::ATTR_NAME_SPARE_REBUILD_MODE, A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING))
            result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ROAMING_SPARE_ARRAY_HAS_RAID_0_DRIVE);
        }
      }
      if (result.IsAvailable() &&
          arrayDevice->HasAttributeAndIs(A::ATTR_NAME_IS_ARRAY_TRANSFORMING, A::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE))
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
    }
    return result;
  }
};

// One RAID 0 drive's record: the data map kept in its form in use, the
// spare map set to spares, every form not in use cleared.
void RemapDrive(BMICDevice& transport, const std::string& driveId, std::uint16_t number,
                const std::vector<std::uint8_t>& spares, bool extended, Core::OperationReturn& result,
                ChangeRecord* change, bool withUndo) {
  // Each drive's commands are sent whatever an earlier step gave: a
  // failure is recorded in result and the next drive follows. A drive
  // whose record could not be sensed is skipped, its failure recorded all
  // the same: its spares stay as they were, which a success would hide.
  Core::OperationReturn own(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  if (!ExecuteAndRecordCommand(sense, transport, own) || !own.IsSuccess()) return Keep(result, own);
  const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> sensed = sense.GetBuffer();
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sensed;
  std::uint8_t* bytes = record.bytes();
  const std::size_t size = record.size();
  if (bytes == nullptr || size < kSpareExtendedOffset + 2) return Fail(result, "The configuration record is too short");
  std::size_t dataAt = 0;
  std::size_t spareAt = 0;
  // The extended maps' places come from the controller: a map that would
  // reach outside the record fails this drive, and nothing is written. The
  // spare map, whose bytes are new, fails it too where it starts before
  // the end of its own offset field: written there its bytes would land on
  // the record's own fields (offset 240 with 256 drives replaces both
  // offset fields, and the record sent would place the maps elsewhere).
  if (!LocateMapInUse(bytes, size, kDataBigMap, kDataExtendedOffset, spares.size(), extended, dataAt) ||
      !LocateMapInUse(bytes, size, kSpareBigMap, kSpareExtendedOffset, spares.size(), extended, spareAt) ||
      (extended && spareAt < kSpareExtendedOffset + 2))
    return Fail(result, "A drive map of the configuration record lies outside the record");
  // The data map is read from its form in use, its other forms cleared,
  // and it is written back; then the spare map's other forms are cleared
  // and the new spares written. A data map lying over a cleared form
  // keeps its bytes; a spare form cleared over it does not.
  const std::vector<std::uint8_t> data(bytes + dataAt, bytes + dataAt + spares.size());
  std::memset(bytes + kDataWordMap, 0, kWordMapBytes);
  if (extended)
    std::memset(bytes + kDataBigMap, 0, kBigMapBytes);
  else
    std::memset(bytes + kDataExtendedOffset, 0, 2);
  std::memcpy(bytes + dataAt, data.data(), data.size());
  std::memset(bytes + kSpareWordMap, 0, kWordMapBytes);
  if (extended)
    std::memset(bytes + kSpareBigMap, 0, kBigMapBytes);
  else
    std::memset(bytes + kSpareExtendedOffset, 0, 2);
  std::memcpy(bytes + spareAt, spares.data(), spares.size());
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  Core::OperationReturn written(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!ExecuteAndRecordCommand(set, transport, written) || !written.IsSuccess()) return Keep(result, written);
  // A drive that already reported these spares in its map in use keeps
  // them: the write changed nothing of it, and is not told as a change.
  if (change == nullptr || std::memcmp(sensed.bytes() + spareAt, spares.data(), spares.size()) == 0) return;
  if (!withUndo) return change->Changed(driveId);
  BMICDevice* target = &transport;
  change->Changed(driveId, [target, number, sensed] {
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> back(number);
    back.SetBuffer(sensed);
    Core::OperationReturn undo(Ret::ATTR_VALUE_STATUS_SUCCESS);
    return ExecuteAndRecordCommand(back, *target, undo);
  });
}

}  // namespace

// Serves as `ApplySpareMapsToLogicalDrives`.
void UpdateRaid0SpareMaps(Core::Device& controller, Core::OperationReturn& result, bool clear,
                          ChangeRecord* change, bool withUndo) {
  BMICDevice* transport = dynamic_cast<BMICDevice*>(&controller);
  if (transport == nullptr) return Fail(result, "The controller takes no controller commands");
  const std::uint16_t width = transport->GetMaxPhysicalDrivesSupported();
  const bool extended = width > kBigMapDrives;
  const std::size_t mapBytes = extended ? (static_cast<std::size_t>(width) + 7) / 8 : kBigMapBytes;
  for (const Handle& arrayDevice : FindArrays(controller.GetSelf())) {
    Schema::Array* array = dynamic_cast<Schema::Array*>(arrayDevice.get());
    if (array == nullptr) continue;
    std::vector<std::uint8_t> spares(mapBytes, 0);
    if (!clear) {
      const PhysicalDriveMap& map = array->GetSpareDriveMap();
      std::memcpy(spares.data(), map.GetBytes(), std::min(mapBytes, map.GetByteCount()));
    }
    for (const Handle& drive : FindLogicalDrives(arrayDevice)) {
      if (!IsRaid0(*drive) || !drive->HasAttribute(LD::ATTR_NAME_STATUS) ||
          drive->GetValueFor(LD::ATTR_NAME_STATUS) == Interface::StorageMod::LogicalDrive::ATTR_VALUE_STATUS_FAILED)
        continue;
      RemapDrive(*transport, drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID),
                 Schema::LogicalDrive::GetDriveNumber(*drive), spares, extended, result, change, withUndo);
    }
  }
}

void WriteSetSpareMode::ResetToLegacy(Schema::ArrayController& controller, Core::OperationReturn& result,
                                      ChangeRecord& change) {
  if (IsPredictive(controller)) ToggleSpareMode(controller, result, &change);
}

void WriteSetSpareMode::ToggleSpareMode(Schema::ArrayController& controller, Core::OperationReturn& result,
                                        ChangeRecord* outer) {
  ControllerParameterBlock block;
  if (!SenseControllerParameterBlock(controller, result, block)) return;
  if (block.bytes() == nullptr || block.size() <= kDriveConfigurationFlags)
    return Fail(result, "The controller parameter block is too short to hold the spare mode");
  const ControllerParameterBlock sensed = block;
  std::uint8_t& flags = block.bytes()[kDriveConfigurationFlags];
  const bool turningOn = (flags & kPredictiveSpareRebuild) == 0;
  flags = static_cast<std::uint8_t>(flags ^ kPredictiveSpareRebuild);
  // What the controller took is recorded, so that a failure midway names
  // the controller and the drives left changed. Only as a step of a larger
  // change (outer) do the steps carry a write-back, run should it fail;
  // the operation itself writes nothing back.
  ChangeRecord steps;
  const bool withUndo = outer != nullptr;
  Schema::ArrayController* target = &controller;
  auto writeMode = [&] {
    // Sent whatever the map writes gave; their first failure stays the result.
    Core::OperationReturn own(Ret::ATTR_VALUE_STATUS_SUCCESS);
    const bool sent = SetControllerParameterBlock(controller, block, own);
    Keep(result, own);
    if (!sent) return;
    const std::string id = controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    if (!withUndo) return steps.ChangedSetting(id, ChangeRecord::kWhatSpareActivation);
    steps.ChangedSetting(id, ChangeRecord::kWhatSpareActivation, [target, sensed] {
      Core::OperationReturn undo(Ret::ATTR_VALUE_STATUS_SUCCESS);
      return SetControllerParameterBlock(*target, sensed, undo);
    });
  };
  // The RAID 0 drives get the spares after the mode is set, whatever the
  // set gave, and lose them before the mode is cleared.
  if (turningOn) {
    writeMode();
    UpdateRaid0SpareMaps(controller, result, false, &steps, withUndo);
  } else {
    UpdateRaid0SpareMaps(controller, result, true, &steps, withUndo);
    writeMode();
  }
  if (!result.IsSuccess())
    steps.Fail(result);
  else if (outer != nullptr)
    steps.JoinInto(*outer);
}

Core::OperationReturn WriteSetSpareMode::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_SPARE_MODE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_SPARE_MODE, result);
    return result;
  }
  const std::string value = GetArgument(Config::ATTR_NAME_SPARE_MODE);
  const bool predictive = IsPredictive(controller);
  if (value == Config::ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD) {
    if (!predictive) ToggleSpareMode(controller, result);
  } else if (value == Config::ATTR_VALUE_SPARE_MODE_LEGACY) {
    if (predictive) ToggleSpareMode(controller, result);
  } else {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Config::ATTR_NAME_SPARE_MODE, result);
  }
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetSpareMode::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  using ParameterCapabilities::AddValue;
  using ParameterCapabilities::ListParameter;
  const bool predictive = device && IsPredictive(*device);
  ParameterCapabilities::Handle root(new Core::Capability());
  ParameterCapabilities::Handle mode = ListParameter(Config::ATTR_NAME_SPARE_MODE);
  AddValue(mode, Config::ATTR_VALUE_SPARE_MODE_LEGACY, true, !predictive);
  AddValue(mode, Config::ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD, false, predictive);
  root->AddChild(mode);
  return root;
}

std::string WriteSetSpareMode::nameImpl() const { return Config::OPERATION_WRITE_SET_SPARE_MODE; }

Common::shared_ptr<Core::Filter> WriteSetSpareMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SpareModeFilter());
}

}  // namespace Operations
