#include "operations/diagnostic/pms_sample_decoder.h"

#include <cstring>

#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace Pms = Interface::DiagnosticMod::ArrayController;
namespace Composite = Interface::DiagnosticMod::AttributeComposite;

struct Field {
  std::uint32_t offset;
  const char* name;
};

const Field kHeaderFields[] = {
    {0, "ATTR_NAME_SAMPLE_INTERVAL"},
    {4, "ATTR_NAME_STRUCTURE_VERSION"},
    {8, "ATTR_NAME_VOLUME_MASK"},
    {12, "ATTR_NAME_PERCENT_BUSY"},
    {16, "ATTR_NAME_COMMAND_LIST_COUNT"},
    {20, "ATTR_NAME_COMMAND_LIST_LATENCY"},
    {24, "ATTR_NAME_PERCENT_ACTIVE"},
    {28, "ATTR_NAME_LOGICAL_REQUEST_COUNT"},
    {32, "ATTR_NAME_MAX_OUTSTANDING_CMD_LISTS"},
    {36, "ATTR_NAME_AVG_FREE_PHYSICAL_REQUESTS"},
    {40, "ATTR_NAME_AVG_FREE_LOGICAL_REQUESTS"},
    {44, "ATTR_NAME_AVG_FREE_TOTAL_XBUF_SECTORS"},
    {48, "ATTR_NAME_AVG_FREE_LARGEST_XBUF_SECTORS"},
    {52, "ATTR_NAME_AVG_FREE_PROCESSOR_RAM"},
    {56, "ATTR_NAME_AVG_LOCKED_STRIPES"},
    {60, "ATTR_NAME_AVG_LOCKED_STRIPES_WAITING"},
    {64, "ATTR_NAME_MAX_DMA_XFER_QUEUE_DEPTH"},
    {68, "ATTR_NAME_PERCENT_TIME_WAITING_FOR_DMA"},
    {92, "ATTR_NAME_AVG_WRITE_CACHE_SECTORS_AVAILABLE"},
    {96, "ATTR_NAME_AVG_DIRTY_CACHE_LINES"},
};

const Field kVolumeFields[] = {
    {0, "ATTR_NAME_LOGICAL_WRITES"},         {4, "ATTR_NAME_LOGICAL_READS"},
    {8, "ATTR_NAME_AVG_QUEUE_DEPTH"},        {12, "ATTR_NAME_CACHE_HITS"},
    {16, "ATTR_NAME_CACHE_MISSES"},          {20, "ATTR_NAME_READ_AHEAD_SECTOR_COUNT"},
    {24, "ATTR_NAME_SECTORS_READ"},          {28, "ATTR_NAME_SECTORS_WRITTEN"},
    {32, "ATTR_NAME_UNALIGNED_READS"},       {36, "ATTR_NAME_UNALIGNED_WRITES"},
    {40, "ATTR_NAME_NON_SEQ_READS"},         {44, "ATTR_NAME_NON_SEQ_WRITES"},
    {48, "ATTR_NAME_AVG_READ_LATENCY"},      {52, "ATTR_NAME_AVG_WRITE_LATENCY"},
    {56, "ATTR_NAME_MAX_REQUEST_LATENCY"},   {60, "ATTR_NAME_MAX_WRITE_REQUEST_LATENCY"},
    {64, "ATTR_NAME_POSTED_WRITES"},         {68, "ATTR_NAME_FLUSH_WRITE_REQUESTS"},
    {72, "ATTR_NAME_SECTORS_FLUSHED"},       {76, "ATTR_NAME_VOLUME_FLAGS"},
    {80, "ATTR_NAME_FLUSH_READ_REQUESTS"},   {84, "ATTR_NAME_COALESCED_REQUESTS"},
};

const Field kPhysicalFields[] = {
    {0, "ATTR_NAME_READ_REQUESTS"},
    {4, "ATTR_NAME_WRITE_REQUESTS"},
    {8, "ATTR_NAME_MAX_QUEUE_DEPTH"},
    {12, "ATTR_NAME_AVG_REQUEST_LATENCY"},
    {16, "ATTR_NAME_MAX_REQUEST_LATENCY"},
    {20, "ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS"},
    {24, "ATTR_NAME_PHYSICAL_FLAGS"},
};

// The size buckets of the request-count arrays.
const char* const kSizeBuckets[] = {"1_2",     "3_4",      "5_8",       "9_16",     "17_32",     "33_64",
                                    "65_128",  "129_256",  "257_512",   "513_1024", "1025_2048", "2048_"};

struct CountArray {
  std::uint32_t offset;
  const char* prefix;
  bool bySize;  // else by LBA zone, 16 entries
};

// The names are the prefix and the bucket: ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_1_2 to
// ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_2048_ (and the write ones), ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_0
// to ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_15.
const CountArray kVolumeArrays[] = {
    {96, "ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_", true},
    {144, "ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_", true},
    {192, "ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_", false},
    {256, "ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_", false},
};

void Put(RecordMap& map, const char* name, const StructureBytes& sample, std::size_t at) {
  map[name] = Core::AttributeValue(std::to_string(sample.U32(at)));
}

// Whether [offset, offset + length) lies inside the bytes received.
bool Inside(const PMSSampleInput& input, std::uint64_t offset, std::uint64_t length) {
  return offset + length <= input.size;
}

void AddVolumeFields(const StructureBytes& sample, std::size_t record, std::uint32_t length, RecordMap& map) {
  for (const Field& field : kVolumeFields)
    if (length > field.offset) Put(map, field.name, sample, record + field.offset);
  for (const CountArray& array : kVolumeArrays) {
    if (length <= array.offset) continue;
    const std::size_t entries = array.bySize ? std::size(kSizeBuckets) : 16;
    for (std::size_t k = 0; k < entries; ++k) {
      const std::string name = std::string(array.prefix) + (array.bySize ? kSizeBuckets[k] : std::to_string(k));
      Put(map, name.c_str(), sample, record + array.offset + 4 * k);
    }
  }
}

}  // namespace

RecordNode DecodePMSSample(const PMSSampleInput& input) {
  using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
  RecordMap header;
  header[ATTR_NAME_TYPE] =
      Core::AttributeValue::Of<const char*>(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  header[Composite::ATTR_NAME_ASSOCIATION] = MapValue(input.controllerKey);
  const StructureBytes sample(input.bytes, input.size);
  for (const Field& field : kHeaderFields)
    if (Inside(input, field.offset, 4)) Put(header, field.name, sample, field.offset);
  RecordNode root = NewRecordNode(Pms::ATTR_NAME_PMS_DATA, header);

  const PMSSampleLayout& layout = input.layout;
  for (std::uint32_t n = 0; n < input.maxLogical; ++n) {
    if (input.logicalDrives.count(std::to_string(n)) == 0) continue;
    RecordMap map;
    map[ATTR_NAME_TYPE] =
        Core::AttributeValue::Of<const char*>(Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeLogicalDriveKey(static_cast<std::uint16_t>(n)));
    if (layout.volumeLength != 0) {
      const std::uint64_t at = std::uint64_t{layout.volumeOffset} + std::uint64_t{n} * layout.volumeStride;
      if (!Inside(input, at, layout.volumeLength)) continue;
      AddVolumeFields(sample, at, layout.volumeLength, map);
    }
    root->AddChild(NewRecordNode(Pms::ATTR_NAME_PMS_VOLUME_DATA, map));
  }
  if (layout.physicalLength == 0) return root;
  for (std::uint32_t n = 0; n < input.maxPhysical; ++n) {
    if (input.physicalDrives.count(std::to_string(n)) == 0) continue;
    const std::uint64_t at = std::uint64_t{layout.physicalOffset} + std::uint64_t{n} * layout.physicalStride;
    if (!Inside(input, at, layout.physicalLength)) continue;
    RecordMap map;
    map[ATTR_NAME_TYPE] =
        Core::AttributeValue::Of<const char*>(Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeDeviceNumberKey(static_cast<std::uint16_t>(n)));
    for (const Field& field : kPhysicalFields)
      if (layout.physicalLength > field.offset) Put(map, field.name, sample, at + field.offset);
    root->AddChild(NewRecordNode(Pms::ATTR_NAME_PMS_PHYSICAL_DATA, map));
  }
  return root;
}

}  // namespace Operations
