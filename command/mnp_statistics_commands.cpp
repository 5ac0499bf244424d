#include "command/mnp_statistics_commands.h"

#include <cstring>

namespace {

std::uint32_t BlockField(std::uint16_t driveNumber, std::uint8_t selector, std::uint8_t function) {
  return (std::uint32_t{static_cast<std::uint8_t>(driveNumber)} << 24) | (std::uint32_t{selector} << 16) |
         (std::uint32_t{function} << 8);
}

}  // namespace

bool SetMNPStatistics::Send(BMICDevice& device) {
  SetDriveIndexLow(0);
  SetDriveNumber(static_cast<std::uint8_t>(m_driveNumber >> 8));
  SetCommandValue(BlockField(m_driveNumber, m_selector, m_function));
  return SetPhysicalDriveCommand<SetMNPStatisticsTrait, false>::Send(device);
}

ResetMNPStatistics::ResetMNPStatistics(std::uint16_t driveNumber, std::uint8_t selector, std::uint8_t function)
    : m_driveNumber(driveNumber), m_selector(selector), m_function(function) {
  std::memset(GetBytes(), 0, GetBuffer().size());
  if (function == kResetAll) std::memcpy(GetBytes(), kResetText, sizeof(kResetText) - 1);
}

bool ResetMNPStatistics::Send(BMICDevice& device) {
  SetDriveIndexLow(0);
  SetDriveNumber(static_cast<std::uint8_t>(m_driveNumber >> 8));
  SetCommandValue(BlockField(m_driveNumber, m_selector, m_function));
  return SetPhysicalDriveCommand<ResetMNPStatisticsTrait, false>::Send(device);
}
