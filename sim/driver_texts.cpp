/*
 * Renders a controller's topology data as the texts and bytes found under /proc: its description,
 * its line in the PCI device list, and the path and contents of its configuration space. The
 * functions only read their argument and share no state, and ids and location come from the same
 * fields, so the results agree with each other.
 */
#include "sim/driver_texts.h"

#include <cstdio>

#include "sim/le_bytes.h"

namespace Sim {

namespace {

// Output is cut at 255 characters, so only numbers are formatted here; names and other strings of
// unknown length are appended by the callers.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

constexpr std::size_t kConfigVendor = 0x00;
constexpr std::size_t kConfigDevice = 0x02;
constexpr std::size_t kConfigRevision = 0x08;
constexpr std::size_t kConfigClass = 0x09;  // programming interface, subclass, class
constexpr std::size_t kConfigSubsystemVendor = 0x2C;
constexpr std::size_t kConfigSubsystemDevice = 0x2E;
constexpr std::size_t kConfigSize = 256;

}  // namespace

std::string DriverText(const Controller& c) {
  // A text given by the topology replaces the generated one whole; no field is filled into it.
  if (c.driverText) return *c.driverText;
  // The board id is printed with the subsystem device first and the PCI id
  // with the device first, as the drivers print the two 32-bit words.
  std::string text;
  text += c.name + ": " + c.model + " RAID Controller\n";
  text += Format("Board ID: 0x%08X\n", c.BoardId());
  text += Format("PCI ID: 0x%04X%04X\n", c.pciIds.device, c.pciIds.vendor);
  text += "Firmware Version: " + c.firmwareVersion + "\n";
  text += Format("Bus:Device:Function: %02X:%02X:%X\n", c.pciLocation.bus, c.pciLocation.device,
                 c.pciLocation.function);
  text += "Controller Serial Number: " + c.serialNumber + "\n";
  text += "Driver Version: " + c.driverVersion + "\n";
  text += "Driver (v" + c.driverVersion + ") for Corvex controllers\n";
  return text;
}

std::string PciDevicesText(const Topology& topology) {
  std::string text;
  for (const Controller& c : topology.controllers) {
    // Bus 3, device 2, function 1 starts the line with "0311", as (2 << 3) | 1 is 0x11.
    text += Format("%02x%02x\t%04x%04x\t%x", c.pciLocation.bus, (c.pciLocation.device << 3) | c.pciLocation.function,
                   c.pciIds.vendor, c.pciIds.device, 16u);
    for (int i = 0; i < 14; ++i) text += Format("\t%16llx", 0ull);  // resource starts, then sizes
    text += "\t" + c.driver + "\n";
  }
  return text;
}

std::string PciConfigPath(const Controller& c) {
  // Domain 0 is left out of the directory name: bus 3 gives "03", but "0001:03" in domain 1.
  const std::string bus = c.pciLocation.domain == 0 ? Format("%02x", c.pciLocation.bus)
                                                    : Format("%04x:%02x", c.pciLocation.domain, c.pciLocation.bus);
  return "/proc/bus/pci/" + bus + "/" + Format("%02x.%x", c.pciLocation.device, c.pciLocation.function);
}

std::string PciConfigSpace(const Controller& c) {
  // Bytes not set below stay zero, among them the programming interface at 0x09.
  std::string space(kConfigSize, '\0');
  Bytes::Put16(space.data(), kConfigVendor, c.pciIds.vendor);
  Bytes::Put16(space.data(), kConfigDevice, c.pciIds.device);
  Bytes::Put8(space.data(), kConfigRevision, 0x01);
  Bytes::Put8(space.data(), kConfigClass + 1, 0x04);  // RAID controller
  Bytes::Put8(space.data(), kConfigClass + 2, 0x01);  // mass storage
  Bytes::Put16(space.data(), kConfigSubsystemVendor, c.pciIds.subsystemVendor);
  Bytes::Put16(space.data(), kConfigSubsystemDevice, c.pciIds.subsystemDevice);
  return space;
}

}  // namespace Sim
