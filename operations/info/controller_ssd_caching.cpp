// SSD caching: whether the controller can use solid-state logical drives as
// a cache for other logical drives, whether that is switched on, for which
// RAID levels of cache volume, the feature version, the controller memory
// the caching may use and uses, and each caching algorithm's parameters.
// The memory report is sensed with a result of its own. Nothing is removed
// first: an attribute this read does not set keeps the value of an earlier
// read, except the memory sizes and algorithm records when the memory
// report fails (below).
#include "command/information_sense_commands.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/global_capability_mask.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::AttributeValue;

constexpr std::size_t kSsdCachingFeatures = 124;  // pbFeaturesSupported[6]
constexpr std::size_t kSsdCachingVersion = 125;   // pbFeaturesSupported[7]

namespace RamInfo {
constexpr std::size_t kValidDataLength = 0;
constexpr std::size_t kMemoryUsed = 3;
constexpr std::size_t kMemoryAvailable = 7;
constexpr std::size_t kFirstRecord = 11;
constexpr std::size_t kRecordSize = 7;
constexpr std::size_t kRecords = 4;
// bVersion and the two memory sizes come before the records.
constexpr std::size_t kBytesBeforeRecords = 9;
}  // namespace RamInfo

struct AlgorithmNames {
  const char* type;
  const char* bytesPerCacheLine;
  const char* fixedHeaderSize;
  const char* dataVolumesPerCacheVolume;
  const char* maxCacheVolumeBits;
  const char* maxDataVolumeBits;
};

const AlgorithmNames kAlgorithms[RamInfo::kRecords] = {
    {AC::ATTR_NAME_SSD_CACHING_ALGO0_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE,
     AC::ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE, AC::ATTR_NAME_SSD_CACHING_ALGO0_DATAVOLS_PER_CACHEVOL,
     AC::ATTR_NAME_SSD_CACHING_ALGO0_MAXCACHEVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS},
    {AC::ATTR_NAME_SSD_CACHING_ALGO1_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO1_BYTES_PER_CACHE_LINE,
     AC::ATTR_NAME_SSD_CACHING_ALGO1_FIXED_HEADER_SIZE, AC::ATTR_NAME_SSD_CACHING_ALGO1_DATAVOLS_PER_CACHEVOL,
     AC::ATTR_NAME_SSD_CACHING_ALGO1_MAXCACHEVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO1_MAXDATAVOL_BITS},
    {AC::ATTR_NAME_SSD_CACHING_ALGO2_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO2_BYTES_PER_CACHE_LINE,
     AC::ATTR_NAME_SSD_CACHING_ALGO2_FIXED_HEADER_SIZE, AC::ATTR_NAME_SSD_CACHING_ALGO2_DATAVOLS_PER_CACHEVOL,
     AC::ATTR_NAME_SSD_CACHING_ALGO2_MAXCACHEVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO2_MAXDATAVOL_BITS},
    {AC::ATTR_NAME_SSD_CACHING_ALGO3_TYPE, AC::ATTR_NAME_SSD_CACHING_ALGO3_BYTES_PER_CACHE_LINE,
     AC::ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE, AC::ATTR_NAME_SSD_CACHING_ALGO3_DATAVOLS_PER_CACHEVOL,
     AC::ATTR_NAME_SSD_CACHING_ALGO3_MAXCACHEVOL_BITS, AC::ATTR_NAME_SSD_CACHING_ALGO3_MAXDATAVOL_BITS},
};

}  // namespace

void PublishSsdCaching(Schema::ArrayController& controller, const StructureBytes& identify) {
  AttributeWriter out(controller, ControllerInfoGroup::kSsdCaching);
  const std::uint8_t features = identify.U8(kSsdCachingFeatures);
  const bool supported =
      Interface::StorageMod::GlobalCapabilityMaskClass::m_ZephcacheSupport && (features & 0x01) != 0;
  out.SetFlag(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, supported);
  out.SetFlag(AC::ATTR_NAME_SSD_CACHING_ENABLED, (features & 0x80) != 0);
  if (!supported) return;

  const std::uint8_t version = identify.U8(kSsdCachingVersion);
  const bool levels = version > 1;
  out.SetFlag(AC::ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, levels && (features & 0x02) != 0);
  out.SetFlag(AC::ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, levels && (features & 0x04) != 0);
  out.SetFlag(AC::ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, levels && (features & 0x08) != 0);
  out.SetFlag(AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, levels && (features & 0x10) != 0);
  out.Set(AC::ATTR_NAME_SSD_CACHING_VERSION, AttributeValue::Of<unsigned char>(version));

  Core::OperationReturn own;
  SenseControllerCacheRamInfo command;
  if (!ExecuteAndRecordCommand(command, controller, own) || !own.IsSuccess()) {
    // A failed read is never shown as a state: left in place, the memory
    // sizes and algorithm records of an earlier read would stand for this
    // read's (a controller whose memory report fails on the next
    // re-enumeration would keep reporting the memory in use before it).
    out.Remove(AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE);
    out.Remove(AC::ATTR_NAME_SSD_CACHING_MEMORY_USED);
    for (const AlgorithmNames& names : kAlgorithms)
      for (const char* name : {names.type, names.bytesPerCacheLine, names.fixedHeaderSize,
                               names.dataVolumesPerCacheVolume, names.maxCacheVolumeBits, names.maxDataVolumeBits})
        out.Remove(name);
    return;
  }
  const StructureBytes reply(command.GetBuffer());
  out.Set(AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, AttributeValue::Of<unsigned int>(reply.U32(RamInfo::kMemoryAvailable)));
  out.Set(AC::ATTR_NAME_SSD_CACHING_MEMORY_USED, AttributeValue::Of<unsigned int>(reply.U32(RamInfo::kMemoryUsed)));

  // A valid length too short for the fields before the records holds no
  // record (it must not wrap into a huge count).
  const std::size_t valid = reply.U16(RamInfo::kValidDataLength);
  const std::size_t records =
      valid < RamInfo::kBytesBeforeRecords ? 0 : (valid - RamInfo::kBytesBeforeRecords) / RamInfo::kRecordSize;
  for (std::size_t k = 0; k < records && k < RamInfo::kRecords; ++k) {
    const std::size_t at = RamInfo::kFirstRecord + k * RamInfo::kRecordSize;
    const AlgorithmNames& names = kAlgorithms[k];
    out.Set(names.type, AttributeValue::Of<unsigned char>(reply.U8(at)));
    out.Set(names.bytesPerCacheLine, AttributeValue::Of<unsigned char>(reply.U8(at + 1)));
    out.Set(names.fixedHeaderSize, AttributeValue::Of<unsigned short>(reply.U16(at + 2)));
    out.Set(names.dataVolumesPerCacheVolume, AttributeValue::Of<unsigned char>(reply.U8(at + 4)));
    out.Set(names.maxCacheVolumeBits, AttributeValue::Of<unsigned char>(reply.U8(at + 5)));
    out.Set(names.maxDataVolumeBits, AttributeValue::Of<unsigned char>(reply.U8(at + 6)));
  }
}

}  // namespace Operations::ControllerInfo
