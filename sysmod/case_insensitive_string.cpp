#include "sysmod/case_insensitive_string.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Core::SysMod {

namespace {

// tolower of the POSIX locale, on the character taken as a signed char.
char Fold(char c) {
  const signed char s = static_cast<signed char>(c);
  return (s >= 'A' && s <= 'Z') ? static_cast<char>(s - 'A' + 'a') : c;
}

bool FoldedEqual(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::string UpToNul(const std::string& text) { return std::string(text.c_str()); }

}  // namespace

CaseInsensitiveString::CaseInsensitiveString(char c) : m_text(1, c) {}

CaseInsensitiveString::CaseInsensitiveString(const char* text, size_type count)
    : m_text(text, std::min(count, std::strlen(text))) {}

CaseInsensitiveString::CaseInsensitiveString(const char* text, size_type position, size_type count) {
  const std::size_t length = std::strlen(text);
  if (position > length) throw std::out_of_range("CaseInsensitiveString");
  m_text.assign(text + position, std::min(count, length - position));
}

CaseInsensitiveString::CaseInsensitiveString(const std::string& text) : m_text(UpToNul(text)) {}

CaseInsensitiveString& CaseInsensitiveString::operator=(char c) {
  m_text.assign(1, c);
  return *this;
}

CaseInsensitiveString& CaseInsensitiveString::operator=(const char* text) {
  m_text = text;
  return *this;
}

CaseInsensitiveString& CaseInsensitiveString::operator=(const std::string& text) {
  m_text = UpToNul(text);
  return *this;
}

CaseInsensitiveString& CaseInsensitiveString::operator+=(const CaseInsensitiveString& other) {
  m_text += other.m_text;
  return *this;
}

CaseInsensitiveString& CaseInsensitiveString::operator+=(const std::string& text) {
  m_text += text;
  return *this;
}

CaseInsensitiveString& CaseInsensitiveString::operator+=(const char* text) {
  m_text += text;
  return *this;
}

bool CaseInsensitiveString::operator==(const CaseInsensitiveString& other) const { return *this == other.m_text; }

bool CaseInsensitiveString::operator==(const std::string& other) const {
  return other.length() == m_text.length() && FoldedEqual(m_text.data(), other.data(), m_text.length());
}

bool CaseInsensitiveString::operator==(const char* other) const {
  return std::strlen(other) == m_text.length() && FoldedEqual(m_text.data(), other, m_text.length());
}

bool CaseInsensitiveString::operator<(const CaseInsensitiveString& other) const {
  return *this < other.m_text.c_str();
}

bool CaseInsensitiveString::operator<(const char* other) const {
  const std::size_t otherLength = std::strlen(other);
  const std::size_t n = std::min(m_text.length(), otherLength);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char a = static_cast<unsigned char>(Fold(m_text[i]));
    const unsigned char b = static_cast<unsigned char>(Fold(other[i]));
    if (a != b) return a < b;
  }
  return m_text.length() < otherLength;
}

CaseInsensitiveString::size_type CaseInsensitiveString::FindFolded(const char* pattern, size_type n,
                                                                   size_type start) const {
  const size_type length = m_text.length();
  if (n > length || start > length - n) return npos;
  for (size_type position = start; position <= length - n; ++position) {
    if (FoldedEqual(m_text.data() + position, pattern, n)) return position;
  }
  return npos;
}

CaseInsensitiveString::size_type CaseInsensitiveString::RFindFolded(const char* pattern, size_type n,
                                                                    size_type start) const {
  const size_type length = m_text.length();
  if (n > length) return npos;
  if (start == npos || start > length - 1) start = length == 0 ? 0 : length - 1;
  if (start + n > length) start = length - n;
  // Position 0 is never reported: the walk stops at 1.
  for (size_type position = start; position >= 1; --position) {
    if (FoldedEqual(m_text.data() + position, pattern, n)) return position;
  }
  return npos;
}

CaseInsensitiveString::size_type CaseInsensitiveString::find(const CaseInsensitiveString& pattern,
                                                             size_type start) const {
  return FindFolded(pattern.m_text.data(), pattern.m_text.length(), start);
}

CaseInsensitiveString::size_type CaseInsensitiveString::find(const std::string& pattern, size_type start) const {
  return FindFolded(pattern.data(), pattern.length(), start);
}

CaseInsensitiveString::size_type CaseInsensitiveString::find(char c, size_type start) const {
  return FindFolded(&c, 1, start);
}

CaseInsensitiveString::size_type CaseInsensitiveString::find(const char* pattern, size_type start) const {
  return m_text.find(pattern, start);
}

CaseInsensitiveString::size_type CaseInsensitiveString::rfind(const CaseInsensitiveString& pattern,
                                                              size_type start) const {
  return RFindFolded(pattern.m_text.data(), pattern.m_text.length(), start);
}

CaseInsensitiveString::size_type CaseInsensitiveString::rfind(const std::string& pattern, size_type start) const {
  return RFindFolded(pattern.data(), pattern.length(), start);
}

CaseInsensitiveString::size_type CaseInsensitiveString::rfind(const char* pattern, size_type start) const {
  return RFindFolded(pattern, std::strlen(pattern), start);
}

CaseInsensitiveString::size_type CaseInsensitiveString::rfind(char c, size_type start) const {
  return RFindFolded(&c, 1, start);
}

CaseInsensitiveString CaseInsensitiveString::substr(size_type position, size_type count) const {
  if (position > m_text.length()) throw std::out_of_range("basic_string::substr");
  return CaseInsensitiveString(m_text.substr(position, count));
}

CaseInsensitiveString& CaseInsensitiveString::replace(size_type position, size_type count, const char* text) {
  m_text.replace(position, count, text);
  return *this;
}

CaseInsensitiveString& CaseInsensitiveString::replace(size_type position, size_type count,
                                                      const std::string& text) {
  m_text.replace(position, count, text);
  return *this;
}

CaseInsensitiveString& CaseInsensitiveString::replace(size_type position, size_type count,
                                                      const CaseInsensitiveString& text) {
  m_text.replace(position, count, text.m_text);
  return *this;
}

CaseInsensitiveString operator+(const CaseInsensitiveString& a, const CaseInsensitiveString& b) {
  CaseInsensitiveString result(a);
  result += b;
  return result;
}

CaseInsensitiveString operator+(const CaseInsensitiveString& a, const std::string& b) {
  CaseInsensitiveString result(a);
  result += b;
  return result;
}

CaseInsensitiveString operator+(const std::string& a, const CaseInsensitiveString& b) {
  CaseInsensitiveString result;
  result += a;
  result += b;
  return result;
}

CaseInsensitiveString operator+(const CaseInsensitiveString& a, const char* b) {
  CaseInsensitiveString result(a);
  result += b;
  return result;
}

CaseInsensitiveString operator+(const char* a, const CaseInsensitiveString& b) {
  CaseInsensitiveString result(a, std::strlen(a));
  result += b;
  return result;
}

}  // namespace Core::SysMod
