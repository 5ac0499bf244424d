// ScsiCommand: one SCSI command descriptor block with its data buffer, sent
// once through a SCSIDevice. Subclasses fill the request (direction, CDB,
// data) in Issue and may parse the returned data there; Send wraps Issue
// with the sense buffer, the timeout and the decoding of the outcome into
// the SCSIStatus record. No SCSI command retries.
#pragma once

#include <cstdint>

#include "command/protocol_devices.h"
#include "command/scsi_status.h"
#include "sysmod/requests.h"

class ScsiCommand : public SCSIStatus {
 public:
  static constexpr std::uint32_t kSenseBufferSize = 32;

  ScsiCommand();
  ~ScsiCommand() override = default;

  // One attempt; true when the device took the command (command status 2
  // and 3 count as success) and, when it reported nothing, Issue agreed.
  bool Send(SCSIDevice& device);

  void SetNoCacheStore(bool const& value) { m_noCacheStore = value; }
  void SetBypassCache(bool const& value) { m_bypassCache = value; }
  // The answer as the device holds it now: neither served from nor kept in
  // the cache, unless a read-only run is open (command/read_cache.h), whose
  // cached answers are current.
  void RequireCurrentAnswer();
  void SetTimeout(unsigned int const& seconds) { m_timeout = seconds; }
  bool GetNoCacheStore() const { return m_noCacheStore; }
  bool GetBypassCache() const { return m_bypassCache; }
  std::uint32_t GetTimeout() const { return m_timeout; }

  Interface::SysMod::Command::SCSIRequest* GetRequest() { return &m_request; }
  const Interface::SysMod::Command::SCSIRequest* GetRequest() const { return &m_request; }

 protected:
  // Fills the request and hands the command to the device; the base form
  // only hands it on: true when the device took it with SCSI status 0.
  virtual bool Issue(SCSIDevice& device);

  Interface::SysMod::Command::SCSIRequest m_request;

 private:
  // Set by the base Issue when the device's transport carried the command
  // and brought its answer back, whatever Issue then made of the answer.
  bool m_answered = false;
  bool m_noCacheStore = false;
  bool m_bypassCache = false;
  std::uint32_t m_timeout = 0;
};
