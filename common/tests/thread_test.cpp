#include "common/thread.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records what ran, in order, and on which thread.
template <typename Base>
class Recorder : public Base {
 public:
  void run() override {
    m_runThread = pthread_self();
    m_steps += "run;";
    if (m_hold) {
      while (!m_release.load()) std::this_thread::yield();
    }
  }
  void afterRun() override {
    m_afterThread = pthread_self();
    m_steps += "after;";
    m_finished = true;
  }

  std::string m_steps;
  pthread_t m_runThread{};
  pthread_t m_afterThread{};
  bool m_hold = false;
  std::atomic<bool> m_release{false};
  std::atomic<bool> m_finished{false};
};

// Makes every thread created with default attributes fail to start, by
// asking for an impossible stack, for the lifetime of the object.
class ThreadCreationFails {
 public:
  ThreadCreationFails() {
    pthread_attr_t current;
    pthread_getattr_default_np(&current);
    pthread_attr_getstacksize(&current, &m_stackSize);
    pthread_attr_destroy(&current);
    SetDefaultStack(size_t{1} << 46);
  }
  ~ThreadCreationFails() { SetDefaultStack(m_stackSize); }

 private:
  static void SetDefaultStack(size_t size) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  size_t m_stackSize = 0;
};

// Both families behave alike; every test runs for each.
struct CommonFamily {
  using Body = Common::Synchronization::Threadable;
  using Thread = Common::Synchronization::Thread;
  using Group = Common::Synchronization::ThreadGroup;
};
struct ProductFamily {
  using Body = VLKCOMMON::Threadable;
  using Thread = VLKCOMMON::Thread;
  using Group = VLKCOMMON::ThreadGroup;
};

template <typename F>
class ThreadTest : public ::testing::Test {};
using Families = ::testing::Types<CommonFamily, ProductFamily>;
TYPED_TEST_SUITE(ThreadTest, Families);

TYPED_TEST(ThreadTest, StartRunsBodyThenHookOnNewThreadAndJoinWaits) {
  Recorder<typename TypeParam::Body> body;
  typename TypeParam::Thread thread;
  EXPECT_TRUE(thread.isNull());
  ASSERT_EQ(0, thread.start(body));
  EXPECT_FALSE(thread.isNull());
  thread.join();
  EXPECT_TRUE(thread.isNull());
  EXPECT_EQ("run;after;", body.m_steps);
  EXPECT_TRUE(pthread_equal(body.m_runThread, body.m_afterThread));
  EXPECT_FALSE(pthread_equal(body.m_runThread, pthread_self()));
}

TYPED_TEST(ThreadTest, NullHandlesJoinDetachAndCompareHarmlessly) {
  typename TypeParam::Thread a;
  typename TypeParam::Thread b;
  a.join();
  a.detach();
  EXPECT_FALSE(a == b) << "null handles are never equal";
  EXPECT_FALSE(a == a);

  Recorder<typename TypeParam::Body> body;
  ASSERT_EQ(0, a.start(body));
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == b);
  a.detach();
  EXPECT_TRUE(a.isNull());
  while (!body.m_finished.load()) std::this_thread::yield();
  a.join();  // nothing attached any more
}

TYPED_TEST(ThreadTest, FailedStartLeavesHandleNull) {
  Recorder<typename TypeParam::Body> body;
  typename TypeParam::Thread thread;
  {
    ThreadCreationFails failing;
    EXPECT_NE(0, thread.start(body));
  }
  EXPECT_TRUE(thread.isNull());
  thread.join();
  thread.detach();
  EXPECT_EQ("", body.m_steps);
}

TYPED_TEST(ThreadTest, GroupKeepsEachHandleOnceAndJoinsAll) {
  using Thread = typename TypeParam::Thread;
  Recorder<typename TypeParam::Body> bodies[3];
  typename TypeParam::Group group;
  group.joinAll();  // empty group
  EXPECT_EQ(0u, group.size());

  Thread* started = new Thread;
  ASSERT_EQ(0, started->start(bodies[0]));
  group.add(started);
  group.add(started);
  EXPECT_EQ(1u, group.size());

  // A handle not yet started holds no thread, yet it too is kept once (two
  // entries would be freed twice).
  Thread* idle = new Thread;
  group.add(idle);
  group.add(idle);
  EXPECT_EQ(2u, group.size());
  ASSERT_EQ(0, idle->start(bodies[1]));

  Thread* removed = new Thread;
  ASSERT_EQ(0, removed->start(bodies[2]));
  group.add(removed);
  EXPECT_EQ(3u, group.size());
  group.remove(removed);
  EXPECT_EQ(2u, group.size());
  removed->join();  // a removed handle is the caller's again
  delete removed;

  group.joinAll();
  for (auto& body : bodies) EXPECT_EQ("run;after;", body.m_steps);
  EXPECT_TRUE(started->isNull());
  EXPECT_TRUE(idle->isNull());
}

TYPED_TEST(ThreadTest, GroupDestructionDetachesAndFreesRemainingHandles) {
  using Thread = typename TypeParam::Thread;
  Recorder<typename TypeParam::Body> body;
  body.m_hold = true;
  {
    typename TypeParam::Group group;
    Thread* running = new Thread;
    ASSERT_EQ(0, running->start(body));
    group.add(running);
    group.add(new Thread);
  }
  // The detached thread runs on to its end.
  body.m_release = true;
  while (!body.m_finished.load()) std::this_thread::yield();
  EXPECT_EQ("run;after;", body.m_steps);
}

TYPED_TEST(ThreadTest, GroupClearForgetsHandlesWithoutTouchingThem) {
  using Thread = typename TypeParam::Thread;
  Recorder<typename TypeParam::Body> body;
  Thread handle;
  {
    typename TypeParam::Group group;
    ASSERT_EQ(0, handle.start(body));
    group.add(&handle);
    group.clear();
    EXPECT_EQ(0u, group.size());
  }
  EXPECT_FALSE(handle.isNull());
  handle.join();
  EXPECT_EQ("run;after;", body.m_steps);
}

TEST(StartThread, RunsBodyDetached) {
  Recorder<Common::Synchronization::Threadable> body;
  ASSERT_EQ(0, Common::Synchronization::StartThread(body));
  while (!body.m_finished.load()) std::this_thread::yield();
  EXPECT_EQ("run;after;", body.m_steps);
  {
    ThreadCreationFails failing;
    Recorder<Common::Synchronization::Threadable> never;
    EXPECT_NE(0, Common::Synchronization::StartThread(never));
  }
}

}  // namespace
