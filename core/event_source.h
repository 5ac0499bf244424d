// Event sources: the pluggable producers of device-tree events, and the
// process-wide registry of their creators.
//
// A kind of source is registered once, under a name, as a creator
// (RegisterEventSourceCreator). Subscriptions (core/event_subscription.h)
// create the registered source on first use and share the one instance
// while any of them names it. A source that watches devices is a
// DeviceEventSource: it says which devices it can observe and delivers
// attribute-set events (core/event_delta.h) to their subscribers.
//
// Lock order: the registry lock (GetEventSourceMutex), then a source's own
// lock, then the re-enumeration locks.

#ifndef QMVLK_CORE_EVENT_SOURCE_H_
#define QMVLK_CORE_EVENT_SOURCE_H_

#include <string>

#include "common/list.h"
#include "common/map.h"
#include "common/mutex.h"
#include "common/shared_ptr.h"
#include "core/attribute_source.h"
#include "core/attribute_value.h"

namespace Core {

class Device;

// The root of every event source.
class EventSource {
 public:
  virtual ~EventSource();
};

// Receives the events of a source, one attribute set at a time, on the
// source's own thread. The record lives only for the call.
class EventSubscriber {
 public:
  virtual ~EventSubscriber();
  virtual void OnEvent(AttributeSource& event) = 0;
};

// Marks the objects that publish events (the tree delta).
class EventPublisher {
 public:
  virtual ~EventPublisher();
};

// Marks an object that holds a cloned device tree of its own.
class CloneConsumer {
 public:
  virtual ~CloneConsumer();
};

// The client's tag stored beside a subscriber; sources never read it.
struct EventSubscriberTag {
  int value = 0;
};

typedef Common::map<std::string, AttributeValue> EventSourceParameters;

// A source that observes devices.
class DeviceEventSource : public EventSource {
 public:
  // Whether this source can observe device.
  virtual bool IsSupported(Common::shared_ptr<Device> device) = 0;
  // Starts delivering events about device to subscriber. The source may
  // add entries to parameters (its defaults).
  virtual void Subscribe(EventSourceParameters& parameters,
                         Common::shared_ptr<Device> device,
                         Common::shared_ptr<EventSubscriber> subscriber,
                         Common::shared_ptr<EventSubscriberTag> tag) = 0;
  // Stops delivering to subscriber; a subscriber that is not there
  // changes nothing.
  virtual void Unsubscribe(Common::shared_ptr<Device> device,
                           Common::shared_ptr<EventSubscriber> subscriber) = 0;
};

class EventSourceCreatorBase {
 public:
  virtual ~EventSourceCreatorBase();
  virtual EventSource* Create() = 0;
};

template <typename T>
class EventSourceCreator : public EventSourceCreatorBase {
 public:
  EventSource* Create() override { return new T(); }
};

// One record of the creator registry.
struct _EVENT_SOURCE_CREATOR {
  std::string name;
  Common::shared_ptr<EventSourceCreatorBase> creator;
  // The live instance while useCount is above 0; null otherwise.
  EventSource* eventSource = nullptr;
  // Live subscriptions that name this source.
  int useCount = 0;
};

typedef Common::list<_EVENT_SOURCE_CREATOR> EventSourceCreatorList;

// The registry, in registration order (core/module_globals.cpp): the
// process-wide `gEventSourceCreators`.
EventSourceCreatorList& EventSourceCreators();

// The registry lock: recursive, one for the process, made on first use.
Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>
GetEventSourceMutex();

// Appends {name, creator} unless a record of that name exists (the first
// registration wins). Takes the registry lock.
void RegisterEventSourceCreator(
    const std::string& name,
    Common::shared_ptr<EventSourceCreatorBase> creator);

// The first record of that name; false when there is none. The caller
// holds the registry lock.
bool FindEventSourceCreator(const std::string& name,
                            _EVENT_SOURCE_CREATOR** record);

}  // namespace Core

#endif  // QMVLK_CORE_EVENT_SOURCE_H_
