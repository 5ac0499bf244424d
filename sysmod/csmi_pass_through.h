// CSMI on a SAS host bus adapter's control node: the ioctl routine that
// fills the header of every CSMI buffer, the informational requests that
// adapter discovery reads, the SSP pass-through that carries a CDB to a
// phy and SAS address, and the one-byte device request. Every function
// works on a node already opened and keeps no state between calls.
#pragma once

#include <cstdint>

#include "sysmod/csmi_records.h"
#include "sysmod/device_node.h"

namespace Core::SysMod {

// Debug-log category of the CSMI lines.
inline constexpr std::uint32_t kCsmiLogCategory = 64;
inline constexpr std::size_t kCsmiContextAreaSize = 712;

// One CSMI call's working state: the informational requests leave their
// answer at the start of the area; the low-level status is the errno of a
// failed ioctl or the node's open error.
struct CSMIContext {
  alignas(8) std::uint8_t area[kCsmiContextAreaSize] = {};
  std::uint32_t lowLevelStatus = 0;
};

// A device reached through the SSP pass-through: adapter phy and the
// device's SAS address, as the wire carries it.
struct CSMITarget {
  std::uint8_t phy = 0;
  std::uint8_t sasAddress[8] = {};
};

// True for the CSMI driver's control node opened with a controller number
// ("/dev/mpt2ctl:<n>"); CSMI requests on any other node are refused with
// the low-level code of a path that is not served there.
bool IsCSMIControlNode(const DeviceNode& node);

// Fills the header's controller number, length and timeout (the caller
// sets the direction), issues the ioctl and returns the header's return
// code. The result is the ioctl's; a non-zero return code is the caller's.
bool CSMIIoctl(CSMIContext& context, DeviceNode& node, unsigned long controlCode, void* buffer,
               std::uint32_t bufferSize, std::uint32_t& returnCodeOut);

// The informational requests; on success the answer lies at the start of
// the context's area, its return code included.
bool CSMIGetDriverInfo(CSMIContext& context, DeviceNode& node);
bool CSMIGetControllerConfig(CSMIContext& context, DeviceNode& node);
bool CSMIGetControllerStatus(CSMIContext& context, DeviceNode& node);

// The answers, read from the context after a successful request.
const CSMIDriverInfoBuffer& DriverInfoOf(const CSMIContext& context);
const CSMIControllerConfigBuffer& ControllerConfigOf(const CSMIContext& context);
const CSMIControllerStatusBuffer& ControllerStatusOf(const CSMIContext& context);

// One CDB to the target. lengthInOut is the data length going in and the
// transferred count coming back. True whenever the driver ran it with
// return code 0, whatever the SCSI status.
bool CSMISSPPassThrough(CSMIContext& context, DeviceNode& node, std::uint32_t direction, const CSMITarget& target,
                        const std::uint8_t* cdb, std::uint8_t cdbLength, void* buffer, std::uint32_t& lengthInOut,
                        std::uint8_t* sense, std::uint32_t senseSize, std::uint8_t& scsiStatusOut);

// The device request that pauses (request byte 0) or resumes the adapter's
// activity towards the device at the target's SAS address.
bool CSMIDeviceRequest(CSMIContext& context, DeviceNode& node, const CSMITarget& target, std::uint8_t requestByte);

// Reads "<phy>:<sas hex>" (the text after "CSMI:"); false when the text
// is not of that form: a decimal phy number and 16 hexadecimal digits.
// With a ":" after a phy part the target is filled all the same.
bool ParseCSMITarget(const std::string& text, CSMITarget& target);

}  // namespace Core::SysMod
