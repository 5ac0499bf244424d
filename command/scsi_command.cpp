#include "command/scsi_command.h"

#include <cstring>

#include "command/read_cache.h"

ScsiCommand::ScsiCommand() { std::memset(&m_request, 0, sizeof m_request); }

void ScsiCommand::RequireCurrentAnswer() {
  const bool current = !Interface::CommandMod::IsReadOnlyRunOpen();
  m_bypassCache = current;
  m_noCacheStore = current;
}

bool ScsiCommand::Issue(SCSIDevice& device) {
  m_answered = device.Send(*this);
  return m_answered && m_request.scsiStatus == 0;
}

bool ScsiCommand::Send(SCSIDevice& device) {
  ResetStatus();
  std::uint8_t sense[kSenseBufferSize] = {};
  m_request.sense = sense;
  m_request.senseLength = kSenseBufferSize;
  m_request.timeout = m_timeout;
  // Nothing of an earlier send may pass for this one's answer.
  m_request.lowLevelStatus = 0;
  m_request.commandStatus = 0;
  m_request.scsiStatus = 0;

  m_answered = false;
  const bool issued = Issue(device);
  const bool result = RecordOutcome(issued, m_request.lowLevelStatus, m_request.commandStatus, m_request.scsiStatus,
                                    m_request.sense, m_request.senseLength, true, m_answered);
  // The sense buffer ends with this call.
  m_request.sense = nullptr;
  m_request.senseLength = 0;
  return result;
}
