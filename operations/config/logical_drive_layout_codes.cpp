#include "operations/config/logical_drive_layout_codes.h"

#include "core/attributes/storagemod_logical_drive_info.h"

namespace Operations {

namespace LD = Interface::StorageMod::LogicalDrive;

std::uint8_t ParityDistributionCode(const std::string& text) {
  if (text == LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC) return 1;
  if (text == LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC) return 2;
  if (text == LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC) return 3;
  return 0;
}

std::uint8_t ParityShiftCode(const std::string& text) {
  if (text == LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE) return 0;
  if (text == LD::ATTR_VALUE_PARITY_SHIFT_NEVER) return 64;
  return 4;
}

std::uint8_t AlignmentExponent(std::uint64_t alignment, std::uint16_t blockSize, std::uint64_t dataOffset) {
  if (dataOffset == 0 || blockSize == 0) return 0;
  std::uint64_t quotient = alignment / blockSize;
  std::uint8_t exponent = 0;
  while (quotient > 1) {
    quotient >>= 1;
    ++exponent;
  }
  return exponent;
}

}  // namespace Operations
