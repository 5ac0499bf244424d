// The capacity text of the device pages: a power-of-two size and, in
// parentheses, its decimal equivalent ("558 MiB (585 MB)",
// "1.36 TiB (1.50 TB)").

#ifndef QMVLK_SAL_VIEWS_SIZE_TEXT_H_
#define QMVLK_SAL_VIEWS_SIZE_TEXT_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// Whole MiB below 1 GiB; GiB or TiB rounded half up to two decimals from
// there. withDecimal adds the MB, GB or TB text in parentheses.
std::string FormatSizeMiBAndMB(std::uint64_t bytes, bool withDecimal);

// The size text of ATTR_NAME_USEABLE_BLOCKS times ATTR_NAME_BLOCK_SIZE; a
// missing attribute counts 0.
std::string GetUsableSizeText(const Common::shared_ptr<Core::Device>& device, bool withDecimal);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_SIZE_TEXT_H_
