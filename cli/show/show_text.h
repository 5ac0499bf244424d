// Text pieces of the show printers: the indentation of a level and the
// printable form of a text that came from a device.

#ifndef QMVLK_CLI_SHOW_SHOW_TEXT_H_
#define QMVLK_CLI_SHOW_SHOW_TEXT_H_

#include <string>
#include <string_view>

#include "common/device_text.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace ShowText {

// What a show prints in place of a size that could not be read (its read
// refused or never made), so that a failed read is never shown as a state.
inline constexpr char kUnreadSize[] = "??? GB";

// Three blanks per level; none for level 0 or below.
inline std::string Indent(int level) {
  std::string indent;
  for (int i = 0; i < level; ++i) indent += "   ";
  return indent;
}

// text with every byte outside printable ASCII replaced by '?', so that a
// drive or a host file cannot send control or escape sequences to the
// terminal through a show (Common::PrintableText).
inline std::string Printable(const std::string& text) { return Common::PrintableText(text); }

// The display text of device's attribute: its value (made printable: it
// may come from the device) formatted for the attribute and the device's
// type, without leading and trailing blanks; "" when the device lacks it.
std::string DisplayValue(const Common::shared_ptr<Core::Device>& device, std::string_view attributeName);

// The display text of a value that is not a device attribute (a result's
// or a record's), formatted for the attribute name with no device type.
std::string DisplayValueOf(const std::string& attributeName, const std::string& value);

// Runs the operation of that name on device when the device offers it (a
// read the printer makes for display); true when it ran and succeeded.
bool PerformIfOffered(const Common::shared_ptr<Core::Device>& device, const char* name);

}  // namespace ShowText

#endif  // QMVLK_CLI_SHOW_SHOW_TEXT_H_
