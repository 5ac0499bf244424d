// A simulated SAS host bus adapter behind the CSMI driver's control node:
// its driver information, configuration and status, its phy report, SMP
// REPORT GENERAL and DISCOVER through nested expanders, SSP pass-through
// to the drives and enclosure processors of its SAS domain, and the
// device pause/resume request. Buffers are read and written at the
// offsets of the CSMI interface, written out here.
//
// Described in the topology's "hostBusAdapters" list as
//   {"controllerNumber": 0, "serialNumber", "slot", "firmware": [4],
//    "bios": [4], "driverRevision": [4], "status": 1,
//    "pciLocation": {"bus", "device", "function"}, "sasAddress": "hex",
//    "phys": ["device name" | null, ...],
//    "devices": [drive (see simulated_drive.h) with a "name", or
//                {"name", "type": "expander", "fanout": false,
//                 "sasAddress", "phys": ["device name" | "initiator" |
//                 null, ...]}]}
// A device whose "virtual" is true sits on a virtual expander phy. A
// drive or enclosure processor that took a pause request (0xCC770031)
// keeps "backgroundActivity": {"paused": true} in its entry until it takes
// a resume (0xCC770032), which removes it; both are saved.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/simulated_drive.h"

namespace Sim {

class CsmiAdapter {
 public:
  // A description not of that form leaves error set (the first fault).
  CsmiAdapter(const nlohmann::json& description, std::string& error);

  std::uint32_t ControllerNumber() const { return m_controllerNumber; }
  // An ioctl on the control node addressed to this adapter; 0 or the
  // negated errno.
  int Ioctl(unsigned long request, std::uint8_t* buffer);
  // Device requests seen, by SAS address text and request code.
  const std::vector<std::pair<std::string, unsigned long>>& DeviceRequests() const { return m_deviceRequests; }
  // Writes the revision of each device whose firmware changed since the
  // last call (an enclosure processor's flash), and the background
  // activity state of each whose pause or resume changed it, into
  // description, the adapter's entry this one was built from; true when
  // there was one.
  bool StoreChanges(nlohmann::json& description);

 private:
  struct Node {
    std::string name;
    bool expander = false;
    bool fanout = false;
    bool virtualPhy = false;
    std::array<std::uint8_t, 8> sasAddress{};
    std::vector<std::string> phys;  // expanders: what each phy leads to
    std::unique_ptr<SimulatedDrive> drive;
    std::size_t index = 0;  // in the description's "devices"
    bool changed = false;   // its revision, since StoreChanges
    bool paused = false;    // its background activity
    bool activityChanged = false;  // paused, since StoreChanges
  };

  const Node* Find(const std::string& name) const;
  Node* FindByAddress(const std::uint8_t* sasAddress);
  void FillIdentify(std::uint8_t* identify, const Node* node) const;

  int DriverInfo(std::uint8_t* b);
  int ControllerConfig(std::uint8_t* b);
  int ControllerStatus(std::uint8_t* b);
  int PhyInfo(std::uint8_t* b);
  int SmpPassThrough(std::uint8_t* b);
  int SspPassThrough(std::uint8_t* b);
  int DeviceRequest(std::uint8_t* b, unsigned long request);

  std::uint32_t m_controllerNumber = 0;
  std::string m_serialNumber;
  std::uint16_t m_slot = 0xFFFF;
  std::uint16_t m_firmware[4] = {};
  std::uint16_t m_bios[4] = {};
  std::uint16_t m_driverRevision[4] = {};
  std::uint32_t m_status = 1;
  std::uint8_t m_bus = 0, m_device = 0, m_function = 0;
  std::array<std::uint8_t, 8> m_sasAddress{};
  std::vector<std::string> m_phys;
  std::vector<std::unique_ptr<Node>> m_nodes;
  std::vector<std::pair<std::string, unsigned long>> m_deviceRequests;
};

}  // namespace Sim
