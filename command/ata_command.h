// ATACommand: one ATA command, given as taskfile registers, sent once to a
// SATA drive through an ATADevice. The drive's output registers are copied
// back after every send. Subclasses fill the registers and parse the
// returned data in ParseResponse. Never answered from the read cache.
#pragma once

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "sysmod/requests.h"

class ATACommand {
 public:
  static constexpr std::uint32_t kReturnedRegisterCount = 11;

  ATACommand();
  virtual ~ATACommand() = default;

  // Sends once; ParseResponse runs only after a successful send.
  bool Execute(ATADevice& device);

  void SetTimeout(unsigned int const& seconds) { m_timeout = seconds; }
  Interface::SysMod::Command::ATARequest* GetRequest() { return &m_request; }
  // Error, count 15:8, count 7:0, LBA 31:24, 7:0, 39:32, 15:8, 47:40,
  // 23:16, device, status.
  const std::uint8_t* GetReturnedRegisters() const { return m_returned; }
  // Error bit (bit 0) of the status register of the last send.
  bool HasError() const { return (m_returned[kReturnedRegisterCount - 1] & 0x01) != 0; }
  // The returned registers as two upper-case hex digits each, error first,
  // separated by single blanks.
  std::string ReturnedRegistersText() const;

 protected:
  virtual void ParseResponse() {}
  virtual bool Send(ATADevice& device) { return device.Send(*this); }

  std::uint8_t m_returned[kReturnedRegisterCount];
  Interface::SysMod::Command::ATARequest m_request;
  std::uint32_t m_timeout = 0;
};
