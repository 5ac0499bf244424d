// EventSourceNIMBModTreeDelta: the event source that watches the device
// tree by polling a private copy of it.
//
// It accepts only the module root. For each observed device it runs one
// poller thread (EventPollerThread) that copies the whole tree once, then,
// every poll interval, re-discovers the observed device's subtree inside
// that copy and hands the differences to the device's subscribers
// (core/event_delta.h). The interval is the parameter
// ATTR_NAME_POLL_INTERVAL_DELAY, milliseconds as decimal text: the first
// subscription sets it (0, refreshes back to back, when it gives none),
// later ones can only lower it, and only with a value other than 0. The
// wait counts whole seconds of the clock and naps half a second.
//
// Refreshes and deliveries run on the poller threads under the class lock
// (GetMutex), so they never overlap each other or a change of
// subscriptions. Unsubscribing the last subscriber of a device stops its
// poller and waits for the thread to end, outside the class lock.

#ifndef QMVLK_CORE_TREE_DELTA_SOURCE_H_
#define QMVLK_CORE_TREE_DELTA_SOURCE_H_

#include <atomic>
#include <cstdint>

#include "common/list.h"
#include "common/mutex.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "common/thread.h"
#include "core/device.h"
#include "core/event_delta.h"
#include "core/event_source.h"

namespace Core {

typedef Common::pair<Common::shared_ptr<EventSubscriber>,
                     Common::shared_ptr<EventSubscriberTag> >
    TreeDeltaSubscriber;
typedef Common::list<TreeDeltaSubscriber> TreeDeltaSubscriberList;

// The thread of one observed device.
class EventPollerThread : public Common::Synchronization::Threadable,
                          public EventDelta,
                          public CloneConsumer {
 public:
  EventPollerThread(Common::shared_ptr<std::atomic<bool> > running,
                    const std::atomic<std::uint32_t>* pollInterval,
                    Common::shared_ptr<Device> device,
                    Common::shared_ptr<TreeDeltaSubscriberList> subscribers);
  ~EventPollerThread() override;

  // The thread body, `EventPollerThread::operator()` (Threadable's
  // operator() calls it).
  void run() override;

 private:
  // Sleeps for the current interval; false when told to stop meanwhile.
  // Timed on the wall clock in whole seconds from the start of the wait,
  // in naps of half a second: a cycle starts at the first look at which
  // the interval, rounded up to whole seconds, has passed.
  bool Wait();
  // The observed device is still part of the live tree.
  bool StillObserved();

  Common::shared_ptr<std::atomic<bool> > m_running;
  const std::atomic<std::uint32_t>* m_pollInterval;
  Common::shared_ptr<Device> m_device;
  Common::shared_ptr<TreeDeltaSubscriberList> m_subscribers;
};

class EventSourceNIMBModTreeDelta : public DeviceEventSource {
 public:
  // The interval before any subscription has set one.
  static constexpr std::uint32_t kUnsetPollInterval = 300001;

  // The class lock, one for every instance, made on first use.
  static Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>
  GetMutex();

  EventSourceNIMBModTreeDelta();
  // Stops and joins any poller still running. The registry deletes a
  // source only after every subscription has unsubscribed, so none is left
  // then; but a source deleted with a subscriber still on it (one built
  // and subscribed directly, never unsubscribed) would leave its poller
  // running on, reading the interval of the freed source.
  ~EventSourceNIMBModTreeDelta() override;

  // True exactly for the module root.
  bool IsSupported(Common::shared_ptr<Device> device) override;
  void Subscribe(EventSourceParameters& parameters,
                 Common::shared_ptr<Device> device,
                 Common::shared_ptr<EventSubscriber> subscriber,
                 Common::shared_ptr<EventSubscriberTag> tag) override;
  void Unsubscribe(Common::shared_ptr<Device> device,
                   Common::shared_ptr<EventSubscriber> subscriber) override;

  std::uint32_t PollInterval() const { return m_pollInterval.load(); }
  // Observed devices with a poller record.
  std::size_t PollerCount();

 private:
  struct PollerRecord {
    EventPollerThread* thread = nullptr;
    Common::Synchronization::Thread* threadHandle = nullptr;
    Common::shared_ptr<std::atomic<bool> > running;
    Common::shared_ptr<Device> device;
    Common::shared_ptr<TreeDeltaSubscriberList> subscribers;
  };
  typedef Common::list<PollerRecord> PollerList;

  static void Stop(PollerRecord& record);

  std::atomic<std::uint32_t> m_pollInterval;
  PollerList m_pollers;
};

}  // namespace Core

#endif  // QMVLK_CORE_TREE_DELTA_SOURCE_H_
