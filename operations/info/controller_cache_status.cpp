// The cache group of the controller information read: cache status and
// state, batteries and flash-backed cache (from CACHE CONFIG STATUS), the
// cache sizes, the transformation cache and the read/write ratio. Sizes
// count 512-byte blocks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/list.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using Core::AttributeValue;

// CACHE CONFIG STATUS offsets.
constexpr std::size_t kReadCacheSize = 4;
// Like the read size above, this is a raw 16-bit count that means nothing until Shifted has
// applied the factor at kShiftFactor.
constexpr std::size_t kWriteCacheSize = 6;
constexpr std::size_t kConfigurationFlags = 15;
constexpr std::size_t kCacheFlags = 32;
constexpr std::size_t kDisableCode = 36;
constexpr std::size_t kTotalMemorySize = 38;
constexpr std::size_t kBatteryCount = 40;
constexpr std::size_t kParityReadErrors = 44;
constexpr std::size_t kParityWriteErrors = 46;
// A 16-bit mask with one bit per battery; PublishCacheStatus turns each set bit into a battery
// number.
constexpr std::size_t kFailedBatteries = 208;
constexpr std::size_t kBoardPresent = 210;
// One shift count for four fields: the read, write, total and unbacked sizes. They can be compared
// or divided only once all of them have been shifted by it.
constexpr std::size_t kShiftFactor = 217;
constexpr std::size_t kNonBatteryBacked = 218;
constexpr std::size_t kCacheAutoRevision = 221;
constexpr std::size_t kPercentRead = 224;
constexpr std::size_t kPercentWrite = 225;
constexpr std::size_t kDefaultPercentRead = 226;
constexpr std::size_t kDefaultPercentWrite = 227;
constexpr std::size_t kSupportFlags = 230;
constexpr std::size_t kZoraderadaHardwareStatus = 248;

// Identify and subsystem offsets.
constexpr std::size_t kIdentifyControllerFlags = 41;
constexpr std::size_t kIdentifyYetMoreFlags = 184;
constexpr std::size_t kIdentifyEvenMoreFlags = 268;
// The value read here is compared with the two offsets below to decide whether those fields are
// published.
constexpr std::size_t kSubsystemTotalLength = 704;
constexpr std::size_t kSubsystemDataWidth = 1256;
constexpr std::size_t kSubsystemTransferRate = 1258;

// Cache flag bits.
constexpr std::uint32_t kConfigured = 1u << 0;
constexpr std::uint32_t kTemporarilyDisabled = 1u << 1;
constexpr std::uint32_t kPermanentlyDisabled = 1u << 2;
constexpr std::uint32_t kValidDataFound = 1u << 3;
constexpr std::uint32_t kLowBatteryDataLoss = 1u << 4;
constexpr std::uint32_t kFlashBackedInstalled = 1u << 16;
constexpr std::uint32_t kFlashMemoryDetached = 1u << 17;
constexpr std::uint32_t kIncompatibleModule = 1u << 19;
// Every bit that reports another error: 5-11, 13-15, 18, 20-31.
constexpr std::uint32_t kOtherErrors = 0xFFF4EFE0u;

// Surface analysis needs at least these firmware versions.
struct FirmwareThreshold {
  // Compared with the published controller name as a whole, so a name that differs in any
  // character matches no row.
  const char* controllerName;
  float version;
};
const FirmwareThreshold kSurfaceAnalysisFirmware[] = {
    {AC::ATTR_VALUE_CONTROLLER_NAME_C100, 1.74f},  {AC::ATTR_VALUE_CONTROLLER_NAME_C110, 1.74f},
    {AC::ATTR_VALUE_CONTROLLER_NAME_C200I, 5.18f}, {AC::ATTR_VALUE_CONTROLLER_NAME_C220I, 5.18f},
    {AC::ATTR_VALUE_CONTROLLER_NAME_C240E, 5.18f}, {AC::ATTR_VALUE_CONTROLLER_NAME_C400I, 5.18f},
    {AC::ATTR_VALUE_CONTROLLER_NAME_C420I, 2.02f},
};
// Below this version that model caps the transformation cache.
const FirmwareThreshold kTransformationCapFirmware = {AC::ATTR_VALUE_CONTROLLER_NAME_C420I, 1.22f};
// Models that report no cache ratio.
const char* const kNoRatioModels[] = {AC::ATTR_VALUE_CONTROLLER_NAME_T910, AC::ATTR_VALUE_CONTROLLER_NAME_T920};

// Upper limit of the published transformation cache size, applied after doubling: a base of 40000
// gives 80000 and is cut to 65535, unless the controller counts as uncapped.
constexpr std::uint32_t kTransformationCacheCap = 65535;

// Translates the disable code into a cache state. The out parameter is written on every call and
// is true for codes 0, 17 and 18 only; for those the caller also marks the controller as not OK.
// Codes without a case (9 to 11, 14 to 16, 19, and 34 upwards) fall to the default text.
const char* DisabledCacheState(std::uint16_t code, bool& problem) {
  problem = code == 0 || code == 17 || code == 18;
  switch (code) {
    case 0: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD;
    case 1: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES;
    case 2: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT;
    case 3: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES;
    case 4: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED;
    case 5: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS;
    case 6: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS;
    case 7: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER;
    case 8: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH;
    case 12: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_CAPACITOR_CHARGE_IS_LOW;
    case 13: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_FLASH_MEMORY_ERASING;
    case 17: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR;
    case 18: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR;
    case 20: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS;
    case 21: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST;
    case 22: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED;
    case 23: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES;
    case 24: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE;
    case 25: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES;
    case 26: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_CAPACITOR_NOT_ATTACHED;
    case 27: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_BACKUP_OPERATION_FAILED;
    case 28: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_RESTORE_OPERATION_FAILED;
    case 29: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_HARDWARE_FAILURE;
    case 30: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_CAPACITOR_CHARGE_FAILED;
    case 31: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE;
    case 32: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED;
    case 33: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR;
    default: return AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_YRN;
  }
}

// The value is widened to 32 bits before it is shifted, so 0x8000 with factor 1 gives 65536 rather
// than losing its top bit. The factor is taken modulo 32 because shifting a 32-bit value by 32 or
// more is undefined; a factor of 33 therefore shifts by 1.
std::uint32_t Shifted(std::uint16_t value, std::uint8_t factor) {
  return static_cast<std::uint32_t>(value) << (factor % 32);
}

// The memory that is not battery backed, and the rest. A controller that
// reports more unbacked memory than memory has none backed: the plain 32-bit
// difference would wrap (total 100, unbacked 200 would give 4294967096
// blocks of battery-backed cache, the cache would count as battery backed
// and the transformation cache would be sized from that count).
struct MemorySplit {
  std::uint32_t total;
  std::uint32_t nonBacked;
  std::uint32_t backed;
};
// Both counts get the same shift before they are subtracted. With a factor of 2, a total of 1024
// and 256 unbacked become 4096 and 1024, which leaves 3072 backed. The results are not yet
// doubled; callers do that when they publish a size.
MemorySplit SplitMemory(const StructureBytes& cache) {
  const std::uint8_t factor = cache.U8(kShiftFactor);
  MemorySplit split{Shifted(cache.U16(kTotalMemorySize), factor), Shifted(cache.U16(kNonBatteryBacked), factor), 0};
  split.backed = split.total > split.nonBacked ? split.total - split.nonBacked : 0;
  return split;
}

// Builds the value from its parts, so any pair of numbers yields a text: 35 and 65 give
// ATTR_VALUE_CACHE_RATIO_35_65. Nothing here checks that the two add up to 100.
std::string RatioText(unsigned read, unsigned write) {
  return "ATTR_VALUE_CACHE_RATIO_" + std::to_string(read) + "_" + std::to_string(write);
}

// Remainders 1 and 2 go down, 3 and 4 go up: 32 becomes 30 and 33 becomes 35. The cast cannot
// wrap, since the highest result, for 253 to 255, is 255.
std::uint8_t RoundToNearestFive(std::uint8_t value) {
  const unsigned remainder = value % 5u;
  return static_cast<std::uint8_t>(remainder <= 2 ? value - remainder : value + (5u - remainder));
}

}  // namespace

// Settles status and state in local variables first, letting later findings replace earlier ones,
// and publishes them once. Board, battery and size values follow. The order matters because
// PublishCacheSizes reads the battery status and the board presence back from the controller's
// attributes, so both have to be published before it is called.
void PublishCacheStatus(Schema::ArrayController& controller, const StructureBytes& cache,
                        const StructureBytes& identify, const StructureBytes& subsystem) {
  AttributeWriter out(controller, ControllerInfoGroup::kCache);
  out.Remove(AC::ATTR_NAME_CACHE_STATUS);
  out.Remove(AC::ATTR_NAME_CACHE_STATE);
  out.Remove(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM);
  std::string status = AC::ATTR_VALUE_CACHE_STATUS_OK;
  std::string state;
  bool dirty = false;

  // Both identify bits are needed before the auto revision and the hardware status are looked at;
  // otherwise dirty stays false. It also stays false when the logical drive count has not been
  // published yet, or when its text does not start with a non-zero number, as atoi then returns 0.
  if (identify.Bit(121, 1) && identify.Bit(121, 2)) {
    out.Publish(AC::ATTR_NAME_CACHE_AUTO_REVISION, AttributeValue::Of<unsigned char>(cache.U8(kCacheAutoRevision)));
    if (cache.Bit(kZoraderadaHardwareStatus + 2, 0) && controller.HasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT))
      dirty = std::atoi(controller.GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT).c_str()) != 0;
  }

  // Read outside the board check because the error bits further down are evaluated with or without
  // a board.
  const std::uint32_t flags = cache.U32(kCacheFlags);
  const bool board = cache.U8(kBoardPresent) != 0;
  if (board) {
    const bool disabled = (flags & (kTemporarilyDisabled | kPermanentlyDisabled)) != 0;
    out.Publish(AC::ATTR_NAME_CACHE_DISABLED, AttributeWriter::FlagValue(AC::ATTR_NAME_CACHE_DISABLED, disabled));
    // A configured cache keeps the status OK whatever disable bits it also
    // reports (CACHE_DISABLED above carries them); only an unconfigured one
    // is looked at for why it is disabled.
    if ((flags & kConfigured) == 0) {
      status = AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED;
      // Replaces the plain "not configured" with the kind of disabling. When both disable bits are
      // set, the permanent one wins.
      if (disabled) {
        status = (flags & kPermanentlyDisabled) != 0 ? AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED
                                                     : AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED;
        const std::uint16_t code = cache.U16(kDisableCode);
        // Code 0 would report a wrong board and mark the controller as not OK. With a dirty cache
        // that is skipped, and the dirty state assigned further down is what gets published.
        if (!(code == 0 && dirty)) {
          bool problem = false;
          const char* disabledState = DisabledCacheState(code, problem);
          if (problem) controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
          state = disabledState;
        }
      }
    }
  }

  // From here on each match overwrites the state found so far, so the order of these tests is
  // their priority, lowest first. Flags with both bit 3 and bit 4 set end as possible data loss,
  // and any of the other error bits replaces that again. Moving a test changes which condition the
  // user sees.
  if ((flags & kValidDataFound) != 0) state = AC::ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE;
  if ((flags & kLowBatteryDataLoss) != 0) state = AC::ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT;
  if ((flags & kOtherErrors) != 0) state = AC::ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_YRN;
  if ((flags & kIncompatibleModule) != 0) {
    state = AC::ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE;
    // The mark is made at once and is separate from the state text: it is set even if the dirty or
    // failsafe-speed state below replaces that text.
    controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED);
  }
  if ((flags & kFlashMemoryDetached) != 0)
    out.Publish(AC::ATTR_NAME_FLASH_MEMORY_DETACHED, AC::ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE);

  const bool canWait = cache.Bit(kSupportFlags, 2);
  out.SetFlag(AC::ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM, canWait);
  // Published only for firmware that has the ability; otherwise the attribute stays absent, as it
  // was removed at the start.
  if (canWait)
    out.Publish(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM,
                AttributeWriter::FlagValue(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM, cache.Bit(kConfigurationFlags, 2)));
  out.SetFlag(AC::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE, cache.Bit(kSupportFlags, 5));
  const bool flashBacked = ((identify.U32(kIdentifyYetMoreFlags) >> 31) & 1u) != 0;
  out.SetFlag(AC::ATTR_NAME_ZORADERADA_SUPPORTED, flashBacked);
  if (flashBacked)
    out.Publish(AC::ATTR_NAME_ZORADERADA_INSTALLED,
                AttributeWriter::FlagValue(AC::ATTR_NAME_ZORADERADA_INSTALLED, (flags & kFlashBackedInstalled) != 0));
  // Placed after the flag tests so that a dirty cache outranks them all. Only the failsafe-speed
  // state below can still replace it.
  if (dirty) state = AC::ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE;
  // Guards the reads of the field at kIdentifyEvenMoreFlags, here and in the branch without a
  // board. Keep it to the left of the && so that the field is not consulted when the identify data
  // does not carry it.
  const bool evenMore = HasEvenMoreControllerFlags(identify);
  if (evenMore && ((identify.U32(kIdentifyEvenMoreFlags) >> 27) & 1u) != 0)
    state = AC::ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED;
  // Without a board the status is still OK at this point, since only the board branch changes it;
  // the else branch below takes it away again.
  out.Publish(AC::ATTR_NAME_CACHE_STATUS, status);
  out.Publish(AC::ATTR_NAME_CACHE_STATE, state);

  // Cleared up front because not every path below writes them all: PublishCacheSizes can return
  // early or publish only some of the sizes, and the battery values need a board. Without this,
  // values from an earlier read would remain.
  for (const char* name : {AC::ATTR_NAME_CACHE_SIZE_READ, AC::ATTR_NAME_CACHE_SIZE_WRITE, AC::ATTR_NAME_CACHE_SIZE_TOTAL,
                           AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC,
                           AC::ATTR_NAME_CACHE_RATIO, AC::ATTR_NAME_BATTERY_PACK_COUNT, AC::ATTR_NAME_BATTERY_STATUS,
                           AC::ATTR_NAME_BATTERY_FAILED_LIST})
    out.Remove(name);

  if (board) {
    out.Publish(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE);
    const std::uint16_t batteries = cache.U16(kBatteryCount);
    out.Publish(AC::ATTR_NAME_BATTERY_PACK_COUNT, std::to_string(batteries));
    // Must come before the call to PublishCacheSizes, which takes the transformation cache size
    // from the cache only if this status reads OK.
    out.Publish(AC::ATTR_NAME_BATTERY_STATUS, GetBatteryStatus(cache));
    const std::uint16_t failed = cache.U16(kFailedBatteries);
    // The mask counts only if batteries are reported at all. A mask of 0x0005 publishes the list
    // 0, 2; with no failed battery the list stays absent.
    if (batteries != 0 && failed != 0) {
      Common::list<AttributeValue> list;
      for (unsigned bit = 0; bit < 16; ++bit)
        if (((failed >> bit) & 1u) != 0) list.push_back(AttributeValue::Of<unsigned char>(static_cast<unsigned char>(bit)));
      out.Set(AC::ATTR_NAME_BATTERY_FAILED_LIST, AttributeValue::Of<Common::list<AttributeValue>>(list));
    }
    PublishCacheSizes(controller, cache, identify);
    out.Publish(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, cache.Bit(kConfigurationFlags, 1)
                                                          ? LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED
                                                          : LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED);
    const std::uint32_t subsystemLength = subsystem.U32(kSubsystemTotalLength);
    // Each of the two fields is published only if the reported length goes past its offset: 1256
    // gives neither, 1258 gives the data width alone, and 1260 gives both.
    if (subsystem.Size() > 0 && subsystemLength > kSubsystemDataWidth) {
      out.Publish(AC::ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH,
                  AttributeValue::Of<unsigned short>(subsystem.U16(kSubsystemDataWidth)));
      if (subsystemLength > kSubsystemTransferRate)
        out.Publish(AC::ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE,
                    AttributeValue::Of<unsigned short>(subsystem.U16(kSubsystemTransferRate)));
    }
  } else {
    out.Publish(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE);
    out.Remove(AC::ATTR_NAME_CACHE_STATUS);
    // Without a board, sizes are published only for controllers with this bit. It is the same bit
    // that selects the read/write form in PublishCacheSizes, so no total is published on this
    // path.
    if (evenMore && ((identify.U32(kIdentifyEvenMoreFlags) >> 13) & 1u) != 0)
      PublishCacheSizes(controller, cache, identify);
    // Has to stay behind the call above, which sets the same attribute from its own calculation;
    // on this path the size derived from the cache word is the one that counts.
    out.Set(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, std::to_string(2u * controller.GetCacheWord()));
    out.SetFlag(AC::ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, controller.IsCacheBoardPresent());
  }
}

// Publishes nothing unless RAID mode is active or the controller has both a cache word and a cache
// board. It relies on attributes set earlier: battery status, board presence, firmware version and
// controller name.
void PublishCacheSizes(Schema::ArrayController& controller, const StructureBytes& cache,
                       const StructureBytes& identify) {
  if (!IsRaidModeActive(identify) && !(controller.HasCacheWord() && controller.IsCacheBoardPresent())) return;
  AttributeWriter out(controller, ControllerInfoGroup::kCache);
  if (cache.U8(kBoardPresent) != 0) {
    out.Publish(AC::ATTR_NAME_CACHE_PARITY_READ_ERRORS, std::to_string(cache.U16(kParityReadErrors)));
    out.Publish(AC::ATTR_NAME_CACHE_PARITY_WRITE_ERRORS, std::to_string(cache.U16(kParityWriteErrors)));
  }
  const std::uint8_t factor = cache.U8(kShiftFactor);
  // Doubling turns the shifted count into 512-byte blocks: a raw count of 100 with a factor of 3
  // is 800 and is published as 1600.
  const std::string readSize = std::to_string(2u * Shifted(cache.U16(kReadCacheSize), factor));
  const std::string writeSize = std::to_string(2u * Shifted(cache.U16(kWriteCacheSize), factor));
  const MemorySplit memory = SplitMemory(cache);
  // Controllers in this form get read and write sizes and no total. The others get the total, and
  // the two parts only under the condition below.
  const bool readWriteForm =
      HasEvenMoreControllerFlags(identify) && ((identify.U32(kIdentifyEvenMoreFlags) >> 13) & 1u) != 0;
  if (readWriteForm) {
    out.Publish(AC::ATTR_NAME_CACHE_SIZE_READ, readSize);
    out.Publish(AC::ATTR_NAME_CACHE_SIZE_WRITE, writeSize);
  } else {
    out.Publish(AC::ATTR_NAME_CACHE_SIZE_TOTAL, std::to_string(2u * memory.total));
    // The bytes are added as int, so 200 and 100 give 300 and do not wrap. Percentages of 25 and
    // 75 publish the total alone, while 40 and 50 add the read and write sizes.
    if (cache.U8(kPercentRead) + cache.U8(kPercentWrite) <= 98) {
      out.Publish(AC::ATTR_NAME_CACHE_SIZE_READ, readSize);
      out.Publish(AC::ATTR_NAME_CACHE_SIZE_WRITE, writeSize);
    }
  }
  out.Publish(AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, std::to_string(2u * memory.nonBacked));
  out.Publish(AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, std::to_string(2u * memory.backed));

  // Stays 0, and with it the transformation cache size, when batteries are present but their
  // status is not OK. With no batteries the cache word is used if a board is present. With good
  // batteries the cache word has precedence and the backed memory is the fallback.
  std::uint32_t base = 0;
  if (cache.U16(kBatteryCount) == 0) {
    base = controller.IsCacheBoardPresent() ? controller.GetCacheWord() : 0;
  } else if (controller.HasAttributeAndIs(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK)) {
    base = controller.HasCacheWord() ? controller.GetCacheWord() : memory.backed;
  }
  // Lifting the cap takes the identify bit and a board, where either the published attribute or
  // the controller's own answer is enough for the board.
  bool uncapped = identify.Bit(kIdentifyControllerFlags, 2) &&
                  (controller.HasAttributeAndIs(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE) ||
                   controller.IsCacheBoardPresent());
  const std::string firmware = controller.GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION);
  const std::string name = controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
  // Comes after the capability test so that old firmware on this one model brings the cap back
  // even if the identify bit is set.
  if (name == kTransformationCapFirmware.controllerName && IsVersionBelow(firmware, kTransformationCapFirmware.version))
    uncapped = false;
  // Stays false for a model without a row in the table, so such a controller is never told to
  // update.
  bool surfaceUpdate = false;
  for (const FirmwareThreshold& row : kSurfaceAnalysisFirmware)
    if (name == row.controllerName) surfaceUpdate = IsVersionBelow(firmware, row.version);
  out.SetFlag(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, surfaceUpdate);
  std::uint32_t transformation = 2u * base;
  if (transformation > kTransformationCacheCap && !uncapped) transformation = kTransformationCacheCap;
  out.Set(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, std::to_string(transformation));
  out.SetFlag(AC::ATTR_NAME_CACHE_HAS_BBWC, memory.backed != 0);

  // Leaves before the ratio is worked out, so these models get neither the default nor the current
  // ratio from this call.
  for (const char* model : kNoRatioModels)
    if (name == model) return;
  PublishCacheRatio(controller, identify, cache);
}

// Works out the default ratio first and then uses it as the current one unless logical drives are
// configured. In that case the reported percentages decide if they add up to 100, and otherwise
// the cache sizes do.
void PublishCacheRatio(Schema::ArrayController& controller, const StructureBytes& identify,
                       const StructureBytes& cache) {
  AttributeWriter out(controller, ControllerInfoGroup::kCache);
  const MemorySplit memory = SplitMemory(cache);
  std::string defaultRatio = AC::ATTR_VALUE_CACHE_RATIO_50_50;
  const std::uint8_t defaultRead = cache.U8(kDefaultPercentRead);
  const std::uint8_t defaultWrite = cache.U8(kDefaultPercentWrite);
  // Nothing is battery backed, so the default is all read. This also holds when both counts are 0.
  if (memory.total == memory.nonBacked) {
    defaultRatio = AC::ATTR_VALUE_CACHE_RATIO_100_0;
  } else if (defaultRead != 0 || defaultWrite != 0) {
    defaultRatio = RatioText(defaultRead, defaultWrite);
  }
  out.Set(AC::ATTR_NAME_DEFAULT_CACHE_RATIO, defaultRatio);

  std::string ratio = defaultRatio;
  const std::uint8_t readPercent = cache.U8(kPercentRead);
  const std::uint8_t writePercent = cache.U8(kPercentWrite);
  if (ConfiguredLogicalDriveCount(identify) != 0) {
    // Percentages that add up are taken as they are, without rounding to steps of five.
    if (readPercent + writePercent == 100) {
      ratio = RatioText(readPercent, writePercent);
    } else {
      const std::uint8_t factor = cache.U8(kShiftFactor);
      // Held in 64 bits because the share multiplies by 100 before it divides; in 32 bits that
      // product would wrap for any size above 42949672.
      const std::uint64_t read = Shifted(cache.U16(kReadCacheSize), factor);
      const std::uint64_t write = Shifted(cache.U16(kWriteCacheSize), factor);
      if ((read == 0 && write == 0) || memory.total == 0) {
        // Nothing to divide by when no memory is reported: all read.
        ratio = AC::ATTR_VALUE_CACHE_RATIO_100_0;
      } else {
        // The division truncates and the result is then rounded to a step of five. With a total of
        // 1024, a read size of 256 gives 25, and a write size of 700 gives 68, which becomes 70.
        // Each share is rounded on its own, so the pair need not add up to 100.
        const auto share = [&](std::uint64_t part) {
          return RoundToNearestFive(static_cast<std::uint8_t>(part * 100u / memory.total));
        };
        ratio = RatioText(share(read), share(write));
      }
    }
  }
  out.Publish(AC::ATTR_NAME_CACHE_RATIO, ratio);
}

}  // namespace Operations::ControllerInfo
