// The command entry points of the system access layer. Each takes a device
// address and the request record of one protocol, opens the node the
// address names, picks the driver path from the address's transport mode
// and protocol address, sends, closes the node and returns whether the
// request went through the driver. The device's own answer is left in the
// request's status fields.
//
// A request that fails always carries a reason: a non-zero low-level
// status, a command status or a SCSI status.
#pragma once

#include <cstdint>
#include <string>

#include "sysmod/device_node.h"
#include "sysmod/requests.h"

namespace Core::SysMod {

bool SendBMICRequest(const std::string& address, Interface::SysMod::Command::BMICRequest* request);
bool SendSCSIRequest(const std::string& address, Interface::SysMod::Command::SCSIRequest* request);
bool SendATARequest(const std::string& address, Interface::SysMod::Command::ATARequest* request);
bool SendLogicalIORequest(const std::string& address, Interface::SysMod::Command::LogicalIORequest* request);
bool SendSMPRequest(const std::string& address, Interface::SysMod::Command::SMPRequest* request);
bool SendNVMERequest(const std::string& address, Interface::SysMod::Command::NVMERequest* request);
bool SendCSMIRequest(const std::string& address, unsigned char* request);
bool RescanDevice(const std::string& address);
bool ReadPhysicalMemory(std::uint64_t address, void* buffer, std::uint64_t length);

// The on-node halves, for callers that hold an open node.
bool SendBMICOnNode(DeviceNode& node, const AddressFields& fields, Interface::SysMod::Command::BMICRequest* request);
bool SendSCSIOnNode(DeviceNode& node, const AddressFields& fields, Interface::SysMod::Command::SCSIRequest* request);
bool SendATAOnNode(DeviceNode& node, const AddressFields& fields, Interface::SysMod::Command::ATARequest* request);
bool SendLogicalIOOnNode(DeviceNode& node, const AddressFields& fields,
                         Interface::SysMod::Command::LogicalIORequest* request);
bool SendSMPOnNode(DeviceNode& node, const AddressFields& fields, Interface::SysMod::Command::SMPRequest* request);
bool SendNVMEAdminCommand(DeviceNode& node, Interface::SysMod::Command::NVMERequest* request);
bool SendCSMIOnNode(DeviceNode& node, const AddressFields& fields, unsigned char* request);
bool RescanNode(DeviceNode& node, const AddressFields& fields);

}  // namespace Core::SysMod
