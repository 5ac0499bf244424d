#include "operations/diagnostic/logical_drive_records.h"

#include <string>

#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/diagnosticmod_logical_drive.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/drive_bit_records.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/structure_bytes.h"
#include "schema/array.h"
#include "schema/logical_drive_geometry.h"
#include "schema/logical_drive_texts.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace DLD = Interface::DiagnosticMod::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;

// LOGICAL_DRIVE_CONFIG.
constexpr std::size_t kDataDistributionMode = 6;
constexpr std::size_t kSurfaceAnalysisControl = 7;
constexpr std::size_t kFaultToleranceMode = 12;
constexpr std::size_t kDrivesConsumedForFaultTolerance = 14;
constexpr std::size_t kConfigurationFlags = 57;
constexpr std::size_t kConfigBiosDisableFlag = 73;
constexpr std::size_t kBigDriveAssignmentMap = 98;
constexpr std::size_t kBigSpareAssignmentMap = 114;
constexpr std::size_t kFixedMapBytes = 16;
constexpr std::size_t kDriveTypeMixFlag = 131;
constexpr std::size_t kOffsetToExtendedDriveAssignmentMap = 250;
constexpr std::size_t kOffsetToExtendedSpareAssignmentMap = 252;
constexpr std::size_t kLuCacheBits = 268;
constexpr std::size_t kLuCacheState = 269;
constexpr std::size_t kLuCacheCachingAlgorithm = 273;
constexpr std::size_t kLuCacheWritePolicy = 274;
// IDENTIFY_LOGICAL_DRIVE.
constexpr std::size_t kIdentifyBiosDisableFlag = 24;

const char* const kWarning = Composite::ATTR_VALUE_STATUS_WARNING;

bool BitSet(std::uint8_t byte, unsigned bit) { return (byte >> bit & 1u) != 0; }

// One meaning of a flag bit: its name and the values of the bit set and
// clear, with the status a set bit carries (null for none).
struct BitMeaning {
  std::uint8_t bit;
  const char* name;
  const char* set;
  const char* clear;
  const char* statusWhenSet;
};

// Bits 0 to 4 turn a feature off; bits 5 and 7 turn a protection on. Bit 6
// is not reported.
const BitMeaning kSurfaceAnalysisBits[] = {
    {0, DLD::ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY, DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_ENABLED, nullptr},
    {1, DLD::ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR, DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_ENABLED, nullptr},
    {2, DLD::ATTR_NAME_SURFACE_ANALYSIS, DLD::ATTR_VALUE_SURFACE_ANALYSIS_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_ENABLED, nullptr},
    {3, DLD::ATTR_NAME_QUICK_REBUILD, DLD::ATTR_VALUE_QUICK_REBUILD_DISABLED, DLD::ATTR_VALUE_QUICK_REBUILD_ENABLED,
     nullptr},
    {4, DLD::ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_ENABLED, nullptr},
    {5, DLD::ATTR_NAME_READ_PROTECT, DLD::ATTR_VALUE_READ_PROTECT_ENABLED, DLD::ATTR_VALUE_READ_PROTECT_DISABLED,
     kWarning},
    {7, DLD::ATTR_NAME_WRITE_PROTECT, DLD::ATTR_VALUE_WRITE_PROTECT_ENABLED, DLD::ATTR_VALUE_WRITE_PROTECT_DISABLED,
     kWarning},
};

// Cache flag and state bits: only set bits are reported.
const char* const kLuCacheFlags[] = {DLD::ATTR_VALUE_LU_CACHE_FLAGS_CACHE_LU, DLD::ATTR_VALUE_LU_CACHE_FLAGS_PRIMARY_LU,
                                     DLD::ATTR_VALUE_LU_CACHE_FLAGS_DIRTY_DATA};
const char* const kLuCacheStates[] = {
    DLD::ATTR_VALUE_LU_CACHE_STATE_GOOD,          DLD::ATTR_VALUE_LU_CACHE_STATE_LIMITED,
    DLD::ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE, DLD::ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE,
    DLD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED,     DLD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING,
    DLD::ATTR_VALUE_LU_CACHE_STATE_CONFIGURING,   DLD::ATTR_VALUE_LU_CACHE_STATE_CONFIG_FAILED};
// Codes 1 and up; 0 and codes past the table have no meaning.
const char* const kLuCachingAlgorithms[] = {
    DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_HASHING_LRU, DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_ONE_LINE,
    DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_REGIONAL, DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_SIMPLE_LRU};
const char* const kLuCacheWritePolicies[] = {
    DLD::ATTR_VALUE_LU_CACHE_WRITE_POLICY_READ_ONLY, DLD::ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH,
    DLD::ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_SAFE, DLD::ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_UNSAFE,
    DLD::ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH_NO_LOADS};

void SetMeaning(const RecordNode& member, const char* name, const std::string& text) {
  AnnotateRecord(member, "ATTR_NAME_META_VALUE", MetaValue(std::string(name), Core::AttributeValue(text)));
}

void AppendBootSupport(const RecordNode& structure, std::uint8_t flag, const char* statusWhenDisabled) {
  const bool disabled = BitSet(flag, 0);
  AppendBitRecord(FindChildByName(structure, "bBIOSDisableFlag"), 0, LD::ATTR_NAME_BOOT_SUPPORT,
                  disabled ? LD::ATTR_VALUE_BOOT_SUPPORT_DISABLED : LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED,
                  disabled ? statusWhenDisabled : nullptr);
}

// Set bits of flags named by values (bit i by values[i]), in ascending
// order.
template <std::size_t N>
void AppendSetBits(const RecordNode& member, std::uint8_t flags, const char* name, const char* const (&values)[N]) {
  for (std::uint8_t bit = 0; bit < N; ++bit)
    if (BitSet(flags, bit)) AppendBitRecord(member, bit, name, values[bit]);
}

template <std::size_t N>
void SetCodeMeaning(const RecordNode& member, std::uint8_t code, const char* name, const char* const (&values)[N]) {
  if (code >= 1 && code <= N) SetMeaning(member, name, values[code - 1]);
}

// The extended assignment map at the offset word's place, when it lies
// inside the bytes received: a member record of its own (its size in
// bits) with a drive bit record per drive.
template <typename View>
void AppendExtendedAssignmentMap(const RecordNode& structure, const char* name, const std::uint8_t* config,
                                 std::size_t bytesReceived, std::uint32_t maxPhysicalDrives,
                                 std::size_t offsetWord) {
  DriveMap map;
  if (!View::Read(config, bytesReceived, maxPhysicalDrives, map)) return;
  AppendDriveMapMember(structure, name, StructureBytes(config, bytesReceived).U16(offsetWord), map.GetBytes(), map.GetByteCount());
}

}  // namespace

void AnnotateLogicalDriveIdentify(const RecordNode& structure, const std::uint8_t* identify) {
  AppendBootSupport(structure, identify[kIdentifyBiosDisableFlag], Composite::ATTR_VALUE_STATUS_INFORMATIONAL);
}

void AnnotateLogicalDriveConfig(const RecordNode& structure, const std::uint8_t* config, std::size_t bytesReceived,
                                std::uint32_t maxPhysicalDrives, MemberDriveMap& members) {
  const std::uint8_t distribution = config[kDataDistributionMode];
  SetMeaning(FindChildByName(structure, "bDataDistributionMode"), "ATTR_NAME_DATA_DISTRIBUTION_MODE",
             Schema::LogicalDriveTexts::GetDataDistributionModeText(distribution));

  const RecordNode surface = FindChildByName(structure, "bSurfaceAnalysisControl");
  const std::uint8_t control = config[kSurfaceAnalysisControl];
  for (const BitMeaning& meaning : kSurfaceAnalysisBits) {
    const bool set = BitSet(control, meaning.bit);
    AppendBitRecord(surface, meaning.bit, meaning.name, set ? meaning.set : meaning.clear,
                    set ? meaning.statusWhenSet : nullptr);
  }

  const auto faultTolerance = static_cast<std::uint8_t>(config[kFaultToleranceMode]);  // the low byte
  SetMeaning(FindChildByName(structure, "wFaultToleranceMode"), LD::ATTR_NAME_RAID,
             Schema::LogicalDriveGeometry::GetRAIDText(faultTolerance, distribution,
                                                       StructureBytes(config, bytesReceived).U16(kDrivesConsumedForFaultTolerance)));

  if (BitSet(config[kConfigurationFlags], 0))
    AppendBitRecord(FindChildByName(structure, "bConfigurationFlags"), 0, LD::ATTR_NAME_STATE,
                    LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP, Composite::ATTR_VALUE_STATUS_CRITICAL);

  AppendBootSupport(structure, config[kConfigBiosDisableFlag], nullptr);

  for (std::size_t i = 0; i < kFixedMapBytes; ++i)
    members[i] = static_cast<std::uint8_t>(members[i] | config[kBigDriveAssignmentMap + i] |
                                           config[kBigSpareAssignmentMap + i]);
  AppendDriveBitRecords(FindChildByName(structure, "pbBigDriveAssignmentMap"), config + kBigDriveAssignmentMap,
                        kFixedMapBytes);
  AppendDriveBitRecords(FindChildByName(structure, "pbBigSpareAssignmentMap"), config + kBigSpareAssignmentMap,
                        kFixedMapBytes);

  SetMeaning(FindChildByName(structure, "bDriveTypeMixFlag"), Interface::StorageMod::Array::ATTR_NAME_DRIVE_TYPE_MIXING,
             Schema::Array::GetDriveTypeMixingText(config[kDriveTypeMixFlag]));

  if (maxPhysicalDrives <= 128) return;
  AppendExtendedAssignmentMap<LogicalDriveDataDriveMapView>(structure, "bExtendedDriveAssignmentMap", config,
                                                            bytesReceived, maxPhysicalDrives,
                                                            kOffsetToExtendedDriveAssignmentMap);
  AppendExtendedAssignmentMap<LogicalDriveSpareDriveMapView>(structure, "bExtendedSpareAssignmentMap", config,
                                                             bytesReceived, maxPhysicalDrives,
                                                             kOffsetToExtendedSpareAssignmentMap);
}

bool IsMemberDrive(const MemberDriveMap& members, std::uint32_t drive) {
  return drive < members.size() * 8 && (members[drive / 8] >> (drive % 8) & 1u) != 0;
}

void AnnotateLogicalDriveCache(const RecordNode& structure, const std::uint8_t* config) {
  AppendSetBits(FindChildByName(structure, "bLUCacheBits"), config[kLuCacheBits], DLD::ATTR_NAME_LU_CACHE_FLAGS,
                kLuCacheFlags);
  AppendSetBits(FindChildByName(structure, "bLUCacheState"), config[kLuCacheState], DLD::ATTR_NAME_LU_CACHE_STATE,
                kLuCacheStates);
  SetCodeMeaning(FindChildByName(structure, "bLUCacheCachingAlgorithm"), config[kLuCacheCachingAlgorithm],
                 DLD::ATTR_NAME_LU_CACHING_ALGORITHM, kLuCachingAlgorithms);
  SetCodeMeaning(FindChildByName(structure, "bLUCacheWritePolicy"), config[kLuCacheWritePolicy],
                 DLD::ATTR_NAME_LU_CACHE_WRITE_POLICY, kLuCacheWritePolicies);
}

}  // namespace Operations
