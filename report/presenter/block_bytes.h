// The byte count of a block count: blocks times the block size, refused
// when the product does not fit 64 bits: wrapped, 2^54 blocks of 4096
// bytes would show as a drive of "0 GB", a plainly wrong size.

#ifndef QMVLK_REPORT_PRESENTER_BLOCK_BYTES_H_
#define QMVLK_REPORT_PRESENTER_BLOCK_BYTES_H_

#include <cstdint>

namespace VLKSDL_PRIVATE {

// True, with the product in bytes, when blocks * blockSize fits 64 bits.
inline bool BlocksToBytes(std::uint64_t blocks, std::uint64_t blockSize, std::uint64_t& bytes) {
  return !__builtin_mul_overflow(blocks, blockSize, &bytes);
}

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_BLOCK_BYTES_H_
