#include "sysmod/device_address.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace Core::SysMod {

namespace {

constexpr char kSeparator[] = "\r\n";

// The position of the first CR LF of address at or after start, or npos.
std::size_t NextSeparator(const std::string& address, std::size_t start) {
  const char* const begin = address.data();
  const char* const end = begin + address.size();
  for (const char* at = begin + std::min(start, address.size()); at < end;) {
    const void* found = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    const char* cr = static_cast<const char*>(found);
    if (cr + 1 < end && cr[1] == '\n') return static_cast<std::size_t>(cr - begin);
    at = cr + 1;
  }
  return std::string::npos;
}

// Field index of address, found without splitting the other fields out.
std::string FieldOf(const std::string& address, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t sep = NextSeparator(address, start);
    if (sep == std::string::npos) return std::string();
    start = sep + 2;
  }
  const std::size_t sep = NextSeparator(address, start);
  return sep == std::string::npos ? address.substr(start) : address.substr(start, sep - start);
}

// The value of each character as a hex digit; -1 for one that is not.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::int8_t>(c - 'A' + 10);
  return values;
}();

int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

// Port number of a "CSMI:<port>:<sas>" value; 0 for any other form.
std::int32_t CsmiPortOf(const std::string& value) {
  if (!StartsWith(value, kPrefixCsmi)) return 0;
  const std::size_t start = std::strlen(kPrefixCsmi);
  const std::size_t colon = value.find(':', start);
  if (colon == std::string::npos) return 0;
  return ReadDecimal(value.substr(start, colon - start));
}

// SAS address text of a "CSMI:<port>:<sas>" value; empty for any other form.
std::string CsmiSasAddressOf(const std::string& value) {
  if (!StartsWith(value, kPrefixCsmi)) return std::string();
  const std::size_t colon = value.find(':', std::strlen(kPrefixCsmi));
  return colon == std::string::npos ? std::string() : value.substr(colon + 1);
}

bool IsLogicalDeviceKind(const std::string& kind) {
  return kind == kKindExternalLogicalDevice || kind == kKindLocalLogicalDevice;
}

}  // namespace

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void ParseDeviceAddress(const std::string& address, AddressFields& fields) {
  const char* at = address.data();
  const char* const end = at + address.size();
  std::size_t index = 0;
  while (index < kAddressFieldCount) {
    // The next CR LF from at, or the end.
    const char* sep = at;
    for (;;) {
      const void* found = std::memchr(sep, '\r', static_cast<std::size_t>(end - sep));
      if (found == nullptr) {
        sep = end;
        break;
      }
      sep = static_cast<const char*>(found);
      if (sep + 1 < end && sep[1] == '\n') break;
      ++sep;
    }
    fields[index++].assign(at, static_cast<std::size_t>(sep - at));
    if (sep == end) break;
    at = sep + 2;
  }
  for (; index < kAddressFieldCount; ++index) fields[index].clear();
}

std::string JoinDeviceAddress(const AddressFields& fields) {
  std::size_t length = (kAddressFieldCount - 1) * (sizeof kSeparator - 1);
  for (const std::string& field : fields) length += field.size();
  // Sized once and written in place: a drive list joins one address per
  // drive.
  std::string address(length, '\0');
  char* at = address.data();
  std::memcpy(at, fields[0].data(), fields[0].size());
  at += fields[0].size();
  for (std::size_t i = 1; i < kAddressFieldCount; ++i) {
    std::memcpy(at, kSeparator, sizeof kSeparator - 1);
    at += sizeof kSeparator - 1;
    std::memcpy(at, fields[i].data(), fields[i].size());
    at += fields[i].size();
  }
  return address;
}

std::int32_t ReadDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Wraps like the C conversion the field was always read with.
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::size_t DecodeHexBytes(std::string_view text, std::uint8_t* out, std::size_t maxBytes) {
  const std::size_t count = std::min(maxBytes, text.size() / 2);
  for (std::size_t i = 0; i < count; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0) {
      out[i] = 0;
    } else {
      out[i] = static_cast<std::uint8_t>(low < 0 ? high : high * 16 + low);
    }
  }
  return count;
}

std::string GetAddressField3(const std::string& address) { return FieldOf(address, kFieldAdapterKey); }

std::int32_t GetAddressNumber(const std::string& address) {
  return ReadDecimal(FieldOf(address, kFieldDeviceNumber));
}

std::uint8_t GetDeviceKind(const std::string& address) {
  const std::string kind = FieldOf(address, kFieldDeviceKind);
  if (kind == kKindPhysicalDrive) return kKindCodePhysicalDrive;
  if (kind == kKindTapeDrive) return kKindCodeTapeDrive;
  if (kind == kKindExpander) return kKindCodeExpander;
  if (kind == kKindSep) return kKindCodeSep;
  return kKindCodeOther;
}

bool IsSameDeviceAddress(const std::string& a, const std::string& b) {
  AddressFields fa;
  AddressFields fb;
  ParseDeviceAddress(a, fa);
  ParseDeviceAddress(b, fb);
  return fa[kFieldAdapterKey] == fb[kFieldAdapterKey] &&
         fa[kFieldProtocolAddress] == fb[kFieldProtocolAddress];
}

bool IsDirectExpander(const std::string& address) {
  AddressFields fields;
  ParseDeviceAddress(address, fields);
  return ReadDecimal(fields[kFieldTransportMode]) == kModeAacRawSrb && fields[kFieldDeviceKind] == kKindExpander;
}

std::uint16_t GetLogicalUnitNumber(const std::string& address) {
  AddressFields fields;
  ParseDeviceAddress(address, fields);
  const std::string& protocol = fields[kFieldProtocolAddress];
  if (!StartsWith(protocol, kPrefixKvsi)) return 0;
  std::uint8_t lun[8] = {};
  DecodeHexBytes(protocol.substr(std::strlen(kPrefixKvsi)), lun, sizeof lun);
  // A logical device's unit within the controller is LUN byte 2 (the box
  // index of an external array's volume); its drive number, bytes 0-1, is
  // field 19.
  if (IsLogicalDeviceKind(fields[kFieldDeviceKind])) return lun[2];
  return static_cast<std::uint16_t>(lun[3] & 0x3F);
}

std::string ProtocolAddressTextOfField(const std::string& protocol) {
  if (StartsWith(protocol, kPrefixCsmi)) return CsmiSasAddressOf(protocol);
  if (StartsWith(protocol, kPrefixKvsi)) return protocol.substr(std::strlen(kPrefixKvsi));
  return std::string();
}

std::string GetProtocolAddressText(const std::string& address) {
  return ProtocolAddressTextOfField(FieldOf(address, kFieldProtocolAddress));
}

void LunAddressOfField(const std::string& protocol, std::uint8_t* lun) {
  std::memset(lun, 0, 8);
  DecodeHexBytes(ProtocolAddressTextOfField(protocol), lun, 8);
}

void GetLunAddress(const std::string& address, std::uint8_t* lun) {
  LunAddressOfField(FieldOf(address, kFieldProtocolAddress), lun);
}

std::int32_t GetCSMIPort21(const std::string& address) {
  return CsmiPortOf(FieldOf(address, kFieldProtocolAddress));
}

std::int32_t GetCSMIPort24(const std::string& address) {
  return CsmiPortOf(FieldOf(address, kFieldSecondAddress));
}

std::string GetCSMISASAddressText21(const std::string& address) {
  return CsmiSasAddressOf(FieldOf(address, kFieldProtocolAddress));
}

std::string GetCSMISASAddressText24(const std::string& address) {
  return CsmiSasAddressOf(FieldOf(address, kFieldSecondAddress));
}

}  // namespace Core::SysMod
