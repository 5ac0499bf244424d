#include "sysmod/device_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Core::SysMod {
namespace {

// An address with the given fields set and all others empty.
std::string Address(std::initializer_list<std::pair<std::size_t, std::string>> set) {
  AddressFields fields;
  for (const auto& [index, value] : set) fields[index] = value;
  return JoinDeviceAddress(fields);
}

TEST(DeviceAddressTest, JoinAndParseRoundTripKeepsEveryFieldIncludingEmptyOnes) {
  AddressFields fields;
  for (std::size_t i = 0; i < kAddressFieldCount; ++i) fields[i] = i % 3 == 0 ? "" : std::string("f").append(std::to_string(i));
  fields[26] = "";
  // A carriage return or line feed alone is part of its field.
  fields[5] = "a\rb";
  fields[7] = "c\n";
  fields[8] = "x\r";
  const std::string text = JoinDeviceAddress(fields);
  EXPECT_EQ(text.substr(0, 6), "\r\nf1\r\n");

  AddressFields parsed;
  parsed.fill("stale");
  ParseDeviceAddress(text, parsed);
  EXPECT_EQ(parsed, fields);
}

TEST(DeviceAddressTest, ParseFillsMissingFieldsEmptyAndIgnoresPiecesBeyondTheLast) {
  AddressFields parsed;
  parsed.fill("stale");
  ParseDeviceAddress("only", parsed);
  EXPECT_EQ(parsed[0], "only");
  for (std::size_t i = 1; i < kAddressFieldCount; ++i) EXPECT_EQ(parsed[i], "") << i;

  std::string text = "0";
  for (int i = 1; i < 30; ++i) text += "\r\n" + std::to_string(i);
  ParseDeviceAddress(text, parsed);
  EXPECT_EQ(parsed[26], "26");
}

TEST(DeviceAddressTest, ParseSplitsOnlyAtCarriageReturnLineFeed) {
  const struct Case {
    const char* text;
    std::vector<std::string> first;  // the leading fields; all after them are empty
  } cases[] = {
      {"", {""}},
      {"a\r\n", {"a", ""}},
      {"a\r", {"a\r"}},
      {"\r\r\nb", {"\r", "b"}},
      {"a\n\r\n\r\nc\r", {"a\n", "", "c\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AddressFields parsed;
    parsed.fill("stale");
    ParseDeviceAddress(c.text, parsed);
    for (std::size_t i = 0; i < kAddressFieldCount; ++i) {
      EXPECT_EQ(parsed[i], i < c.first.size() ? c.first[i] : std::string()) << i;
    }
  }
}

TEST(DeviceAddressTest, SameDeviceComparesOnlyAdapterKeyAndProtocolAddress) {
  const std::string base = Address({{3, "zr0"}, {4, "/dev/zr0"}, {19, "1"}, {21, "KVSI:0000000000004000"}});
  EXPECT_TRUE(
      IsSameDeviceAddress(base, Address({{3, "zr0"}, {4, "/dev/other"}, {19, "1"}, {21, "KVSI:0000000000004000"}})));
  EXPECT_TRUE(
      IsSameDeviceAddress(base, Address({{3, "zr0"}, {4, "/dev/zr0"}, {19, "7"}, {21, "KVSI:0000000000004000"}})));
  EXPECT_FALSE(
      IsSameDeviceAddress(base, Address({{3, "zr1"}, {4, "/dev/zr0"}, {19, "1"}, {21, "KVSI:0000000000004000"}})));
  EXPECT_FALSE(
      IsSameDeviceAddress(base, Address({{3, "zr0"}, {4, "/dev/zr0"}, {19, "1"}, {21, "KVSI:0100000000004000"}})));
}

TEST(DeviceAddressTest, KindCodesAndDirectExpander) {
  const struct {
    const char* kind;
    std::uint8_t code;
  } cases[] = {{"PHYSICAL_DRIVE", 0},
               {"TAPE_DRIVE", 1},
               {"EXPANDER", 5},
               {"SEP", 6},
               {"ARRAY_CONTROLLER", 8},
               {"EXTERNAL_ARRAY_CONTROLLER", 8},
               {"", 8}};
  for (const auto& c : cases) EXPECT_EQ(GetDeviceKind(Address({{23, c.kind}})), c.code) << c.kind;

  EXPECT_TRUE(IsDirectExpander(Address({{20, "1"}, {23, "EXPANDER"}})));
  EXPECT_FALSE(IsDirectExpander(Address({{20, "0"}, {23, "EXPANDER"}})));
  EXPECT_FALSE(IsDirectExpander(Address({{20, "1"}, {23, "SEP"}})));
}

TEST(DeviceAddressTest, DecimalFieldsAreReadLeniently) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"12", 12}, {"  +7x", 7}, {"-3", -3}, {"", 0}, {"abc", 0}, {"\t42 ", 42}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(GetAddressNumber(Address({{19, c.text}})), c.value) << c.text;
  }
  EXPECT_EQ(GetAddressField3(Address({{3, "key"}})), "key");
}

// Logical devices carry their unit number in LUN byte 2 (a drive's own
// number, bytes 0-1, is not it); other kinds in the low six bits of byte 3.
TEST(DeviceAddressTest, LogicalUnitNumberIsByteTwoOfALogicalDevicesLun) {
  const struct {
    const char* protocol;
    const char* kind;
    std::uint16_t unit;
  } cases[] = {
      {"KVSI:0000000000000000", "PHYSICAL_DRIVE", 0},
      {"KVSI:00000A40", "LOCAL_LOGICAL_DEVICE", 10},
      {"KVSI:00000A40", "PHYSICAL_DRIVE", 0},  // 0x40 masked with 0x3F
      {"KVSI:0A00004000000000", "LOCAL_LOGICAL_DEVICE", 0},
      {"KVSI:0201034001000000", "EXTERNAL_LOGICAL_DEVICE", 3},
      {"KVSI:0000004500000000", "PHYSICAL_DRIVE", 5},
      {"KVSI:000000C5", "SEP", 5},  // short text: remaining bytes 0
      {"BMIC:3", "LOCAL_LOGICAL_DEVICE", 0},
      {"", "LOCAL_LOGICAL_DEVICE", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetLogicalUnitNumber(Address({{21, c.protocol}, {23, c.kind}})), c.unit) << c.protocol << " " << c.kind;
  }
}

TEST(DeviceAddressTest, ProtocolAddressTextAndLunBytes) {
  const std::string kvsi = Address({{21, "KVSI:0102030405060708"}});
  EXPECT_EQ(GetProtocolAddressText(kvsi), "0102030405060708");
  std::uint8_t lun[8];
  GetLunAddress(kvsi, lun);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lun[i], i + 1);

  const std::string csmi = Address({{21, "CSMI:3:5000C500A1B2C3D4"}});
  EXPECT_EQ(GetProtocolAddressText(csmi), "5000C500A1B2C3D4");
  GetLunAddress(csmi, lun);
  EXPECT_EQ(lun[0], 0x50);
  EXPECT_EQ(lun[7], 0xD4);

  GetLunAddress(Address({{21, "KVSI:ABC"}}), lun);  // odd length: one byte
  EXPECT_EQ(lun[0], 0xAB);
  EXPECT_EQ(lun[1], 0);
  EXPECT_EQ(GetProtocolAddressText(Address({{21, "SCSI:0:1:2"}})), "");
}

TEST(DeviceAddressTest, HexPairsAreReadUpToTheirFirstNonHexCharacter) {
  struct Case {
    const char* text;
    std::size_t maxBytes;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"00ff7FaB", 8, {0x00, 0xFF, 0x7F, 0xAB}},
      {"0123456789abcdef", 8, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
      {"1G", 8, {0x01}},
      {"G1", 8, {0x00}},
      {"gg9 ", 8, {0x00, 0x09}},
      {"ABC", 8, {0xAB}},  // odd length: the last digit alone is not read
      {"0102030405", 2, {0x01, 0x02}},
      {"", 8, {}},
  };
  for (const Case& c : cases) {
    std::uint8_t out[8];
    std::memset(out, 0xA5, sizeof out);
    ASSERT_EQ(DecodeHexBytes(c.text, out, c.maxBytes), c.bytes.size()) << c.text;
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + c.bytes.size()), c.bytes) << c.text;
    if (c.bytes.size() < sizeof out) {
      EXPECT_EQ(out[c.bytes.size()], 0xA5) << c.text;
    }
  }
}

TEST(DeviceAddressTest, CsmiPortsAndSasAddress) {
  const std::string address = Address({{21, "CSMI:12:00AA"}, {24, "CSMI:+4:5000C500A1B2C3D4"}});
  EXPECT_EQ(GetCSMIPort21(address), 12);
  EXPECT_EQ(GetCSMIPort24(address), 4);
  EXPECT_EQ(GetCSMISASAddressText24(address), "5000C500A1B2C3D4");

  const std::string other = Address({{21, "KVSI:12:00"}, {24, "CSMI:7"}});
  EXPECT_EQ(GetCSMIPort21(other), 0);
  EXPECT_EQ(GetCSMIPort24(other), 0);
  EXPECT_EQ(GetCSMISASAddressText24(other), "");
}

}  // namespace
}  // namespace Core::SysMod
