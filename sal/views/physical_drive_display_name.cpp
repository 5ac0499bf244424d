/*
 * Builds the texts under which a physical drive is shown. A name is a text id followed by its
 * arguments, separated by "|"; the id depends on whether the drive is a 4Kn drive and on what is
 * known of it, the location first, then the serial number, then neither. The location and size
 * helpers are shared with the sanitize name, which adds an estimated duration. A null drive gives
 * an empty name.
 */
#include "sal/views/physical_drive_display_name.h"

#include "common/convertible.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "sal/views/size_text.h"

namespace VLKSAL_PRIVATE {

namespace {

// Total blocks times block size (512 unless the drive says otherwise).
std::uint64_t DriveBytes(const Common::shared_ptr<Core::Device>& drive) {
  std::uint64_t blockSize = 512;
  if (drive->HasAttribute("ATTR_NAME_BLOCK_SIZE")) {
    blockSize = Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
  }
  // The product is formed in 64 bits: 2000000 blocks with no block size given are 1024000000
  // bytes.
  return Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")) * blockSize;
}

std::string NameSize(const Common::shared_ptr<Core::Device>& drive) {
  return drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") ? FormatSizeTBGB(DriveBytes(drive)) : std::string("???");
}

std::string LocatedName(const char* id, const std::string& size, const std::string& interface,
                        const std::string& location) {
  std::string name(id);
  name.append("|").append(size).append("|").append(interface).append("|[").append(location).append("]");
  return name;
}

}  // namespace

std::string GetPhysicalDriveDisplayNameAndParts(const Common::shared_ptr<Core::Device>& drive, std::string& location,
                                                std::string& bay, std::string& size, std::string& interface) {
  location.clear();
  bay.clear();
  size.assign("???");
  interface.clear();
  if (!drive) return std::string();
  size = NameSize(drive);
  interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
  location = GetPhysicalDriveLocationText(drive);
  bay = GetPhysicalDriveBayText(drive);
  const bool fourKn = drive->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
  // A known location settles the name. The serial number is used only to tell drives apart when
  // there is none.
  if (!location.empty()) return LocatedName(fourKn ? "STR_PDRIVE_NAME_4KN" : "STR_PDRIVE_NAME", size, interface, location);
  std::string name;
  if (!drive->HasAttribute("ATTR_NAME_SERIAL_NUMBER")) {
    name.assign(fourKn ? "STR_PDRIVE_NAME_4KN_NO_LOCATION|" : "STR_PDRIVE_NAME_NO_LOCATION|");
    name.append(size).append("|").append(interface);
  } else {
    name.assign(fourKn ? "STR_PDRIVE_NAME_4KN_SN|" : "STR_PDRIVE_NAME_SN|");
    name.append(size).append("|").append(interface).append("|");
    // The serial number is trimmed so that surrounding blanks do not end up in the name.
    name.append(Common::Trim(drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER")));
  }
  return name;
}

std::string GetPhysicalDriveDisplayName(const Common::shared_ptr<Core::Device>& drive) {
  std::string location, bay, size, interface;
  return GetPhysicalDriveDisplayNameAndParts(drive, location, bay, size, interface);
}

// Uses the located form throughout, so an empty location shows as "[]". The timed ids need both
// one of the two known erase patterns and an estimate; otherwise the name carries no duration.
std::string GetPhysicalDriveSanitizeDisplayName(const Common::shared_ptr<Core::Device>& drive,
                                                const std::string& erasePattern) {
  if (!drive) return std::string();
  const std::string size = NameSize(drive);
  const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
  const std::string location = GetPhysicalDriveLocationText(drive);
  const char* timed = nullptr;
  if (erasePattern == "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE") timed = "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_BLOCK";
  if (erasePattern == "ATTR_VALUE_ERASE_PATTERN_OVERWRITE") timed = "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE";
  if (timed != nullptr && drive->HasAttribute("ATTR_NAME_SANITIZE_ESTIMATED_TIME")) {
    const std::int32_t minutes = Common::StringToNumber<std::int32_t>(drive->GetValueFor("ATTR_NAME_SANITIZE_ESTIMATED_TIME"));
    // Hours and minutes truncate toward zero; only an estimate of 0 (or
    // one that does not parse) leaves the plain name.
    if (minutes != 0) {
      std::string name = LocatedName(timed, size, interface, location);
      // Hours and minutes become two further arguments: an estimate of 135 minutes appends
      // "|2|15".
      name.append("|").append(Common::ToString(minutes / 60)).append("|").append(Common::ToString(minutes % 60));
      return name;
    }
  }
  return LocatedName("STR_PDRIVE_NAME", size, interface, location);
}

// Gives the name and unique id of the first active spare standing in for a data drive, or an empty
// text for other drive types or when there is no spare.
std::string GetActiveSpareText(const Common::shared_ptr<Core::Device>& drive) {
  if (!drive || !drive->HasAttributeAndIs("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA") ||
      !drive->HasAssociation("ASSOCIATION_ACTIVE_SPARE")) {
    return std::string();
  }
  const Common::shared_ptr<Core::DeviceAssociation> spares = drive->GetAssociation("ASSOCIATION_ACTIVE_SPARE");
  // The list must be known to have an element before its first one is read, so the order of these
  // tests matters.
  if (!spares || spares->Begin() == spares->End() || !*spares->Begin()) return std::string();
  const Common::shared_ptr<Core::Device> spare = *spares->Begin();
  // The name itself contains "|", so the unique id is found as the last field, not at a fixed
  // position.
  return GetPhysicalDriveDisplayName(spare) + "|" + spare->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
}

std::string GetPhysicalDriveSizeText(const Common::shared_ptr<Core::Device>& drive, bool withDecimal) {
  const std::uint64_t bytes = drive && drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") ? DriveBytes(drive) : 0;
  return FormatSizeMiBAndMB(bytes, withDecimal);
}

}  // namespace VLKSAL_PRIVATE
