#include "command/logical_io_command.h"

#include <cstring>

namespace Cmd = Interface::SysMod::Command;

LogicalIOCommand::LogicalIOCommand(bool write, void* buffer, std::uint32_t length, std::uint16_t transferSize,
                                   std::uint32_t lbaLow, std::uint32_t lbaHigh, std::uint32_t blockSize) {
  std::memset(&m_request, 0, sizeof m_request);
  m_request.direction = write ? Cmd::kDirectionOut : Cmd::kDirectionIn;
  m_request.buffer = buffer;
  m_request.length = length;
  m_request.transferSize = transferSize;
  m_request.lbaLow = lbaLow;
  m_request.lbaHigh = lbaHigh;
  m_request.blockSize = blockSize;
}

bool LogicalIOCommand::Issue(LogicalIODevice& device) {
  if (!device.Send(&m_request)) return false;
  return m_request.status == 0;
}

bool LogicalIOCommand::Execute(LogicalIODevice& device) {
  m_request.status = 0;
  const bool result = Issue(device);
  if (m_request.status != 0) return false;
  return result;
}
