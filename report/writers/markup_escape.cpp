#include "report/writers/markup_escape.h"

#include <cstddef>
#include <cstdint>

namespace VLKSDL_PRIVATE {
namespace {

// The length of the valid UTF-8 sequence at text[at] (2 to 4 bytes) of a
// character that XML allows, or 0 when the bytes there are not one.
size_t Utf8SequenceLength(const std::string& text, size_t at) {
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

}  // namespace

std::string EscapeXmlAttribute(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(text, at);
      if (length == 0) {
        escaped += '?';
        ++at;
      } else {
        escaped.append(text, at, length);
        at += length;
      }
      continue;
    }
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          escaped += '?';
        } else {
          escaped += static_cast<char>(c);
        }
        break;
    }
    ++at;
  }
  return escaped;
}

std::string EscapeHtml(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&#38;"; break;
      case '<': escaped += "&#60;"; break;
      case '>': escaped += "&#62;"; break;
      case '"': escaped += "&#34;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

std::string EscapeHtmlScriptArgument(const std::string& text) {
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
