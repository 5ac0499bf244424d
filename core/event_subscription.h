// EventSubscription: one client's use of the event sources.
//
// Built from a map that names the wanted sources, each with its parameter
// map. Building it creates each registered source that nobody uses yet and
// counts one more user of the others; Subscribe hands a (device,
// subscriber) pair to every source that accepts the device; destroying it
// unsubscribes every pair it made and deletes the sources that nobody uses
// any more. Names that were never registered are skipped.
//
//   Core::EventSourceParameters treeDelta;
//   treeDelta[ATTR_NAME_POLL_INTERVAL_DELAY] = Core::AttributeValue("5000");
//   Core::EventSubscription::SourceMap sources;
//   sources[EVENT_SOURCE_NIMBMOD_TREE_DELTA] = treeDelta;
//   Common::shared_ptr<Core::EventSubscription> subscription =
//       Core::EventSubscription::Create(sources);
//   subscription->Subscribe(root, subscriber, tag);

#ifndef QMVLK_CORE_EVENT_SUBSCRIPTION_H_
#define QMVLK_CORE_EVENT_SUBSCRIPTION_H_

#include <string>

#include "common/list.h"
#include "common/map.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "core/event_source.h"

namespace Core {

class EventSubscription {
 public:
  typedef Common::map<std::string, EventSourceParameters> SourceMap;

  static Common::shared_ptr<EventSubscription> Create(const SourceMap& sources);

  ~EventSubscription();
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;

  // Whether some named source accepts device.
  bool IsSupported(Common::shared_ptr<Device> device);
  // Subscribes (device, subscriber) with every named source that accepts
  // the device.
  void Subscribe(Common::shared_ptr<Device> device,
                 Common::shared_ptr<EventSubscriber> subscriber,
                 Common::shared_ptr<EventSubscriberTag> tag);

 private:
  typedef Common::pair<Common::shared_ptr<Device>,
                       Common::shared_ptr<EventSubscriber> >
      Subscription;

  explicit EventSubscription(const SourceMap& sources);

  SourceMap m_eventSources;
  Common::list<Subscription> m_subscriptions;
};

}  // namespace Core

#endif  // QMVLK_CORE_EVENT_SUBSCRIPTION_H_
