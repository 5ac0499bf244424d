// Test support for threads and processes that should be waiting: the
// system call a thread or a child process is blocked in, read from /proc,
// and a wait for a state the test can see, with no time limit of its own.
//
// A test that shows something does not happen (a waiter not woken, a lock
// not taken) first waits until the waiter is seen blocked; only then does
// the absence say anything. No wait here gives up: a state never reached
// is the test runner's time-out to report.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qmvlk_test {

// The number of the system call the task of the /proc folder is blocked
// in; -1 while it runs, or when it is gone.
inline long BlockedCallOf(const std::string& procFolder) {
  std::ifstream call(procFolder + "/syscall");
  long number = -1;
  call >> number;
  return call ? number : -1;
}

// The call a thread of this process is blocked in (see BlockedCallOf).
inline long BlockedCall(pid_t thread) {
  return BlockedCallOf("/proc/self/task/" + std::to_string(thread));
}

// The call a child process is blocked in (see BlockedCallOf).
inline long ChildBlockedCall(pid_t child) { return BlockedCallOf("/proc/" + std::to_string(child)); }

// Whether the thread is asleep in the call every lock, condition and
// semaphore waits in.
inline bool WaitsOnAFutex(pid_t thread) { return thread != 0 && BlockedCall(thread) == SYS_futex; }

// Whether the call is one that sleeps for a time.
inline bool IsASleep(long call) { return call == SYS_nanosleep || call == SYS_clock_nanosleep; }

// The threads of this process other than the calling one.
inline std::vector<pid_t> OtherThreads() {
  std::vector<pid_t> threads;
  const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    const pid_t thread = static_cast<pid_t>(std::stol(entry.path().filename().string()));
    if (thread != self) threads.push_back(thread);
  }
  return threads;
}

// Returns once done() holds, looking again every millisecond.
inline void WaitUntil(const std::function<bool()>& done) {
  while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace qmvlk_test
