#include "operations/info/read_device_led_info.h"

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/structure_bytes.h"

namespace Operations {
namespace {

constexpr std::size_t kDuration = 0;
constexpr std::size_t kElapsed = 4;
constexpr std::size_t kMaintenanceFlags = 8;
constexpr std::size_t kMaintenanceFlagsWidth = 256;
constexpr std::size_t kOffsetToExtendedMaintenanceFlags = 264;
constexpr std::uint16_t kShortDriveLimit = 128;

// The drives whose identify flag byte is set: the first min(limit, 256)
// bytes of the flags for up to 128 drives, else limit bytes at the offset
// the answer names, which must lie inside the answer.
unsigned CountIdentifying(const StructureBytes& answer, std::uint16_t limit) {
  std::size_t at = kMaintenanceFlags;
  std::size_t count = limit < kMaintenanceFlagsWidth ? limit : kMaintenanceFlagsWidth;
  if (limit > kShortDriveLimit) {
    at = answer.U16(kOffsetToExtendedMaintenanceFlags);
    count = limit;
    if (at + count > answer.Size()) return 0;
  }
  unsigned identifying = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (answer.U8(at + i) != 0) ++identifying;
  return identifying;
}

}  // namespace

std::string ReadDeviceLEDInfo::nameImpl() const {
  return Interface::StorageMod::ArrayController::OPERATION_READ_DEVICE_LED_INFO;
}

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result;
  SenseControllerCommand<SenseMaintenanceTrait> sense;
  sense.SetBypassCache(true);
  sense.SetNoCacheStore(true);
  if (!ExecuteAndRecordCommand(sense, controller, result)) return result;
  const StructureBytes answer(sense.GetBuffer());
  BMICDevice& transport = controller;
  const std::uint16_t reported = transport.GetMaxPhysicalDrives();
  const std::uint16_t limit = reported == 0 ? kShortDriveLimit : reported;
  const std::uint32_t duration = answer.U32(kDuration);
  result.SetAttribute(Core::Attribute(kOriginalDuration, std::to_string(duration)));
  if (duration != 0) result.SetAttribute(Core::Attribute(kElapsedDuration, std::to_string(answer.U32(kElapsed))));
  result.SetAttribute(Core::Attribute(kDevicesIdentifying, std::to_string(CountIdentifying(answer, limit))));
  return result;
}

}  // namespace Operations
