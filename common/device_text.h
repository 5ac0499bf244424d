// Device text: the one form in which text that a device, a controller or a
// host file reported becomes an attribute or reaches the terminal.
//
// Such text is shown to the user as it stands, so it must not carry
// anything a terminal acts on: C0 controls, DEL, and the bytes above ASCII,
// among them the C1 controls (0x9B is a control sequence introducer, and so
// is U+009B in UTF-8, C2 9B). Every byte outside printable ASCII (0x20 to
// 0x7E) becomes '?'. Inquiry and identify text fields are printable ASCII by
// definition, so a sound device loses nothing.

#ifndef QMVLK_COMMON_DEVICE_TEXT_H_
#define QMVLK_COMMON_DEVICE_TEXT_H_

#include <cstddef>
#include <string>

namespace Common {

// text with every byte outside printable ASCII replaced by '?'.
std::string PrintableText(const std::string& text);
// The same replacement made in place, for a text the caller owns.
void MakePrintable(std::string& text);

// The bytes at text up to the first NUL, at most length of them, made
// printable; empty for a null pointer or a length of 0.
std::string DeviceText(const void* text, std::size_t length);

}  // namespace Common

#endif  // QMVLK_COMMON_DEVICE_TEXT_H_
