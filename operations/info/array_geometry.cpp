// The drive geometry of an array (operations/info/array_geometry.h).
#include "operations/info/array_geometry.h"

#include <numeric>

#include "operations/framework/structure_bytes.h"
#include "schema/physical_drive.h"

namespace Operations {
namespace {

// Fields of the identify-physical-drive answer.
constexpr std::size_t kLogicalBlockSize = 2;
constexpr std::size_t kTotalBlocks = 4;
constexpr std::size_t kReservedBlocks = 8;
constexpr std::size_t kDeviceFlags = 103;
constexpr std::size_t kBigTotalBlocks = 122;
constexpr std::size_t kExtraDeviceFlags = 1222;
constexpr std::size_t kBlocksPerPhysicalBlock = 1795;
constexpr unsigned kPresentBit = 0;
constexpr std::uint16_t kErasingFlag = 1u << 4;

void TakeTexts(ArrayGeometry& geometry, const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identify) {
  geometry.interfaceText = Schema::PhysicalDrive::AdjustInterfaceText(identify);
  geometry.shingledText = Schema::PhysicalDrive::GetShingledRecordingText();
}

}  // namespace

std::uint64_t LeastCommonMultiple(std::uint64_t a, std::uint64_t b) {
  if (a == 0) a = 1;
  if (b == 0) b = 1;
  const std::uint64_t factor = a / std::gcd(a, b);
  // Not stepped to the common value: with 512 x 2^54 against 520-byte
  // blocks the steps would number some 10^16 and the read never end.
  if (factor > ~std::uint64_t{0} / b) return a > b ? a : b;
  return factor * b;
}

std::uint64_t PhysicalBlockSize(std::uint16_t logicalBlockSize, std::uint8_t exponent) {
  return std::uint64_t{logicalBlockSize} << (exponent % 64u);
}

ArrayGeometry ComputeArrayGeometry(const PhysicalDriveMap& dataDrives, bool bigDrives,
                                   const DriveIdentifier& identify) {
  ArrayGeometry geometry;
  const std::uint32_t capacity = dataDrives.GetCapacity();
  for (std::uint32_t index = 0; index < capacity && index <= 0xFFFFu; ++index) {
    if (!dataDrives.IsSet(index)) continue;
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> buffer;
    const bool answered = identify(static_cast<std::uint16_t>(index), buffer);
    const StructureBytes bytes(buffer);
    const bool good = answered && bytes.Bit(kDeviceFlags, kPresentBit);
    if ((bytes.U16(kExtraDeviceFlags) & kErasingFlag) != 0) geometry.erasing = true;
    std::uint64_t size = bytes.U32(kTotalBlocks);
    if (bigDrives && bytes.U32(kTotalBlocks) == 0xFFFFFFFFu) size = bytes.U64(kBigTotalBlocks);
    if (!good) {
      geometry.smallestBlocks = 0;
      geometry.blockSize = 0;
      geometry.alignment = 512;
      geometry.reservedBlocks = 0;
      geometry.allDrivesGood = false;
      geometry.identifyRefused = !answered;
      geometry.textsUnread = !answered;
      // The failing drive's texts, from its answer as it stands (zero
      // filled when the command was not answered); the second walk below
      // replaces them with those of a drive that says present.
      TakeTexts(geometry, buffer);
      break;
    }
    if (size < geometry.smallestBlocks) {
      geometry.smallestBlocks = size;
      geometry.reservedBlocks = bytes.U32(kReservedBlocks);
      geometry.blockSize = bytes.U16(kLogicalBlockSize);
    }
    // The alignment is that of the last drive against the smallest drive's
    // block size, as the controller lays out new logical drives.
    geometry.alignment = LeastCommonMultiple(
        PhysicalBlockSize(bytes.U16(kLogicalBlockSize), bytes.U8(kBlocksPerPhysicalBlock)), geometry.blockSize);
    TakeTexts(geometry, buffer);
  }
  if (geometry.allDrivesGood) return geometry;
  // The interface of a failed array is that of its first drive whose
  // answer says present, whatever the command's outcome.
  for (std::uint32_t index = 0; index < capacity && index <= 0xFFFFu; ++index) {
    if (!dataDrives.IsSet(index)) continue;
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> buffer;
    identify(static_cast<std::uint16_t>(index), buffer);
    if (StructureBytes(buffer).Bit(kDeviceFlags, kPresentBit)) {
      TakeTexts(geometry, buffer);
      geometry.textsUnread = false;
      break;
    }
  }
  return geometry;
}

}  // namespace Operations
