// The driver interfaces the simulator answers, as byte offsets of the
// native (64-bit) records the tool hands to ioctl. Everything here is
// written out by hand from the drivers' interface descriptions; nothing is
// derived from the tool's structure definitions, so a wrong offset on
// either side shows up as a failing test instead of cancelling out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Sim::Wire {

// The kernel's ioctl number encoding (asm-generic/ioctl.h).
constexpr unsigned long IoctlNumber(unsigned direction, unsigned type, unsigned number, std::size_t size) {
  return (static_cast<unsigned long>(direction) << 30) | (static_cast<unsigned long>(size) << 16) |
         (static_cast<unsigned long>(type) << 8) | number;
}
inline constexpr unsigned kIoctlRead = 2;
inline constexpr unsigned kIoctlReadWrite = 3;

// Controller pass-through record, normal form. The driver documents it in
// its 32-bit form (84 bytes); in a 64-bit process the buffer address is
// 8 bytes wide and naturally aligned, which moves it to offset 80 and
// makes the record 88 bytes.
namespace PassThru {
inline constexpr std::size_t kLun = 0;            // 8 bytes
inline constexpr std::size_t kCdbLength = 8;      // u8
inline constexpr std::size_t kType = 9;           // u8: request type, attribute, direction
inline constexpr std::size_t kTimeout = 10;       // u16 seconds
inline constexpr std::size_t kCdb = 12;           // 16 bytes
inline constexpr std::size_t kScsiStatus = 28;    // u8 out
inline constexpr std::size_t kSenseLength = 29;   // u8 out
inline constexpr std::size_t kCommandStatus = 30;  // u16 out
inline constexpr std::size_t kResidual = 32;      // u32 out
inline constexpr std::size_t kErrorInfo = 36;     // 8 bytes out
inline constexpr std::size_t kSense = 44;         // 32 bytes out
inline constexpr std::size_t kSenseSize = 32;
inline constexpr std::size_t kCdbSize = 16;

// Normal form: 16-bit buffer size.
inline constexpr std::size_t kBufferSize = 76;     // u16
inline constexpr std::size_t kBufferAddress = 80;  // u64
inline constexpr std::size_t kRecordSize = 88;

// Big form: 32-bit piece ("malloc") size and buffer size.
inline constexpr std::size_t kBigMallocSize = 76;     // u32
inline constexpr std::size_t kBigBufferSize = 80;     // u32
inline constexpr std::size_t kBigBufferAddress = 88;  // u64 (after 4 bytes of padding)
inline constexpr std::size_t kBigRecordSize = 96;
inline constexpr std::uint32_t kBigPieces = 31;  // the driver splits the buffer into at most this many pieces

// Type byte.
inline constexpr std::uint8_t kRequestTypeMask = 0x07;  // 0 command, 1 message
inline constexpr std::uint8_t kRequestCommand = 0;
inline constexpr std::uint8_t kRequestMessage = 1;
inline constexpr unsigned kDirectionShift = 6;          // 0 none, 1 write, 2 read
inline constexpr std::uint8_t kDirectionNone = 0;
inline constexpr std::uint8_t kDirectionWrite = 1;
inline constexpr std::uint8_t kDirectionRead = 2;
}  // namespace PassThru

// Driver ioctls of the controller family's block and SCSI drivers.
inline constexpr unsigned kDriverIoctlType = 'B';
inline constexpr unsigned long kPassThru32 = 0xC054420Bul;     // the documented 32-bit numbers
inline constexpr unsigned long kBigPassThru32 = 0xC0584212ul;
inline constexpr unsigned long kPassThru = IoctlNumber(kIoctlReadWrite, kDriverIoctlType, 0x0B, PassThru::kRecordSize);
inline constexpr unsigned long kBigPassThru =
    IoctlNumber(kIoctlReadWrite, kDriverIoctlType, 0x12, PassThru::kBigRecordSize);
static_assert(kPassThru32 == IoctlNumber(kIoctlReadWrite, kDriverIoctlType, 0x0B, 84));
static_assert(kBigPassThru32 == IoctlNumber(kIoctlReadWrite, kDriverIoctlType, 0x12, 88));
static_assert(kPassThru == 0xC058420Bul);
static_assert(kBigPassThru == 0xC0604212ul);

inline constexpr unsigned long kGetDriverVersion = 0x80044209ul;  // u32: major<<16 | minor<<8 | patch
inline constexpr unsigned long kGetPciInfo = 0x80084201ul;        // 8 bytes, below
inline constexpr unsigned long kRegisterNewDisks = 0x420Eul;      // no argument
static_assert(kGetDriverVersion == IoctlNumber(kIoctlRead, kDriverIoctlType, 0x09, 4));
static_assert(kGetPciInfo == IoctlNumber(kIoctlRead, kDriverIoctlType, 0x01, 8));

namespace PciInfo {
inline constexpr std::size_t kBus = 0;             // u8
inline constexpr std::size_t kDeviceFunction = 1;  // u8: device << 3 | function
inline constexpr std::size_t kDomain = 2;          // u16
inline constexpr std::size_t kBoardId = 4;         // u32
inline constexpr std::size_t kSize = 8;
}  // namespace PciInfo

// SCSI generic.
inline constexpr unsigned long kSgIo = 0x2285;

// struct sg_io_hdr, 64-bit layout (interface id 'S').
namespace SgIoHdr {
inline constexpr std::size_t kInterfaceId = 0;     // s32
inline constexpr std::size_t kDirection = 4;       // s32: -1 none, -2 to device, -3 from device, -4 both
inline constexpr std::size_t kCmdLength = 8;       // u8
inline constexpr std::size_t kMaxSenseLength = 9;  // u8
inline constexpr std::size_t kIovecCount = 10;     // u16
inline constexpr std::size_t kTransferLength = 12;  // u32
inline constexpr std::size_t kTransferAddress = 16;  // pointer
inline constexpr std::size_t kCmdAddress = 24;     // pointer
inline constexpr std::size_t kSenseAddress = 32;   // pointer
inline constexpr std::size_t kTimeout = 40;        // u32 ms
inline constexpr std::size_t kFlags = 44;          // u32
inline constexpr std::size_t kPackId = 48;         // s32
inline constexpr std::size_t kUserPointer = 56;    // pointer
inline constexpr std::size_t kStatus = 64;         // u8 out
inline constexpr std::size_t kMaskedStatus = 65;   // u8 out
inline constexpr std::size_t kMessageStatus = 66;  // u8 out
inline constexpr std::size_t kSenseWritten = 67;   // u8 out
inline constexpr std::size_t kHostStatus = 68;     // u16 out
inline constexpr std::size_t kDriverStatus = 70;   // u16 out
inline constexpr std::size_t kResidual = 72;       // s32 out
inline constexpr std::size_t kDuration = 76;       // u32 out
inline constexpr std::size_t kInfo = 80;           // u32 out
inline constexpr std::size_t kSize = 88;
inline constexpr std::int32_t kInterface = 'S';
inline constexpr std::int32_t kNone = -1;
inline constexpr std::int32_t kToDevice = -2;
inline constexpr std::int32_t kFromDevice = -3;
inline constexpr std::int32_t kToFromDevice = -4;
inline constexpr std::uint16_t kDriverSense = 0x08;
}  // namespace SgIoHdr

// struct sg_io_v4, the bsg form (guard 'Q'); every field is fixed width.
namespace SgIoV4 {
inline constexpr std::size_t kGuard = 0;             // s32
inline constexpr std::size_t kProtocol = 4;          // u32
inline constexpr std::size_t kSubprotocol = 8;       // u32
inline constexpr std::size_t kRequestLength = 12;    // u32
inline constexpr std::size_t kRequest = 16;          // u64: CDB address
inline constexpr std::size_t kMaxResponseLength = 44;  // u32
inline constexpr std::size_t kResponse = 48;         // u64: sense address
inline constexpr std::size_t kDoutLength = 60;       // u32
inline constexpr std::size_t kDinLength = 68;        // u32
inline constexpr std::size_t kDoutAddress = 72;      // u64
inline constexpr std::size_t kDinAddress = 80;       // u64
inline constexpr std::size_t kTimeout = 88;          // u32 ms
inline constexpr std::size_t kDriverStatus = 108;    // u32 out
inline constexpr std::size_t kTransportStatus = 112;  // u32 out
inline constexpr std::size_t kDeviceStatus = 116;    // u32 out
inline constexpr std::size_t kResponseLength = 132;  // u32 out
inline constexpr std::size_t kDinResidual = 136;     // s32 out
inline constexpr std::size_t kDoutResidual = 140;    // s32 out
inline constexpr std::size_t kSize = 160;
inline constexpr std::int32_t kGuardValue = 'Q';
inline constexpr std::uint32_t kProtocolScsi = 0;
inline constexpr std::uint32_t kSubprotocolCommand = 0;
}  // namespace SgIoV4

// The Linux nvme driver's admin-command ioctl (struct nvme_admin_cmd, 72 bytes).
inline constexpr unsigned long kNvmeAdminCommand = IoctlNumber(kIoctlReadWrite, 'N', 0x41, 72);
static_assert(kNvmeAdminCommand == 0xC0484E41ul);

}  // namespace Sim::Wire
