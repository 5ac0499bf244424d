// The text dump of a deferred-update package or status structure.
#include <cstdint>
#include <cstdio>

#include "operations/flash/sarnex.h"

namespace Operations {

namespace {

std::uint32_t ReadWord(const std::uint8_t* bytes, std::size_t length, std::size_t offset) {
  if (offset + 4 > length) return 0;
  const std::uint8_t* at = bytes + offset;
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

// The dump of the size bytes at offset, or of as many of them as the
// bytes given hold.
std::string DumpPart(const std::uint8_t* bytes, std::size_t length, std::size_t offset, std::size_t size) {
  if (offset >= length) return std::string();
  return Sarnex::HexDump(bytes + offset, std::min(size, length - offset));
}

}  // namespace

std::string Sarnex::HexDump(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return std::string();
  const std::size_t rows = (length + 15) / 16;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%zX", (rows - 1) * 16);
  const int width = static_cast<int>(std::string(digits).size());
  std::string text = "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 | ";
  text.append(static_cast<std::size_t>(width), ' ').append(" | 0123456789ABCDEF\n");
  text.append("-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | ");
  text.append(static_cast<std::size_t>(width), '-').append(" | ----------------\n");
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t start = row * 16;
    const std::size_t count = std::min<std::size_t>(16, length - start);
    text.append(3 * (16 - count), ' ');
    for (std::size_t i = count; i-- > 0;) {
      std::snprintf(digits, sizeof digits, "%02X ", bytes[start + i]);
      text.append(digits);
    }
    std::snprintf(digits, sizeof digits, "%zX", start);
    const std::string offsetText(digits);
    text.append("| ").append(static_cast<std::size_t>(width) - std::min<std::size_t>(width, offsetText.size()), '0');
    text.append(offsetText).append(" | ");
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t c = bytes[start + i];
      text.push_back(c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '.');
    }
    text.append(16 - count, ' ').append("\n");
  }
  return text;
}

std::string Sarnex::DumpPackage(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) length = 0;
  const bool header = ReadWord(bytes, length, 0) == kMagic;
  const std::size_t status = header ? kStatusOffset : 0;
  const std::size_t request = status + kStatusSize;
  const std::size_t fixedEnd = request + kFixedRequestSize;
  std::string instructions;
  if (length > fixedEnd) {
    instructions = "\nSarnex Instructions:\n";
    // Signed, as the fields are read: a count of 0 or less lists nothing,
    // and records of a size under 40 overlap, so that remaining can fall
    // below 0.
    std::int64_t remaining = static_cast<std::int64_t>(length - fixedEnd);
    const auto count = static_cast<std::int32_t>(ReadWord(bytes, length, request + 104));
    const auto size = static_cast<std::int32_t>(ReadWord(bytes, length, request + 108));
    const std::int64_t first = static_cast<std::int64_t>(request) + ReadWord(bytes, length, request + 100);
    char title[64];
    for (std::int64_t i = 1; i <= count; ++i) {
      if (remaining < size) {
        instructions.append("<TRUNCATED>");
        break;
      }
      const std::int64_t at = first + std::int64_t{size} * (i - 1);
      // A record the bytes do not hold whole is never read: a size or an
      // offset that points outside them ends the list as cut.
      if (at < 0 || at > static_cast<std::int64_t>(length) - static_cast<std::int64_t>(kRecordSize)) {
        instructions.append("<TRUNCATED>");
        break;
      }
      const std::uint8_t kind = bytes[at];
      if (kind != 0x43 && kind != 0x53) {
        // With a size of 0 every later turn reads this same record and
        // adds nothing: the text is complete (a count near 2^31 would
        // otherwise spin that long).
        if (size == 0) break;
        continue;
      }
      std::snprintf(title, sizeof title, kind == 0x43 ? "CTRL Instruction (%d/%d):\n" : "SCSI Instruction (%d/%d):\n",
                    static_cast<int>(i), static_cast<int>(count));
      instructions.append(title).append(HexDump(bytes + at, kRecordSize));
      remaining -= kRecordSize;
    }
  }
  std::string text = "Sarnex Header:\n";
  text.append(header ? DumpPart(bytes, length, 0, kHeaderSize) : std::string("N/A\n"));
  text.append("\nSarnex Status:\n").append(DumpPart(bytes, length, status, kStatusSize));
  text.append("\nSarnex Request:\n").append(DumpPart(bytes, length, request, kFixedRequestSize));
  return text.append(instructions);
}

}  // namespace Operations
