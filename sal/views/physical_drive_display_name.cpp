#include "sal/views/physical_drive_display_name.h"

#include "common/convertible.h"
#include "common/string_utils.h"
#include "report/presenter/capacity_text.h"

namespace VLKSAL_PRIVATE {

std::string GetPhysicalDriveLocationText(const Common::shared_ptr<Core::Device>& drive) {
  if (!drive->HasAttribute("ATTR_NAME_BOX")) return std::string();
  const std::string box = drive->GetValueFor("ATTR_NAME_BOX");
  if (!drive->HasAttribute("ATTR_NAME_PORT") || drive->HasAttributeAndIs("ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN")) {
    return std::string();
  }
  const std::string port = drive->GetValueFor("ATTR_NAME_PORT");
  std::string text;
  if (box != "0" && box != "ATTR_VALUE_BOX_UNKNOWN") {
    text.assign("STR_PORT_BOX_BAY|").append(port).append("|").append(box).append("|");
    text.append(drive->GetValueFor("ATTR_NAME_BAY"));
  } else if (drive->HasAttribute("ATTR_NAME_BAY")) {
    text.assign("STR_PORT_NOBOX_BAY|").append(port).append("|").append(drive->GetValueFor("ATTR_NAME_BAY"));
  } else {
    text.assign("STR_PORT_NOBOX_NOBAY|").append(port);
  }
  return text;
}

std::string GetPhysicalDriveDisplayName(const Common::shared_ptr<Core::Device>& drive) {
  std::string size("???");
  if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS")) {
    std::uint64_t blockSize = 512;
    if (drive->HasAttribute("ATTR_NAME_BLOCK_SIZE")) {
      blockSize = Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
    }
    size = FormatSizeTBGB(Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")) * blockSize);
  }
  const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
  const std::string location = GetPhysicalDriveLocationText(drive);
  const bool fourKn = drive->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
  std::string name;
  if (!location.empty()) {
    name.assign(fourKn ? "STR_PDRIVE_NAME_4KN|" : "STR_PDRIVE_NAME|");
    name.append(size).append("|").append(interface).append("|[").append(location).append("]");
  } else if (!drive->HasAttribute("ATTR_NAME_SERIAL_NUMBER")) {
    name.assign(fourKn ? "STR_PDRIVE_NAME_4KN_NO_LOCATION|" : "STR_PDRIVE_NAME_NO_LOCATION|");
    name.append(size).append("|").append(interface);
  } else {
    name.assign(fourKn ? "STR_PDRIVE_NAME_4KN_SN|" : "STR_PDRIVE_NAME_SN|");
    name.append(size).append("|").append(interface).append("|");
    name.append(Common::Trim(drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER")));
  }
  return name;
}

}  // namespace VLKSAL_PRIVATE
