// A simulated aacraid adapter: its /proc/scsi/aacraid text, its /dev/aac
// node (a link to the adapter's character device), and the management
// ioctls on that node: the adapter-information FIBs that name its own
// virtual device, the driver revision check, and raw SRBs to the devices
// on its channels or, wrapped in a controller write CDB, CSMI SSP and SMP
// buffers for the devices behind its virtual device.
//
// Described in the topology's "aacraidAdapters" list as
//   {"name": "0", "boardId": "8 hex digits", "pciId": "8 hex digits",
//    "driverText": "1.2.3[456]", "supplemental": true,
//    "virtualDevice": [bus, target, lun], "revision": [major, minor, patch, build],
//    "devices": [drive (see simulated_drive.h) with "channel", "target",
//                "lun", or with "lunAddress" for one behind the
//                virtual device; or {"type": "expander", "sasAddress",
//                "phyCount"}]}
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/simulated_drive.h"

namespace Sim {

class AacraidAdapter {
 public:
  // A description not of that form leaves error set (the first fault).
  AacraidAdapter(const nlohmann::json& description, std::string& error);

  const std::string& Name() const { return m_name; }
  std::string ProcText() const;

  int Ioctl(unsigned long request, std::uint8_t* buffer);

 private:
  struct Device {
    std::uint32_t channel = 0, target = 0, lun = 0;
    bool behindController = false;
    std::array<std::uint8_t, 8> lunAddress{};
    bool expander = false;
    std::array<std::uint8_t, 8> sasAddress{};
    std::uint8_t phyCount = 0;
    std::unique_ptr<SimulatedDrive> drive;
  };

  int Fib(std::uint8_t* fib);
  int Revision(std::uint8_t* record);
  int RawSrb(std::uint8_t* request);
  // A controller write CDB to the virtual device carrying a CSMI buffer.
  void Wrapped(ScsiExchange& exchange);
  void WrappedSsp(std::uint8_t* buffer, std::size_t size);
  void WrappedSmp(std::uint8_t* buffer, std::size_t size);

  std::string m_name;
  std::string m_boardId, m_pciId, m_driverText;
  bool m_supplemental = true;
  std::uint16_t m_virtual[3] = {0, 1, 0};
  std::uint32_t m_revision[4] = {1, 2, 3, 100};
  std::vector<std::unique_ptr<Device>> m_devices;
};

}  // namespace Sim
