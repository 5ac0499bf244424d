// The aacraid management interface on an adapter's node: the raw SRB that
// carries a CDB to a channel, target and LUN; the FIB and the revision
// check that give an adapter its own address and driver version; and the
// wrapped forms by which a controller or expander behind the adapter is
// reached: a CSMI SSP or SMP buffer carried in a controller write CDB sent
// as a raw SRB to the adapter's own virtual device.
#pragma once

#include <cstdint>
#include <string>

#include "sysmod/aac_records.h"
#include "sysmod/device_node.h"

namespace Core::SysMod {

// Debug-log categories: raw SRB lines, adapter identity, payload dumps.
inline constexpr std::uint32_t kAacSrbLogCategory = 32;
inline constexpr std::uint32_t kAacIdentityLogCategory = 8;
inline constexpr std::uint32_t kAacPayloadLogCategory = 0x2000;

// Whether a raw SRB's status says the command reached the device and
// completed there (success, a device error with its SCSI status, or a
// transfer shorter or longer than asked); a time-out, a device that did not
// answer selection, an abort or a bus reset did not.
bool SrbCompleted(std::uint8_t srbStatus);

// One CDB as a raw SRB. True when the adapter firmware ran it and the SRB
// status says it completed (see SrbCompleted), whatever the SCSI status;
// srbStatusOut is set whenever a reply came. Not sent (false): a CDB above
// 16 bytes, or a data direction without buffer and length.
bool SendAACRawSrb(DeviceNode& node, std::uint32_t channel, std::uint32_t target, std::uint32_t lun,
                   std::uint32_t cdbSize, const std::uint8_t* cdb, std::uint32_t& transferredOut, void* buffer,
                   std::uint32_t length, std::uint32_t direction, std::uint32_t& senseLengthOut, std::uint8_t* sense,
                   std::uint32_t senseSize, std::uint8_t& scsiStatusOut, std::uint8_t& srbStatusOut);

// fib must hold kFibSize bytes; the answer comes back in it.
bool SendAACFib(DeviceNode& node, void* fib, std::uint32_t& errorOut);

// "SCSI:<channel>:<target>:<lun>". A missing first ":" sets nothing, a
// missing second one only the channel. False for a text too short to hold
// the prefix or without any ":" after it: such an address names no device.
bool ParseSCSIAddress(const std::string& text, std::uint32_t& channelOut, std::uint32_t& targetOut,
                      std::uint32_t& lunOut);

// The mode-1 SCSI send: a "SCSI:" protocol address directly as a raw SRB,
// a "KVSI:" one wrapped for the controller behind the adapter whose
// "SCSI:" address is secondAddress.
bool SendSCSIOverAAC(std::uint32_t& lowLevelOut, DeviceNode& node, const std::string& protocolAddress,
                     const std::string& secondAddress, std::uint32_t direction, const std::uint8_t* cdb,
                     std::uint8_t cdbLength, void* buffer, std::uint32_t length, std::uint8_t* sense,
                     std::uint32_t senseSize, std::uint8_t& scsiStatusOut);

// An SMP request to the expander behind an adapter (mode 1 only).
bool SendSMPOverAAC(std::uint32_t& lowLevelOut, DeviceNode& node, std::uint16_t mode,
                    const std::string& protocolAddress, const std::string& secondAddress,
                    const std::string& deviceKind, std::uint8_t phy, std::uint8_t port, const std::uint8_t* sasAddress,
                    std::uint8_t& frameTypeInOut, std::uint8_t& functionInOut, std::uint8_t requestByte2,
                    std::uint8_t requestByte3, const void* request, std::uint32_t requestLength,
                    std::uint8_t& functionResultOut, std::uint8_t& responseLengthOut, void* response,
                    std::uint32_t responseSize);

// Fills fields 21 and 24 (the adapter's "SCSI:" address) and, when the
// revision check answers, field 13 of an aacraid adapter's address. True
// when the adapter names a virtual device other than 0:0:0.
bool ReadAACAdapterIdentity(AddressFields& fields);

}  // namespace Core::SysMod
