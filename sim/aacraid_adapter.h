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
//
// The virtual device answers the adapter's REPORT LOGICAL LUNS (CDB 0xC4,
// extended format 1 only): the 8-byte header (list length big-endian in
// bytes 0-3, the format in byte 4) and a 24-byte entry for each device
// behind it whose LUN address uses volume addressing (byte 3 0x40): the
// LUN address in bytes 0-7 and the device's optional "uniqueId" (32 hex
// digits) in bytes 8-23.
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
    std::array<std::uint8_t, 16> uniqueId{};
    bool expander = false;
    std::array<std::uint8_t, 8> sasAddress{};
    std::uint8_t phyCount = 0;
    std::unique_ptr<SimulatedDrive> drive;
  };

  int Fib(std::uint8_t* fib);
  int Revision(std::uint8_t* record);
  int RawSrb(std::uint8_t* request);
  // A request to the virtual device: the logical report, or a controller
  // write CDB carrying a CSMI buffer.
  void VirtualDevice(ScsiExchange& exchange);
  void LogicalReport(ScsiExchange& exchange);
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
