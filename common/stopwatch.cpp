/*
 * Keeps one start point on the steady clock and measures each reading from it, so that reading
 * never disturbs a running measurement.
 */
#include "common/stopwatch.h"

namespace Common {

Stopwatch::Stopwatch() : m_start(std::chrono::steady_clock::now()) {}

void Stopwatch::restart() { m_start = std::chrono::steady_clock::now(); }

std::uint64_t Stopwatch::elapsedMilliseconds() const {
  const auto elapsed = std::chrono::steady_clock::now() - m_start;
  // The cast drops the fraction: 1999.9 ms reads as 1999, so hasElapsed(2000) is still false then.
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

double Stopwatch::elapsedSeconds() const {
  const std::chrono::duration<double> elapsed =
      std::chrono::steady_clock::now() - m_start;
  return elapsed.count();
}

bool Stopwatch::hasElapsed(std::uint64_t milliseconds) const {
  return elapsedMilliseconds() >= milliseconds;
}

}  // namespace Common
