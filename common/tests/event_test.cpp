#include "common/event.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (event.wait()) ++woken;
    });
  }
  waiters.emplace_back([&] {
    if (event.timedWait(Now() + 60)) ++woken;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(0, woken.load());
  event.set();
  for (std::thread& th : waiters) th.join();
  EXPECT_EQ(4, woken.load());
}

TEST(ProcessEvent, TimedWaitGivesUpAtTheDeadline) {
  ProcessEvent event(false, false);
  const auto start = std::chrono::steady_clock::now();
  // The next whole second is at most one second away.
  EXPECT_FALSE(event.timedWait(Now() + 1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(ProcessEvent, DeadlineBeyondThirtyTwoBitsStillWaits) {
  // Cut to 32 bits this deadline would be "now", and the wait would end at
  // once without the signal.
  ProcessEvent event(false, false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    event.set();
  });
  EXPECT_TRUE(event.timedWait(Now() + (std::int64_t{1} << 32)));
  setter.join();
}

TEST(ProcessEvent, SharedEventWorksAcrossFork) {
  ProcessEvent toChild(false, true);
  ProcessEvent toParent(false, true);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Child: wait for the parent's signal, then answer with one of its own.
    if (!toChild.timedWait(Now() + 10)) _exit(1);
    toParent.set();
    _exit(0);
  }
  toChild.set();
  EXPECT_TRUE(toParent.timedWait(Now() + 10));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
