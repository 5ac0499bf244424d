// The request records of the command road. A command object owns its
// record; the command layer and the system access layer read its input
// fields and write its output fields on the way down and back, without
// copying it. Plain data, no behaviour.
#pragma once

#include <linux/nvme_ioctl.h>

#include <cstddef>
#include <cstdint>

namespace Interface::SysMod::Command {

// Transfer direction codes, the same in every record that has a direction.
enum Direction : std::uint32_t {
  kDirectionIn = 0,            // data from the device
  kDirectionMessageRead = 1,   // controller message, read attribute
  kDirectionOut = 2,           // data to the device
  kDirectionMessageWrite = 3,  // controller message, write attribute
  kDirectionInOut = 4,
  kDirectionNone = 5,
};

// The controller request block. Defined over the width of its two pointer
// fields so that the 32-bit form can be checked against the 48-byte layout
// the controller family documents; the program uses the native form.
template <typename DataPointer, typename SensePointer>
struct BasicBMICRequest {
  std::uint32_t direction;
  std::uint32_t timeout;  // seconds; 0 lets the transport apply its floor
  std::uint8_t opcode;
  std::uint8_t reserved1[3];
  std::uint32_t commandValue;  // CDB bytes 2 to 5
  std::uint16_t driveNumber;   // low byte to CDB byte 1, high byte to byte 9
  std::uint8_t reserved2[2];
  DataPointer buffer;
  std::uint32_t length;
  std::uint32_t lowLevelStatus;  // out: 0 when the request reached the controller
  std::uint16_t commandStatus;   // out
  std::uint8_t scsiStatus;       // out
  std::uint8_t reserved3;
  SensePointer sense;
  std::uint32_t senseLength;  // capacity of sense; left unchanged
  std::uint32_t blockCount;   // when non-zero, replaces length in CDB bytes 7-8
};

using BMICRequest = BasicBMICRequest<void*, std::uint8_t*>;
using BMICRequest32 = BasicBMICRequest<std::uint32_t, std::uint32_t>;

static_assert(sizeof(BMICRequest32) == 48);
static_assert(offsetof(BMICRequest32, opcode) == 8);
static_assert(offsetof(BMICRequest32, commandValue) == 12);
static_assert(offsetof(BMICRequest32, driveNumber) == 16);
static_assert(offsetof(BMICRequest32, buffer) == 20);
static_assert(offsetof(BMICRequest32, length) == 24);
static_assert(offsetof(BMICRequest32, lowLevelStatus) == 28);
static_assert(offsetof(BMICRequest32, commandStatus) == 32);
static_assert(offsetof(BMICRequest32, scsiStatus) == 34);
static_assert(offsetof(BMICRequest32, sense) == 36);
static_assert(offsetof(BMICRequest32, senseLength) == 40);
static_assert(offsetof(BMICRequest32, blockCount) == 44);

struct SCSIRequest {
  std::uint32_t direction;
  std::uint32_t timeout;  // seconds; 0 leaves the pass-through minimum
  std::uint8_t* cdb;
  std::uint8_t cdbLength;  // 6, 10, 12 or 16
  void* buffer;
  std::uint32_t length;
  std::uint32_t lowLevelStatus;  // out: non-zero when the request never completed
  std::uint16_t commandStatus;   // out
  std::uint8_t scsiStatus;       // out
  std::uint8_t* sense;
  std::uint32_t senseLength;  // capacity; no path changes it
};

struct LogicalIORequest {
  std::uint32_t direction;  // 0 read, 2 write
  std::uint32_t lbaLow;
  std::uint32_t lbaHigh;
  void* buffer;
  std::uint32_t length;  // bytes, transferred in blocks of blockSize
  std::uint16_t transferSize;
  std::uint32_t status;  // out: 0 on success
  std::uint32_t blockSize;  // the volume's block size; 0 reads as 512
};

struct SMPRequest {
  std::uint8_t phy;
  std::uint8_t port;
  std::uint8_t sasAddress[8];
  std::uint8_t frameType;  // in and out
  std::uint8_t function;   // in and out
  std::uint8_t requestByte2;
  std::uint8_t requestByte3;
  std::uint32_t requestLength;
  std::uint8_t functionResult;  // out
  std::uint8_t responseLength;  // out
  void* buffer;                 // request bytes in, response bytes out
  std::uint32_t responseBufferLength;
  std::uint32_t status;  // out: 0 on success
};

struct ATARequest {
  std::uint32_t direction;  // 0 in, 2 out, 5 none
  std::uint32_t timeout;
  // High-order input registers.
  std::uint8_t featuresHigh;
  std::uint8_t countHigh;
  std::uint8_t lba31_24;
  std::uint8_t lba39_32;
  std::uint8_t lba47_40;
  // Low-order input registers.
  std::uint8_t featuresLow;
  std::uint8_t countLow;
  std::uint8_t lba7_0;
  std::uint8_t lba15_8;
  std::uint8_t lba23_16;
  std::uint8_t device;
  std::uint8_t command;
  // Output registers, written by the transport.
  std::uint8_t outError;
  std::uint8_t outCountHigh;
  std::uint8_t outCountLow;
  std::uint8_t outLba31_24;
  std::uint8_t outLba7_0;
  std::uint8_t outLba39_32;
  std::uint8_t outLba15_8;
  std::uint8_t outLba47_40;
  std::uint8_t outLba23_16;
  std::uint8_t outDevice;
  std::uint8_t outStatus;
  std::uint8_t outResponseCode;  // sense response code that carried them
  void* buffer;
  std::uint32_t length;
  std::uint32_t lowLevelStatus;  // out
  std::uint16_t commandStatus;   // out
  std::uint8_t scsiStatus;       // out
  std::uint8_t* sense;           // optional raw sense copy, at most 64 bytes
  std::uint32_t senseLength;
};

// The NVMe admin request: the admin command is the Linux nvme driver's own
// record, handed to its ioctl as it stands.
struct NVMERequest {
  std::uint32_t reserved;  // 0
  std::uint32_t timeout;
  struct nvme_admin_cmd command;
};

static_assert(sizeof(nvme_admin_cmd) == 72);
static_assert(offsetof(nvme_admin_cmd, addr) == 24);
static_assert(offsetof(nvme_admin_cmd, result) == 68);

}  // namespace Interface::SysMod::Command
