// The printers and parsers of member values: each type text's proxy over
// fields of every shape, the raw field printers and the hexadecimal
// decoder. (The registration of the standard set, which needs a registry no
// case has filled yet, has a program of its own.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/diagnostic/type_proxy.h"
#include "operations/diagnostic/type_proxy_factory.h"
#include "operations/diagnostic/value_printers.h"

namespace {

typedef std::vector<unsigned char> Bytes;

std::string Format(const TypeProxy& proxy, const Bytes& bytes) {
  std::string out = "left over";
  const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  proxy.Format(bytes.data(), size, out);
  return out;
}

struct FormatCase {
  const char* type;
  Bytes bytes;
  std::string text;
};

TEST(TypeProxyTest, FormatsEachTypeText) {
  RegisterStandardTypeProxies();
  const std::string eightF = "0xFFFFFFFF";
  const FormatCase cases[] = {
      {"BYTE", {0x0A}, "0x0A"},
      {"BYTE", {0x01, 0xAB, 0xFF}, "0x01 0xAB 0xFF"},  // every whole value
      {"BYTE []", {0x01, 0xAB, 0xFF}, "0x01 0xAB 0xFF"},
      {"BYTE []", {}, ""},
      {"WORD", {0x34, 0x12}, "0x1234"},
      {"WORD", {0x01, 0xAB}, "0xAB01"},
      {"WORD", {0x34, 0x12, 0x00, 0x80}, "0x1234 0x8000"},
      {"WORD []", {0x01, 0x02, 0x03, 0x04, 0x05}, "0x0201 0x0403"},
      {"WORD []", {0x01, 0x02, 0x03}, "0x0201"},
      {"WORD", {0x07}, ""},
      {"DWORD", {0xFE, 0xFF, 0xFF, 0xFF}, "0xFFFFFFFE"},
      {"DWORD []", {0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB}, "0x12345678"},
      {"QWORD", {1, 2, 3, 4, 5, 6, 7}, ""},
      {"QWORD", {1, 2, 3, 4, 5, 6, 7, 8}, "0x0807060504030201"},
      {"QWORD []", {0, 0, 0, 0, 0, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 0},
       "0x8000000000000000 0x0000000000000001"},
      {"char", {'Z'}, "Z"},
      {"char []", {'A', 'B', 0, 0}, std::string("AB\0\0", 4)},
      {"RESERVED", {0x55}, ""},
      {"RESERVED []", {1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
  };
  for (const FormatCase& c : cases) {
    const Common::shared_ptr<TypeProxy> proxy = TypeProxyFactory().Find(c.type);
    ASSERT_TRUE(proxy) << c.type;
    EXPECT_EQ(Format(*proxy, c.bytes), c.text)
        << c.type << " over " << c.bytes.size() << " bytes";
  }
  // Signed values print their two's-complement bit pattern.
  EXPECT_EQ(Format(NumberTypeProxy<int, true>(""), {0xFF, 0xFF, 0xFF, 0xFF}),
            eightF);
  EXPECT_EQ(Format(NumberArrayTypeProxy<int, true>(""),
                   {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0}),
            "0xFFFFFFFE 0x00000001");
  EXPECT_EQ(Format(HexTypeProxy(), {0x00, 0x1F, 0xA0}), "0x00 0x1F 0xA0");
  EXPECT_EQ(HexTypeProxy().Name(), "[unknown]");
}

TEST(TypeProxyTest, ParseGivesBackTheBytesThatFormatPrinted) {
  RegisterStandardTypeProxies();
  const FormatCase cases[] = {
      {"BYTE", {0x0A}, ""},
      {"BYTE []", {0x01, 0xAB, 0xFF}, ""},
      {"WORD", {0x34, 0x12}, ""},
      {"WORD []", {0x34, 0x12, 0xCD, 0xAB}, ""},
      {"DWORD", {0xFE, 0xFF, 0xFF, 0x7F}, ""},
      {"DWORD []", {1, 2, 3, 4, 5, 6, 7, 8}, ""},
      {"QWORD", {1, 2, 3, 4, 5, 6, 7, 0x88}, ""},
      {"QWORD []", {0, 0, 0, 0, 0, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"char", {'Z'}, ""},
      {"char []", {'A', 'B', 'C', 'D'}, ""},
      {"char []", {'A', 'B', 0, 0}, ""},
  };
  for (const FormatCase& c : cases) {
    const Common::shared_ptr<TypeProxy> proxy = TypeProxyFactory().Find(c.type);
    ASSERT_TRUE(proxy) << c.type;
    const std::string text = Format(*proxy, c.bytes);
    Bytes parsed(c.bytes.size(), 0xEE);
    proxy->Parse(parsed.data(), static_cast<std::uint32_t>(parsed.size()), text);
    EXPECT_EQ(parsed, c.bytes) << c.type << " from \"" << text << '"';
  }
}

TEST(TypeProxyTest, ParseReadsTokensAsDigitPairsMostSignificantFirst) {
  const NumberArrayTypeProxy<unsigned short, true> words("WORD []");
  struct Case {
    std::string text;
    Bytes bytes;  // the field starts as EE EE EE EE EE EE
  } cases[] = {
      {"0x1234 0xABCD 0x0001", {0x34, 0x12, 0xCD, 0xAB, 0x01, 0x00}},
      {"1234 abcd 1", {0x34, 0x12, 0xCD, 0xAB, 0x01, 0x00}},
      {"  0x12   0X3", {0x12, 0x00, 0x03, 0x00, 0xEE, 0xEE}},  // missing token
      {"", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"0x123456", {0x34, 0x12, 0xEE, 0xEE, 0xEE, 0xEE}},  // pairs past the width dropped
      {"12345 0xABCDEF", {0x23, 0x01, 0xCD, 0xAB, 0xEE, 0xEE}},  // odd: a leading 0 first
  };
  for (const Case& c : cases) {
    Bytes field(6, 0xEE);
    words.Parse(field.data(), 6, c.text);
    EXPECT_EQ(field, c.bytes) << '"' << c.text << '"';
  }
  // A field without a whole value is left alone.
  Bytes one = {0xEE};
  words.Parse(one.data(), 1, "0x1234");
  EXPECT_EQ(one, Bytes{0xEE});
}

TEST(TypeProxyTest, CharacterAndReservedParse) {
  const StringTypeProxy chars("char []");
  Bytes field(4, 0xEE);
  chars.Parse(field.data(), 4, "AB");
  EXPECT_EQ(field, (Bytes{'A', 'B', 0, 0}));
  chars.Parse(field.data(), 4, "ABCDEF");
  EXPECT_EQ(field, (Bytes{'A', 'B', 'C', 'D'}));  // no terminator
  // The copy ends at the text's first zero byte, as strncpy's does; the
  // rest of the field is zero-filled.
  const struct {
    std::string text;
    Bytes bytes;  // the field starts as EE EE EE EE
  } cases[] = {
      {std::string("X\0Y", 3), {'X', 0, 0, 0}},
      {std::string("A\0BC", 4), {'A', 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    field.assign(4, 0xEE);
    chars.Parse(field.data(), 4, c.text);
    EXPECT_EQ(field, c.bytes) << c.text.size();
  }

  const NullTypeProxy reserved("RESERVED []");
  Bytes reservedField = {1, 2, 3};
  reserved.Parse(reservedField.data(), 3, "0x11 0x22");
  EXPECT_EQ(reservedField, (Bytes{0, 0, 0}));
}

TEST(ValuePrintersTest, FormatBytesAndWords) {
  const Bytes bytes = {0x01, 0xAB, 0xFF};
  EXPECT_EQ(Operations::FormatBytes(bytes.data(), 3), "0x01 0xAB 0xFF");
  EXPECT_EQ(Operations::FormatBytes(bytes.data(), 0), "");
  EXPECT_EQ(Operations::FormatWords(bytes.data(), 3), "0xAB01");
  EXPECT_EQ(Operations::FormatWords(bytes.data(), 1), "");
}

TEST(ValuePrintersTest, JoinBytesSeparatesPairsAndGivesEmptyForNothing) {
  const Bytes bytes = {0x01, 0x02, 0xAB};
  EXPECT_EQ(Operations::JoinBytes(bytes.data(), 2, "-"), "01-02");
  EXPECT_EQ(Operations::JoinBytes(bytes.data(), 3, ""), "0102AB");
  EXPECT_EQ(Operations::JoinBytes(bytes.data(), 0, "-"), "");
  EXPECT_EQ(Operations::JoinBytes(nullptr, 3, "-"), "");
}

TEST(ValuePrintersTest, HexToBytesDecodesPairsUpToTheLimit) {
  Bytes buffer(4, 0xEE);
  Operations::HexToBytes("0A1bFF", buffer.data(), 2);
  EXPECT_EQ(buffer, (Bytes{0x0A, 0x1B, 0xEE, 0xEE}));
  buffer.assign(4, 0xEE);
  Operations::HexToBytes("ABC", buffer.data(), 4);
  EXPECT_EQ(buffer, (Bytes{0xAB, 0xEE, 0xEE, 0xEE}));
  Operations::HexToBytes("ABCD", nullptr, 4);  // nothing happens
}

}  // namespace
