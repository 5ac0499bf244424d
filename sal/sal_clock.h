// The clock of the application layer's time rules (a top-level
// re-enumeration within three seconds of the last one is skipped, and so
// is the re-enumeration of a master device within its time window).
//
// The rules measure elapsed time, so they read a monotonic clock: setting
// the wall clock back or forward neither blocks nor forces a rescan.
// Tests may install a clock of their own.

#ifndef QMVLK_SAL_SAL_CLOCK_H_
#define QMVLK_SAL_SAL_CLOCK_H_

#include <cstdint>

namespace VLKSAL_PRIVATE {

typedef int64_t (*SecondsClock)();

// Whole seconds of the installed clock (by default the monotonic clock).
int64_t MonotonicSeconds();

// Installs clock (null restores the monotonic clock); returns the one
// installed before.
SecondsClock SetSecondsClock(SecondsClock clock);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_SAL_CLOCK_H_
