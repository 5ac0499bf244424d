// BmicCommand: the base of every controller (BMIC) command. It owns the
// request block that travels down to the system access layer, the read
// cache flags, the timeout and the retry limit. Execute runs the whole send:
// the prepare hook, one Send per try with the retry rule below, the response
// hook, and the decoding of the driver's answer into the SCSIStatus record.
//
// Retry rule: a CHECK CONDITION with UNIT ATTENTION, or with NOT READY or
// ILLEGAL REQUEST and ASC 0x04, is sent again after a two-second pause, up
// to retryLimit further times. The pause goes through the platform port.
#pragma once

#include <cstdint>

#include "command/protocol_devices.h"
#include "command/scsi_status.h"
#include "sysmod/requests.h"

class BmicCommand : public SCSIStatus {
 public:
  static constexpr std::uint8_t kDefaultRetryLimit = 60;
  static constexpr std::uint32_t kRetryPauseMilliseconds = 2000;
  static constexpr std::uint32_t kSenseBufferSize = 32;

  BmicCommand();
  ~BmicCommand() override = default;

  // True when the command completed successfully (command status 2 and 3,
  // data underrun and overrun, count as success). Runs on the device that
  // carries device's calls (BMICDevice::Carry).
  bool Execute(BMICDevice* device);
  // The same on device itself, whatever carries its calls.
  bool ExecuteOn(BMICDevice* device);

  void SetNoCacheStore(bool const& value) { m_noCacheStore = value; }
  void SetBypassCache(bool const& value) { m_bypassCache = value; }
  // The answer as the controller holds it now: neither served from nor
  // kept in the cache, unless a read-only run is open (command/read_cache.h),
  // whose cached answers are current.
  void RequireCurrentAnswer();
  void SetTimeout(unsigned const& seconds) { m_timeout = seconds; }
  void SetRetryLimit(unsigned char const& limit) { m_retryLimit = limit; }
  bool GetNoCacheStore() const { return m_noCacheStore; }
  bool GetBypassCache() const { return m_bypassCache; }
  std::uint8_t GetRetryLimit() const { return m_retryLimit; }
  std::uint32_t GetTimeout() const { return m_timeout; }

  Interface::SysMod::Command::BMICRequest* GetRequest() { return &m_request; }
  const Interface::SysMod::Command::BMICRequest* GetRequest() const { return &m_request; }

 protected:
  // Run once before the first send.
  virtual void PrepareRequest() {}
  // One transfer; by default hands the command to the device.
  virtual bool Send(BMICDevice& device);
  // Run once after the last send.
  virtual void ProcessResponse() {}

  Interface::SysMod::Command::BMICRequest m_request;

 private:
  bool m_noCacheStore = false;
  bool m_bypassCache = false;
  std::uint32_t m_timeout = 0;
  std::uint8_t m_retryLimit = kDefaultRetryLimit;
};

// True for the CHECK CONDITION outcomes that the retry rule sends again.
bool IsRetryableOutcome(std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength);
