#include "operations/config/drive_suitability.h"

#include "common/string_utils.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/config/drive_status_rules.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

std::uint64_t Number(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

}  // namespace

bool IsPhysicalDriveStatusUsable(const std::string& status) {
  return !IsDriveStatusRuledOut(status, DriveUse::kArrayPlace);
}

std::uint64_t GetRequiredBlocksPerDrive(const Common::shared_ptr<Core::Device>& array) {
  if (!array) return 0;
  std::uint64_t offset = 0;
  std::uint64_t blocks = 0;
  for (const Common::shared_ptr<Core::Device>& drive : FindLogicalDrives(array)) {
    const std::uint64_t at = Number(*drive, LD::ATTR_NAME_DATA_OFFSET);
    if (at < offset) continue;
    offset = at;
    blocks = Number(*drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE);
  }
  return offset + blocks;
}

std::uint64_t GetTargetBlocksPerDrive(const Common::shared_ptr<Core::Device>& array, bool used) {
  if (used) return GetRequiredBlocksPerDrive(array);
  if (!array) return 0;
  const std::uint64_t total = Number(*array, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  const std::uint64_t reserved = Common::StringToNumber<std::uint32_t>(array->GetValueFor(A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
  // Never wrapped: with reserved blocks above the total, a size near 2^64 would let every shrink fit.
  return reserved > total ? 0 : total - reserved;
}

std::uint64_t GetMinimumSpareDriveBlocks(const Common::shared_ptr<Core::Device>& array) {
  if (!array || !array->HasAssociation(A::ASSOCIATION_SPARE_DRIVE)) return kAllOnes;
  const Common::shared_ptr<Core::DeviceAssociation> spares = array->GetAssociation(A::ASSOCIATION_SPARE_DRIVE);
  std::uint64_t smallest = kAllOnes;
  if (!spares) return smallest;
  for (auto it = spares->Begin(); it != spares->End(); ++it) {
    if (!*it || !(*it)->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) continue;
    const std::uint64_t blocks = Number(**it, PD::ATTR_NAME_TOTAL_BLOCKS);
    if (blocks != 0 && blocks < smallest) smallest = blocks;
  }
  return smallest;
}

std::optional<std::uint64_t> GetUsableDriveBlocks(const Core::Device& drive) {
  if (!drive.HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) return std::nullopt;
  const std::uint64_t total = Number(drive, PD::ATTR_NAME_TOTAL_BLOCKS);
  const std::uint64_t reserved = Number(drive, PD::ATTR_NAME_RIS_BLOCKS);
  if (reserved > total) return std::nullopt;
  return total - reserved;
}

bool IsDriveCapacitySuitable(const Common::shared_ptr<Core::Device>& drive,
                             const Common::shared_ptr<Core::Device>& array) {
  return IsDriveCapacitySuitable(drive, GetRequiredBlocksPerDrive(array), GetMinimumSpareDriveBlocks(array));
}

bool IsDriveCapacitySuitable(const Common::shared_ptr<Core::Device>& drive, std::uint64_t needed,
                             std::uint64_t smallestSpare) {
  if (!drive) return false;
  // Both read as they are (a missing one is 0).
  const std::uint64_t total = Number(*drive, PD::ATTR_NAME_TOTAL_BLOCKS);
  const std::uint64_t reserved = Number(*drive, PD::ATTR_NAME_RIS_BLOCKS);
  // Reserved blocks above the total are never subtracted: a drive of 100
  // blocks reserving 200 (or one with no total reserving 32) would wrap to
  // nearly 2^64 usable blocks and fit any array without spares.
  if (reserved > total) return false;
  const std::uint64_t usable = total - reserved;
  return needed <= usable && usable <= smallestSpare;
}

}  // namespace Operations
