#include "report/writers/text_layout.h"

#include "report/tree/stream_text.h"

namespace VLKSDL_PRIVATE {

using enum ReportTexts::KnownName;

std::string GetPropertyValueText(const PropertyPtr& property) {
  std::string scratch;
  return std::string(PropertyValueText(*property, scratch));
}

std::string_view PropertyValueText(const Property& property, std::string& scratch) {
  const std::string& value = property.AttributeText(kNameValue);
  if (value.empty()) return "empty";
  const std::string& metaValue = property.AttributeText(kNameMetaValue);
  if (metaValue.empty()) return value;
  scratch.assign(metaValue).append(" (").append(value).append(")");
  return scratch;
}

void BuildPropertyTitle(const PropertyPtr& property, std::string& path, const char* separator) {
  for (const Property* current = property.get(); current != nullptr; current = current->ParentProperty()) {
    if (path.empty()) {
      path = current->AttributeText(kNameId);
      const std::string& variation = current->AttributeText(kNameVariation);
      if (!variation.empty()) path += " (" + variation + ")";
    } else {
      const std::string& name = current->AttributeText(kNameMarketingName);
      if (!name.empty()) path = name + separator + path;
    }
  }
}

uint32_t LabelBlankCount(uint32_t indentLength, uint32_t labelLength) {
  const uint32_t used = indentLength + labelLength;
  if (used <= kTextValueColumn - 1) return kTextValueColumn - used;
  return 1;
}

void WriteWrappedText(Common::OutputStream& out, std::string_view text, std::string_view lineEnd,
                      uint32_t column, uint32_t maxWidth) {
  const size_t length = text.size();
  if (column + length <= maxWidth || column >= maxWidth) {
    out << text;
    return;
  }
  const size_t window = maxWidth - column;
  size_t position = 0;
  size_t remaining = length;
  bool firstLine = true;
  while (true) {
    if (!firstLine) WriteBlanks(out, column);
    if (remaining <= window) {
      out << text.substr(position);
      return;
    }
    // The last blank of the window; one at index 0 or 1 would leave a line
    // of at most one byte, so such a window breaks at its width instead,
    // and so does a window without a blank: no part of the text is lost.
    // Stopping there would drop the rest of the value from the report: a
    // 200-byte serial number or byte list without blanks at column 40
    // would write nothing at all. A column at the width itself (a window
    // of no bytes) writes the text whole above, for the same reason.
    const size_t blank = text.find_last_of(' ', position + window - 1);
    if (blank != std::string::npos && blank >= position + 2) {
      out << text.substr(position, blank - position) << lineEnd;
      remaining -= blank - position + 1;
      position = blank + 1;
    } else {
      out << text.substr(position, window) << lineEnd;
      remaining -= window;
      position += window;
    }
    firstLine = false;
  }
}

}  // namespace VLKSDL_PRIVATE
