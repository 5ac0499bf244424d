// The shared services of WriteCreateLogicalDrive: the process-wide caching
// size table with the sizes computed from it, and the array tests that
// decide parity initialization, overprovisioning and the I/O bypass path.

#include "common/string_utils.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;

// Caps what CachingLineCount returns, and so the multiplier in both volume sizes. As 512 fits in
// 16 bits, the cast to the return type there loses nothing.
constexpr std::uint16_t kMaxCacheLines = 512;

// The attribute names under which a controller reports one caching algorithm. An entry says only
// where to read; the value found under type decides which record is filled.
struct AlgorithmNames {
  const char* type;
  const char* header;
  const char* bytesPerLine;
  const char* cacheBits;
  const char* dataBits;
};

// Read in this order by InitCachingInfo. If two entries report the same type, the later one
// overwrites the record of the earlier.
const AlgorithmNames kAlgorithms[4] = {
    {AC::ATTR_NAME_SSD_CACHING_ALGO0_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE,
     AC::ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE, AC::ATTR_NAME_SSD_CACHING_ALGO0_MAXCACHEVOL_BITS,
     AC::ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS},
    {AC::ATTR_NAME_SSD_CACHING_ALGO1_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO1_FIXED_HEADER_SIZE,
     AC::ATTR_NAME_SSD_CACHING_ALGO1_BYTES_PER_CACHE_LINE, AC::ATTR_NAME_SSD_CACHING_ALGO1_MAXCACHEVOL_BITS,
     AC::ATTR_NAME_SSD_CACHING_ALGO1_MAXDATAVOL_BITS},
    {AC::ATTR_NAME_SSD_CACHING_ALGO2_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO2_FIXED_HEADER_SIZE,
     AC::ATTR_NAME_SSD_CACHING_ALGO2_BYTES_PER_CACHE_LINE, AC::ATTR_NAME_SSD_CACHING_ALGO2_MAXCACHEVOL_BITS,
     AC::ATTR_NAME_SSD_CACHING_ALGO2_MAXDATAVOL_BITS},
    {AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE,
     AC::ATTR_NAME_SSD_CACHING_ALGO3_BYTES_PER_CACHE_LINE, AC::ATTR_NAME_SSD_CACHING_ALGO3_MAXCACHEVOL_BITS,
     AC::ATTR_NAME_SSD_CACHING_ALGO3_MAXDATAVOL_BITS},
};

// Maps algorithms 1 to 4 to indexes 0 to 3 and any other number to index 1, the record of
// algorithm 2: 3 reads index 2, while 0 and 9 both read index 1. InitCachingInfo files records by
// the same rule, so the two expressions must change together.
const WriteCreateLogicalDrive::CachingInfo& RecordFor(std::uint8_t algorithm) {
  return WriteCreateLogicalDrive::m_cachingInfo[algorithm >= 1 && algorithm <= 4 ? algorithm - 1 : 1];
}

// Turns a bit count into the power of two it stands for: 30 gives 1,073,741,824. A count of 0
// gives 0, not 1, so an algorithm with no bits reported allows no volume.
std::uint64_t SizeFactor(std::uint8_t bits) {
  if (bits == 0) return 0;
  // Shifting a 64-bit value by 64 is undefined, and the modulo below would turn 64 into a shift by
  // 0 and a factor of 1, so this count gets its own result.
  if (bits == 64) return (std::uint64_t{1} << 56) - 1;
  return std::uint64_t{1} << (bits % 64);
}

// Tells whether the drives of one association can all take part. The required flag decides only
// the case of no drives: a missing, null or empty association fails when true and passes when
// false. One drive that is not capable fails in both cases.
bool AllRpiCapable(Core::Device& array, const char* association, bool required) {
  if (!array.HasAssociation(association)) return !required;
  const Common::shared_ptr<Core::DeviceAssociation> drives = array.GetAssociation(association);
  if (!drives) return !required;
  bool any = false;
  for (auto it = drives->Begin(); it != drives->End(); ++it) {
    if (!*it) continue;
    any = true;
    if (!(*it)->HasAttributeAndIs(PD::ATTR_NAME_RPI_CAPABLE, PD::ATTR_VALUE_RPI_CAPABLE_TRUE)) return false;
  }
  // Null entries were skipped without setting any, so an association holding nothing else counts
  // as empty.
  return any || !required;
}

// A device that is not a Schema::Array gives false, not true, so both callers below turn it down
// instead of taking it for an empty array.
bool HoldsNoLogicalDrive(Core::Device& array) {
  Schema::Array* typed = dynamic_cast<Schema::Array*>(&array);
  return typed != nullptr && typed->GetLogicalDriveMap().IsEmpty();
}

}  // namespace

// One table for the process, not one per controller: sizes computed from it belong to the
// controller of the last InitCachingInfo call that found one.
WriteCreateLogicalDrive::CachingInfo WriteCreateLogicalDrive::m_cachingInfo[4];
std::uint32_t WriteCreateLogicalDrive::m_cachingMemoryAvailable = 0;
std::uint32_t WriteCreateLogicalDrive::m_cachingMemoryUsed = 0;
bool WriteCreateLogicalDrive::m_cachingDataInit = false;

// Refills the table and both memory figures from the controller above device. The size functions
// read only these statics, so this has to run for the right controller before them. Without a
// parent controller it returns early and the previous values stay.
void WriteCreateLogicalDrive::InitCachingInfo(Common::shared_ptr<Core::Device> device) {
  const Common::shared_ptr<Core::Device> controller = FindParentArrayController(device);
  if (!controller) return;
  m_cachingDataInit = true;
  // Cleared first, as the loop skips algorithms this controller does not report; their records
  // would otherwise keep the values of the controller read before.
  for (CachingInfo& record : m_cachingInfo) record = CachingInfo();
  for (const AlgorithmNames& names : kAlgorithms) {
    if (!controller->HasAttribute(names.type)) continue;
    const std::uint8_t type = Common::StringToNumber<std::uint8_t>(controller->GetValueFor(names.type));
    // Type 0 has to be dropped here: the index rule below would send it to index 1, over the
    // record of algorithm 2.
    if (type == 0) continue;
    // Filed by the reported type, not by the position in kAlgorithms: if the first entry reports
    // type 3, its values land at index 2, where RecordFor(3) looks.
    CachingInfo& record = m_cachingInfo[type >= 1 && type <= 4 ? type - 1 : 1];
    record.fixedHeaderSize = Common::StringToNumber<std::uint16_t>(controller->GetValueFor(names.header));
    record.bytesPerCacheLine = Common::StringToNumber<std::uint8_t>(controller->GetValueFor(names.bytesPerLine));
    record.maxCacheVolumeBits = Common::StringToNumber<std::uint8_t>(controller->GetValueFor(names.cacheBits));
    record.maxDataVolumeBits = Common::StringToNumber<std::uint8_t>(controller->GetValueFor(names.dataBits));
  }
  m_cachingMemoryAvailable =
      Common::StringToNumber<std::uint32_t>(controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE));
  m_cachingMemoryUsed = Common::StringToNumber<std::uint32_t>(controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_MEMORY_USED));
}

// Counts the cache lines that fit in the available memory after the fixed header. With 36,864
// available, a header of 4,096 and 128 per line, 32,768 / 128 gives 256 lines; with 1,048,576
// available the quotient is 8,160 and 512 is returned.
std::uint16_t WriteCreateLogicalDrive::CachingLineCount(std::uint8_t algorithm) {
  const CachingInfo& record = RecordFor(algorithm);
  // Guards the division below. The 0 carries through to both maximum sizes, which then allow no
  // volume.
  if (record.bytesPerCacheLine == 0) return 0;
  // The difference is taken in 32 bits: memory smaller than the header
  // wraps, and its quotient is capped like any other. The whole quotient
  // is capped, never first cut to 16 bits: cut, 8 MiB of caching memory at
  // 128 bytes a line (65536 lines) would hold none.
  const std::uint32_t lines = (m_cachingMemoryAvailable - record.fixedHeaderSize) / record.bytesPerCacheLine;
  return lines > kMaxCacheLines ? kMaxCacheLines : static_cast<std::uint16_t>(lines);
}

// Each line contributes one factor: 30 bits and 256 lines give 2^30 * 256 = 2^38. Unlike the cache
// volume size, this is not held to the memory available.
std::uint64_t WriteCreateLogicalDrive::MaxDataVolumeSize(std::uint8_t algorithm) {
  return SizeFactor(RecordFor(algorithm).maxDataVolumeBits) * CachingLineCount(algorithm);
}

// Takes the smaller of the product and twice the available memory. With 20 bits, 256 lines and
// 36,864 available, the product is 268,435,456 but the result is 73,728.
std::uint64_t WriteCreateLogicalDrive::MaxCacheVolumeSize(std::uint8_t algorithm) {
  const std::uint64_t size = SizeFactor(RecordFor(algorithm).maxCacheVolumeBits) * CachingLineCount(algorithm);
  // Doubled in 64 bits: in 32, 2 GiB of caching memory would double to 0
  // and allow no cache volume at all.
  const std::uint64_t doubled = std::uint64_t{m_cachingMemoryAvailable} * 2;
  return size > doubled ? doubled : size;
}

// Enhanced support is enough by itself, whatever the array holds. With plain support the array
// must be free of logical drives and have at least one data drive, all of them capable; spares may
// be absent, but one that is not capable rules the array out.
bool WriteCreateLogicalDrive::IsRapidParityInitializationUsable(Core::Device& array, Core::Device& controller) {
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED, AC::ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE))
    return true;
  return controller.HasAttributeAndIs(AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                                      AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE) &&
         HoldsNoLogicalDrive(array) && AllRpiCapable(array, A::ASSOCIATION_DATA_DRIVE, true) &&
         AllRpiCapable(array, A::ASSOCIATION_SPARE_DRIVE, false);
}

bool WriteCreateLogicalDrive::IsOverprovisioningUsable(Core::Device& array, Core::Device& controller,
                                                       std::uint8_t& out) {
  // Written before the tests, so the caller finds a defined value whether the answer is true or
  // false.
  out = 0;
  // The array's own interface text is compared with the physical-drive values, so a match on
  // either SSD kind is needed and other text gives false.
  const std::string interfaceText = array.GetValueFor(A::ATTR_NAME_INTERFACE);
  return HoldsNoLogicalDrive(array) &&
         (interfaceText == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interfaceText == PD::ATTR_VALUE_INTERFACE_SATA_SSD) &&
         controller.HasAttributeAndIs(AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED,
                                      AC::ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_TRUE);
}

// Rests on the mode the array itself reports; neither its drives nor its controller are consulted.
bool WriteCreateLogicalDrive::IsAcceleratedPathArray(Core::Device& array) {
  return array.HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
}

}  // namespace Operations
