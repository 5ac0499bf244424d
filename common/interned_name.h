// InternedName: a name whose text is kept once for the whole process.
//
// The same few hundred attribute names recur in every attribute set (each
// drive of a rack carries the same dozens of names), so a set refers to the
// process's one copy of a name instead of owning a string of its own: an
// entry costs a pointer, not a string and its allocation. Equal texts give
// the very same copy, so two names are equal exactly when they point to the
// same copy. A copy also keeps the name's hash (NameHash) and the leading
// bytes of its text as numbers, so a hash index never hashes a name again
// and ordering two names seldom reads their texts.
//
// Copies are never freed: the names of a process are few, and a name stays
// valid through the destruction of every static object. Interning may be
// done from any thread; a name, once made, is only ever read.

#ifndef QMVLK_COMMON_INTERNED_NAME_H_
#define QMVLK_COMMON_INTERNED_NAME_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/less.h"

namespace Common {

// The hash of a name. Names are short texts that mostly share a long
// prefix ("ATTR_NAME_"), so every byte counts; they are taken eight at a
// time (the last word overlapping the one before it) and mixed by
// multiplication, which is several times cheaper than the library's hash
// for names of this length.
inline std::size_t NameHash(std::string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const char* bytes = name.data();
  const std::size_t size = name.size();
  std::uint64_t hash = size * kMultiplier;
  if (size < 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < size; ++i) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    hash = (hash ^ word) * kMultiplier;
  } else {
    std::uint64_t word;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&word, bytes + at, sizeof word);
      hash = (hash ^ word) * kMultiplier;
      hash ^= hash >> 29;
    }
    std::memcpy(&word, bytes + size - 8, sizeof word);
    hash = (hash ^ word) * kMultiplier;
  }
  hash ^= hash >> 32;
  return static_cast<std::size_t>(hash);
}

// Whether two texts hold the same bytes. Names are compared where a hash
// has already matched, so the bytes are almost always equal: they are read
// eight at a time (the last word overlapping the one before it), inline,
// which costs less than a call for texts of a name's length.
inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      if (x[i] != y[i]) return false;
    }
    return true;
  }
  std::uint64_t u, v;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    if (u != v) return false;
  }
  std::memcpy(&u, x + size - 8, sizeof u);
  std::memcpy(&v, y + size - 8, sizeof v);
  return u == v;
}

class InternedName {
 public:
  // The process's copy of one text.
  struct Text {
    std::string text;
    std::size_t hash;
    // Bytes 0-23 of the text, eight to a number, most significant first,
    // zeros past the end: ordering these numbers orders the texts, unless
    // all three are equal.
    std::uint64_t order[3];
  };

  // The empty name.
  InternedName();
  // The copy of text, made on its first use. hash is NameHash(text), for a
  // caller that has it already.
  explicit InternedName(std::string_view text);
  InternedName(std::string_view text, std::size_t hash);

  const std::string& str() const { return m_text->text; }
  operator const std::string&() const { return m_text->text; }
  operator std::string_view() const { return m_text->text; }
  std::string_view view() const { return m_text->text; }
  const char* c_str() const { return m_text->text.c_str(); }
  std::size_t size() const { return m_text->text.size(); }
  bool empty() const { return m_text->text.empty(); }
  std::size_t hash() const { return m_text->hash; }

  friend bool operator==(const InternedName& a, const InternedName& b) { return a.m_text == b.m_text; }
  friend bool operator==(const InternedName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const InternedName& a, const char* b) { return a.view() == b; }
  friend bool operator==(const InternedName& a, const std::string& b) { return a.view() == b; }

  // Byte-wise order of the texts, as Common::less<std::string> orders them.
  static bool Less(const InternedName& a, const InternedName& b) {
    if (a.m_text == b.m_text) return false;
    for (int i = 0; i < 3; ++i) {
      if (a.m_text->order[i] != b.m_text->order[i]) return a.m_text->order[i] < b.m_text->order[i];
    }
    return less<std::string>()(a.m_text->text, b.m_text->text);
  }

 private:
  const Text* m_text;
};

template <>
struct less<InternedName> {
  bool operator()(const InternedName& a, const InternedName& b) const { return InternedName::Less(a, b); }
};

}  // namespace Common

#endif  // QMVLK_COMMON_INTERNED_NAME_H_
