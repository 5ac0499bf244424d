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

int RecursiveProcessMutex::lock() { return pthread_mutex_lock(&m_mutex); }

int RecursiveProcessMutex::unlock() {
  // A recursive mutex refuses an unlock by a thread that does not hold it
  // (EPERM) and changes nothing; that stray unlock is no error here.
  const int rc = pthread_mutex_unlock(&m_mutex);
  return rc == EPERM ? 0 : rc;
}

}  // namespace Synchronization
}  // namespace Common
