#include "command/bmic_command.h"

#include <cstring>

#include "command/read_cache.h"
#include "common/debug_log.h"
#include "common/interruption.h"
#include "sysmod/port/platform_port.h"

namespace {

constexpr std::uint8_t kCheckCondition = 0x02;
constexpr std::uint8_t kNotReady = 0x02;
constexpr std::uint8_t kIllegalRequest = 0x05;
constexpr std::uint8_t kUnitAttention = 0x06;
constexpr std::uint8_t kAscBecomingReady = 0x04;

}  // namespace

bool IsRetryableOutcome(std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength) {
  if (scsiStatus != kCheckCondition || sense == nullptr || senseLength < 3) return false;
  const std::uint8_t key = sense[2] & 0x0F;
  if (key == kUnitAttention) return true;
  const std::uint8_t asc = senseLength > 12 ? sense[12] : 0;
  return (key == kNotReady || key == kIllegalRequest) && asc == kAscBecomingReady;
}

BmicCommand::BmicCommand() { std::memset(&m_request, 0, sizeof m_request); }

bool BmicCommand::Send(BMICDevice& device) { return device.Send(*this); }

bool BMICDevice::Carry(BmicCommand& command) { return command.ExecuteOn(this); }

void BmicCommand::RequireCurrentAnswer() {
  const bool current = !Interface::CommandMod::IsReadOnlyRunOpen();
  m_bypassCache = current;
  m_noCacheStore = current;
}

bool BmicCommand::Execute(BMICDevice* device) { return device != nullptr ? device->Carry(*this) : ExecuteOn(nullptr); }

bool BmicCommand::ExecuteOn(BMICDevice* device) {
  ResetStatus();
  std::uint8_t sense[kSenseBufferSize] = {};
  m_request.timeout = m_timeout;
  m_request.sense = sense;
  m_request.senseLength = kSenseBufferSize;

  PrepareRequest();

  bool sent = false;
  // Wide enough that a limit of 255 cannot wrap it.
  unsigned int tries = 0;
  for (;;) {
    ++tries;
    // A try's answer is its own: nothing of the one before may pass for it.
    // A try whose ioctl fails (or whose node no longer opens) writes no
    // status, so without these lines a UNIT ATTENTION of the try before it
    // would be read again as this try's answer and the dead transport sent
    // to up to retryLimit more times, two seconds apart, on an answer the
    // device never gave.
    m_request.lowLevelStatus = 0;
    m_request.commandStatus = 0;
    m_request.scsiStatus = 0;
    sent = device != nullptr && Send(*device);
    const bool retryable = IsRetryableOutcome(m_request.scsiStatus, m_request.sense, m_request.senseLength);
    if (retryable && m_retryLimit != 0) {
      Common::DebugLog::Printf("BMIC COMMAND RETRY");
      Interface::SysMod::Platform::Get().SleepMicroseconds(std::uint64_t{kRetryPauseMilliseconds} * 1000u);
    }
    if (!retryable || tries > m_retryLimit) break;
  }

  ProcessResponse();

  const bool result = RecordOutcome(sent, m_request.lowLevelStatus, m_request.commandStatus, m_request.scsiStatus,
                                    m_request.sense, m_request.senseLength, false);
  // A command without data (a cache re-enabled, a start) acts as a write
  // does.
  if (result && (m_request.direction == Interface::SysMod::Command::kDirectionOut ||
                 m_request.direction == Interface::SysMod::Command::kDirectionNone))
    Common::Interruption::NoteWriteTaken();
  // The sense buffer ends with this call.
  m_request.sense = nullptr;
  m_request.senseLength = 0;
  return result;
}
