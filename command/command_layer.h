// The command layer: the one road from the protocol devices down to the
// system access layer's entry points. Data-in controller and SCSI requests
// pass the controller's read cache (command/read_cache.h); every other
// request of any protocol to a controller, or to a device behind it, first
// empties that controller's cached answers and discovery results, and does
// so again once it has completed, so that no answer read while it ran
// survives it.
//
// A send returns true when the request went through (or was answered from
// the cache); the device's own verdict stays in the request's statuses.
#pragma once

#include <string>

#include "sysmod/requests.h"

namespace Interface::CommandMod {

// The profiling switch of the protocol devices' timed sends; set once by
// the structure-metadata initialiser.
extern bool m_enableProfiling;
bool GetEnableProfiling();

// bypass: neither answered from nor kept in the cache. noStore: may be
// answered from the cache but is not kept.
bool SendBMICRequest(const std::string& address, Interface::SysMod::Command::BMICRequest* request, bool bypass,
                     bool noStore);
bool SendSCSIRequest(const std::string& address, Interface::SysMod::Command::SCSIRequest* request, bool bypass,
                     bool noStore);

// Never answered from the cache: each of these requests reaches the device.
// Reads (data in, the ATA sanitize status, NVMe commands that transfer
// from the drive, SMP report functions) leave the cache alone; everything
// else empties the controller's state. A CSMI request (a background
// activity pause or resume) and a host rescan are forwarded alone.
bool SendATARequest(const std::string& address, Interface::SysMod::Command::ATARequest* request);
bool SendNVMERequest(const std::string& address, Interface::SysMod::Command::NVMERequest* request);
bool SendSMPRequest(const std::string& address, Interface::SysMod::Command::SMPRequest* request);
bool SendLogicalIORequest(const std::string& address, Interface::SysMod::Command::LogicalIORequest* request);
bool SendCSMIRequest(const std::string& address, unsigned char* request);
bool RescanDevice(const std::string& address);

}  // namespace Interface::CommandMod
