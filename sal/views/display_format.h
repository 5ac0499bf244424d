// The display values of the graphical client's device records: sizes as a
// unit id and a number, percentages, array letters, 1-based numbers, a
// drive's nominal capacity and the label an attribute is shown under.
//
// Sizes are in 512-byte blocks. Every helper is pure (GetDisplayLabel
// reads one switch on the root device) and never fails: text that is not a
// number counts as 0.

#ifndef QMVLK_SAL_VIEWS_DISPLAY_FORMAT_H_
#define QMVLK_SAL_VIEWS_DISPLAY_FORMAT_H_

#include <string>

namespace VLKSAL_PRIVATE {

// The number of blocks in unit ("STR_TIB", "STR_GB", "STR_MIB_PERCENT" ...),
// truncated to one decimal (TiB, GiB) or to whole MiB; the empty text for
// any other unit id.
std::string FormatSizeWithUnit(long double blocks, const std::string& unit);

// "STR_TIB" above one TiB, "STR_GIB" above one GiB, else "STR_MIB"; with
// percent the "_PERCENT" form.
std::string SelectBinarySizeUnit(long double blocks, bool percent);

// The number in text truncated to decimals places (at most six), then "%".
std::string FormatPercent(const std::string& text, int decimals);

// key itself, or with every "_" a blank while the root device carries the
// mock-up switch.
std::string GetDisplayLabel(const std::string& key);

// unit + "|" + the count in it: "STR_KIB" halves, "STR_MIB" divides by
// 2048, any other unit keeps the block count.
std::string FormatBlocksInUnit(const std::string& text, const std::string& unit);

// The capacity a drive is sold as: fixed texts for the known small drives,
// else decimal gigabytes truncated to one decimal ("STR_GB|73.4").
std::string FormatNominalCapacity(const std::string& text);

// The display value of an attribute's value, chosen by its name.
std::string FormatAttributeValue(const std::string& name, const std::string& value);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DISPLAY_FORMAT_H_
