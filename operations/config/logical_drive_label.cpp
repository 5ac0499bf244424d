#include "operations/config/logical_drive_label.h"

#include <cstring>

namespace Operations {

namespace {

constexpr std::size_t kVolumeIdentifier = 26;  // IDENTIFY_LOGICAL_DRIVE dwVolumeIdentifier
constexpr std::size_t kLabel = 4;              // LABEL_LOGICAL_DRIVE pbLogicalDriveLabel
constexpr std::size_t kLabelBytes = 64;

}  // namespace

Common::copy_ptr<BmicBytes<512>> MakeLabelBlock(const std::uint8_t* identify, const std::string& text) {
  Common::copy_ptr<BmicBytes<512>> block;
  unsigned char* bytes = block.bytes();
  std::memset(bytes, 0, block.size());
  std::memcpy(bytes, identify + kVolumeIdentifier, 4);
  for (std::size_t i = 0; i < text.size() && i < kLabelBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    bytes[kLabel + i] = c >= 0x20 && c <= 0x7E ? c : 0x20;
  }
  return block;
}

}  // namespace Operations
