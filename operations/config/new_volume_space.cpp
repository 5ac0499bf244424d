#include "operations/config/new_volume_space.h"

#include <algorithm>
#include <utility>

#include "common/string_utils.h"
#include "core/attributes/storagemod_logical_drive.h"

namespace Operations {

void FindFreeDriveNumbers(const DeviceList& drives, std::vector<std::uint16_t>& out, std::uint16_t count,
                          std::uint32_t limit) {
  // The drives in ascending number order, a drive without a number first:
  // the walk below then gives the lowest numbers not in use, whatever
  // order the tree lists the drives in. A number text that is no number
  // is left out: walked, it would never match, and every later number,
  // those in use too, would be handed out again.
  std::vector<std::pair<bool, std::uint32_t>> ordered;
  for (const Common::shared_ptr<Core::Device>& drive : drives) {
    if (!drive->HasAttribute(Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER)) {
      ordered.push_back({false, 0});
      continue;
    }
    std::uint32_t number = 0;
    const std::string text = drive->GetValueFor(Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER);
    if (Common::TryStringToNumberStrict(text, number)) ordered.push_back({true, number});
  }
  std::stable_sort(ordered.begin(), ordered.end());
  // A drive without a number counts as holding the candidate it meets. A
  // number listed twice is passed over: met again, it would stall the walk
  // like a text that is no number.
  auto next = ordered.begin();
  for (std::uint32_t candidate = 0; count > 0 && candidate < limit && candidate <= 0xFFFF; ++candidate) {
    while (next != ordered.end() && next->first && next->second < candidate) ++next;
    if (next != ordered.end() && (!next->first || next->second == candidate)) {
      ++next;
      continue;
    }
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
