// The codes a logical drive's configuration record stores for its parity
// layout and alignment, shared by logical-drive creation and the layout
// planner's record writer so that both write the same bytes.

#ifndef QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_LAYOUT_CODES_H_
#define QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_LAYOUT_CODES_H_

#include <cstdint>
#include <string>

namespace Operations {

// bParityDistributionMode of an ATTR_VALUE_PARITY_DISTRIBUTION_... text:
// left asymmetric 0, right asymmetric 1, left symmetric 2, right
// symmetric 3; any other text 0.
std::uint8_t ParityDistributionCode(const std::string& text);

// bParityShiftFactor of an ATTR_VALUE_PARITY_SHIFT_... text: every stripe
// 0, every 16 stripes 4, never 64; any other text 4.
std::uint8_t ParityShiftCode(const std::string& text);

// bLogicalDriveAlignment: floor(log2(alignment / blockSize)) for a drive
// that does not start at block 0; 0 at block 0, for a block size of 0 and
// for an alignment below one block.
std::uint8_t AlignmentExponent(std::uint64_t alignment, std::uint16_t blockSize, std::uint64_t dataOffset);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_LAYOUT_CODES_H_
