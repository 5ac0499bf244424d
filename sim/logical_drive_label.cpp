/*
 * Renames a logical drive from a label block once the block proves, by its volume identifier, that
 * it is meant for that drive. The name is assigned after the last check, so a refusal changes only
 * reason.
 */
#include "sim/logical_drive_label.h"

#include <optional>
#include <vector>

#include "sim/le_bytes.h"
#include "sim/logical_drive_details.h"

namespace Sim {

namespace {

constexpr std::size_t kIdentifier = 0;        // u32, the volume identifier
constexpr std::size_t kLabel = 4;             // 64 bytes
constexpr std::size_t kLabelWidth = kLogicalDriveNameWidth;
constexpr std::size_t kIdentifyVolumeId = 26; // u32 in IDENTIFY LOGICAL DRIVE

}  // namespace

bool ApplyLogicalDriveLabel(Controller& controller, std::uint16_t number, const std::uint8_t* block,
                            std::size_t length, std::string& reason) {
  LogicalDrive* target = nullptr;
  for (Array& array : controller.arrays)
    for (LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number) target = &drive;
  if (target == nullptr) {
    reason = "logical drive " + std::to_string(number) + " is not configured";
    return false;
  }
  // At least 4 + 64 = 68 bytes are needed; this has to come before the reads of block below.
  if (block == nullptr || length < kLabel + kLabelWidth) {
    reason = "the label block is shorter than " + std::to_string(kLabel + kLabelWidth) + " bytes";
    return false;
  }
  // Comparing with the built identify data holds the block to the very bytes that report carries.
  const std::optional<std::vector<std::uint8_t>> identify = BuildIdentifyLogicalDrive(controller, number);
  if (!identify || identify->size() < kIdentifyVolumeId + 4 ||
      Bytes::Get32(identify->data(), kIdentifyVolumeId) != Bytes::Get32(block, kIdentifier)) {
    reason = "the volume identifier is not logical drive " + std::to_string(number) + "'s";
    return false;
  }
  std::string label;
  // A label filling the whole width needs no NUL; a NUL in its first byte gives an empty name.
  for (std::size_t i = 0; i < kLabelWidth && block[kLabel + i] != 0; ++i)
    label.push_back(static_cast<char>(block[kLabel + i]));
  target->name = label;
  return true;
}

}  // namespace Sim
