// A string value that compares and searches without regard to letter case.
// It holds the texts of the ROM's IPL table entries. Letters are folded one
// by one with tolower of the POSIX locale; searches given a NUL-terminated
// pattern are the exception and count letter case, as the plain string's
// own search does.
#pragma once

#include <string>

namespace Core::SysMod {

class CaseInsensitiveString {
 public:
  using size_type = std::string::size_type;
  static constexpr size_type npos = std::string::npos;

  CaseInsensitiveString() = default;
  explicit CaseInsensitiveString(char c);
  CaseInsensitiveString(const char* text, size_type count);
  // From position of text, at most count characters; throws
  // std::out_of_range when position lies beyond text.
  CaseInsensitiveString(const char* text, size_type position, size_type count);
  // The text up to its first NUL.
  CaseInsensitiveString(const std::string& text);  // NOLINT: implicit by design

  operator std::string() const { return m_text; }
  const std::string& str() const { return m_text; }

  CaseInsensitiveString& operator=(char c);
  CaseInsensitiveString& operator=(const char* text);
  CaseInsensitiveString& operator=(const std::string& text);

  CaseInsensitiveString& operator+=(const CaseInsensitiveString& other);
  CaseInsensitiveString& operator+=(const std::string& text);
  CaseInsensitiveString& operator+=(const char* text);

  size_type length() const { return m_text.length(); }
  bool empty() const { return m_text.empty(); }
  void clear() { m_text.clear(); }
  const char* c_str() const { return m_text.c_str(); }
  // No range test: callers stay below length().
  char& operator[](size_type position) { return m_text[position]; }
  const char& operator[](size_type position) const { return m_text[position]; }

  bool operator==(const CaseInsensitiveString& other) const;
  bool operator==(const std::string& other) const;
  bool operator==(const char* other) const;
  bool operator!=(const CaseInsensitiveString& other) const { return !(*this == other); }
  bool operator!=(const std::string& other) const { return !(*this == other); }
  bool operator!=(const char* other) const { return !(*this == other); }

  // Folded lexicographic order.
  bool operator<(const CaseInsensitiveString& other) const;
  bool operator<(const char* other) const;

  size_type find(const CaseInsensitiveString& pattern, size_type start = 0) const;
  size_type find(const std::string& pattern, size_type start = 0) const;
  size_type find(char c, size_type start = 0) const;
  // Counts letter case.
  size_type find(const char* pattern, size_type start = 0) const;

  // Backwards searches; they never report a match at position 0.
  size_type rfind(const CaseInsensitiveString& pattern, size_type start = npos) const;
  size_type rfind(const std::string& pattern, size_type start = npos) const;
  size_type rfind(const char* pattern, size_type start = npos) const;
  size_type rfind(char c, size_type start = npos) const;

  // Throws std::out_of_range ("basic_string::substr") for a position
  // beyond length().
  CaseInsensitiveString substr(size_type position = 0, size_type count = npos) const;

  CaseInsensitiveString& replace(size_type position, size_type count, const char* text);
  CaseInsensitiveString& replace(size_type position, size_type count, const std::string& text);
  CaseInsensitiveString& replace(size_type position, size_type count, const CaseInsensitiveString& text);

 private:
  size_type FindFolded(const char* pattern, size_type n, size_type start) const;
  size_type RFindFolded(const char* pattern, size_type n, size_type start) const;

  std::string m_text;
};

CaseInsensitiveString operator+(const CaseInsensitiveString& a, const CaseInsensitiveString& b);
CaseInsensitiveString operator+(const CaseInsensitiveString& a, const std::string& b);
CaseInsensitiveString operator+(const std::string& a, const CaseInsensitiveString& b);
CaseInsensitiveString operator+(const CaseInsensitiveString& a, const char* b);
CaseInsensitiveString operator+(const char* a, const CaseInsensitiveString& b);

}  // namespace Core::SysMod
