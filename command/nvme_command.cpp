/*
 * Zeroes the request at construction and copies the current timeout into it on every Execute.
 */
#include "command/nvme_command.h"

#include <cstring>

NVMECommand::NVMECommand() { std::memset(&m_request, 0, sizeof m_request); }

bool NVMECommand::Execute(NVMEDevice& device) {
  m_request.timeout = m_timeout;
  const bool result = Send(device);
  if (result) ParseResponse();
  return result;
}
