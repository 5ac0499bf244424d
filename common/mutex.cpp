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

int ProcessMutex::unlock() { return pthread_mutex_unlock(m_mutex); }

RecursiveProcessMutex::RecursiveProcessMutex() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

RecursiveProcessMutex::~RecursiveProcessMutex() { pthread_mutex_destroy(&m_mutex); }

int RecursiveProcessMutex::lock() {
  const int rc = pthread_mutex_lock(&m_mutex);
  if (rc == 0 && m_depth++ == 0) m_owner.store(pthread_self(), std::memory_order_relaxed);
  return rc;
}

int RecursiveProcessMutex::unlock() {
  // An unlock by a thread that does not hold the mutex changes nothing and
  // is no error here.
  if (!pthread_equal(m_owner.load(std::memory_order_relaxed), pthread_self())) return 0;
  if (--m_depth == 0) m_owner.store(0, std::memory_order_relaxed);
  return pthread_mutex_unlock(&m_mutex);
}

}  // namespace Synchronization
}  // namespace Common
