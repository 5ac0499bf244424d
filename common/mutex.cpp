/*
 * Implements the plain mutex and the slow paths of the recursive one, which its inline lock and
 * unlock call only for the outermost pair.
 */
#include "common/mutex.h"

#include <cerrno>

namespace Common {
namespace Synchronization {

ProcessMutex::ProcessMutex() : m_mutex(new pthread_mutex_t) {
  pthread_mutex_init(m_mutex, nullptr);
}

ProcessMutex::~ProcessMutex() {
  pthread_mutex_destroy(m_mutex);
  delete m_mutex;
}

int ProcessMutex::lock() { return pthread_mutex_lock(m_mutex); }

bool ProcessMutex::try_lock() { return pthread_mutex_trylock(m_mutex) == 0; }

int ProcessMutex::unlock() { return pthread_mutex_unlock(m_mutex); }

RecursiveProcessMutex::RecursiveProcessMutex() { pthread_mutex_init(&m_mutex, nullptr); }

RecursiveProcessMutex::~RecursiveProcessMutex() { pthread_mutex_destroy(&m_mutex); }

int RecursiveProcessMutex::LockFirst() {
  const int rc = pthread_mutex_lock(&m_mutex);
  // A failed lock leaves owner and depth untouched.
  if (rc != 0) return rc;
  m_depth = 1;
  m_owner.store(pthread_self(), std::memory_order_relaxed);
  return 0;
}

int RecursiveProcessMutex::UnlockLast() {
  // Cleared while the mutex is still held; after the unlock, this store could wipe the id of the
  // next owner.
  m_owner.store(0, std::memory_order_relaxed);
  return pthread_mutex_unlock(&m_mutex);
}

}  // namespace Synchronization
}  // namespace Common
