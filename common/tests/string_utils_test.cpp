#include "common/string_utils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using std::string;

// ---- Text clean-up --------------------------------------------------------

TEST(TrimTest, RemovesWhiteSpaceAndNulFromTheEnds) {
  struct Case {
    string text, left, right, both;
  } const cases[] = {
      {"", "", "", ""},
      {string(" \t\0\n\v\f\r", 7), "", "", ""},
      {string("\t a b c\0\0", 9), string("a b c\0\0", 7), "\t a b c", "a b c"},
      {"x", "x", "x", "x"},
      {"  x y  ", "x y  ", "  x y", "x y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Common::TrimLeft(c.text), c.left);
    EXPECT_EQ(Common::TrimRight(c.text), c.right);
    EXPECT_EQ(Common::Trim(c.text), c.both);
    string inPlace = c.text;
    Common::TrimInPlace(inPlace);
    EXPECT_EQ(inPlace, c.both);
  }
}

TEST(TrimTest, CharacterClassesArePosix) {
  // IsTrimmable is white space or NUL; IsWhitespace is narrower.
  for (int c :
       {int(' '), int('\t'), int('\n'), int('\v'), int('\f'), int('\r'), 0}) {
    EXPECT_TRUE(IsTrimmable(c)) << c;
  }
  for (int c : {int('a'), int('0'), int('_'), 0x85, 0xA0, -96, -1, 0x1C}) {
    EXPECT_FALSE(IsTrimmable(c)) << c;
  }
  for (char c : {'\t', ' ', '\n', '\r'}) EXPECT_TRUE(IsWhitespace(c)) << int(c);
  for (char c : {'\v', '\f', '\0', 'x'})
    EXPECT_FALSE(IsWhitespace(c)) << int(c);
}

TEST(TrimTest, BytesAboveAsciiAreNeverSpaceOrLettersWhateverTheLocale) {
  // A process may set a locale of its own; text handling must not follow it.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_ALL, "C.UTF-8");

  const string high = "\xA0\xC4\xE4\x85";
  EXPECT_EQ(Common::Trim(high), high);
  EXPECT_EQ(Common::ToUpper("ab\xE4z"), "AB\xE4Z");
  EXPECT_EQ(Common::ToLower("AB\xC4Z"), "ab\xC4z");
  EXPECT_EQ(Common::ToUpper("a1-_Z"), "A1-_Z");
  EXPECT_EQ(Common::ToLower("A1-_z"), "a1-_z");

  std::setlocale(LC_ALL, saved.c_str());
}

TEST(IsNumericTest, TrimsItsArgumentAndAcceptsDigitsOnly) {
  struct Case {
    string text;
    bool numeric;
    string after;
  } const cases[] = {
      {" 123 ", true, "123"}, {"", false, ""},       {"12a", false, "12a"},
      {"-1", false, "-1"},    {"1.5", false, "1.5"}, {"\t007\0", true, "007"},
      {"   ", false, ""},
  };
  for (const Case& c : cases) {
    string text = c.text;
    EXPECT_EQ(Common::IsNumeric(text), c.numeric) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

TEST(ReplaceAllTest, NeverSearchesInsertedText) {
  struct Case {
    string text, from, to, result;
  } const cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"a.b.c", ".", "", "abc"},
      {"xyxy", "xy", "yx", "yxyx"},
      {"abc", "z", "q", "abc"},
      {"abc", "", "q", "abc"},  // an empty search text changes nothing
      {"key=\"v\"", "\"", "\\\"", "key=\\\"v\\\""},
  };
  for (const Case& c : cases) {
    string text = c.text;
    Common::ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.result) << c.text << " " << c.from << " " << c.to;
  }
}

TEST(ExtractQuotedTextTest, TakesTheTextBetweenFirstAndLastQuote) {
  struct Case {
    string text, result;
  } const cases[] = {
      {"say \"hi\" now", "hi"},
      {"one \" quote", "one \" quote"},
      {"no quotes", "no quotes"},
      {"\"a \"b\" c\"", "a \"b\" c"},
      {"\"\"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Common::ExtractQuotedText(c.text), c.result) << c.text;
  }
}

// ---- Decimal parsing ------------------------------------------------------

TEST(StringToNumberTest, ReadsTheLeadingDecimalNumber) {
  struct Case {
    string text;
    std::int32_t v32;
    std::uint64_t v64;
  } const cases[] = {
      {"  42abc", 42, 42},
      {"", 0, 0},
      {"x1", 0, 0},
      {"+-3", 0, 0},
      {"-7", -7, static_cast<std::uint64_t>(-7)},
      {"+15", 15, 15},
      {"\t\n 9 8", 9, 9},
      {string("12\0"
              "34",
              5),
       12, 12},  // read up to the first NUL
      // Plain forms wrap silently in their width.
      {"4294967297", 1, 4294967297ULL},
      {"2147483648", INT32_MIN, 2147483648ULL},
      {"18446744073709551617", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Common::StringToNumber(c.text), c.v32);
    EXPECT_EQ(Common::StringToNumber<std::uint64_t>(c.text), c.v64);

    std::int32_t out32 = 99;
    Common::StringToNumber(out32, c.text);
    EXPECT_EQ(out32, c.v32);
    std::uint64_t out64 = 99;
    Common::StringToNumber(out64, c.text);
    EXPECT_EQ(out64, c.v64);
  }
  EXPECT_EQ(Common::StringToNumber<std::uint16_t>("65537"), 1);
  EXPECT_EQ(Common::StringToNumber<std::uint16_t>("65536"), 0);
  // A byte wraps the same way, and a minus negates in its width.
  EXPECT_EQ(Common::StringToNumber<std::uint8_t>("300"), 44);
  EXPECT_EQ(Common::StringToNumber<std::uint8_t>("-1"), 255);
  EXPECT_EQ(Common::StringToNumber<std::int64_t>("-9000000000"), -9000000000LL);
}

TEST(TryStringToNumberTest, ReportsValuesThatDoNotFit) {
  struct Case {
    string text;
    bool okU32;
    std::uint32_t u32;
    bool okI32;
    std::int32_t i32;
  } const cases[] = {
      {"4294967297", false, 0, false, 0},
      {"4294967295", true, 4294967295u, false, 0},
      {"2147483647", true, 2147483647u, true, INT32_MAX},
      {"2147483648", true, 2147483648u, false, 0},
      {"-2147483648", false, 0, true, INT32_MIN},
      {"-2147483649", false, 0, false, 0},
      {"-0", true, 0, true, 0},
      {"-1", false, 0, true, -1},
      {"  17 rest", true, 17, true, 17},
      {"", false, 0, false, 0},
      {"abc", false, 0, false, 0},
      {"99999999999999999999999", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t u = 12345;
    EXPECT_EQ(Common::TryStringToNumber(c.text, u), c.okU32);
    EXPECT_EQ(u, c.okU32 ? c.u32 : 12345u);  // untouched on failure
    std::int32_t i = 12345;
    EXPECT_EQ(Common::TryStringToNumber(c.text, i), c.okI32);
    EXPECT_EQ(i, c.okI32 ? c.i32 : 12345);
  }

  std::uint64_t big = 0;
  EXPECT_TRUE(Common::TryStringToNumber("18446744073709551615", big));
  EXPECT_EQ(big, UINT64_MAX);
  EXPECT_FALSE(Common::TryStringToNumber("18446744073709551616", big));
  std::int64_t signedBig = 0;
  EXPECT_TRUE(Common::TryStringToNumber("-9223372036854775808", signedBig));
  EXPECT_EQ(signedBig, INT64_MIN);
  EXPECT_FALSE(Common::TryStringToNumber("9223372036854775808", signedBig));
  std::uint8_t byte = 0;
  EXPECT_FALSE(Common::TryStringToNumber("256", byte));
  EXPECT_TRUE(Common::TryStringToNumber("255", byte));
  EXPECT_EQ(byte, 255);
}

TEST(TryStringToNumberStrictTest, TakesOnlyWholeDigitTextsThatFit) {
  struct Case {
    string text;
    bool ok;
    std::uint32_t value;
  } const cases[] = {
      {"5", true, 5},          {"0", true, 0},         {"007", true, 7},
      {"4294967295", true, 4294967295u},               {"4294967296", false, 0},
      {"5GB", false, 0},       {"1e3", false, 0},      {" 5", false, 0},
      {"5 ", false, 0},        {"+5", false, 0},       {"-0", false, 0},
      {"", false, 0},          {"0x10", false, 0},     {string("5\0" "9", 3), false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t value = 12345;
    EXPECT_EQ(Common::TryStringToNumberStrict(c.text, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 12345u);
  }
  std::uint8_t byte = 0;
  EXPECT_FALSE(Common::TryStringToNumberStrict("256", byte));
  EXPECT_TRUE(Common::TryStringToNumberStrict("255", byte));
  EXPECT_EQ(byte, 255);
  std::int16_t small = 0;
  EXPECT_FALSE(Common::TryStringToNumberStrict("32768", small));
  EXPECT_TRUE(Common::TryStringToNumberStrict("32767", small));
  std::uint64_t big = 0;
  EXPECT_TRUE(Common::TryStringToNumberStrict("18446744073709551615", big));
  EXPECT_EQ(big, UINT64_MAX);
  EXPECT_FALSE(Common::TryStringToNumberStrict("18446744073709551616", big));
}

// ---- Hexadecimal parsing --------------------------------------------------

TEST(HexStringTest, LenientFormsTakeTheLowDigits) {
  struct Case {
    string text;
    std::uint8_t byte;
    std::uint16_t word;
    std::uint32_t dword;
    std::uint64_t qword;
  } const cases[] = {
      {"12345", 0x45, 0x2345, 0x12345, 0x12345},
      {"0xab", 0xAB, 0xAB, 0xAB, 0xAB},
      {"xAB", 0xAB, 0xAB, 0xAB, 0xAB},
      {"XaB", 0xAB, 0xAB, 0xAB, 0xAB},
      {"1G2", 2, 2, 2, 2},
      {"0x", 0, 0, 0, 0},
      {"x", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"12z", 0, 0, 0, 0},
      {"7", 7, 7, 7, 7},
      {"0X0", 0, 0, 0, 0},
      {"fedcba9876543210ff", 0xFF, 0x10FF, 0x543210FF, 0xDCBA9876543210FFULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Common::HexStringToByte(c.text), c.byte);
    EXPECT_EQ(Common::HexStringToWord(c.text), c.word);
    EXPECT_EQ(Common::HexStringToDword(c.text), c.dword);
    EXPECT_EQ(Common::HexStringToQword(c.text), c.qword);
  }
}

TEST(HexStringTest, StrictFormReportsItsCode) {
  struct Case {
    string text;
    unsigned code;
    std::uint32_t value;  // 0xDEADBEEF: left untouched
  } const cases[] = {
      {"", Common::kHexEmpty, 0xDEADBEEF},
      {"123456789", Common::kHexTooLong, 0xDEADBEEF},
      {"G34", Common::kHexBadDigit, 0x34},
      {"0x12", Common::kHexBadDigit, 0x12},
      {"ffffffff", Common::kHexOk, 0xFFFFFFFF},
      {"00AbCd", Common::kHexOk, 0xABCD},
      {string("1F\0"
              "zz",
              5),
       Common::kHexOk, 0x1F},
      {string("\0"
              "12",
              3),
       Common::kHexEmpty, 0xDEADBEEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(Common::HexStringToUInt32(c.text, value), c.code);
    EXPECT_EQ(value, c.value);
  }
}

// ---- Formatting -----------------------------------------------------------

TEST(HexFormatTest, PointerAndValueFormsAgree) {
  const unsigned char bytes[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(Common::ByteToHexString(&bytes[0]), "78");
  EXPECT_EQ(Common::WordToHexString(bytes), "5678");
  EXPECT_EQ(DwordToHexString(bytes), "12345678");

  EXPECT_EQ(Common::ByteToHexString(0x0A), "0A");
  EXPECT_EQ(Common::ByteToHexString(0), "00");
  EXPECT_EQ(Common::ByteToHexString(static_cast<std::uint8_t>(0xFF)), "FF");
  EXPECT_EQ(WordToHexString(static_cast<std::uint16_t>(0x1234)), "1234");
  EXPECT_EQ(WordToHexString(0xabcd), "ABCD");
  EXPECT_EQ(Common::DwordToHexString(0xDEADBEEFu), "DEADBEEF");
  EXPECT_EQ(DwordToHexString(0), "00000000");

  const std::uint16_t word = 0x0A0B;
  EXPECT_EQ(WordToHexString(&word), "0A0B");  // a field read in place
  const std::uint32_t dword = 0x00C0FFEE;
  EXPECT_EQ(DwordToHexString(&dword), "00C0FFEE");
}

TEST(HexFormatTest, HexStringToBinaryCutsPairsFromTheStart) {
  struct Case {
    string text, bytes;
  } const cases[] = {
      {"0A1", string("\x0A\x01", 2)},
      {"", ""},
      {"FF00", string("\xFF\0", 2)},
      {"zz7", string("\0\x07", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Common::HexStringToBinary(c.text), c.bytes) << c.text;
  }
}

TEST(ExtractNumericTextTest, KeepsDigitsAndDotsOfTheWholeField) {
  EXPECT_EQ(Common::ExtractNumericText("R1.2", 4), "1.2");
  EXPECT_EQ(Common::ExtractNumericText("\0\0\0\0", 4), "");
  // A NUL does not end the field; only length does.
  EXPECT_EQ(Common::ExtractNumericText("1\0"
                                       "2.3x9",
                                       5),
            "12.3");
  EXPECT_EQ(Common::ExtractNumericText("\xB9\xB2"
                                       "4",
                                       3),
            "4");
  EXPECT_EQ(Common::ExtractNumericText("", 0), "");
}

// ---- Addresses ------------------------------------------------------------

TEST(IPAddressTest, ParsesFourFieldsAndStoresTheirLowBytes) {
  struct Case {
    string text;
    bool ok;
    unsigned char address[4];
  } const cases[] = {
      {"10.0.0.1", true, {10, 0, 0, 1}},
      {"256.1.1.1", false, {0, 1, 1, 1}},
      {"1.2.3", false, {1, 2, 3, 0}},
      {"1.2.3.4 other text", true, {1, 2, 3, 4}},
      {" 1. 2.+3.4", true, {1, 2, 3, 4}},
      {"-1.2.3.4", false, {0xFF, 2, 3, 4}},
      {"1 .2.3.4", false, {1, 0, 0, 0}},
      {"", false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned char address[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(Common::StringToIPAddress(address, c.text), c.ok);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(address[i], c.address[i]) << i;
  }
  // A field too long for any integer is out of range, not wrapped into it.
  unsigned char address[4];
  EXPECT_FALSE(Common::StringToIPAddress(address, "1.2.3.4294967297"));
  EXPECT_FALSE(
      Common::StringToIPAddress(address, "1.2.3.99999999999999999999"));
}

TEST(IPAddressTest, FormatsBytesInMemoryOrder) {
  const unsigned char address[4] = {192, 168, 0, 10};
  EXPECT_EQ(Common::IPAddressToString(address), "192.168.0.10");
  std::uint32_t packed;
  static_assert(sizeof(packed) == sizeof(address));
  std::memcpy(&packed, address, sizeof(packed));
  EXPECT_EQ(Common::IPAddressToString(packed), "192.168.0.10");

  const unsigned char mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  EXPECT_EQ(Common::MACAddressToString(mac), "00:1A:2B:3C:4D:5E");
}

// ---- Small helpers --------------------------------------------------------

TEST(RoundToMultipleOfFiveTest, RoundsToTheNearestMultiple) {
  struct Case {
    unsigned char in, out;
  } const cases[] = {{12, 10}, {13, 15},   {254, 255}, {253, 255}, {2, 0},
                     {0, 0},   {255, 255}, {50, 50},   {99, 100}};
  for (const Case& c : cases) {
    unsigned char value = c.in;
    EXPECT_EQ(Common::RoundToMultipleOfFive(value), c.out) << int(c.in);
    EXPECT_EQ(value, c.out) << int(c.in);
  }
}

TEST(IndexOfStringTest, FindsTheFirstEqualEntry) {
  const char* const names[] = {"alpha", "beta", "gamma", "beta"};
  const char* const* end = names + 4;
  EXPECT_EQ(Common::IndexOfString(names, end, "alpha"), 0u);
  EXPECT_EQ(Common::IndexOfString(names, end, "beta"), 1u);
  EXPECT_EQ(Common::IndexOfString(names, end, "Gamma"), 4u);
  EXPECT_EQ(Common::IndexOfString(names, names, "alpha"), 0u);
}

}  // namespace
