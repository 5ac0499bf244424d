#include "core/device_event_publisher.h"

#include "core/device.h"

namespace Core {

DeviceEventPublisher::DeviceEventPublisher() = default;
DeviceEventPublisher::~DeviceEventPublisher() = default;

void DeviceEventPublisher::Subscribe(
    Common::shared_ptr<DeviceSubscriber> subscriber) {
  if (!subscriber) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (SubscriberList::iterator it = m_subscribers.begin();
       it != m_subscribers.end(); ++it) {
    if (it->get() == subscriber.get()) return;
  }
  m_subscribers.push_back(subscriber);
}

bool DeviceEventPublisher::IsSubscribed(
    const Common::shared_ptr<DeviceSubscriber>& subscriber) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (SubscriberList::iterator it = m_subscribers.begin();
       it != m_subscribers.end(); ++it) {
    if (it->get() == subscriber.get()) return true;
  }
  return false;
}

void DeviceEventPublisher::Publish(Common::shared_ptr<Device> device) {
  // Delivered from a copy: a subscriber may subscribe another one.
  SubscriberList subscribers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    subscribers = m_subscribers;
  }
  for (SubscriberList::iterator it = subscribers.begin();
       it != subscribers.end(); ++it) {
    (*it)->AddDevice(device);
  }
}

}  // namespace Core
