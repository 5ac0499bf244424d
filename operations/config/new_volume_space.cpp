#include "operations/config/new_volume_space.h"

#include <algorithm>
#include <utility>

#include "common/string_utils.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "operations/config/virtual_array_rules.h"
#include "schema/array.h"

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
                     std::uint32_t dataDrives, std::uint64_t nextDataOffset, std::uint64_t freeBlocks) {
  // An alignment below 512 bytes (an attribute of "0") aligns to a block:
  // taken as 0 blocks, the rounding would divide by 0.
  const std::uint64_t unit = alignmentBytes / 512 == 0 ? 1 : alignmentBytes / 512;
  start = RoundUpToUnit(start, unit);
  if (start % unit != 0) return false;  // no multiple below 2^64
  // A volume placed before the next data offset, or a product past 64
  // bits, does not fit: wrapped, it would read as a small one that does.
  if (start < nextDataOffset) return false;
  const std::uint64_t behind = start - nextDataOffset;
  if (behind > UINT64_MAX - perDrive) return false;
  const std::uint64_t span = behind + perDrive;
  if (dataDrives != 0 && span > UINT64_MAX / dataDrives) return false;
  return dataDrives * span <= freeBlocks;
}

bool FitsInFreeSpace(Schema::Array& array, std::uint64_t& start, std::uint64_t perDrive,
                     std::uint32_t alignmentBytes) {
  const auto number = [&](const char* name) { return Common::StringToNumber<std::uint64_t>(array.GetValueFor(name)); };
  return FitsInFreeSpace(start, perDrive, alignmentBytes, array.GetDataDriveMap().CountDrives(),
                         number(Interface::StorageMod::Array::ATTR_NAME_NEXT_DATA_OFFSET),
                         number(Interface::StorageMod::Array::ATTR_NAME_FREE_BLOCKS));
}

}  // namespace Operations
