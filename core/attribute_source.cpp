#include "core/attribute_source.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Core {

namespace {

// Names are short texts that mostly share a long prefix ("ATTR_NAME_"), so
// every byte counts; they are taken eight at a time (the last word
// overlapping the one before it) and mixed by multiplication, which is
// several times cheaper than the library's hash for names of this length.
std::uint64_t Word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

std::size_t HashOf(std::string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const char* bytes = name.data();
  const std::size_t size = name.size();
  std::uint64_t hash = size * kMultiplier;
  if (size < 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < size; ++i) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    hash = (hash ^ word) * kMultiplier;
  } else {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      hash = (hash ^ Word(bytes + at)) * kMultiplier;
      hash ^= hash >> 29;
    }
    hash = (hash ^ Word(bytes + size - 8)) * kMultiplier;
  }
  hash ^= hash >> 32;
  return static_cast<std::size_t>(hash);
}

}  // namespace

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
    RebuildIndex();
  }
  return *this;
}

AttributeSource::AttributeSource(AttributeSource&& other) noexcept
    : AttributeSubscriber(),
      m_attributes(std::move(other.m_attributes)),
      m_indexSlots(std::move(other.m_indexSlots)),
      m_indexCount(other.m_indexCount) {
  other.m_indexSlots.clear();
  other.m_indexCount = 0;
}

AttributeSource& AttributeSource::operator=(AttributeSource&& other) noexcept {
  if (this != &other) {
    m_attributes = std::move(other.m_attributes);
    m_indexSlots = std::move(other.m_indexSlots);
    m_indexCount = other.m_indexCount;
    other.m_indexSlots.clear();
    other.m_indexCount = 0;
  }
  return *this;
}

AttributeSource::~AttributeSource() = default;

std::size_t AttributeSource::IndexSlotOf(std::string_view name) const {
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t slot = HashOf(name) & mask;
  while (m_indexSlots[slot] != nullptr && std::string_view(m_indexSlots[slot]->value.first) != name) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

AttributeSource::EntryNode* AttributeSource::LocateEntry(std::string_view name) const {
  if (m_indexCount == 0) return nullptr;
  return m_indexSlots[IndexSlotOf(name)];
}

void AttributeSource::IndexEntry(EntryNode* node) {
  if ((m_indexCount + 1) * 2 > m_indexSlots.size()) {
    // Grow before anything is placed, so a failed allocation leaves the
    // index as it was.
    std::vector<EntryNode*> grown(m_indexSlots.empty() ? 16 : m_indexSlots.size() * 2, nullptr);
    grown.swap(m_indexSlots);
    for (EntryNode* old : grown) {
      if (old != nullptr) m_indexSlots[IndexSlotOf(old->value.first)] = old;
    }
  }
  m_indexSlots[IndexSlotOf(node->value.first)] = node;
  ++m_indexCount;
}

void AttributeSource::UnindexEntry(std::string_view name) {
  if (m_indexCount == 0) return;
  const std::size_t mask = m_indexSlots.size() - 1;
  std::size_t hole = IndexSlotOf(name);
  if (m_indexSlots[hole] == nullptr) return;
  m_indexSlots[hole] = nullptr;
  --m_indexCount;
  // Moves back every entry of the run after the hole that would no longer
  // be found past it (deletion without markers under linear probing).
  for (std::size_t next = (hole + 1) & mask; m_indexSlots[next] != nullptr; next = (next + 1) & mask) {
    const std::size_t home = HashOf(m_indexSlots[next]->value.first) & mask;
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

void AttributeSource::SetAttribute(const Attribute& attribute) {
  // A name already present keeps its entry and takes a clone of the value
  // (the clone is made before the old value goes, so a value of this very
  // entry may be set again); a new name gets its entry in name order.
  if (EntryNode* present = LocateEntry(attribute.first)) {
    present->value.second = attribute.second;
    return;
  }
  Iterator inserted = m_attributes.insert_absent(attribute);
  try {
    IndexEntry(Common::NodeOf(inserted.node()));
  } catch (...) {
    m_attributes.erase(inserted);
    throw;
  }
}

void AttributeSource::SetAttribute(Attribute&& attribute) {
  if (EntryNode* present = LocateEntry(attribute.first)) {
    // A moved value cannot be this entry's own (that would be an lvalue).
    present->value.second = std::move(attribute.second);
    return;
  }
  Iterator inserted = m_attributes.insert_absent(std::move(attribute));
  try {
    IndexEntry(Common::NodeOf(inserted.node()));
  } catch (...) {
    m_attributes.erase(inserted);
    throw;
  }
}

void AttributeSource::RemoveAttribute(std::string_view name) {
  EntryNode* node = LocateEntry(name);
  if (node == nullptr) return;
  // The name may be the entry's own, so the entry goes last.
  UnindexEntry(name);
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
}

void AttributeSource::MergeFrom(const AttributeSource& other) {
  if (&other == this) return;
  for (ConstIterator it = other.Begin(); it != other.End(); ++it) {
    SetAttribute(*it);
  }
}

}  // namespace Core
