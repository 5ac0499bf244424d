#include "common/interned_name.h"

#include <mutex>
#include <unordered_set>

namespace Common {

namespace {

// A text being looked up, with its hash.
struct Probe {
  std::string_view text;
  std::size_t hash;
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(const InternedName::Text& t) const { return t.hash; }
  std::size_t operator()(const Probe& p) const { return p.hash; }
};

struct TextEqual {
  using is_transparent = void;
  bool operator()(const InternedName::Text& a, const InternedName::Text& b) const { return a.text == b.text; }
  bool operator()(const Probe& a, const InternedName::Text& b) const { return a.text == b.text; }
  bool operator()(const InternedName::Text& a, const Probe& b) const { return a.text == b.text; }
};

InternedName::Text MakeText(std::string_view text, std::size_t hash) {
  InternedName::Text made{std::string(text), hash, {0, 0, 0}};
  for (std::size_t i = 0; i < 24 && i < text.size(); ++i) {
    made.order[i / 8] |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (7 - i % 8));
  }
  return made;
}

// The copies, in nodes that never move; never destroyed, so names stay
// valid while static objects that hold them are destroyed.
struct Table {
  std::mutex mutex;
  std::unordered_set<InternedName::Text, TextHash, TextEqual> texts;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

const InternedName::Text* Intern(std::string_view text, std::size_t hash) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.texts.find(Probe{text, hash});
  if (found != table.texts.end()) return &*found;
  return &*table.texts.insert(MakeText(text, hash)).first;
}

}  // namespace

InternedName::InternedName() {
  static const Text* const empty = Intern(std::string_view(), NameHash(std::string_view()));
  m_text = empty;
}

InternedName::InternedName(std::string_view text) : m_text(Intern(text, NameHash(text))) {}

InternedName::InternedName(std::string_view text, std::size_t hash) : m_text(Intern(text, hash)) {}

}  // namespace Common
