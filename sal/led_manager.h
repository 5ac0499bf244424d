// _SALLEDManager: the identification-LED blinks that the application
// layer asks the controllers for.
//
// A blink is the device operation OPERATION_WRITE_DEVICE_BLINK with the
// seconds to blink and whether the device's drives join those the
// controller already blinks (concatenate) or replace them. The manager
// records, per master device id, the duration last chosen, and ends the
// blinks whose end is tied to the client rather than to a time: "default"
// blinks when the master device changes and at shutdown, "terminate"
// blinks at shutdown. Timed blinks are left to the controller. A stop is a
// replacing request of one second.
//
// One instance, in the application globals; no lock, no log line, no
// result.

#ifndef QMVLK_SAL_LED_MANAGER_H_
#define QMVLK_SAL_LED_MANAGER_H_

#include <string>

#include "common/list.h"
#include "common/map.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

class _SALLEDManager {
 public:
  enum LEDManagerDurationOption : int32_t {
    LED_DURATION_OFF = 0,
    LED_DURATION_DEFAULT = 1,
    LED_DURATION_TERMINATE = 2,
    LED_DURATION_TIME1 = 3,
    LED_DURATION_TIME4 = 4,
    LED_DURATION_TIME24 = 5,
  };
  typedef Common::list<Common::shared_ptr<Core::Device> > DeviceList;

  _SALLEDManager();
  virtual ~_SALLEDManager();

  // Blinks devices (found by id below the master device) for the option's
  // time; LED_DURATION_OFF empties devices and stops the master's blink.
  // Nothing without a master device.
  // Also named `SetIdentificationLeds`.
  void BlinkDevices(DeviceList& devices, LEDManagerDurationOption option);
  // Stops the master's default blink, then holds device.
  void SetMasterDevice(const Common::shared_ptr<Core::Device>& device);
  // all: every default and terminate blink (found from the root);
  // otherwise the held master's default blink.
  void StopBlinking(bool all);

  bool IsBlinkActive() const { return m_blinkActive; }
  const Common::shared_ptr<Core::Device>& GetMasterDevice() const { return m_masterDevice; }
  const Common::map<std::string, LEDManagerDurationOption>& Durations() const { return m_durations; }

 private:
  void SendBlinkRequests(DeviceList& devices, int seconds);
  void SendBlinkRequest(Common::shared_ptr<Core::Device> device, bool concatenate, int seconds);
  void SendBlinkRequestById(const std::string& id, int seconds);
  static bool EndedByManager(LEDManagerDurationOption option);

  bool m_blinkActive;
  Common::shared_ptr<Core::Device> m_masterDevice;
  Common::map<std::string, LEDManagerDurationOption> m_durations;
};

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_LED_MANAGER_H_
