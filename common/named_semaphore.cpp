#include "common/named_semaphore.h"

#include <fcntl.h>
#include <sys/ipc.h>

#include <cstdlib>

namespace Common {
namespace Synchronization {

namespace {

const mode_t kSemaphoreMode = 0644;

std::string NormalisedName(const char* name) {
  std::string normalised(name);
  if (normalised.empty() || normalised[0] != '/') normalised.insert(0, 1, '/');
  return normalised;
}

// Opens the semaphore for one action, and closes it again on every path.
class ScopedSemaphore {
 public:
  explicit ScopedSemaphore(const char* name) : m_sem(OpenSemaphore(name)) {}
  ~ScopedSemaphore() {
    if (m_sem != SEM_FAILED) sem_close(m_sem);
  }
  ScopedSemaphore(const ScopedSemaphore&) = delete;
  ScopedSemaphore& operator=(const ScopedSemaphore&) = delete;

  bool ok() const { return m_sem != SEM_FAILED; }
  sem_t* get() const { return m_sem; }

 private:
  sem_t* m_sem;
};

}  // namespace

sem_t* OpenSemaphore(const char* name) {
  if (name == nullptr) return SEM_FAILED;
  return sem_open(NormalisedName(name).c_str(), O_CREAT, kSemaphoreMode, 0u);
}

bool SemaphoreExists(const char* name) {
  if (name == nullptr) return true;
  sem_t* sem = sem_open(NormalisedName(name).c_str(), O_CREAT | O_EXCL,
                        kSemaphoreMode, 0u);
  if (sem == SEM_FAILED) return true;
  sem_close(sem);  // the semaphore itself stays
  return false;
}

sem_t* OpenOrCreateSemaphore(const char* name, bool& existed) {
  existed = SemaphoreExists(name);
  return OpenSemaphore(name);
}

int WaitSemaphore(const char* name) {
  ScopedSemaphore sem(name);
  if (!sem.ok()) return -1;
  return sem_wait(sem.get());
}

int WaitSemaphoreFresh(const char* name) {
  ScopedSemaphore sem(name);
  if (!sem.ok()) return -1;
  // Drop the posts that are already pending. The drain never blocks, so a
  // post taken by another process in the meantime cannot stall it; when the
  // value cannot be read, the drain simply ends and the wait below runs.
  int value = 0;
  while (sem_getvalue(sem.get(), &value) == 0 && value >= 1) {
    if (sem_trywait(sem.get()) != 0) break;
  }
  return sem_wait(sem.get());
}

int PostSemaphore(const char* name) {
  ScopedSemaphore sem(name);
  if (!sem.ok()) return -1;
  return sem_post(sem.get());
}

int RemoveSemaphore(const char* name) {
  sem_t* sem = OpenSemaphore(name);
  if (sem == SEM_FAILED) return -1;
  sem_close(sem);
  return sem_unlink(name);
}

bool DeleteSemaphore(const char* name) {
  RemoveSemaphore(name);
  return true;
}

key_t SemaphoreKey(const char* name) {
  // Read once for the life of the process; the static's initialisation is
  // guarded, so racing first calls read it only once.
  static const std::string directory = [] {
    const char* value = std::getenv("OZTXE_LOCK_FILES_DIR");
    return std::string(value != nullptr ? value : "");
  }();
  const std::string path = directory + (name != nullptr ? name : "");
  return ftok(path.c_str(), 0);
}

key_t PathKey(const char* path) { return ftok(path, 0); }

Mutex::Mutex(const std::string& name)
    : m_state(kFree), m_name(name), m_handle(nullptr) {}

Mutex::~Mutex() {
  unlock();
  CloseHandle();
}

void Mutex::CloseHandle() {
  if (m_handle != nullptr && m_handle != SEM_FAILED) sem_close(m_handle);
  m_handle = nullptr;
}

bool Mutex::tryLock() {
  if (m_state == kHeld) return true;
  CloseHandle();  // the handle of an earlier busy attempt
  bool existed = false;
  m_handle = OpenOrCreateSemaphore(m_name.c_str(), existed);
  m_state = existed ? kBusy : kHeld;
  return !existed;
}

bool Mutex::unlock() {
  if (m_state == kBusy) return false;
  if (m_state == kFree) return true;
  DeleteSemaphore(m_name.c_str());
  CloseHandle();
  m_state = kFree;
  return true;
}

int Mutex::wait() {
  unlock();
  return WaitSemaphore(m_name.c_str());
}

}  // namespace Synchronization
}  // namespace Common
