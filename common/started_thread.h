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

// Starts a thread running work(arguments...) into thread (which must hold
// none). 0 when it runs; otherwise the system's error number (EAGAIN when
// it gives none), thread left empty and work not run.
template <typename Work, typename... Arguments>
int StartThread(std::thread& thread, Work&& work, Arguments&&... arguments) {
  try {
    thread = std::thread(std::forward<Work>(work), std::forward<Arguments>(arguments)...);
    return 0;
  } catch (const std::system_error& error) {
    return error.code().value() != 0 ? error.code().value() : EAGAIN;
  }
}

}  // namespace Common

#endif  // QMVLK_COMMON_STARTED_THREAD_H_
