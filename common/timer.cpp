#include "common/timer.h"

#include <cstdint>

namespace Common {

Timer::Timer() : m_start(std::clock()) {}

std::clock_t Timer::restart() {
  m_start = std::clock();
  return m_start;
}

double Timer::elapsedSeconds() const {
  return static_cast<double>(std::clock() - m_start) / CLOCKS_PER_SEC;
}

void SleepMilliseconds(unsigned int milliseconds) {
  if (milliseconds == 0) return;
  // Split into seconds and nanoseconds in 64 bits: a count of microseconds
  // in 32 bits would overflow past 71 minutes, and SleepMilliseconds(5000000)
  // would sleep 705 seconds.
  const std::uint64_t ms = milliseconds;
  timespec duration;
  duration.tv_sec = static_cast<time_t>(ms / 1000);
  duration.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
  // A signal that cuts the sleep short ends it.
  nanosleep(&duration, nullptr);
}

}  // namespace Common
