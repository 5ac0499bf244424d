#include "common/time_stamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets TZ for the life of the object and restores it afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_had) {
      setenv("TZ", m_old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

Common::time At(int year, int month, int day, int hour, int minute,
                int second) {
  Common::time t;
  t.m_tm.tm_year = year - 1900;
  t.m_tm.tm_mon = month - 1;
  t.m_tm.tm_mday = day;
  t.m_tm.tm_hour = hour;
  t.m_tm.tm_min = minute;
  t.m_tm.tm_sec = second;
  return t;
}

TEST(TimeStampTest, TextIsZeroPaddedLargestUnitFirst) {
  struct Case {
    Common::time t;
    std::string text;
  } const cases[] = {
      {At(2024, 1, 1, 0, 0, 0), "2024:01:01:00:00:00"},
      {At(2009, 3, 7, 4, 5, 6), "2009:03:07:04:05:06"},
      {At(1999, 12, 31, 23, 59, 59), "1999:12:31:23:59:59"},
      {At(1000, 10, 10, 10, 10, 10), "1000:10:10:10:10:10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.t.toString(), c.text);
    EXPECT_EQ(c.t.toString().size(), 19u);
  }
}

TEST(TimeStampTest, CapturesLocalTimeAtConstruction) {
  std::time_t before = 0;
  Common::time stamp = [&] {
    ScopedTimeZone zone("UTC0");
    before = ::time(nullptr);
    return Common::time();
  }();
  EXPECT_GE(stamp.m_time, before);
  EXPECT_LE(stamp.m_time, before + 2);

  std::tm utc = {};
  gmtime_r(&stamp.m_time, &utc);
  EXPECT_EQ(stamp.m_tm.tm_hour, utc.tm_hour);
  EXPECT_EQ(stamp.m_tm.tm_mday, utc.tm_mday);
  const std::string captured = stamp.toString();

  // A later change of time zone does not move a stamp already taken, and
  // copies carry both fields.
  ScopedTimeZone later("XYZ-5");
  EXPECT_EQ(stamp.toString(), captured);
  const Common::time copy = stamp;
  EXPECT_EQ(copy.m_time, stamp.m_time);
  EXPECT_EQ(copy.toString(), captured);

  // A stamp taken now follows the new zone, five hours ahead of UTC.
  const Common::time east;
  std::tm eastUtc = {};
  gmtime_r(&east.m_time, &eastUtc);
  EXPECT_EQ(east.m_tm.tm_hour, (eastUtc.tm_hour + 5) % 24);
}

// The zone of the process at construction, as localtime reads it: a TZ
// changed without a call of tzset is followed all the same.
TEST(TimeStampTest, FollowsTheZoneSetJustBeforeConstruction) {
  ScopedTimeZone restore("UTC0");
  const struct {
    const char* zone;
    int hoursAhead;
  } cases[] = {{"XYZ-5", 5}, {"ABC+3", 21}, {"UTC0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    const Common::time stamp;
    std::tm utc = {};
    gmtime_r(&stamp.m_time, &utc);
    EXPECT_EQ(stamp.m_tm.tm_hour, (utc.tm_hour + c.hoursAhead) % 24);
  }
}

TEST(TimeStampTest, IsAConvertible) {
  const Common::time t = At(2021, 6, 5, 4, 3, 2);
  const Common::Convertible& value = t;
  EXPECT_EQ(value.toString(), "2021:06:05:04:03:02");
}

}  // namespace
