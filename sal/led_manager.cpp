/*
 * Sends blink requests to devices and remembers, per master device id, which duration option was
 * last chosen. Requests start in BlinkDevices and pass through SendBlinkRequests to
 * SendBlinkRequest, which performs the operation and raises m_blinkActive. StopBlinking reads the
 * recorded options to decide which blinks to end, and returns at once while that flag is down.
 * SetMasterDevice must stop before it swaps, because the stop works on the master still held.
 */
#include "sal/led_manager.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "sal/device_manager.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace AC = Interface::StorageMod::ArrayController;

namespace {

// Searches from start by unique id; an empty start gives an empty result.
Common::shared_ptr<Core::Device> FindById(const Common::shared_ptr<Core::Device>& start, const std::string& id) {
  if (!start) return start;
  Core::DeviceFinder finder(start);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, id));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

int SecondsFor(_SALLEDManager::LEDManagerDurationOption option) {
  switch (option) {
    case _SALLEDManager::LED_DURATION_TIME1:
      return 3600;
    case _SALLEDManager::LED_DURATION_TIME4:
      return 14400;
    case _SALLEDManager::LED_DURATION_OFF:
      return 1;
    // The default and terminate options share the 86400 seconds (24 hours) of the longest timed
    // option, so their blinks run out after a day even if no stop is sent.
    default:
      return 86400;
  }
}

}  // namespace

_SALLEDManager::_SALLEDManager() : m_blinkActive(false) {}

_SALLEDManager::~_SALLEDManager() {
  if (m_blinkActive) StopBlinking(true);
}

bool _SALLEDManager::EndedByManager(LEDManagerDurationOption option) {
  return option == LED_DURATION_DEFAULT || option == LED_DURATION_TERMINATE;
}

void _SALLEDManager::BlinkDevices(DeviceList& devices, LEDManagerDurationOption option) {
  if (!m_masterDevice) return;
  m_durations[DeviceId(m_masterDevice)] = option;
  // The emptied list makes SendBlinkRequests address the master device itself, here with one
  // second and no concatenation.
  if (option == LED_DURATION_OFF) devices.clear();
  SendBlinkRequests(devices, SecondsFor(option));
}

void _SALLEDManager::SendBlinkRequests(DeviceList& devices, int seconds) {
  if (devices.empty()) {
    SendBlinkRequest(m_masterDevice, false, seconds);
    return;
  }
  bool first = true;
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    Common::shared_ptr<Core::Device> found = FindById(m_masterDevice, DeviceId(*it));
    if (!found) continue;
    SendBlinkRequest(found, !first, seconds);
    // Cleared only after a device is found, so a missing id does not use up the replacing request.
    // With A missing and B and C found, B replaces and C joins it.
    first = false;
  }
}

void _SALLEDManager::SendBlinkRequest(Common::shared_ptr<Core::Device> device, bool concatenate, int seconds) {
  if (!device || !device->HasOperation(AC::OPERATION_WRITE_DEVICE_BLINK)) return;
  Common::shared_ptr<Core::DeviceOperation> blink = device->GetOperation(AC::OPERATION_WRITE_DEVICE_BLINK);
  if (!blink) return;
  Core::SetExplicitArgument(blink, AC::ATTR_NAME_BLINK_INTERVAL, Core::AttributeValue::Of<int>(seconds));
  Core::SetExplicitArgument(blink, AC::ATTR_NAME_CONCATENATE,
                            concatenate ? AC::ATTR_VALUE_CONCATENATE_TRUE : AC::ATTR_VALUE_CONCATENATE_FALSE);
  device->Perform(blink);
  m_blinkActive = true;
}

void _SALLEDManager::SendBlinkRequestById(const std::string& id, int seconds) {
  Common::shared_ptr<Core::Device> found = FindById(SALGlobals.m_deviceManager.GetRootDevice(), id);
  if (found && found->IsValid()) SendBlinkRequest(found, false, seconds);
}

void _SALLEDManager::StopBlinking(bool all) {
  if (!m_blinkActive) return;
  if (all) {
    for (auto it = m_durations.begin(); it != m_durations.end(); ++it) {
      if (!EndedByManager(it->second)) continue;
      SendBlinkRequestById(it->first, 1);
      // Marking the entry as off keeps a later stop from sending to this device again; timed
      // entries are left as they are.
      it->second = LED_DURATION_OFF;
    }
    m_blinkActive = false;
    return;
  }
  if (m_masterDevice) {
    auto entry = m_durations.find(DeviceId(m_masterDevice));
    if (entry != m_durations.end() && entry->second == LED_DURATION_DEFAULT) {
      DeviceList none;
      SendBlinkRequests(none, 1);
      entry->second = LED_DURATION_OFF;
    }
  }
  // Recomputed after the send above, which raises the flag itself. It stays up while some entry is
  // still default or terminate, for example a terminate blink under another master, so that a
  // later StopBlinking(true) does not return early.
  m_blinkActive = false;
  for (auto it = m_durations.begin(); it != m_durations.end(); ++it) {
    if (EndedByManager(it->second)) m_blinkActive = true;
  }
}

void _SALLEDManager::SetMasterDevice(const Common::shared_ptr<Core::Device>& device) {
  // Runs even when device is the master already held, so setting the same master again also ends
  // its default blink.
  StopBlinking(false);
  if (device.get() != m_masterDevice.get()) m_masterDevice = device;
}

}  // namespace VLKSAL_PRIVATE
