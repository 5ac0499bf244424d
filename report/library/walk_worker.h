// WalkWorker: runs the report walk's record work, in the order it is
// handed over, on a thread of its own.
//
// The walk reads each device on its own thread and hands over what it
// read; turning that into the device's report record (and freeing the
// read afterwards) is done here, beside the walk, which goes on to read
// the next device at once. Jobs run one at a time, in hand-over order, so
// a job may rely on every job handed over before it.
//
// At most kQueued jobs wait at a time: a hand-over beyond that waits for
// room, so the reads waiting to be turned into records stay few. A job
// that throws ends the work: the jobs after it are dropped, and Finish (or
// the next hand-over) throws the job's exception on the walk's thread.
// Without a thread every job runs where it is handed over.

#ifndef QMVLK_REPORT_LIBRARY_WALK_WORKER_H_
#define QMVLK_REPORT_LIBRARY_WALK_WORKER_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace VLKSDL_PRIVATE {

class WalkWorker {
 public:
  static constexpr std::size_t kQueued = 8;

  WalkWorker();
  // Runs what still waits, then ends the thread. An exception of a job is
  // not thrown from here; call Finish to see it.
  ~WalkWorker();
  WalkWorker(const WalkWorker&) = delete;
  WalkWorker& operator=(const WalkWorker&) = delete;

  // Hands job over to run after every job handed over before it.
  void Run(std::function<void()> job);

  // Returns once every job handed over has run; throws the exception of a
  // job that threw.
  void Finish();

  // How many jobs ran on the worker's own thread so far.
  std::size_t RanBeside() const;

 private:
  void Loop();
  void ThrowFailure();

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::function<void()> > m_waiting;
  bool m_running = false;  // a job taken from m_waiting is running
  std::size_t m_ranBeside = 0;
  bool m_closing = false;
  std::exception_ptr m_failure;
  std::thread m_thread;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_WALK_WORKER_H_
