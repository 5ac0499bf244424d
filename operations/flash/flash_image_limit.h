// The longest image each flash operation takes, by the operation's name:
// what a tool that reads an image file for it reads at most, before the
// operation would refuse anything longer.
#ifndef QMVLK_OPERATIONS_FLASH_FLASH_IMAGE_LIMIT_H_
#define QMVLK_OPERATIONS_FLASH_FLASH_IMAGE_LIMIT_H_

#include <cstdint>
#include <string>

namespace Operations {

// An operation that takes no image of its own limit reads at most what a
// WRITE BUFFER download in chunks carries.
std::uint64_t MaximumImageSizeOf(const std::string& operationName);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_FLASH_IMAGE_LIMIT_H_
