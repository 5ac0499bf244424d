#include "common/event.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace VLKCOMMON {

// Zero-filled when obtained; the synchronisation objects are always made
// process-shared, whichever kind of memory holds them.
struct ProcessEvent::Block {
  std::uint8_t destroyed;
  std::uint8_t signalled;
  std::uint8_t processShared;
  pthread_mutex_t mutex;
  pthread_cond_t condition;
};

ProcessEvent::ProcessEvent(bool signalled, bool processShared)
    : m_state(nullptr), m_owner(true) {
  void* memory = MAP_FAILED;
  if (processShared) {
    memory = mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE,
                  MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  }
  if (memory != MAP_FAILED) {
    m_state = static_cast<Block*>(memory);  // mappings come zero-filled
  } else {
    m_state = static_cast<Block*>(std::calloc(1, sizeof(Block)));
    processShared = false;
  }
  m_state->destroyed = 0;
  m_state->signalled = signalled ? 1 : 0;
  m_state->processShared = processShared ? 1 : 0;

  pthread_mutexattr_t mutexAttributes;
  pthread_mutexattr_init(&mutexAttributes);
  pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
  pthread_mutex_init(&m_state->mutex, &mutexAttributes);
  pthread_mutexattr_destroy(&mutexAttributes);

  pthread_condattr_t conditionAttributes;
  pthread_condattr_init(&conditionAttributes);
  pthread_condattr_setpshared(&conditionAttributes, PTHREAD_PROCESS_SHARED);
  pthread_cond_init(&m_state->condition, &conditionAttributes);
  pthread_condattr_destroy(&conditionAttributes);
}

ProcessEvent::~ProcessEvent() {
  if (m_state == nullptr) return;
  if (m_owner && m_state->destroyed == 0) {
    m_state->destroyed = 1;
    pthread_mutex_destroy(&m_state->mutex);
    pthread_cond_destroy(&m_state->condition);
  }
  if (m_state->processShared != 0) {
    munmap(m_state, sizeof(Block));
  } else {
    std::free(m_state);
  }
  m_state = nullptr;
}

bool ProcessEvent::isProcessShared() const {
  return m_state != nullptr && m_state->processShared != 0;
}

int ProcessEvent::set() {
  const int rc = pthread_mutex_lock(&m_state->mutex);
  if (rc != 0) return rc;
  if (m_state->signalled == 0) {
    m_state->signalled = 1;
    pthread_cond_broadcast(&m_state->condition);
  }
  return pthread_mutex_unlock(&m_state->mutex);
}

int ProcessEvent::reset() {
  const int rc = pthread_mutex_lock(&m_state->mutex);
  if (rc != 0) return rc;
  m_state->signalled = 0;
  return pthread_mutex_unlock(&m_state->mutex);
}

bool ProcessEvent::wait() {
  if (pthread_mutex_lock(&m_state->mutex) != 0) return false;
  // Spurious and interrupted wake-ups go back to waiting.
  while (m_state->signalled == 0) {
    pthread_cond_wait(&m_state->condition, &m_state->mutex);
  }
  return pthread_mutex_unlock(&m_state->mutex) == 0;
}

bool ProcessEvent::timedWait(std::int64_t deadlineSeconds) {
  if (pthread_mutex_lock(&m_state->mutex) != 0) return false;
  timespec deadline;
  deadline.tv_sec = static_cast<time_t>(deadlineSeconds);
  deadline.tv_nsec = 0;
  while (m_state->signalled == 0) {
    const int rc =
        pthread_cond_timedwait(&m_state->condition, &m_state->mutex, &deadline);
    if (rc == ETIMEDOUT || (rc != 0 && rc != EINTR)) break;
  }
  const bool signalled = m_state->signalled != 0;
  if (pthread_mutex_unlock(&m_state->mutex) != 0) return false;
  return signalled;
}

}  // namespace VLKCOMMON
