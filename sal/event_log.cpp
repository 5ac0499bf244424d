/*
 * Turns an event code into one line of the application log. Two codes also use the device list:
 * the selection event writes its ids and count, and the master-device event passes its first
 * device to the LED manager. A code outside the switch falls to the default and leaves no trace.
 */
#include "sal/event_log.h"

#include <string>

#include "common/logger.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

void LogSALEvent(uint32_t event, const Common::list<Common::shared_ptr<Core::Device> >& devices) {
  switch (event) {
    case kEventDevicesSelected: {
      std::string ids;
      int count = 0;
      for (auto it = devices.begin(); it != devices.end(); ++it) {
        ++count;
        const std::string id = DeviceId(*it);
        // The separator goes in front of each id but the first, so ids A and B give "(2): A, B"
        // with nothing trailing.
        if (!ids.empty()) ids += ", ";
        ids += id;
      }
      VLKCOMMON::Logger::Log(0, "SAL: Device(s) Selected (%d): %s", count, ids.c_str());
      break;
    }
    case kEventDeviceReselected:
      VLKCOMMON::Logger::Log(0, "SAL: Device ReSelected");
      break;
    case kEventSelectionCleared:
      VLKCOMMON::Logger::Log(0, "SAL: Device Selection Cleared");
      break;
    case kEventMasterDeviceChanged:
      // An empty list has no first element to dereference, so an empty pointer is passed instead
      // and the LED manager then holds no master device.
      SALGlobals.m_ledManager.SetMasterDevice(devices.empty() ? Common::shared_ptr<Core::Device>()
                                                              : *devices.begin());
      VLKCOMMON::Logger::Log(0, "SAL: Master Device Changed");
      break;
    case kEventDetailsRequested:
      VLKCOMMON::Logger::Log(0, "SAL: Details Requested");
      break;
    case kEventDevicesEnumerated:
      VLKCOMMON::Logger::Log(0, "SAL: Devices Enumerated");
      break;
    case kEventOperationsEnumerated:
      VLKCOMMON::Logger::Log(0, "SAL: Operations Enumerated");
      break;
    case kEventFilterInfoRequested:
      VLKCOMMON::Logger::Log(0, "SAL: Filter Info Requested");
      break;
    default:
      break;
  }
}

}  // namespace VLKSAL_PRIVATE
