#include "core/event_source.h"

#include "core/device.h"

namespace Core {

EventSource::~EventSource() = default;
EventSubscriber::~EventSubscriber() = default;
EventPublisher::~EventPublisher() = default;
CloneConsumer::~CloneConsumer() = default;
EventSourceCreatorBase::~EventSourceCreatorBase() = default;

Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>
GetEventSourceMutex() {
  static Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>
      mutex(new Common::Synchronization::RecursiveProcessMutex());
  return mutex;
}

void RegisterEventSourceCreator(
    const std::string& name,
    Common::shared_ptr<EventSourceCreatorBase> creator) {
  Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> mutex =
      GetEventSourceMutex();
  Common::Synchronization::ScopedMutexLock<
      Common::Synchronization::RecursiveProcessMutex>
      lock(*mutex);
  _EVENT_SOURCE_CREATOR* existing = nullptr;
  if (FindEventSourceCreator(name, &existing)) return;
  _EVENT_SOURCE_CREATOR record;
  record.name = name;
  record.creator = creator;
  EventSourceCreators().push_back(record);
}

bool FindEventSourceCreator(const std::string& name,
                            _EVENT_SOURCE_CREATOR** record) {
  EventSourceCreatorList& creators = EventSourceCreators();
  for (EventSourceCreatorList::iterator it = creators.begin();
       it != creators.end(); ++it) {
    if (it->name == name) {
      if (record != nullptr) *record = &*it;
      return true;
    }
  }
  return false;
}

}  // namespace Core
