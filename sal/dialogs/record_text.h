// The escaping of free text that enters the dialog records. Templates are
// a text id followed by its arguments, each behind one "|"; a value from
// outside this layer (a text a user once typed and the controller kept)
// is percent-escaped before it goes into a property or a template, so the
// client never mistakes its "|" for a separator or its "%" for a code.
// Every routine returns a new text and applies its table row by row, in
// order: the order matters ("%" first, so later codes keep their "%").

#ifndef QMVLK_SAL_DIALOGS_RECORD_TEXT_H_
#define QMVLK_SAL_DIALOGS_RECORD_TEXT_H_

#include <string>

namespace VLKSAL {

// Every occurrence of from (never empty), left to right; text inserted by
// a replacement is not searched again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

// "%", double quote, "$", "&", apostrophe, ";", "?", "[", "]", grave
// accent, "{", "}" and tab as "%" and two upper-case hex digits. A "|"
// stays: the result is a whole property value, not a template argument.
std::string PercentEscape(const std::string& text);
// "%" as "%25", then "|" as "%7C": a template argument.
std::string PercentEscapeBar(const std::string& text);
// Decodes what the two escapes write (a "%27" stays as it is), repeated
// escapes of "%" (up to ten), typographic quotation marks and a few more
// codes, for the reading side.
std::string PercentUnescape(const std::string& text);
// "%25" back to "%".
std::string PercentUnescapePercent(const std::string& text);

}  // namespace VLKSAL

#endif  // QMVLK_SAL_DIALOGS_RECORD_TEXT_H_
