#include "common/timer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "common/stopwatch.h"
#include "common/tests/blocked_thread.h"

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
  // nothing but wait; one built on Timer would not. Each poll sleeps at
  // least 5 ms, so by the ninth the 40 ms have passed whatever the load.
  Common::Stopwatch stopwatch;
  // No test runs for an hour: the runner's time-out ends it first.
  EXPECT_FALSE(stopwatch.hasElapsed(3600000));
  int polls = 0;
  while (!stopwatch.hasElapsed(40)) {
    Common::SleepMilliseconds(5);
    ASSERT_LT(++polls, 9) << "the time-out never expired";
  }
  EXPECT_GE(stopwatch.elapsedMilliseconds(), 40u);
  EXPECT_GE(stopwatch.elapsedSeconds(), 0.04);

  // After a restart it reads no more than one started before the restart.
  const Common::Stopwatch startedBefore;
  stopwatch.restart();
  const std::uint64_t sinceRestart = stopwatch.elapsedMilliseconds();
  EXPECT_LE(sinceRestart, startedBefore.elapsedMilliseconds());
  const double secondsSinceRestart = stopwatch.elapsedSeconds();
  EXPECT_LE(secondsSinceRestart, startedBefore.elapsedSeconds());
}

TEST(SleepMilliseconds, SleepsAtLeastTheTimeAndZeroReturns) {
  // A sleep far too long is the runner's time-out to catch; a short one is
  // caught here whatever the load.
  for (unsigned int milliseconds : {0u, 1u, 30u}) {
    const auto start = std::chrono::steady_clock::now();
    Common::SleepMilliseconds(milliseconds);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(milliseconds)) << milliseconds;
  }
}

TEST(SleepMilliseconds, LongSleepDoesNotWrapAround) {
  // 4294968 ms in microseconds wraps 32 bits to 704 us. The child is first
  // seen asleep; 100 ms later, far beyond the wrapped time, it must still
  // be.
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    Common::SleepMilliseconds(4294968u);
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  close(ready[0]);
  int status = 0;
  pid_t ended = 0;
  qmvlk_test::WaitUntil([&] {
    ended = waitpid(pid, &status, WNOHANG);
    return ended != 0 || qmvlk_test::IsASleep(qmvlk_test::ChildBlockedCall(pid));
  });
  ASSERT_EQ(0, ended) << "the sleep ended before it was seen";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(0, waitpid(pid, &status, WNOHANG)) << "the sleep ended early";
  EXPECT_TRUE(qmvlk_test::IsASleep(qmvlk_test::ChildBlockedCall(pid))) << "the child no longer sleeps";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

void NoteSignal(int) {}

TEST(SleepMilliseconds, ASignalEndsTheSleepEarly) {
  // The child sleeps an hour; a signal it catches ends the sleep, and the
  // child exits. A sleep that went on would be the runner's time-out.
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGUSR1, &action, nullptr) != 0) _exit(2);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    Common::SleepMilliseconds(3600000u);
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  close(ready[0]);
  qmvlk_test::WaitUntil([&] { return qmvlk_test::IsASleep(qmvlk_test::ChildBlockedCall(pid)); });
  ASSERT_EQ(0, kill(pid, SIGUSR1));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
