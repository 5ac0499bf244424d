#include "core/attribute_source.h"

#include <utility>

namespace Core {

AttributePublisher::~AttributePublisher() = default;

AttributeSubscriber::~AttributeSubscriber() = default;

AttributeSource::AttributeSource() = default;

AttributeSource::AttributeSource(const AttributeSource& other)
    : AttributeSubscriber() {
  *this = other;
}

AttributeSource& AttributeSource::operator=(const AttributeSource& other) {
  if (this != &other) {
    m_attributes = other.m_attributes;
    m_lastInserted = nullptr;
    RebuildIndex();
  }
  return *this;
}

AttributeSource::AttributeSource(AttributeSource&& other) noexcept
    : AttributeSubscriber(),
      m_attributes(std::move(other.m_attributes)),
      m_indexSlots(std::move(other.m_indexSlots)),
      m_indexCount(other.m_indexCount),
      m_lastInserted(other.m_lastInserted) {
  other.m_indexSlots.clear();
  other.m_indexCount = 0;
  other.m_lastInserted = nullptr;
}

AttributeSource& AttributeSource::operator=(AttributeSource&& other) noexcept {
  if (this != &other) {
    m_attributes = std::move(other.m_attributes);
    m_indexSlots = std::move(other.m_indexSlots);
    m_indexCount = other.m_indexCount;
    m_lastInserted = other.m_lastInserted;
    other.m_indexSlots.clear();
    other.m_indexCount = 0;
    other.m_lastInserted = nullptr;
  }
  return *this;
}

AttributeSource::~AttributeSource() = default;

std::size_t AttributeSource::IndexSlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t slot = hash & mask;
  // The kept hash rules out almost every other name before its text is read.
  for (const EntryNode* node; (node = m_indexSlots[slot]) != nullptr; slot = (slot + 1) & mask) {
    const Common::InternedName& held = node->value.first;
    if (held.hash() == hash && held.view() == name) break;
  }
  return slot;
}

std::size_t AttributeSource::FreeSlotOf(std::size_t hash) const {
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t slot = hash & mask;
  while (m_indexSlots[slot] != nullptr) slot = (slot + 1) & mask;
  return slot;
}

AttributeSource::EntryNode* AttributeSource::LocateEntry(std::string_view name, std::size_t hash) const {
  if (m_indexCount == 0) return nullptr;
  return m_indexSlots[IndexSlotOf(name, hash)];
}

void AttributeSource::IndexEntry(EntryNode* node) {
  if ((m_indexCount + 1) * 4 > m_indexSlots.size() * 3) {
    // Grow before anything is placed, so a failed allocation leaves the
    // index as it was.
    std::vector<EntryNode*> grown(m_indexSlots.empty() ? 16 : m_indexSlots.size() * 2, nullptr);
    grown.swap(m_indexSlots);
    for (EntryNode* old : grown) {
      if (old != nullptr) m_indexSlots[FreeSlotOf(old->value.first.hash())] = old;
    }
  }
  m_indexSlots[FreeSlotOf(node->value.first.hash())] = node;
  ++m_indexCount;
}

void AttributeSource::UnindexEntry(EntryNode* node) {
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t hole = node->value.first.hash() & mask;
  while (m_indexSlots[hole] != node) hole = (hole + 1) & mask;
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

void AttributeSource::RebuildIndex() {
  m_indexSlots.clear();
  m_indexCount = 0;
  for (Iterator it = m_attributes.begin(); it != m_attributes.end(); ++it) IndexEntry(Common::NodeOf(it.node()));
}

template <typename Value>
void AttributeSource::InsertEntry(const Common::InternedName& name, Value&& value) {
  const Iterator hint = m_lastInserted != nullptr ? Iterator(m_lastInserted) : m_attributes.end();
  Iterator inserted = m_attributes.insert_absent(hint, Map::value_type(name, std::forward<Value>(value)));
  try {
    IndexEntry(Common::NodeOf(inserted.node()));
  } catch (...) {
    m_attributes.erase(inserted);
    throw;
  }
  m_lastInserted = Common::NodeOf(inserted.node());
}

void AttributeSource::SetAttribute(const Attribute& attribute) {
  // A name already present keeps its entry and takes a clone of the value
  // (the clone is made before the old value goes, so a value of this very
  // entry may be set again); a new name gets its entry in name order.
  const std::size_t hash = Common::NameHash(attribute.first);
  if (EntryNode* present = LocateEntry(attribute.first, hash)) {
    present->value.second = attribute.second;
    return;
  }
  InsertEntry(Common::InternedName(attribute.first, hash), attribute.second);
}

void AttributeSource::SetAttribute(Attribute&& attribute) {
  const std::size_t hash = Common::NameHash(attribute.first);
  if (EntryNode* present = LocateEntry(attribute.first, hash)) {
    // A moved value cannot be this entry's own (that would be an lvalue).
    present->value.second = std::move(attribute.second);
    return;
  }
  InsertEntry(Common::InternedName(attribute.first, hash), std::move(attribute.second));
}

void AttributeSource::RemoveAttribute(std::string_view name) {
  EntryNode* node = LocateEntry(name);
  if (node == nullptr) return;
  // The name may be the entry's own, so the entry goes last.
  UnindexEntry(node);
  if (node == m_lastInserted) m_lastInserted = nullptr;
  m_attributes.erase(Iterator(node));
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

void AttributeSource::ClearAttributes() {
  m_attributes = Map();
  m_indexSlots.clear();
  m_indexCount = 0;
  m_lastInserted = nullptr;
}

void AttributeSource::MergeFrom(const AttributeSource& other) {
  if (&other == this) return;
  for (ConstIterator it = other.Begin(); it != other.End(); ++it) {
    const Common::InternedName& name = it->first;
    if (EntryNode* present = LocateEntry(name.view(), name.hash())) {
      present->value.second = it->second;
    } else {
      InsertEntry(name, it->second);
    }
  }
}

}  // namespace Core
