// The controller's tuning and policy settings from its parameter block,
// the port-mode summary of a mixed-mode controller, the support flags of
// the identify data these settings depend on, the surface analysis and the
// monitor and performance delay. With no logical drive configured the
// controller's values mean nothing yet, so the defaults are published.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "common/bytes.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/framework/operation_helpers.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/read_array_controller_info.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

namespace Id {
constexpr std::size_t kMoreControllerFlags = 145;
constexpr std::size_t kYetMoreFlags = 184;
// Read only after HasEvenMoreControllerFlags has confirmed that the identify data reaches this
// far.
constexpr std::size_t kEvenMoreFlags = 268;
}  // namespace Id

namespace Params {
constexpr std::size_t kControllerConfigurationFlags = 5;
constexpr std::size_t kQueueDepth = 6;
constexpr std::size_t kElevatorState = 10;
constexpr std::size_t kRebuildPriority = 14;
constexpr std::size_t kExpandPriority = 15;
constexpr std::size_t kPostPromptTimeout = 120;
constexpr std::size_t kDriveConfigurationFlags = 125;
// The boot LUN fields adjoin: 156 + 16 = 172 starts the second, and 172 + 16 = 188 is where the
// length word starts.
constexpr std::size_t kPrimaryBootLun = 156;
constexpr std::size_t kSecondaryBootLun = 172;
constexpr std::size_t kBootLunSize = 16;
// The length the parameter data states for itself; fields behind it, such as the flags at 196, are
// checked against it before they are believed.
constexpr std::size_t kTotalStructureLength = 188;
constexpr std::size_t kMoreConfigFlags = 196;
constexpr std::size_t kMoreNvramFlags = 200;
constexpr std::size_t kElevatorLatencySetting = 204;
}  // namespace Params

namespace Subsystem {
constexpr std::size_t kInternalPortCount = 492;
constexpr std::size_t kExternalPortCount = 493;
// Eight entries of 32 bytes fill 256 bytes, so the internal array ends at 964, exactly where the
// external one begins.
constexpr std::size_t kInternalPortInfo = 708;
constexpr std::size_t kExternalPortInfo = 964;
constexpr std::size_t kPortEntrySize = 32;
constexpr std::size_t kPortEntries = 8;
constexpr std::size_t kConnectionMode = 9;
constexpr std::uint8_t kModeNotReported = 0xFF;
}  // namespace Subsystem

namespace Surface {
constexpr std::size_t kSurfaceDelay = 100;
constexpr std::size_t kFixedStructureLength = 1430;
constexpr std::size_t kMaxParallelScanLimit = 1446;
constexpr std::size_t kCurrentParallelScanLimit = 1447;
}  // namespace Surface

constexpr std::size_t kMnpDelay = 4;

// Bit 0 is the lowest. The bit number must stay below 32, as a larger shift is undefined.
bool BitOf(std::uint32_t word, unsigned bit) { return ((word >> bit) & 1u) != 0; }

std::string Decimal(unsigned value) { return std::to_string(value); }

// The bytes as upper-case hexadecimal digits, in buffer order
// (`Operations::JoinBytes` with the empty separator).
std::string HexDigits(const StructureBytes& bytes, std::size_t offset, std::size_t length) {
  std::size_t available = 0;
  // Span reports how many bytes it can give, and that count, not the requested length, goes to
  // JoinBytes, so the digits cover only bytes the buffer has.
  const unsigned char* field = bytes.Span(offset, length, available);
  return Common::JoinBytes(field, available, "");
}

std::string QueueDepth(std::uint16_t code) {
  const std::map<std::uint16_t, const char*> depths = {
      {2, AC::ATTR_VALUE_QUEUE_DEPTH_2},   {4, AC::ATTR_VALUE_QUEUE_DEPTH_4},
      {8, AC::ATTR_VALUE_QUEUE_DEPTH_8},   {16, AC::ATTR_VALUE_QUEUE_DEPTH_16},
      {32, AC::ATTR_VALUE_QUEUE_DEPTH_32}, {0xFFFF, AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC}};
  // A code outside the table, such as 64, gives an empty text. Publish does not write it, so the
  // attribute then keeps what it held before.
  const auto it = depths.find(code);
  return it == depths.end() ? std::string() : std::string(it->second);
}

const char* LatencySetting(std::uint16_t code) {
  // The position in the table is the code in the parameter data, so the order must not change and
  // new settings go at the end.
  static const char* const kSettings[] = {AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT,
                                          AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250,
                                          AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100,
                                          AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50,
                                          AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30,
                                          AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10};
  // Codes from 6 up read as the default setting, so this text, unlike that of QueueDepth, is never
  // missing for an unlisted code.
  return code < std::size(kSettings) ? kSettings[code] : kSettings[0];
}

// The controller mode that the port modes add up to. Entries are walked
// internal then external, each array bounded by the entries it holds; the
// walk stops at the first entry whose mode differs from the first reported.
void PublishPortModeSummary(AttributeWriter& out, const StructureBytes& subsystem) {
  // Indexed by mode, for modes 0 to 2 only.
  unsigned counts[3] = {0, 0, 0};
  std::uint8_t reference = Subsystem::kModeNotReported;
  bool allMatch = true;
  const struct {
    std::size_t count, entries;
  } arrays[] = {{Subsystem::kInternalPortCount, Subsystem::kInternalPortInfo},
                {Subsystem::kExternalPortCount, Subsystem::kExternalPortInfo}};
  for (const auto& ports : arrays) {
    // The count byte comes from the controller and is capped at eight. A ninth internal entry
    // would be read at 708 + 8 * 32 = 964, which is the first external port.
    const std::size_t count = std::min<std::size_t>(subsystem.U8(ports.count), Subsystem::kPortEntries);
    for (std::size_t i = 0; i < count && allMatch; ++i) {
      // For the second external port this reads the byte at 964 + 32 + 9 = 1005.
      const std::uint8_t mode = subsystem.U8(ports.entries + i * Subsystem::kPortEntrySize + Subsystem::kConnectionMode);
      // The reference carries over from the internal to the external ports, so both arrays are
      // held to the same mode. An entry of 0xFF leaves it unset, and the next port may supply it.
      if (reference == Subsystem::kModeNotReported) reference = mode;
      // Ports that report no mode match everything: 0, 0xFF, 0 is still a full match.
      const bool matches = mode == Subsystem::kModeNotReported || reference == Subsystem::kModeNotReported ||
                           mode == reference;
      // The entry is counted before the walk can stop on it. With modes 0 and 1 the counts become
      // 1 and 1, which yields mixed below; counting only matching ports would yield mode 0. The
      // bound also keeps 0xFF and other large values from indexing past the array.
      if (mode <= 2) ++counts[mode];
      if (!matches) allMatch = false;
    }
    // After a mismatch the external ports are not visited, so the counts are enough to choose a
    // mode but are not port totals.
    if (!allMatch) break;
  }
  out.Publish(AC::ATTR_NAME_ALL_PORTS_MATCH,
              allMatch ? AC::ATTR_VALUE_ALL_PORTS_MATCH_TRUE : AC::ATTR_VALUE_ALL_PORTS_MATCH_FALSE);
  // Mixed stands unless mode 0 or mode 1 is the only one counted. Modes 1, 1, 0xFF give HBA; ports
  // that all report 2, or no reported mode at all, leave mixed.
  const char* mode = AC::ATTR_VALUE_CONTROLLER_MODE_MIXED;
  if (counts[0] > 0 && counts[1] == 0 && counts[2] == 0) mode = AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX;
  if (counts[0] == 0 && counts[1] > 0 && counts[2] == 0) mode = AC::ATTR_VALUE_CONTROLLER_MODE_HBA;
  // This replaces the mixed value that PublishControllerMode wrote for the same controller, so
  // this group has to run after the mode group, and both groups must list the attribute or the
  // ownership check fails in debug builds.
  out.Publish(AC::ATTR_NAME_CONTROLLER_MODE, mode);
}

}  // namespace

// Besides its buffers this reads support attributes already on the controller, such as the
// mixed-mode flag that PublishControllerMode writes, so the groups that publish them must run
// first. Settings that do not apply are mostly left unwritten instead of being given a default.
void PublishControllerParameters(Schema::ArrayController& controller, const StructureBytes& identify,
                                 const StructureBytes& parameters, const StructureBytes& subsystem) {
  AttributeWriter out(controller, ControllerInfoGroup::kParameters);
  const bool raidMode = IsRaidModeActive(identify);
  const bool cachePresent = IsCachePresent(controller);
  // Without the field the word is taken as 0, so the support flags drawn from it below are
  // published as false instead of keeping older values.
  const std::uint32_t evenMore = HasEvenMoreControllerFlags(identify) ? identify.U32(Id::kEvenMoreFlags) : 0;
  const std::uint8_t configFlags = parameters.U8(Params::kControllerConfigurationFlags);
  const std::uint8_t driveFlags = parameters.U8(Params::kDriveConfigurationFlags);
  auto isTrue = [&controller](const char* name) { return controller.IsTrue(name); };

  if (isTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) PublishPortModeSummary(out, subsystem);
  // The tests of n > 0 below choose between the controller's bit and the default. Settings further
  // down, such as request coalescing and the SMART error policy, follow their bits whatever n is.
  const std::uint16_t n = ConfiguredLogicalDriveCount(identify);
  out.Publish(AC::ATTR_NAME_POST_PROMPT_TIMEOUT, ByteToString(parameters.U8(Params::kPostPromptTimeout)));

  if (raidMode) {
    if (cachePresent)
      out.Publish(AC::ATTR_NAME_EXPAND_PRIORITY,
                  Schema::ArrayController::GetExpandPriorityText(n, parameters.U8(Params::kExpandPriority)));
    out.Publish(AC::ATTR_NAME_REBUILD_PRIORITY,
                Schema::ArrayController::GetRebuildPriorityText(isTrue(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED), n,
                                                                parameters.U8(Params::kRebuildPriority)));
    // The byte works in reverse: non-zero means sorting is disabled. With no logical drive it is
    // ignored and sorting shows as enabled.
    out.Publish(AC::ATTR_NAME_ELEVATOR_SORT, n > 0 && parameters.U8(Params::kElevatorState) != 0
                                                 ? AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED
                                                 : AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED);
    if (isTrue(AC::ATTR_NAME_VOD_SUPPORTED)) {
      out.Publish(AC::ATTR_NAME_QUEUE_DEPTH, n == 0 ? std::string(AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC)
                                                    : QueueDepth(parameters.U16(Params::kQueueDepth)));
      // This policy and the next share one flag byte: with a logical drive configured, 0x08
      // enables degraded performance optimization and leaves inconsistency repair disabled, and
      // 0x04 does the opposite.
      out.Publish(AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
                  n > 0 && BitOf(configFlags, 3) ? AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED
                                                 : AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED);
      out.Publish(AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY,
                  n > 0 && BitOf(configFlags, 2) ? AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED
                                                 : AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED);
    }
  }

  // The two identify flags have opposite senses: bit 14 of the word at 184 must be clear and bit 5
  // of the flags at 145 must be set. If either test fails, the attribute is not touched.
  if (!BitOf(identify.U32(Id::kYetMoreFlags), 14) && identify.Bit(Id::kMoreControllerFlags, 5))
    out.Publish(AC::ATTR_NAME_DRIVE_WRITE_CACHE, n > 0 && BitOf(driveFlags, 0) ? AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED
                                                                               : AC::ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED);

  // These three are written again only under the conditions below, so they are removed first.
  // Otherwise a controller that has left RAID mode, or whose firmware no longer reports the
  // support, would still show the values of an earlier read.
  out.Remove(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION);
  out.Remove(AC::ATTR_NAME_RAID1_WRITE_BUFFERING);
  out.Remove(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING);

  if (raidMode) {
    // Bit 4 is used in two words: in evenMore it says the firmware can control the notification,
    // in configFlags whether it is switched on. The setting is published only with the support.
    out.SetFlag(AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL, BitOf(evenMore, 4));
    if (BitOf(evenMore, 4))
      out.Publish(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
                  AttributeWriter::FlagValue(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
                                             BitOf(configFlags, 4)));
    // The bit switches coalescing off.
    out.Publish(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING,
                AttributeWriter::FlagValue(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, !BitOf(configFlags, 7)));
    // Support and configurability are separate bits. An evenMore of 0x20 publishes buffering as
    // supported but not configurable, and the present state, bit 6 of configFlags, is still shown.
    out.SetFlag(AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING, BitOf(evenMore, 5));
    out.SetFlag(AC::ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING, BitOf(evenMore, 6));
    if (BitOf(evenMore, 5))
      out.Publish(AC::ATTR_NAME_RAID1_WRITE_BUFFERING,
                  AttributeWriter::FlagValue(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, BitOf(configFlags, 6)));
    out.SetFlag(AC::ATTR_NAME_HAS_SPLITCACHE, BitOf(evenMore, 13));
  }
  // Stands outside the RAID-mode blocks, so it is written in every mode.
  out.SetFlag(AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT, BitOf(evenMore, 14));

  if (isTrue(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED)) {
    out.Publish(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, HexDigits(parameters, Params::kPrimaryBootLun, Params::kBootLunSize));
    out.Publish(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY,
                HexDigits(parameters, Params::kSecondaryBootLun, Params::kBootLunSize));
  }

  if (raidMode) {
    out.SetFlag(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, BitOf(evenMore, 15));
    // Needs no support bit, unlike the spare rebuild setting after it, which shares the flag byte.
    // A driveFlags of 0x40 enables this one and, where predictive rebuild is supported, publishes
    // that as disabled.
    out.Publish(AC::ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, BitOf(driveFlags, 6)
                                                                 ? AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED
                                                                 : AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED);
    if (BitOf(evenMore, 15))
      out.Set(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, BitOf(driveFlags, 7) ? AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED
                                                                           : AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED);
    if (isTrue(AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED))
      out.Publish(AC::ATTR_NAME_RIGHT_PHYS_ENABLED,
                  AttributeWriter::FlagValue(AC::ATTR_NAME_RIGHT_PHYS_ENABLED, parameters.Bit(Params::kMoreNvramFlags, 5)));
    if (isTrue(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED))
      out.Publish(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
                  LatencySetting(parameters.U16(Params::kElevatorLatencySetting)));
    if (cachePresent) {
      // The length is tested before the flags at 196 are used: a block of 196 bytes ends just
      // before them and reads as automatic, while one of 200 bytes lets bit 2 decide.
      const bool manual = parameters.U32(Params::kTotalStructureLength) > Params::kMoreConfigFlags &&
                          BitOf(parameters.U32(Params::kMoreConfigFlags), 2);
      out.Publish(AC::ATTR_NAME_CURRENT_REBUILD_MODE,
                  manual ? AC::ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL : AC::ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC);
    }
  }
}

void PublishSurfaceAnalysis(Schema::ArrayController& controller, const StructureBytes& identify,
                            const StructureBytes& surface) {
  AttributeWriter out(controller, ControllerInfoGroup::kSurfaceAnalysis);
  // Removed ahead of the early return, so a controller whose identify data has bit 11 set shows no
  // delay or scan counts from an earlier read. It also clears the counts when parallel scanning is
  // no longer reported, since they are written only in that case.
  out.Remove(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY);
  out.Remove(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED);
  out.Remove(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT);
  out.Remove(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT);
  if (BitOf(identify.U32(Id::kYetMoreFlags), 11)) return;

  // Tenths of a second.
  const std::uint16_t delay = surface.U16(Surface::kSurfaceDelay);
  out.Publish(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, Decimal(delay));
  // Whole seconds, rounded down: a delay of 15 gives "1" here, and a delay of 1 gives "0". The
  // extended attribute above keeps the exact tenths.
  out.Publish(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, Decimal(delay / 10u));
  // Only a delay of exactly one tenth counts as aggressive; 0 does not.
  out.Publish(AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE,
              AttributeWriter::FlagValue(AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE, delay == 1));
  const std::uint8_t maximum = surface.U8(Surface::kMaxParallelScanLimit);
  // The length must pass the offset of the current limit, the later of the two bytes, so 1448 is
  // the smallest length that covers both. The maximum is read beforehand but has no effect unless
  // this holds, and a maximum of 1 means no parallel scanning.
  const bool parallel = surface.U32(Surface::kFixedStructureLength) > Surface::kCurrentParallelScanLimit && maximum > 1;
  out.Publish(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED,
              AttributeWriter::FlagValue(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, parallel));
  if (parallel) {
    out.Publish(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT,
                ByteToString(surface.U8(Surface::kCurrentParallelScanLimit)));
    out.Publish(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, ByteToString(maximum));
  }
}

// The word at offset 4 of mnp is used only when at least one logical drive is configured. With
// none, mnp is not read and MNP_DEFAULT is published.
void PublishMNPDelay(Schema::ArrayController& controller, const StructureBytes& identify, const StructureBytes& mnp) {
  AttributeWriter out(controller, ControllerInfoGroup::kMonitorDelay);
  // Removed before the support test, so a controller without that support ends up with no delay
  // attribute instead of an old one.
  out.Remove(AC::ATTR_NAME_MNP_DELAY);
  if (!controller.IsTrue(AC::ATTR_NAME_VOD_SUPPORTED)) return;
  // Minutes.
  const unsigned delay = ConfiguredLogicalDriveCount(identify) > 0 ? mnp.U16(kMnpDelay) : ReadArrayControllerInfo::MNP_DEFAULT;
  out.Publish(AC::ATTR_NAME_MNP_DELAY, Decimal(delay));
}

}  // namespace Operations::ControllerInfo
