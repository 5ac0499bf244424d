#include "sal/dialogs/drive_selection_operations.h"

#include <cstdint>

#include "sal/views/drive_selection_availability.h"

namespace VLKSAL_PRIVATE {

void AddPhysicalDriveOperations(Common::vector<VLKSAL::Operation>& list) {
  if (IsEraseDrivesAvailable()) list.push_back(VLKSAL::Operation("OPERATION_WRITE_ERASE_DRIVES"));
  std::int32_t reason = 0;
  if (IsCreateArrayAvailable(reason)) list.push_back(VLKSAL::Operation("OPERATION_WRITE_CREATE_ARRAY"));
  if (IsDeviceBlinkAvailable()) list.push_back(VLKSAL::Operation("OPERATION_WRITE_DEVICE_BLINK"));
}

}  // namespace VLKSAL_PRIVATE
