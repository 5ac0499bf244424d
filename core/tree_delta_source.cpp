/*
 * Polls a device tree and reports what changed between two looks at it. Subscribe either joins an
 * existing poller record or starts a thread whose run() keeps its own clone of the tree; each
 * cycle clones the observed node, refreshes the node in place and publishes the pair to the
 * record's subscribers. The records, subscriber lists and refreshes share one process-wide lock,
 * while the running flag and the interval are atomics read without it. A poller must be joined
 * with that lock released, because its thread needs the lock to reach its next check of the flag.
 */
#include "core/tree_delta_source.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_event_source_tree_delta.h"
#include "core/device_finder.h"
#include "core/mod_root.h"

namespace Core {

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;
namespace TreeDelta = Interface::NIMBMod::EventSourceTreeDelta;

typedef Common::Synchronization::RecursiveProcessMutex ClassMutex;

// The longest nap between two looks at the running flag.
constexpr std::uint32_t kWakeMilliseconds = 500;

// Holds the class lock for a scope. Its own shared pointer keeps the mutex alive until the
// destructor body has unlocked it.
class ClassLock {
 public:
  ClassLock() : m_mutex(EventSourceNIMBModTreeDelta::GetMutex()) {
    m_mutex->lock();
  }
  ~ClassLock() { m_mutex->unlock(); }
  ClassLock(const ClassLock&) = delete;
  ClassLock& operator=(const ClassLock&) = delete;

 private:
  Common::shared_ptr<ClassMutex> m_mutex;
};

// A refresh of the copy: rediscovers and re-reads the subtree, runs no
// association and leaves the write operations pending.
class EventRefreshPredicate : public Device::ReenumeratePredicate {
 public:
  bool ShouldAssociate(Common::shared_ptr<Device>,
                       const std::string&) override {
    return false;
  }
  bool ShouldDeferWriteOperations() override { return true; }
};

// The leading decimal number of text (blanks first, an optional sign); 0
// without digits. As a C library reading would, digits beyond 32 bits
// wrap rather than stop the reading.
std::int32_t LeadingNumber(const std::string& text) {
  // For example, "  -12ms" gives -12 and "4294967297" wraps to 1. The sum is unsigned because
  // signed overflow would be undefined, and the cast to unsigned char keeps isspace defined for
  // bytes above 127.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

Common::shared_ptr<Device> FindByUniqueId(const Common::shared_ptr<Device>& tree,
                                          const std::string& id) {
  DeviceFinder finder(tree);
  finder.AddCriterion(Attribute(DeviceNames::ATTR_NAME_UNIQUE_ID, id));
  return finder.FindFirst(DeviceFinder::kDepthFirst);
}

}  // namespace

// ---- The poller thread ------------------------------------------------------

EventPollerThread::EventPollerThread(
    Common::shared_ptr<std::atomic<bool> > running,
    const std::atomic<std::uint32_t>* pollInterval,
    Common::shared_ptr<Device> device,
    Common::shared_ptr<TreeDeltaSubscriberList> subscribers)
    : m_running(running),
      m_pollInterval(pollInterval),
      m_device(device),
      m_subscribers(subscribers) {}

EventPollerThread::~EventPollerThread() = default;

bool EventPollerThread::StillObserved() {
  // The root has no parent even while it is live, so it needs the second test; any other device
  // without a parent has been detached.
  return m_device->HasParent() || IsModRoot(*m_device);
}

bool EventPollerThread::Wait() {
  const std::time_t start = std::time(nullptr);
  // Read once per wait, so an interval lowered meanwhile counts from the next cycle. With 1500,
  // one elapsed second is too few (1500 > 1000) and the wait ends at two. With 0 the loop is never
  // entered.
  const std::uint64_t interval = m_pollInterval->load();
  if (!m_running->load()) return false;
  while (interval > static_cast<std::uint64_t>(std::time(nullptr) - start) * 1000u) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWakeMilliseconds));
    if (!m_running->load()) return false;
  }
  return true;
}

void EventPollerThread::run() {
  Common::shared_ptr<Device> root = FindModRootAbove(m_device);
  if (!root) return;
  Common::shared_ptr<Device> snapshot = root->CloneTree();
  if (!snapshot) return;
  // The live device is not part of the clone, so its counterpart there is looked up by unique id.
  // Without one the loop never runs and the thread ends, though its record stays until
  // unsubscription.
  Common::shared_ptr<Device> node =
      FindByUniqueId(snapshot, m_device->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID));

  while (node && m_running->load() && StillObserved()) {
    if (!Wait()) break;
    if (!StillObserved()) continue;
    ClassLock lock;
    // The last subscriber may have left while this thread waited for the lock. Unsubscribe clears
    // the flag under that lock, so this second look prevents a refresh for an empty list.
    if (!m_running->load()) break;
    // The state before the refresh must be copied first, since Reenumerate changes node itself.
    // The refreshed node then serves as the baseline of the next cycle.
    Common::shared_ptr<Device> earlier = node->CloneTree();
    EventRefreshPredicate predicate;
    node->Reenumerate(predicate);
    for (TreeDeltaSubscriberList::iterator it = m_subscribers->begin();
         it != m_subscribers->end(); ++it) {
      PublishTreeDelta(it->first, earlier, node);
    }
    if (earlier) earlier->Reset();
  }
  snapshot->Reset();
}

// ---- The source ---------------------------------------------------------------

Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>
EventSourceNIMBModTreeDelta::GetMutex() {
  static Common::shared_ptr<ClassMutex> mutex(new ClassMutex());
  return mutex;
}

EventSourceNIMBModTreeDelta::EventSourceNIMBModTreeDelta()
    : m_pollInterval(kUnsetPollInterval) {}

EventSourceNIMBModTreeDelta::~EventSourceNIMBModTreeDelta() {
  PollerList pollers;
  {
    ClassLock lock;
    // Records hold plain pointers, so clearing the list frees no thread; the local copy carries
    // them to Stop. The joins finish before m_pollInterval, which the threads read by address, is
    // destroyed.
    pollers = m_pollers;
    m_pollers.clear();
  }
  for (PollerList::iterator it = pollers.begin(); it != pollers.end(); ++it)
    Stop(*it);
}

bool EventSourceNIMBModTreeDelta::IsSupported(Common::shared_ptr<Device> device) {
  ClassLock lock;
  // A null device gives false.
  return dynamic_cast<Schema::ModRoot*>(device.get()) != nullptr;
}

void EventSourceNIMBModTreeDelta::Subscribe(
    EventSourceParameters& parameters, Common::shared_ptr<Device> device,
    Common::shared_ptr<EventSubscriber> subscriber,
    Common::shared_ptr<EventSubscriberTag> tag) {
  ClassLock lock;
  // A negative value compares as a very large one.
  const std::uint32_t asked = static_cast<std::uint32_t>(
      LeadingNumber(parameters[TreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY].GetText()));
  const std::uint32_t current = m_pollInterval.load();
  // From unset, a first request of 5000 is stored, a later 8000 or 0 changes nothing, and 2000
  // lowers it for every poller of this source.
  if ((asked != 0 && current > asked) || current == kUnsetPollInterval)
    m_pollInterval.store(asked);

  for (PollerList::iterator it = m_pollers.begin(); it != m_pollers.end();
       ++it) {
    if (it->device->IsEqual(device.get())) {
      // A late subscriber shares the running poller and its baseline, so its first delivery covers
      // changes since the last refresh, not since it subscribed.
      it->subscribers->push_back(TreeDeltaSubscriber(subscriber, tag));
      return;
    }
  }

  PollerRecord record;
  record.running = Common::shared_ptr<std::atomic<bool> >(
      new std::atomic<bool>(true));
  record.device = device;
  record.subscribers = Common::shared_ptr<TreeDeltaSubscriberList>(
      new TreeDeltaSubscriberList());
  record.subscribers->push_back(TreeDeltaSubscriber(subscriber, tag));
  record.thread = new EventPollerThread(record.running, &m_pollInterval,
                                        device, record.subscribers);
  record.threadHandle = new Common::Synchronization::Thread();
  // A thread that cannot start leaves a record that delivers nothing; the
  // last unsubscription cleans it up as any other.
  record.threadHandle->start(*record.thread);
  m_pollers.push_back(record);
}

void EventSourceNIMBModTreeDelta::Unsubscribe(
    Common::shared_ptr<Device> device,
    Common::shared_ptr<EventSubscriber> subscriber) {
  PollerRecord stopped;
  {
    ClassLock lock;
    PollerList::iterator found = m_pollers.end();
    for (PollerList::iterator it = m_pollers.begin(); it != m_pollers.end();
         ++it) {
      if (it->device->IsEqual(device.get())) {
        found = it;
        break;
      }
    }
    if (found == m_pollers.end()) return;
    TreeDeltaSubscriberList& list = *found->subscribers;
    for (TreeDeltaSubscriberList::iterator it = list.begin();
         it != list.end();) {
      // Matches on the subscriber alone, so all its entries for this device go, whatever their
      // tags.
      if (it->first.get() == subscriber.get()) {
        it = list.erase(it);
      } else {
        ++it;
      }
    }
    if (!list.empty()) return;
    found->running->store(false);
    // Copied before the erase destroys the record, so the thread pointers survive for Stop.
    stopped = *found;
    m_pollers.erase(found);
  }
  // The thread takes the class lock at every cycle: wait for it outside.
  Stop(stopped);
}

void EventSourceNIMBModTreeDelta::Stop(PollerRecord& record) {
  if (record.running) record.running->store(false);
  if (record.threadHandle != nullptr) {
    // The thread runs on record.thread, so it must have ended before either object is deleted.
    // Clearing the pointers makes a second Stop on the same record harmless.
    record.threadHandle->join();
    delete record.threadHandle;
    record.threadHandle = nullptr;
  }
  delete record.thread;
  record.thread = nullptr;
}

std::size_t EventSourceNIMBModTreeDelta::PollerCount() {
  ClassLock lock;
  // Includes pollers whose thread has already ended by itself.
  return m_pollers.size();
}

}  // namespace Core
