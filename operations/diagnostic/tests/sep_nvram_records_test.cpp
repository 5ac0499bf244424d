// The decoder of an enclosure processor's NVRAM area, on small areas laid
// out byte by byte: what each item publishes, and that nothing past the
// area's end is read (the area is a vector of exactly its length, so that
// the sanitizer catches a read beyond it).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "operations/diagnostic/sep_nvram_records.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Published = std::map<std::string, std::string>;

// Each field gets a text of its own, so a value published under the wrong name shows up as a wrong
// key in the map that Decode returns.
const Operations::SubComponentNames kNames = {"board", "serial", "part", "spare", "sku",
                                              "service", "post", "runtime", "code", "description"};

// Pads the given items with zeros to the full length. The zeros behind the last item publish
// nothing, as the zero area case shows, so most cases need no end item of their own.
Bytes Area(Bytes start, std::size_t length = 256) {
  start.resize(length, 0);
  return start;
}

// Builds an item with a three-byte header: the top bit marks it as large, the low bits hold the
// kind, and the data length follows with its low byte first. Large(0x0E, Text("SN64")) gives 8E 04
// 00 53 4E 36 34.
Bytes Large(std::uint8_t kind, const Bytes& data) {
  Bytes item(3 + data.size());
  item[0] = static_cast<std::uint8_t>(0x80 | kind);
  item[1] = static_cast<std::uint8_t>(data.size());
  item[2] = static_cast<std::uint8_t>(data.size() >> 8);
  std::copy(data.begin(), data.end(), item.begin() + 3);
  return item;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Collects the callback's fields in a map, so the order of publishing is lost and a name published
// twice keeps its last text.
Published Decode(const Bytes& area) {
  Published published;
  Operations::DecodeSubComponentArea(area.data(), static_cast<std::uint32_t>(area.size()), kNames,
                                     [&](const char* name, const std::string& text) { published[name] = text; });
  return published;
}

Bytes LogData() {
  Bytes log(32, 0);
  log[0] = 0xA1;
  log[1] = 0x02;
  // The four runtime bytes are published as one number with the lowest byte first, so 01 02 03 04
  // reads as 04030201.
  log[2] = 0x01, log[3] = 0x02, log[4] = 0x03, log[5] = 0x04;
  // Bytes 6 to 11 are published in the order they lie in, unlike the runtime before them, and give
  // 010203040506.
  for (int i = 0; i < 6; ++i) log[6 + i] = static_cast<std::uint8_t>(i + 1);
  const std::string description = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters, no NUL
  // Twenty characters fill bytes 12 to 31, the last of the record. The text has to stop at T by
  // its field width, since no zero byte ends it.
  for (std::size_t i = 0; i < 20; ++i) log[12 + i] = static_cast<std::uint8_t>(description[i]);
  return log;
}

TEST(SepNvramRecordsTest, ItemsPublishTheirFields) {
  struct Case {
    const char* name;
    Bytes area;
    Published expected;
  } cases[] = {
      {"zero area", Area({}), {}},
      {"log record", Area(Large(0x04, LogData())),
       {{"service", "A1"}, {"post", "02"}, {"runtime", "04030201"}, {"code", "010203040506"},
        {"description", "ABCDEFGHIJKLMNOPQRST"}}},
      {"zero log: no description", Area(Large(0x04, Bytes(32, 0))),
       {{"service", "00"}, {"post", "00"}, {"runtime", "00000000"}, {"code", "000000000000"}}},
      {"part number trimmed, serial as read",
       Area(Join({Large(0x0F, Join({Text("  ABC"), Bytes{0}})), Large(0x0E, Text(" XYZ ")), Bytes{0x78}})),
       {{"part", "ABC"}, {"serial", " XYZ "}}},
      {"board serial by the low six bits of its keyword",
       Area(Large(0x0D, Join({Bytes{0x01, 2, 0}, Text("no"), Bytes{0x7D, 3, 0}, Text("BSN")}))), {{"board", "BSN"}}},
      // A sub-field starting inside its record is read with its stated
      // length from the bytes that follow, header and value.
      {"board sub-field running on past its record",
       Area(Join({Large(0x0D, Bytes{0x01, 0, 0, 0x3D, 3}), Bytes{0}, Text("BSN")})), {{"board", "BSN"}}},
      {"blank spare part and SKU publish nothing", Area(Join({Large(0x11, Text("   ")), Large(0x10, Bytes{0, 0})})),
       {}},
      {"small items other than link and end are skipped",
       Area(Join({Bytes{0x6A, 0x8E, 0x01}, Large(0x10, Text("SKU1"))})), {{"sku", "SKU1"}}},
      {"nothing after the end item", Area(Join({Bytes{0x78}, Large(0x0E, Text("LATE"))})), {}},
      {"a link to 64 decodes a second list",
       [] {
         // The link's target is stored low byte first, so 40 00 means offset 64. The 0x78 behind
         // it ends the first list, which leaves the link as the only way to the serial number.
         Bytes a = Area(Bytes{0x22, 0x40, 0x00, 0x78});
         const Bytes item = Large(0x0E, Text("SN64"));
         std::copy(item.begin(), item.end(), a.begin() + 64);
         return a;
       }(),
       {{"serial", "SN64"}}},
      {"a link to 256 is not followed",
       [] {
         // The bytes 00 01 give 0x0100, or 256, the first offset outside the area. The item at 64
         // is there to be missed: its serial must not turn up, as no link names that offset.
         Bytes a = Area(Bytes{0x22, 0x00, 0x01, 0x78});
         const Bytes item = Large(0x0E, Text("SN0"));
         std::copy(item.begin(), item.end(), a.begin() + 64);
         return a;
       }(),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing whole maps makes an extra field fail as surely as a missing one, which is how the
    // zero log proves that no description is published.
    EXPECT_EQ(Decode(c.area), c.expected);
  }
}

// Items at the end of the area whose header, data, fixed log fields or
// link reach past it end the list undecoded; what came before stays.
TEST(SepNvramRecordsTest, ItemsCutByTheEndOfTheAreaAreNotRead) {
  // Puts a good serial number at the start and the tail in the very last bytes, keeping the total
  // at 256. A two-byte tail lies at 254 and 255, and the 20-byte log item starts at 236.
  const auto ending = [](const Bytes& tail) {
    Bytes area = Area(Large(0x0E, Text("SN")), 256 - tail.size());
    area.insert(area.end(), tail.begin(), tail.end());
    return area;
  };
  struct Case {
    const char* name;
    Bytes area;
  } cases[] = {
      {"large item header in the last two bytes", ending({0x8F, 0x05})},
      {"text longer than what is left", ending({0x8F, 0x10, 0x00, 'A', 'B'})},
      {"log record starting 20 bytes before the end", ending(Join({Large(0x04, Bytes(17, 0x41))}))},
      {"board sub-field running past its record",
       ending(Join({Bytes{0x8D, 0x05, 0x00}, Bytes{0x3D, 0x09, 0x00, 'X', 'Y'}}))},
      {"link item in the last byte", ending({0x22})},
      {"four-byte link with two bytes left", ending({0x24, 0x40, 0x00})},
      {"small item data past the end", ending({0x6F, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases depend on where the tail lies relative to the end, so a wrong total would make the
    // checks below meaningless.
    ASSERT_EQ(c.area.size(), 256u);
    const Published published = Decode(c.area);
    EXPECT_EQ(published.at("serial"), "SN");
    // These are the names that the cut text, board and log items would have published had they
    // been decoded.
    EXPECT_EQ(published.count("part"), 0u);
    EXPECT_EQ(published.count("board"), 0u);
    EXPECT_EQ(published.count("service"), 0u);
  }
}

}  // namespace
