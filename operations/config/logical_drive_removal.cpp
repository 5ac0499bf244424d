#include "operations/config/logical_drive_removal.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/ssd_cache_commands.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/sort_devices_by_attribute.h"
#include "schema/logical_drive_removal.h"

namespace Operations {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<Handle> Handles;

constexpr std::size_t kAssignedDrives = 10;  // _LOGICAL_DRIVE_CONFIG wAssignedDrives
constexpr std::size_t kPrimaryBootVolume = 156;    // _CONTROLLER_PARAMETERS, 16 bytes
constexpr std::size_t kSecondaryBootVolume = 172;  // 16 bytes
constexpr std::size_t kVolumeIdBytes = 16;

Core::Attribute TypeIs(const char* type) { return Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(type)); }

Handles LogicalDrivesByOffset(Core::Device& scope) {
  Handles drives = FindDevices(scope.GetSelf(), {TypeIs(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)});
  SortDevicesByAttribute<unsigned long long>(drives.begin(), drives.end(), SortKey(LD::ATTR_NAME_DATA_OFFSET, true));
  return drives;
}

Handles CacheArrays(Core::Device& scope) {
  return FindDevices(scope.GetSelf(), {TypeIs(A::ATTR_VALUE_TYPE_ARRAY),
                                       Core::Attribute(A::ATTR_NAME_ARRAY_TYPE, Core::AttributeValue(A::ATTR_VALUE_ARRAY_TYPE_CACHE))});
}

bool IsPrimary(Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
}
bool IsCache(Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
}

void Fail(Core::OperationReturn& result, const char* why) {
  Common::DebugLog::Printf("%s", why);
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
}

// The logical drive numbered number below controller.
Schema::LogicalDrive* FindNumbered(const Handle& controller, const std::string& number) {
  if (!controller) return nullptr;
  for (const Handle& drive : FindDevices(controller, {TypeIs(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE),
                                                      Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(number))}))
    if (Schema::LogicalDrive* typed = dynamic_cast<Schema::LogicalDrive*>(drive.get())) return typed;
  return nullptr;
}

// Clears drive's unique identifier from the controller's boot volumes into
// result. A refused sense or write of the parameters leaves the boot
// setting as it was and does not stop the removal: the volume goes all the
// same. The refusal still ends the deletion in failure once every volume
// is removed: told as done, a controller that refused the write would be
// reported as having taken it (a failure reported as success). A boot
// setting cleared for a volume whose removal is then refused stays
// cleared, and the error says so.
void ClearBootVolume(Schema::LogicalDrive& drive, const Handle& controller, ChangeRecord& change,
                     Core::OperationReturn& result) {
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  if (transport == nullptr) return;
  const std::string text = drive.GetValueFor(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  std::uint8_t id[kVolumeIdBytes] = {};
  const std::size_t count = text.size() >= 2 * kVolumeIdBytes ? kVolumeIdBytes : text.size() / 2;
  for (std::size_t i = 0; i < count; ++i) id[i] = Common::HexStringToByte(text.substr(2 * i, 2));
  SenseControllerCommand<SenseControllerParametersTrait> sense;
  if (!ExecuteAndRecordCommand(sense, *transport, result) || !result.IsSuccess()) return;
  Common::copy_ptr<_CONTROLLER_PARAMETERS> parameters = sense.GetBuffer();
  unsigned char* bytes = parameters.bytes();
  if (bytes == nullptr || parameters.size() < kSecondaryBootVolume + kVolumeIdBytes) return;
  bool changed = false;
  for (std::size_t at : {kPrimaryBootVolume, kSecondaryBootVolume}) {
    if (std::memcmp(bytes + at, id, kVolumeIdBytes) == 0) {
      std::memset(bytes + at, 0, kVolumeIdBytes);
      changed = true;
    }
  }
  if (!changed) return;
  SetControllerCommand<SetControllerParametersTrait> set;
  set.SetBuffer(parameters);
  if (!ExecuteAndRecordCommand(set, *transport, result) || !result.IsSuccess()) return;
  change.ChangedSetting(controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kWhatBootVolumes);
}

// Removes drive, its signatures invalidated and its boot volume entries
// cleared first. When the removal fails, the signature blocks are written
// back and the cleared boot entries are told in change.
// A refused boot-setting command goes into settingResult (the first one
// kept), not into result.
void RemoveVolume(Schema::LogicalDrive& drive, const Handle& controller, Core::OperationReturn& result,
                  Core::OperationReturn& settingResult, ChangeRecord& change) {
  ChangeRecord own;
  const std::string driveId = drive.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  const bool invalidate = !IsCache(drive) && Schema::LogicalDrive::IsStatusUsable(drive);
  if (invalidate) {
    // The blocks the invalidation changes are read first and written back
    // when the removal is refused: the volume then stays with its data,
    // and left invalidated its partitions would be lost to the host (ld 4
    // of delete-lab, with a boot signature and GPT headers, deleted with
    // its 0x51 refused; nothing else restores GPT headers).
    InvalidateSignatures(drive, own);
  }
  if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED,
                                                  AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE) &&
      drive.HasAttribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) {
    Core::OperationReturn setting(Ret::ATTR_VALUE_STATUS_SUCCESS);
    ClearBootVolume(drive, controller, own, setting);
    if (!setting.IsSuccess() && settingResult.IsSuccess()) settingResult = setting;
  }
  result = DeleteConfiguration(drive);
  if (result.IsSuccess()) {
    // A cached volume told before as having lost its pair is now deleted.
    change.ChangedAfterAll(driveId);
    return;
  }
  own.FailInto(change);
}

// The primaries of drives in the order their cache logical drives lie in
// the cache array (highest first), then the other drives. False when a
// cache logical drive at the end of the cache array serves no primary of
// drives.
bool PairOrder(Core::Device& scope, Handles& drives) {
  std::vector<std::string> primaries;
  std::map<std::string, Handle> byNumber;
  Handles others;
  for (const Handle& drive : drives) {
    if (IsPrimary(*drive)) {
      const std::string number = drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
      primaries.push_back(number);
      byNumber[number] = drive;
    } else {
      others.push_back(drive);
    }
  }
  if (primaries.empty()) return true;
  const Handle controller = FindParentController(scope.GetSelf());
  if (!controller) return true;
  const Handles cacheArrays = CacheArrays(*controller);
  if (cacheArrays.empty()) return true;
  Handles ordered;
  for (const Handle& cache : LogicalDrivesByOffset(*cacheArrays.front())) {
    if (ordered.size() >= primaries.size()) break;
    const auto primary = byNumber.find(cache->GetValueFor(LD::ATTR_NAME_PRIMARY_LUN));
    if (primary == byNumber.end()) return false;
    ordered.push_back(primary->second);
  }
  // A primary named by no cache logical drive reached is left out: this
  // deletion does not remove it.
  ordered.insert(ordered.end(), others.begin(), others.end());
  drives = ordered;
  return true;
}

}  // namespace

void InvalidateSignatures(Schema::LogicalDrive& drive, ChangeRecord& change) {
  const Schema::SignatureBlocks saved = Schema::SaveSignatureBlocks(drive);
  Schema::LogicalDrive::InvalidateBootSignature(drive);
  Schema::LogicalDrive::InvalidateGptHeaders(drive);
  // A volume without signatures has nothing written, and nothing to put
  // back. A block the saving could not read may have been invalidated
  // all the same (read again by the invalidation): the write-back then
  // fails, so that the error names the signatures.
  if (!saved.complete || Schema::HoldsSignatures(saved)) {
    Schema::LogicalDrive* target = &drive;
    change.ChangedSetting(drive.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kWhatSignatureBlocks,
                          [target, saved] { return Schema::RestoreSignatureBlocks(*target, saved) && saved.complete; });
  }
}

Core::OperationReturn DeleteConfiguration(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  if (!ExecuteAndRecordCommand(sense, drive, result)) return result;
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
  if (record.bytes() == nullptr || record.size() < kAssignedDrives + 2) {
    Fail(result, "The configuration record is too short to hold its drive count");
    return result;
  }
  std::memset(record.bytes() + kAssignedDrives, 0, 2);
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, drive, result);
  return result;
}

bool DestroyCacheAssociation(Schema::LogicalDrive& drive, bool forced, Core::OperationReturn& destroyed) {
  const std::uint32_t mode = forced ? SetSSDCacheDestroy::kForced : SetSSDCacheDestroy::kSafe;
  if (IsPrimary(drive)) {
    SetSSDCacheDestroy destroy(Common::StringToNumber<std::uint16_t>(drive.GetValueFor(LD::ATTR_NAME_CACHE_LUN)), mode);
    ExecuteAndRecordCommand(destroy, drive, destroyed);
    return true;
  }
  if (IsCache(drive)) {
    SetSSDCacheDestroy destroy(Schema::LogicalDrive::GetDriveNumber(drive), mode);
    ExecuteAndRecordCommand(destroy, drive, destroyed);
  }
  return false;
}

namespace {

// DeleteLogicalDrives into change: each volume removed, each cache pair
// broken, and what a failed removal could not put back.
// A refused boot-setting command goes into settingResult.
void DeleteInto(Core::OperationReturn& result, Core::Device& scope, bool forced, bool nested, ChangeRecord& change,
                Core::OperationReturn& settingResult) {
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Handles drives = LogicalDrivesByOffset(scope);
  const Handles cacheArrays = CacheArrays(scope);
  if (!cacheArrays.empty()) {
    const Handle& cacheArray = cacheArrays.front();
    if (scope.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) != cacheArray->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)) {
      // The cache array goes first, then each data array, whatever the
      // arrays before it met (a refused destroy leaves a pair whole, and
      // the controller then refuses to remove either half of it). The
      // first failure is still the result: dropped, "ctrl slot=1 delete"
      // with the removal of a cache logical drive refused would end 0 with
      // that drive kept, a controller failure told as success.
      DeleteInto(result, *cacheArray, forced, false, change, settingResult);
      for (auto it = scope.ChildrenBegin(); it != scope.ChildrenEnd(); ++it) {
        const Handle child = *it;
        if (!child || !child->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY) ||
            child->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE))
          continue;
        Core::OperationReturn nestedResult(Ret::ATTR_VALUE_STATUS_SUCCESS);
        DeleteInto(nestedResult, *child, forced, true, change, settingResult);
        if (result.IsSuccess() && !nestedResult.IsSuccess()) result = nestedResult;
      }
      return;
    }
  }
  const bool isArray = scope.HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY);
  if (isArray && !nested && !PairOrder(scope, drives)) {
    Fail(result, "The cache logical drives of this array's cached volumes are not the last of the cache array");
    return;
  }
  const Handle controller = FindParentArrayController(scope.GetSelf());
  if (!nested) {
    for (const Handle& handle : drives) {
      // A failure here still ends in the rescan below: a pair may be broken.
      if (!result.IsSuccess()) break;
      Schema::LogicalDrive* drive = dynamic_cast<Schema::LogicalDrive*>(handle.get());
      if (drive == nullptr || drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED))
        continue;
      // A refused destroy does not stop the deletion: the controller then
      // refuses to remove either half of the pair still whole.
      Core::OperationReturn destroyed(Ret::ATTR_VALUE_STATUS_SUCCESS);
      if (!DestroyCacheAssociation(*drive, forced, destroyed)) {
        // A cache logical drive's own destroy breaks its pair as well: it
        // and its volume are told so should a removal then be refused
        // ("ctrl slot=1 delete forced override" with the first removal of
        // the cache array refused keeps logicaldrive 7 and 8, unpaired).
        if (IsCache(*drive) && destroyed.IsSuccess()) {
          change.ChangedHow(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kHowCacheUnpaired);
          if (Schema::LogicalDrive* primary = FindNumbered(controller, drive->GetValueFor(LD::ATTR_NAME_PRIMARY_LUN)))
            change.ChangedHow(primary->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kHowCachePairBroken);
        }
        continue;
      }
      // The controller has no command that pairs a volume with its cache
      // again, so a broken pair stays broken when a later step fails.
      if (destroyed.IsSuccess())
        change.ChangedHow(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kHowCachePairBroken);
      Schema::LogicalDrive* cache = FindNumbered(controller, drive->GetValueFor(LD::ATTR_NAME_CACHE_LUN));
      if (cache == nullptr) continue;
      const std::string cacheId = cache->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
      // The cache logical drive lost its pair with the volume's: so it is
      // told should the deletion below be refused or interrupted.
      if (destroyed.IsSuccess()) change.ChangedHow(cacheId, ChangeRecord::kHowCacheUnpaired);
      // A refused removal of the cache logical drive stops the deletion and
      // is its result. Dropped, as the steps have it, "ld 6 delete" with the
      // cache drive's removal refused would end 0 with no word of the cache
      // logical drive the controller kept: a controller failure told as
      // success.
      result = DeleteConfiguration(*cache);
      if (result.IsSuccess()) change.ChangedAfterAll(cacheId);
    }
  }
  for (const Handle& handle : drives) {
    if (!result.IsSuccess()) break;
    Schema::LogicalDrive* drive = dynamic_cast<Schema::LogicalDrive*>(handle.get());
    if (drive != nullptr) RemoveVolume(*drive, controller, result, settingResult, change);
  }
  if (controller && WriteBusRescanType::IsBusRescanEnabled()) {
    SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get());
    if (scsi != nullptr) scsi->Rescan();
  }
}

}  // namespace

void DeleteLogicalDrives(Core::OperationReturn& result, Core::Device& scope, bool forced, bool nested) {
  ChangeRecord change;
  DeleteLogicalDrives(result, scope, forced, nested, change);
  if (!result.IsSuccess()) change.Fail(result);
}

void DeleteLogicalDrives(Core::OperationReturn& result, Core::Device& scope, bool forced, bool nested,
                         ChangeRecord& change) {
  for (const Handle& drive : FindDevices(scope.GetSelf(), {TypeIs(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)}))
    change.Plan(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  Core::OperationReturn settingResult(Ret::ATTR_VALUE_STATUS_SUCCESS);
  DeleteInto(result, scope, forced, nested, change, settingResult);
  if (result.IsSuccess() && !settingResult.IsSuccess()) result = settingResult;
}

}  // namespace Operations
