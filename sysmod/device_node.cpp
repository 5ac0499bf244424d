#include "sysmod/device_node.h"

#include <fcntl.h>

#include <cstring>

#include "common/debug_log.h"
#include "common/interruption.h"
#include "sysmod/port/platform_port.h"

namespace Core::SysMod {

DeviceNode::~DeviceNode() { Close(); }

void DeviceNode::Close() {
  if (descriptor >= 0) Interface::SysMod::Platform::Get().Close(descriptor);
  descriptor = -1;
}

bool DeviceNode::OpenAddress(const AddressFields& fields, bool readOnly) {
  Close();
  key = fields[kFieldAdapterKey];
  return Open(fields[kFieldNodePath], readOnly ? (O_RDONLY | O_NONBLOCK) : O_RDWR);
}

bool DeviceNode::OpenPath(const std::string& path, bool readOnly) {
  Close();
  key.clear();
  return Open(path, readOnly ? O_RDONLY : O_RDWR);
}

bool DeviceNode::Open(const std::string& given, int flags) {
  openError = 0;
  descriptor = -1;
  isBsg = false;
  csmiController = -1;

  // Only a CSMI control path names a node other than itself; every other
  // path, the one of each request to a controller, is opened as it is.
  constexpr std::size_t prefixLength = sizeof kCsmiControlPrefix - 1;
  const std::size_t marker = given.find(kCsmiDeviceMarker);
  const bool controlForm = given.compare(0, prefixLength, kCsmiControlPrefix, prefixLength) == 0;
  if (marker == std::string::npos && !controlForm) {
    isBsg = given.find(kBsgMarker) != std::string::npos;
    return OpenNode(given, flags);
  }

  std::string path = given;
  if (marker != std::string::npos && path.size() >= prefixLength) {
    csmiController = ReadDecimal(path.substr(prefixLength));
    path.erase(marker);
  }
  if (StartsWith(path, kCsmiControlPrefix)) {
    csmiController = ReadDecimal(path.substr(prefixLength));
    path = kCsmiControlNode;
  }
  isBsg = path.find(kBsgMarker) != std::string::npos;
  return OpenNode(path, flags);
}

bool DeviceNode::OpenNode(const std::string& path, int flags) {
  const int fd = Interface::SysMod::Platform::Get().Open(path, flags, 0);
  if (fd < 0) {
    openError = static_cast<std::uint32_t>(-fd);
    Common::DebugLog::PrintfMask(kNodeOpenErrorCategory, "Error opening node (%s). Code: 0x%08X", path.c_str(),
                                 openError);
    return false;
  }
  descriptor = fd;
  return true;
}

bool DoIoctl(std::int32_t descriptor, unsigned long request, void* argument, std::uint32_t& errorOut) {
  // Between two commands a change can be undone: an interrupting signal is
  // taken here.
  Common::Interruption::CheckPoint();
  const int rc = Interface::SysMod::Platform::Get().Ioctl(descriptor, request, argument);
  if (rc >= 0) return true;
  errorOut = static_cast<std::uint32_t>(-rc);
  return false;
}

}  // namespace Core::SysMod
