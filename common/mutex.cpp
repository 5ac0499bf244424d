#include "common/mutex.h"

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

RecursiveProcessMutex::RecursiveProcessMutex()
    : m_guard(new pthread_mutex_t),
      m_count(0),
      m_condition(new pthread_cond_t),
      m_owner(new pthread_t()),
      m_locked(false) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutex_init(m_guard, &attributes);
  pthread_mutexattr_destroy(&attributes);
  pthread_cond_init(m_condition, nullptr);
}

RecursiveProcessMutex::~RecursiveProcessMutex() {
  pthread_mutex_destroy(m_guard);
  pthread_cond_destroy(m_condition);
  delete m_guard;
  delete m_condition;
  delete m_owner;
}

int RecursiveProcessMutex::lock() {
  int rc = pthread_mutex_lock(m_guard);
  if (rc != 0) return rc;
  const pthread_t self = pthread_self();
  if (m_locked && pthread_equal(*m_owner, self)) {
    ++m_count;
    return pthread_mutex_unlock(m_guard);
  }
  while (m_locked) pthread_cond_wait(m_condition, m_guard);
  *m_owner = self;
  m_locked = true;
  m_count = 1;
  return pthread_mutex_unlock(m_guard);
}

int RecursiveProcessMutex::unlock() {
  int rc = pthread_mutex_lock(m_guard);
  if (rc != 0) return rc;
  // Only the owner may release; a stray unlock (by another thread, or of a
  // free mutex) leaves every member as it was.
  if (m_locked && pthread_equal(*m_owner, pthread_self())) {
    if (--m_count == 0) {
      m_locked = false;
      pthread_cond_signal(m_condition);
    }
  }
  return pthread_mutex_unlock(m_guard);
}

}  // namespace Synchronization
}  // namespace Common
