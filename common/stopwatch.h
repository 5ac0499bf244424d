// Stopwatch: elapsed wall-clock time on the steady (monotonic) clock.
//
// Unlike Common::Timer, which counts processor time, a Stopwatch keeps
// running while the thread sleeps or blocks in a command, and the system
// clock being set does not move it; time-outs and polling loops use it.

#ifndef QMVLK_COMMON_STOPWATCH_H_
#define QMVLK_COMMON_STOPWATCH_H_

#include <chrono>
#include <cstdint>

namespace Common {

class Stopwatch {
 public:
  // Starts the stopwatch.
  Stopwatch();

  // Starts again from now.
  void restart();

  // Whole milliseconds since the last start.
  std::uint64_t elapsedMilliseconds() const;

  // Seconds since the last start.
  double elapsedSeconds() const;

  // True once at least the given number of milliseconds has passed.
  bool hasElapsed(std::uint64_t milliseconds) const;

 private:
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace Common

#endif  // QMVLK_COMMON_STOPWATCH_H_
