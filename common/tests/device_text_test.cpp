#include "common/device_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using std::string;

// Every byte outside 0x20 to 0x7E becomes '?', in the copying form and in
// the in-place form alike; printable text is left as it is.
TEST(DeviceTextTest, BytesOutsidePrintableAsciiBecomeQuestionMarks) {
  struct Case {
    string text, shown;
  } const cases[] = {
      {"", ""},
      {"CORVEX  SSD 1.0 ~", "CORVEX  SSD 1.0 ~"},
      {"a\x1b[2Jb", "a?[2Jb"},
      {string("\0\x1f\x20\x7e\x7f", 5), "?? ~?"},
      {"\xc2\x9b" "1m", "??1m"},
      {"\xff", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Common::PrintableText(c.text), c.shown);
    string inPlace = c.text;
    Common::MakePrintable(inPlace);
    EXPECT_EQ(inPlace, c.shown);
  }
}

TEST(DeviceTextTest, DeviceTextStopsAtTheFirstNulOrTheLength) {
  const char field[] = {'A', 'B', '\x07', '\0', 'C'};
  EXPECT_EQ(Common::DeviceText(field, sizeof field), "AB?");
  EXPECT_EQ(Common::DeviceText(field, 2), "AB");
  EXPECT_EQ(Common::DeviceText(nullptr, 4), "");
  EXPECT_EQ(Common::DeviceText(field, 0), "");
}

}  // namespace
