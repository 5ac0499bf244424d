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
  // Releases the mutex; returns the POSIX unlock result.
  int unlock();

 private:
  pthread_mutex_t* m_mutex;
};

// A mutex that its owning thread may take again; each lock needs its unlock.
// An unlock from a thread that does not hold it changes nothing.
class RecursiveProcessMutex : private Common::NonCopyable {
 public:
  RecursiveProcessMutex();
  virtual ~RecursiveProcessMutex();

  // Blocks while another thread holds the mutex; returns the POSIX lock
  // result (0 on success).
  int lock();
  // Undoes one lock of the owner; the last one lets a waiting thread in.
  // Returns the POSIX unlock result, 0 for an unlock that changed nothing.
  int unlock();

 private:
  // A recursive POSIX mutex, kept inline: one call per lock and unlock.
  pthread_mutex_t m_mutex;
  // The thread that holds it (0 when none) and how often it locked it;
  // only the owner changes them, so an unlock by any other thread is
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
