#include "common/time_stamp.h"

#include <cstdio>
#include <cstring>

namespace Common {

time::time() : m_time(::time(nullptr)) {
  std::memset(&m_tm, 0, sizeof(m_tm));
  // `localtime` in its reentrant form: the result lands in this object, not
  // in a buffer that another thread's call may overwrite before it is
  // copied. localtime_r need not read the zone again, so tzset first reads
  // it as localtime does: the zone is the process's at construction.
  tzset();
  localtime_r(&m_time, &m_tm);
}

time::~time() = default;

std::string time::toString() const {
  // Fields out of their calendar ranges (only possible when a caller wrote
  // m_tm) are cut to the 23 characters the buffer holds.
  char text[24] = {};
  const int length = std::snprintf(
      text, sizeof(text), "%04d:%02d:%02d:%02d:%02d:%02d", m_tm.tm_year + 1900,
      m_tm.tm_mon + 1, m_tm.tm_mday, m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec);
  if (length < 0) return std::string();
  return text;
}

}  // namespace Common
