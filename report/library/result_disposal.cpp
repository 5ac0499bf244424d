#include "report/library/result_disposal.h"

#include <system_error>
#include <utility>

namespace VLKSDL_PRIVATE {

ResultDisposal::ResultDisposal() {
  try {
    m_thread = std::thread(&ResultDisposal::Run, this);
  } catch (const std::system_error&) {
    // Without a thread every result is freed where it is handed over.
  }
}

ResultDisposal::~ResultDisposal() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void ResultDisposal::Dispose(Core::OperationReturn&& result) {
  if (!m_thread.joinable()) {
    Core::OperationReturn freed(std::move(result));
    return;
  }
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting.size() < kQueued; });
    m_waiting.push_back(std::move(result));
  }
  m_changed.notify_all();
}

std::size_t ResultDisposal::FreedBeside() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_freedBeside;
}

void ResultDisposal::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
    if (m_waiting.empty()) return;  // closing, and nothing left to free
    {
      Core::OperationReturn result(std::move(m_waiting.front()));
      m_waiting.pop_front();
      lock.unlock();
      m_changed.notify_all();
    }  // freed here, outside the lock, so a hand-over never waits for a free
    lock.lock();
    ++m_freedBeside;
  }
}

}  // namespace VLKSDL_PRIVATE
