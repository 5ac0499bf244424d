#include "core/device_event_publisher.h"

#include "core/device.h"

namespace Core {

DeviceEventPublisher::DeviceEventPublisher() = default;
DeviceEventPublisher::~DeviceEventPublisher() = default;

void DeviceEventPublisher::Subscribe(
    Common::shared_ptr<DeviceSubscriber> subscriber) {
  // An empty handle is not kept: the next Publish would call through it.
  if (!subscriber) return;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (SubscriberList::iterator it = m_subscribers.begin();
       it != m_subscribers.end(); ++it) {
    if (it->get() == subscriber.get()) return;
  }
  m_subscribers.push_back(subscriber);
}

bool DeviceEventPublisher::IsSubscribed(
    const Common::shared_ptr<DeviceSubscriber>& subscriber) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (SubscriberList::iterator it = m_subscribers.begin();
       it != m_subscribers.end(); ++it) {
    if (it->get() == subscriber.get()) return true;
  }
  return false;
}

void DeviceEventPublisher::Publish(Common::shared_ptr<Device> device) {
  // The live list, its end read again after each subscriber: one that a
  // subscriber subscribes on this thread (the lock is recursive) is told
  // in the same Publish. Another thread's Subscribe waits until it ends.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (SubscriberList::iterator it = m_subscribers.begin();
       it != m_subscribers.end(); ++it) {
    Common::shared_ptr<Device> copy = device;
    (*it)->AddDevice(copy);
  }
}

}  // namespace Core
