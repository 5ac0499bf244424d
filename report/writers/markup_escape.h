// Escaping of report texts for the markup files of the report.
//
// Names, serial numbers and messages in a report come from controllers and
// drives and may hold any byte. The XML file and the HTML body must stay
// well-formed whatever they hold, and a reader must see the text itself.

#ifndef QMVLK_REPORT_WRITERS_MARKUP_ESCAPE_H_
#define QMVLK_REPORT_WRITERS_MARKUP_ESCAPE_H_

#include <string>
#include <string_view>

#include "common/output_stream.h"

namespace VLKSDL_PRIVATE {

// An XML attribute value: "&", "<" and a double quote become "&amp;",
// "&lt;" and "&quot;"; a byte that is neither ASCII XML allows (printable,
// TAB, LF, CR, DEL) nor part of a valid UTF-8 sequence of a character XML
// allows is written as "?"; ">" and a single quote stay as they are.
std::string EscapeXmlAttribute(std::string_view text);
// The same written to out.
void WriteEscapedXmlAttribute(Common::OutputStream& out, std::string_view text);

// HTML text or attribute content: "&", "<", ">", a double and a single quote
// become the numeric references "&#38;", "&#60;", "&#62;", "&#34;", "&#39;".
std::string EscapeHtml(std::string_view text);
// The same written to out.
void WriteEscapedHtml(Common::OutputStream& out, std::string_view text);

// A text that a stream insertion writes escaped, as WriteEscapedHtml:
// out << "<td>" << HtmlEscaped{text} << "</td>".
struct HtmlEscaped {
  std::string_view text;
};
inline Common::OutputStream& operator<<(Common::OutputStream& out, HtmlEscaped html) {
  WriteEscapedHtml(out, html.text);
  return out;
}

// A text that stands as a single-quoted script string inside an HTML
// attribute: a backslash before every backslash and single quote, control
// bytes as "\xHH" (a script string may not hold a raw line break), then
// EscapeHtml.
std::string EscapeHtmlScriptArgument(std::string_view text);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_MARKUP_ESCAPE_H_
