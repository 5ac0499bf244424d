// An open device node: the descriptor of the node that a device address
// names, opened for one request and closed when the object goes away. A
// failed open is kept as its errno, which every send on the node reports as
// its low-level status. All system calls go through the platform port.
#pragma once

#include <cstdint>
#include <string>

#include "sysmod/device_address.h"

namespace Core::SysMod {

// The CSMI driver's control node. Adapter discovery names each SAS host bus
// adapter "/dev/mpt2ctl:<controller number>"; opening such a path opens the
// control node itself and keeps the number for the CSMI header. The older
// form with a ":CSMIDEVID:" marker after the number is read the same way.
inline constexpr char kCsmiControlNode[] = "/dev/mpt2ctl";
inline constexpr char kCsmiControlPrefix[] = "/dev/mpt2ctl:";
inline constexpr char kCsmiDeviceMarker[] = ":CSMIDEVID:";
inline constexpr char kBsgMarker[] = "/dev/bsg";

// Debug-log category of the open failure line.
inline constexpr std::uint32_t kNodeOpenErrorCategory = 0x10F0;

class DeviceNode {
 public:
  DeviceNode() = default;
  ~DeviceNode();
  DeviceNode(const DeviceNode&) = delete;
  DeviceNode& operator=(const DeviceNode&) = delete;

  // Opens field 4 of the address; readOnly opens read-only and
  // non-blocking.
  bool OpenAddress(const AddressFields& fields, bool readOnly);
  // Opens path; readOnly opens read-only.
  bool OpenPath(const std::string& path, bool readOnly);
  void Close();

  bool IsOpen() const { return descriptor >= 0; }

  std::uint32_t openError = 0;
  std::int32_t descriptor = -1;
  bool isBsg = false;
  std::string key;
  std::int32_t csmiController = -1;

 private:
  // Reads the CSMI forms of the path (see kCsmiControlNode) and opens it.
  bool Open(const std::string& given, int flags);
  bool OpenNode(const std::string& path, int flags);
};

// Issues the ioctl (without a third argument when argument is null); true
// when it returns 0 or more, else errorOut = errno.
bool DoIoctl(std::int32_t descriptor, unsigned long request, void* argument, std::uint32_t& errorOut);

}  // namespace Core::SysMod
