// SMPCommand: one SAS Serial Management Protocol request to an expander,
// sent through the SMP entry of a SCSIDevice. Reports only true or false
// and the transport's status word; it never retries.
#pragma once

#include <cstdint>

#include "command/protocol_devices.h"
#include "sysmod/requests.h"

class SMPCommand {
 public:
  SMPCommand();
  virtual ~SMPCommand() = default;

  // True when the request completed with status 0.
  bool Send(SCSIDevice& device);

  Interface::SysMod::Command::SMPRequest* GetRequest() { return &m_request; }

 protected:
  virtual bool Issue(SCSIDevice& device);

  Interface::SysMod::Command::SMPRequest m_request;
};
