// The one reader of a firmware file, for every tool that flashes: the
// file is opened without waiting (a FIFO or a device node named in its
// place never holds the open), must be a regular file of 1 to maximumSize
// bytes, which is checked before a byte is read, and is read whole or not
// at all (a short read never passes as a shorter image).
//
//   std::vector<std::uint8_t> bytes;
//   const FirmwareFileRead read = ReadFirmwareFile(path, kMaximumImageSize, bytes);
//   if (read.problem != FirmwareFileProblem::kNone) ...  // nothing read
#ifndef QMVLK_OPERATIONS_FLASH_FIRMWARE_FILE_H_
#define QMVLK_OPERATIONS_FLASH_FIRMWARE_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace Operations {

enum class FirmwareFileProblem {
  kNone,
  kCannotOpen,  // the open or its fstat failed (error holds its errno)
  kNotRegular,  // a directory, FIFO, device node or socket
  kEmpty,
  kTooLarge,    // longer than the maximum; nothing was read
  kShortRead,   // fewer bytes than its length could be read (error: the read's errno, or 0 at an early end)
};

struct FirmwareFileRead {
  FirmwareFileProblem problem = FirmwareFileProblem::kNone;
  int error = 0;
  std::uint64_t fileSize = 0;  // as the system reports it
  std::uint64_t bytesRead = 0;  // on a short read, the bytes read before it ended
};

// Reads path whole into bytes; bytes is left empty on any problem.
FirmwareFileRead ReadFirmwareFile(const std::string& path, std::uint64_t maximumSize, std::vector<std::uint8_t>& bytes);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_FIRMWARE_FILE_H_
