/*
 * Walks the tagged items of an enclosure identity area and hands the decoded texts to a publisher
 * callback under names the caller supplies. One pass steps from item to item, decodes the record
 * kinds it knows, and returns the offset of a linked run of items, or the area's length when there
 * is none. The entry point makes a pass from the start and at most one more from that link. Stated
 * lengths are checked against the bytes left before the data is read, and one that does not fit
 * ends the walk.
 */
#include "operations/diagnostic/sep_nvram_records.h"

#include <cstdio>

#include "common/string_utils.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

// The tag's top bit tells two item shapes apart. A small item packs its kind and length into the
// tag: 0x22 is kind 4 with 2 data bytes. A large item keeps the kind in the low seven bits and a
// 16-bit length after the tag: 0x8E is kind 0x0E.
constexpr std::uint8_t kLargeItem = 0x80;
constexpr std::uint8_t kSmallLink = 4;
constexpr std::uint8_t kSmallEnd = 15;

constexpr std::uint8_t kLogRecord = 0x04;
constexpr std::uint8_t kBoardRecord = 0x0D;
constexpr std::uint8_t kSerialNumberRecord = 0x0E;
constexpr std::uint8_t kPartNumberRecord = 0x0F;
constexpr std::uint8_t kSystemSkuRecord = 0x10;
constexpr std::uint8_t kSparePartNumberRecord = 0x11;

constexpr std::uint8_t kBoardSerialKeyword = 0x3D;

// The fixed log layout, from the first data byte.
constexpr std::uint32_t kLogService = 0;
constexpr std::uint32_t kLogPost = 1;
constexpr std::uint32_t kLogRuntime = 2;
constexpr std::uint32_t kLogFailureCode = 6;
constexpr std::uint32_t kLogFailureCodeWidth = 6;
constexpr std::uint32_t kLogDescription = 12;
constexpr std::uint32_t kLogDescriptionWidth = 20;
// 12 + 20 = 32 bytes, which must be readable after a log item's header.
constexpr std::uint32_t kLogLength = kLogDescription + kLogDescriptionWidth;

// The characters of a value up to its first NUL.
std::string Text(const std::uint8_t* value, std::uint32_t length) {
  std::string text;
  for (std::uint32_t i = 0; i < length && value[i] != 0; ++i) text.push_back(static_cast<char>(value[i]));
  return text;
}

std::string Hex(const std::uint8_t* bytes, std::uint32_t count) {
  std::string text;
  // Two digits and the terminating NUL.
  char digits[3];
  for (std::uint32_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text.append(digits);
  }
  return text;
}

// An empty text never reaches the publisher, so a blank field yields no call rather than an empty
// value.
void Publish(const SubComponentPublisher& publish, const char* name, const std::string& text) {
  if (!text.empty()) publish(name, text);
}

// Reads kLogLength bytes without a check of its own; the caller makes sure they are there.
void DecodeLog(const std::uint8_t* data, const SubComponentNames& names, const SubComponentPublisher& publish) {
  Publish(publish, names.serviceInformation, Hex(data + kLogService, 1));
  Publish(publish, names.postInformation, Hex(data + kLogPost, 1));
  char runtime[9];
  std::snprintf(runtime, sizeof runtime, "%08X", static_cast<unsigned>(StructureBytes(data, kLogLength).U32(kLogRuntime)));
  Publish(publish, names.runtimeInformation, runtime);
  Publish(publish, names.diagnosticFailureCode, Hex(data + kLogFailureCode, kLogFailureCodeWidth));
  Publish(publish, names.diagnosticFailureDescription, Text(data + kLogDescription, kLogDescriptionWidth));
}

// Sub-fields: a keyword byte (low six bits), a 16-bit length, the value.
// Every sub-field that starts inside the record's length bytes is read
// with its stated length, even where it runs on past the record; one whose
// header or value would run past the end of the area (available bytes
// from data) ends the walk.
void DecodeBoard(const std::uint8_t* data, std::uint32_t length, std::uint32_t available,
                 const SubComponentNames& names, const SubComponentPublisher& publish) {
  const StructureBytes bytes(data, available);
  std::uint32_t at = 0;
  while (at < length) {
    // The two length tests keep at from passing available, so these unsigned subtractions cannot
    // wrap.
    if (available - at < 3) return;
    // The top two bits are dropped, so 0x3D and 0xFD both name the board serial number.
    const std::uint8_t keyword = data[at] & 0x3F;
    const std::uint32_t valueLength = bytes.U16(at + 1);
    if (available - at - 3 < valueLength) return;
    if (keyword == kBoardSerialKeyword) Publish(publish, names.boardSerialNumber, Text(data + at + 3, valueLength));
    at += 3 + valueLength;
  }
}

}  // namespace

// The returned link counts from the start of the area, not from start, and the last link item met
// wins.
std::uint32_t ParseSubComponentRecords(const std::uint8_t* area, std::uint32_t length, std::uint32_t start,
                                       const SubComponentNames& names, const SubComponentPublisher& publish) {
  const StructureBytes bytes(area, length);
  // The area's length doubles as the value for no link.
  std::uint32_t link = length;
  std::uint32_t pos = start;
  while (pos < length) {
    const std::uint8_t tag = area[pos];
    const std::uint32_t left = length - pos;  // bytes from the tag to the end
    if (tag == 0x00) {
      ++pos;
      continue;
    }
    if ((tag & kLargeItem) == 0) {
      const std::uint8_t kind = (tag >> 3) & 0x0F;
      const std::uint32_t n = tag & 0x07;
      if (left < 1 + n) break;
      if (kind == kSmallLink) {
        // The width is 2 or 4 whatever n is: an n of 3 reads four bytes. It can exceed n, hence a
        // check of its own, while the step to the next item still uses n.
        const std::uint32_t width = n > 2 ? 4 : 2;
        if (left < 1 + width) break;
        link = width == 4 ? bytes.U32(pos + 1) : bytes.U16(pos + 1);
      }
      pos += 1 + n;
      if (kind == kSmallEnd) break;
      continue;
    }
    if (left < 3) break;
    const std::uint8_t kind = tag & 0x7F;
    const std::uint32_t n = bytes.U16(pos + 1);
    // The test above keeps left - 3 from wrapping; an item that ends exactly at the area's end
    // passes.
    if (left - 3 < n) break;
    const std::uint8_t* data = area + pos + 3;
    switch (kind) {
      case kLogRecord:
        // The fields lie at fixed offsets whatever length the item states.
        if (left - 3 < kLogLength) return link;
        DecodeLog(data, names, publish);
        break;
      case kBoardRecord: DecodeBoard(data, n, left - 3, names, publish); break;
      case kSerialNumberRecord: Publish(publish, names.serialNumber, Text(data, n)); break;
      case kPartNumberRecord: Publish(publish, names.partNumber, Common::Trim(Text(data, n))); break;
      case kSystemSkuRecord: Publish(publish, names.systemSku, Common::Trim(Text(data, n))); break;
      case kSparePartNumberRecord: Publish(publish, names.sparePartNumber, Common::Trim(Text(data, n))); break;
      // An unlisted kind is stepped over by its length, since this break leaves only the switch.
      default: break;
    }
    pos += 3 + n;
  }
  return link;
}

void DecodeSubComponentArea(const std::uint8_t* area, std::uint32_t length, const SubComponentNames& names,
                            const SubComponentPublisher& publish) {
  const std::uint32_t link = ParseSubComponentRecords(area, length, 0, names, publish);
  // The link returned by this second pass is ignored, so an area that links back to itself cannot
  // loop.
  if (link < length) ParseSubComponentRecords(area, length, link, names, publish);
}

}  // namespace Operations
