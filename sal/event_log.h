// The application layer's log lines about the selection: one line in the
// application log per event, all beginning "SAL: ". The master-device
// change also hands the new master device (the first of the list) to the
// LED manager, so that blinks bound to the old one end.

#ifndef QMVLK_SAL_EVENT_LOG_H_
#define QMVLK_SAL_EVENT_LOG_H_

#include <cstdint>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

enum SALEvent : uint32_t {
  kEventDevicesSelected = 0,
  kEventDeviceReselected = 1,
  kEventSelectionCleared = 2,
  kEventMasterDeviceChanged = 3,
  kEventDetailsRequested = 4,
  kEventDevicesEnumerated = 5,
  kEventOperationsEnumerated = 6,
  kEventFilterInfoRequested = 7,
};

// Any other code writes nothing.
void LogSALEvent(uint32_t event, const Common::list<Common::shared_ptr<Core::Device> >& devices);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_EVENT_LOG_H_
