// The rows of the presenter's two display tables, as data: the report names
// of attributes and elements, and the display texts of attribute values.

#ifndef QMVLK_REPORT_PRESENTER_DISPLAY_TABLE_ROWS_H_
#define QMVLK_REPORT_PRESENTER_DISPLAY_TABLE_ROWS_H_

#include <span>

namespace VLKSDL_PRIVATE {

// An attribute name and the element or attribute name of the report files.
struct DisplayNameRow {
  const char* attribute;
  const char* reportName;
};

// The display text of one value: the table key is first followed directly
// by value. first is an attribute name, or for the power modes the title
// under which the mode is shown.
struct DisplayValueRow {
  const char* first;
  const char* value;
  const char* text;
};

std::span<const DisplayNameRow> DisplayNameRows();
std::span<const DisplayValueRow> DisplayValueRows();

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_DISPLAY_TABLE_ROWS_H_
