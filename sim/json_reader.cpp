/*
 * Reads plain JSON by recursive descent in a single pass, building each value directly in its
 * final place. One cursor is shared by all the methods: each starts on the first character of its
 * construct and leaves the cursor just past it. The first thing that is not plain makes every
 * level return false, and neither the cursor nor the partly built value is of use after that.
 * Success requires that the whole text was consumed.
 */
#include "sim/json_reader.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace Sim::Json {

namespace {

// The characters a text holds as they are: printable ASCII but for the
// quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
  // Control characters and bytes from 0x7F up stay false, so a raw tab or a UTF-8 byte inside a
  // text ends the quick read.
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// Holds pointers into the text and no copy of it, so the text must outlive the reader. One reader
// serves one ReadWhole, as the cursor is never set back.
class PlainReader {
 public:
  PlainReader(std::string_view text, std::size_t maxDepth)
      : m_at(text.data()), m_end(text.data() + text.size()), m_maxDepth(maxDepth) {}

  bool ReadWhole(nlohmann::json& out) {
    SkipBlanks();
    if (!ReadValue(out, 0)) return false;
    SkipBlanks();
    // Anything but blanks after the value is a failure, such as the second number in "1 2".
    return m_at == m_end;
  }

 private:
  void SkipBlanks() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t')) ++m_at;
  }

  bool ReadValue(nlohmann::json& out, std::size_t depth) {
    if (m_at == m_end) return false;
    switch (*m_at) {
      case '{':
        // Depth counts the open lists and objects including this one: with maxDepth 1, [1] is read
        // and [[1]] is refused.
        return ReadObject(out, depth + 1);
      case '[':
        return ReadList(out, depth + 1);
      case '"':
        // Makes out an empty text first, so that ReadText can append straight into its storage.
        out = nlohmann::json::string_t();
        return ReadText(out.get_ref<nlohmann::json::string_t&>());
      case 't':
        return ReadWord("true", nlohmann::json(true), out);
      case 'f':
        return ReadWord("false", nlohmann::json(false), out);
      case 'n':
        return ReadWord("null", nlohmann::json(nullptr), out);
      default:
        return ReadNumber(out);
    }
  }

  bool ReadWord(std::string_view word, nlohmann::json value, nlohmann::json& out) {
    // The length is compared first so that a text cut short, such as "tru", is not read past its
    // end. What follows the word is left to the caller, which fails on "truex" at the x.
    if (static_cast<std::size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
      return false;
    m_at += word.size();
    out = std::move(value);
    return true;
  }

  bool ReadObject(nlohmann::json& out, std::size_t depth) {
    if (depth > m_maxDepth) return false;
    ++m_at;  // '{'
    out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    SkipBlanks();
    if (m_at != m_end && *m_at == '}') {
      ++m_at;
      return true;
    }
    for (;;) {
      // Also reached after a comma, so a trailing comma before the closing brace fails here.
      if (m_at == m_end || *m_at != '"') return false;
      std::string key;
      if (!ReadText(key)) return false;
      SkipBlanks();
      if (m_at == m_end || *m_at != ':') return false;
      ++m_at;
      SkipBlanks();
      // Read in place; a key given twice is left to the general reader,
      // which says where.
      const auto member = members.try_emplace(std::move(key));
      if (!member.second || !ReadValue(member.first->second, depth)) return false;
      SkipBlanks();
      if (m_at == m_end) return false;
      if (*m_at == '}') {
        ++m_at;
        return true;
      }
      if (*m_at != ',') return false;
      ++m_at;
      SkipBlanks();
    }
  }

  bool ReadList(nlohmann::json& out, std::size_t depth) {
    if (depth > m_maxDepth) return false;
    ++m_at;  // '['
    out = nlohmann::json::array();
    auto& items = out.get_ref<nlohmann::json::array_t&>();
    SkipBlanks();
    if (m_at != m_end && *m_at == ']') {
      ++m_at;
      return true;
    }
    for (;;) {
      // The entry is added as null and then filled in place. In "[1,]" the closing bracket reaches
      // ReadNumber, which refuses it.
      items.emplace_back();
      if (!ReadValue(items.back(), depth)) return false;
      SkipBlanks();
      if (m_at == m_end) return false;
      if (*m_at == ']') {
        ++m_at;
        return true;
      }
      if (*m_at != ',') return false;
      ++m_at;
      SkipBlanks();
    }
  }

  // A text of printable ASCII; its escapes the one-letter ones and those
  // of ASCII characters.
  bool ReadText(std::string& out) {
    ++m_at;  // '"'
    for (;;) {
      const char* run = m_at;
      while (m_at != m_end && kPlain[static_cast<unsigned char>(*m_at)]) ++m_at;
      out.append(run, static_cast<std::size_t>(m_at - run));
      if (m_at == m_end) return false;
      if (*m_at == '"') {
        ++m_at;
        return true;
      }
      // The run ended on something other than a quote; only a backslash with a character after it
      // can go on, which also makes reading m_at[1] valid.
      if (*m_at != '\\' || m_end - m_at < 2) return false;
      char plain;
      switch (m_at[1]) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u':
          if (!ReadAsciiEscape(out)) return false;
          // ReadAsciiEscape has already appended the character and moved the cursor, so the shared
          // push and step below are skipped.
          continue;
        default: return false;
      }
      out.push_back(plain);
      m_at += 2;
    }
  }

  // \u and four hex digits of a character of ASCII, at m_at; the other
  // characters (their UTF-8, the surrogate pairs) are the general parser's.
  bool ReadAsciiEscape(std::string& out) {
    if (m_end - m_at < 6) return false;
    unsigned code = 0;
    for (int i = 2; i < 6; ++i) {
      const char c = m_at[i];
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      code = code * 16 + digit;
    }
    if (code >= 0x80) return false;
    out.push_back(static_cast<char>(code));
    m_at += 6;
    return true;
  }

  // A whole number: the general parser keeps one without a sign as
  // unsigned, one with a minus sign as signed. A fraction, an exponent or a
  // number past 64 bits is left to it.
  bool ReadNumber(nlohmann::json& out) {
    const bool negative = *m_at == '-';
    if (negative) ++m_at;
    if (m_at == m_end || *m_at < '0' || *m_at > '9') return false;
    const char* digits = m_at;
    std::uint64_t value = 0;
    while (m_at != m_end && *m_at >= '0' && *m_at <= '9') {
      const auto digit = static_cast<std::uint64_t>(*m_at - '0');
      // Tests before multiplying, as the product could wrap. 18446744073709551615 passes; with a
      // last digit of 6 the limit drops to 1844674407370955160, below the value so far, and the
      // number is refused.
      if (value > (UINT64_MAX - digit) / 10) return false;
      value = value * 10 + digit;
      ++m_at;
    }
    if (*digits == '0' && m_at - digits > 1) return false;  // a leading zero is no JSON
    if (m_at != m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E')) return false;
    if (!negative) {
      out = static_cast<std::uint64_t>(value);
      return true;
    }
    constexpr std::uint64_t kLeast = std::uint64_t{1} << 63;  // the magnitude of INT64_MIN
    if (value > kLeast) return false;
    // The magnitude 2^63 does not fit a signed 64-bit integer, so it cannot be cast and negated
    // like the others.
    out = value == kLeast ? INT64_MIN : -static_cast<std::int64_t>(value);
    return true;
  }

  const char* m_at;
  const char* m_end;
  std::size_t m_maxDepth;
};

}  // namespace

bool ReadPlainJson(std::string_view text, std::size_t maxDepth, nlohmann::json& out) {
  return PlainReader(text, maxDepth).ReadWhole(out);
}

}  // namespace Sim::Json
