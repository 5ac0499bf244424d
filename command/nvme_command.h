// NVMECommand: one NVMe admin command, sent once to an NVMe drive through
// an NVMEDevice, which hands it to the nvme driver's admin-command ioctl.
// Subclasses own their data buffer and fill the admin command. Never
// answered from the read cache.
#pragma once

#include <cstdint>

#include "command/protocol_devices.h"
#include "sysmod/requests.h"

class NVMECommand {
 public:
  NVMECommand();
  virtual ~NVMECommand() = default;

  // Sends once; ParseResponse runs only after a successful send.
  bool Execute(NVMEDevice& device);

  void SetTimeout(unsigned int const& seconds) { m_timeout = seconds; }
  Interface::SysMod::Command::NVMERequest* GetRequest() { return &m_request; }

 protected:
  virtual void ParseResponse() {}
  virtual bool Send(NVMEDevice& device) { return device.Send(*this); }

  Interface::SysMod::Command::NVMERequest m_request;
  std::uint32_t m_dataLength = 0;
  std::uint32_t m_timeout = 0;
};
