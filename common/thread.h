// Thread bodies, thread handles and groups of handles.
//
// A Threadable is the work of one thread: run(), which operator() also
// calls, and afterRun(), called on the same thread once run() has returned. A Thread is a
// one-word handle that starts a body on a new POSIX thread and later joins
// or detaches it; a ThreadGroup owns handles (allocated with new) so that
// many workers can be started and then waited for together.
//
// The family exists twice with the same behaviour: Common::Synchronization
// for the foundation library and VLKCOMMON for the product-common services
// (the synchronous worker is built on the latter). Handles and groups are not
// thread-safe: one thread builds, joins and destroys them.

#ifndef QMVLK_COMMON_THREAD_H_
#define QMVLK_COMMON_THREAD_H_

#include <pthread.h>

#include "common/list.h"

namespace Common {
namespace Synchronization {

class Threadable {
 public:
  virtual ~Threadable() = default;
  // The thread's work.
  virtual void run() = 0;
  // Another name for run, for callers that invoke a body as a function.
  void operator()() { run(); }
  // Runs on the thread after run() returns; does nothing by default.
  virtual void afterRun() {}
};

namespace internal {

// The handle shared by both families; Body is the family's Threadable.
template <typename Body>
class BasicThread {
 public:
  BasicThread() : m_id(nullptr) {}
  // A handle that still holds a thread lets it run on unattached.
  ~BasicThread() { detach(); }
  BasicThread(const BasicThread&) = delete;
  BasicThread& operator=(const BasicThread&) = delete;

  // Starts body's run() and then its afterRun() on a new thread with
  // default attributes. Returns the pthread_create result (0 on success); on
  // failure the handle stays null. A thread this handle held before is
  // detached first.
  int start(Body& body) {
    detach();
    pthread_t* id = new pthread_t;
    const int rc = pthread_create(id, nullptr, &BasicThread::Entry, &body);
    if (rc != 0) {
      delete id;
      return rc;
    }
    m_id = id;
    return 0;
  }

  // Waits for the thread to end; does nothing on a null handle.
  void join() {
    if (m_id == nullptr) return;
    pthread_join(*m_id, nullptr);
    delete m_id;
    m_id = nullptr;
  }

  // Lets the thread run on unattached; does nothing on a null handle.
  void detach() {
    if (m_id == nullptr) return;
    pthread_detach(*m_id);
    delete m_id;
    m_id = nullptr;
  }

  bool isNull() const { return m_id == nullptr; }

  // True when both handles hold a thread and it is the same thread.
  bool operator==(const BasicThread& other) const {
    return m_id != nullptr && other.m_id != nullptr &&
           pthread_equal(*m_id, *other.m_id) != 0;
  }

  static void* Entry(void* argument) {
    Body* body = static_cast<Body*>(argument);
    body->run();
    body->afterRun();
    return nullptr;
  }

 private:
  pthread_t* m_id;  // null when no thread is attached
};

// The group shared by both families; Handle is the family's Thread.
template <typename Handle>
class BasicThreadGroup {
 public:
  BasicThreadGroup() = default;
  // Detaches and frees every handle still in the group.
  ~BasicThreadGroup() {
    for (Handle* handle : m_threads) {
      handle->detach();
      delete handle;
    }
  }
  BasicThreadGroup(const BasicThreadGroup&) = delete;
  BasicThreadGroup& operator=(const BasicThreadGroup&) = delete;

  // Takes ownership of handle (allocated with new); the group keeps it once.
  void add(Handle* handle) {
    remove(handle);
    m_threads.push_back(handle);
  }

  // Unlinks every entry that is this handle or holds the same thread; the
  // unlinked handles are not freed. The handle itself is matched too, not
  // only by operator== (false for a handle that holds no thread): a handle
  // added twice before it was started would otherwise stay in the group
  // twice, and the group's destructor would free it twice.
  void remove(Handle* handle) {
    if (handle == nullptr) return;
    for (auto it = m_threads.begin(); it != m_threads.end();) {
      if (*it == handle || **it == *handle) {
        it = m_threads.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Joins every handle in the order it was added.
  void joinAll() {
    for (Handle* handle : m_threads) handle->join();
  }

  // Empties the group without touching the handles.
  void clear() { m_threads.clear(); }

  size_t size() const { return m_threads.size(); }

 private:
  Common::list<Handle*> m_threads;
};

}  // namespace internal

class Thread : public internal::BasicThread<Threadable> {};

class ThreadGroup : public internal::BasicThreadGroup<Thread> {};

// Runs body on a new thread that nobody joins; the thread is detached so its
// resources are released when it ends. Returns the pthread_create result.
int StartThread(Threadable& body);

}  // namespace Synchronization
}  // namespace Common

namespace VLKCOMMON {

class Threadable {
 public:
  virtual ~Threadable() = default;
  // The thread's work.
  virtual void run() = 0;
  // Another name for run, for callers that invoke a body as a function.
  void operator()() { run(); }
  // Runs on the thread after run() returns; does nothing by default.
  virtual void afterRun() {}
};

class Thread
    : public Common::Synchronization::internal::BasicThread<Threadable> {};

class ThreadGroup
    : public Common::Synchronization::internal::BasicThreadGroup<Thread> {};

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_THREAD_H_
