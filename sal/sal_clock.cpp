/*
 * Reads the time through a replaceable function pointer, where null stands for the system clock.
 */
#include "sal/sal_clock.h"

namespace VLKSAL_PRIVATE {

namespace {

std::time_t WallClock() { return std::time(nullptr); }

SecondsClock gClock = nullptr;

}  // namespace

std::time_t CurrentTime() { return gClock != nullptr ? gClock() : WallClock(); }

SecondsClock SetSecondsClock(SecondsClock clock) {
  // The default is returned as a real function, never null, so callers can call it or reinstall
  // it.
  SecondsClock previous = gClock != nullptr ? gClock : &WallClock;
  gClock = clock;
  return previous;
}

}  // namespace VLKSAL_PRIVATE
