// The protocol devices: one abstract interface per protocol through which a
// command object reaches its device. A device object of the storage model
// holds the interfaces it speaks; a concrete device binds one to a device
// address, and devices behind a controller forward their controller
// commands to the controller's interface. Command classes know only these
// interfaces.
#pragma once

#include <cstdint>

#include "sysmod/requests.h"

class BmicCommand;
class ScsiCommand;
class SMPCommand;
class ATACommand;
class NVMECommand;

// Controller (BMIC) commands. The two counts are the controller's maximum
// numbers of logical and physical drives; the transfer sizes are how many
// bytes a data-in command of an opcode reads on this controller.
class BMICDevice {
 public:
  virtual std::uint16_t GetMaxLogicalDrivesSupported() = 0;
  virtual std::uint16_t GetMaxPhysicalDrivesSupported() = 0;
  // The same counts under the shorter names other callers use (also
  // `BMICDevice::GetMaximumLogicalDevices` and `GetMaximumPhysicalDevices`).
  std::uint16_t GetMaxLogicalDrives() { return GetMaxLogicalDrivesSupported(); }
  std::uint16_t GetMaxPhysicalDrives() { return GetMaxPhysicalDrivesSupported(); }
  virtual bool Send(BmicCommand& command) = 0;
  // 0 when nothing is recorded for the opcode.
  virtual std::uint32_t GetTransferSize(const unsigned char& opcode) = 0;
  virtual void SetTransferSize(const unsigned char& opcode, const unsigned int& size) = 0;
  // Runs the whole of command (BmicCommand::Execute: its size learning,
  // sends and retries) on the device that carries this device's calls: by
  // default this device itself. A device that hands every call on to
  // another runs it there instead, holding that device for the command, so
  // that the command climbs to it once rather than once per call.
  virtual bool Carry(BmicCommand& command);
  virtual ~BMICDevice() = default;
};

class SCSIDevice {
 public:
  virtual bool Send(ScsiCommand& command) = 0;
  // Kept for the interface's shape; answers 0.
  virtual std::uint32_t Reserved() { return 0; }
  virtual bool Rescan() = 0;
  virtual ~SCSIDevice() = default;
  // An expander reached directly through a host adapter (its address
  // names one).
  virtual bool IsExpander() = 0;
  virtual bool Send(SMPCommand& command) = 0;
};

class ATADevice {
 public:
  virtual bool Send(ATACommand& command) = 0;
  virtual ~ATADevice() = default;
};

// request points at the one request byte of a CSMI control command.
class CSMIDevice {
 public:
  virtual bool Send(unsigned char* request) = 0;
  virtual ~CSMIDevice() = default;
};

class NVMEDevice {
 public:
  virtual bool Send(NVMECommand& command) = 0;
  virtual ~NVMEDevice() = default;
};

class LogicalIODevice {
 public:
  virtual bool Send(Interface::SysMod::Command::LogicalIORequest* request) = 0;
  virtual ~LogicalIODevice() = default;
};
