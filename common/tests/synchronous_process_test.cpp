#include "common/synchronous_process.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A worker that doubles numbers: the request area is m_input/m_output, and
// it records whether caller and worker ever ran at the same time.
class Doubler : public VLKCOMMON::SynchronousProcess {
 public:
  enum class Failure {
    kNone,
    kThrowInStartUp,
    kThrowOnSecond,
    kReturnOnSecond
  };

  explicit Doubler(Failure failure = Failure::kNone) : m_failure(failure) {}

  void run() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (m_failure == Failure::kThrowInStartUp) {
      throw std::runtime_error("start");
    }
    m_startedUp = true;
    while (WaitForRequest()) {
      if (m_callerRunning.load()) m_overlap = true;
      ++m_served;
      if (m_served == 2 && m_failure == Failure::kThrowOnSecond) {
        throw std::runtime_error("serve");
      }
      if (m_served == 2 && m_failure == Failure::kReturnOnSecond) return;
      m_output = m_input * 2;
    }
    m_sawStop = true;
  }
  void afterRun() override { m_afterRun = true; }

  // Caller side: one request through the hand-over.
  bool Request(int input) {
    m_input = input;
    m_callerRunning = false;
    StartRequest();
    const bool ok = WaitForCompletion();
    m_callerRunning = true;
    return ok;
  }

  Failure m_failure;
  bool m_startedUp = false;
  int m_served = 0;
  int m_input = 0;
  int m_output = 0;
  bool m_sawStop = false;
  bool m_afterRun = false;
  std::atomic<bool> m_callerRunning{true};
  std::atomic<bool> m_overlap{false};
};

TEST(SynchronousProcess, ServesRequestsInStrictAlternation) {
  Doubler worker;
  ASSERT_EQ(0, worker.Start());
  ASSERT_TRUE(worker.WaitForCompletion());
  EXPECT_TRUE(worker.m_startedUp) << "returns only after the start-up";
  EXPECT_EQ(0, worker.m_served);

  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(worker.Request(i));
    EXPECT_EQ(2 * i, worker.m_output);
    EXPECT_EQ(i, worker.m_served);
  }
  EXPECT_FALSE(worker.m_overlap.load());

  worker.Stop();
  EXPECT_TRUE(worker.m_sawStop);
  EXPECT_TRUE(worker.m_afterRun);
  EXPECT_EQ(5, worker.m_served) << "nothing is served after Stop";
}

TEST(SynchronousProcess, StopRightAfterStartUpEndsTheWorker) {
  Doubler worker;
  ASSERT_EQ(0, worker.Start());
  ASSERT_TRUE(worker.WaitForCompletion());
  worker.Stop();
  EXPECT_TRUE(worker.m_sawStop);
  EXPECT_EQ(0, worker.m_served);
  EXPECT_FALSE(worker.WaitForCompletion()) << "no worker any more";
}

TEST(SynchronousProcess, FailedWorkerFailsTheRequestInsteadOfHanging) {
  struct Case {
    const char* what;
    Doubler::Failure failure;
    int goodRequests;  // requests answered before the failure
  };
  const Case cases[] = {
      {"throw during start-up", Doubler::Failure::kThrowInStartUp, -1},
      {"throw while serving", Doubler::Failure::kThrowOnSecond, 1},
      {"body returns while serving", Doubler::Failure::kReturnOnSecond, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doubler worker(c.failure);
    ASSERT_EQ(0, worker.Start());
    if (c.goodRequests < 0) {
      EXPECT_FALSE(worker.WaitForCompletion());
    } else {
      ASSERT_TRUE(worker.WaitForCompletion());
      for (int i = 0; i < c.goodRequests; ++i) ASSERT_TRUE(worker.Request(i));
      EXPECT_FALSE(worker.Request(7));
    }
    // Every later hand-over fails at once as well.
    EXPECT_FALSE(worker.Request(8));
    worker.Stop();
  }
}

TEST(SynchronousProcess, WorkerThatCannotStartFailsTheRequest) {
  Doubler worker;
  EXPECT_FALSE(worker.WaitForCompletion()) << "not started yet";
  pthread_attr_t current;
  pthread_getattr_default_np(&current);
  size_t stackSize = 0;
  pthread_attr_getstacksize(&current, &stackSize);
  pthread_attr_destroy(&current);
  auto setDefaultStack = [](size_t size) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  };
  setDefaultStack(size_t{1} << 46);  // no thread can get such a stack
  const int rc = worker.Start();
  setDefaultStack(stackSize);
  EXPECT_NE(0, rc);
  EXPECT_FALSE(worker.WaitForCompletion());
  EXPECT_FALSE(worker.Request(1));
  worker.Stop();  // nothing to join
  EXPECT_EQ(0, worker.m_served);
}

}  // namespace
