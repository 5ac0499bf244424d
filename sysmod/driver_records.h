// The controller family's pass-through records, as the block and SCSI
// drivers take them through their ioctls, and the ioctl numbers of those
// drivers. Each record is defined once over the width of its buffer
// address, so the 32-bit form can be checked against the documented layout
// while the program uses the native form with its own ioctl number.
#pragma once

#include <linux/ioctl.h>

#include <cstddef>
#include <cstdint>

namespace Core::SysMod {

// The kernel's _IOWR encoding: read-write, size, type and number.
constexpr unsigned long IoctlReadWrite(unsigned type, unsigned number, std::size_t size) {
  return (3ul << 30) | (static_cast<unsigned long>(size) << 16) | (static_cast<unsigned long>(type) << 8) |
         number;
}

// Type byte (offset 9): request type, attribute and transfer direction.
inline constexpr std::uint8_t kRequestTypeCommand = 0;
inline constexpr std::uint8_t kRequestTypeMessage = 1;
inline constexpr std::uint8_t kAttributeSimple = 4;
inline constexpr std::uint8_t kTransferNone = 0;
inline constexpr std::uint8_t kTransferWrite = 1;
inline constexpr std::uint8_t kTransferRead = 2;

constexpr std::uint8_t MakeTypeByte(std::uint8_t requestType, std::uint8_t attribute, std::uint8_t transfer) {
  return static_cast<std::uint8_t>((requestType & 0x07) | ((attribute & 0x07) << 3) | ((transfer & 0x03) << 6));
}

// The fields the two pass-through records share (offsets 0 to 75).
struct ZrdrvPassThruHead {
  std::uint8_t lun[8];
  std::uint8_t cdbLength;
  std::uint8_t type;
  std::uint16_t timeout;  // seconds
  std::uint8_t cdb[16];
  std::uint8_t scsiStatus;   // out
  std::uint8_t senseLength;  // out
  std::uint16_t commandStatus;  // out
  std::uint32_t residual;       // out
  std::uint8_t errorInfo[8];    // out
  std::uint8_t sense[32];       // out
};
static_assert(sizeof(ZrdrvPassThruHead) == 76);
static_assert(offsetof(ZrdrvPassThruHead, cdbLength) == 8);
static_assert(offsetof(ZrdrvPassThruHead, timeout) == 10);
static_assert(offsetof(ZrdrvPassThruHead, cdb) == 12);
static_assert(offsetof(ZrdrvPassThruHead, scsiStatus) == 28);
static_assert(offsetof(ZrdrvPassThruHead, commandStatus) == 30);
static_assert(offsetof(ZrdrvPassThruHead, residual) == 32);
static_assert(offsetof(ZrdrvPassThruHead, errorInfo) == 36);
static_assert(offsetof(ZrdrvPassThruHead, sense) == 44);

// The normal record: its buffer size is 16 bits wide, so it carries at
// most kMaxNormalTransfer bytes.
template <typename Address>
struct ZrdrvPassThru {
  ZrdrvPassThruHead head;
  std::uint16_t bufferSize;
  std::uint16_t padding;
  Address buffer;
};

// The big record, for transfers the normal one cannot carry: a 32-bit size
// and the piece size the driver splits the buffer into.
template <typename Address>
struct ZrdrvBigPassThru {
  ZrdrvPassThruHead head;
  std::uint32_t mallocSize;
  std::uint32_t bufferSize;
  Address buffer;
};

using ZrdrvPassThru32 = ZrdrvPassThru<std::uint32_t>;
using ZrdrvBigPassThru32 = ZrdrvBigPassThru<std::uint32_t>;
using ZrdrvPassThruNative = ZrdrvPassThru<std::uintptr_t>;
using ZrdrvBigPassThruNative = ZrdrvBigPassThru<std::uintptr_t>;

inline constexpr unsigned kZrdrvIoctlType = 'B';

static_assert(sizeof(ZrdrvPassThru32) == 84);
static_assert(offsetof(ZrdrvPassThru32, bufferSize) == 76);
static_assert(offsetof(ZrdrvPassThru32, buffer) == 80);
static_assert(sizeof(ZrdrvBigPassThru32) == 88);
static_assert(offsetof(ZrdrvBigPassThru32, mallocSize) == 76);
static_assert(offsetof(ZrdrvBigPassThru32, bufferSize) == 80);
static_assert(offsetof(ZrdrvBigPassThru32, buffer) == 84);

inline constexpr unsigned long ZRDRV_PASSTHRU_32 = IoctlReadWrite(kZrdrvIoctlType, 0x0B, sizeof(ZrdrvPassThru32));
inline constexpr unsigned long ZRDRV_BIG_PASSTHRU_32 =
    IoctlReadWrite(kZrdrvIoctlType, 0x12, sizeof(ZrdrvBigPassThru32));
static_assert(ZRDRV_PASSTHRU_32 == 0xC054420Bul);
static_assert(ZRDRV_BIG_PASSTHRU_32 == 0xC0584212ul);

// The numbers used on the real path: those of the native records.
inline constexpr unsigned long ZRDRV_PASSTHRU = IoctlReadWrite(kZrdrvIoctlType, 0x0B, sizeof(ZrdrvPassThruNative));
inline constexpr unsigned long ZRDRV_BIG_PASSTHRU =
    IoctlReadWrite(kZrdrvIoctlType, 0x12, sizeof(ZrdrvBigPassThruNative));
static_assert(ZRDRV_PASSTHRU == _IOWR('B', 0x0B, ZrdrvPassThruNative));
static_assert(ZRDRV_BIG_PASSTHRU == _IOWR('B', 0x12, ZrdrvBigPassThruNative));

// The block driver's register-new-disks ioctl (no argument).
inline constexpr unsigned long ZRDRV_REGISTER_NEW_DISKS = 0x420E;

// The SCSI generic ioctl on sg and bsg nodes.
inline constexpr unsigned long kSgIo = 0x2285;

inline constexpr std::uint32_t kMaxNormalTransfer = 0xFFFF;
// At and above this size the buffer also goes through the big record so
// that the driver splits it (the driver's own threshold).
inline constexpr std::uint32_t kBigTransferThreshold = 128000;
inline constexpr std::uint32_t kBigTransferPieces = 31;

// Piece size for the big record: large enough that kBigTransferPieces
// pieces cover the whole buffer, rounded up to a multiple of 1024.
constexpr std::uint32_t BigTransferMallocSize(std::uint32_t length) {
  const std::uint64_t piece = (static_cast<std::uint64_t>(length) + kBigTransferPieces - 1) / kBigTransferPieces;
  return static_cast<std::uint32_t>((piece + 1023) / 1024 * 1024);
}
static_assert(BigTransferMallocSize(128000) == 5120);

}  // namespace Core::SysMod
