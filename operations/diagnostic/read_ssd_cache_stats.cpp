/*
 * Reads the SSD cache counters of a logical drive in a caching pair and turns one fixed-layout
 * reply into attributes of the operation's result. The filter admits a drive only when its parent
 * controller supports SSD caching and the drive is a cache or primary LUN. The visit picks the LUN
 * to ask for, sends the sense, and sets or clears the drive's read-failure mark by the outcome.
 * Only after a successful sense does it decode the reply, with the same routine run once over the
 * read offsets and once over the write offsets.
 */
#include "operations/diagnostic/read_ssd_cache_stats.h"

#include <cstring>

#include "command/information_sense_commands.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_logical_drive.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/filter.h"
#include "core/read_failures.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace DLD = Interface::DiagnosticMod::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

// LU_CACHE_STATS, little-endian and packed.
constexpr std::size_t kValidDataLength = 0;
// The comparison is strict: a valid length of 98 is still the short form, and 99 is the first that
// selects the supplied fields.
constexpr std::uint16_t kLongestShortForm = 98;  // above: totals and locked counts supplied
// Must cover the highest offset in kRead and kWrite plus the eight bytes of that counter: 100 + 8
// = 108.
constexpr std::size_t kFieldsLength = 108;       // through the last counter, at 100

// Byte offsets of one direction's 64-bit counters, then the attribute names they are published
// under. Both tables are filled by position, so a new member needs its value at the same place in
// each. The total comes before the locked count among the offsets but after it among the names.
struct Direction {
  std::size_t hits, doLoad, loading, skip, total, locked;
  const char *hitsName, *doLoadName, *loadingName, *skipName, *lockedName, *totalName, *rateName;
};

// The four leading counters are contiguous, but the later fields alternate between directions:
// totals at 76 and 84, locked counts at 92 and 100.
const Direction kRead = {8,  16, 24, 32, 76, 92,
                         DLD::ATTR_NAME_READ_CACHE_HITS,          DLD::ATTR_NAME_READ_CACHE_MISSES_DO_LOAD,
                         DLD::ATTR_NAME_READ_CACHE_MISSES_LOADING, DLD::ATTR_NAME_READ_CACHE_MISSES_SKIP,
                         DLD::ATTR_NAME_READ_CACHE_MISSES_LOCKED,  DLD::ATTR_NAME_READ_CACHE_MISSES_TOTAL,
                         DLD::ATTR_NAME_READ_CACHE_HIT_RATE};
const Direction kWrite = {40, 48, 56, 64, 84, 100,
                          DLD::ATTR_NAME_WRITE_CACHE_HITS,          DLD::ATTR_NAME_WRITE_CACHE_MISSES_DO_LOAD,
                          DLD::ATTR_NAME_WRITE_CACHE_MISSES_LOADING, DLD::ATTR_NAME_WRITE_CACHE_MISSES_SKIP,
                          DLD::ATTR_NAME_WRITE_CACHE_MISSES_LOCKED,  DLD::ATTR_NAME_WRITE_CACHE_MISSES_TOTAL,
                          DLD::ATTR_NAME_WRITE_CACHE_HIT_RATE};

void PublishCount(Core::OperationReturn& result, const char* name, std::uint64_t value) {
  PublishAttribute(result, Core::Attribute(name, Core::AttributeValue::Of<std::uint64_t>(value)));
}

// The total counts misses only; hits stay apart and join it just for the rate.
void PublishDirection(const StructureBytes& reply, bool supplied, const Direction& d, Core::OperationReturn& result) {
  const std::uint64_t hits = reply.U64(d.hits);
  const std::uint64_t doLoad = reply.U64(d.doLoad);
  const std::uint64_t loading = reply.U64(d.loading);
  const std::uint64_t skip = reply.U64(d.skip);
  PublishCount(result, d.hitsName, hits);
  PublishCount(result, d.doLoadName, doLoad);
  PublishCount(result, d.loadingName, loading);
  PublishCount(result, d.skipName, skip);
  // This sum stands only for the short form, which has no locked count to add or publish: misses
  // of 60, 30 and 10 give 100.
  std::uint64_t total = doLoad + loading + skip;
  if (supplied) {
    PublishCount(result, d.lockedName, reply.U64(d.locked));
    total = reply.U64(d.total);
  }
  PublishCount(result, d.totalName, total);
  // A direction without traffic gets its counts but no rate attribute, which also keeps 0 / 0 out
  // of the division.
  if (hits + total == 0) return;
  // Both counts are widened to double first, since an integer division would drop the fraction:
  // 900 hits and 100 misses give 90.0.
  const double rate = static_cast<double>(hits) / (static_cast<double>(hits) + static_cast<double>(total)) * 100.0;
  PublishAttribute(result, Core::Attribute(d.rateName, Core::AttributeValue::Of<double>(rate)));
}

class ReadSSDCacheStatsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    // A null device is passed on as a null controller, so the test below turns it away and the
    // later calls on device are reached only with one.
    const Common::shared_ptr<Core::Device> controller = device ? FindParentArrayController(device) : device;
    if (!controller || !controller->HasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                      AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE)) {
      result.SetUnavailableReason(
          Interface::DiagnosticMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED);
      return result;
    }
    // Either role of the pair qualifies; a drive that matches neither is reported as not
    // applicable.
    if (!device->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) &&
        !device->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

}  // namespace

std::string ReadSSDCacheStats::nameImpl() const { return DLD::OPERATION_READ_SSD_CACHE_STATS; }

Common::shared_ptr<Core::Filter> ReadSSDCacheStats::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadSSDCacheStatsFilter());
}

// Sends nothing itself. The reply must hold at least the 108 bytes viewed here, and its one valid
// length decides the form for both directions.
void ReadSSDCacheStats::PublishStatistics(const std::uint8_t* reply, Core::OperationReturn& result) {
  const StructureBytes bytes(reply, kFieldsLength);
  const bool supplied = bytes.U16(kValidDataLength) > kLongestShortForm;
  PublishDirection(bytes, supplied, kRead, result);
  PublishDirection(bytes, supplied, kWrite, result);
}

Core::OperationReturn ReadSSDCacheStats::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // The drive's own number is what the cache LUN asks with; a primary LUN has it replaced below.
  std::uint16_t lun = Schema::LogicalDrive::GetDriveNumber(drive);
  if (drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
    // The cache LUN's number, read as a leading decimal number (none: 0).
    const int number = Common::StringToNumber(drive.GetValueFor(LD::ATTR_NAME_CACHE_LUN));
    lun = static_cast<std::uint16_t>(number);
  }
  SenseControllerCacheConfigStatistics sense(lun);
  // Counters move between reads, so a stored reply could repeat old figures.
  sense.SetBypassCache(true);
  // A refused sense fails the read with its status, and the drive carries
  // the failed read until a sense succeeds again: returned as a success
  // without counters, a cache LUN the controller refuses ("ctrl slot=0 ld 4
  // show detail" on actions-lab.json, the pair's cache LUN number changed to
  // one it does not have) had the show print "Read Cache Hit Rate: 0" and
  // "Write Cache Hit Rate: 0" for counters never read, and end with exit
  // status 0 (a failure reported as success). The show reports the mark
  // after the drive's lines and ends with code 1.
  if (!ExecuteAndRecordCommand(sense, drive, result)) {
    Core::MarkReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_SSD_CACHE_STATISTICS,
                          "The SSD cache statistics (SENSE CACHE CONFIGURATION STATUS)");
    return result;
  }
  // Cleared on success so that the mark of an earlier refused sense does not outlive it.
  Core::ClearReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_SSD_CACHE_STATISTICS);
  PublishStatistics(sense.GetBytes(), result);
  return result;
}

}  // namespace Operations
