/*
 * Pins down the conversion between bytes and hexadecimal text in both directions, including zero
 * counts, null pointers, odd digits and characters that are no digits. The decoding cases fill the
 * buffer with a marker byte first, so they check the bytes that must stay untouched as well as
 * those written. A round trip of 16 bytes ties the two functions together.
 */
#include "common/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(JoinBytesTest, JoinsUpperCasePairsWithTheSeparator) {
  const unsigned char lun[8] = {0x00, 0x40, 0x0A, 0xFF, 0x00, 0x00, 0x12, 0xab};
  EXPECT_EQ(Common::JoinBytes(lun, 8, ""), "00400AFF000012AB");
  EXPECT_EQ(Common::JoinBytes(lun, 2, " "), "00 40");
  // The separator may have several characters and stands only between pairs, not after the last
  // one.
  EXPECT_EQ(Common::JoinBytes(lun + 2, 3, ":-"), "0A:-FF:-00");
  EXPECT_EQ(Common::JoinBytes(lun, 1, ","), "00");
  EXPECT_EQ(Common::JoinBytes(lun, 0, ","), "");
  EXPECT_EQ(Common::JoinBytes(nullptr, 8, ","), "");
}

// Every byte value reads as printf's "%02X" writes it.
TEST(JoinBytesTest, EveryByteValueAsTwoUpperCaseDigits) {
  unsigned char all[256];
  std::string expected;
  for (unsigned v = 0; v < 256; ++v) {
    all[v] = static_cast<unsigned char>(v);
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v);
    expected += text;
  }
  EXPECT_EQ(Common::JoinBytes(all, 256, ""), expected);
}

TEST(HexToBytesTest, DecodesPairsUpToTheLimitAndLeavesTheRest) {
  struct Case {
    std::string text;
    // Counts bytes, not digits: "0A1bFF" with limit 2 uses four digits and leaves "FF" unread.
    std::uint32_t limit;
    unsigned char expected[4];  // buffer starts as 0xEE 0xEE 0xEE 0xEE
  } const cases[] = {
      {"0A1bFF", 2, {0x0A, 0x1B, 0xEE, 0xEE}},
      {"ABC", 4, {0xAB, 0xEE, 0xEE, 0xEE}},  // the odd last digit is ignored
      {"01020304", 4, {1, 2, 3, 4}},
      {"0102030405", 4, {1, 2, 3, 4}},
      {"", 4, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"1G7z", 4, {0x00, 0x00, 0xEE, 0xEE}},  // a pair ending in a non-digit
      {"x1", 4, {0x01, 0xEE, 0xEE, 0xEE}},
      {"1234", 0, {0xEE, 0xEE, 0xEE, 0xEE}},
  };
  // A non-digit does not stop the decoding: "1G7z" still gives two bytes, both zero, while "x1"
  // gives 0x01.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
    unsigned char buffer[4];
    std::memset(buffer, 0xEE, sizeof(buffer));
    Common::HexToBytes(c.text, buffer, c.limit);
    EXPECT_EQ(std::memcmp(buffer, c.expected, sizeof(buffer)), 0)
        << Common::JoinBytes(buffer, 4, " ");
  }
  Common::HexToBytes("0102", nullptr, 2);  // a null buffer is left alone
}

TEST(HexToBytesTest, RoundTripsWithJoinBytes) {
  const unsigned char id[16] = {0x60, 0x01, 0x43, 0x80, 0x00, 0x11, 0x22, 0x33,
                                0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xFF};
  const std::string text = Common::JoinBytes(id, sizeof(id), "");
  ASSERT_EQ(text.size(), 32u);
  unsigned char back[16] = {};
  Common::HexToBytes(text, back, sizeof(back));
  EXPECT_EQ(std::memcmp(id, back, sizeof(id)), 0);
}

}  // namespace
