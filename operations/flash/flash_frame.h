// What every flash operation shares: reading its number arguments, taking
// its firmware image (from memory or from a file) and reporting what it
// refuses in its result.
//
//   FirmwareImage image;
//   if (!TakeFirmwareImage(*this, kMaximumImageSize, image, result))
//     return result;  // nothing sent
//
// A number that decides what is sent to a device is read strictly
// (ReadNumberArgument); any other is read as Common::StringToNumber reads
// it. An image given in memory is the FirmwareImage held by
// ATTR_NAME_BUFFER_ADDRESS, with ATTR_NAME_BUFFER_SIZE (read as the frame
// reads any number: "100abc" is 100) equal to its length;
// a text address is refused unread (read as a pointer, outside input would
// choose which of the process's memory goes into a device). Otherwise
// ATTR_NAME_FIRMWARE_FILE_NAME names a regular file read whole
// (LoadFirmwareFile).

#ifndef QMVLK_OPERATIONS_FLASH_FLASH_FRAME_H_
#define QMVLK_OPERATIONS_FLASH_FLASH_FRAME_H_

#include <cctype>
#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "core/operation_return.h"
#include "operations/flash/firmware_image.h"

namespace Operations {

// Debug-log category of the flash progress lines.
inline constexpr std::uint32_t kFlashLogMask = 2;

// The largest length, and the largest offset, a WRITE BUFFER CDB carries
// (24-bit fields).
inline constexpr std::uint32_t kWriteBufferFieldMax = 0xFFFFFF;

// The longest image a WRITE BUFFER download carries in its CDB: sent
// whole, its length; in chunks, the offset of every chunk, which stays
// below the image's size.
inline std::uint64_t MaximumWriteBufferImageSize(bool whole) {
  return whole ? kWriteBufferFieldMax : std::uint64_t{kWriteBufferFieldMax} + 1;
}

// Whether a WRITE BUFFER download of an image of size bytes (at least one
// in chunks) fits the CDB.
inline bool WriteBufferImageFits(bool whole, std::uint32_t size) {
  return (whole || size >= 1) && size <= MaximumWriteBufferImageSize(whole);
}

// The WRITE BUFFER modes and the default chunk length of the drive and
// tape drive flashes: download with offsets and save (the default), the
// same with the activation deferred, the activation of a deferred
// download, and 239, the two of them one after the other.
inline constexpr std::uint8_t kSaveDownloadMode = 7;
inline constexpr std::uint32_t kDefaultDownloadChunk = 32768;
inline constexpr std::uint8_t kDeferredDownloadMode = 14;
inline constexpr std::uint8_t kActivateDeferredMode = 15;
inline constexpr std::uint8_t kDownloadThenActivateMode = 239;

// The availability of a flash that the device's controller status alone
// decides (FilterControllerStatus, its verdict unchanged): the physical
// drive flash's WriteFlashPhysicalDriveFilter and the tape drive flash's
// WriteFlashTapeDriveFilter.
class ControllerStatusFlashFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The first steps of a flash of an image in memory: a missing
// ATTR_NAME_BUFFER_ADDRESS, then a missing ATTR_NAME_BUFFER_SIZE, is
// ATTR_VALUE_STATUS_ARGUMENT_MISSING naming it (the size when both are).
// true when both are given.
bool ImageArgumentsGiven(const Core::DeviceOperation& operation, Core::OperationReturn& result);

// The last step of a flash: device's ATTR_NAME_UNIQUE_ID on result, unless
// it has none.
void PublishUniqueIdOf(const Core::Device& device, Core::OperationReturn& result);

// Marks a failed result as the refusal of an activation that followed a
// whole download (ATTR_NAME_ACTIVATION_REFUSED): without it a mode 239
// flash whose activation the device refused reads as a flash that changed
// nothing, while the image lies downloaded on the device.
void MarkActivationRefused(Core::OperationReturn& result);

// Replaces result by a fresh ATTR_VALUE_STATUS_ARGUMENT_INVALID naming
// argument.
void SetArgumentInvalid(const std::string& argument, Core::OperationReturn& result);

// The argument name read as a decimal number of T: leading white space and
// one "+" are skipped, so " 100" and "+100" are 100. False, with result made
// ATTR_VALUE_STATUS_ARGUMENT_INVALID naming it, when the rest is not digits
// alone or the value does not fit. Only for a number that decides what is
// sent to a device (a mode, a buffer id, a transfer size, an I2C id, the
// wait before a rescan, the number of SEPs flashed at once): read as far
// as its digits go, with 0 for no digit, ATTR_NAME_BMIC_I2C_ID=0x05 would
// write the NVRAM image to I2C id 0, ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=4k
// would download firmware in chunks of 4 bytes,
// ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE=abc would flash every SEP at once
// and ATTR_NAME_RESCAN_DELAY=2m would rescan 2 seconds after the resets,
// while the SEPs are still restarting.
template <typename T>
bool ReadNumberArgument(const Core::DeviceOperation& operation, const std::string& name, T& value,
                        Core::OperationReturn& result) {
  const std::string text = operation.GetArgument(name);
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  if (start < text.size() && text[start] == '+') ++start;
  if (Common::TryStringToNumberStrict(text.substr(start), value)) return true;
  SetArgumentInvalid(name, result);
  return false;
}

// Whether the argument name is given with a text other than value (an
// absent argument takes the default value).
inline bool ArgumentIsNot(const Core::DeviceOperation& operation, const char* name, const char* value) {
  return operation.HasArgument(name) && operation.GetArgument(name) != value;
}

// Reads the regular file fileName whole into image. On failure result is
// replaced by ATTR_VALUE_STATUS_FAILURE with ATTR_NAME_OPERATION_FAILURE_
// REASON ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR and
// ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO: the open's errno; EINVAL for
// what is not a regular file; ENODATA for an empty one; EFBIG, unread, for
// one of more than maximumSize bytes; EIO when fewer bytes than its size
// could be read (a short read never passes as a shorter image: a file cut
// as it is read would go out as the first part of an image). With
// emptyTaken, a file whose reading ends before its first byte, with no
// error, is the empty image (for the operations that send nothing then);
// a read that fails keeps its errno, never passing as a file read empty.
bool LoadFirmwareFile(const std::string& fileName, std::uint64_t maximumSize, FirmwareImage& image,
                      Core::OperationReturn& result, bool emptyTaken = false);

// The operation's image, by the rules above, of 1 to maximumSize bytes
// (or, with emptyTaken, the empty image of a file that read no byte);
// false with result set when there is none to send.
bool TakeFirmwareImage(const Core::DeviceOperation& operation, std::uint64_t maximumSize, FirmwareImage& image,
                       Core::OperationReturn& result, bool emptyTaken = false);

// The image in memory alone, for the operations that take no file:
// ATTR_VALUE_STATUS_ARGUMENT_MISSING naming ATTR_NAME_BUFFER_ADDRESS, or
// ATTR_NAME_BUFFER_SIZE when that is absent too; otherwise as above. With
// emptyTaken, an ATTR_NAME_BUFFER_SIZE of 0 takes none of the image held:
// image is then the empty one (for the operations whose zero length is
// sent as it is, or sends nothing).
bool TakeMemoryImage(const Core::DeviceOperation& operation, std::uint64_t maximumSize, FirmwareImage& image,
                     Core::OperationReturn& result, bool emptyTaken = false);

// A capability class of one parameter (cardinality single, action
// absolute), and one instance of it.
Common::shared_ptr<Core::Capability> FlashParameter(const char* name, const char* instanceType, const char* range);
void AddFlashInstance(Core::Capability& parameter, const std::string& value, bool isDefault, bool isCurrent);
// A numeric open-range parameter with one instance, and limitName (when
// given) set to limit on the class.
Common::shared_ptr<Core::Capability> NumericFlashParameter(const char* name, const char* limitName,
                                                           const std::string& limit, const std::string& value,
                                                           bool marked);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_FLASH_FRAME_H_
