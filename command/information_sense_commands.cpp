#include "command/information_sense_commands.h"

#include <algorithm>
#include <cstring>

std::uint32_t GetTotalBoardPower::TotalBoardPower() const {
  std::uint32_t value = 0;
  if (GetBytes() != nullptr && GetBufferSize() >= sizeof value) std::memcpy(&value, GetBytes(), sizeof value);
  return value;
}

bool GetTotalBoardPower::Send(BMICDevice& device) {
  if (device.GetTransferSize(GetTotalBoardPowerTrait::kOpcode) == 0)
    device.SetTransferSize(GetTotalBoardPowerTrait::kOpcode, kTransferSize);
  return SenseControllerCommand<GetTotalBoardPowerTrait>::Send(device);
}

bool SenseControllerCacheConfigStatusBase::Send(BMICDevice& device) {
  SetDriveIndexLow(1);
  SetCommandValue((m_functionCode << 16) | m_index);
  return SenseControllerCommand<SenseSSDCacheLUNTrait>::Send(device);
}

_LU_CACHE_RAM_INFO SenseControllerCacheRamInfo::RamInfo() const {
  _LU_CACHE_RAM_INFO info{};
  if (GetBytes() != nullptr) std::memcpy(&info, GetBytes(), std::min<std::size_t>(sizeof info, GetBufferSize()));
  return info;
}

bool SenseMNPStatistics::Send(BMICDevice& device) {
  SetCommandValue((std::uint32_t{m_selector} << 16) | (std::uint32_t{m_function} << 8));
  AddressPhysicalDrive(m_driveNumber);
  return SensePhysicalDriveCommand<SenseMNPStatisticsTrait, false>::Send(device);
}

