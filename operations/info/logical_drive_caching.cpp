// The caching step of the logical-drive information read: whether the
// controller's cache serves the drive, its place in an SSD caching pair
// (cache LUN or primary LUN) with the pair's state, algorithm, policy and
// flush progress, and which acceleration the drive gets in the end.
#include <cstdint>
#include <optional>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/information_sense_commands.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/read_failures.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/logical_drive_decoders.h"
#include "operations/info/logical_drive_fields.h"
#include "operations/info/read_logical_drive_info.h"
#include "schema/drive_map_reader.h"

namespace Operations {
namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace F = LogicalDriveFields;
namespace D = LogicalDriveDecoders;
using ControllerInfo::AttributeWriter;
typedef Common::shared_ptr<Core::Device> Handle;

// The cache-disabled map of the cache configuration status: 4 bytes at 0
// for up to 32 logical drives, else at the offset held at byte 9.
const Schema::DriveMapLayout kCacheDisabledMap = {0, 4, 0, 4, 9, 2};

// LU_CACHE_STATS and LU_CACHE_SENSE.
constexpr std::size_t kCacheState = 3;
// The cache state and these two line counts are read from the statistics reply, the two policy
// bytes below from the settings reply. Offsets of one must not be used on the other.
constexpr std::size_t kDirtyCacheLines = 4;
constexpr std::size_t kStartingDirtyCacheLines = 108;
constexpr std::size_t kRequestedWritePolicy = 13;
constexpr std::size_t kWritePolicyReason = 14;
constexpr std::uint8_t kCacheStateDestroyed = 0x10;

// Bits of the record's caching byte. Both can be set at once, and the cache bit is then tested
// first, so 0x03 is taken as a cache LUN.
constexpr std::uint8_t kCacheLunBit = 0x01;
constexpr std::uint8_t kPrimaryLunBit = 0x02;
// The record's own length must exceed this for its caching fields to count when the controller
// does not report SSD caching support: a length of 268 is still no pair, 269 is enough.
constexpr std::uint32_t kLastFieldBeforeCaching = 268;

// Attributes cleared before the pair is looked at, so that a drive that has left its pair, or
// whose statistics can no longer be read, does not keep the values of an earlier read.
const char* const kCachingAttributes[] = {
    LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_NAME_PRIMARY_LUN,        LD::ATTR_NAME_CACHE_LUN,
    LD::ATTR_NAME_LU_CACHE_STATE,      LD::ATTR_NAME_CACHE_ALGORITHM,    LD::ATTR_NAME_CACHE_WRITE_POLICY,
    LD::ATTR_NAME_CACHE_LINE_SIZE,     LD::ATTR_NAME_DIRTY_CACHE_LINES,  LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES,
    LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT,
};

// The drive's own role in the pair; with kNone, PublishPair writes nothing.
enum class PairForm { kNone, kCache, kPrimary };

// Whether the array accelerator serves the drive; nothing when the cache
// configuration status could not be read, which tells neither.
std::optional<bool> AcceleratorEnabled(Schema::LogicalDrive& drive) {
  SenseControllerCommand<SenseControllerCacheConfigStatusTrait> status;
  BMICDevice& transport = drive;
  // An empty result lets the caller tell a failed read from a disabled accelerator.
  if (!status.Execute(&transport)) return std::nullopt;
  const StructureBytes bytes(status.GetBuffer());
  // The flag at byte 8 speaks for the whole controller and is tested before the map, which names
  // single drives.
  if (bytes.U8(8) != 0) return false;  // bDisableFlag
  DriveMap map(0);
  Schema::ReadDriveMapFromStructure(kCacheDisabledMap, status.GetBuffer().bytes(), bytes.Size(),
                                    MaxLogicalDrivesOf(drive), map);
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  // The map lists the disabled drives, so a clear bit means enabled. A number past its end is not
  // listed and counts as enabled too: drive 40 with a map of 32 gives true. The capacity test must
  // stand first to keep IsSet within the map.
  return number >= map.GetCapacity() || !map.IsSet(number);
}

// Both forms publish the same two numbers with the roles exchanged. For drive 2 paired with drive
// 1, the cache form gives primary LUN 1 and cache LUN 2, the primary form gives cache LUN 1 and
// primary LUN 2.
void PublishPair(AttributeWriter& out, PairForm form, std::uint16_t self, std::uint16_t other) {
  if (form == PairForm::kCache) {
    out.Publish(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
    out.Publish(LD::ATTR_NAME_PRIMARY_LUN, std::to_string(other));
    out.Publish(LD::ATTR_NAME_CACHE_LUN, std::to_string(self));
  } else if (form == PairForm::kPrimary) {
    out.Publish(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
    out.Publish(LD::ATTR_NAME_CACHE_LUN, std::to_string(other));
    out.Publish(LD::ATTR_NAME_PRIMARY_LUN, std::to_string(self));
  }
}

}  // namespace

// Works in three stages: the accelerator status, then the drive's role in a caching pair, then the
// kind of acceleration that follows from both. The local "primary" carries the result of the
// second stage to the third, so each branch that publishes a primary LUN has to set it.
void ReadLogicalDriveInfo::PublishCachingAttributes(Schema::LogicalDrive& drive,
                                                    const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config) {
  const StructureBytes bytes(config);
  AttributeWriter out(drive);
  // A failed read is told as such, never shown as a disabled accelerator.
  const std::optional<bool> accelerator = AcceleratorEnabled(drive);
  // The attribute and the failure mark change together: a good read publishes the one and clears
  // the other, a failed read does the reverse.
  if (accelerator) {
    out.Publish(LD::ATTR_NAME_ARRAY_ACCELERATOR,
                *accelerator ? LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED : LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED);
    Core::ClearReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_CACHE_STATUS);
  } else {
    out.Remove(LD::ATTR_NAME_ARRAY_ACCELERATOR);
    Core::MarkReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_CACHE_STATUS,
                          "The array accelerator status (SENSE CACHE CONFIGURATION STATUS)");
  }
  const Handle controller = FindParentArrayController(drive.GetSelf());
  // True only with a controller found, so the branches that need SSD caching support can use the
  // handle without a further null test.
  const bool ssdCaching =
      controller && controller->HasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
  // This comes before the branches, since each of them publishes just a part of these attributes.
  for (const char* name : kCachingAttributes) out.Remove(name);

  const std::uint16_t self = Schema::LogicalDrive::GetDriveNumber(drive);
  const std::uint16_t other = bytes.U16(F::kLuCacheOtherUnitNumber);
  const std::uint8_t bits = bytes.U8(F::kLuCacheBits);
  const char* policy = D::CacheWritePolicyText(bytes.U8(F::kLuCacheWritePolicy));
  bool primary = false;
  if (!ssdCaching) {
    // Without SSD caching support only the record tells; a record that
    // ends before the caching fields, or no caching bit, is no pair.
    if (bytes.U32(F::kConfigFixedStructureLength) <= kLastFieldBeforeCaching || bits == 0) {
      out.Publish(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE);
    } else if ((bits & (kCacheLunBit | kPrimaryLunBit)) != 0) {
      // Bits of 0x01 or 0x03 give the cache form, 0x02 the primary form. A byte with neither bit,
      // such as 0x04, does not get here and leaves the association unpublished.
      const PairForm form = (bits & kCacheLunBit) != 0 ? PairForm::kCache : PairForm::kPrimary;
      PublishPair(out, form, self, other);
      primary = form == PairForm::kPrimary;
      out.Publish(LD::ATTR_NAME_CACHE_WRITE_POLICY, policy);
    }
  } else if (bits == 0) {
    out.Publish(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE);
  } else {
    SenseControllerCacheConfigStatistics statistics(self);
    BMICDevice& transport = drive;
    // Stays false when the statistics cannot be read, so the role is then taken from the record's
    // bits alone.
    bool destroyed = false;
    if (statistics.Execute(&transport)) {
      const StructureBytes stats(statistics.GetBuffer());
      const std::uint8_t state = stats.U8(kCacheState);
      destroyed = state == kCacheStateDestroyed;
      out.Publish(LD::ATTR_NAME_LU_CACHE_STATE, D::LuCacheStateText(state));
      const std::uint32_t dirty = stats.U32(kDirtyCacheLines);
      if ((bits & (kCacheLunBit | kPrimaryLunBit)) != 0) out.Publish(LD::ATTR_NAME_DIRTY_CACHE_LINES, std::to_string(dirty));
      const std::uint32_t starting = stats.U32(kStartingDirtyCacheLines);
      // Empty when no starting count was reported, and then neither attribute is published. With
      // 1000 lines at the start and 250 still dirty the text is "0.750000".
      if (const auto fraction = D::FlushFraction(starting, dirty)) {
        out.Publish(LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES, std::to_string(starting));
        out.Publish(LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT, D::PercentText(*fraction));
      }
    }
    PairForm form = PairForm::kNone;
    // A destroyed pair is told from the primary bit on. With the cache bit alone (0x01) the drive
    // then has no pair left and the form stays kNone, while 0x02 still gives the primary form and
    // 0x03 the cache form.
    if (!destroyed) {
      form = (bits & kCacheLunBit) != 0 ? PairForm::kCache
             : (bits & kPrimaryLunBit) != 0 ? PairForm::kPrimary
                                            : PairForm::kNone;
    } else if ((bits & kPrimaryLunBit) != 0) {
      form = (bits & kCacheLunBit) != 0 ? PairForm::kCache : PairForm::kPrimary;
    }
    if (form != PairForm::kNone) {
      PublishPair(out, form, self, other);
      primary = form == PairForm::kPrimary;
      const char* algorithm = D::CacheAlgorithmText(bytes.U8(F::kLuCacheCachingAlgorithm));
      out.Publish(LD::ATTR_NAME_CACHE_WRITE_POLICY, policy);
      // With one role bit set the settings are asked of the cache LUN: a primary drive (0x02)
      // passes its partner's number, a cache drive (0x01) its own.
      SenseControllerCacheConfigSettings settings((bits & kPrimaryLunBit) != 0 ? other : self);
      // The command runs before the version is looked at. With version "1", or when the command
      // fails, the status and the requested policy are left out, while the policy from the record
      // has already been published.
      if (settings.Execute(&transport) && controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) != "1") {
        const StructureBytes sense(settings.GetBuffer());
        out.Publish(LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS, D::CacheWritePolicyStatusText(sense.U8(kWritePolicyReason)));
        out.Publish(LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED,
                    D::CacheWritePolicyRequestedText(sense.U8(kRequestedWritePolicy)));
      }
      out.Publish(LD::ATTR_NAME_CACHE_ALGORITHM, algorithm);
      out.Publish(LD::ATTR_NAME_CACHE_LINE_SIZE, std::to_string(bytes.U32(F::kCacheLineSizeBlocks)));
    }
  }

  // Without the accelerator's state only an SSD-cached drive's kind is known.
  if (!accelerator && !primary) {
    // Removed rather than left, or the kind found by an earlier read would stand beside an unknown
    // accelerator state.
    out.Remove(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR);
    return;
  }
  const char* kind = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED;
  // The order decides. An enabled accelerator on a drive that is not a primary LUN wins over the
  // bypass flag; for the others bypass wins over the SSD cache. A primary LUN with the bypass bit
  // thus gives I/O bypass, without it SSD cache, and a plain drive with the accelerator off and no
  // bypass keeps "all disabled". The value_or covers a failed status read, which gets this far for
  // a primary LUN only.
  if (accelerator.value_or(false) && !primary)
    kind = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE;
  else if ((bytes.U8(F::kMoreUnitFlags) & F::kMoreUnitIoBypass) != 0)
    kind = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS;
  else if (primary)
    kind = LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE;
  out.Publish(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, kind);
}

}  // namespace Operations
