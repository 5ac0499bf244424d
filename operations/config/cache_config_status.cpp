#include "operations/config/cache_config_status.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/protocol_devices.h"
#include "common/debug_log.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::uint32_t kShortMapDrives = 32;
constexpr std::size_t kShortMapBytes = 4;
constexpr std::size_t kExtendedMapOffset = 9;

}  // namespace

void SenseCacheConfigStatus(Core::OperationReturn& result, const Common::shared_ptr<Core::Device>& controller,
                            bool enable, const std::vector<std::uint16_t>& logicalDrives) {
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  if (transport == nullptr) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return;
  }
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
  if (!ExecuteAndRecordCommand(sense, *transport, result)) return;
  if (logicalDrives.empty()) return;

  const std::uint32_t limit = transport->GetMaxLogicalDrivesSupported();
  Common::copy_ptr<_CACHE_CONFIG_STATUS> record = sense.GetBuffer();
  unsigned char* bytes = record.bytes();
  const std::size_t size = record.size();
  DriveMap map(0);
  if (!CacheDisabledMapView::Read(bytes, size, limit, map)) {
    Common::DebugLog::Printf("The cache configuration's logical-drive map lies outside its record");
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return;
  }
  for (std::uint16_t number : logicalDrives) {
    if (number >= map.GetCapacity()) {
      Common::DebugLog::Printf("Logical drive %u lies beyond the cache configuration's map",
                               static_cast<unsigned>(number));
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      return;
    }
    if (enable) {
      map.Clear(number);
    } else {
      map.Set(number);
    }
  }
  if (!CacheDisabledMapView::Write(map, limit, bytes, size)) {
    Common::DebugLog::Printf("The cache configuration's logical-drive map lies outside its record");
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return;
  }
  if (limit > kShortMapDrives) {
    std::memset(bytes, 0, kShortMapBytes);
  } else {
    // A short map read by a controller that also names an extended one:
    // the extended one no longer holds, the short one does.
    std::uint16_t extended = 0;
    std::memcpy(&extended, bytes + kExtendedMapOffset, sizeof extended);
    if (extended != 0 && extended < size) std::memset(bytes + kExtendedMapOffset, 0, sizeof extended);
  }
  SetControllerCommand<SetControllerCacheConfigStatusTrait> set;
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, *transport, result);
}

}  // namespace Operations
