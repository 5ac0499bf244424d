// Locks between the threads of one process.
//
// ProcessMutex is a plain, non-recursive mutex; RecursiveProcessMutex may be
// taken again by the thread that holds it and is released by its last
// unlock. Both are taken through ScopedMutexLock, which locks in its
// constructor and unlocks in its destructor. Neither is shared between
// processes; the named lock between processes lives in named_semaphore.h.
//
// Errors of the underlying POSIX calls come back as numbers; nothing throws.

#ifndef QMVLK_COMMON_MUTEX_H_
#define QMVLK_COMMON_MUTEX_H_

#include <pthread.h>

#include <atomic>

#include "common/non_copyable.h"

namespace Common {
namespace Synchronization {

// A plain mutex, private to the process. A thread must not take it twice.
class ProcessMutex : private Common::NonCopyable {
 public:
  ProcessMutex();
  virtual ~ProcessMutex();

  // Blocks until the mutex is taken; returns the POSIX lock result.
  int lock();
  // Takes the mutex when it is free and says whether it did; never blocks.
  bool try_lock();
  // Releases the mutex; returns the POSIX unlock result.
  int unlock();

 private:
  pthread_mutex_t* m_mutex;
};

// A mutex that its owning thread may take again; each lock needs its unlock.
// An unlock from a thread that does not hold it changes nothing.
//
// Built as one POSIX mutex with an owner and a depth in place of a guard,
// a condition, a count and a locked flag: lock and unlock give the same
// results and the same waits (a waiter blocks until the owner's last
// unlock; which waiter wins is the platform's).
//
// The owner's nested locks and unlocks only count: a device tree runs under
// one such mutex, which its accessors take again and again inside the lock
// a re-enumeration or a command already holds, so only the outermost pair
// reaches the POSIX mutex.
class RecursiveProcessMutex : private Common::NonCopyable {
 public:
  RecursiveProcessMutex();
  virtual ~RecursiveProcessMutex();

  // Blocks while another thread holds the mutex; returns the POSIX lock
  // result (0 on success).
  int lock() {
    if (pthread_equal(m_owner.load(std::memory_order_relaxed), pthread_self())) {
      ++m_depth;
      return 0;
    }
    return LockFirst();
  }
  // Undoes one lock of the owner; the last one lets a waiting thread in.
  // Returns the POSIX unlock result, 0 for an unlock that changed nothing.
  int unlock() {
    // An unlock by a thread that does not hold the mutex changes nothing
    // and is no error here.
    if (!pthread_equal(m_owner.load(std::memory_order_relaxed), pthread_self())) return 0;
    if (--m_depth != 0) return 0;
    return UnlockLast();
  }

 private:
  int LockFirst();
  int UnlockLast();

  // A plain POSIX mutex, kept inline, taken by the outermost lock only.
  pthread_mutex_t m_mutex;
  // The thread that holds it (0 when none) and how often it locked it;
  // only the owner changes them, so a thread sees its own id here exactly
  // while it holds the mutex, and an unlock by any other thread is
  // recognised without touching the mutex.
  std::atomic<pthread_t> m_owner{0};
  int m_depth = 0;
};

// Holds M (ProcessMutex or RecursiveProcessMutex) for its own lifetime.
template <typename M>
class ScopedMutexLock : private Common::NonCopyable {
 public:
  explicit ScopedMutexLock(M& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
  virtual ~ScopedMutexLock() { m_mutex->unlock(); }

 private:
  M* m_mutex;
};

}  // namespace Synchronization
}  // namespace Common

#endif  // QMVLK_COMMON_MUTEX_H_
