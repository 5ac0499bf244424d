/*
 * Moves block contents between the hex text under a drive's "blocks" key and its simulated volume,
 * in both directions. AddressOf and BytesOf parse one entry for every path: CheckBlocks turns
 * their failure into an error text, while SeedBlocks and KeepWrittenBlocks pass over the entry.
 * After a command, KeepVolumeWrites takes the written range from the volume, and KeepWrittenBlocks
 * reads those blocks back and rewrites their entries through PutEntry. The volume must therefore
 * already hold the new data when the entries are made.
 */
#include "sim/logical_drive_blocks.h"

#include <string>
#include <vector>

#include "sim/json_values.h"
#include "sim/logical_drive_structures.h"

namespace Sim {

namespace {

constexpr char kBlocksKey[] = "blocks";
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The block address an entry's key names; false for a key of another form.
// One address has one key: decimal digits without a leading zero, so that
// a write kept under the address cannot leave a second entry beside it.
bool AddressOf(const std::string& key, std::uint64_t& address) {
  // Eighteen digits stay below 2^64, so std::stoull cannot overflow, and the digit test keeps
  // signs and spaces from it. "0" passes; "007" and "" do not.
  if (key.empty() || key.size() > 18 || key.find_first_not_of("0123456789") != std::string::npos ||
      (key.size() > 1 && key[0] == '0'))
    return false;
  address = std::stoull(key);
  return true;
}

// The bytes an entry's hex digits give; false for any other text.
bool BytesOf(const nlohmann::json& value, std::vector<std::uint8_t>& bytes) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.empty() || text.size() % 2 != 0) return false;
  // The caller's buffer is reused between entries. After a false return it may hold the bytes
  // before the bad pair, so it counts only after true. "0aFF" gives 0x0A and 0xFF.
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

// Rounds up, since a partly given block still counts as covered: with 512-byte blocks, 512 bytes
// cover 1 and 513 cover 2.
std::uint64_t BlocksCovered(std::size_t bytes, std::uint32_t blockSize) { return (bytes + blockSize - 1) / blockSize; }

// Block lba as volume holds it, as an entry: its hex digits without the
// trailing zeros; empty for a block of zeros.
std::string EntryOf(const SimulatedVolume& volume, std::uint64_t lba) {
  std::vector<std::uint8_t> block(volume.Blocks().BlockSize());
  volume.Blocks().Read(lba, 1, block.data());
  std::size_t used = block.size();
  while (used > 0 && block[used - 1] == 0) --used;
  std::string text;
  // Only trailing zeros go; leading ones place the bytes after them. A block 00 01 00 ... becomes
  // "0001".
  for (std::size_t i = 0; i < used; ++i) {
    text.push_back(kHexDigits[block[i] >> 4]);
    text.push_back(kHexDigits[block[i] & 0x0F]);
  }
  return text;
}

// A zero block loses its entry because a block without one reads as zero anyway; erasing a key
// that is not there changes nothing.
void PutEntry(nlohmann::json& seeds, const SimulatedVolume& volume, std::uint64_t lba) {
  const std::string text = EntryOf(volume, lba);
  if (text.empty())
    seeds.erase(std::to_string(lba));
  else
    seeds[std::to_string(lba)] = text;
}

}  // namespace

bool CheckBlocks(const Controller& controller, const LogicalDrive& drive, std::string& error) {
  const auto seeds = drive.extra.find(kBlocksKey);
  if (seeds == drive.extra.end()) return true;
  const std::string where =
      "controller " + controller.name + ", logical drive " + std::to_string(drive.number) + ": \"blocks\"";
  if (!seeds->is_object()) {
    error = where + " is not an object of block addresses: " + Json::Describe(*seeds);
    return false;
  }
  const std::uint32_t blockSize = LogicalDriveBlockSize(controller, drive.number);
  std::vector<std::uint8_t> bytes;
  for (auto it = seeds->begin(); it != seeds->end(); ++it) {
    std::uint64_t lba = 0;
    const std::string entry = where + " entry \"" + it.key() + "\"";
    if (!AddressOf(it.key(), lba)) {
      error = entry + " is not a block address (decimal digits, no leading zero)";
      return false;
    }
    if (!BytesOf(it.value(), bytes)) {
      error = entry + " is not pairs of hex digits: " + Json::Describe(it.value());
      return false;
    }
    // The address is tested first so that the subtraction cannot wrap below zero. On a drive of
    // 100 blocks of 512 bytes, 1,024 bytes at block 99 cover 2 blocks where 1 is left, and are
    // refused.
    if (lba >= drive.sizeBlocks || BlocksCovered(bytes.size(), blockSize) > drive.sizeBlocks - lba) {
      error = entry + " reaches past the drive's last block " + std::to_string(drive.sizeBlocks) + " - 1";
      return false;
    }
  }
  return true;
}

void SeedBlocks(const LogicalDrive& drive, SimulatedVolume& volume) {
  const auto seeds = drive.extra.find(kBlocksKey);
  if (seeds == drive.extra.end() || !seeds->is_object()) return;
  const std::uint32_t blockSize = volume.Blocks().BlockSize();
  std::vector<std::uint8_t> bytes;
  for (auto it = seeds->begin(); it != seeds->end(); ++it) {
    std::uint64_t lba = 0;
    if (!AddressOf(it.key(), lba) || !BytesOf(it.value(), bytes)) continue;
    const std::uint32_t count = static_cast<std::uint32_t>(BlocksCovered(bytes.size(), blockSize));
    // The volume takes whole blocks, so the entry's last block is filled up with zeros before it
    // is stored.
    bytes.resize(std::size_t{count} * blockSize, 0);
    volume.SeedBlocks(lba, count, bytes.data());
  }
}

bool KeepWrittenBlocks(LogicalDrive& drive, const SimulatedVolume& volume, std::uint64_t lba, std::uint32_t count) {
  if (count == 0) return false;
  const nlohmann::json before = drive.extra.contains(kBlocksKey) ? drive.extra[kBlocksKey] : nlohmann::json();
  nlohmann::json seeds = before.is_object() ? before : nlohmann::json::object();
  const std::uint32_t blockSize = volume.Blocks().BlockSize();
  const std::uint64_t end = lba + count;
  // An entry of several blocks that reaches into the written ones becomes
  // one entry per block of it, each as the volume holds it.
  struct Split {
    std::string key;
    std::uint64_t start, covered;
  };
  // The entries to split are gathered first and replaced after the loop, because erasing from
  // seeds while iterating over it would invalidate the iterator.
  std::vector<Split> split;
  std::vector<std::uint8_t> bytes;
  for (auto it = seeds.begin(); it != seeds.end(); ++it) {
    std::uint64_t start = 0;
    if (!AddressOf(it.key(), start) || !BytesOf(it.value(), bytes)) continue;
    const std::uint64_t covered = BlocksCovered(bytes.size(), blockSize);
    // An entry of one block needs no split, as PutEntry replaces it under the same key. An entry
    // at 10 covering 3 blocks overlaps a write of block 11 (10 < 12 and 13 > 11), so it becomes
    // entries for 10, 11 and 12.
    if (covered > 1 && start < end && start + covered > lba) split.push_back({it.key(), start, covered});
  }
  for (const Split& entry : split) {
    seeds.erase(entry.key);
    for (std::uint64_t block = entry.start; block < entry.start + entry.covered; ++block)
      PutEntry(seeds, volume, block);
  }
  for (std::uint64_t block = lba; block < end; ++block) PutEntry(seeds, volume, block);
  if (seeds.empty()) {
    drive.extra.erase(kBlocksKey);
  } else {
    drive.extra[kBlocksKey] = seeds;
  }
  // The JSON is compared, not the bytes it stands for: "ab00" rewritten as "AB" counts as a change
  // although the block reads the same.
  const nlohmann::json after = drive.extra.contains(kBlocksKey) ? drive.extra[kBlocksKey] : nlohmann::json();
  return after != before;
}

// The flag is only ever set here, never cleared, so a change noted earlier in the same exchange
// stays noted.
void KeepVolumeWrites(Controller& controller, std::uint16_t number, SimulatedVolume& volume, ScsiExchange& exchange) {
  std::uint64_t lba = 0;
  std::uint32_t count = 0;
  if (!volume.TakeWrittenBlocks(lba, count)) return;
  for (Array& array : controller.arrays)
    for (LogicalDrive& logical : array.logicalDrives)
      if (logical.number == number && KeepWrittenBlocks(logical, volume, lba, count)) exchange.modelChanged = true;
}

}  // namespace Sim
