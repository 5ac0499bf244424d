#include "command/smp_command.h"

#include <cstring>

SMPCommand::SMPCommand() { std::memset(&m_request, 0, sizeof m_request); }

bool SMPCommand::Issue(SCSIDevice& device) {
  if (!device.Send(*this)) return false;
  return m_request.status == 0;
}

bool SMPCommand::Send(SCSIDevice& device) {
  m_request.status = 0;
  const bool result = Issue(device);
  if (m_request.status != 0) return false;
  return result;
}
