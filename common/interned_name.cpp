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

// The copies a thread met last, by bits of their hashes that the indexes
// of attribute sets use least: most names are interned again and again,
// and are found here without the table's lock.
constexpr std::size_t kRecentSlots = 512;
thread_local const InternedName::Text* t_recent[kRecentSlots] = {};

const InternedName::Text* Intern(std::string_view text, std::size_t hash) {
  const InternedName::Text*& recent = t_recent[(hash >> 40) & (kRecentSlots - 1)];
  if (recent != nullptr && recent->hash == hash && SameText(recent->text, text)) return recent;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.texts.find(Probe{text, hash});
  recent = found != table.texts.end() ? &*found : &*table.texts.insert(MakeText(text, hash)).first;
  return recent;
}

}  // namespace

InternedName::InternedName() {
  static const Text* const empty = Intern(std::string_view(), NameHash(std::string_view()));
  m_text = empty;
}

InternedName::InternedName(std::string_view text) : m_text(Intern(text, NameHash(text))) {}

InternedName::InternedName(std::string_view text, std::size_t hash) : m_text(Intern(text, hash)) {}

}  // namespace Common
