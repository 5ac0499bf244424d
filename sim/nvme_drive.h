// A simulated NVMe drive behind its /dev/nvme node: the admin-command
// ioctl answers Identify Controller and the SMART / health information log
// page; any other admin command gets the "invalid field" status.
//
// Described in the topology's "nvmeDrives" list as
//   {"node": "/dev/nvme0", "serialNumber", "model", "firmware",
//    "temperatureKelvin": 310, "percentageUsed": 3}
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Sim {

class NvmeDrive {
 public:
  // A description not of that form leaves error set (the first fault).
  NvmeDrive(const nlohmann::json& description, std::string& error);

  const std::string& Node() const { return m_node; }
  // NVME_IOCTL_ADMIN_CMD: 0, a positive NVMe status, or the negated errno.
  int AdminCommand(std::uint8_t* command);

 private:
  std::string m_node;
  std::string m_serialNumber, m_model, m_firmware;
  std::uint16_t m_temperature = 310;
  std::uint8_t m_percentageUsed = 0;
};

}  // namespace Sim
