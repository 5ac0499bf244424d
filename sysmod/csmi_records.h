// The CSMI buffers exchanged with a SAS host bus adapter's driver through
// its control node: the 20-byte ioctl header that starts every buffer, the
// informational answers read during adapter discovery, the phy report, the
// SMP and SSP pass-through buffers and the device request. Little-endian,
// byte-packed, laid out at the offsets the driver interface publishes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Core::SysMod {

// CSMI control codes (ioctl request numbers).
inline constexpr unsigned long kCsmiGetDriverInfo = 0xCC770001ul;
inline constexpr unsigned long kCsmiGetControllerConfig = 0xCC770002ul;
inline constexpr unsigned long kCsmiGetControllerStatus = 0xCC770003ul;
inline constexpr unsigned long kCsmiGetPhyInfo = 0xCC770014ul;
inline constexpr unsigned long kCsmiSmpPassThrough = 0xCC770017ul;
inline constexpr unsigned long kCsmiSspPassThrough = 0xCC770018ul;
inline constexpr unsigned long kCsmiDeviceRequestPause = 0xCC770031ul;   // request byte non-zero
inline constexpr unsigned long kCsmiDeviceRequestResume = 0xCC770032ul;  // request byte 0

inline constexpr std::uint32_t kCsmiTimeoutSeconds = 60;
inline constexpr std::uint16_t kCsmiDirectionRead = 0;
inline constexpr std::uint16_t kCsmiDirectionWrite = 1;

// Target protocol flags of a phy's attached identify.
inline constexpr std::uint8_t kCsmiProtocolSata = 0x01;
inline constexpr std::uint8_t kCsmiProtocolSmp = 0x02;
inline constexpr std::uint8_t kCsmiProtocolStp = 0x04;
inline constexpr std::uint8_t kCsmiProtocolSsp = 0x08;

// Device types of an identify (already shifted into the high nibble).
inline constexpr std::uint8_t kCsmiEndDevice = 0x10;
inline constexpr std::uint8_t kCsmiEdgeExpander = 0x20;
inline constexpr std::uint8_t kCsmiFanoutExpander = 0x30;

// SSP pass-through flags.
inline constexpr std::uint32_t kCsmiSspRead = 1;
inline constexpr std::uint32_t kCsmiSspWrite = 2;
inline constexpr std::uint32_t kCsmiSspUnspecified = 4;
inline constexpr std::uint8_t kCsmiSenseDataPresent = 2;

#pragma pack(push, 1)

struct CSMIIoctlHeader {
  std::uint32_t controllerNumber;
  std::uint32_t length;      // of the whole buffer, header included
  std::uint32_t returnCode;  // out: 0 success
  std::uint32_t timeout;     // seconds
  std::uint16_t direction;   // 0 read, 1 write
  std::uint16_t padding;
};
static_assert(sizeof(CSMIIoctlHeader) == 20);
static_assert(offsetof(CSMIIoctlHeader, returnCode) == 8);
static_assert(offsetof(CSMIIoctlHeader, direction) == 16);

// Driver information answer (196 bytes with its header).
struct CSMIDriverInfoBuffer {
  CSMIIoctlHeader header;
  std::uint8_t name[81];
  std::uint8_t description[81];
  std::uint16_t majorRevision;
  std::uint16_t minorRevision;
  std::uint16_t buildRevision;
  std::uint16_t releaseRevision;
  std::uint16_t csmiMajorRevision;
  std::uint16_t csmiMinorRevision;
  std::uint8_t padding[2];
};
static_assert(sizeof(CSMIDriverInfoBuffer) == 196);
static_assert(offsetof(CSMIDriverInfoBuffer, majorRevision) == 20 + 162);

// Controller configuration answer (200 bytes with its header).
struct CSMIControllerConfigBuffer {
  CSMIIoctlHeader header;
  std::uint32_t baseIoAddress;
  std::uint32_t baseMemoryAddressLow;
  std::uint32_t baseMemoryAddressHigh;
  std::uint32_t boardId;
  std::uint16_t slotNumber;  // 0xFFFF: none
  std::uint8_t controllerClass;
  std::uint8_t ioBusType;
  std::uint8_t busNumber;
  std::uint8_t deviceNumber;
  std::uint8_t functionNumber;
  std::uint8_t reserved1[29];
  std::uint8_t serialNumber[81];
  std::uint8_t reserved2;
  std::uint16_t firmwareRevision[4];  // major, minor, build, release
  std::uint16_t biosRevision[4];
  std::uint8_t reserved3[30];
};
static_assert(sizeof(CSMIControllerConfigBuffer) == 200);
static_assert(offsetof(CSMIControllerConfigBuffer, slotNumber) == 20 + 16);
static_assert(offsetof(CSMIControllerConfigBuffer, busNumber) == 20 + 20);
static_assert(offsetof(CSMIControllerConfigBuffer, serialNumber) == 20 + 52);
static_assert(offsetof(CSMIControllerConfigBuffer, firmwareRevision) == 20 + 134);
static_assert(offsetof(CSMIControllerConfigBuffer, biosRevision) == 20 + 142);

// Controller status answer (56 bytes with its header).
struct CSMIControllerStatusBuffer {
  CSMIIoctlHeader header;
  std::uint32_t status;  // 1 good, 2 failed, 3 offline, 4 power off
  std::uint32_t offlineReason;
  std::uint8_t reserved[28];
};
static_assert(sizeof(CSMIControllerStatusBuffer) == 56);

// The identify half of a phy entity.
struct CSMIIdentify {
  std::uint8_t deviceType;  // high nibble: 0x10 end device, 0x20 edge, 0x30 fan-out expander
  std::uint8_t restricted;
  std::uint8_t initiatorProtocols;
  std::uint8_t targetProtocols;
  std::uint8_t restricted2[8];
  std::uint8_t sasAddress[8];
  std::uint8_t phyIdentifier;
  std::uint8_t signalClass;
  std::uint8_t reserved[6];
};
static_assert(sizeof(CSMIIdentify) == 28);
static_assert(offsetof(CSMIIdentify, sasAddress) == 12);
static_assert(offsetof(CSMIIdentify, phyIdentifier) == 20);

struct CSMIPhyEntity {
  CSMIIdentify identify;  // the adapter's own phy
  std::uint8_t portIdentifier;
  std::uint8_t negotiatedLinkRate;
  std::uint8_t minimumLinkRate;
  std::uint8_t maximumLinkRate;
  std::uint8_t phyChangeCount;
  std::uint8_t autoDiscover;
  std::uint8_t phyFeatures;
  std::uint8_t reserved;
  CSMIIdentify attached;
};
static_assert(sizeof(CSMIPhyEntity) == 64);
static_assert(offsetof(CSMIPhyEntity, portIdentifier) == 28);
static_assert(offsetof(CSMIPhyEntity, attached) == 36);

inline constexpr std::size_t kCsmiMaxPhys = 32;

struct CSMIPhyInfoBuffer {
  CSMIIoctlHeader header;
  std::uint8_t numberOfPhys;
  std::uint8_t reserved[3];
  CSMIPhyEntity phy[kCsmiMaxPhys];
};
static_assert(sizeof(CSMIPhyInfoBuffer) == 2072);
static_assert(offsetof(CSMIPhyInfoBuffer, phy) == 24);

inline constexpr std::size_t kSmpAdditionalBytes = 1016;

// The SMP request and response frames as the pass-through carries them.
struct CSMISmpRequest {
  std::uint8_t frameType;
  std::uint8_t function;
  std::uint8_t byte2;
  std::uint8_t byte3;
  std::uint8_t additional[kSmpAdditionalBytes];
};
static_assert(sizeof(CSMISmpRequest) == 1020);

struct CSMISmpResponse {
  std::uint8_t frameType;
  std::uint8_t function;
  std::uint8_t functionResult;
  std::uint8_t responseLength;
  std::uint8_t additional[kSmpAdditionalBytes];
};
static_assert(sizeof(CSMISmpResponse) == 1020);

// The SMP pass-through parameters, which follow a header of either form.
struct CSMISmpParameters {
  std::uint8_t phyIdentifier;
  std::uint8_t portIdentifier;
  std::uint8_t connectionRate;
  std::uint8_t reserved1;
  std::uint8_t destinationSasAddress[8];
  std::uint32_t requestLength;
  CSMISmpRequest request;
  std::uint8_t connectionStatus;
  std::uint8_t reserved2[3];
  std::uint32_t responseBytes;
  CSMISmpResponse response;
};
static_assert(sizeof(CSMISmpParameters) == 2064);
static_assert(offsetof(CSMISmpParameters, requestLength) == 12);
static_assert(offsetof(CSMISmpParameters, request) == 16);
static_assert(offsetof(CSMISmpParameters, responseBytes) == 1040);
static_assert(offsetof(CSMISmpParameters, response) == 1044);

struct CSMISmpPassThroughBuffer {
  CSMIIoctlHeader header;
  CSMISmpParameters parameters;
};
static_assert(sizeof(CSMISmpPassThroughBuffer) == 2084);

// The SSP pass-through buffer; the data follow it directly.
struct CSMISspPassThroughBuffer {
  CSMIIoctlHeader header;
  std::uint8_t phyIdentifier;  // 20
  std::uint8_t portIdentifier;
  std::uint8_t connectionRate;
  std::uint8_t reserved1;
  std::uint8_t destinationSasAddress[8];  // 24
  std::uint8_t lun[8];                    // 32
  std::uint8_t cdbLength;                 // 40
  std::uint8_t additionalCdbLength;
  std::uint8_t reserved2[2];
  std::uint8_t cdb[16];  // 44
  std::uint32_t flags;   // 60
  std::uint8_t additionalCdb[24];
  std::uint32_t dataLength;  // 88
  std::uint8_t connectionStatus;
  std::uint8_t sspStatus;  // 93
  std::uint8_t reserved3[2];
  std::uint8_t dataPresent;  // 96
  std::uint8_t status;       // 97: SCSI status
  std::uint8_t responseLength[2];  // big-endian
  std::uint8_t response[256];      // 100
  std::uint32_t dataBytes;         // 356: bytes transferred
};
static_assert(sizeof(CSMISspPassThroughBuffer) == 360);
static_assert(offsetof(CSMISspPassThroughBuffer, destinationSasAddress) == 24);
static_assert(offsetof(CSMISspPassThroughBuffer, cdbLength) == 40);
static_assert(offsetof(CSMISspPassThroughBuffer, cdb) == 44);
static_assert(offsetof(CSMISspPassThroughBuffer, flags) == 60);
static_assert(offsetof(CSMISspPassThroughBuffer, dataLength) == 88);
static_assert(offsetof(CSMISspPassThroughBuffer, sspStatus) == 93);
static_assert(offsetof(CSMISspPassThroughBuffer, dataPresent) == 96);
static_assert(offsetof(CSMISspPassThroughBuffer, status) == 97);
static_assert(offsetof(CSMISspPassThroughBuffer, response) == 100);
static_assert(offsetof(CSMISspPassThroughBuffer, dataBytes) == 356);

struct CSMIDeviceRequestBuffer {
  CSMIIoctlHeader header;
  std::uint8_t sasAddress[8];
  std::uint8_t reserved[64];
};
static_assert(sizeof(CSMIDeviceRequestBuffer) == 92);

#pragma pack(pop)

}  // namespace Core::SysMod
