// A component package: a firmware file that holds several components
// behind a header and a table of records (offset and length of each, 32-bit
// little-endian words), sent to a device as its components joined in
// record order. Every record must lie inside the bytes held, no two may
// share a byte, and the joined components must fit the device, all checked
// before anything is joined, so that a package never asks for more memory
// than the file and the device allow.
#ifndef QMVLK_OPERATIONS_FLASH_COMPONENT_PACKAGE_H_
#define QMVLK_OPERATIONS_FLASH_COMPONENT_PACKAGE_H_

#include <cstdint>
#include <vector>

namespace Operations {

// Whether bytes carry a package header whose announced length is theirs
// and whose record table lies inside them (`StorageCLI::FileImage::HasPackageHeader`;
// the flash command calls it `StorageCLI::FileImage::IsComposite`, the reader's name holds).
bool HasComponentPackageHeader(const std::vector<std::uint8_t>& bytes);

enum class PackageUnpack {
  kUnpacked,
  kMalformed,    // no record, a record outside the bytes, or no byte to send
  kOverlapping,  // two records share bytes
  kTooLarge,     // the joined components are longer than the device takes
};

// Replaces bytes with the components joined in record order when every
// check passes; otherwise bytes stay as they were
// (`StorageCLI::FileImage::ExtractComponents`; the flash command calls it
// `StorageCLI::FileImage::ExtractParts`, the reader's name holds).
PackageUnpack UnpackComponentPackage(std::vector<std::uint8_t>& bytes, std::uint64_t maximumSize);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_COMPONENT_PACKAGE_H_
