// The report's size, time and hexadecimal word texts: byte counts scaled to
// a power of 1024 or 1000 with or without their unit, the report's time
// stamp, and a byte list regrouped into 16-bit words in reverse order.
//
// Exponents name the scale: 0 (bytes, no unit), 3, 6, 9, 12, 15 (kilo to
// peta; 2^10 to 2^50 when 1024-based). Units: " KiB" to " PiB" for the
// 1024-based names, " KB" to " PB" for the 1000-based names. Nothing is
// ever rounded up.

#ifndef QMVLK_REPORT_PRESENTER_SIZE_TIME_TEXT_H_
#define QMVLK_REPORT_PRESENTER_SIZE_TIME_TEXT_H_

#include <cstdint>
#include <ctime>
#include <string>

namespace VLKSDL_PRIVATE {

// The scaled number without unit. exponent 0 asks for the scale to be
// chosen, 3 to 15 forces one, anything else means bytes; the exponent used
// is stored back. The fraction digit is written always (alwaysFraction),
// never (noFraction), or when it is not 0 (neither).
std::string FormatScaledSize(std::uint64_t bytes, bool base1024, int& exponent, bool alwaysFraction, bool noFraction);

// Number and unit, the scale chosen; showFraction writes the tenth also
// when it is 0; decimalNames writes " KB" to " PB" for 1024-based scaling.
// Below the first unit the bare number of bytes.
std::string FormatSizeText(std::uint64_t bytes, bool base1024, bool showFraction, bool decimalNames);

// The 1024-based unit of an exponent (" KiB" for 3), empty for 0.
std::string BinaryUnitText(int exponent);

// The report's generation time, local: "Sunday December 27, 2026 9:49:10AM"
// (date "%A %B %d, %Y", a 12-hour clock, AM or PM right after the seconds).
// Also known as `VLKSDL_PRIVATE::FormatReportTime`.
std::string GetReportTimestamp();
// The same text of a given local time.
std::string GetReportTimestamp(const std::tm& local);

// A list of bytes "0x11 0x22 0x33 0x44" as 16-bit words in reverse order:
// "0x3344 0x1122".
std::string ReverseHexWordOrder(const std::string& text);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_SIZE_TIME_TEXT_H_
