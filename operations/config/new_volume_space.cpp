#include "operations/config/new_volume_space.h"

#include <set>

#include "common/string_utils.h"
#include "core/attributes/storagemod_logical_drive.h"

namespace Operations {

void FindFreeDriveNumbers(const DeviceList& drives, std::vector<std::uint16_t>& out, std::uint16_t count,
                          std::uint32_t limit) {
  std::set<std::uint32_t> used;
  for (const Common::shared_ptr<Core::Device>& drive : drives) {
    std::uint32_t number = 0;
    const std::string text = drive->GetValueFor(Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER);
    if (!text.empty() && Common::TryStringToNumberStrict(text, number)) used.insert(number);
  }
  for (std::uint32_t candidate = 0; count > 0 && candidate < limit && candidate <= 0xFFFF; ++candidate) {
    if (used.count(candidate) != 0) continue;
    out.push_back(static_cast<std::uint16_t>(candidate));
    --count;
  }
}

bool FitsInFreeSpace(std::uint64_t& start, std::uint64_t perDrive, std::uint32_t alignmentBytes,
                     std::uint32_t blockBytes, const std::vector<VolumeExtent>& taken, std::uint64_t end) {
  if (perDrive == 0 || blockBytes == 0) return false;
  const std::uint64_t unit = alignmentBytes / blockBytes == 0 ? 1 : alignmentBytes / blockBytes;
  std::uint64_t aligned = start;
  if (aligned % unit != 0) {
    const std::uint64_t raise = unit - aligned % unit;
    if (aligned > UINT64_MAX - raise) return false;
    aligned += raise;
  }
  if (aligned > end || perDrive > end - aligned) return false;
  const std::uint64_t last = aligned + perDrive;  // one past the new extent
  for (const VolumeExtent& other : taken) {
    if (other.blocks == 0) continue;
    const bool before = last <= other.offset;
    const bool after = other.blocks <= UINT64_MAX - other.offset && aligned >= other.offset + other.blocks;
    if (!before && !after) return false;
  }
  start = aligned;
  return true;
}

}  // namespace Operations
