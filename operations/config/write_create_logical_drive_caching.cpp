// The SSD-caching part of WriteCreateLogicalDrive: the strip size of a
// caching drive, the LU_CACHE_CREATE record built from the caching
// arguments, and the binding of the new caching drive to the drive it
// caches.

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/ssd_cache_commands.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/device_finder.h"
#include "operations/config/cache_config_status.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/config/write_manage_ssd_caching.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;

// LU_CACHE_CREATE.
constexpr std::size_t kAlgorithm = 3;          // bCachingAlgorithm
constexpr std::size_t kWritePolicy = 4;        // bWritePolicy
constexpr std::size_t kPrimaryUnit = 5;        // wPrimaryLUN, u16
constexpr std::size_t kLineSize = 7;           // dwCacheLineSizeBlocks, u32
constexpr std::size_t kMaxWriteCommands = 11;  // bMaxWriteCommands
constexpr std::size_t kMaxReadCommands = 12;   // bMaxReadCommands
constexpr std::size_t kWarmDepth = 75;         // bWarmDepth
constexpr std::uint64_t kSmallestCachingDrive = 0x2000000;  // blocks

struct Choice {
  const char* value;
  std::uint32_t code;
};
using Algorithm = SetSSDCacheConfigCreate;
const Choice kAlgorithms[] = {{LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING, Algorithm::kHashing},
                              {LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING2, Algorithm::kHashing2},
                              {LD::ATTR_VALUE_CACHE_ALGORITHM_REGIONAL, Algorithm::kRegional},
                              {LD::ATTR_VALUE_CACHE_ALGORITHM_SIMPLE, Algorithm::kSimple}};
const Choice kLineSizes[] = {{LD::ATTR_VALUE_CACHE_LINE_SIZE_32, 32},
                                 {LD::ATTR_VALUE_CACHE_LINE_SIZE_64, 64},
                                 {LD::ATTR_VALUE_CACHE_LINE_SIZE_128, 128},
                                 {LD::ATTR_VALUE_CACHE_LINE_SIZE_256, 256},
                                 {LD::ATTR_VALUE_CACHE_LINE_SIZE_512, 512}};
const Choice kWritePolicies[] = {{LD::ATTR_VALUE_CACHE_WRITE_POLICY_READONLY, 1},
                                     {LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH, 2},
                                     {LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK, 3}};

template <std::size_t N>
bool Lookup(const Choice (&table)[N], const std::string& value, std::uint32_t& code) {
  for (const Choice& choice : table)
    if (value == choice.value) {
      code = choice.code;
      return true;
    }
  return false;
}

void Put16(unsigned char* at, std::uint16_t value) { std::memcpy(at, &value, sizeof value); }
void Put32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

// Turns the controller cache on for drive number in a sensed cache
// configuration, the way a new drive's accelerator setting does without the
// single-drive form; the caching drive keeps the setting its accelerator
// step gave it.
bool EnableCacheFor(Common::copy_ptr<_CACHE_CONFIG_STATUS>& record, std::uint32_t limit, std::uint16_t number) {
  unsigned char* bytes = record.bytes();
  const std::size_t size = record.size();
  DriveMap disabled(0);
  if (!CacheDisabledMapView::Read(bytes, size, limit, disabled)) return false;
  DriveMap enabled(disabled.GetByteCount());
  if (record->bDisableFlag == 0)
    for (std::size_t i = 0; i < enabled.GetByteCount(); ++i)
      enabled.GetBytes()[i] = static_cast<std::uint8_t>(~disabled.GetBytes()[i]);
  enabled.Set(number);
  return WriteAcceleratorMap(enabled, limit, bytes, size);
}

}  // namespace

std::uint16_t WriteCreateLogicalDrive::CachingStripSize(const std::string& raid, std::uint32_t dataDrives,
                                                        std::uint32_t maxSafeFullStripe, std::uint16_t sensed) {
  if (raid == LD::ATTR_VALUE_RAID_0 || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10 ||
      raid == LD::ATTR_VALUE_RAID_1VOZ)
    return 128;
  if (raid != LD::ATTR_VALUE_RAID_5) return sensed;
  // One parity drive's worth; with a single data drive no strip doubles
  // its way past the full stripe, so there is none.
  if (dataDrives < 2) return 0;
  const std::uint32_t d = dataDrives - 1;
  const std::uint32_t half = maxSafeFullStripe > 65 ? 32 : maxSafeFullStripe / 2;
  if (half < 8 * d) return 16;
  std::uint32_t strip = 16;
  while (strip * d <= half) strip *= 2;
  return static_cast<std::uint16_t>(2 * strip);
}

bool WriteCreateLogicalDrive::BuildCacheCreateRecord(Schema::Array& array, std::uint16_t primary,
                                                     Common::copy_ptr<BmicBytes<512>>& record,
                                                     Core::OperationReturn& result) {
  const Handle controller = FindParentArrayController(array.GetSelf());
  if (!controller) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return false;
  }
  InitCachingInfo(controller);
  const bool firstVersion = controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) == "1";
  unsigned char* bytes = record.bytes();
  std::memset(bytes, 0, record.size());
  std::uint32_t algorithm = firstVersion ? Algorithm::kHashing : Algorithm::kHashing2;
  std::uint32_t lineSize = 128;
  std::uint32_t policy = 2;
  std::uint32_t code = 0;
  auto invalid = [&](const char* argument) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, argument, result);
  };
  if (HasArgument(LD::ATTR_NAME_CACHE_ALGORITHM)) {
    if (Lookup(kAlgorithms, GetArgument(LD::ATTR_NAME_CACHE_ALGORITHM), code))
      algorithm = code;
    else
      invalid(LD::ATTR_NAME_CACHE_ALGORITHM);
  }
  if (HasArgument(LD::ATTR_NAME_CACHE_LINE_SIZE)) {
    // A size not in the list is refused and leaves the default of 128 blocks.
    if (Lookup(kLineSizes, GetArgument(LD::ATTR_NAME_CACHE_LINE_SIZE), code))
      lineSize = code;
    else
      invalid(LD::ATTR_NAME_CACHE_LINE_SIZE);
    if (lineSize > CachingLineCount(static_cast<std::uint8_t>(algorithm))) invalid(LD::ATTR_NAME_CACHE_LINE_SIZE);
  }
  if (HasArgument(LD::ATTR_NAME_CACHE_WRITE_POLICY)) {
    if (Lookup(kWritePolicies, GetArgument(LD::ATTR_NAME_CACHE_WRITE_POLICY), code))
      policy = code;
    else
      invalid(LD::ATTR_NAME_CACHE_WRITE_POLICY);
  }
  std::uint8_t commands[2] = {0, 0};
  const char* const commandArguments[2] = {LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, LD::ATTR_NAME_MAX_LU_READ_COMMANDS};
  for (int i = 0; i < 2; ++i) {
    if (!HasArgument(commandArguments[i])) continue;
    if (!WriteManageSSDCaching::ReadCommandLimit(GetArgument(commandArguments[i]), commands[i]))
      invalid(commandArguments[i]);
  }
  const std::uint64_t blocks = Common::StringToNumber<unsigned long long>(GetArgument(LD::ATTR_NAME_USEABLE_BLOCKS));
  // The limit is the default algorithm's largest cache volume, whichever
  // algorithm was chosen: the new drive is the cache volume.
  if (blocks > MaxCacheVolumeSize(firstVersion ? 1 : 2) || blocks < kSmallestCachingDrive)
    invalid(LD::ATTR_NAME_USEABLE_BLOCKS);
  if (!result.IsSuccess()) return false;
  bytes[kAlgorithm] = static_cast<unsigned char>(algorithm);
  bytes[kWritePolicy] = static_cast<unsigned char>(policy);
  Put16(bytes + kPrimaryUnit, primary);
  Put32(bytes + kLineSize, lineSize);
  bytes[kMaxWriteCommands] = commands[0];
  bytes[kMaxReadCommands] = commands[1];
  bytes[kWarmDepth] = 3;
  return true;
}

bool WriteCreateLogicalDrive::ConfigureSSDCaching(Schema::Array& array, std::uint16_t primary, std::uint16_t number,
                                                  Core::OperationReturn& result) {
  Common::copy_ptr<BmicBytes<512>> create;
  if (!BuildCacheCreateRecord(array, primary, create, result)) return false;
  Handle lun;
  if (const Handle parent = FindParentController(array.GetSelf())) {
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(std::to_string(primary))));
    lun = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Schema::LogicalDrive* target = dynamic_cast<Schema::LogicalDrive*>(lun.get());
  if (target == nullptr) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE, result);
    return false;
  }
  // The drive cached gets the controller cache, all of it for writing.
  // Should the pair then not be made, the cache stays so: nothing writes
  // it back.
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
  ChangeRecord change;
  const std::string controllerId = [&] {
    const Handle parent = FindParentController(array.GetSelf());
    return parent ? parent->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) : std::string();
  }();
  if (ExecuteAndRecordCommand(sense, array, result)) {
    Common::copy_ptr<_CACHE_CONFIG_STATUS> edited = sense.GetBuffer();
    // A map past the record fails the pairing, nothing sent: trusted, an
    // extended-map offset of 508 on a 64-drive controller would write past
    // the 512-byte record.
    if (!EnableCacheFor(edited, array.GetMaxLogicalDrivesSupported(), primary)) {
      Common::DebugLog::Printf("The cache configuration's logical-drive map lies outside its record");
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      return false;
    }
    edited->wReadCacheSize = 0;
    edited->wWriteCacheSize = edited->wTotalMemorySize;
    SetControllerCommand<SetControllerCacheConfigStatusTrait> set;
    set.SetBuffer(edited);
    if (ExecuteAndRecordCommand(set, array, result) && result.IsSuccess())
      change.ChangedSetting(controllerId, ChangeRecord::kWhatCacheRatio);
  }
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> again;
  if (ExecuteAndRecordCommand(again, array, result) && again.GetBuffer()->bDisableFlag != 0) {
    Common::copy_ptr<_CACHE_CONFIG_STATUS> enabled = again.GetBuffer();
    enabled->bDisableFlag = 0;
    SetControllerCommand<SetControllerCacheConfigStatusTrait> set;
    set.SetBuffer(enabled);
    ExecuteAndRecordCommand(set, array, result);
  }
  SetSSDCacheConfigCreate bind(number);
  bind.SetBuffer(create);
  ExecuteAndRecordCommand(bind, *target, result);
  // The drive cached is paired from here on: an interruption names it.
  if (result.IsSuccess()) change.Changed(lun->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  // A pair not made says what it left changed.
  if (!result.IsSuccess()) change.Fail(result);
  return result.IsSuccess();
}

}  // namespace Operations
