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

#include "core/attributes/name_constant.h"

namespace VLKSAL_PRIVATE {

// Size unit ids.
QMVLK_NAME_CONSTANT(STR_TB)
QMVLK_NAME_CONSTANT(STR_TIB)
QMVLK_NAME_CONSTANT(STR_TIB_PERCENT)
QMVLK_NAME_CONSTANT(STR_GB)
QMVLK_NAME_CONSTANT(STR_GIB)
QMVLK_NAME_CONSTANT(STR_GIB_PERCENT)
QMVLK_NAME_CONSTANT(STR_MB)
QMVLK_NAME_CONSTANT(STR_MIB)
QMVLK_NAME_CONSTANT(STR_MIB_PERCENT)
QMVLK_NAME_CONSTANT(STR_KIB)

// The mock-up switch on the root device: attribute labels become readable.
QMVLK_NAME_CONSTANT(GUI_NAME_MOCKUP_DATA)
QMVLK_NAME_CONSTANT(GUI_VALUE_TRUE)

// The attributes whose values FormatAttributeValue rewrites.
QMVLK_NAME_CONSTANT(ATTR_NAME_BOX_NAME)
QMVLK_NAME_CONSTANT(ATTR_NAME_SECTORS)
QMVLK_NAME_CONSTANT(ATTR_NAME_DRIVE_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_SCSI_BUS)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUS)
QMVLK_NAME_CONSTANT(ATTR_NAME_STRIPE_SIZE)
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_SIZE_READ)
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_SIZE_WRITE)
QMVLK_NAME_CONSTANT(ATTR_NAME_CONTROLLER_MEMORY_SIZE)
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_SIZE_TOTAL)
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC)
QMVLK_NAME_CONSTANT(ATTR_NAME_USEABLE_BLOCKS)
QMVLK_NAME_CONSTANT(ATTR_NAME_FREE_BLOCKS)
QMVLK_NAME_CONSTANT(ATTR_NAME_ERASE_PERCENT_COMPLETE)
QMVLK_NAME_CONSTANT(ATTR_NAME_REBUILD_PERCENT_COMPLETE)
QMVLK_NAME_CONSTANT(ATTR_NAME_EXPAND_PERCENT_COMPLETE)
QMVLK_NAME_CONSTANT(ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE)
QMVLK_NAME_CONSTANT(ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED)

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
