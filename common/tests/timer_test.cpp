#include "common/timer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "common/stopwatch.h"

namespace {

TEST(Timer, CountsProcessorTimeNotSleep) {
  Common::Timer timer;
  Common::SleepMilliseconds(100);
  EXPECT_LT(timer.elapsedSeconds(), 0.05);
  EXPECT_GE(timer.elapsedSeconds(), 0.0);

  // Busy work does advance it.
  timer.restart();
  volatile unsigned long sink = 0;
  const std::clock_t start = std::clock();
  while (std::clock() - start < CLOCKS_PER_SEC / 50) sink = sink + 1;
  EXPECT_GE(timer.elapsedSeconds(), 0.015);
}

TEST(Stopwatch, RunsWhileTheThreadSleeps) {
  // A time-out loop built on the stopwatch expires although the thread does
  // nothing but wait; one built on Timer would not.
  Common::Stopwatch stopwatch;
  EXPECT_FALSE(stopwatch.hasElapsed(40));
  int polls = 0;
  while (!stopwatch.hasElapsed(40)) {
    Common::SleepMilliseconds(5);
    ASSERT_LT(++polls, 100) << "the time-out never expired";
  }
  EXPECT_GE(stopwatch.elapsedMilliseconds(), 40u);
  EXPECT_GE(stopwatch.elapsedSeconds(), 0.04);

  stopwatch.restart();
  EXPECT_LT(stopwatch.elapsedMilliseconds(), 40u);
}

TEST(SleepMilliseconds, SleepsAtLeastTheTimeAndZeroReturnsAtOnce) {
  struct Case {
    unsigned int milliseconds;
    long minimumMs;
    long maximumMs;
  };
  for (const Case& c : {Case{0, 0, 50}, Case{1, 1, 500}, Case{30, 30, 900}}) {
    const auto start = std::chrono::steady_clock::now();
    Common::SleepMilliseconds(c.milliseconds);
    const long took = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start)
            .count());
    EXPECT_GE(took, c.minimumMs) << c.milliseconds;
    EXPECT_LE(took, c.maximumMs) << c.milliseconds;
  }
}

TEST(SleepMilliseconds, LongSleepDoesNotWrapAround) {
  // 4294968 ms in microseconds wraps 32 bits to 704 us; the sleeper in the
  // child must still be asleep well after that.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Common::SleepMilliseconds(4294968u);
    _exit(0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int status = 0;
  EXPECT_EQ(0, waitpid(pid, &status, WNOHANG)) << "the sleep ended early";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

}  // namespace
