// Component packages as a flash reads them: unpacked only when every
// record lies inside the bytes, no two records share a byte and the joined
// components fit the device; otherwise the bytes stay as they were.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/flash/component_package.h"

namespace {

using Operations::PackageUnpack;

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// A 300-byte package of two records: 10 bytes at 200, 5 at 250.
std::vector<std::uint8_t> TwoComponents() {
  std::vector<std::uint8_t> bytes(300, 0);
  PutWord(bytes, 56, 300);
  PutWord(bytes, 68, 2);
  PutWord(bytes, 76 + 4, 200);
  PutWord(bytes, 76 + 8, 10);
  PutWord(bytes, 96 + 4, 250);
  PutWord(bytes, 96 + 8, 5);
  for (int i = 0; i < 10; ++i) bytes[200 + i] = static_cast<std::uint8_t>('a' + i);
  for (int i = 0; i < 5; ++i) bytes[250 + i] = static_cast<std::uint8_t>('V' + i);
  return bytes;
}

std::vector<std::uint8_t> Text(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

TEST(ComponentPackageTest, UnpacksOnlyWhenEveryRecordFitsAloneAndTogether) {
  std::vector<std::uint8_t> pastTheEnd = TwoComponents();
  PutWord(pastTheEnd, 96 + 8, 51);
  std::vector<std::uint8_t> noComponents(77, 0x11);
  PutWord(noComponents, 56, 77);
  PutWord(noComponents, 68, 0);
  std::vector<std::uint8_t> countBeyondTheFile = TwoComponents();
  PutWord(countBeyondTheFile, 68, 0x10000000);
  // The second record reaches into the first.
  std::vector<std::uint8_t> overlapping = TwoComponents();
  PutWord(overlapping, 96 + 4, 205);
  // Both records the same bytes.
  std::vector<std::uint8_t> repeated = TwoComponents();
  PutWord(repeated, 96 + 4, 200);
  PutWord(repeated, 96 + 8, 10);
  // An empty record between two that overlap hides nothing.
  std::vector<std::uint8_t> hidden(400, 0);
  PutWord(hidden, 56, 400);
  PutWord(hidden, 68, 3);
  PutWord(hidden, 76 + 4, 200);
  PutWord(hidden, 76 + 8, 100);
  PutWord(hidden, 96 + 4, 250);
  PutWord(hidden, 96 + 8, 0);
  PutWord(hidden, 116 + 4, 260);
  PutWord(hidden, 116 + 8, 10);

  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint64_t maximum;
    bool header;
    PackageUnpack unpack;
    std::vector<std::uint8_t> after;  // empty: the bytes as they were
  } kCases[] = {
      {"76 bytes", std::vector<std::uint8_t>(76, 0), 1000, false, PackageUnpack::kMalformed, {}},
      {"no components", noComponents, 1000, true, PackageUnpack::kMalformed, {}},
      {"two components", TwoComponents(), 1000, true, PackageUnpack::kUnpacked, Text("abcdefghijVWXYZ")},
      {"two components, exactly the maximum", TwoComponents(), 15, true, PackageUnpack::kUnpacked,
       Text("abcdefghijVWXYZ")},
      {"two components, one byte over the maximum", TwoComponents(), 14, true, PackageUnpack::kTooLarge, {}},
      {"record past the end", pastTheEnd, 1000, true, PackageUnpack::kMalformed, {}},
      {"count beyond the file", countBeyondTheFile, 1000, false, PackageUnpack::kMalformed, {}},
      {"overlapping records", overlapping, 1000, true, PackageUnpack::kOverlapping, {}},
      {"the same record twice", repeated, 1000, true, PackageUnpack::kOverlapping, {}},
      {"an empty record between two that overlap", hidden, 1000, true, PackageUnpack::kOverlapping, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Operations::HasComponentPackageHeader(c.bytes), c.header);
    std::vector<std::uint8_t> bytes = c.bytes;
    EXPECT_EQ(Operations::UnpackComponentPackage(bytes, c.maximum), c.unpack);
    EXPECT_EQ(bytes, c.after.empty() ? c.bytes : c.after);
  }
}

}  // namespace
