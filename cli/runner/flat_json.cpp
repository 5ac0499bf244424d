#include "cli/runner/flat_json.h"

#include "common/string_utils.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

bool ParseFlatJson(const std::string& text, std::map<std::string, std::string>& values) {
  if (text.empty() || text.front() != '{' || text.back() != '}') return false;
  const std::string inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  size_t start = 0;
  for (;;) {
    const size_t comma = inner.find(',', start);
    const std::string piece = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t colon = piece.find(':');
    const std::string key = colon == std::string::npos ? piece : piece.substr(0, colon);
    const std::string value = colon == std::string::npos ? piece : piece.substr(colon + 1);
    values[Common::ExtractQuotedText(key)] = UnescapeJsonValue(Common::ExtractQuotedText(value));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

std::string UnescapeJsonValue(const std::string& value) {
  if (value.size() >= 3 && value[0] == '\\' && value[1] == 'u' && value.size() % 6 == 0) {
    std::string bytes;
    for (size_t group = 0; group < value.size(); group += 6) {
      bytes += static_cast<char>(HexDigit(value[group + 4]) * 16 + HexDigit(value[group + 5]));
    }
    return bytes;
  }
  std::string text = value;
  Common::ReplaceAll(text, "\\\\", "\\");
  Common::ReplaceAll(text, "\\\"", "\"");
  Common::ReplaceAll(text, "\\r", "\r");
  Common::ReplaceAll(text, "\\n", "\n");
  return text;
}
