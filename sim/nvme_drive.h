// A simulated NVMe drive behind its /dev/nvme node: the admin-command
// ioctl answers Identify Controller and the SMART / health information log
// page; any other admin command gets the "invalid field" status.
//
// Its one namespace is the block node "<node>n1", which answers READ
// CAPACITY(10) and (16) through SG_IO (the driver's SCSI translation) and
// refuses every other CDB. The driver's class directory
// /sys/class/nvme/<name>/ shows "serial", "model", "firmware_rev" and the
// PCI "address", with the PCI device's ids (Corvex 1E5C:0100, subsystem
// 1E5C:4E10) under "device/".
//
// Described in the topology's "nvmeDrives" list as
//   {"node": "/dev/nvme0", "serialNumber", "model", "firmware",
//    "temperatureKelvin": 310, "percentageUsed": 3,
//    "blocks": 1875385008, "pciAddress": "0000:41:00.0"}
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/scsi_exchange.h"
#include "sim/virtual_files.h"

namespace Sim {

class NvmeDrive {
 public:
  // A description not of that form leaves error set (the first fault).
  NvmeDrive(const nlohmann::json& description, std::string& error);

  const std::string& Node() const { return m_node; }
  std::string NamespaceNode() const { return m_node + "n1"; }
  // The node's name without its directory ("nvme0").
  std::string Name() const;
  // The class directory's texts.
  void AddFiles(VirtualFiles& files) const;
  // NVME_IOCTL_ADMIN_CMD: 0, a positive NVMe status, or the negated errno.
  int AdminCommand(std::uint8_t* command);
  // A CDB that reached the namespace node.
  void ScsiCommand(ScsiExchange& exchange) const;

 private:
  std::string m_node;
  std::string m_serialNumber, m_model, m_firmware;
  std::uint16_t m_temperature = 310;
  std::uint8_t m_percentageUsed = 0;
  std::uint64_t m_blocks = 1875385008;  // of 512 bytes
  std::string m_pciAddress = "0000:41:00.0";
};

}  // namespace Sim
