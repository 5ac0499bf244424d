// The rows of the controller event text tables: every class, subclass and
// detail code a controller reports with its text. The rows themselves live
// in event_text_rows.cpp, a data file of their own.
#ifndef QMVLK_REPORT_CONSOLE_EVENT_TEXT_ROWS_H_
#define QMVLK_REPORT_CONSOLE_EVENT_TEXT_ROWS_H_

#include <cstddef>
#include <cstdint>

namespace VLKSDL_PRIVATE {

// One row. kNoCode in subclass marks a class row; in detail, a subclass
// row; otherwise the row names a detail.
struct EventTextRow {
  std::uint16_t eventClass;
  std::int32_t subclass;
  std::int32_t detail;
  const char* text;
};

inline constexpr std::int32_t kNoCode = -1;

extern const EventTextRow kEventTextRows[];
extern const std::size_t kEventTextRowCount;

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_CONSOLE_EVENT_TEXT_ROWS_H_
