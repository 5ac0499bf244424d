// DeviceEventPublisher: the channel on which the device tree announces that
// a device is about to be re-enumerated.
//
// One instance exists (Core::Device::sm_eventPublisher). Device::Reenumerate
// publishes the re-enumerated device's own handle to every subscriber's
// AddDevice, in subscription order, on the re-enumerating thread and under
// the re-enumeration locks, before anything is rediscovered. Clients
// subscribe through Device::SubscribeDeviceEvent; nobody is ever taken off.
// A recursive mutex guards the list, so a client may subscribe while
// another thread re-enumerates, and a subscriber may subscribe another one
// from its AddDevice.

#ifndef QMVLK_CORE_DEVICE_EVENT_PUBLISHER_H_
#define QMVLK_CORE_DEVICE_EVENT_PUBLISHER_H_

#include <mutex>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device_subscriber.h"

namespace Core {

class DeviceEventPublisher {
 public:
  DeviceEventPublisher();
  virtual ~DeviceEventPublisher();
  DeviceEventPublisher(const DeviceEventPublisher&) = delete;
  DeviceEventPublisher& operator=(const DeviceEventPublisher&) = delete;

  // Appends subscriber unless the same object is there already.
  void Subscribe(Common::shared_ptr<DeviceSubscriber> subscriber);
  // Whether that very object is subscribed.
  bool IsSubscribed(const Common::shared_ptr<DeviceSubscriber>& subscriber);
  // Hands device to every subscriber in order; their answers are ignored.
  void Publish(Common::shared_ptr<Device> device);

 private:
  typedef Common::list<Common::shared_ptr<DeviceSubscriber> > SubscriberList;

  std::recursive_mutex m_mutex;
  SubscriberList m_subscribers;
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_EVENT_PUBLISHER_H_
