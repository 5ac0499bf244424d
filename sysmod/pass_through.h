// The operating-system end of the command road: a controller request turned
// into its 10-byte CDB, and CDBs handed to the driver through the controller
// family's pass-through ioctls or the SCSI generic SG_IO ioctl (sg and bsg
// nodes); also the logical-drive block I/O CDBs. Nothing here keeps state.
//
// Every function that can fail without the device reporting anything leaves
// a non-zero low-level code, so that the caller never reads the failure as
// success.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

#include "sysmod/device_node.h"

namespace Core::SysMod {

// Low-level codes for requests refused before anything was sent.
inline constexpr std::uint32_t kRefusedAddress = EINVAL;      // the address cannot carry it
inline constexpr std::uint32_t kRefusedPath = EOPNOTSUPP;     // no driver path serves it here
inline constexpr std::uint32_t kRefusedTransfer = EOVERFLOW;  // the CDB cannot express its length
inline constexpr std::uint32_t kUnreportedFailure = EIO;      // failed, nothing reported
// The transport reported a failure in a reply whose ioctl succeeded (a host
// adapter time-out, a device that did not answer selection): this flag,
// with the transport's own code in the low bits (SG_IO: driver status << 16
// | host status; raw SRB: the SRB status).
inline constexpr std::uint32_t kTransportFailure = 0x80000000u;

// Carries the low-level status of one pass-through call.
struct PassThroughContext {
  std::uint32_t lowLevelStatus = 0;
};

// Controller pass-through timeouts, in seconds.
inline constexpr std::uint32_t kMinimumTimeout = 30;
inline constexpr std::uint32_t kMaximumTimeout = 600;
inline constexpr std::uint32_t kMinimumBsgTimeoutMs = 30000;

bool SendBMICCDB(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode,
                 const std::string& protocolAddress, std::uint32_t direction, std::uint8_t opcode,
                 std::uint16_t driveNumber, std::uint32_t commandValue, void* buffer, std::uint32_t length,
                 std::uint32_t timeout, std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatusOut,
                 std::uint16_t& commandStatusOut, std::uint32_t blockCount);

// Through the controller family's pass-through (or SG_IO on a bsg node).
bool KVSIPassThrough(PassThroughContext& context, DeviceNode& node, const std::uint8_t* lun,
                     std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t timeout,
                     std::uint32_t length, void* buffer, std::uint8_t* sense, std::uint32_t senseSize,
                     std::uint8_t& scsiStatusOut, std::uint16_t& commandStatusOut);

// A controller message (directions 1 and 3): only the command status comes
// back.
bool KVSIControlMsg(PassThroughContext& context, DeviceNode& node, const std::uint8_t* lun,
                    std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t timeout,
                    std::uint16_t& commandStatusOut);

bool SendSCSIOnNodeByMode(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode,
                          const std::string& protocolAddress, const std::string& secondAddress,
                          const std::string& deviceKind, std::uint32_t direction, const std::uint8_t* cdb,
                          std::uint8_t cdbLength, void* buffer, std::uint32_t& lengthInOut, std::uint32_t timeout,
                          std::uint8_t* sense, std::uint32_t& senseLengthInOut, std::uint8_t& scsiStatusOut,
                          std::uint16_t* commandStatusOut = nullptr);

// A block read (direction 0) or write of a logical drive whose blocks are
// blockSize bytes (0 reads as 512): the CDB counts lengthInOut / blockSize
// of them. True only when the transfer went through with SCSI status GOOD
// and, through the controller pass-through, a command status of success.
bool SendLogicalIO(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode,
                   const std::string& protocolAddress, const std::string& secondAddress, std::uint32_t direction,
                   std::uint32_t lbaLow, std::uint32_t lbaHigh, void* buffer, std::uint32_t& lengthInOut,
                   std::uint32_t blockSize = 512);

}  // namespace Core::SysMod
