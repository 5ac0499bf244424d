/*
 * Sends the cache-configuration sense for one controller, lets the shared frame turn the answer
 * into member records, then goes back to those records by member name and attaches what their
 * values mean. Raw values are read from the command's buffer by offset, so the command object has
 * to stay alive until the last annotation is made. The list of existing logical drives is gathered
 * once, up front, and serves both the fixed cache-disabled map and the extended one. The extended
 * map comes last and is the one part that builds a member record of its own.
 */
#include "operations/diagnostic/cache_config_status_dump.h"

#include <cstdint>
#include <string>

#include "command/controller_traits.h"
#include "common/compound_list.h"
#include "core/attributes/diagnosticmod_array_controller_records.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_values.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/device_finder.h"
#include "operations/diagnostic/controller_drive_lists.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/structure_bytes.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace DAC = Interface::DiagnosticMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;

constexpr char kStructure[] = "CACHE_CONFIG_STATUS";
// Byte offsets into the answer. A value is read by offset but its meaning is attached by member
// name, and nothing in the code ties the two together, so an offset and the name used with it in
// DumpCacheConfigStatus must be changed as a pair.
constexpr std::size_t kCacheDisabledMap = 0;
constexpr std::size_t kReadCacheSize = 4;
constexpr std::size_t kWriteCacheSize = 6;
constexpr std::size_t kDisableFlag = 8;
constexpr std::size_t kOffsetToExtendedMap = 9;
constexpr std::size_t kCacheFlags = 32;
constexpr std::size_t kDisableCode = 36;
constexpr std::size_t kTotalMemorySize = 38;
constexpr std::size_t kNvramLoadStatus = 216;
constexpr std::size_t kShiftFactor = 217;
constexpr std::size_t kNonBatteryBackedSize = 218;
constexpr std::size_t kTotalAvailableSize = 222;
// One bit per drive, so the fixed map takes 32 / 8 = 4 bytes and ends where kReadCacheSize begins.
// The same number is the limit above which an extended map is looked for.
constexpr std::uint16_t kBaseMapDrives = 32;

// Masks for the same bits that rows 1 and 2 of the flag table decode. Together they are 0x6, and
// either one is enough to make the disable code worth explaining.
constexpr std::uint32_t kTemporarilyDisabled = 1u << 1;
constexpr std::uint32_t kPermanentlyDisabled = 1u << 2;
constexpr std::uint8_t kNvramChecksumError = 0x40;

const char* const kInformational = Composite::ATTR_VALUE_STATUS_INFORMATIONAL;
const char* const kWarning = Composite::ATTR_VALUE_STATUS_WARNING;
const char* const kCritical = Composite::ATTR_VALUE_STATUS_CRITICAL;

// One row of the flag table. The bit is a shift count from the low end of the 32-bit flags word,
// not a mask, so it must stay below 32. Rows are visited in table order, which sets the order in
// which the bit records are appended.
struct CacheFlag {
  std::uint8_t bit;
  const char* meaning;
  const char* status;  // null for none
};

// Bits 18, 20 to 29 and 31 have no meaning of their own.
const CacheFlag kCacheFlagMeanings[] = {
    {0, DAC::ATTR_VALUE_CACHE_FLAG_CONFIGURED_AND_ENABLED_FOR_AT_LEAST_ONE_LOGICAL_DRIVE, nullptr},
    {1, DAC::ATTR_VALUE_CACHE_FLAG_TEMPORARILY_DISABLED, kWarning},
    {2, DAC::ATTR_VALUE_CACHE_FLAG_PERMANENTLY_DISABLED, kWarning},
    {3, DAC::ATTR_VALUE_CACHE_FLAG_VALID_DATA_FOUND_AT_RESET, kInformational},
    {4, DAC::ATTR_VALUE_CACHE_FLAG_POSSIBLE_DATA_LOSS_AT_RESET_DUE_TO_LOW_OR_FAILED_BATTERIES, kWarning},
    {5, DAC::ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FOUND_AT_RESET_FROM_DRIVE_MOVEMENT, kWarning},
    {6, DAC::ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FLUSHED_TO_DRIVES, kWarning},
    {7, DAC::ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_DISCARDED, kInformational},
    {8, DAC::ATTR_VALUE_CACHE_FLAG_DIRTY_CACHE_LINE_UNABLE_TO_FLUSH_TO_DRIVES, kWarning},
    {9, DAC::ATTR_VALUE_CACHE_FLAG_MAX_DIRTY_CACHE_LINES_NOT_FLUSHED_REACHED, kWarning},
    {10, DAC::ATTR_VALUE_CACHE_FLAG_CACHE_LINE_DISABLED_DUE_TO_ECC_ERRORS, kWarning},
    {11, DAC::ATTR_VALUE_CACHE_FLAG_DATA_IN_CACHE_LOST_FROM_NON_BATTERY_REASON, kWarning},
    {12, DAC::ATTR_VALUE_CACHE_FLAG_CACHE_CONFIGURATION_IN_THE_RIS_AUTOMATICALLY_RECONFIGURED, kInformational},
    {13, DAC::ATTR_VALUE_CACHE_FLAG_REDUNDANT_CONTROLLER_CACHE_AT_POWER_UP_TRANSFERRED_TO_THIS_CONTROLLER,
     kInformational},
    {14, DAC::ATTR_VALUE_CACHE_FLAG_HARDWARE_PROBLEM_WITH_BATTERY_STATUS_BIT, kWarning},
    {15, DAC::ATTR_VALUE_CACHE_FLAG_CPLD_INCOMPATIBLE_WITH_BBWC, kWarning},
    {16, DAC::ATTR_VALUE_CACHE_FLAG_FLASH_BACKED_CACHE_MODULE_ATTACHED, kInformational},
    {17, DAC::ATTR_VALUE_CACHE_FLAG_FLASH_MEMORY_COMPONENT_DETACHED, kInformational},
    {19, DAC::ATTR_VALUE_CACHE_FLAG_INCOMPATIBLE_CACHE_MODULE, kCritical},
    {30, DAC::ATTR_VALUE_CACHE_FLAG_DATA_LOSS_CHECK_DISABLE_CODE, kCritical},
};

Core::AttributeValue Text(const char* text) { return Core::AttributeValue::Of<const char*>(text); }

// One bit record per existing logical drive among the positions of the
// map, in ascending order: its array accelerator disabled when its bit is
// set.
void AppendAcceleratorRecords(const RecordNode& member, const DriveMap& bits, std::uint32_t positions,
                              const Common::CompoundList& numbers) {
  // The drive number is stored in 16 bits, so the loop stops at 65535 however large the map is.
  // Without that limit position 65536 would be cast to 0 and the low drives would be reported
  // twice.
  for (std::uint32_t n = 0; n < positions && n <= 0xFFFF; ++n) {
    // The list holds drive numbers as text, so the position is compared in decimal form. Bits for
    // drives that do not exist are skipped whatever their state.
    if (!numbers.contains(std::to_string(n))) continue;
    const auto number = static_cast<std::uint16_t>(n);
    RecordMap map;
    map[Composite::ATTR_NAME_VALUE] = UInt16Value(number);
    map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeLogicalDriveKey(number));
    map["ATTR_NAME_META_VALUE"] =
        MetaValue(LD::ATTR_NAME_ARRAY_ACCELERATOR, bits.IsSet(n) ? LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED
                                                                 : LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    member->AddChild(NewRecordNode("ATTR_NAME_BIT_POSITION", map));
  }
}

// Multiplies a 16-bit size field in 32-bit arithmetic and attaches the product as decimal text. A
// field of 512 becomes 1048576 with a multiplier of 2048 and 1024 with a multiplier of 2. The
// largest product, 65535 * 2048 = 134215680, still fits.
void AnnotateSize(const RecordNode& structure, const char* member, const char* meaning, std::uint16_t size,
                  std::uint32_t multiplier) {
  AnnotateRecord(FindChildByName(structure, member), "ATTR_NAME_META_VALUE",
                 MetaValue(std::string(meaning),
                           Core::AttributeValue(std::to_string(static_cast<std::uint32_t>(size) * multiplier))));
}

// The severity is a second annotation on the same record, so a null status leaves the meaning
// without one.
void AnnotateMeaning(const RecordNode& member, const char* name, const char* value, const char* status) {
  AnnotateRecord(member, "ATTR_NAME_META_VALUE", MetaValue(name, value));
  if (status != nullptr) AnnotateRecord(member, AC::ATTR_NAME_STATUS, Text(status));
}

// Sorts disable codes into critical and everything else. A code not listed falls through to false
// and is shown as a warning, so a new critical code has to be added here. Code 0 is in the list: a
// cache flagged as disabled with code 0 is reported as critical, while code 10 is a warning.
bool IsCriticalDisableCode(std::uint16_t code) {
  switch (code) {
    case 0: case 8: case 9: case 16: case 17: case 18: case 20: case 21: case 24: case 25:
    case 27: case 28: case 29: case 30: case 31: case 32: case 33:
      return true;
    default:
      return false;
  }
}

// The extended map, where it lies wholly inside what the controller sent.
void AppendExtendedMap(const std::uint8_t* bytes, std::size_t received, std::uint16_t maxLogicalDrives,
                       const RecordNode& structure, const Common::CompoundList& numbers) {
  // With 32 logical drives or fewer the fixed map already covers them all; 33 is the first limit
  // that gets past this line.
  if (maxLogicalDrives <= kBaseMapDrives) return;
  DriveMap map;
  // Checked before the member record is created, so an unreadable map leaves no half-filled record
  // in the tree.
  if (!CacheDisabledMapView::Read(bytes, received, maxLogicalDrives, map)) return;
  const auto length = static_cast<std::uint32_t>(map.GetByteCount());
  RecordNode member = NewRecordNode(Composite::ATTR_NAME_MEMBER);
  // Refers to the map inside the new record, so the assignments below fill that record in place.
  RecordMap& values = *MutableRecordMapOf(*member);
  values[Composite::ATTR_NAME_NAME] = Text("bExtendedCacheDisabledMap");
  values[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Text("BYTE []");
  // The field starts at the odd byte 9, so it is read through StructureBytes; a cast 16-bit
  // pointer would be misaligned.
  values["ATTR_NAME_OFFSET"] = UInt16Value(StructureBytes(bytes, received).U16(kOffsetToExtendedMap));
  // The size is given in drives, not bytes: a map of 16 bytes is recorded as 128. FormatBytes
  // below takes the byte length instead.
  values[Composite::ATTR_NAME_SIZE] = UInt32Value(length * 8);
  values[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(FormatBytes(map.GetBytes(), length));
  structure->AddChild(member);
  // Positions start again at 0, so an existing drive below 32 gets a bit record under both maps.
  AppendAcceleratorRecords(member, map, length * 8, numbers);
}

}  // namespace

void DumpCacheConfigStatus(BMICDevice& device, RecordNode parent) {
  const Common::CompoundList numbers = LogicalDriveNumbers(device);
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> command;
  const RecordNode structure = SenseStructureRecord(command, device, kStructure, parent);
  if (!structure) return;
  // Taken after the send because the command may by then hold a longer structure than it started
  // with. Both this pointer and the reader below look into the command's buffer.
  const std::uint8_t* bytes = command.GetBytes();
  const StructureBytes fields(bytes, command.GetBufferSize());

  AppendAcceleratorRecords(FindChildByName(structure, "dwCacheDisabledMap"),
                           DriveMap(bytes + kCacheDisabledMap, kBaseMapDrives / 8), kBaseMapDrives, numbers);

  // The shift factor is compared with 10, not shifted by.
  const std::uint32_t multiplier = bytes[kShiftFactor] == 10 ? 2048u : 2u;
  AnnotateSize(structure, "wReadCacheSize", AC::ATTR_NAME_CACHE_SIZE_READ, fields.U16(kReadCacheSize), multiplier);
  AnnotateSize(structure, "wWriteCacheSize", AC::ATTR_NAME_CACHE_SIZE_WRITE, fields.U16(kWriteCacheSize),
               multiplier);

  // The byte is a disable flag, so zero means enabled and any other value means disabled.
  const bool boardEnabled = bytes[kDisableFlag] == 0;
  AnnotateMeaning(FindChildByName(structure, "bDisableFlag"), DAC::ATTR_NAME_CACHE_BOARD,
                  boardEnabled ? DAC::ATTR_VALUE_CACHE_BOARD_ENABLED : DAC::ATTR_VALUE_CACHE_BOARD_DISABLED,
                  boardEnabled ? nullptr : kInformational);

  const std::uint32_t flags = fields.U32(kCacheFlags);
  const RecordNode flagMember = FindChildByName(structure, "dwCacheFlags");
  // Tests the rows one by one, so several flags can be reported together: 0x00010002 gives records
  // for bits 1 and 16. A set bit without a row, such as 18, adds nothing here.
  for (const CacheFlag& flag : kCacheFlagMeanings)
    if ((flags >> flag.bit & 1u) != 0)
      AppendBitRecord(flagMember, flag.bit, DAC::ATTR_NAME_CACHE_FLAG, flag.meaning, flag.status);

  // Outside these two states the code is left uninterpreted, though its member record from the
  // walk remains. Flags of 0x4 pass this test; flags of 0x1 do not.
  if ((flags & (kTemporarilyDisabled | kPermanentlyDisabled)) != 0) {
    const std::uint16_t code = fields.U16(kDisableCode);
    AnnotateMeaning(FindChildByName(structure, "wCacheDisableCode"), AC::ATTR_NAME_CACHE_DISABLE_CODE,
                    Schema::ArrayController::GetCacheDisableCodeText(code),
                    IsCriticalDisableCode(code) ? kCritical : kWarning);
  }

  AnnotateSize(structure, "wTotalMemorySize", AC::ATTR_NAME_CACHE_SIZE_TOTAL, fields.U16(kTotalMemorySize),
               multiplier);
  AnnotateSize(structure, "wNonBatteryBackedMemorySize", AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC,
               fields.U16(kNonBatteryBackedSize), multiplier);
  AnnotateSize(structure, "wTotalAvailableMemorySize", AC::ATTR_NAME_CACHE_SIZE_TOTAL,
               fields.U16(kTotalAvailableSize), multiplier);

  const std::uint8_t nvram = bytes[kNvramLoadStatus];
  // The checksum bit decides the case even when other bits are set: 0x41 reads as a checksum error
  // with a warning, 0x01 as a critical NVRAM failure, and 0 gets no annotation.
  if (nvram != 0) {
    const bool checksum = (nvram & kNvramChecksumError) != 0;
    AnnotateMeaning(FindChildByName(structure, "bNVRAMLoadStatus"), DAC::ATTR_NAME_NVRAM_LOAD_STATUS,
                    checksum ? DAC::ATTR_VALUE_NVRAM_LOAD_STATUS_CHECKSUM_ERROR
                             : DAC::ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE,
                    checksum ? kWarning : kCritical);
  }

  AppendExtendedMap(bytes, command.GetBufferSize(), device.GetMaxLogicalDrives(), structure, numbers);
}

}  // namespace Operations
