#include "report/library/walk_worker.h"

#include <utility>

#include "common/started_thread.h"

namespace VLKSDL_PRIVATE {

WalkWorker::WalkWorker() {
  // Without a thread every job runs where it is handed over.
  Common::StartThread(m_thread, &WalkWorker::Loop, this);
}

WalkWorker::~WalkWorker() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void WalkWorker::Run(std::function<void()> job) {
  if (!m_thread.joinable()) {
    job();
    return;
  }
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || m_waiting.size() < kQueued; });
    if (m_failure) {
      lock.unlock();
      ThrowFailure();
    }
    m_waiting.push_back(std::move(job));
  }
  m_changed.notify_all();
}

void WalkWorker::Finish() {
  if (!m_thread.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || (m_waiting.empty() && !m_running); });
  }
  ThrowFailure();
}

std::size_t WalkWorker::RanBeside() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ranBeside;
}

void WalkWorker::ThrowFailure() {
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    failure = m_failure;
  }
  if (failure) std::rethrow_exception(failure);
}

void WalkWorker::Loop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
    if (m_waiting.empty() || m_failure) return;  // closing, or a job threw
    std::function<void()> job = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_running = true;
    lock.unlock();
    m_changed.notify_all();
    std::exception_ptr failure;
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
    job = nullptr;  // what the job held is freed here, outside the lock
    lock.lock();
    m_running = false;
    ++m_ranBeside;
    if (failure) {
      m_failure = failure;
      m_waiting.clear();
    }
    m_changed.notify_all();
  }
}

}  // namespace VLKSDL_PRIVATE
