#include "command/mnp_statistics_commands.h"

#include <cstring>

namespace {

// The block field below the drive number's byte: the set and the function.
std::uint32_t BlockField(std::uint8_t selector, std::uint8_t function) {
  return (std::uint32_t{selector} << 16) | (std::uint32_t{function} << 8);
}

}  // namespace

bool SetMNPStatistics::Send(BMICDevice& device) {
  SetCommandValue(BlockField(m_selector, m_function));
  AddressPhysicalDrive(m_driveNumber);
  return SetPhysicalDriveCommand<SetMNPStatisticsTrait, false>::Send(device);
}

ResetMNPStatistics::ResetMNPStatistics(std::uint16_t driveNumber, std::uint8_t selector, std::uint8_t function)
    : m_driveNumber(driveNumber), m_selector(selector), m_function(function) {
  std::memset(GetBytes(), 0, GetBuffer().size());
  if (function == kResetAll) std::memcpy(GetBytes(), kResetText, sizeof(kResetText) - 1);
}

bool ResetMNPStatistics::Send(BMICDevice& device) {
  SetCommandValue(BlockField(m_selector, m_function));
  AddressPhysicalDrive(m_driveNumber);
  return SetPhysicalDriveCommand<ResetMNPStatisticsTrait, false>::Send(device);
}
