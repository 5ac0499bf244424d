#include "common/mutex.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/blocked_thread.h"

namespace {

using Common::Synchronization::ProcessMutex;
using Common::Synchronization::RecursiveProcessMutex;
using Common::Synchronization::ScopedMutexLock;

// Starts a thread that takes the mutex and reports when it has it.
template <typename M>
class Contender {
 public:
  explicit Contender(M& mutex)
      : m_thread([this, &mutex] {
          m_id = ::gettid();
          mutex.lock();
          m_acquired = true;
          mutex.unlock();
        }) {}
  ~Contender() { Join(); }

  // Waits until the thread is seen asleep on the mutex or has taken it;
  // true when it has taken it.
  bool AcquiredOnceBlocked() {
    qmvlk_test::WaitUntil([this] { return m_acquired.load() || qmvlk_test::WaitsOnAFutex(m_id.load()); });
    return m_acquired;
  }
  bool Join() {
    if (m_thread.joinable()) m_thread.join();
    return m_acquired;
  }

 private:
  std::atomic<bool> m_acquired{false};
  std::atomic<pid_t> m_id{0};
  std::thread m_thread;
};

// Both mutexes keep a shared counter exact under contention, taken through
// the scoped lock.
template <typename M>
void ExpectExclusion() {
  M mutex;
  long counter = 0;
  const int kThreads = 4;
  const int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        ScopedMutexLock<M> lock(mutex);
        long seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(kThreads * kRounds, counter);
}

TEST(ProcessMutex, ScopedLockExcludesOtherThreads) {
  ExpectExclusion<ProcessMutex>();
}

TEST(RecursiveProcessMutex, ScopedLockExcludesOtherThreads) {
  ExpectExclusion<RecursiveProcessMutex>();
}

TEST(ProcessMutex, ScopedLockReleasesAtEndOfScope) {
  ProcessMutex mutex;
  std::optional<Contender<ProcessMutex>> other;
  {
    ScopedMutexLock<ProcessMutex> lock(mutex);
    other.emplace(mutex);
    EXPECT_FALSE(other->AcquiredOnceBlocked());
  }
  EXPECT_TRUE(other->Join());
}

TEST(ProcessMutex, TryLockTakesOnlyAFreeMutex) {
  ProcessMutex mutex;
  ASSERT_TRUE(mutex.try_lock());
  bool other = true;
  std::thread([&] { other = mutex.try_lock(); }).join();
  EXPECT_FALSE(other) << "taken while held";
  EXPECT_EQ(0, mutex.unlock());
  std::thread([&] {
    other = mutex.try_lock();
    if (other) mutex.unlock();
  }).join();
  EXPECT_TRUE(other) << "free again after the unlock";
}

TEST(RecursiveProcessMutex, OwnerNestsAndLastUnlockReleases) {
  RecursiveProcessMutex mutex;
  EXPECT_EQ(0, mutex.lock());
  EXPECT_EQ(0, mutex.lock());
  EXPECT_EQ(0, mutex.lock());
  Contender<RecursiveProcessMutex> other(mutex);
  EXPECT_EQ(0, mutex.unlock());
  EXPECT_EQ(0, mutex.unlock());
  EXPECT_FALSE(other.AcquiredOnceBlocked()) << "one lock is still held";
  EXPECT_EQ(0, mutex.unlock());
  EXPECT_TRUE(other.Join());
}

TEST(RecursiveProcessMutex, UnlockByNonOwnerChangesNothing) {
  RecursiveProcessMutex mutex;
  mutex.lock();
  std::thread stranger([&] { EXPECT_EQ(0, mutex.unlock()); });
  stranger.join();
  Contender<RecursiveProcessMutex> other(mutex);
  EXPECT_FALSE(other.AcquiredOnceBlocked()) << "the owner still holds it";
  // The owner's single lock is undone by exactly one unlock.
  mutex.unlock();
  EXPECT_TRUE(other.Join());
}

TEST(RecursiveProcessMutex, UnlockOfFreeMutexLeavesItUsable) {
  RecursiveProcessMutex mutex;
  EXPECT_EQ(0, mutex.unlock());
  EXPECT_EQ(0, mutex.unlock());
  // The next lock is a single one: one unlock frees it for another thread.
  mutex.lock();
  mutex.unlock();
  Contender<RecursiveProcessMutex> other(mutex);
  EXPECT_TRUE(other.Join());
}

TEST(RecursiveProcessMutex, ManyWaitersAllGetTheirTurn) {
  RecursiveProcessMutex mutex;
  mutex.lock();
  std::atomic<int> served{0};
  std::atomic<pid_t> waiterIds[3] = {};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&, i] {
      waiterIds[i] = ::gettid();
      ScopedMutexLock<RecursiveProcessMutex> lock(mutex);
      ScopedMutexLock<RecursiveProcessMutex> again(mutex);
      ++served;
    });
  }
  for (std::atomic<pid_t>& id : waiterIds) {
    qmvlk_test::WaitUntil([&] { return served.load() > 0 || qmvlk_test::WaitsOnAFutex(id.load()); });
  }
  EXPECT_EQ(0, served.load());
  mutex.unlock();
  for (std::thread& th : waiters) th.join();
  EXPECT_EQ(3, served.load());
}

}  // namespace
