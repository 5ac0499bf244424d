#include "sal/sal_clock.h"

#include <chrono>

namespace VLKSAL_PRIVATE {

namespace {

int64_t SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SecondsClock gClock = nullptr;

}  // namespace

int64_t MonotonicSeconds() { return gClock != nullptr ? gClock() : SteadySeconds(); }

SecondsClock SetSecondsClock(SecondsClock clock) {
  SecondsClock previous = gClock != nullptr ? gClock : &SteadySeconds;
  gClock = clock;
  return previous;
}

}  // namespace VLKSAL_PRIVATE
