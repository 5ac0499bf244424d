#include "operations/diagnostic/drive_map_views.h"

#include <algorithm>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_unavailable_operation_reason_maps.h"
#include "core/device_finder.h"
#include "schema/array_controller.h"

namespace Operations {

const DriveArrayLayout kExpansionAbilityLogicalDrives = {8, 32, 40, 2, 1, 1, false};
const DriveArrayLayout kMaintenancePhysicalDrives = {8, 256, 264, 2, 1, 1, true, true};
const DriveArrayLayout kSurfaceStatusByteWord = {1230, 32, 1394, 4, 1, 2, false};
const DriveArrayLayout kSurfaceStatusDWord270 = {270, 128, 1398, 4, 4, 4, false};
const DriveArrayLayout kSurfaceStatusDWord398 = {398, 128, 1402, 4, 4, 4, false};
const DriveArrayLayout kSurfaceStatusWord526 = {526, 64, 1406, 4, 2, 2, false};
const DriveArrayLayout kSurfaceStatusDWord590 = {590, 128, 1410, 4, 4, 4, false};
const DriveArrayLayout kSurfaceStatusDWordQWord = {1262, 128, 1414, 4, 4, 8, false};
const DriveArrayLayout kSurfaceStatusPhysicalDWordQWord = {718, 512, 1418, 4, 4, 8, true};
const DriveArrayLayout kEraseStatePhysicalWords = {0, 0, 0, 4, 2, 2, true};
const DriveArrayLayout kEraseStateLogicalWords = {0, 0, 4, 4, 2, 2, false};

bool ReadDriveArrayView(const DriveArrayLayout& layout, const std::uint8_t* structure, std::size_t bytesReceived,
                        std::uint32_t limit, DriveArrayView& view) {
  view.bytes.clear();
  view.entryWidth = 0;
  if (structure == nullptr) return false;
  std::uint64_t position = layout.fixedOffset;
  std::uint64_t length = layout.fixedLength;
  std::uint32_t width = layout.fixedEntryWidth;
  if (layout.fixedHoldsLimit) length = std::min<std::uint64_t>(length, std::uint64_t{limit} * width);
  if (layout.UsesExtended(limit)) {
    const std::uint32_t fieldWidth = layout.positionWidth == 8 ? 4 : layout.positionWidth;
    if (std::uint64_t{layout.positionOffset} + fieldWidth > bytesReceived) return false;
    position = 0;
    for (std::uint32_t i = fieldWidth; i-- > 0;) position = position << 8 | structure[layout.positionOffset + i];
    width = layout.extendedEntryWidth;
    length = std::uint64_t{limit} * width;
  }
  if (position + length > bytesReceived) return false;
  view.bytes.assign(structure + position, structure + position + length);
  view.entryWidth = width;
  return true;
}

Core::FilterReturn FilterExtendedDrivemapController::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const char* reason =
      Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED;
  if (!device) {
    result.SetUnavailableReason(reason);
    return result;
  }
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  const Common::shared_ptr<Core::Device> found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  const auto* controller = dynamic_cast<const Schema::ArrayController*>(found.get());
  if (controller == nullptr || !controller->IsExtendedDriveMapSupported()) result.SetUnavailableReason(reason);
  return result;
}

}  // namespace Operations
