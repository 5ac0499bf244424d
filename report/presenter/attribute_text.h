// The display texts of device attributes in the report, beyond the table
// texts of the presenter: sizes computed from block counts with their
// units, one-based drive numbers, buses and ports, delays and percentages.
// CYRNPresenter::FormatAttribute (cyrn_presenter.h) applies them in order.

#ifndef QMVLK_REPORT_PRESENTER_ATTRIBUTE_TEXT_H_
#define QMVLK_REPORT_PRESENTER_ATTRIBUTE_TEXT_H_

#include <cstdint>
#include <string>

namespace VLKSDL_PRIVATE {

// The value of the attribute name as a size, number, delay or percentage;
// the value unchanged when the name has no such rule. deviceType is the
// carrying device's type text, blockSize its block size in bytes. A block
// count whose size in bytes does not fit 64 bits is shown unchanged.
std::string FormatSizedAttributeValue(const std::string& name, const std::string& value, const std::string& deviceType,
                                      std::uint64_t blockSize);

// The value read as a floating-point number (0 when it does not start with
// one), in single precision, with that many decimals and "%".
std::string FormatPercentText(const std::string& value, int decimals);

// The value read as a signed decimal number, plus one, written unsigned:
// "0" gives "1", "-1" gives "0", "" gives "1".
std::string ToOneBasedNumberText(const std::string& value);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_ATTRIBUTE_TEXT_H_
