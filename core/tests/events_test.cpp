// Device-tree events: the source registry and subscriptions, the
// before-re-enumerate channel, the tree delta, and the polling source.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/blocked_thread.h"
#include "core/attributes/nimbmod_event.h"
#include "core/attributes/nimbmod_event_source_tree_delta.h"
#include "core/device_event_publisher.h"
#include "core/event_delta.h"
#include "core/event_subscription.h"
#include "core/module.h"
#include "core/tests/reenum_schema.h"
#include "core/tests/test_schema.h"
#include "core/tree_delta_source.h"

namespace {

namespace Event = Interface::NIMBMod::Event;
namespace TreeDelta = Interface::NIMBMod::EventSourceTreeDelta;
using Common::shared_ptr;
using Core::Device;
using DevicePtr = shared_ptr<Device>;

// ---- Recording subscribers ---------------------------------------------------

// Keeps every event as "qualifier unique-id [name old->new]", and the
// records themselves; safe to fill from a poller thread.
class Recorder : public Core::EventSubscriber {
 public:
  // The line and the record are added under one lock, so Lines()[i] and Records()[i] describe the
  // same event; tests that index records[0] or records[4] rely on this.
  void OnEvent(Core::AttributeSource& event) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string line = Short(event.GetValueFor(Event::ATTR_NAME_EVENT_QUALIFIER)) +
                       " " + event.GetValueFor(Event::ATTR_NAME_UNIQUE_ID);
    // An attribute change adds its name and both values, as in "changed SH:1 ATTR_NAME_STATE
    // ok->failed". A value the event lacks reads as empty and leaves its side of the arrow blank,
    // as in "A_ADDED ->n".
    if (event.HasAttribute(Event::ATTR_NAME_ATTR_NAME)) {
      line += " " + event.GetValueFor(Event::ATTR_NAME_ATTR_NAME) + " " +
              event.GetValueFor(Event::ATTR_NAME_OLD_VALUE) + "->" +
              event.GetValueFor(Event::ATTR_NAME_NEW_VALUE);
    }
    m_lines.push_back(line);
    m_records.push_back(event);
    m_changed.notify_all();
  }

  // Returns a copy made under the lock, so the caller can walk it while a poller thread keeps
  // appending.
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }
  std::vector<Core::AttributeSource> Records() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
  }
  // Waits until some line equals line, with no time limit of its own: a
  // line that never comes is the test runner's time-out to report.
  bool WaitFor(const std::string& line) {
    // The wait has to release the mutex while it sleeps, which a lock_guard cannot do; held
    // throughout, it would keep OnEvent from adding the awaited line.
    std::unique_lock<std::mutex> lock(m_mutex);
    // The test runs once before the first sleep and scans from the oldest line, so a line that
    // came before the call is found too. After a match the lines stay, so a second wait for the
    // same text returns at once.
    m_changed.wait(lock, [&] {
      for (const std::string& seen : m_lines)
        if (seen == line) return true;
      return false;
    });
    return true;
  }

 private:
  static std::string Short(const std::string& qualifier) {
    if (qualifier == Event::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE) return "new";
    if (qualifier == Event::ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE)
      return "deleted";
    if (qualifier == Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE)
      return "changed";
    // An unexpected qualifier stays readable in the line, so a failed comparison shows what
    // arrived.
    return "?" + qualifier;
  }

  // Guards both m_lines and m_records; m_changed is used with it.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
  std::vector<Core::AttributeSource> m_records;
};

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// ---- Registry and subscriptions -----------------------------------------------

// A device source that accepts devices whose type is "ATTR_VALUE_TYPE_TEST_ROOT"
// and logs its life and calls into one shared journal.
std::vector<std::string>& SourceJournal() {
  // Built on first use and shared by all JournalSource instances, so it still holds the "deleted"
  // line after the instance that logged it is gone.
  static std::vector<std::string> journal;
  return journal;
}

class JournalSource : public Core::DeviceEventSource {
 public:
  // m_id is set before the body runs, so Log can already use it. The first instance is #1, the
  // next #2.
  JournalSource() : m_id(++s_made) { Log("made"); }
  ~JournalSource() override { Log("deleted"); }
  // The handle is tested first, so an empty one is refused instead of being called through.
  bool IsSupported(DevicePtr device) override {
    return device && device->HasAttributeAndIs(
                         TestSchema::DeviceNames::ATTR_NAME_TYPE,
                         TestSchema::ATTR_VALUE_TYPE_TEST_ROOT);
  }
  // Logs the text of "P" as it was given for this call. That shows each subscription passing its
  // own parameters to the shared instance: "a" from one, "b" from the other.
  void Subscribe(Core::EventSourceParameters& parameters, DevicePtr device,
                 shared_ptr<Core::EventSubscriber>,
                 shared_ptr<Core::EventSubscriberTag>) override {
    Log("subscribe " + device->GetUniqueId() + " " +
        parameters["P"].GetText());
  }
  void Unsubscribe(DevicePtr device, shared_ptr<Core::EventSubscriber>) override {
    Log("unsubscribe " + device->GetUniqueId());
  }
  // Counts constructions and is not reset between tests, so the #1 and #2 in the expected journal
  // require that no instance was made earlier in the process.
  static int s_made;

 private:
  void Log(const std::string& what) {
    SourceJournal().push_back("#" + std::to_string(m_id) + " " + what);
  }
  int m_id;
};
int JournalSource::s_made = 0;

// A creator that is present but yields no source. It serves as the rejected second registration of
// "JOURNAL" and as the registered name "NULL".
class NullCreator : public Core::EventSourceCreatorBase {
 public:
  Core::EventSource* Create() override { return nullptr; }
};

// Builds a map with one source name. An empty parameter leaves "P" out, but the source name still
// gets its entry with an empty parameter map.
Core::EventSubscription::SourceMap Sources(const std::string& name,
                                           const std::string& parameter = "") {
  Core::EventSubscription::SourceMap sources;
  Core::EventSourceParameters parameters;
  if (!parameter.empty()) parameters["P"] = Core::AttributeValue(parameter);
  sources[name] = parameters;
  return sources;
}

// Two subscriptions to one name share instance #1, and it is deleted once the last of them is
// gone. Three accepted Subscribe calls give three unsubscribe lines, because a pair recorded twice
// is also undone twice.
TEST(EventSubscriptionTest, SourcesAreSharedCountedAndUnsubscribedPairByPair) {
  Core::RegisterEventSourceCreator(
      "JOURNAL", shared_ptr<Core::EventSourceCreatorBase>(
                     new Core::EventSourceCreator<JournalSource>()));
  // A second registration of the name keeps the first creator.
  Core::RegisterEventSourceCreator(
      "JOURNAL", shared_ptr<Core::EventSourceCreatorBase>(new NullCreator()));
  SourceJournal().clear();

  DevicePtr root(new TestSchema::Root("7"));
  // A controller has another type than the test root, so JournalSource refuses it.
  DevicePtr other(new TestSchema::Controller("1"));
  shared_ptr<Core::EventSubscriber> subscriber(new Recorder());
  shared_ptr<Core::EventSubscriberTag> tag(new Core::EventSubscriberTag());

  shared_ptr<Core::EventSubscription> first =
      Core::EventSubscription::Create(Sources("JOURNAL", "a"));
  shared_ptr<Core::EventSubscription> second =
      Core::EventSubscription::Create(Sources("JOURNAL", "b"));
  EXPECT_TRUE(first->IsSupported(root));
  EXPECT_FALSE(first->IsSupported(other));
  first->Subscribe(root, subscriber, tag);
  first->Subscribe(root, subscriber, tag);  // recorded twice
  first->Subscribe(other, subscriber, tag);  // refused: not recorded
  second->Subscribe(root, subscriber, tag);
  // Dropping the handle ends the first subscription and undoes its two recorded pairs. The source
  // stays alive, since the second subscription still counts on it.
  first = shared_ptr<Core::EventSubscription>();
  second = shared_ptr<Core::EventSubscription>();
  // A later subscription makes a fresh instance.
  Core::EventSubscription::Create(Sources("JOURNAL"));

  // The whole text is compared, so order matters too: each unsubscribe has to come before "#1
  // deleted", and #2 must be made only after that.
  EXPECT_EQ(JoinLines(SourceJournal()),
            "#1 made\n"
            "#1 subscribe TR:7 a\n"
            "#1 subscribe TR:7 a\n"
            "#1 subscribe TR:7 b\n"
            "#1 unsubscribe TR:7\n"
            "#1 unsubscribe TR:7\n"
            "#1 unsubscribe TR:7\n"
            "#1 deleted\n"
            "#2 made\n"
            "#2 deleted\n");
}

// A record registered with an empty creator handle is counted as any
// other and gets no instance (called through, the handle would crash).
TEST(EventSubscriptionTest, UnknownNamesAndNullSourcesAcceptNothing) {
  Core::RegisterEventSourceCreator(
      "NULL", shared_ptr<Core::EventSourceCreatorBase>(new NullCreator()));
  Core::RegisterEventSourceCreator("NO_CREATOR",
                                   shared_ptr<Core::EventSourceCreatorBase>());
  DevicePtr root(new TestSchema::Root());
  // The four ways to end up without a source: no name at all, a name nobody registered, a creator
  // that returns null, and a record without a creator.
  const Core::EventSubscription::SourceMap cases[] = {
      Core::EventSubscription::SourceMap(), Sources("NEVER_REGISTERED"),
      Sources("NULL"), Sources("NO_CREATOR")};
  for (const auto& sources : cases) {
    shared_ptr<Core::EventSubscription> subscription =
        Core::EventSubscription::Create(sources);
    EXPECT_FALSE(subscription->IsSupported(root));
    // The Subscribe call has no instance to reach, and it must return without calling through a
    // null source or the empty tag.
    subscription->Subscribe(root, shared_ptr<Core::EventSubscriber>(new Recorder()),
                            shared_ptr<Core::EventSubscriberTag>());
    for (const char* name : {"NULL", "NO_CREATOR"}) {
      Core::_EVENT_SOURCE_CREATOR* record = nullptr;
      // An assertion that stops the test here, because record stays null when the name is not
      // found and is dereferenced next.
      ASSERT_TRUE(Core::FindEventSourceCreator(name, &record));
      // The subscription is still alive here, so the name it was built from counts 1 and the other
      // 0. For Sources("NULL") that is 1 for "NULL" and 0 for "NO_CREATOR"; for the empty map both
      // are 0.
      EXPECT_EQ(record->useCount, sources.find(name) != sources.end() ? 1 : 0) << name;
      EXPECT_EQ(record->eventSource, nullptr) << name;
    }
  }
  // Each subscription ended with its pass of the loop, so the counts must be back at 0 even though
  // no instance was ever made.
  for (const char* name : {"NULL", "NO_CREATOR"}) {
    Core::_EVENT_SOURCE_CREATOR* record = nullptr;
    ASSERT_TRUE(Core::FindEventSourceCreator(name, &record));
    EXPECT_EQ(record->useCount, 0) << name;
  }
}

// ---- Before-re-enumerate channel -------------------------------------------------

// Subscribers stay for the process: this one stops listening when its
// test ends, since later tests re-enumerate on other threads.
class SeenDevices : public Core::DeviceSubscriber {
 public:
  // Notes how many operation runs the journal holds at the moment of the call. "after 0 runs"
  // therefore proves that the announcement came before the first discovery.
  bool AddDevice(DevicePtr device) override {
    if (!listening) return true;
    seen.push_back(device->GetUniqueId() + " after " +
                   std::to_string(ReenumSchema::Journal().size()) + " runs");
    return true;
  }
  DeviceIterator RemoveDevice(DevicePtr) override { return DeviceIterator(); }
  // Atomic because the test thread clears it while a re-enumeration on another thread may be
  // reading it. The list of seen devices has no lock, so it must not be filled once listening is
  // off.
  std::atomic<bool> listening{true};
  std::vector<std::string> seen;
};

class DeviceEventTest : public ReenumSchema::ReenumFixture {};

TEST_F(DeviceEventTest, ReenumerationIsAnnouncedToEachSubscriberOnceBeforeItRuns) {
  // Gives the box one operation to run, so the journal goes from 0 entries to 1 and before can be
  // told from after.
  ReenumSchema::Add<ReenumSchema::Box>("OPERATION_DISCOVER_SHELVES",
                                       Core::DeviceOperation::KIND_DISCOVER,
                                       Core::DeviceOperation::kMaskDefault);
  shared_ptr<SeenDevices> first(new SeenDevices());
  shared_ptr<SeenDevices> second(new SeenDevices());
  EXPECT_TRUE(Device::SubscribeDeviceEvent(
      Event::ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE, first));
  // Subscribing the same handle again succeeds but does not add it twice: further down,
  // first->seen holds a single line.
  EXPECT_TRUE(Device::SubscribeDeviceEvent(
      Event::ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE, first));
  // This channel does not take the new-device qualifier as an event type. The call returns false
  // and leaves the subscriber unrecorded, so it hears nothing of the re-enumeration.
  EXPECT_FALSE(Device::SubscribeDeviceEvent(
      Event::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE, second));
  EXPECT_TRUE(Device::sm_eventPublisher->IsSubscribed(
      shared_ptr<Core::DeviceSubscriber>(first)));
  EXPECT_FALSE(Device::sm_eventPublisher->IsSubscribed(
      shared_ptr<Core::DeviceSubscriber>(second)));

  Device::ReenumeratePredicate full;
  box->Reenumerate(full);
  EXPECT_EQ(JoinLines(first->seen), "BX after 0 runs\n");
  EXPECT_TRUE(second->seen.empty());
  EXPECT_EQ(ReenumSchema::Journal().size(), 1u);
  first->listening = false;
  second->listening = false;
}

// Subscribes next, once, from its own AddDevice; counts what it was told.
class Chaining : public Core::DeviceSubscriber {
 public:
  Chaining(Core::DeviceEventPublisher& publisher,
           shared_ptr<Core::DeviceSubscriber> next)
      : m_publisher(publisher), m_next(next) {}
  // The member is emptied before Subscribe is called, so a second announcement does not subscribe
  // the same handle again. The local handle keeps the next subscriber alive meanwhile.
  bool AddDevice(DevicePtr) override {
    ++told;
    if (m_next) {
      shared_ptr<Core::DeviceSubscriber> next = m_next;
      m_next = shared_ptr<Core::DeviceSubscriber>();
      m_publisher.Subscribe(next);
    }
    return true;
  }
  DeviceIterator RemoveDevice(DevicePtr) override { return DeviceIterator(); }
  int told = 0;

 private:
  // Held by reference, so the publisher must outlive any call to AddDevice.
  Core::DeviceEventPublisher& m_publisher;
  shared_ptr<Core::DeviceSubscriber> m_next;
};

// The publisher's list grows while Publish is walking it. The first subscriber is told and adds
// the last, which must then be reached in the same pass, so both counts are 1 after one
// announcement.
TEST(DeviceEventPublisherTest, ASubscriberAddedDuringAPublishIsToldInIt) {
  Core::DeviceEventPublisher publisher;
  publisher.Publish(DevicePtr(new TestSchema::Root()));  // nobody: nothing
  shared_ptr<Chaining> last(new Chaining(publisher, shared_ptr<Core::DeviceSubscriber>()));
  shared_ptr<Chaining> first(new Chaining(publisher, last));
  publisher.Subscribe(first);
  publisher.Publish(DevicePtr(new TestSchema::Root()));
  EXPECT_EQ(first->told, 1);
  EXPECT_EQ(last->told, 1);
  EXPECT_TRUE(publisher.IsSubscribed(shared_ptr<Core::DeviceSubscriber>(last)));
}

// An empty handle is not kept: the next Publish would call through it.
TEST(DeviceEventPublisherTest, AnEmptySubscriberHandleIsNotKept) {
  Core::DeviceEventPublisher publisher;
  shared_ptr<Chaining> told(new Chaining(publisher, shared_ptr<Core::DeviceSubscriber>()));
  publisher.Subscribe(shared_ptr<Core::DeviceSubscriber>());
  // Subscribed after the empty handle, so its count of 1 also shows that the empty one did not
  // stop the pass.
  publisher.Subscribe(told);
  EXPECT_FALSE(publisher.IsSubscribed(shared_ptr<Core::DeviceSubscriber>()));
  publisher.Publish(DevicePtr(new TestSchema::Root()));
  EXPECT_EQ(told->told, 1);
}

// ---- Tree delta ---------------------------------------------------------------

DevicePtr Controller(
    const std::string& slot,
    const std::vector<std::pair<std::string, std::string> >& attributes = {}) {
  DevicePtr controller(new TestSchema::Controller(slot));
  for (const auto& attribute : attributes)
    controller->SetAttribute(Core::Attribute(attribute.first, attribute.second));
  return controller;
}

// The two roots are equal, so only their children differ: controller 1 is in both trees, 2 only in
// the earlier one and 3 only in the current one.
TEST(EventDeltaTest, ReportsEachAddedRemovedAndChangedAttributeAndEachDevice) {
  DevicePtr earlier(new TestSchema::Root());
  DevicePtr current(new TestSchema::Root());
  // Kept, with one attribute changed, one removed, one whose old text was
  // empty, one added, one unchanged.
  DevicePtr keptBefore = Controller(
      "1", {{"A_CHANGED", "x"}, {"A_REMOVED", "r"}, {"A_EMPTY", ""}, {"A_SAME", "s"}});
  DevicePtr keptAfter = Controller(
      "1", {{"A_CHANGED", "y"}, {"A_EMPTY", "e"}, {"A_ADDED", "n"}, {"A_SAME", "s"}});
  // Removed with a drive below it.
  DevicePtr gone = Controller("2");
  earlier->AddChild(keptBefore);
  earlier->AddChild(gone);
  // A removed device is reported with everything below it, parent first: "deleted TC:2", then
  // "deleted TD:D".
  gone->AddChild(DevicePtr(new TestSchema::Drive("D")));
  current->AddChild(keptAfter);
  current->AddChild(Controller("3"));

  shared_ptr<Recorder> recorder(new Recorder());
  Core::EventDelta delta;
  delta.PublishTreeDelta(recorder, earlier, current);
  // The order is part of the check: for the kept controller, changes and removals come before
  // additions, and the device events follow, deleted before new. A_SAME gives no line.
  EXPECT_EQ(JoinLines(recorder->Lines()),
            "changed TC:1 A_CHANGED x->y\n"
            "changed TC:1 A_EMPTY ->e\n"
            "changed TC:1 A_REMOVED r->\n"
            "changed TC:1 A_ADDED ->n\n"
            "deleted TC:2\n"
            "deleted TD:D\n"
            "new TC:3\n");

  // Index i matches line i above: 0 is A_CHANGED, 2 is A_REMOVED, 3 is A_ADDED and 4 is the
  // deleted controller 2.
  const std::vector<Core::AttributeSource> records = recorder->Records();
  // A changed-attribute event holds exactly its seven entries, no more; an
  // added one lacks the old value, a removed one the new value.
  const Core::AttributeSource& changed = records[0];
  int entries = 0;
  for (auto it = changed.Begin(); it != changed.End(); ++it) ++entries;
  EXPECT_EQ(entries, 7);
  EXPECT_EQ(changed.GetValueFor(Event::ATTR_NAME_TYPE),
            TestSchema::ATTR_VALUE_TYPE_TEST_CONTROLLER);
  const std::string stamp = changed.GetValueFor(Event::ATTR_NAME_EVENT_TIME_STAMP);
  // Stops the test on a wrong length, so that the index 4 below stays inside the string.
  ASSERT_EQ(stamp.size(), 19u);
  EXPECT_EQ(stamp[4], ':');
  EXPECT_FALSE(records[3].HasAttribute(Event::ATTR_NAME_OLD_VALUE));
  EXPECT_FALSE(records[2].HasAttribute(Event::ATTR_NAME_NEW_VALUE));
  // A device event carries the device's own non-empty attributes.
  EXPECT_EQ(records[4].GetValueFor(TestSchema::ATTR_NAME_SLOT), "2");
  EXPECT_FALSE(records[4].HasAttribute(Event::ATTR_NAME_ATTR_NAME));

  // Two identical trees: nothing.
  shared_ptr<Recorder> quiet(new Recorder());
  // The clone consists of other objects with equal content, so devices have to be matched by what
  // they hold and not by address.
  delta.PublishTreeDelta(quiet, current, current->CloneTree());
  EXPECT_TRUE(quiet->Lines().empty());
}

// Twin a pairs with the only current child and shows no change; that child is then used up, so
// twin b is reported as deleted. Were it matched a second time, the result would be "changed" with
// N going from b to a.
TEST(EventDeltaTest, OneCurrentChildMatchesOnlyTheFirstEqualEarlierChild) {
  DevicePtr earlier(new TestSchema::Root());
  DevicePtr current(new TestSchema::Root());
  DevicePtr twinA = Controller("1", {{"N", "a"}});
  DevicePtr twinB = Controller("1", {{"N", "b"}});
  earlier->LinkChild(twinA);
  earlier->LinkChild(twinB);
  current->LinkChild(Controller("1", {{"N", "a"}}));
  shared_ptr<Recorder> recorder(new Recorder());
  Core::EventDelta().PublishTreeDelta(recorder, earlier, current);
  ASSERT_EQ(recorder->Lines().size(), 1u);
  EXPECT_EQ(recorder->Lines()[0].substr(0, 8), "deleted ");
  EXPECT_EQ(recorder->Records()[0].GetValueFor("N"), "b");
}

// ---- Tree-delta source ------------------------------------------------------------

TEST(TreeDeltaSourceTest, PollIntervalIsSetByTheFirstSubscriptionAndLoweredByLaterOnes) {
  struct Case {
    std::vector<std::string> asked;  // "-" gives no parameter
    std::uint32_t interval;
  };
  // In the first case 500 is set, 200 lowers it, and 900 and the missing parameter leave it at
  // 200. For the last case, 99999999999 less 23 times 4294967296 is 1215752191.
  const Case cases[] = {
      {{"500", "200", "900", "-"}, 200},
      // The first subscription sets 0 when it gives no number; a later 0
      // or a larger value does not change it.
      {{"-"}, 0},
      {{"0"}, 0},
      {{"abc"}, 0},
      {{"-", "700"}, 0},
      {{"700", "0"}, 700},
      // A negative value compares as a very large one.
      {{"-40"}, 0xFFFFFFD8u},
      {{"500", "-40"}, 500},
      {{"  42ms"}, 42},
      {{"+9", "0", "10"}, 9},
      // No overflow check: the digits wrap at 32 bits.
      {{"99999999999"}, 1215752191u},
  };
  for (const Case& c : cases) {
    Core::EventSourceNIMBModTreeDelta source;
    // Before any subscription the interval holds a marker value, which lets the source tell a
    // first subscription from a later one that asks for 0.
    EXPECT_EQ(source.PollInterval(),
              Core::EventSourceNIMBModTreeDelta::kUnsetPollInterval);
    DevicePtr root = (new Schema::ModRoot())->GetSelf();
    shared_ptr<Core::EventSubscriber> subscriber(new Recorder());
    for (const std::string& asked : c.asked) {
      Core::EventSourceParameters parameters;
      if (asked != "-")
        parameters[TreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY] = Core::AttributeValue(asked);
      // The entry is expected in the map afterwards even for "-", where the map went in empty, so
      // the source adds it when it is missing.
      source.Subscribe(parameters, root, subscriber,
                       shared_ptr<Core::EventSubscriberTag>());
      // The caller's map keeps the entry the source read.
      EXPECT_TRUE(parameters.find(TreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY) !=
                  parameters.end());
    }
    EXPECT_EQ(source.PollInterval(), c.interval) << c.asked[0];
    // Every request names the same root, so up to four subscriptions still share one poller.
    EXPECT_EQ(source.PollerCount(), 1u);
    // One call is enough to end the poller, even after the same subscriber was subscribed several
    // times for this root.
    source.Unsubscribe(root, subscriber);
    EXPECT_EQ(source.PollerCount(), 0u);
  }
}

TEST(TreeDeltaSourceTest, AcceptsOnlyTheModuleRoot) {
  Core::EventSourceNIMBModTreeDelta source;
  EXPECT_TRUE(source.IsSupported((new Schema::ModRoot())->GetSelf()));
  EXPECT_FALSE(source.IsSupported(DevicePtr(new TestSchema::Root())));
  EXPECT_FALSE(source.IsSupported(DevicePtr()));
}

TEST(TreeDeltaSourceTest, ASourceDeletedWithASubscriberStillOnItEndsItsPoller) {
  // Left running, the poller would go on reading the freed source's
  // interval; the source's end stops it and waits for it.
  const std::vector<pid_t> before = qmvlk_test::OtherThreads();
  {
    Core::EventSourceNIMBModTreeDelta source;
    Core::EventSourceParameters parameters;
    // Ten minutes, so the poller will not come round by itself during the test; the destructor has
    // to wake it rather than just wait.
    parameters[TreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY] = Core::AttributeValue("600000");
    source.Subscribe(parameters, (new Schema::ModRoot())->GetSelf(),
                     shared_ptr<Core::EventSubscriber>(new Recorder()),
                     shared_ptr<Core::EventSubscriberTag>());
    // Makes sure there was a poller to end; without one, the thread comparison below would pass
    // for nothing.
    ASSERT_EQ(source.PollerCount(), 1u);
  }
  // Read right after the destructor returns, so a poller that was told to stop but not waited for
  // could still be listed.
  EXPECT_EQ(qmvlk_test::OtherThreads(), before);
}

// The root's discovery finds the Box of the reenumeration schema.
class DiscoverBox : public Core::DeviceOperation, public Schema::VisitorModRoot {
 public:
  DiscoverBox() : Core::DeviceOperation(kMaskDefault) {}
  std::string nameImpl() const override { return "OPERATION_DISCOVER_BOX"; }
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  // Each run adds a new Box, so a tree enumerated from a fresh root gets its own. This override
  // would hide the other visit overloads of the base, which the using-declaration brings back.
  Core::OperationReturn visit(Schema::ModRoot& root) override {
    root.AddChild(DevicePtr(new ReenumSchema::Box()));
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;
};

class PollerTest : public ReenumSchema::ReenumFixture {
 protected:
  void SetUp() override {
    ReenumFixture::SetUp();
    // The registry is static, so it is emptied first; DiscoverBox is then the only operation that
    // runs on the module root.
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.push_back(
        shared_ptr<Core::DeviceOperation>(new DiscoverBox()));
    ReenumSchema::Add<ReenumSchema::Box>(
        "OPERATION_DISCOVER_SHELVES", Core::DeviceOperation::KIND_DISCOVER,
        Core::DeviceOperation::kMaskDefault,
        ReenumSchema::DiscoverShelves(hardware));
    hardware.AddController("1").attributes["ATTR_NAME_STATE"] = "ok";
    bool off = false;
    Interface::NIMBMod::Initialize(off, off);
    Device::ReenumeratePredicate full;
    // Fills the live tree before any test subscribes: the root gets the box, and the box gets SH:1
    // with state ok. The operations and the hardware must be in place by then.
    root->Reenumerate(full);
  }
  void TearDown() override {
    // The operation would otherwise stay in the static registry and add a Box in later tests that
    // enumerate a module root.
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    ReenumFixture::TearDown();
  }
  // Changes the hardware while no poller refreshes.
  template <typename F>
  void Change(F change) {
    // This is the mutex the source itself uses, so all edits made in one call appear to the poller
    // together and not half done.
    shared_ptr<Common::Synchronization::RecursiveProcessMutex> mutex =
        Core::EventSourceNIMBModTreeDelta::GetMutex();
    mutex->lock();
    change();
    mutex->unlock();
  }
  shared_ptr<Core::EventSubscription> Subscribe(const std::string& interval) {
    Core::EventSubscription::SourceMap sources;
    sources[TreeDelta::EVENT_SOURCE_NIMBMOD_TREE_DELTA]
           [TreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY] = Core::AttributeValue(interval);
    return Core::EventSubscription::Create(sources);
  }
};

TEST_F(PollerTest, SubscribersSeeNewDeletedAndChangedDevicesBetweenPolls) {
  shared_ptr<Core::EventSubscription> subscription = Subscribe("20");
  ASSERT_TRUE(subscription->IsSupported(root));
  shared_ptr<Recorder> first(new Recorder());
  shared_ptr<Recorder> second(new Recorder());
  subscription->Subscribe(root, first, shared_ptr<Core::EventSubscriberTag>());
  subscription->Subscribe(root, second, shared_ptr<Core::EventSubscriberTag>());

  // Made after both subscriptions, so that both recorders can be compared over the same events.
  Change([&] {
    hardware.FindController("1")->attributes["ATTR_NAME_STATE"] = "failed";
    hardware.AddController("2");
  });
  // Both lines must be seen before the next change. If controller 1 were removed before a poll had
  // read "failed", only its deletion would be reported and this wait would not end.
  EXPECT_TRUE(first->WaitFor("changed SH:1 ATTR_NAME_STATE ok->failed"));
  EXPECT_TRUE(first->WaitFor("new SH:2"));
  Change([&] { hardware.RemoveController("1"); });
  EXPECT_TRUE(first->WaitFor("deleted SH:1"));
  // Both subscribers of the one poller get every event, in the same order.
  subscription = shared_ptr<Core::EventSubscription>();  // joins the poller
  // Compared only after the join: until then the poller might have told the first recorder of an
  // event and not yet the second.
  EXPECT_EQ(JoinLines(first->Lines()), JoinLines(second->Lines()));
  // The live tree is never touched by the poller.
  EXPECT_EQ(TestSchema::ChildIds(box), "SH:1");
}

TEST_F(PollerTest, StoppingAWaitingPollerEndsIt) {
  // With a ten-minute interval the poller waits; the stop comes once it is
  // seen asleep in that wait, and ends it (a poller deaf to the stop is
  // the runner's time-out to report).
  const std::vector<pid_t> before = qmvlk_test::OtherThreads();
  shared_ptr<Core::EventSubscription> subscription = Subscribe("600000");
  shared_ptr<Recorder> recorder(new Recorder());
  subscription->Subscribe(root, recorder, shared_ptr<Core::EventSubscriberTag>());
  // Looks for a thread that was not there before and is asleep. Without this wait the stop could
  // arrive before the poller sleeps, and waking it from its interval would go untested.
  qmvlk_test::WaitUntil([&] {
    for (pid_t thread : qmvlk_test::OtherThreads()) {
      if (std::find(before.begin(), before.end(), thread) == before.end() &&
          qmvlk_test::IsASleep(qmvlk_test::BlockedCall(thread)))
        return true;
    }
    return false;
  });
  subscription = shared_ptr<Core::EventSubscription>();  // joins the poller
  // The hardware did not change, so neither the start nor the stop of the poller may produce an
  // event.
  EXPECT_TRUE(recorder->Lines().empty());
}

}  // namespace
