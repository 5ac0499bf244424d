/*
 * Sends one sense command that bypasses the cache and turns the answer into result attributes,
 * reading the blink times directly and counting the marked drives.
 */
#include "operations/info/read_device_led_info.h"

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/maintenance_flags.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

std::string ReadDeviceLEDInfo::nameImpl() const {
  return Interface::StorageMod::ArrayController::OPERATION_READ_DEVICE_LED_INFO;
}

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result;
  SenseControllerCommand<SenseMaintenanceTrait> sense;
  // The elapsed time moves on between calls, so a cached answer would be out of date; this answer
  // is not stored for later readers either.
  sense.SetBypassCache(true);
  sense.SetNoCacheStore(true);
  if (!ExecuteAndRecordCommand(sense, controller, result)) return result;
  const StructureBytes answer(sense.GetBuffer());
  BMICDevice& transport = controller;
  const std::uint32_t duration = answer.U32(MaintenanceLayout::kDuration);
  result.SetAttribute(Core::Attribute(kOriginalDuration, std::to_string(duration)));
  // With a duration of 0 the elapsed attribute is left out, so a caller must be ready for it to be
  // missing.
  if (duration != 0) result.SetAttribute(Core::Attribute(kElapsedDuration, std::to_string(answer.U32(MaintenanceLayout::kElapsed))));
  // The controller's own drive limit is passed along with the buffer size to bound the count.
  const unsigned identifying =
      CountMarkedDrives(sense.GetBytes(), sense.GetBuffer().size(), transport.GetMaxPhysicalDrives());
  result.SetAttribute(Core::Attribute(kDevicesIdentifying, std::to_string(identifying)));
  return result;
}

}  // namespace Operations
