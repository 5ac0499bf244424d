// Named locks between processes, over POSIX named semaphores.
//
// A semaphore called "x" or "/x" lives as /dev/shm/sem.x. The free functions
// open the semaphore anew by its name on every call (creating it, value 0,
// mode 0644, when it is absent) and close what they opened; a name without
// a leading slash gets one. When a semaphore cannot be opened the functions
// that act on it return -1.
//
// Mutex is the named lock built on them: holding it means having created
// its semaphore, and releasing it removes the semaphore again, so the next
// tryLock anywhere creates it afresh. One Mutex object must not be used by
// several threads without an outer lock.
//
// SemaphoreKey and PathKey derive System V IPC keys (ftok, project id 0).
// SemaphoreKey puts the value of OZTXE_LOCK_FILES_DIR, read once per process,
// in front of the name; the value must end with "/" to name a directory.

#ifndef QMVLK_COMMON_NAMED_SEMAPHORE_H_
#define QMVLK_COMMON_NAMED_SEMAPHORE_H_

#include <semaphore.h>
#include <sys/types.h>

#include <string>

#include "common/non_copyable.h"

namespace Common {
namespace Synchronization {

// Opens the named semaphore, creating it when absent. Returns SEM_FAILED
// for a null name or when the open fails. The caller closes the handle.
sem_t* OpenSemaphore(const char* name);

// True when the semaphore cannot be created exclusively: it exists, or the
// creation failed for any other reason. When the creation succeeds the new
// semaphore stays and the answer is false.
bool SemaphoreExists(const char* name);

// Sets existed to SemaphoreExists(name), then returns OpenSemaphore(name).
sem_t* OpenOrCreateSemaphore(const char* name, bool& existed);

// One wait on the named semaphore; the sem_wait result, or -1.
int WaitSemaphore(const char* name);

// Consumes every pending post, then waits for a new one; the result of the
// last wait, or -1.
int WaitSemaphoreFresh(const char* name);

// One post; the sem_post result, or -1.
int PostSemaphore(const char* name);

// Removes the name; the sem_unlink result, or -1 when the semaphore cannot
// be opened.
int RemoveSemaphore(const char* name);

// RemoveSemaphore with its result ignored; always true.
bool DeleteSemaphore(const char* name);

// ftok(OZTXE_LOCK_FILES_DIR followed by name, 0); -1 when no such file.
key_t SemaphoreKey(const char* name);

// ftok(path, 0); -1 when no such file.
key_t PathKey(const char* path);

// A lock between processes named by a semaphore. See the file comment.
class Mutex : private Common::NonCopyable {
 public:
  enum State { kHeld = 0, kBusy = 1, kFree = 2 };

  // Touches no semaphore.
  explicit Mutex(const std::string& name);
  // Releases a hold of this object.
  virtual ~Mutex();

  // kHeld, kBusy (the last attempt found the semaphore present) or kFree.
  int getState() const { return m_state; }

  // Never waits. True when this object holds the lock afterwards; a held
  // lock answers true again without touching the semaphore.
  bool tryLock();

  // Releases this object's hold (removing the semaphore): true. True also
  // when free; false when the last attempt found the lock busy.
  bool unlock();

  // Releases this object's hold, then waits once on the named semaphore.
  int wait();

 private:
  void CloseHandle();

  int m_state;
  std::string m_name;
  sem_t* m_handle;  // null until the first attempt; cleared by unlock
};

}  // namespace Synchronization
}  // namespace Common

#endif  // QMVLK_COMMON_NAMED_SEMAPHORE_H_
