/*
 * Refreshes the progress of a logical drive that is rebuilding or transforming. The filter admits
 * drives that already carry the sizes and a blocks-left count; visit then drops the old progress,
 * senses the status afresh, and lets the new status text choose which percentages and counts to
 * publish. Progress values go both onto the drive and into the result, so a caller can use the
 * result alone. The status must be published before the choice is made, because the choice reads
 * it back from the drive.
 */
#include "operations/info/read_expand_rebuild_info.h"

#include <cstdint>
#include <optional>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/logical_drive_decoders.h"
#include "operations/info/logical_drive_fields.h"
#include "schema/drive_map_reader.h"

namespace Operations {
namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace D = LogicalDriveDecoders;
using ControllerInfo::AttributeWriter;

// Tells ReadDriveMapFromStructure where the replacement drives are marked in the status answer;
// visit needs just their count.
const Schema::DriveMapLayout kReplacementMap = {490, 4, LogicalDriveFields::kBigReplacementDriveMap, 16,
                                                LogicalDriveFields::kOffsetToExtendedReplacementDriveMap, 2};

class ReadExpandRebuildInfoFilter : public Core::Filter {
 public:
  // The block sizes are required because visit divides by them, and one of the two blocks-left
  // attributes because it shows that an earlier read found work under way. A null device is turned
  // down as not applicable.
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    const bool applies = device && device->HasAttribute(LD::ATTR_NAME_STATUS) &&
                         device->HasAttribute(LD::ATTR_NAME_BLOCKS_PER_DRIVE) &&
                         device->HasAttribute(LD::ATTR_NAME_USEABLE_BLOCKS) &&
                         (device->HasAttribute(LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND) ||
                          device->HasAttribute(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD));
    if (applies) return Core::FilterReturn();
    return Core::FilterReturn(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
  }
};

std::uint64_t Number(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

// On the drive, then in the result.
void PublishBoth(AttributeWriter& out, Core::OperationReturn& result, const char* name, const std::string& value) {
  out.Publish(name, value);
  // An empty value is kept out of the result, so a caller sees a missing attribute and not a blank
  // one.
  if (!value.empty()) result.SetAttribute(Core::Attribute(name, value));
}

}  // namespace

std::string ReadExpandRebuildInfo::nameImpl() const { return LD::OPERATION_READ_EXPAND_REBUILD_INFO; }

Common::shared_ptr<Core::Filter> ReadExpandRebuildInfo::pFilterImpl() const {
  return Core::SharedFilter<ReadExpandRebuildInfoFilter>();
}

Core::OperationReturn ReadExpandRebuildInfo::visit(Schema::LogicalDrive& drive) {
  AttributeWriter out(drive);
  // Old progress is removed before the command is sent. If the command fails, or the work has
  // finished since, no percentage from an earlier read is left on the drive.
  for (const char* name : {LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,
                           LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE,
                           LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE})
    out.Remove(name);
  SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> sense(Schema::LogicalDrive::GetDriveNumber(drive));
  // Progress changes between calls, so the answer must come from the controller and not from the
  // cache.
  sense.SetBypassCache(true);
  Core::OperationReturn result;
  if (!ExecuteAndRecordCommand(sense, drive, result)) return result;
  const StructureBytes status(sense.GetBuffer());
  out.Publish(LD::ATTR_NAME_STATUS, Schema::LogicalDrive::GetStatusText(*sense.GetBuffer().get()));
  // The same count serves rebuilds and expansions; the status decides below which of the two
  // attributes it is published as.
  const std::uint64_t left = BlocksLeftToRecover(sense.GetBuffer().bytes(), status.Size());
  const std::string leftText = std::to_string(left);
  const std::string now = drive.GetValueFor(LD::ATTR_NAME_STATUS);
  // A denominator of 0 gives the percentage "nan" (no valid percentage,
  // and the operation still succeeds); the blocks left still go out.
  if (now == LD::ATTR_VALUE_STATUS_RECOVERING) {
    DriveMap replacements(0);
    Schema::ReadDriveMapFromStructure(kReplacementMap, sense.GetBuffer().bytes(), status.Size(),
                                      MaxPhysicalDrivesOf(drive), replacements);
    const double percent = D::ProgressPercent(Number(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE), left);
    const auto tolerance = static_cast<std::uint16_t>(Number(drive, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE));
    // The fault-tolerance percentage depends on how many failures the drive is meant to survive,
    // how many replacements are in use and how far the rebuild is. It may have no value, and then
    // nothing is published for it.
    if (const auto restored = D::FaultTolerancePercent(tolerance, replacements.CountDrives(), percent))
      PublishBoth(out, result, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, D::PercentText(*restored));
    PublishBoth(out, result, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, D::PercentText(percent));
    PublishBoth(out, result, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, leftText);
  } else if (now == LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY) {
    // The rebuild is waiting to start, so it is shown as 0 percent and no blocks-left count is
    // given.
    PublishBoth(out, result, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, D::PercentText(0.0));
  } else if (now == LD::ATTR_VALUE_STATUS_EXPANDING || now == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
             now == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION) {
    // Here the total is the drive's useable blocks, while a rebuild is measured against the blocks
    // per drive. Rekeying and encryption migration share the expansion attributes.
    const double percent = D::ProgressPercent(Number(drive, LD::ATTR_NAME_USEABLE_BLOCKS), left);
    PublishBoth(out, result, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, D::PercentText(percent));
    PublishBoth(out, result, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, leftText);
  } else if (now == LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION) {
    PublishBoth(out, result, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, D::PercentText(0.0));
  }
  return result;
}

}  // namespace Operations
