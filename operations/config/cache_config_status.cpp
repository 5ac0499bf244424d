#include "operations/config/cache_config_status.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/protocol_devices.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::uint32_t kShortMapDrives = 32;
constexpr std::size_t kShortMapBytes = 4;
constexpr std::size_t kDisableFlag = 8;
constexpr std::size_t kExtendedMapOffset = 9;

}  // namespace

bool IsCacheableLogicalDrive(const Core::Device& drive) {
  const bool data = drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) ||
                    drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                            LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY);
  return data &&
         !drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN) &&
         !drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS);
}

bool HasCachingLogicalDrive(const Common::shared_ptr<Core::Device>& controller) {
  for (const auto& array : FindArrays(controller))
    for (const auto& drive : FindLogicalDrives(array))
      if (drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) ||
          drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
        return true;
  return false;
}

DriveMap NewAcceleratorMap(std::uint32_t slots) {
  return DriveMap(slots > kShortMapDrives ? (slots + 7) / 8 : kShortMapBytes);
}

void MarkEnabledAccelerators(const Common::shared_ptr<Core::Device>& controller, DriveMap& map, bool all) {
  for (const auto& drive : FindLogicalDrives(controller)) {
    if (!drive->HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER)) continue;
    if (!all && IsCacheableLogicalDrive(*drive)) continue;
    if (!drive->HasAttributeAndIs(LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED)) continue;
    const auto number = Common::StringToNumber<std::uint16_t>(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    if (number < map.GetCapacity()) map.Set(number);
  }
}

bool WriteAcceleratorMap(const DriveMap& enabled, std::uint32_t slots, std::uint8_t* record, std::size_t size) {
  if (record == nullptr || size <= kExtendedMapOffset + 1) return false;
  const bool allOff = enabled.GetByteCount() == 0 || enabled.IsEmpty();
  DriveMap disabled(enabled.GetByteCount());
  for (std::size_t i = 0; i < disabled.GetByteCount(); ++i)
    disabled.GetBytes()[i] = static_cast<std::uint8_t>(allOff ? 0xFF : ~enabled.GetBytes()[i]);
  std::vector<std::uint8_t> copy(record, record + size);
  copy[kDisableFlag] = allOff ? 1 : 0;
  if (!CacheDisabledMapView::Write(disabled, slots, copy.data(), copy.size())) return false;
  std::memcpy(record, copy.data(), size);
  return true;
}

Core::OperationReturn SenseCacheConfigStatus(const Common::shared_ptr<Core::Device>& controller, bool enable,
                                             const std::vector<std::uint16_t>& logicalDrives) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  if (transport == nullptr) {
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
  if (!ExecuteAndRecordCommand(sense, *transport, result)) return result;

  const std::uint32_t slots = transport->GetMaxLogicalDrivesSupported();
  Common::copy_ptr<_CACHE_CONFIG_STATUS> record = sense.GetBuffer();
  DriveMap map = NewAcceleratorMap(slots);
  MarkEnabledAccelerators(controller, map, true);
  for (std::uint16_t number : logicalDrives) {
    if (number >= map.GetCapacity()) continue;
    if (enable) {
      map.Set(number);
    } else {
      map.Clear(number);
    }
  }
  // An extended-map offset whose map runs past the record (510 on a
  // 64-slot controller: 8 bytes from 510 in 512) would be copied past the
  // buffer: nothing is sent and the update fails.
  if (!WriteAcceleratorMap(map, slots, record.bytes(), record.size())) {
    Common::DebugLog::Printf("The cache configuration's logical-drive map lies outside its record");
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  SetControllerCommand<SetControllerCacheConfigStatusTrait> set;
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, *transport, result);
  return result;
}

}  // namespace Operations
