// The layout shared by the text reports: the value text of a property, the
// title path of a property, the label column and the word-wrapped value.
//
// Text reports end every line with CR LF, indent 3 blanks per level, start
// values at column 40 (or one blank after a longer label) and wrap them so
// that no line is longer than 160 characters. Lengths are byte lengths.

#ifndef QMVLK_REPORT_WRITERS_TEXT_LAYOUT_H_
#define QMVLK_REPORT_WRITERS_TEXT_LAYOUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/output_stream.h"
#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

// The line end of every text report line.
inline constexpr char kTextLineEnd[] = "\r\n";
// The column at which values start, and the width values wrap at.
constexpr uint32_t kTextValueColumn = 40;
constexpr uint32_t kTextWrapWidth = 160;

// "empty" without a "value"; the value without a "metaValue"; otherwise
// the meta value, " (", the value and ")".
std::string GetPropertyValueText(const PropertyPtr& property);
// The same text without a copy where there is a plain value: a view of
// the value or of "empty", or, with a meta value, of the text composed in
// scratch. Valid while the property and scratch are unchanged.
std::string_view PropertyValueText(const Property& property, std::string& scratch);

// Puts the names of property and its ancestors in front of path: the first
// property reached while path is empty gives its "id" (and " (variation)"),
// every later one with a "marketingName" puts that name and separator in
// front.
void BuildPropertyTitle(const PropertyPtr& property, std::string& path, const char* separator);

// The number of blanks after a label of labelLength bytes at the given
// indentation: up to the value column, at least one.
uint32_t LabelBlankCount(uint32_t indentLength, uint32_t labelLength);

// Writes text, of which the current line already holds column characters,
// so that no line is longer than maxWidth: a line that does not fit breaks
// at the last blank of its window (the blank is dropped), or at the window
// width when the window has no blank past its first two bytes;
// continuation lines start with column blanks. Writes no line end after
// the last piece. A column at or beyond maxWidth leaves no room to wrap:
// the text is written whole.
void WriteWrappedText(Common::OutputStream& out, std::string_view text, std::string_view lineEnd, uint32_t column, uint32_t maxWidth);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_TEXT_LAYOUT_H_
