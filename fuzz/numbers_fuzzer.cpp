// The number parsers: decimal (plain, checked and strict) and hexadecimal
// texts of every width. The strict form agrees with the checked one on
// every text it takes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/string_utils.h"

namespace {

template <typename T>
void Check(const std::string& text) {
  (void)Common::StringToNumber<T>(text);
  T checked = 0;
  const bool fits = Common::TryStringToNumber(text, checked);
  T strict = 0;
  if (Common::TryStringToNumberStrict(text, strict)) {
    if (!fits || strict != checked) std::abort();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check<std::uint8_t>(text);
  Check<std::int16_t>(text);
  Check<std::uint32_t>(text);
  Check<std::int32_t>(text);
  Check<std::uint64_t>(text);
  Check<std::int64_t>(text);
  (void)Common::StringToNumber(text);
  (void)Common::HexStringToByte(text);
  (void)Common::HexStringToWord(text);
  (void)Common::HexStringToDword(text);
  (void)Common::HexStringToQword(text);
  std::uint32_t value = 0;
  (void)Common::HexStringToUInt32(text, value);
  (void)Common::HexStringToBinary(text);
  (void)Common::ExtractNumericText(text.data(), static_cast<std::uint16_t>(std::min<std::size_t>(size, 0xFFFF)));
  return 0;
}
