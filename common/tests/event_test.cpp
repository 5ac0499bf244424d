#include "common/event.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/blocked_thread.h"

namespace {

using VLKCOMMON::ProcessEvent;

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A deadline already past: timedWait answers the signalled state at once.
bool IsSignalled(ProcessEvent& event) { return event.timedWait(Now() - 10); }

TEST(ProcessEvent, ManualResetStateTable) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "process-shared" : "private");
    ProcessEvent initiallyOff(false, shared);
    EXPECT_FALSE(IsSignalled(initiallyOff));
    EXPECT_EQ(shared, initiallyOff.isProcessShared());

    ProcessEvent event(true, shared);
    EXPECT_TRUE(IsSignalled(event));
    // Waits never clear the signal.
    EXPECT_TRUE(event.wait());
    EXPECT_TRUE(event.wait());
    EXPECT_TRUE(IsSignalled(event));
    // A set on a signalled event changes nothing; one reset clears it.
    EXPECT_EQ(0, event.set());
    EXPECT_EQ(0, event.reset());
    EXPECT_FALSE(IsSignalled(event));
    EXPECT_EQ(0, event.reset());
    EXPECT_FALSE(IsSignalled(event));
    EXPECT_EQ(0, event.set());
    EXPECT_TRUE(IsSignalled(event));
  }
}

TEST(ProcessEvent, SetWakesEveryWaiter) {
  ProcessEvent event(false, false);
  std::atomic<int> woken{0};
  std::atomic<pid_t> waiterIds[4] = {};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&, i] {
      waiterIds[i] = ::gettid();
      if (event.wait()) ++woken;
    });
  }
  waiters.emplace_back([&] {
    waiterIds[3] = ::gettid();
    if (event.timedWait(Now() + 3600)) ++woken;
  });
  // Every waiter is seen asleep (or back, which is the fault) before the
  // set: only then does "none woken" say anything.
  for (std::atomic<pid_t>& id : waiterIds) {
    qmvlk_test::WaitUntil([&] { return woken.load() > 0 || qmvlk_test::WaitsOnAFutex(id.load()); });
  }
  EXPECT_EQ(0, woken.load());
  event.set();
  for (std::thread& th : waiters) th.join();
  EXPECT_EQ(4, woken.load());
}

TEST(ProcessEvent, TimedWaitGivesUpAtTheDeadline) {
  // The next whole second is at most one second away; a wait that missed
  // the deadline is the runner's time-out to catch.
  ProcessEvent event(false, false);
  const std::int64_t deadline = Now() + 1;
  EXPECT_FALSE(event.timedWait(deadline));
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  EXPECT_GE(static_cast<std::int64_t>(now.tv_sec), deadline) << "gave up before the deadline";
}

TEST(ProcessEvent, DeadlineBeyondThirtyTwoBitsStillWaits) {
  // Cut to 32 bits this deadline would be "now", and the wait would end at
  // once without the signal. The set comes only once the waiter is seen
  // asleep.
  ProcessEvent event(false, false);
  std::atomic<bool> returned{false};
  std::atomic<pid_t> waiterId{0};
  bool signalled = false;
  std::thread waiter([&] {
    waiterId = ::gettid();
    signalled = event.timedWait(Now() + (std::int64_t{1} << 32));
    returned = true;
  });
  qmvlk_test::WaitUntil([&] { return returned.load() || qmvlk_test::WaitsOnAFutex(waiterId.load()); });
  EXPECT_FALSE(returned.load()) << "the wait ended without the signal";
  event.set();
  waiter.join();
  EXPECT_TRUE(signalled);
}

TEST(ProcessEvent, SharedEventWorksAcrossFork) {
  ProcessEvent toChild(false, true);
  ProcessEvent toParent(false, true);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Child: wait for the parent's signal, then answer with one of its own.
    // The hour-long deadlines never decide: the runner's time-out comes first.
    if (!toChild.timedWait(Now() + 3600)) _exit(1);
    toParent.set();
    _exit(0);
  }
  toChild.set();
  EXPECT_TRUE(toParent.timedWait(Now() + 3600));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
