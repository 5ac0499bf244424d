// Timer, a stopwatch over the processor time of the whole process, and
// SleepMilliseconds.
//
// Timer measures processor time (all threads), not wall-clock time: a thread
// that sleeps or blocks does not advance it. It suits profiling the work of
// operations, re-enumerations and controller commands; a time-out must use
// Common::Stopwatch (common/stopwatch.h) instead.

#ifndef QMVLK_COMMON_TIMER_H_
#define QMVLK_COMMON_TIMER_H_

#include <ctime>

namespace Common {

class Timer {
 public:
  // Starts the timer.
  Timer();

  // Starts again from now; returns the processor clock reading. Readings
  // and their difference take the clock's full width: in 32 bits of
  // microsecond ticks, a run past 2147 processor seconds (a report over
  // many controllers) would read a negative time.
  std::clock_t restart();

  // Processor seconds since the last start.
  double elapsedSeconds() const;

 private:
  std::clock_t m_start;
};

// Suspends the calling thread for the given number of milliseconds; a
// signal delivered meanwhile ends the sleep early. 0 returns at once.
// It also serves the form that takes the count by reference (one
// SleepMilliseconds; a second overload would make every call ambiguous).
void SleepMilliseconds(unsigned int milliseconds);

}  // namespace Common

#endif  // QMVLK_COMMON_TIMER_H_
