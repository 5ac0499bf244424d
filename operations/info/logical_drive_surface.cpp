// The surface step of the logical-drive information read: the surface
// status (0x70) of the controller as the drive's surface-analysis counts
// and errors and its parity-initialization state and percentage. Only
// drives with parity (or without a RAID level) that have not failed get
// them.
#include <cstdint>
#include <string>

#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/logical_drive_decoders.h"
#include "operations/info/logical_drive_fields.h"
#include "operations/info/read_logical_drive_info.h"

namespace Operations {
namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace D = LogicalDriveDecoders;
using ControllerInfo::AttributeWriter;

constexpr std::size_t kPassTime = 270;
constexpr std::size_t kPassCount = 398;
constexpr std::size_t kBlocksReassigned = 590;
constexpr std::size_t kCurrentVolume = 1390;
constexpr std::size_t kInitializationPercentage = 1392;
constexpr std::size_t kOffsetToStatusWords = 1394;
constexpr std::size_t kOffsetToPassTime = 1398;
constexpr std::size_t kOffsetToPassCount = 1402;
constexpr std::size_t kOffsetToBlocksReassigned = 1410;
constexpr std::size_t kFixedStructureLength = 1430;
constexpr std::size_t kOffsetToInitializationPercent = 1442;
constexpr std::uint16_t kShortLimit = 32;

// Where element d of a per-drive array of width bytes lies: at its short
// place for up to 32 drives (when it has one), else at the offset the
// field at offsetField holds. None when the array would reach past the
// answer or d is beyond it.
std::optional<std::size_t> Element(const StructureBytes& bytes, std::optional<std::size_t> shortPlace,
                                   std::size_t offsetField, std::size_t width, std::uint16_t limit, std::uint16_t d) {
  if (d >= limit) return std::nullopt;
  std::uint64_t base = 0;
  if (limit <= kShortLimit && shortPlace) {
    base = *shortPlace;
  } else {
    base = bytes.U32(offsetField);
  }
  if (base + static_cast<std::uint64_t>(width) * limit > bytes.Size()) return std::nullopt;
  return static_cast<std::size_t>(base + width * d);
}

bool IsParityLess(const std::string& raid) {
  return raid == LD::ATTR_VALUE_RAID_0 || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10 ||
         raid == LD::ATTR_VALUE_RAID_1E || raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ;
}

}  // namespace

void ReadLogicalDriveInfo::PublishSurfaceStatusAttributes(Schema::LogicalDrive& drive,
                                                          const Common::copy_ptr<_SURFACE_STATUS>& surface) {
  AttributeWriter out(drive);
  for (const char* name : {LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME,
                           LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED,
                           LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR})
    out.Remove(name);
  if (IsParityLess(drive.GetValueFor(LD::ATTR_NAME_RAID)) ||
      drive.HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED))
    return;

  const StructureBytes bytes(surface);
  const std::uint16_t limit = MaxLogicalDrivesOf(drive);
  const std::uint16_t d = Schema::LogicalDrive::GetDriveNumber(drive);
  // The status words are always found through their offset field; a drive
  // whose word lies outside the answer gets no surface attributes.
  const auto statusAt = Element(bytes, std::nullopt, kOffsetToStatusWords, 2, limit, d);
  if (!statusAt) return;
  const auto status = static_cast<std::uint8_t>(bytes.U16(*statusAt) & 0xFF);

  if (const char* error = D::UncorrectedErrorText(status))
    out.Publish(LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR, error);
  if (D::ParityInitializationReportsPercent(status)) {
    if (bytes.U32(kFixedStructureLength) > kOffsetToInitializationPercent) {
      if (const auto at = Element(bytes, std::nullopt, kOffsetToInitializationPercent, 1, limit, d))
        out.Publish(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, std::to_string(bytes.U8(*at)));
    } else if (d == bytes.U16(kCurrentVolume)) {
      out.Publish(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, std::to_string(bytes.U8(kInitializationPercentage)));
    }
  }
  out.Publish(LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, D::ParityInitializationStatus(status));
  const struct {
    const char* name;
    std::size_t shortPlace;
    std::size_t offsetField;
  } counts[] = {{LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, kPassTime, kOffsetToPassTime},
                {LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, kPassCount, kOffsetToPassCount},
                {LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED, kBlocksReassigned, kOffsetToBlocksReassigned}};
  for (const auto& count : counts) {
    if (const auto at = Element(bytes, count.shortPlace, count.offsetField, 4, limit, d))
      out.Publish(count.name, std::to_string(bytes.U32(*at)));
  }
}

}  // namespace Operations
