#include "sim/topology.h"

#include <string_view>

#include "sim/json_values.h"

namespace Sim {

std::string DriveLocation::Text() const { return port + ":" + std::to_string(box) + ":" + std::to_string(bay); }

bool DriveLocation::Parse(const std::string& text, DriveLocation& location) {
  const std::size_t first = text.find(':');
  if (first == std::string::npos || first == 0) return false;
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos) return false;
  std::uint64_t box = 0;
  std::uint64_t bay = 0;
  const std::string_view view(text);
  if (!Json::TextToUnsigned(view.substr(first + 1, second - first - 1), box) ||
      !Json::TextToUnsigned(view.substr(second + 1), bay) || box > 0xFFFF || bay > 0xFFFF)
    return false;
  location.port.assign(text, 0, first);
  location.box = static_cast<std::uint32_t>(box);
  location.bay = static_cast<std::uint32_t>(bay);
  return true;
}

std::uint32_t Controller::BoardId() const {
  if (boardIdOverride) return *boardIdOverride;
  return (static_cast<std::uint32_t>(pciIds.subsystemDevice) << 16) | pciIds.subsystemVendor;
}

std::size_t Controller::LogicalDriveCount() const {
  std::size_t count = 0;
  for (const Array& array : arrays) count += array.logicalDrives.size();
  return count;
}

std::uint32_t Controller::PackedDriverVersion() const {
  unsigned parts[3] = {0, 0, 0};
  std::size_t part = 0;
  for (char c : driverVersion) {
    if (c >= '0' && c <= '9') {
      parts[part] = parts[part] * 10 + static_cast<unsigned>(c - '0');
    } else if (c == '.' && part < 2) {
      ++part;
    } else {
      break;  // "-1" and the like are not part of the packed form
    }
  }
  return ((parts[0] & 0xFFFF) << 16) | ((parts[1] & 0xFF) << 8) | (parts[2] & 0xFF);
}

}  // namespace Sim
