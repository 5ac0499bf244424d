// time: one moment captured as local calendar time, with a fixed text form
// "YYYY:MM:DD:hh:mm:ss" ("%04d:%02d:%02d:%02d:%02d:%02d").
//
// The moment and its broken-down local time are taken once, at
// construction, in the process's time zone of that moment. Callers read the
// broken-down fields directly (for example to pack date and time words).
//
// Inside namespace Common the name hides the C library's time(); code there
// calls ::time.

#ifndef QMVLK_COMMON_TIME_STAMP_H_
#define QMVLK_COMMON_TIME_STAMP_H_

#include <ctime>
#include <string>

#include "common/convertible.h"

namespace Common {

class time : public Convertible {
 public:
  // The current moment and its local time.
  time();
  ~time() override;

  time(const time&) = default;
  time& operator=(const time&) = default;

  // Year, month, day, hour, minute and second of m_tm, largest unit first,
  // each zero-padded: 19 characters for the years 1000 to 9999.
  std::string toString() const override;

  std::time_t m_time;  // seconds since the epoch
  std::tm m_tm;        // m_time as local time
};

}  // namespace Common

#endif  // QMVLK_COMMON_TIME_STAMP_H_
