// The feature and capability publisher of the controller information read
// and the disabled-configuration status: everything the read takes from
// the identify data alone. Bits of a multi-byte member are numbered from
// bit 0 of its first byte; byte n bit b is bit b of the byte at offset n.
#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/global_capability_mask.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/framework/operation_helpers.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::AttributeValue;
using Interface::StorageMod::GlobalCapabilityMaskClass;

// The model whose firmware always offers VOD.
const char* const kVodModel = AC::ATTR_VALUE_CONTROLLER_NAME_C840I;

// Identify offsets.
constexpr std::size_t kSwappedCableFlags = 30;
constexpr std::size_t kCpuRevision = 36;
constexpr std::size_t kMarketingRevision = 40;
constexpr std::size_t kControllerFlags = 41;
constexpr std::size_t kProtocolChipCount = 44;
constexpr std::size_t kDrivesPerBus = 53;
constexpr std::size_t kBigDrivePresentMap = 54;
constexpr std::size_t kBigExternalDriveMap = 70;
// One bit per drive, so 16 bytes cover 128 drives. The present map at 54 ends at byte 69 and the
// external map follows directly at 70.
constexpr std::size_t kBigMapSize = 16;
constexpr std::size_t kCpldRevision = 111;
constexpr std::size_t kDaughterboardType = 113;
constexpr std::size_t kMoreSwappedCableFlags = 114;
constexpr std::size_t kDudSupport = 117;
// Feature(byte, bit) indexes from here. The encryption step reads byte 8 of the same member
// through its own absolute offset, 118 + 8 = 126, so moving this offset means moving that one too.
constexpr std::size_t kFeatures = 118;  // pbFeaturesSupported, 11 bytes
constexpr std::size_t kRomInactiveRevision = 129;
constexpr std::size_t kActiveRomStatus = 133;
constexpr std::size_t kTotalAvailableMemory = 143;
constexpr std::size_t kDdffVersion = 148;
constexpr std::size_t kMaximumLogicalDevices = 152;
constexpr std::size_t kMaximumDrivesPerLogicalUnit = 158;
// This and the next constant locate 16-bit fields that hold offsets, not the maps themselves: the
// value read there is where the map starts, counted from the beginning of the identify data.
constexpr std::size_t kOffsetExtendedDrivePresentMap = 162;
constexpr std::size_t kOffsetExtendedExternalDriveMap = 164;
constexpr std::size_t kYetMoreFlags = 184;
constexpr std::size_t kFirmwareBuild = 190;
constexpr std::size_t kMaximumSafeFullStripeSizeMB = 192;
constexpr std::size_t kTotalStructureLength = 196;
constexpr std::size_t kVendorId = 200;
constexpr std::size_t kProductId = 208;
constexpr std::size_t kRaid01StripeSize = 228;
constexpr std::size_t kRaid45StripeSize = 230;
constexpr std::size_t kRaid6StripeSize = 232;
constexpr std::size_t kYetMoreSwappedCableFlags = 234;
constexpr std::size_t kCompileTimeStamp = 244;
constexpr std::size_t kCompileTimeStampSize = 24;
constexpr std::size_t kEvenMoreFlags = 268;
constexpr std::size_t kOptionRomRevision = 276;
constexpr std::size_t kOptionRomBuild = 280;
// The encryption step reads the low two bits of this word's first byte as the bypass mode, so the
// Extra() bits used in this file start at bit 2.
constexpr std::size_t kExtraFlags = 286;
constexpr std::size_t kPcieGeneration = 290;
constexpr std::size_t kPcieWidth = 291;

// 2048 blocks of 512 bytes make one megabyte. The 64-bit type matters: it widens the product, so a
// 32-bit megabyte count of 2097152 or more does not wrap when converted.
constexpr std::uint64_t kBlocksPerMegabyte = 2048;

// The bit number must stay below 32, because a wider shift is undefined. Narrower words are
// widened with zeros, so a bit above their width reads as clear.
bool BitOf(std::uint32_t word, unsigned bit) { return ((word >> bit) & 1u) != 0; }

// The drives in either the present or the external map. Maps of
// controllers with more than 128 drives lie at offsets the controller
// gives; what lies beyond the identify data received counts as empty.
std::uint32_t CountPhysicalDrives(Schema::ArrayController& controller, const StructureBytes& identify) {
  const std::size_t maxDrives = controller.GetMaxPhysicalDrivesSupported();
  std::size_t length = kBigMapSize;
  std::size_t presentAt = kBigDrivePresentMap;
  std::size_t externalAt = kBigExternalDriveMap;
  // The fixed maps hold 128 drives at most. Beyond that both maps move to the reported offsets and
  // the length is rounded up to whole bytes: 129 drives need (129 + 7) / 8 = 17 bytes, 200 drives
  // need 25.
  if (maxDrives > 128) {
    length = (maxDrives + 7) / 8;
    presentAt = identify.U16(kOffsetExtendedDrivePresentMap);
    externalAt = identify.U16(kOffsetExtendedExternalDriveMap);
  }
  // The two map bytes are ORed before their bits are counted, so a drive listed in both counts
  // once: 0x03 in one map and 0x06 in the other give 0x07, three drives rather than four.
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < length; ++i)
    count += static_cast<std::uint32_t>(std::bitset<8>(identify.U8(presentAt + i) | identify.U8(externalAt + i)).count());
  return count;
}

// The shared input of the publishing steps below, built once per read by
// PublishControllerFeatures. It holds the controller and the identify data by reference, so it
// must not outlive that call. It is filled by position, so the order of the fields is part of the
// contract.
struct Entry {
  Schema::ArrayController& controller;
  const StructureBytes& identify;
  AttributeWriter out;
  std::string family;
  // The three-family flag: the firmware family is CORMIX, TORVIK or KESTO.
  bool threeFamilies;
  bool raidMode;
  // Whether the identify data carries the word at kEvenMoreFlags; extraPresent says the same for
  // kExtraFlags. Without the word, EvenMore() and Extra() answer false for whatever bit is asked,
  // so a caller that negates the answer gets true.
  bool evenMorePresent;
  bool extraPresent;

  // Unlike the two accessors below, this one has no presence test and takes the word as the
  // identify data returns it.
  bool Yet(unsigned bit) const { return BitOf(identify.U32(kYetMoreFlags), bit); }
  bool EvenMore(unsigned bit) const { return evenMorePresent && BitOf(identify.U32(kEvenMoreFlags), bit); }
  bool Extra(unsigned bit) const { return extraPresent && BitOf(identify.U32(kExtraFlags), bit); }
  // The byte counts from the start of the feature member: Feature(2, 1) is bit 1 of the byte at
  // offset 120.
  bool Feature(std::size_t byte, unsigned bit) const { return identify.Bit(kFeatures + byte, bit); }
};

// Called only for the three families. The bit tested is the one published as the TORVIK base
// support flag; when it is clear, neither the revision nor the build is published.
void PublishOptionRom(Entry& e) {
  if (!e.identify.Bit(kFeatures + 2, 3)) return;
  e.out.Publish(AC::ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION, e.identify.Text(kOptionRomRevision, 4));
  e.out.Publish(AC::ATTR_NAME_TORVIK_OPTION_ROM_FW_BUILD, std::to_string(e.identify.U16(kOptionRomBuild)));
}

// Flags, counts and stripe limits published only in RAID mode.
void PublishRaidModeFeatures(Entry& e) {
  // All three conditions must hold. Bit 5 of the flags word alone is not enough: PublishPathFlags
  // publishes that same bit as the minimum-memory RAID flag, with no look at the ROM status or the
  // daughterboard.
  const bool zmr = e.Yet(5) && e.identify.Bit(kActiveRomStatus, 5) && e.identify.U8(kDaughterboardType) == 0;
  e.out.Publish(AC::ATTR_NAME_CONTROLLER_ZMR_MODE, AttributeWriter::FlagValue(AC::ATTR_NAME_CONTROLLER_ZMR_MODE, zmr));
  // Converted from megabytes to blocks: 8 becomes 8 * 2048 = 16384. A value of 0 gives no limit to
  // report, so the attribute is not set.
  const std::uint32_t safeStripe = e.identify.U32(kMaximumSafeFullStripeSizeMB);
  if (safeStripe != 0)
    e.out.Set(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE,
              AttributeValue::Of<unsigned long long>(safeStripe * kBlocksPerMegabyte));
  // The three stripe sizes are passed on as reported, zero included, unlike the limit above.
  e.out.Set(AC::ATTR_NAME_RAID_01_STRIPE_SIZE, AttributeValue::Of<unsigned short>(e.identify.U16(kRaid01StripeSize)));
  e.out.Set(AC::ATTR_NAME_RAID_45_STRIPE_SIZE, AttributeValue::Of<unsigned short>(e.identify.U16(kRaid45StripeSize)));
  e.out.Set(AC::ATTR_NAME_RAID_6_STRIPE_SIZE, AttributeValue::Of<unsigned short>(e.identify.U16(kRaid6StripeSize)));
  // Any bit in either byte raises this flag. PublishDisabledConfigStatus is where single bits of
  // the same bytes are turned into a specific status.
  e.out.SetFlag(AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS,
                e.identify.U8(kSwappedCableFlags) != 0 || e.identify.U8(kMoreSwappedCableFlags) != 0);
  // The 16-bit field times 2048 is at most 65535 * 2048 = 134215680, which fits in an unsigned
  // int.
  e.out.Set(AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE,
            AttributeValue::Of<unsigned int>(static_cast<unsigned int>(e.identify.U16(kTotalAvailableMemory) * 2048u)));
  e.out.Publish(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, std::to_string(ConfiguredLogicalDriveCount(e.identify)));
  // The count is cut to its low 16 bits before it becomes text.
  e.out.Publish(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT,
                std::to_string(CountPhysicalDrives(e.controller, e.identify) & 0xFFFFu));
  e.out.SetFlag(AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE, e.Yet(27));
  // These feature bits are given a meaning only for the three families. For other families this
  // step sets none of these attributes, not even to false.
  if (e.threeFamilies) {
    e.out.SetFlag(AC::ATTR_NAME_FIRMWARE_SUPPORTS_CORMIX_HOTPLUG, e.Feature(2, 0));
    e.out.SetFlag(AC::ATTR_NAME_FIRMWARE_ENABLES_CORMIX_HOTPLUG, e.Feature(2, 1));
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_BASE_SUPPORT, e.Feature(2, 3));
    PublishOptionRom(e);
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_ACCEL_PCI_INSTALLED, e.Feature(2, 4));
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_ACCEL_PCI_FUNCTIONAL, e.Feature(2, 5));
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_I2C_FUNCTIONAL, e.Feature(2, 6));
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_SAS_SUPPORTED, e.Feature(2, 7));
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_SAS_ENABLED, e.Feature(3, 0));
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_CACHE_SUPPORTED, e.Feature(3, 1));
    e.out.SetFlag(AC::ATTR_NAME_TORVIK_CACHE_INSTALLED, e.Feature(3, 2));
  }
  // Families other than CORMIX report hot plug without consulting a bit. CORMIX depends on byte 2
  // bit 1, the bit published above as hot plug enabled, not on bit 0, which only says the firmware
  // supports it.
  const bool hotplug = e.family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORMIX || e.Feature(2, 1);
  e.out.Publish(AC::ATTR_NAME_HOTPLUG_SUPPORTED, AttributeWriter::FlagValue(AC::ATTR_NAME_HOTPLUG_SUPPORTED, hotplug));
  // PublishControllerFeatures repeats this flag and the right-phys flag below for controllers
  // outside RAID mode. A change to either rule has to be made in both places.
  e.out.SetFlag(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, e.Extra(3));
  e.out.SetFlag(AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED, e.Extra(2));
  e.out.SetFlag(AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED, e.Extra(4));
  // These two bits report that the feature is missing.
  e.out.SetFlag(AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, !e.Extra(6));
  // Because of the negation, a controller that does not carry the extra flags word reports both
  // this feature and logical drive erase as supported.
  e.out.SetFlag(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, !e.Extra(7));
  e.out.SetFlag(AC::ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED, e.Extra(10));
  // Needs the global capability mask as well as the controller's bit, so switching the mask off
  // hides the feature whatever the firmware says.
  e.out.SetFlag(AC::ATTR_NAME_CONTROLLER_VESPRA_SUPPORTED, GlobalCapabilityMaskClass::m_SanitizeSupport && e.Extra(11));
}

// Only the QUORAL and MOLTRA families get link attributes; for others the two bytes are not
// interpreted.
void PublishPcieLink(Entry& e) {
  if (e.family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL &&
      e.family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA)
    return;
  static const char* const kGenerations[] = {AC::ATTR_VALUE_PCIE_GEN_GEN1, AC::ATTR_VALUE_PCIE_GEN_GEN2,
                                             AC::ATTR_VALUE_PCIE_GEN_GEN3};
  const std::uint8_t generation = e.identify.U8(kPcieGeneration);
  // Guards both ends of the table index: generation 1 uses entry 0 and generation 3 uses entry 2,
  // while 0 would index before the table. Leaving here also skips the width, so a width is not set
  // without a known generation.
  if (generation == 0 || generation > 3) return;
  e.out.Set(AC::ATTR_NAME_PCIE_GEN, kGenerations[generation - 1]);
  const std::uint8_t width = e.identify.U8(kPcieWidth);
  if (width != 0) e.out.Set(AC::ATTR_NAME_PCIE_WIDTH, AttributeValue::Of<unsigned char>(width));
}

// Multipath, mirroring and zoning flags (RAID mode).
void PublishPathFlags(Entry& e) {
  e.out.SetFlag(AC::ATTR_NAME_NWAY_MIRRORING_SUPPORTED, e.Feature(5, 0));
  e.out.SetFlag(AC::ATTR_NAME_NWAY_MIRRORING_ENABLED, e.Feature(5, 1));
  // False in one case only: the controller uses subsystem port information and bit 2 is clear. A
  // controller without that information reports support whatever the bit says.
  e.out.SetFlag(AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND, !(e.controller.UsesSubsystemPortInfo() && !e.Yet(2)));
  e.out.SetFlag(AC::ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES, e.Yet(6));
  e.out.SetFlag(AC::ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES, e.Yet(8));
  e.out.SetFlag(AC::ATTR_NAME_MPG_SUPPORTED, e.Yet(4));
  e.out.SetFlag(AC::ATTR_NAME_MINIMUM_MEMORY_RAID, e.Yet(5));
  e.out.SetFlag(AC::ATTR_NAME_NCQ_SUPPORTED, e.Yet(9));
  // An inverted bit: set means that parity RAID is missing, so a word of zero reports it as
  // supported. The recovery ROM flag below is inverted in the same way.
  e.out.SetFlag(AC::ATTR_NAME_PARITY_RAID_SUPPORTED, !e.Yet(0));
  e.out.SetFlag(AC::ATTR_NAME_ALTERNATE_ZRM_CACHE_ALGORITHM, e.Yet(10));
  e.out.SetFlag(AC::ATTR_NAME_ALTERNATE_ZRM_SURFACE_DELAY_ALGORITHM, e.Yet(11));
  e.out.SetFlag(AC::ATTR_NAME_ALTERNATE_ZRM_PREFERRED_PATH_ALGORITHM, e.Yet(12));
  e.out.SetFlag(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, e.Yet(17));
  e.out.SetFlag(AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED, !e.identify.Bit(kActiveRomStatus, 4));
  e.out.SetFlag(AC::ATTR_NAME_ZONING_ENABLED, e.Yet(19));
}

// RAID-level, split-mirror and volume feature flags (RAID mode).
void PublishRaidLevelFlags(Entry& e) {
  // Each pair in this function uses two neighbouring bits, the even one for supported and the next
  // for enabled; RAID 50, for example, has bits 2 and 3 of byte 1. The two are published
  // independently, so enabled is not masked by supported.
  e.out.SetFlag(AC::ATTR_NAME_VOD_ENABLED, e.Feature(0, 3));
  e.out.SetFlag(AC::ATTR_NAME_VOD_SUPPORTED, e.Feature(0, 2));
  e.out.SetFlag(AC::ATTR_NAME_ACE_ENABLED, e.Feature(0, 5));
  e.out.SetFlag(AC::ATTR_NAME_ACE_SUPPORTED, e.Feature(0, 4));
  // The three families have no split mirrors whatever the bits say.
  e.out.SetFlag(AC::ATTR_NAME_SPLIT_MIRROR_ENABLED, !e.threeFamilies && e.Feature(0, 7));
  e.out.SetFlag(AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, !e.threeFamilies && e.Feature(0, 6));
  e.out.SetFlag(AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED, !e.threeFamilies && e.Feature(4, 6));
  e.out.SetFlag(AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED, !e.threeFamilies && e.Feature(4, 7));
  e.out.SetFlag(AC::ATTR_NAME_RAID_50_ENABLED, e.Feature(1, 3));
  e.out.SetFlag(AC::ATTR_NAME_RAID_50_SUPPORTED, e.Feature(1, 2));
  e.out.SetFlag(AC::ATTR_NAME_RAID_60_ENABLED, e.Feature(1, 5));
  e.out.SetFlag(AC::ATTR_NAME_RAID_60_SUPPORTED, e.Feature(1, 4));
  e.out.SetFlag(AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, e.Feature(1, 7));
  e.out.SetFlag(AC::ATTR_NAME_DUAL_DOMAIN_SUPPORTED, e.Feature(1, 6));
  e.out.SetFlag(AC::ATTR_NAME_MOVE_LUN_SUPPORTED, e.Feature(4, 2));
  e.out.SetFlag(AC::ATTR_NAME_MOVE_LUN_ENABLED, e.Feature(4, 3));
  e.out.SetFlag(AC::ATTR_NAME_LUN_PROFILING_SUPPORTED, e.Feature(4, 4));
  e.out.SetFlag(AC::ATTR_NAME_LUN_PROFILING_ENABLED, e.Feature(4, 5));
  // Has to come after the VOD flags taken from the feature bits above, since it overrides both for
  // this one model.
  if (e.controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME) == kVodModel) {
    e.out.SetFlag(AC::ATTR_NAME_VOD_ENABLED, true);
    e.out.SetFlag(AC::ATTR_NAME_VOD_SUPPORTED, true);
  }
}

// Drive and volume limits (RAID mode); a limit of 0 stands for the
// controller's own maximum.
void PublishLimits(Entry& e) {
  // A reported value wins over the controller's own maximum even when it is the smaller one: 64
  // here publishes 64, and only 0 falls back. Logical volumes below follow the same rule.
  const std::uint16_t perArray = e.identify.U16(kMaximumDrivesPerLogicalUnit);
  e.out.Set(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY,
            AttributeValue::Of<unsigned short>(perArray != 0 ? perArray : e.controller.GetMaxPhysicalDrivesSupported()));
  const std::uint16_t volumes = e.identify.U16(kMaximumLogicalDevices);
  e.out.Set(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES,
            AttributeValue::Of<unsigned short>(volumes != 0 ? volumes : e.controller.GetMaxLogicalDrivesSupported()));
  // One byte cannot hold 256, so on a controller with subsystem port information 0 is published as
  // 256. Elsewhere the byte goes out as it stands, 0 included.
  const std::uint8_t perBus = e.identify.U8(kDrivesPerBus);
  e.out.Publish(AC::ATTR_NAME_DRIVES_PER_PORT,
                perBus == 0 && e.controller.UsesSubsystemPortInfo() ? std::string("256") : ByteToString(perBus));
}

void PublishRevisions(Entry& e) {
  const std::uint16_t build = e.identify.U16(kFirmwareBuild);
  // A build number of 0 is not published, so an absent attribute means that no build was reported.
  if (build != 0) e.out.Publish(AC::ATTR_NAME_FIRMWARE_BUILD, std::to_string(build));
  // Only an upper-case ASCII letter counts as a revision: 0x42 gives "B", while 0, digits and
  // lower-case letters give the unknown value.
  const std::uint8_t revision = e.identify.U8(kMarketingRevision);
  e.out.Publish(AC::ATTR_NAME_HARDWARE_REVISION, revision >= 'A' && revision <= 'Z'
                                                     ? std::string(1, static_cast<char>(revision))
                                                     : std::string(AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN));
  e.out.Publish(AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION, e.identify.Text(kRomInactiveRevision, 4));
  // The stamp is taken only when the reported offset of the extended drive map lies beyond 244; an
  // offset of 244 would put the map where the stamp starts. The first byte must also be from 1 to
  // 127, which rules out an empty field and a non-ASCII start.
  const std::uint8_t stampStart = e.identify.U8(kCompileTimeStamp);
  if (e.identify.U16(kOffsetExtendedDrivePresentMap) > kCompileTimeStamp && stampStart >= 1 && stampStart <= 127)
    e.out.Publish(AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, e.identify.Text(kCompileTimeStamp, kCompileTimeStampSize));
  if (e.evenMorePresent) {
    static const char* const kChecksum[] = {
        AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID,
        AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED};
    // The mask limits the index to 0 through 3, exactly the four entries of the table, so no
    // separate range test is needed.
    e.out.Publish(AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, kChecksum[e.identify.U32(kEvenMoreFlags) & 0x3u]);
    // Both bits are required, and the attribute is published only in its true form. When either
    // bit is clear nothing is published here, so readers must treat absence as no reported error.
    if (e.EvenMore(13) && e.EvenMore(26))
      e.out.Publish(AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR,
                    AC::ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE);
  }
}

// Runs in either mode. The flags inside the RAID branch are not set at all outside RAID mode,
// which differs from being set to false.
void PublishExtendedCapabilities(Entry& e) {
  e.out.SetFlag(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, e.EvenMore(9));
  e.out.SetFlag(AC::ATTR_NAME_IS_ZIRL_SUPPORTED, e.EvenMore(7));
  if (e.raidMode) {
    // The global capability mask can withhold this feature even when the controller reports it.
    e.out.SetFlag(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, e.EvenMore(17) && GlobalCapabilityMaskClass::m_FlintpathSupport);
    e.out.SetFlag(AC::ATTR_NAME_IS_ROLLBACK_SUPPORTED, e.EvenMore(22));
    e.out.SetFlag(AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, e.EvenMore(16));
    e.out.SetFlag(AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED, e.EvenMore(18));
    e.out.SetFlag(AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED, e.EvenMore(23));
    e.out.SetFlag(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, e.EvenMore(29));
    e.out.SetFlag(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED, e.EvenMore(30));
    // The byte is tested against a range rather than for a bit: 0xC0 through 0xC9 mean supported,
    // so 0xC4 passes and 0xCA does not.
    const std::uint8_t dud = e.identify.U8(kDudSupport);
    e.out.Publish(AC::ATTR_NAME_IS_DUD_SUPPORTED,
                  AttributeWriter::FlagValue(AC::ATTR_NAME_IS_DUD_SUPPORTED, dud >= 0xC0 && dud <= 0xC9));
  }
  e.out.Set(AC::ATTR_NAME_CPLD_REVISION, AttributeValue::Of<unsigned char>(e.identify.U8(kCpldRevision)));
  e.out.Set(AC::ATTR_NAME_CPU_REVISION, AttributeValue::Of<unsigned char>(e.identify.U8(kCpuRevision)));
  e.out.SetFlag(AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED, e.identify.Bit(kControllerFlags, 1));
  // Compared as four characters, not as a number. The last two digits decide the result, 01 for
  // SAS only and 02 for SAS and SATA, after either 01 or 02 in front. Any other text leaves the
  // attribute unset.
  const std::string ddff = e.identify.WholeText(kDdffVersion, 4);
  if (ddff == "0101" || ddff == "0201") e.out.Set(AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY);
  if (ddff == "0102" || ddff == "0202") e.out.Set(AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA);
}

}  // namespace

// Reduces three groups of flags to one status. The tests run from lowest to highest precedence and
// each later match overwrites the status, so reordering them changes what is reported when several
// bits are set.
void PublishDisabledConfigStatus(AttributeWriter& out, const StructureBytes& identify) {
  const std::uint8_t swapped = identify.U8(kSwappedCableFlags);
  const std::uint8_t moreSwapped = identify.U8(kMoreSwappedCableFlags);
  const std::uint16_t yetMore = identify.U16(kYetMoreSwappedCableFlags);
  const char* status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK;
  if (BitOf(swapped, 2)) status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG;
  // Within this chain the first match wins, and any match replaces the unsupported-configuration
  // status above: 0x24 has bits 2 and 5 set and gives the maximum-volumes status.
  if (BitOf(swapped, 5)) {
    status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED;
  } else if (BitOf(swapped, 6)) {
    status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED;
  } else if (BitOf(swapped, 7)) {
    status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE;
  }
  if (BitOf(moreSwapped, 3) || BitOf(moreSwapped, 4))
    status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID;
  if (BitOf(moreSwapped, 6)) status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED;
  static const char* const kZmr[] = {
      AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR,
      AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES,
      AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR,
      AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID,
      AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR};
  // The lowest set bit wins, and it overrides everything found so far. With 0x0028, bits 3 and 5
  // are set; the loop stops at bit 3 and takes entry 3 - 2 = 1, the exceeded volume maximum. The
  // range 2 to 6 must match the five table entries.
  for (unsigned bit = 2; bit <= 6; ++bit) {
    if (BitOf(yetMore, bit)) {
      status = kZmr[bit - 2];
      break;
    }
  }
  out.SetFlag(AC::ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES, BitOf(yetMore, 9));
  // Published only when the bit is set; otherwise this step writes no value for it, unlike the SAS
  // drive flag above, which is written either way.
  if (BitOf(yetMore, 10))
    out.Publish(AC::ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE, AC::ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE);
  out.Publish(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, status);
}

// Publishes in a fixed order, with RAID-only steps skipped outside RAID mode. The firmware family
// and the controller name are read from the controller's attributes rather than from the identify
// data, so both must be in place before this runs.
void PublishControllerFeatures(Schema::ArrayController& controller, const StructureBytes& identify) {
  // Zeroed first because the identify data may be shorter than the structure: only the bytes
  // available are copied and the rest stay zero. If there are none, the flags are still updated,
  // from an all-zero structure.
  _IDENTIFY_CONTROLLER copy{};
  std::size_t available = 0;
  if (const unsigned char* bytes = identify.Span(0, sizeof copy, available)) std::memcpy(&copy, bytes, available);
  controller.UpdateIdentifyFlags(copy);

  const std::string family = controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  // The initialisers are matched to the fields by position. The last four are all bool, so
  // swapping two of them would still compile and silently change which features are published.
  Entry e{controller,
          identify,
          AttributeWriter(controller, ControllerInfoGroup::kFeatures),
          family,
          family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORMIX ||
              family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK ||
              family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO,
          IsRaidModeActive(identify),
          HasEvenMoreControllerFlags(identify),
          HasExtraControllerFlags(identify)};

  if (e.raidMode) {
    PublishRaidModeFeatures(e);
  } else {
    e.out.SetFlag(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, e.Extra(3));
    e.out.SetFlag(AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED, e.Extra(4));
    // Outside RAID mode the encryption support flag belongs here too. The
    // encryption step below sets it first, by the same rule, before anything
    // reads it, so it is set there once: the value left is the same.
  }
  e.out.SetFlag(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, e.Extra(15));
  // Set to false for each controller, with no identify bit consulted.
  e.out.SetFlag(AC::ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED, false);
  e.out.SetFlag(AC::ATTR_NAME_GASGAUGE_SUPPORTED, e.EvenMore(12));
  // Runs in both modes. On a controller that supports encryption it sends sense commands, so
  // unlike a plain decoding step it can meet a refused command. Such a failure is marked on the
  // controller and does not stop the steps below.
  PublishEncryptionStatus(controller, identify);
  PublishPcieLink(e);
  if (e.raidMode) {
    PublishSsdCaching(controller, identify);
    PublishPathFlags(e);
  }
  e.out.SetFlag(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, e.Yet(28));
  if (e.raidMode) PublishRaidLevelFlags(e);
  // A controller with subsystem port information counts its ports there
  // (controller_subsystem_information.cpp); this step leaves the count alone.
  if (!controller.UsesSubsystemPortInfo()) e.out.Publish(AC::ATTR_NAME_PORTS, ByteToString(identify.U8(kProtocolChipCount)));
  if (e.raidMode) PublishLimits(e);
  // The product text starts at 208, so a structure of exactly 208 bytes ends before it and neither
  // identifier is published; from 209 on both are.
  if (identify.U32(kTotalStructureLength) > kProductId) {
    e.out.Publish(AC::ATTR_NAME_CONTROLLER_VENDOR_ID, identify.Text(kVendorId, 8));
    e.out.Publish(AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, identify.Text(kProductId, 16));
  }
  PublishRevisions(e);
  PublishExtendedCapabilities(e);
}

}  // namespace Operations::ControllerInfo
