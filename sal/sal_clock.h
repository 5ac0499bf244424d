// The clock of the application layer's time rules (a top-level
// re-enumeration within three seconds of the last one is skipped, and so
// is the re-enumeration of a master device within its time window).
//
// The rules compare wall-clock seconds since the epoch (`time`) as signed
// differences: a clock set back below a stored time makes the difference
// negative, so the rule skips the work until the clock has passed the
// stored time again. Tests may install a clock of their own.

#ifndef QMVLK_SAL_SAL_CLOCK_H_
#define QMVLK_SAL_SAL_CLOCK_H_

#include <ctime>

namespace VLKSAL_PRIVATE {

typedef std::time_t (*SecondsClock)();

// Seconds since the epoch from the installed clock (by default `time`).
std::time_t CurrentTime();

// Installs clock (null restores `time`); returns the one installed before.
SecondsClock SetSecondsClock(SecondsClock clock);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_SAL_CLOCK_H_
