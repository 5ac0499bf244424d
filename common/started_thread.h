// StartThread: starts a std::thread, or says why the system gave none, so
// that the caller can do the work itself instead. Every worker that has a
// way to work without its thread starts it here.
//
//   std::thread worker;
//   if (Common::StartThread(worker, &Job::Run, this) != 0) Run();  // inline

#ifndef QMVLK_COMMON_STARTED_THREAD_H_
#define QMVLK_COMMON_STARTED_THREAD_H_

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace Common {

namespace thread_starts {
// For tests of the ways that work without their thread: the n-th start
// from now (1 for the next one) is refused as if the system gave no
// thread; 0 refuses none. Starts are counted from every thread.
void RefuseStartNumber(unsigned n);
// The starts asked for since the last RefuseStartNumber.
unsigned Counted();
// Counts a start; true when it is the one to refuse.
bool Refused();
}  // namespace thread_starts

// Starts a thread running work(arguments...) into thread (which must hold
// none). 0 when it runs; otherwise the system's error number (EAGAIN when
// it gives none), thread left empty and work not run.
template <typename Work, typename... Arguments>
int StartThread(std::thread& thread, Work&& work, Arguments&&... arguments) {
  if (thread_starts::Refused()) return EAGAIN;
  try {
    thread = std::thread(std::forward<Work>(work), std::forward<Arguments>(arguments)...);
    return 0;
  } catch (const std::system_error& error) {
    return error.code().value() != 0 ? error.code().value() : EAGAIN;
  }
}

}  // namespace Common

#endif  // QMVLK_COMMON_STARTED_THREAD_H_
