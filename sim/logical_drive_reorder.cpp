/*
 * Turns the block into a table of slot numbers, collects the slots whose entry differs from their
 * own index, and renumbers drives only when exactly two such slots trade places. Every check runs
 * before the first write to the controller. One pass over the arrays then changes both the drives'
 * numbers and the references held in their JSON details.
 */
#include "sim/logical_drive_reorder.h"

#include <vector>

#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kBlockLength = 512;
constexpr std::size_t kByteTableSlots = 32;
constexpr std::size_t kOffsetToExtendedUnitNumber = 32;
constexpr std::size_t kMaximumLogicalDevices = 34;
constexpr std::size_t kTotalStructureLength = 36;
constexpr std::size_t kFixedStructureLength = 40;
constexpr std::size_t kFixedLength = 44;

bool AllZero(const std::uint8_t* p, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (p[i] != 0) return false;
  return true;
}

// The new number of each slot, or nothing when the block is malformed.
bool ReadTable(const std::uint8_t* p, std::size_t slots, std::vector<std::uint16_t>& table) {
  table.assign(slots, 0);
  if (slots <= kByteTableSlots) {
    // With 8 slots, bytes 8 to 43 must be zero, so a nonzero entry past the last slot refuses the
    // block.
    if (!AllZero(p, slots, kFixedLength)) return false;
    for (std::size_t i = 0; i < slots; ++i) table[i] = p[i];
    return true;
  }
  // For 64 slots the structure length must be 2 x 64 + 44 = 172. The last test keeps the table
  // inside the block, which allows at most 234 slots.
  if (!AllZero(p, 0, kOffsetToExtendedUnitNumber) || Bytes::Get16(p, kOffsetToExtendedUnitNumber) != kFixedLength ||
      Bytes::Get16(p, kMaximumLogicalDevices) != slots ||
      Bytes::Get32(p, kTotalStructureLength) != 2 * slots + kFixedLength ||
      Bytes::Get32(p, kFixedStructureLength) != kFixedLength || kFixedLength + 2 * slots > kBlockLength)
    return false;
  for (std::size_t i = 0; i < slots; ++i) table[i] = Bytes::Get16(p, kFixedLength + 2 * i);
  return true;
}

bool IsConfigured(const Controller& controller, std::uint16_t number) {
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number) return true;
  return false;
}

void Swap(nlohmann::json& object, const char* key, std::uint16_t a, std::uint16_t b) {
  // A missing key or a value not stored as unsigned is left alone. The uint16_t written back is
  // stored as unsigned, so a later swap still recognises it.
  if (!object.is_object() || !object.contains(key) || !object[key].is_number_unsigned()) return;
  const auto value = object[key].get<std::uint16_t>();
  if (value == a) object[key] = b;
  else if (value == b) object[key] = a;
}

}  // namespace

bool ApplyReorderLogicalDrives(Controller& controller, const std::uint8_t* block, std::size_t length) {
  const std::size_t slots = controller.limits.maxLogicalDrives;
  std::vector<std::uint16_t> table;
  // The length test must precede ReadTable, which does no bounds check against length.
  if (block == nullptr || length < kBlockLength || slots == 0 || !ReadTable(block, slots, table)) return false;
  std::vector<std::uint16_t> moved;
  for (std::size_t i = 0; i < slots; ++i)
    if (table[i] != i) moved.push_back(static_cast<std::uint16_t>(i));
  if (moved.empty()) return true;
  const std::uint16_t a = moved.size() == 2 ? moved[0] : 0;
  const std::uint16_t b = moved.size() == 2 ? moved[1] : 0;
  // Entries 3 to 5 and 5 to 3 pass; 3 to 5 and 5 to 7 also move two slots but are refused.
  if (moved.size() != 2 || table[a] != b || table[b] != a) return false;
  if (!IsConfigured(controller, a) && !IsConfigured(controller, b)) return false;
  for (Array& array : controller.arrays) {
    for (LogicalDrive& drive : array.logicalDrives) {
      // The else matters: a second plain if would see the new number b and turn it back into a.
      if (drive.number == a) drive.number = b;
      else if (drive.number == b) drive.number = a;
      auto details = drive.extra.find("details");
      if (details == drive.extra.end()) continue;
      Swap(*details, "otherVolume", a, b);
      auto caching = details->find("ssdCaching");
      if (caching != details->end()) Swap(*caching, "other", a, b);
    }
  }
  return true;
}

}  // namespace Sim
