#include "report/writers/markup_escape.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "report/tree/stream_text.h"

namespace VLKSDL_PRIVATE {
namespace {

// The length of the valid UTF-8 sequence at text[at] (2 to 4 bytes) of a
// character that XML allows, or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  uint32_t code = 0;
  uint32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;  // surrogates
  if (code == 0xFFFE || code == 0xFFFF) return 0;  // not XML characters
  return length;
}

// The ASCII bytes that an XML attribute value holds as they are: every
// printable one and TAB, LF, CR and DEL, all but the three the file could
// not carry as they are (see WriteEscapedXmlAttribute).
constexpr std::array<bool, 256> kPlainXmlByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '&' && c != '<' && c != '"';
  plain['\t'] = plain['\n'] = plain['\r'] = true;
  return plain;
}();

// The bytes that HTML text holds as they are.
constexpr std::array<bool, 256> kPlainHtmlByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) plain[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
  return plain;
}();

// Collects what is written in one string.
class StringStream : public Common::OutputStream {
 public:
  void write(const void* data, const uint32_t& count) override {
    m_text.append(static_cast<const char*>(data), count);
  }
  std::string Take() { return std::move(m_text); }

 private:
  std::string m_text;
};

}  // namespace

// Every "&" becomes "&amp;"; ">", "'" and the control bytes XML carries are
// written as they are. Beyond that, what would leave the file unreadable
// (every XML reader refuses it, and the whole report with it) is replaced:
// "<" as "&lt;" (a drive model "Drive <Status>" in a value), a double
// quote as "&quot;" (a model "3.5\" bay" would end the value early), and a
// byte XML cannot carry as "?" (a NUL or 0x01 in a serial number, or 0xFF,
// not UTF-8, in a file declared UTF-8).
void WriteEscapedXmlAttribute(Common::OutputStream& out, std::string_view text) {
  size_t plain = 0;  // the start of the bytes that pass unchanged
  size_t at = 0;
  while (true) {
    while (at < text.size() && kPlainXmlByte[static_cast<unsigned char>(text[at])]) ++at;
    if (at == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(text, at);
      if (length != 0) {
        at += length;
        continue;
      }
    }
    out << text.substr(plain, at - plain);
    switch (c) {
      case '&': out << "&amp;"; break;
      case '<': out << "&lt;"; break;
      case '"': out << "&quot;"; break;
      default: out << "?"; break;
    }
    plain = ++at;
  }
  out << text.substr(plain);
}

void WriteEscapedHtml(Common::OutputStream& out, std::string_view text) {
  size_t plain = 0;  // the start of the bytes that pass unchanged
  for (size_t at = 0; at < text.size(); ++at) {
    if (kPlainHtmlByte[static_cast<unsigned char>(text[at])]) continue;
    const char* reference = nullptr;
    switch (text[at]) {
      case '&': reference = "&#38;"; break;
      case '<': reference = "&#60;"; break;
      case '>': reference = "&#62;"; break;
      case '"': reference = "&#34;"; break;
      case '\'': reference = "&#39;"; break;
      default: continue;
    }
    out << text.substr(plain, at - plain) << reference;
    plain = at + 1;
  }
  out << text.substr(plain);
}

std::string EscapeXmlAttribute(std::string_view text) {
  StringStream escaped;
  WriteEscapedXmlAttribute(escaped, text);
  return escaped.Take();
}

std::string EscapeHtml(std::string_view text) {
  StringStream escaped;
  WriteEscapedHtml(escaped, text);
  return escaped.Take();
}

std::string EscapeHtmlScriptArgument(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string script;
  script.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      script += '\\';
      script += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      script += "\\x";
      script += kHex[byte >> 4];
      script += kHex[byte & 0x0F];
    } else {
      script += c;
    }
  }
  return EscapeHtml(script);
}

}  // namespace VLKSDL_PRIVATE
