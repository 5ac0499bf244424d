/*
 * Overlays a drive's optional details on an identify buffer whose base fields are already filled,
 * and builds the separate block of monitoring counters. Some sections are written with defaults
 * even when missing, others are skipped when empty. Several steps share the same flag fields,
 * which makes their order matter: plain stores to them come first, then the connector step merges
 * into the misc word, and the raw "flags" member is ORed in last.
 */
#include "sim/physical_drive_details.h"

#include <string>

#include "sim/attached_devices.h"
#include "sim/drive_maps.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/physical_drive_connectors.h"

namespace Sim {

namespace {

// Identify data offsets beyond those of sim/physical_drive_structures.h.
constexpr std::size_t kReservedBlocks = 8;              // u32
constexpr std::size_t kStamped = 101;                   // u8
constexpr std::size_t kLastFailureReason = 102;         // u8
constexpr std::size_t kDeviceFlags = 103;               // u8
constexpr std::size_t kMoreDeviceFlags = 104;           // u8
constexpr std::size_t kYetMoreDeviceFlags = 106;        // u8
constexpr std::size_t kEvenMoreDeviceFlags = 107;       // u8, 0x40 NCQ capable, 0x80 enabled
constexpr std::size_t kZrmSupport = 1221;               // u8
constexpr std::size_t kExtraDeviceFlags = 1222;         // u16
constexpr std::size_t kMinimumGoodFirmware = 1764;      // 8 characters
constexpr std::size_t kMinimumGoodFirmwareWidth = 8;
constexpr std::size_t kCurrentTemperature = 1792;       // u8
constexpr std::size_t kTemperatureThreshold = 1793;     // u8
constexpr std::size_t kMaximumTemperature = 1794;       // u8
constexpr std::size_t kLogicalBlocksPerPhysical = 1795; // u8
constexpr std::size_t kDeviceTypeOffset = 120;          // u8
constexpr std::size_t kPowerOnHours = 1858;             // u16
constexpr std::size_t kPercentEnduranceUsed = 1860;     // u16, hundredths of a percent
constexpr std::size_t kDriveAuthentication = 1862;      // u8
constexpr std::size_t kCarrierAuthentication = 1863;    // u8, then the carrier's two versions
constexpr std::size_t kControllerSanitizeFlags = 1866;  // u8
constexpr std::size_t kEncryptionFlags = 1867;          // u8
constexpr std::size_t kEncryptionKeyName = 1868;        // 64 characters
constexpr std::size_t kEncryptionKeyNameWidth = 64;
constexpr std::size_t kMiscDriveFlags = 1932;           // u32, 0x02 encrypted
constexpr std::size_t kControllerOverwriteTime = 1940;  // u16
constexpr std::size_t kControllerBlockEraseTime = 1942; // u16
constexpr std::size_t kControllerCryptoScrambleTime = 1944;  // u16
constexpr std::uint16_t kExtraFlagWearSupported = 0x0400;
constexpr std::uint16_t kExtraFlagWearOutTripped = 0x0200;
constexpr std::uint32_t kMiscEncrypted = 0x02;

constexpr std::uint8_t kDeviceTypeSata = 1;
constexpr std::uint8_t kPredictsFailure = 0x07;
constexpr std::uint16_t kExtraFlagErasing = 0x0010;
constexpr std::uint16_t kExtraFlagUnsupportedConfigMember = 0x0040;
constexpr std::uint8_t kNcqCapable = 0x40;
constexpr std::uint8_t kNcqEnabled = 0x80;

template <typename T>
T Value(const nlohmann::json& section, const char* key, T fallback) {
  return Json::ValueOr(section, key, fallback);
}

bool Flag(const nlohmann::json& section, const char* key) { return Json::FlagOr(section, key, false); }

std::string Text(const nlohmann::json& section, const char* key, const std::string& fallback) {
  return Json::TextOr(section, key, fallback);
}

const nlohmann::json& Object(const nlohmann::json& parent, const char* key) { return Json::ObjectOr(parent, key); }

// What a controller that runs sanitize erases itself tells about a drive:
//   "controllerSanitize": {"methods": ["overwrite", "blockErase",
//     "cryptoScramble"], "unrestricted": true, "informationPage": true,
//     "withheld": false, "overwriteTime": 600, "blockEraseTime": 60,
//     "cryptoScrambleTime": 5}
// as byte 1866 (bits 0 overwrite, 1 block erase, 2 crypto scramble, 4
// unrestricted, 5 information page, 7 withheld) and the words 1940, 1942
// and 1944.
void PutControllerSanitize(const nlohmann::json& sanitize, std::uint8_t* p) {
  // An empty section leaves the flag byte and the three times as the buffer holds them; otherwise
  // all four are written, with 0 for a missing time.
  if (sanitize.empty()) return;
  std::uint8_t flags = 0;
  const auto methods = sanitize.find("methods");
  if (methods != sanitize.end() && methods->is_array()) {
    for (const nlohmann::json& method : *methods) {
      // An entry that is not a string becomes an empty name, which matches none of the methods; an
      // unknown name is passed over the same way, and neither stops the loop.
      const std::string name = method.is_string() ? method.get<std::string>() : std::string();
      if (name == "overwrite") flags |= 0x01;
      if (name == "blockErase") flags |= 0x02;
      if (name == "cryptoScramble") flags |= 0x04;
    }
  }
  if (Flag(sanitize, "unrestricted")) flags |= 0x10;
  if (Flag(sanitize, "informationPage")) flags |= 0x20;
  if (Flag(sanitize, "withheld")) flags |= 0x80;
  // The flags replace the byte: "overwrite" and "cryptoScramble" with "unrestricted" give 0x01 |
  // 0x04 | 0x10 = 0x15.
  Bytes::Put8(p, kControllerSanitizeFlags, flags);
  Bytes::Put16(p, kControllerOverwriteTime, Value<std::uint16_t>(sanitize, "overwriteTime", 0));
  Bytes::Put16(p, kControllerBlockEraseTime, Value<std::uint16_t>(sanitize, "blockEraseTime", 0));
  Bytes::Put16(p, kControllerCryptoScrambleTime, Value<std::uint16_t>(sanitize, "cryptoScrambleTime", 0));
}

// "flags": the flag members set bit by bit, ORed over what the other
// details set: {"deviceFlags", "moreDeviceFlags", "yetMoreDeviceFlags",
// "evenMoreDeviceFlags", "extraDeviceFlags" (16 bits), "encryptionFlags",
// "miscDriveFlags" (32 bits)}.
void PutFlags(const nlohmann::json& flags, std::uint8_t* p) {
  if (flags.empty()) return;
  // Ties a JSON key to its field. The width is in bytes and picks the accessors below, so a new
  // entry needs 1, 2 or 4.
  struct Member {
    const char* key;
    std::size_t offset;
    std::size_t width;
  };
  static const Member kMembers[] = {
      {"deviceFlags", kDeviceFlags, 1},          {"moreDeviceFlags", kMoreDeviceFlags, 1},
      {"yetMoreDeviceFlags", kYetMoreDeviceFlags, 1}, {"evenMoreDeviceFlags", kEvenMoreDeviceFlags, 1},
      {"extraDeviceFlags", kExtraDeviceFlags, 2}, {"encryptionFlags", kEncryptionFlags, 1},
      {"miscDriveFlags", kMiscDriveFlags, 4},
  };
  // A missing key reads as 0 and leaves its field alone. Bits can be added here but not cleared: a
  // stored 0x0010 with "extraDeviceFlags" of 512 (0x0200) becomes 0x0210.
  for (const Member& member : kMembers) {
    const std::size_t at = member.offset;
    if (member.width == 1)
      Bytes::Put8(p, at, static_cast<std::uint8_t>(Bytes::Get8(p, at) | Value<std::uint8_t>(flags, member.key, 0)));
    if (member.width == 2)
      Bytes::Put16(p, at, static_cast<std::uint16_t>(Bytes::Get16(p, at) | Value<std::uint16_t>(flags, member.key, 0)));
    if (member.width == 4) Bytes::Put32(p, at, Bytes::Get32(p, at) | Value<std::uint32_t>(flags, member.key, 0));
  }
}

}  // namespace

void PutPhysicalDriveDetails(const PhysicalDrive& drive, std::vector<std::uint8_t>& data) {
  if (data.size() <= kLogicalBlocksPerPhysical) return;
  const nlohmann::json& details = Object(drive.extra, "details");
  std::uint8_t* p = data.data();
  // The base builder stored this byte from the drive's interface. The NCQ step below depends on
  // it, so the base fields have to be in place before this call.
  const std::uint8_t deviceType = p[kDeviceTypeOffset];

  // A drive without "details" still gets 32 here, and 0 for the stamp and the failure reason.
  Bytes::Put32(p, kReservedBlocks, Value<std::uint32_t>(details, "reservedBlocks", 32));
  Bytes::Put8(p, kStamped, Flag(details, "stamped") ? 1 : 0);
  Bytes::Put8(p, kLastFailureReason, Value<std::uint8_t>(details, "lastFailureReason", 0));
  if (Flag(details, "predictiveFailure")) Bytes::Put8(p, kMoreDeviceFlags, kPredictsFailure);
  // A non-empty "erase" object marks the drive as erasing even when "erasing" is false or missing.
  const bool erased = !Object(details, "erase").empty();
  if (Flag(details, "erasing") || erased) {
    // Other steps keep bits in this word as well, so each reads it back and ORs its own in; a
    // plain store would drop what is already set.
    Bytes::Put16(p, kExtraDeviceFlags, static_cast<std::uint16_t>(Bytes::Get16(p, kExtraDeviceFlags) | kExtraFlagErasing));
  }
  // "unsupportedConfigMember": the drive belongs to a logical drive that
  // the controller keeps disabled because it cannot run its configuration.
  if (Flag(details, "unsupportedConfigMember")) {
    Bytes::Put16(p, kExtraDeviceFlags,
                 static_cast<std::uint16_t>(Bytes::Get16(p, kExtraDeviceFlags) | kExtraFlagUnsupportedConfigMember));
  }
  const nlohmann::json& wear = Object(details, "wear");
  // Only a drive with a "wear" section gets the supported bit, the hours and the endurance. One
  // that is also being erased and has tripped ends with 0x0010 | 0x0400 | 0x0200 = 0x0610.
  if (!wear.empty()) {
    std::uint16_t extra = static_cast<std::uint16_t>(Bytes::Get16(p, kExtraDeviceFlags) | kExtraFlagWearSupported);
    if (Flag(wear, "tripped")) extra |= kExtraFlagWearOutTripped;
    Bytes::Put16(p, kExtraDeviceFlags, extra);
    Bytes::Put16(p, kPowerOnHours, Value<std::uint16_t>(wear, "powerOnHours", 0));
    Bytes::Put16(p, kPercentEnduranceUsed, Value<std::uint16_t>(wear, "enduranceUsed", 0));
  }
  // Unlike wear and encryption, these four bytes are written even when the section is missing, as
  // zeros.
  const nlohmann::json& authentication = Object(details, "authentication");
  Bytes::Put8(p, kDriveAuthentication, Value<std::uint8_t>(authentication, "drive", 0));
  Bytes::Put8(p, kCarrierAuthentication, Value<std::uint8_t>(authentication, "carrier", 0));
  Bytes::Put8(p, kCarrierAuthentication + 1, Value<std::uint8_t>(authentication, "applicationVersion", 0));
  Bytes::Put8(p, kCarrierAuthentication + 2, Value<std::uint8_t>(authentication, "bootloaderVersion", 0));
  const nlohmann::json& encryption = Object(details, "encryption");
  if (!encryption.empty()) {
    // This replaces the whole misc word, so it has to stay ahead of PutPhysicalDriveConnectors and
    // PutFlags, which merge their bits into the same word.
    if (Flag(encryption, "encrypted")) Bytes::Put32(p, kMiscDriveFlags, kMiscEncrypted);
    Bytes::Put8(p, kEncryptionFlags, Value<std::uint8_t>(encryption, "flags", 0));
    Bytes::PutText(p, kEncryptionKeyName, kEncryptionKeyNameWidth, Text(encryption, "keyName", ""), '\0');
  }
  Bytes::Put8(p, kZrmSupport, Value<std::uint8_t>(details, "externalArraySupport", 0));
  // Read for every drive, so that a mistyped value is found on any of them.
  const std::string ncq = Json::ChoiceOr(details, "ncq", {"enabled", "capable", "none"}, "enabled");
  // Drives of other types keep the byte as it was. For SATA it is replaced: "enabled" gives 0x40 |
  // 0x80 = 0xC0, "capable" 0x40 and "none" 0.
  if (deviceType == kDeviceTypeSata) {
    std::uint8_t flags = 0;
    if (ncq == "enabled") flags = kNcqCapable | kNcqEnabled;
    if (ncq == "capable") flags = kNcqCapable;
    Bytes::Put8(p, kEvenMoreDeviceFlags, flags);
  }
  // The per-phy tables as an expander's "phys" fill them; a count alone
  // leaves them empty, and may exceed them.
  if (details.contains("phys") || details.contains("phyCount")) PutPhyTables(details, data);
  Bytes::PutText(p, kMinimumGoodFirmware, kMinimumGoodFirmwareWidth, Text(details, "minimumFirmware", ""), '\0');
  Bytes::Put8(p, kLogicalBlocksPerPhysical, Value<std::uint8_t>(details, "logicalBlocksPerPhysical", 0));
  const nlohmann::json& temperature = Object(details, "temperature");
  // Each of the three has its own default, so a section naming only "current" still gets threshold
  // 65 and maximum 40.
  Bytes::Put8(p, kCurrentTemperature, Value<std::uint8_t>(temperature, "current", 31));
  Bytes::Put8(p, kTemperatureThreshold, Value<std::uint8_t>(temperature, "threshold", 65));
  Bytes::Put8(p, kMaximumTemperature, Value<std::uint8_t>(temperature, "maximum", 40));
  // The last sanitize word occupies bytes 1944 and 1945, so the buffer must hold at least 1946
  // bytes for this section to be written.
  if (data.size() > kControllerCryptoScrambleTime + 1) PutControllerSanitize(Object(details, "controllerSanitize"), p);
  // Needs the world-wide id in the buffer, since the unique id defaults to it, and follows the
  // encryption store so that the encrypted bit is there to merge with.
  PutPhysicalDriveConnectors(details, data);
  // Comes last so that its bits land on top of the finished fields; run earlier, they would be
  // lost under plain stores such as the NCQ byte.
  PutFlags(Object(details, "flags"), p);
}

// Looks the number up among the drives alone, so an enclosure processor's number gives null here
// although BuildPhysicalDriveStatus can answer it.
std::optional<std::vector<std::uint8_t>> BuildMnpStatistics(const Controller& controller, std::uint16_t number,
                                                            bool sinceReset) {
  const PhysicalDrive* drive = DriveMaps::FindDrive(controller, number);
  if (drive == nullptr) return std::nullopt;
  // A drive without the chosen section still gets a block, with its serial number and firmware
  // texts and the counters at 0.
  const nlohmann::json& mnp = Object(Object(drive->extra, "details"), sinceReset ? "mnpSinceReset" : "mnp");
  std::vector<std::uint8_t> data(512, 0);
  std::uint8_t* p = data.data();
  Bytes::PutText(p, 0, 20, drive->serialNumber, '\0');
  Bytes::PutText(p, 20, 8, drive->firmwareVersion, '\0');
  // The counters are 16, 32 or 64 bits wide at fixed offsets, and the gaps between them stay 0:
  // the 32-bit count at 80 ends at 83 and the next starts at 88. The last one ends at byte 211 of
  // the 512.
  Bytes::Put32(p, 68, Value<std::uint32_t>(mnp, "referenceMinutes", 0));
  Bytes::Put64(p, 72, Value<std::uint64_t>(mnp, "sectorsRead", 0));
  Bytes::Put32(p, 80, Value<std::uint32_t>(mnp, "hardReadErrors", 0));
  Bytes::Put64(p, 88, Value<std::uint64_t>(mnp, "eccRecoveredReadErrors", 0));
  Bytes::Put64(p, 96, Value<std::uint64_t>(mnp, "sectorsWritten", 0));
  Bytes::Put32(p, 104, Value<std::uint32_t>(mnp, "hardWriteErrors", 0));
  Bytes::Put64(p, 112, Value<std::uint64_t>(mnp, "seekCount", 0));
  Bytes::Put16(p, 150, Value<std::uint16_t>(mnp, "drqTimeOuts", 0));
  Bytes::Put32(p, 182, Value<std::uint32_t>(mnp, "hotPlugCount", 0));
  Bytes::Put32(p, 208, Value<std::uint32_t>(mnp, "predictiveFailures", 0));
  return data;
}

}  // namespace Sim
