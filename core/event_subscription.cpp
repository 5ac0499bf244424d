#include "core/event_subscription.h"

#include "core/device.h"

namespace Core {

namespace {

typedef Common::Synchronization::RecursiveProcessMutex RegistryMutex;

class RegistryLock {
 public:
  RegistryLock() : m_mutex(GetEventSourceMutex()) { m_mutex->lock(); }
  ~RegistryLock() { m_mutex->unlock(); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

 private:
  Common::shared_ptr<RegistryMutex> m_mutex;
};

// The live device source of the record of name, or null.
DeviceEventSource* DeviceSourceNamed(const std::string& name) {
  _EVENT_SOURCE_CREATOR* record = nullptr;
  if (!FindEventSourceCreator(name, &record)) return nullptr;
  return dynamic_cast<DeviceEventSource*>(record->eventSource);
}

}  // namespace

Common::shared_ptr<EventSubscription> EventSubscription::Create(
    const SourceMap& sources) {
  RegistryLock lock;
  return Common::shared_ptr<EventSubscription>(new EventSubscription(sources));
}

EventSubscription::EventSubscription(const SourceMap& sources)
    : m_eventSources(sources) {
  RegistryLock lock;
  for (SourceMap::iterator it = m_eventSources.begin();
       it != m_eventSources.end(); ++it) {
    _EVENT_SOURCE_CREATOR* record = nullptr;
    if (!FindEventSourceCreator(it->first, &record)) continue;
    // A record registered with an empty creator handle gets no instance:
    // calling through the handle would crash.
    if (record->useCount == 0 && record->creator)
      record->eventSource = record->creator->Create();
    ++record->useCount;
  }
}

EventSubscription::~EventSubscription() {
  RegistryLock lock;
  for (SourceMap::iterator it = m_eventSources.begin();
       it != m_eventSources.end(); ++it) {
    _EVENT_SOURCE_CREATOR* record = nullptr;
    if (!FindEventSourceCreator(it->first, &record)) continue;
    DeviceEventSource* source =
        dynamic_cast<DeviceEventSource*>(record->eventSource);
    if (source != nullptr) {
      for (Common::list<Subscription>::iterator pair =
               m_subscriptions.begin();
           pair != m_subscriptions.end(); ++pair) {
        if (source->IsSupported(pair->first))
          source->Unsubscribe(pair->first, pair->second);
      }
    }
    if (--record->useCount == 0) {
      delete record->eventSource;
      record->eventSource = nullptr;
    }
  }
}

bool EventSubscription::IsSupported(Common::shared_ptr<Device> device) {
  RegistryLock lock;
  for (SourceMap::iterator it = m_eventSources.begin();
       it != m_eventSources.end(); ++it) {
    DeviceEventSource* source = DeviceSourceNamed(it->first);
    if (source != nullptr && source->IsSupported(device)) return true;
  }
  return false;
}

void EventSubscription::Subscribe(
    Common::shared_ptr<Device> device,
    Common::shared_ptr<EventSubscriber> subscriber,
    Common::shared_ptr<EventSubscriberTag> tag) {
  RegistryLock lock;
  for (SourceMap::iterator it = m_eventSources.begin();
       it != m_eventSources.end(); ++it) {
    DeviceEventSource* source = DeviceSourceNamed(it->first);
    if (source == nullptr || !source->IsSupported(device)) continue;
    m_subscriptions.push_back(Subscription(device, subscriber));
    source->Subscribe(it->second, device, subscriber, tag);
  }
}

}  // namespace Core
