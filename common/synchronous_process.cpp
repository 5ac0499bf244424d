#include "common/synchronous_process.h"

#include <cxxabi.h>

#include <atomic>

#include "common/event.h"

namespace VLKCOMMON {

namespace {

// Runs the worker's body on its thread and, whichever way the body ends,
// tells a caller that may still be waiting.
class WorkerBody : public Threadable {
 public:
  WorkerBody(Threadable& worker, std::atomic<bool>& ended, ProcessEvent& done)
      : m_worker(worker), m_ended(ended), m_done(done) {}

  void run() override {
    EndNotice notice(m_ended, m_done);
    try {
      m_worker.run();
      m_worker.afterRun();
    } catch (abi::__forced_unwind&) {
      throw;  // thread cancellation must unwind to its end
    } catch (...) {
      // The body failed; the notice turns the waiting caller's request
      // into a failure.
    }
  }

 private:
  // Marks the worker gone and wakes the caller, also on cancellation.
  class EndNotice {
   public:
    EndNotice(std::atomic<bool>& ended, ProcessEvent& done)
        : m_ended(ended), m_done(done) {}
    ~EndNotice() {
      m_ended.store(true);
      m_done.set();
    }
    EndNotice(const EndNotice&) = delete;
    EndNotice& operator=(const EndNotice&) = delete;

   private:
    std::atomic<bool>& m_ended;
    ProcessEvent& m_done;
  };

  Threadable& m_worker;
  std::atomic<bool>& m_ended;
  ProcessEvent& m_done;
};

}  // namespace

struct SynchronousProcess::HandOver {
  explicit HandOver(SynchronousProcess& worker)
      : done(false, false),
        request(false, false),
        running(true),
        thread(nullptr),
        ended(true),
        body(worker, ended, done) {}

  ProcessEvent done;     // set by the worker when a request is finished
  ProcessEvent request;  // set by the caller when a request is waiting
  std::atomic<bool> running;
  Thread* thread;        // null until Start
  std::atomic<bool> ended;  // no worker: not started, failed or ended
  WorkerBody body;
};

SynchronousProcess::SynchronousProcess() : m_handOver(new HandOver(*this)) {}

SynchronousProcess::~SynchronousProcess() {
  delete m_handOver->thread;  // a thread still attached runs on unattached
  delete m_handOver;
}

int SynchronousProcess::Start() {
  if (m_handOver->thread == nullptr) m_handOver->thread = new Thread;
  m_handOver->ended.store(false);
  const int rc = m_handOver->thread->start(m_handOver->body);
  if (rc != 0) {
    m_handOver->ended.store(true);
    m_handOver->done.set();
  }
  return rc;
}

int SynchronousProcess::StartRequest() { return m_handOver->request.set(); }

bool SynchronousProcess::WaitForCompletion() {
  if (m_handOver->ended.load()) return false;
  const bool ok = m_handOver->done.wait();
  // A worker that is gone leaves done set, so later calls fail at once.
  if (m_handOver->ended.load()) return false;
  m_handOver->done.reset();
  return ok;
}

bool SynchronousProcess::WaitForRequest() {
  m_handOver->done.set();
  m_handOver->request.wait();
  const bool running = m_handOver->running.load();
  m_handOver->request.reset();
  return running;
}

void SynchronousProcess::Stop() {
  m_handOver->running.store(false);
  m_handOver->request.set();
  if (m_handOver->thread != nullptr) m_handOver->thread->join();
}

}  // namespace VLKCOMMON
