/*
 * Builds the controller's information answers as byte buffers, with values from the topology's
 * "information" object and defaults for keys it leaves out. The functions keep no state between
 * calls and take the controller as const, so an answer always follows the topology as it stands.
 * Some sections feed several answers: "cache" serves four builders, and "identify" also supplies
 * the parameter block and the surface status, so a change to a key has to be followed through all
 * of them. CheckControllerInformation runs the builders when a topology is checked and throws
 * their answers away, keeping only the faults noted on the way; a key that nothing reads there
 * goes unchecked.
 */
#include "sim/controller_information.h"

#include "sim/controller_console.h"
#include "sim/controller_diagnostics.h"
#include "sim/drive_logs.h"

#include <algorithm>
#include <set>
#include <string>

#include "sim/attached_devices.h"
#include "sim/boot_volumes.h"
#include "sim/bus_parameters.h"
#include "sim/cache_config_layout.h"
#include "sim/controller_ports.h"
#include "sim/drive_error_log.h"
#include "sim/drive_sanitize.h"
#include "sim/enclosure_environment.h"
#include "sim/encryption_status.h"
#include "sim/encryption_engine.h"
#include "sim/erase_state.h"
#include "sim/identify_controller.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/local_nvram.h"
#include "sim/logical_drive_details.h"
#include "sim/physical_drive_details.h"
#include "sim/reserved_sector.h"
#include "sim/simulated_drive.h"
#include "sim/tape_drives.h"

namespace Sim {

namespace {

const nlohmann::json& Section(const Controller& controller, const char* name) {
  return Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), name);
}

// Callers name T outright, so that the width read from the JSON is the width of the field written;
// deduced from a plain literal it would be int.
template <typename T>
T Value(const nlohmann::json& section, const char* key, T fallback) {
  return Json::ValueOr(section, key, fallback);
}

std::string Text(const nlohmann::json& section, const char* key, const std::string& fallback) {
  return Json::TextOr(section, key, fallback);
}

bool Flag(const nlohmann::json& section, const char* key, bool fallback) { return Json::FlagOr(section, key, fallback); }

// Identify data offsets beyond those of sim/identify_controller.h.
namespace Id {
constexpr std::size_t kCpuRevision = 36;
constexpr std::size_t kMarketingRevision = 40;
constexpr std::size_t kProtocolChipCount = 44;
constexpr std::size_t kDrivesPerBus = 53;
constexpr std::size_t kCpldRevision = 111;
constexpr std::size_t kDudSupport = 117;  // 0xC0..0xC9: RAID 6 (double parity) offered
constexpr std::size_t kFeaturesSupported = 118;  // 11 bytes
constexpr std::size_t kFeaturesSupportedSize = 11;
constexpr std::size_t kRomInactiveRevision = 129;  // 4 characters
constexpr std::size_t kActiveRomStatus = 133;     // bit 4: no recovery ROM
constexpr std::size_t kTotalAvailableMemory = 143;  // u16, megabytes
constexpr std::size_t kMoreControllerFlags = 145;
constexpr std::size_t kDdffVersion = 148;  // 4 characters
constexpr std::size_t kYetMoreControllerFlags = 184;
constexpr std::size_t kMaximumSafeFullStripeMB = 192;  // u32
constexpr std::size_t kRaid01StripeLimit = 228;
constexpr std::size_t kRaid45StripeLimit = 230;
constexpr std::size_t kRaid6StripeLimit = 232;
constexpr std::size_t kPowerUpNvramFlags = 237;
constexpr std::size_t kEvenMoreControllerFlags = 268;
constexpr std::size_t kOptionRomRevision = 276;  // 4 characters
constexpr std::size_t kOptionRomBuild = 280;
constexpr std::size_t kEncryptionStatus = 282;
constexpr std::size_t kExtraControllerFlags = 286;
constexpr std::size_t kPcieGeneration = 290;
constexpr std::size_t kPcieWidth = 291;
constexpr std::size_t kCurrentControllerMode = 292;
}  // namespace Id

// Default flag words: the newer identify fields present (bit 20), the
// expansion ability sensed (22), multipath, NCQ, MPG, write cache without
// battery and boot volumes; drives over 2 TiB, rapid parity
// initialization, rapid rebuild and the gas gauge; clearing the
// configuration and long connector names; ports from the subsystem
// information.
constexpr std::uint32_t kDefaultYetMoreFlags = 0x18520210;
constexpr std::uint32_t kDefaultEvenMoreFlags = 0x20011200;
constexpr std::uint32_t kDefaultExtraFlags = 0x00008008;
// Bit 5: the ports are listed in the subsystem information (0x66); bit 4:
// mirrored arrays can be split and joined (the mirror drive pairs, 0x5D,
// answer for it).
constexpr std::uint8_t kDefaultMoreFlags = 0x30;
// Drive erase supported and enabled; RAID 50 and 60 supported and
// enabled; n-way mirroring supported.
constexpr std::uint8_t kDefaultFeatures[Id::kFeaturesSupportedSize] = {0x03, 0x3C, 0, 0, 0, 0x01, 0, 0, 0, 0, 0};


namespace Subsystem {
constexpr std::size_t kChassisSerialNumber = 4;  // 32 characters
constexpr std::size_t kPortName = 36;            // 8 bytes, most significant first
// 32 characters, ending exactly where the cache serial number begins (44 + 32 = 76).
constexpr std::size_t kControllerSerialNumber = 44;
constexpr std::size_t kCacheSerialNumber = 76;
constexpr std::size_t kInternalPortCount = 492;
constexpr std::size_t kExternalPortCount = 493;
constexpr std::size_t kProductId = 688;  // 16 characters
// The same offset as the 0x66 entry of kLengthFields, through which ApplyAnswerLength replaces
// this length; the two must agree.
constexpr std::size_t kTotalStructureLength = 704;
constexpr std::size_t kControllerTemperature = 1220;
constexpr std::size_t kCacheModuleTemperature = 1221;
constexpr std::size_t kSupercapTemperature = 1222;
constexpr std::size_t kHbaFirmwareRevision = 1224;  // 16 characters
constexpr std::size_t kHbaOptionRomRevision = 1240;
constexpr std::size_t kCacheModuleDataWidth = 1256;
constexpr std::size_t kCacheModuleTransferRate = 1258;
constexpr std::size_t kCurrentPowermW = 1580;
constexpr std::size_t kSize = 2048;
}  // namespace Subsystem

// Only the last letter decides: "1E" and "2e" are external, "1I" and an empty name are not.
bool IsExternalPort(const std::string& port) { return !port.empty() && (port.back() == 'E' || port.back() == 'e'); }

}  // namespace

// Writes into a buffer the caller owns and touches only its own offsets, so fields that others put
// there stay. A short buffer grows to 512 bytes; a longer one keeps its size.
void PutIdentifyFeatures(const Controller& controller, std::vector<std::uint8_t>& data) {
  if (data.size() < 512) data.resize(512, 0);
  const nlohmann::json& s = Section(controller, "identify");
  // Taken after the resize, which may move the storage.
  std::uint8_t* p = data.data();
  Bytes::Put8(p, Id::kCpuRevision, Value<std::uint8_t>(s, "cpuRevision", 2));
  const std::string revision = Text(s, "marketingRevision", "B");
  // One character is reported: "B2" gives B, and an empty text gives 0.
  Bytes::Put8(p, Id::kMarketingRevision, revision.empty() ? 0 : static_cast<std::uint8_t>(revision[0]));
  Bytes::Put8(p, Id::kProtocolChipCount, Value<std::uint8_t>(s, "protocolChips", 2));
  Bytes::Put8(p, Id::kDrivesPerBus, Value<std::uint8_t>(s, "drivesPerBus", 0));
  Bytes::Put8(p, Id::kCpldRevision, Value<std::uint8_t>(s, "cpldRevision", 1));
  Bytes::Put8(p, Id::kDudSupport, Value<std::uint8_t>(s, "dudSupport", 0));
  std::uint8_t features[Id::kFeaturesSupportedSize];
  std::copy(std::begin(kDefaultFeatures), std::end(kDefaultFeatures), features);
  // A list in the topology replaces the defaults as a whole instead of being merged with them: [1]
  // gives 1 followed by ten zeros. The copy relies on NumbersOr returning no more than the 11
  // bytes asked for.
  if (s.contains("features")) {
    const std::vector<std::uint8_t> bytes = Json::NumbersOr<std::uint8_t>(s, "features", Id::kFeaturesSupportedSize);
    std::fill(std::begin(features), std::end(features), 0);
    std::copy(bytes.begin(), bytes.end(), features);
  }
  std::copy(std::begin(features), std::end(features), p + Id::kFeaturesSupported);
  const nlohmann::json& flash = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "flash");
  // Falls back to the running version just as ToggleActiveRom does, so the inactive version shown
  // here is the one a switch would bring in.
  Bytes::PutText(p, Id::kRomInactiveRevision, 4, Json::TextOr(flash, "otherRomVersion", controller.firmwareVersion),
                 '\0');
  // ToggleActiveRom reads the same key and the same default, so a controller that reports bit 4
  // here also refuses the switch.
  Bytes::Put8(p, Id::kActiveRomStatus, Value<std::uint8_t>(s, "activeRomStatus", 0));
  Bytes::Put16(p, Id::kTotalAvailableMemory, Value<std::uint16_t>(s, "memoryMB", 4096));
  Bytes::Put8(p, Id::kMoreControllerFlags, Value<std::uint8_t>(s, "moreFlags", kDefaultMoreFlags));
  Bytes::PutText(p, Id::kDdffVersion, 4, Text(s, "ddffVersion", "0202"), '\0');
  Bytes::Put32(p, Id::kYetMoreControllerFlags, Value<std::uint32_t>(s, "yetMoreFlags", kDefaultYetMoreFlags));
  Bytes::Put32(p, Id::kMaximumSafeFullStripeMB, Value<std::uint32_t>(s, "maxSafeFullStripeMB", 0));
  Bytes::Put16(p, Id::kRaid01StripeLimit, Value<std::uint16_t>(s, "raid01StripeLimit", 1024));
  Bytes::Put16(p, Id::kRaid45StripeLimit, Value<std::uint16_t>(s, "raid45StripeLimit", 1024));
  Bytes::Put16(p, Id::kRaid6StripeLimit, Value<std::uint16_t>(s, "raid6StripeLimit", 1024));
  Bytes::Put32(p, Id::kEvenMoreControllerFlags, Value<std::uint32_t>(s, "evenMoreFlags", kDefaultEvenMoreFlags));
  Bytes::PutText(p, Id::kOptionRomRevision, 4, Text(s, "optionRomRevision", controller.firmwareVersion), '\0');
  Bytes::Put16(p, Id::kOptionRomBuild, Value<std::uint16_t>(s, "optionRomBuild", controller.firmwareBuild));
  Bytes::Put32(p, Id::kEncryptionStatus,
               EngineEncryptionStatus(controller, Value<std::uint32_t>(s, "encryptionStatus", 0)));
  Bytes::Put32(p, Id::kExtraControllerFlags, Value<std::uint32_t>(s, "extraFlags", kDefaultExtraFlags));
  Bytes::Put8(p, Id::kPcieGeneration, Value<std::uint8_t>(s, "pcieGeneration", 3));
  Bytes::Put8(p, Id::kPcieWidth, Value<std::uint8_t>(s, "pcieWidth", 8));
  Bytes::Put8(p, Id::kCurrentControllerMode, Value<std::uint8_t>(s, "controllerMode", 0));
  Bytes::Put8(p, Id::kPowerUpNvramFlags, Value<std::uint8_t>(s, "powerUpNvramFlags", 0));
}

std::vector<std::uint8_t> BuildExpansionAbility(const Controller& controller) {
  const nlohmann::json& cache = Section(controller, "cache");
  const std::size_t n = controller.limits.maxLogicalDrives;
  // Above 32 logical drives the status bytes of all drives follow the
  // 512-byte part.
  constexpr std::size_t kFixedLength = 512;
  constexpr std::size_t kStatus = 8;
  constexpr std::size_t kOffsetToExtendedStatus = 40;
  constexpr std::size_t kMaximumLogicalDevices = 42;
  const bool extended = n > 32;
  // With a limit of 64 the answer is 512 + 64 = 576 bytes; with 32 or fewer it is 512 and the
  // offset and maximum fields below stay zero.
  std::vector<std::uint8_t> data(kFixedLength + (extended ? n : 0), 0);
  constexpr std::uint32_t kCacheBoardPresent = 0x20;
  constexpr std::uint32_t kSupportFlags = 0x1F;  // expansion, migrations, extension, memory size
  // The mask keeps bit 5 out of the topology's value, because that bit comes from "boardPresent"
  // alone: supportFlags 0x3F without a board is reported as 0x1F.
  const std::uint32_t support = Value<std::uint32_t>(Section(controller, "expansion"), "supportFlags", 0) & kSupportFlags;
  Bytes::Put32(data.data(), 0, support | (Flag(cache, "boardPresent", true) ? kCacheBoardPresent : 0));
  Bytes::Put32(data.data(), 4, Value<std::uint32_t>(cache, "expansionMemory", 0));
  if (extended) {
    Bytes::Put16(data.data(), kOffsetToExtendedStatus, static_cast<std::uint16_t>(kFixedLength));
    Bytes::Put16(data.data(), kMaximumLogicalDevices, static_cast<std::uint16_t>(n));
  }
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives) {
      const std::uint8_t status =
          Value<std::uint8_t>(Json::ObjectOr(drive.extra, "details"), "transformationStatus", 0);
      // The first table has 32 bytes, from 8 to 39, and the offset field follows at 40, so the
      // bound protects that field. When extended, low-numbered drives appear in both tables: drive
      // 5 at 13 and 517, drive 40 only at 552.
      if (drive.number < 32) data[kStatus + drive.number] = status;
      if (extended && drive.number < n) data[kFixedLength + drive.number] = status;
    }
  // The length the controller reports for the whole record.
  constexpr std::size_t kExpansionTotalLength = 44;
  Bytes::Put32(data.data(), kExpansionTotalLength, static_cast<std::uint32_t>(data.size()));
  return data;
}

std::vector<std::uint8_t> BuildSubsystemInformation(const Controller& controller) {
  const nlohmann::json& s = Section(controller, "subsystem");
  const nlohmann::json& cache = Section(controller, "cache");
  std::vector<std::uint8_t> data(Subsystem::kSize, 0);
  std::uint8_t* p = data.data();
  Bytes::PutText(p, Subsystem::kChassisSerialNumber, 32, Text(s, "chassisSerialNumber", ""), '\0');
  // The default puts the low 16 bits of the board id into a fixed base, so controllers with the
  // same board id share a default name; give "wwn" where they must differ.
  const std::uint64_t wwn = Value<std::uint64_t>(s, "wwn", 0x5001438000000000ull | (controller.BoardId() & 0xFFFF));
  // The most significant byte goes first, unlike the little-endian numbers around it:
  // 0x5001438000001234 is stored as 50 01 43 80 00 00 12 34.
  for (int i = 0; i < 8; ++i) Bytes::Put8(p, Subsystem::kPortName + i, static_cast<std::uint8_t>(wwn >> (56 - 8 * i)));
  Bytes::PutText(p, Subsystem::kControllerSerialNumber, 32, controller.serialNumber, '\0');
  Bytes::PutText(p, Subsystem::kCacheSerialNumber, 32, Text(cache, "serialNumber", ""), '\0');
  // Sets, so that a port counts once however many drives and enclosures share it.
  std::set<std::string> internal;
  std::set<std::string> external;
  for (const PhysicalDrive& drive : controller.physicalDrives)
    (IsExternalPort(drive.location.port) ? external : internal).insert(drive.location.port);
  for (const Enclosure& enclosure : controller.enclosures)
    (IsExternalPort(enclosure.port) ? external : internal).insert(enclosure.port);
  const bool listed = HasListedPorts(controller);
  // Three sources in rising order of weight: ports derived from drives and enclosures (at most 8 a
  // side), ports listed in the topology, and the explicit "internalPorts" and "externalPorts" read
  // below. Five drives on "1I" and one on "2E" derive one internal and one external port.
  const std::size_t internalCount = listed ? ListedPortCount(controller, false) : std::min<std::size_t>(internal.size(), 8);
  const std::size_t externalCount = listed ? ListedPortCount(controller, true) : std::min<std::size_t>(external.size(), 8);
  Bytes::Put8(p, Subsystem::kInternalPortCount, Value<std::uint8_t>(s, "internalPorts", static_cast<std::uint8_t>(internalCount)));
  Bytes::Put8(p, Subsystem::kExternalPortCount, Value<std::uint8_t>(s, "externalPorts", static_cast<std::uint8_t>(externalCount)));
  // p is used again after this call, so the call must not resize data.
  PutSubsystemPorts(controller, data);
  // Padded with spaces, unlike the other texts here, which are filled with NULs.
  Bytes::PutText(p, Subsystem::kProductId, 16, controller.productId, ' ');
  Bytes::Put32(p, Subsystem::kTotalStructureLength, static_cast<std::uint32_t>(Subsystem::kSize));
  Bytes::Put8(p, Subsystem::kControllerTemperature, Value<std::uint8_t>(s, "controllerTemperature", 45));
  Bytes::Put8(p, Subsystem::kCacheModuleTemperature, Value<std::uint8_t>(s, "cacheModuleTemperature", 38));
  Bytes::Put8(p, Subsystem::kSupercapTemperature, Value<std::uint8_t>(s, "supercapTemperature", 30));
  // Up to 16 characters each; one of 16 has no NUL.
  Bytes::PutText(p, Subsystem::kHbaFirmwareRevision, 16, Text(s, "hbaFirmwareRevision", controller.firmwareVersion), '\0');
  Bytes::PutText(p, Subsystem::kHbaOptionRomRevision, 16, Text(s, "hbaOptionRomRevision", controller.firmwareVersion),
                 '\0');
  Bytes::Put16(p, Subsystem::kCacheModuleDataWidth, Value<std::uint16_t>(cache, "dataWidth", 72));
  Bytes::Put16(p, Subsystem::kCacheModuleTransferRate, Value<std::uint16_t>(cache, "transferRate", 1866));
  // This is "powermW" of the "subsystem" section. BuildTotalBoardPower reads "boardPower" instead,
  // so setting one does not change the other.
  Bytes::Put32(p, Subsystem::kCurrentPowermW, Value<std::uint32_t>(s, "powermW", 12000));
  return data;
}

std::vector<std::uint8_t> BuildCacheConfigStatus(const Controller& controller) {
  const nlohmann::json& c = Section(controller, "cache");
  std::vector<std::uint8_t> data(Cache::kSize, 0);
  std::uint8_t* p = data.data();
  // This flag also picks the defaults for memory size, cache flags and battery count. A topology
  // that only says the board is absent therefore gets zero for all three, and each can still be
  // set on its own.
  const bool board = Flag(c, "boardPresent", true);
  const std::uint16_t total = Value<std::uint16_t>(c, "totalMemory", board ? 2048 : 0);
  const std::uint8_t readPercent = Value<std::uint8_t>(c, "readPercent", 10);
  const std::uint8_t writePercent = Value<std::uint8_t>(c, "writePercent", 90);
  // The shares are parts of the whole memory, as the host splits it: the
  // write share rounded down, and where the shares make the whole, the
  // rest for reading (10/90 of 2048 is 205 and 1843), so that a host that
  // sets the shares again writes the sizes answered without them.
  const auto writeSize = static_cast<std::uint16_t>(total * writePercent / 100);
  const auto readSize = static_cast<std::uint16_t>(readPercent > 0 && readPercent + writePercent == 100
                                                       ? total - writeSize
                                                       : total * readPercent / 100);
  // Explicit sizes win over the shares, and the percentages reported further down do not follow
  // them.
  Bytes::Put16(p, Cache::kReadCacheSize, Value<std::uint16_t>(c, "readCache", readSize));
  Bytes::Put16(p, Cache::kWriteCacheSize, Value<std::uint16_t>(c, "writeCache", writeSize));
  Bytes::Put8(p, Cache::kDisableFlag, Value<std::uint8_t>(c, "disableFlag", 0));
  Bytes::Put8(p, Cache::kConfigurationFlags, Value<std::uint8_t>(c, "configurationFlags", 0));
  Bytes::Put32(p, Cache::kTotalStructureLength, static_cast<std::uint32_t>(Cache::kSize));
  Bytes::Put16(p, Cache::kMaximumLogicalDevices, controller.limits.maxLogicalDrives);
  Bytes::Put32(p, Cache::kFixedStructureLength, static_cast<std::uint32_t>(Cache::kFixedSize));
  // Configured, flash-backed.
  Bytes::Put32(p, Cache::kCacheFlags, Value<std::uint32_t>(c, "flags", board ? 0x10001u : 0u));
  Bytes::Put16(p, Cache::kDisableCode, Value<std::uint16_t>(c, "disableCode", 0));
  Bytes::Put16(p, Cache::kTotalMemorySize, total);
  const std::uint16_t batteries = Value<std::uint16_t>(c, "batteries", board ? 1 : 0);
  Bytes::Put16(p, Cache::kBatteryCount, batteries);
  // By default each battery has its bit set: 3 batteries give (1 << 3) - 1 = 7, and none gives 0.
  // From 16 on the field is full, and the test also keeps the shift below the width of the type,
  // beyond which it would be undefined.
  const std::uint16_t charged = batteries >= 16 ? 0xFFFF : static_cast<std::uint16_t>((1u << batteries) - 1);
  Bytes::Put16(p, Cache::kBatteryStatus, Value<std::uint16_t>(c, "batteryStatus", charged));
  Bytes::Put16(p, Cache::kFailedBatteries, Value<std::uint16_t>(c, "failedBatteries", 0));
  Bytes::Put8(p, Cache::kBoardPresent, board ? 1 : 0);
  Bytes::Put8(p, Cache::kNvramLoadStatus, Value<std::uint8_t>(c, "nvramLoadStatus", 0));
  Bytes::Put8(p, Cache::kShiftFactor, Value<std::uint8_t>(c, "shiftFactor", 10));
  Bytes::Put16(p, Cache::kNonBatteryBacked, Value<std::uint16_t>(c, "nonBatteryBacked", 0));
  // The same value as in kTotalMemorySize, as the installed batteries below repeat the battery
  // count; the topology cannot make the two of a pair differ.
  Bytes::Put16(p, Cache::kTotalAvailableMemory, total);
  Bytes::Put8(p, Cache::kPercentRead, readPercent);
  Bytes::Put8(p, Cache::kPercentWrite, writePercent);
  Bytes::Put8(p, Cache::kDefaultPercentRead, Value<std::uint8_t>(c, "defaultReadPercent", 10));
  Bytes::Put8(p, Cache::kDefaultPercentWrite, Value<std::uint8_t>(c, "defaultWritePercent", 90));
  Bytes::Put16(p, Cache::kInstalledBatteries, batteries);
  // Waits for cache room; allows recovering the cache module.
  Bytes::Put8(p, Cache::kSupportFlags, Value<std::uint8_t>(c, "supportFlags", 0x24));
  PutCacheDisabledMap(controller, data);
  return data;
}

std::vector<std::uint8_t> BuildCacheRamInfo(const Controller& controller) {
  const nlohmann::json& c = Section(controller, "cache");
  std::vector<std::uint8_t> data(512, 0);
  std::uint8_t* p = data.data();
  // Four algorithm records after the memory sizes.
  constexpr std::uint16_t kValidLength = 39;
  Bytes::Put16(p, 0, Value<std::uint16_t>(c, "lunCacheValidLength", kValidLength));
  Bytes::Put8(p, 2, 1);
  Bytes::Put32(p, 3, Value<std::uint32_t>(c, "lunCacheUsedBytes", 0));
  // 256 MiB, that is 268435456 bytes; the unsigned literal matches the field.
  Bytes::Put32(p, 7, Value<std::uint32_t>(c, "lunCacheAvailableBytes", 256u << 20));
  // The caching algorithms: the topology's "ssdAlgorithms" (at most four),
  // else one: 64-byte lines, a 4 KiB header, up to 16 data volumes of 2^40
  // blocks per cache volume of 2^36.
  const nlohmann::json& algorithms = c.contains("ssdAlgorithms") ? c["ssdAlgorithms"] : nlohmann::json::array();
  // A value that is not an array is treated like an empty list and gets the built-in record.
  if (!algorithms.is_array() || algorithms.empty()) {
    Bytes::Put8(p, 11, 1);
    Bytes::Put8(p, 12, 64);
    Bytes::Put16(p, 13, 4096);
    Bytes::Put8(p, 15, 16);
    Bytes::Put8(p, 16, 36);
    Bytes::Put8(p, 17, 40);
    return data;
  }
  constexpr std::size_t kRecordSize = 7;
  for (std::size_t k = 0; k < algorithms.size() && k < 4; ++k) {
    const nlohmann::json& a = algorithms[k];
    // Records follow each other without padding, so the 16-bit field inside is unaligned in some
    // of them. They start at 11, 18, 25 and 32, and the fourth ends at byte 38. Entries past the
    // fourth are ignored.
    const std::size_t at = 11 + k * kRecordSize;
    // Without a "type" the records are numbered from 1 in list order, so reordering the list
    // changes what they report.
    Bytes::Put8(p, at, Value<std::uint8_t>(a, "type", static_cast<std::uint8_t>(k + 1)));
    Bytes::Put8(p, at + 1, Value<std::uint8_t>(a, "bytesPerCacheLine", 64));
    Bytes::Put16(p, at + 2, Value<std::uint16_t>(a, "fixedHeaderSize", 4096));
    Bytes::Put8(p, at + 4, Value<std::uint8_t>(a, "dataVolumesPerCacheVolume", 16));
    Bytes::Put8(p, at + 5, Value<std::uint8_t>(a, "maxCacheVolumeBits", 36));
    Bytes::Put8(p, at + 6, Value<std::uint8_t>(a, "maxDataVolumeBits", 40));
  }
  // With a list the valid length follows the records unless the topology states it: two records
  // give 9 + 2 * 7 = 23. The count is capped at four here too, to match the loop above.
  if (!c.contains("lunCacheValidLength"))
    Bytes::Put16(p, 0, static_cast<std::uint16_t>(9 + kRecordSize * std::min<std::size_t>(algorithms.size(), 4)));
  return data;
}

// The bytes a parameter write left without keys of their own: 1024
// hexadecimal digits; anything else is reported and leaves zeros.
void PutRawParameterBytes(const nlohmann::json& section, std::vector<std::uint8_t>& data) {
  const std::string text = Text(section, "rawBytes", "");
  if (text.empty()) return;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  // Stops before a lone last digit, and the length test below then refuses the text.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  // Both tests are needed. The text length catches an odd or surplus digit, and the byte count
  // catches a loop that ended at a character that is no digit: 1024 characters with a bad one at
  // index 10 give only 5 bytes. data is replaced only as a whole, so a faulty text never leaves
  // half its bytes behind.
  if (text.size() != 2 * data.size() || bytes.size() != data.size()) {
    Json::FaultRecorder::Note("\"rawBytes\" wants " + std::to_string(2 * data.size()) + " hexadecimal digits");
    return;
  }
  data = bytes;
}

std::vector<std::uint8_t> BuildControllerParameters(const Controller& controller) {
  std::vector<std::uint8_t> data(512, 0);
  const nlohmann::json& s = Section(controller, "parameters");
  // Has to come before the keyed fields, which write over it. They do so even when their key is
  // absent: without "rebuildPriority" byte 14 becomes 0 whatever the raw text holds there. p is
  // taken afterwards, because the assignment inside replaces the vector's contents.
  PutRawParameterBytes(s, data);
  std::uint8_t* p = data.data();
  Bytes::Put8(p, 5, Value<std::uint8_t>(s, "configurationFlags", 0));
  Bytes::Put16(p, 6, Value<std::uint16_t>(s, "queueDepth", 0));
  Bytes::Put8(p, 10, Value<std::uint8_t>(s, "elevatorState", 0));
  Bytes::Put8(p, 12, Value<std::uint8_t>(s, "forcedTransferMode", 0));
  Bytes::Put8(p, 13, Value<std::uint8_t>(s, "forcedTransferWidth", 0));
  Bytes::Put8(p, 14, Value<std::uint8_t>(s, "rebuildPriority", 0));
  Bytes::Put8(p, 15, Value<std::uint8_t>(s, "expandPriority", 0));
  Bytes::Put8(p, 120, Value<std::uint8_t>(s, "postPromptTimeout", 15));
  Bytes::Put8(p, 121, Value<std::uint8_t>(s, "driveSlamming", 0));
  Bytes::Put8(p, 122, Value<std::uint8_t>(s, "pathSelection", 0));
  // The NVRAM flags configured for the next power-up: bit 2 mixed mode,
  // bit 3 HBA mode. By default those in force (identify byte 237).
  const nlohmann::json& identify = Section(controller, "identify");
  // The inner read supplies the fallback: with "powerUpNvramFlags" 4 and no "nvramFlags" the byte
  // is 4, and an explicit 0 still gives 0.
  Bytes::Put8(p, 123, Value<std::uint8_t>(s, "nvramFlags", Value<std::uint8_t>(identify, "powerUpNvramFlags", 0)));
  Bytes::Put8(p, 125, Value<std::uint8_t>(s, "driveFlags", 0));
  // The option-ROM configuration utility's password; refused, without
  // being shown, when it does not fit.
  const std::string password = Text(s, "vexaPassword", "");
  if (password.size() > kParameterPasswordWidth)
    Json::FaultRecorder::Note("\"vexaPassword\" is longer than " + std::to_string(kParameterPasswordWidth) +
                              " characters");
  else if (!password.empty())
    Bytes::PutText(p, kParameterPassword, kParameterPasswordWidth, password, '\0');
  Bytes::Put16(p, 204, Value<std::uint16_t>(s, "latencySetting", 0));
  // The length the controller reports for its block; the rebuild-mode flags
  // at byte 196 exist only when it covers them.
  Bytes::Put32(p, 188, Value<std::uint32_t>(s, "structureLength", 512));
  Bytes::Put32(p, 196, Value<std::uint32_t>(s, "moreConfigFlags", 0));
  PutConnectorModes(controller, data);
  PutBootVolumes(controller, data);
  return data;
}

namespace {

// The current block of each physical drive ("currentBlock" of its
// "details"): in the legacy numbering of seven drives per bus at 102 (32
// entries), by drive number at 718 (128 entries), and above 128 drives in
// 8-byte entries at next, or nowhere (offset 0xFFFFFFFF) when they do not
// fit.
void PutPhysicalDriveSurfaceStatus(const Controller& controller, std::size_t next, std::vector<std::uint8_t>& data) {
  constexpr std::size_t kCurrentBlock = 102;
  constexpr std::size_t kBigCurrentBlock = 718;
  constexpr std::size_t kOffsetToCurrentBlock = 1418;
  constexpr std::uint16_t kLegacyDrivesPerBus = 7;
  const std::size_t m = controller.limits.maxPhysicalDrives;
  // Zero means that there is no extended table, either because the limit is 128 or less or because
  // the table did not fit. The write in the loop below depends on that.
  std::size_t extended = 0;
  if (m > 128) {
    // The table is sized by the limit, not by the drives present: 256 drives need 2048 bytes, so
    // in an 8192-byte record next may be at most 6144.
    if (next + 8 * m <= data.size()) extended = next;
    Bytes::Put32(data.data(), kOffsetToCurrentBlock, extended == 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(extended));
  }
  // Drives per bus as IDENTIFY CONTROLLER states them; 0 stands for 256.
  std::uint16_t perBus = Value<std::uint8_t>(Section(controller, "identify"), "drivesPerBus", 0);
  if (perBus == 0) perBus = 256;
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    const std::uint64_t block = Json::ValueOr<std::uint64_t>(Json::ObjectOr(drive.extra, "details"), "currentBlock", 0);
    // The buffer starts out as zeros, so a drive at block 0 needs no write.
    if (block == 0) continue;
    // Splits the number into bus and position and packs seven positions per bus. With 16 drives
    // per bus, drive 18 is position 2 on bus 1, entry 1 * 7 + 2 = 9, at offset 102 + 36 = 138.
    // Drive 23 is at position 7 and has no entry; 32, one past the last entry, stands for that.
    // Drive 80 works out at 35 and is dropped by the same test.
    const std::size_t legacy = drive.number % perBus < kLegacyDrivesPerBus
                                   ? drive.number / perBus * kLegacyDrivesPerBus + drive.number % perBus
                                   : 32;
    // The two older tables keep the low 32 bits of the block, and only the extended one holds all
    // 64: block 0x100000005 reads 5 here.
    if (legacy < 32) Bytes::Put32(data.data(), kCurrentBlock + 4 * legacy, static_cast<std::uint32_t>(block));
    if (drive.number < 128) Bytes::Put32(data.data(), kBigCurrentBlock + 4u * drive.number, static_cast<std::uint32_t>(block));
    if (extended != 0 && drive.number < m) Bytes::Put64(data.data(), extended + 8u * drive.number, block);
  }
}

}  // namespace

std::vector<std::uint8_t> BuildSurfaceStatus(const Controller& controller) {
  std::vector<std::uint8_t> data(8192, 0);
  const nlohmann::json& s = Section(controller, "parameters");
  Bytes::Put16(data.data(), kSurfaceDelay, Value<std::uint16_t>(s, "surfaceDelay", 3));
  Bytes::Put32(data.data(), 1430, 1448);
  Bytes::Put8(data.data(), kSurfaceMaxParallelScanCount, Value<std::uint8_t>(s, "maxParallelScanCount", 16));
  Bytes::Put8(data.data(), kSurfaceParallelScanCount, Value<std::uint8_t>(s, "parallelScanCount", 1));
  Bytes::Put16(data.data(), kSurfaceCurrentVolume, Value<std::uint16_t>(s, "currentVolume", 0));
  // The logical drives come first, because their call returns the offset from which the physical
  // drives' extended table may start.
  const std::size_t next = PutLogicalDriveSurfaceStatus(controller, data);
  PutPhysicalDriveSurfaceStatus(controller, next, data);
  // The length the controller reports for the whole record.
  constexpr std::size_t kSurfaceTotalLength = 1422;
  // States the full 8192 bytes, including whatever part the tables left unused.
  Bytes::Put32(data.data(), kSurfaceTotalLength, static_cast<std::uint32_t>(data.size()));
  return data;
}

std::vector<std::uint8_t> BuildMnpStatus(const Controller& controller) {
  std::vector<std::uint8_t> data(512, 0);
  // The delay sits in "parameters", beside the surface scan's, and not in a section of its own.
  Bytes::Put16(data.data(), 4, Value<std::uint16_t>(Section(controller, "parameters"), "mnpDelay", 60));
  return data;
}

std::vector<std::uint8_t> BuildTotalBoardPower(const Controller& controller) {
  std::vector<std::uint8_t> data(4, 0);
  std::string error;
  // Starts at the default, so a topology without an "information" object answers 15000.
  // "boardPower" is a plain number directly in that object, which is why no Section call is used.
  std::uint32_t power = 15000;
  const auto information = controller.extra.find("information");
  if (information != controller.extra.end() && information->is_object() &&
      !Json::Read(*information, "boardPower", power, error))
    Json::FaultRecorder::Note(error);
  Bytes::Put32(data.data(), 0, power);
  return data;
}

// Three 32-bit words. The section's "supported" list is no part of this answer, so
// CheckControllerInformation reads it separately.
std::vector<std::uint8_t> BuildPowerMode(const Controller& controller) {
  const nlohmann::json& s = Section(controller, "powerMode");
  std::vector<std::uint8_t> data(12, 0);
  Bytes::Put32(data.data(), 0, Value<std::uint32_t>(s, "operational", 0));
  Bytes::Put32(data.data(), 4, Value<std::uint32_t>(s, "configured", 0));
  Bytes::Put32(data.data(), 8, Value<std::uint32_t>(s, "warnings", 0));
  return data;
}

// Room for any one bus-parameter or identify answer the check fills.
constexpr std::size_t kCheckAnswerSize = 4096;

bool CheckControllerInformation(const Controller& controller, std::string& error) {
  // Must exist before the first builder runs: the builders return no errors but note them with the
  // thread's recorder, which this one collects.
  Json::FaultRecorder recorder;
  std::vector<std::uint8_t> identify(512, 0);  // the identify data's fixed part
  PutIdentifyFeatures(controller, identify);
  BuildExpansionAbility(controller);
  BuildSubsystemInformation(controller);
  BuildCacheConfigStatus(controller);
  BuildCacheRamInfo(controller);
  BuildControllerParameters(controller);
  BuildSurfaceStatus(controller);
  BuildMnpStatus(controller);
  BuildTotalBoardPower(controller);
  BuildPowerMode(controller);
  BuildLocalNvram(controller);
  BuildIdentifyController(controller);
  // Read only to have its type checked, like the two flags below; none of the builders called
  // above it in this function uses these keys directly.
  Json::NumbersOr<std::uint8_t>(Section(controller, "powerMode"), "supported", 3);
  const nlohmann::json& information = Json::ObjectOr(controller.extra, "information");
  Json::FlagOr(information, "lockupOnInject", false);
  Json::FlagOr(information, "lockedUp", false);
  CheckControllerDiagnostics(controller);
  CheckControllerConsole(controller);
  for (std::uint32_t subFunction = 0; subFunction <= 10; ++subFunction)  // every status sub-function
    BuildEncryptionStatus(controller, subFunction);
  // Faults found so far lie in the controller's own object, and the message says so. Leaving here
  // also means that the later test sees only faults from enclosures, drives and attached devices,
  // which get a message without "information".
  if (!recorder.First().empty()) {
    error = "controller " + controller.name + ": \"information\": " + recorder.First();
    return false;
  }
  // One scratch buffer serves every enclosure and drive. It is not cleared in between, since
  // nobody looks at its contents.
  std::vector<std::uint8_t> answer(kCheckAnswerSize, 0);
  for (const Enclosure& enclosure : controller.enclosures) PutEnclosureEnvironment(enclosure, answer, 0);
  // The whole box answers: the module block, expanders and SEP types too.
  for (std::uint32_t box = 0; box < controller.enclosures.size(); ++box) BuildBusParameters(controller, box);
  ReservedSectorCheck reservedSectors(controller);
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    // Each answer below reads the drive's "details" alone, which a drive
    // without them cannot get wrong; only the reserved sector also reads the
    // controller's part, at the first drive that has one.
    if (!drive.extra.contains("details")) {
      reservedSectors.Check(drive);
      continue;
    }
    PutPhysicalDriveDetails(drive, answer);
    reservedSectors.Check(drive);
    // Both forms are built, as the third argument selects a different answer.
    BuildMnpStatistics(controller, drive.number);
    BuildMnpStatistics(controller, drive.number, true);
    BuildDriveErrorLog(controller, drive.number);
    for (const std::uint8_t opcode : {kOpcodeSenseMnpStatistics, kOpcodeSenseDriveErrorLog})
      DriveRefusalFor(controller, drive.number, opcode);
    const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
    DriveEraseWord(details);
    // The drive's own answers are built when a command first reaches it.
    DriveSanitize sanitize;
    // Shared by the three readers below, which hand their message back instead of noting it. Each
    // one is noted at once, before the next reader can overwrite it.
    std::string fault;
    if (!ReadDriveSanitize(details, sanitize, fault)) Json::FaultRecorder::Note(fault);
    DriveLogs logs;
    if (!ReadDriveLogs(details, logs, fault)) Json::FaultRecorder::Note(fault);
    std::vector<std::vector<std::uint8_t>> modePages;
    if (!ReadModePages(details, modePages, fault)) Json::FaultRecorder::Note(fault);
  }
  CheckAttachedDevices(controller);
  TapeDriveLunEntries(controller);
  // The recorder was empty at the earlier test, so First now names the first fault in the order of
  // the calls since then.
  if (!recorder.First().empty()) {
    error = "controller " + controller.name + ": " + recorder.First();
    return false;
  }
  // Comes last and reports through error itself, so its result is passed on as it is.
  return CheckLogicalDriveDetails(controller, error);
}

}  // namespace Sim
