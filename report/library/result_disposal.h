// ResultDisposal: takes the results of finished diagnostic reads apart on
// a thread of its own.
//
// A device's diagnostic read returns a tree of records tens of thousands
// of nodes large; once the device's report record is made from it, the
// walk only has to free it. Handed here, the tree is freed beside the walk,
// which goes on to the next device at once. The results are plain values
// (no links to devices), so nothing else reads them while they are freed.
//
// At most kQueued results wait at a time: a hand-over beyond that waits
// for room, so a slow disposal never holds more than a few devices' trees.
// Every result handed over is freed by the time the destructor returns.

#ifndef QMVLK_REPORT_LIBRARY_RESULT_DISPOSAL_H_
#define QMVLK_REPORT_LIBRARY_RESULT_DISPOSAL_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "core/operation_return.h"

namespace VLKSDL_PRIVATE {

class ResultDisposal {
 public:
  static constexpr std::size_t kQueued = 8;

  ResultDisposal();
  ~ResultDisposal();
  ResultDisposal(const ResultDisposal&) = delete;
  ResultDisposal& operator=(const ResultDisposal&) = delete;

  // Takes result over (it is left empty) to be freed on the disposal
  // thread. Freed here instead when no thread could be started.
  void Dispose(Core::OperationReturn&& result);

  // How many results were freed on the disposal thread so far.
  std::size_t FreedBeside() const;

 private:
  void Run();

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Core::OperationReturn> m_waiting;
  std::size_t m_freedBeside = 0;
  bool m_closing = false;
  std::thread m_thread;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_RESULT_DISPOSAL_H_
