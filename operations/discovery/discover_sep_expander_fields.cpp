/*
 * Turns raw identify data into the texts that discovery publishes. The readers keep no state and
 * send no command, so the caller must have filled the structure first; only PublishActivePath
 * changes a device.
 */
#include "operations/discovery/discover_sep_expander_fields.h"

#include "common/bytes.h"
#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {
namespace IdentifyFields {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr unsigned int kPaths = 8;

}  // namespace

std::string Text(const PHYSICAL_DRIVE_STATUS& data, std::size_t offset, std::size_t width) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&data);
  // Must precede the subtraction below, which is unsigned and would wrap for an offset past the
  // end.
  if (offset >= sizeof data) return std::string();
  if (width > sizeof data - offset) width = sizeof data - offset;
  return Common::DeviceText(bytes + offset, width);
}

std::string ConnectorName(const PHYSICAL_DRIVE_STATUS& data, bool longNames) {
  std::string name;
  // Trimmed before the empty test, so a field of blanks also falls back to the short name.
  if (longNames) name = Common::Trim(Common::DeviceText(data.bLongConnectorName, sizeof data.bLongConnectorName));
  if (name.empty()) name = Common::DeviceText(data.sPhysicalPort, sizeof data.sPhysicalPort);
  return name;
}

std::string Box(const PHYSICAL_DRIVE_STATUS& data) {
  if (data.bPhysicalBox == 0 || data.bPhysicalBox == 0xFF) return std::string();
  return ByteToString(data.bPhysicalBox);
}

std::string Wwid(const PHYSICAL_DRIVE_STATUS& data) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&data);
  // Unlike Text, nothing is clipped here: the structure must hold at least 142 + 8 = 150 bytes.
  return Common::JoinBytes(bytes + kWwid, kWwidWidth, "");
}

void PublishActivePath(Core::Device& device, const PHYSICAL_DRIVE_STATUS& data, Core::Device& controller,
                       const char* portName, const char* boxName) {
  if (!controller.HasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE))
    return;
  const unsigned int path = data.bActivePathNumber;
  // The range test comes first because path is then a shift count and an array index. With map
  // 0x05, paths 0 and 2 pass; path 1 publishes nothing, and values published earlier stay.
  if (path >= kPaths || (data.bRedundantPathPresentMap & (1u << path)) == 0) return;
  PublishAttribute(device, Core::Attribute(portName, Common::DeviceText(data.sMultiPathPort[path], 2)));
  PublishAttribute(device, Core::Attribute(boxName, ByteToString(data.bMultiPathBox[path])));
}

}  // namespace IdentifyFields
}  // namespace Operations
