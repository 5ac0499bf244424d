#include "core/attribute_source.h"

#include <new>
#include <utility>

#include "core/attribute_entry_pool.h"

namespace Core {

AttributePublisher::~AttributePublisher() = default;

AttributeSubscriber::~AttributeSubscriber() = default;

void AttributeSubscriber::SetAttribute(std::string_view name, AttributeValue&& value) {
  SetAttribute(Attribute(std::string(name), std::move(value)));
}

namespace {

// The most entries a set looks through without an index.
constexpr std::size_t kUnindexedMost = 8;

// Where a name was placed last: the name that stood right before it. The
// sets of a kind of device are written the same way one after another (the
// same names in the same order of writes), so a new name mostly goes right
// after the name it went after in the set before. Kept by thread, by bits
// of the name's hash, as the interned copies' own strings (which never go);
// only ever a hint, checked against the set before it is followed.
struct PlacedAfter {
  const std::string* name;
  const std::string* before;
  std::size_t beforeHash;
};

constexpr std::size_t kPlacedSlots = 512;
thread_local PlacedAfter t_placedAfter[kPlacedSlots] = {};

PlacedAfter& PlacedSlotOf(const Common::InternedName& name) {
  return t_placedAfter[(name.hash() >> 24) & (kPlacedSlots - 1)];
}

}  // namespace

AttributeSource::AttributeSource() { ResetList(); }

AttributeSource::AttributeSource(const AttributeSource& other)
    : AttributeSubscriber() {
  ResetList();
  try {
    // The other's entries are in name order already: each goes to the end.
    for (ConstIterator it = other.Begin(); it != other.End(); ++it) {
      EntryNode* node = NewNode(it->first, it->second);
      node->next = Sentinel();
      node->prev = m_head.prev;
      m_head.prev->next = node;
      m_head.prev = node;
      ++m_indexCount;
    }
    if (m_indexCount > kUnindexedMost) ReserveIndex(m_indexCount);
  } catch (...) {
    DeleteAll();
    throw;
  }
}

AttributeSource& AttributeSource::operator=(const AttributeSource& other) {
  if (this != &other) {
    // Copied aside first, so a failed copy leaves this set as it was.
    AttributeSource copy(other);
    DeleteAll();
    TakeFrom(copy);
  }
  return *this;
}

AttributeSource::AttributeSource(AttributeSource&& other) noexcept : AttributeSubscriber() {
  ResetList();
  TakeFrom(other);
}

AttributeSource& AttributeSource::operator=(AttributeSource&& other) noexcept {
  if (this != &other) {
    DeleteAll();
    TakeFrom(other);
  }
  return *this;
}

AttributeSource::~AttributeSource() { DeleteAll(); }

void AttributeSource::TakeFrom(AttributeSource& other) noexcept {
  if (other.m_head.next != other.Sentinel()) {
    m_head = other.m_head;
    m_head.next->prev = Sentinel();
    m_head.prev->next = Sentinel();
    other.ResetList();
  }
  m_indexSlots = std::move(other.m_indexSlots);
  m_indexCount = other.m_indexCount;
  m_lastInserted = other.m_lastInserted;
  other.m_indexSlots.clear();
  other.m_indexCount = 0;
  other.m_lastInserted = nullptr;
}

template <typename Value>
AttributeSource::EntryNode* AttributeSource::NewNode(const Common::InternedName& name, Value&& value) {
  static_assert(sizeof(EntryNode) <= AttributeEntryPool::kNodeSize && alignof(EntryNode) <= AttributeEntryPool::kNodeAlign,
                "an entry node must fit the pool's room");
  void* room = AttributeEntryPool::Allocate();
  try {
    return ::new (room) EntryNode{{nullptr, nullptr}, Entry{name, std::forward<Value>(value)}};
  } catch (...) {
    AttributeEntryPool::Free(room);
    throw;
  }
}

void AttributeSource::DeleteNode(EntryNode* node) noexcept {
  node->~EntryNode();
  AttributeEntryPool::Free(node);
}

void AttributeSource::DeleteAll() noexcept {
  Links* sentinel = Sentinel();
  for (Links* n = m_head.next; n != sentinel;) {
    Links* next = n->next;
    DeleteNode(Common::NodeOf(n));
    n = next;
  }
  ResetList();
  std::vector<EntryNode*>().swap(m_indexSlots);
  m_indexCount = 0;
  m_lastInserted = nullptr;
}

AttributeSource::Links* AttributeSource::PlaceFor(const Common::InternedName& name) const {
  Links* sentinel = Sentinel();
  Links* last = m_head.prev;
  if (last == sentinel || Common::InternedName::Less(Common::NodeOf(last)->value.first, name)) return sentinel;
  if (!m_indexSlots.empty()) {
    // Right after the name it went after last, if that one is here and the
    // name still falls between it and the next.
    const PlacedAfter& placed = PlacedSlotOf(name);
    if (placed.name == &name.str()) {
      const EntryNode* before = LocateEntry(*placed.before, placed.beforeHash);
      if (before != nullptr && Common::InternedName::Less(before->value.first, name) &&
          (before->next == sentinel || Common::InternedName::Less(name, Common::NodeOf(before->next)->value.first))) {
        return before->next;
      }
    }
  }
  if (m_lastInserted != nullptr && !Common::InternedName::Less(m_lastInserted->value.first, name)) {
    // The name comes before the hint: back over the entries greater than it.
    Links* before = m_lastInserted->prev;
    while (before != sentinel && Common::InternedName::Less(name, Common::NodeOf(before)->value.first)) {
      before = before->prev;
    }
    return before->next;
  }
  Links* next = m_lastInserted != nullptr ? m_lastInserted->next : m_head.next;
  while (next != sentinel && Common::InternedName::Less(Common::NodeOf(next)->value.first, name)) next = next->next;
  return next;
}

std::size_t AttributeSource::IndexSlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t slot = hash & mask;
  // The kept hash rules out almost every other name before its text is read.
  for (const EntryNode* node; (node = m_indexSlots[slot]) != nullptr; slot = (slot + 1) & mask) {
    const Common::InternedName& held = node->value.first;
    if (held.hash() == hash && Common::SameText(held.view(), name)) break;
  }
  return slot;
}

std::size_t AttributeSource::FreeSlotOf(std::size_t hash) const {
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t slot = hash & mask;
  while (m_indexSlots[slot] != nullptr) slot = (slot + 1) & mask;
  return slot;
}

AttributeSource::EntryNode* AttributeSource::LocateEntry(std::string_view name, std::size_t hash,
                                                         std::size_t& slot) const {
  if (!m_indexSlots.empty()) {
    slot = IndexSlotOf(name, hash);
    return m_indexSlots[slot];
  }
  slot = kNoSlot;
  return LocateEntry(name, hash);
}

AttributeSource::EntryNode* AttributeSource::LocateEntry(std::string_view name, std::size_t hash) const {
  if (!m_indexSlots.empty()) return m_indexSlots[IndexSlotOf(name, hash)];
  // A few entries are looked through; their kept hashes rule out the others.
  const Links* sentinel = Sentinel();
  for (Links* n = m_head.next; n != sentinel; n = n->next) {
    const Common::InternedName& held = Common::NodeOf(n)->value.first;
    if (held.hash() == hash && Common::SameText(held.view(), name)) return Common::NodeOf(n);
  }
  return nullptr;
}

void AttributeSource::IndexEntry(EntryNode* node, std::size_t freeSlot) {
  if (m_indexSlots.empty()) {
    if (m_indexCount < kUnindexedMost) {
      ++m_indexCount;
      return;
    }
    // One entry more than a set looks through: the index is made for the
    // listed entries, and this one (not listed yet) is placed in it.
    ReserveIndex(m_indexCount + 1);
    m_indexSlots[FreeSlotOf(node->value.first.hash())] = node;
    ++m_indexCount;
    return;
  }
  if ((m_indexCount + 1) * 4 > m_indexSlots.size() * 3) {
    // Grow before anything is placed, so a failed allocation leaves the
    // index as it was.
    std::vector<EntryNode*> grown(m_indexSlots.empty() ? 16 : m_indexSlots.size() * 2, nullptr);
    grown.swap(m_indexSlots);
    for (EntryNode* old : grown) {
      if (old != nullptr) m_indexSlots[FreeSlotOf(old->value.first.hash())] = old;
    }
    freeSlot = kNoSlot;
  }
  // The slot the lookup before found empty is where the probe would end.
  m_indexSlots[freeSlot != kNoSlot ? freeSlot : FreeSlotOf(node->value.first.hash())] = node;
  ++m_indexCount;
}

void AttributeSource::UnindexEntry(std::size_t slot) {
  if (m_indexSlots.empty()) {
    --m_indexCount;
    return;
  }
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t hole = slot;
  m_indexSlots[hole] = nullptr;
  --m_indexCount;
  // Moves back every entry of the run after the hole that would no longer
  // be found past it (deletion without markers under linear probing).
  for (std::size_t next = (hole + 1) & mask; m_indexSlots[next] != nullptr; next = (next + 1) & mask) {
    const std::size_t home = m_indexSlots[next]->value.first.hash() & mask;
    // The entry stays when its home lies cyclically in (hole, next].
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    m_indexSlots[hole] = m_indexSlots[next];
    m_indexSlots[next] = nullptr;
    hole = next;
  }
}

void AttributeSource::ReserveIndex(std::size_t count) {
  // The size that growing one entry at a time would reach.
  std::size_t slots = 16;
  while (count * 4 > slots * 3) slots *= 2;
  m_indexSlots.assign(slots, nullptr);
  const Links* sentinel = Sentinel();
  for (Links* n = m_head.next; n != sentinel; n = n->next) {
    m_indexSlots[FreeSlotOf(Common::NodeOf(n)->value.first.hash())] = Common::NodeOf(n);
  }
}

template <typename Value>
void AttributeSource::InsertEntry(const Common::InternedName& name, Value&& value, std::size_t freeSlot) {
  EntryNode* node = NewNode(name, std::forward<Value>(value));
  try {
    IndexEntry(node, freeSlot);
  } catch (...) {
    DeleteNode(node);
    throw;
  }
  Links* next = PlaceFor(name);
  node->next = next;
  node->prev = next->prev;
  next->prev->next = node;
  next->prev = node;
  m_lastInserted = node;
  if (node->prev != Sentinel()) {
    const Common::InternedName& before = Common::NodeOf(node->prev)->value.first;
    PlacedSlotOf(name) = PlacedAfter{&name.str(), &before.str(), before.hash()};
  }
}

void AttributeSource::SetAttribute(const Attribute& attribute) {
  // A name already present keeps its entry and takes a clone of the value
  // (the clone is made before the old value goes, so a value of this very
  // entry may be set again); a new name gets its entry in name order.
  const std::size_t hash = Common::NameHash(attribute.first);
  std::size_t slot;
  if (EntryNode* present = LocateEntry(attribute.first, hash, slot)) {
    present->value.second = attribute.second;
    return;
  }
  InsertEntry(Common::InternedName(attribute.first, hash), attribute.second, slot);
}

void AttributeSource::SetAttribute(Attribute&& attribute) { SetAttribute(attribute.first, std::move(attribute.second)); }

void AttributeSource::SetAttribute(std::string_view name, AttributeValue&& value) {
  const std::size_t hash = Common::NameHash(name);
  std::size_t slot;
  if (EntryNode* present = LocateEntry(name, hash, slot)) {
    // A moved value cannot be this entry's own (that would be an lvalue).
    present->value.second = std::move(value);
    return;
  }
  InsertEntry(Common::InternedName(name, hash), std::move(value), slot);
}

void AttributeSource::RemoveAttribute(std::string_view name) {
  std::size_t slot;
  EntryNode* node = LocateEntry(name, Common::NameHash(name), slot);
  if (node == nullptr) return;
  // The name may be the entry's own, so the entry goes last.
  UnindexEntry(slot);
  // A name taken out is often put back: its place is right after the entry
  // before it.
  m_lastInserted = node->prev != Sentinel() ? Common::NodeOf(node->prev) : nullptr;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  DeleteNode(node);
}

bool AttributeSource::HasAttribute(std::string_view name) const { return LocateEntry(name) != nullptr; }

const AttributeValue* AttributeSource::FindValue(std::string_view name) const {
  const EntryNode* node = LocateEntry(name);
  return node == nullptr ? nullptr : &node->value.second;
}

std::string AttributeSource::GetValueFor(std::string_view name) const {
  const AttributeValue* value = FindValue(name);
  return value == nullptr ? std::string() : value->GetText();
}

AttributeValue AttributeSource::GetValue(std::string_view name) const {
  const AttributeValue* value = FindValue(name);
  return value == nullptr ? AttributeValue() : *value;
}

bool AttributeSource::HasAttributeAndIs(std::string_view name, std::string_view text) const {
  const AttributeValue* value = FindValue(name);
  return value != nullptr && value->TextIs(text);
}

bool AttributeSource::ValueTextIs(std::string_view name, std::string_view text) const {
  const AttributeValue* value = FindValue(name);
  return value == nullptr ? text.empty() : value->TextIs(text);
}

bool AttributeSource::IsTrue(std::string_view name) const { return HasTail(name, "_TRUE"); }

bool AttributeSource::IsFalse(std::string_view name) const { return HasTail(name, "_FALSE"); }

bool AttributeSource::HasTail(std::string_view name, std::string_view tail) const {
  const AttributeValue* value = FindValue(name);
  if (value == nullptr) return false;
  std::string copy;
  const std::string* held = value->HeldString();
  if (held == nullptr) {
    copy = value->GetText();
    held = &copy;
  }
  // "ATTR_VALUE_" is one character longer than "ATTR_NAME_".
  const std::string::size_type offset = name.size() + 1;
  if (held->size() < offset) return false;
  return std::string_view(*held).substr(offset) == tail;
}

void AttributeSource::ClearAttributes() { DeleteAll(); }

void AttributeSource::MergeFrom(const AttributeSource& other) {
  if (&other == this) return;
  for (ConstIterator it = other.Begin(); it != other.End(); ++it) {
    const Common::InternedName& name = it->first;
    std::size_t slot;
    if (EntryNode* present = LocateEntry(name.view(), name.hash(), slot)) {
      present->value.second = it->second;
    } else {
      InsertEntry(name, it->second, slot);
    }
  }
}

}  // namespace Core
