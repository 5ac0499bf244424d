// The aacraid management records: the raw SRB request with its reply, the
// firmware interface block (FIB) header and answers, the driver revision
// record, and the buffers by which a CSMI SSP or SMP request is wrapped in
// a controller write CDB for the device behind an aacraid adapter.
// Little-endian, byte-packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sysmod/csmi_records.h"

namespace Core::SysMod {

// Management ioctls on an aacraid adapter's node.
inline constexpr unsigned long kAacSendFib = 0x42008ul;
inline constexpr unsigned long kAacSendRawSrb = 0x4204Cul;  // FSACTL_SEND_RAW_SRB
inline constexpr unsigned long kAacRevisionCheck = 0x420ECul;

// Raw SRB flags.
inline constexpr std::uint32_t kSrbDataIn = 0x40;
inline constexpr std::uint32_t kSrbDataOut = 0x80;

inline constexpr std::size_t kSrbSenseSize = 32;

#pragma pack(push, 1)

// The scatter entry, defined over the width of its address: the driver
// tells the 32-bit entry from the 64-bit one by the request size, so a
// 64-bit process hands over its full buffer address.
template <typename Address>
struct BasicSrbScatterEntry {
  Address address;
  std::uint32_t length;
};

struct RawSrbHead {
  std::uint32_t function;  // 0: execute SCSI
  std::uint32_t channel;
  std::uint32_t target;
  std::uint32_t lun;
  std::uint32_t timeout;
  std::uint32_t flags;
  std::uint32_t requestSize;  // bytes of the request, scatter entry included
  std::uint32_t retryLimit;
  std::uint32_t cdbSize;
  std::uint8_t cdb[16];
  std::uint32_t scatterCount;
};
static_assert(sizeof(RawSrbHead) == 56);
static_assert(offsetof(RawSrbHead, flags) == 20);
static_assert(offsetof(RawSrbHead, requestSize) == 24);
static_assert(offsetof(RawSrbHead, cdbSize) == 32);
static_assert(offsetof(RawSrbHead, cdb) == 36);
static_assert(offsetof(RawSrbHead, scatterCount) == 52);

template <typename Address>
struct BasicRawSrbWithData {
  RawSrbHead head;
  BasicSrbScatterEntry<Address> entry;
};
static_assert(sizeof(BasicRawSrbWithData<std::uint32_t>) == 64);
static_assert(sizeof(BasicRawSrbWithData<std::uint64_t>) == 68);

// The entry this process sends.
using RawSrbWithData = BasicRawSrbWithData<std::uintptr_t>;

struct RawSrbReply {
  std::uint32_t status;  // 0: the adapter firmware ran the command
  std::uint32_t srbStatus;
  std::uint32_t scsiStatus;
  std::uint32_t dataTransferLength;
  std::uint32_t senseDataSize;
  std::uint8_t sense[kSrbSenseSize];
};
static_assert(sizeof(RawSrbReply) == 52);

inline constexpr std::size_t kFibSize = 2048;
inline constexpr std::size_t kFibHeaderAreaSize = 512;
inline constexpr std::uint16_t kFibAdapterInfo = 703;
inline constexpr std::uint16_t kFibSupplementalAdapterInfo = 706;

struct FibHeader {
  std::uint32_t transferState;  // 1
  std::uint16_t command;
  std::uint8_t structureType;  // 4
  std::uint8_t unused;
  std::uint16_t size;        // 4
  std::uint16_t senderSize;  // 512
  std::uint8_t reserved[20];
  std::uint32_t firstDataWord;  // 0
};
static_assert(sizeof(FibHeader) == 36);
static_assert(offsetof(FibHeader, command) == 4);
static_assert(offsetof(FibHeader, structureType) == 6);
static_assert(offsetof(FibHeader, size) == 8);
static_assert(offsetof(FibHeader, senderSize) == 10);
static_assert(offsetof(FibHeader, firstDataWord) == 32);

// Places of the answers' fields in the FIB buffer.
inline constexpr std::size_t kFibSupplementalOptionByte = 114;  // bit 0, answer to 703
inline constexpr std::size_t kFibVirtualBus = 232;              // 16-bit words, answer to 706
inline constexpr std::size_t kFibVirtualTarget = 234;
inline constexpr std::size_t kFibVirtualLun = 236;

struct AacRevisionRecord {
  std::uint32_t compatibility;
  std::uint32_t version;  // bits 24-31, 16-23 and 0-7: the three numbers
  std::uint32_t buildNumber;
};
static_assert(sizeof(AacRevisionRecord) == 12);

// The header of a CSMI buffer wrapped for the device behind an adapter.
struct AacCsmiHeader {
  std::uint32_t headerLength;  // 28
  std::uint8_t signature[8];   // zero
  std::uint32_t timeout;       // 60
  std::uint32_t controlCode;   // 0x18 SSP, 0x17 SMP
  std::uint32_t returnCode;
  std::uint32_t length;  // of the buffer after the header
};
static_assert(sizeof(AacCsmiHeader) == 28);

inline constexpr std::uint32_t kAacWrappedSsp = 0x18;
inline constexpr std::uint32_t kAacWrappedSmp = 0x17;
inline constexpr std::uint32_t kAacSspFlagsBoth = 3;

struct AacWrappedSspBuffer {
  AacCsmiHeader header;
  std::uint8_t phyIdentifier;  // 28
  std::uint8_t portIdentifier;
  std::uint8_t connectionRate;
  std::uint8_t reserved1;
  std::uint8_t sasAddress[8];  // 32
  std::uint8_t lun[8];         // 40
  std::uint8_t cdbLength;      // 48
  std::uint8_t additionalCdbLength;
  std::uint8_t reserved2[2];
  std::uint8_t cdb[16];  // 52
  std::uint32_t flags;   // 68
  std::uint8_t additionalCdb[24];
  std::uint32_t dataLength;  // 96
  std::uint8_t connectionStatus;
  std::uint8_t sspStatus;
  std::uint8_t reserved3[2];
  std::uint8_t dataPresent;        // 104
  std::uint8_t status;             // 105
  std::uint8_t responseLength[2];  // 106, big-endian
  std::uint8_t response[256];      // 108
  std::uint32_t dataBytes;         // 364
};
static_assert(sizeof(AacWrappedSspBuffer) == 368);
static_assert(offsetof(AacWrappedSspBuffer, lun) == 40);
static_assert(offsetof(AacWrappedSspBuffer, cdbLength) == 48);
static_assert(offsetof(AacWrappedSspBuffer, cdb) == 52);
static_assert(offsetof(AacWrappedSspBuffer, flags) == 68);
static_assert(offsetof(AacWrappedSspBuffer, dataLength) == 96);
static_assert(offsetof(AacWrappedSspBuffer, dataPresent) == 104);
static_assert(offsetof(AacWrappedSspBuffer, responseLength) == 106);
static_assert(offsetof(AacWrappedSspBuffer, response) == 108);

// The wrapped SSP buffer is the record, the data from offset 368 and four
// spare bytes: data length + 372 in all.
inline constexpr std::uint32_t kAacWrappedSspOverhead = 372;

struct AacWrappedSmpBuffer {
  AacCsmiHeader header;
  CSMISmpParameters parameters;
};
static_assert(sizeof(AacWrappedSmpBuffer) == 2092);
static_assert(offsetof(AacWrappedSmpBuffer, parameters) + offsetof(CSMISmpParameters, requestLength) == 40);
static_assert(offsetof(AacWrappedSmpBuffer, parameters) + offsetof(CSMISmpParameters, request) == 44);
static_assert(offsetof(AacWrappedSmpBuffer, parameters) + offsetof(CSMISmpParameters, response) == 1072);

#pragma pack(pop)

}  // namespace Core::SysMod
