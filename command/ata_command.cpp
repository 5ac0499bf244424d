#include "command/ata_command.h"

#include <cstring>

#include "common/string_utils.h"

ATACommand::ATACommand() {
  std::memset(m_returned, 0, sizeof m_returned);
  std::memset(&m_request, 0, sizeof m_request);
}

bool ATACommand::Execute(ATADevice& device) {
  std::memset(m_returned, 0, sizeof m_returned);
  m_request.timeout = m_timeout;
  const bool result = Send(device);
  if (result) ParseResponse();
  const std::uint8_t registers[kReturnedRegisterCount] = {
      m_request.outError,    m_request.outCountHigh, m_request.outCountLow,  m_request.outLba31_24,
      m_request.outLba7_0,   m_request.outLba39_32,  m_request.outLba15_8,   m_request.outLba47_40,
      m_request.outLba23_16, m_request.outDevice,    m_request.outStatus};
  std::memcpy(m_returned, registers, sizeof m_returned);
  return result;
}

std::string ATACommand::ReturnedRegistersText() const {
  std::string text;
  for (std::uint32_t i = 0; i < kReturnedRegisterCount; ++i) {
    if (i > 0) text += ' ';
    text += Common::ByteToHexString(m_returned[i]);
  }
  return text;
}
