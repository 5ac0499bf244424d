// The command server's flat JSON reply: any text is read or refused, and
// every value read unescapes.
#include <cstdint>
#include <map>
#include <string>

#include "cli/runner/flat_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> values;
  if (ParseFlatJson(text, values))
    for (const auto& [key, value] : values) (void)UnescapeJsonValue(value);
  (void)UnescapeJsonValue(text);
  return 0;
}
