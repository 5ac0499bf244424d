#include "core/attribute_source.h"

#include <functional>

namespace Core {

namespace {

std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }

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
    Reindex();
  }
  return *this;
}

AttributeSource::~AttributeSource() = default;

std::size_t AttributeSource::SlotOf(std::string_view name) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t slot = HashOf(name) & mask;
  while (m_slots[slot] != nullptr && std::string_view(m_slots[slot]->value.first) != name) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

AttributeSource::Node* AttributeSource::Locate(std::string_view name) const {
  if (m_indexed == 0) return nullptr;
  return m_slots[SlotOf(name)];
}

void AttributeSource::IndexNode(Node* node) {
  if ((m_indexed + 1) * 4 > m_slots.size() * 3) {
    // Grow before anything is placed, so a failed allocation leaves the
    // index as it was.
    std::vector<Node*> grown(m_slots.empty() ? 16 : m_slots.size() * 2, nullptr);
    grown.swap(m_slots);
    for (Node* old : grown) {
      if (old != nullptr) m_slots[SlotOf(old->value.first)] = old;
    }
  }
  m_slots[SlotOf(node->value.first)] = node;
  ++m_indexed;
}

void AttributeSource::UnindexName(std::string_view name) {
  if (m_indexed == 0) return;
  const std::size_t mask = m_slots.size() - 1;
  std::size_t hole = SlotOf(name);
  if (m_slots[hole] == nullptr) return;
  m_slots[hole] = nullptr;
  --m_indexed;
  // Moves back every entry of the run after the hole that would no longer
  // be found past it (deletion without markers under linear probing).
  for (std::size_t next = (hole + 1) & mask; m_slots[next] != nullptr; next = (next + 1) & mask) {
    const std::size_t home = HashOf(m_slots[next]->value.first) & mask;
    // The entry stays when its home lies cyclically in (hole, next].
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    m_slots[hole] = m_slots[next];
    m_slots[next] = nullptr;
    hole = next;
  }
}

void AttributeSource::Reindex() {
  m_slots.clear();
  m_indexed = 0;
  for (Iterator it = m_attributes.begin(); it != m_attributes.end(); ++it) IndexNode(it.node());
}

void AttributeSource::SetAttribute(const Attribute& attribute) {
  // Erase and insert rather than assign in place: the entry is always a
  // fresh node holding a clone.
  if (Locate(attribute.first) != nullptr) {
    UnindexName(attribute.first);
    m_attributes.erase(attribute.first);
  }
  Iterator inserted = m_attributes.insert(attribute).first;
  try {
    IndexNode(inserted.node());
  } catch (...) {
    m_attributes.erase(attribute.first);
    throw;
  }
}

void AttributeSource::RemoveAttribute(const std::string& name) {
  if (Locate(name) == nullptr) return;
  UnindexName(name);
  m_attributes.erase(name);
}

bool AttributeSource::HasAttribute(std::string_view name) const { return Locate(name) != nullptr; }

const AttributeValue* AttributeSource::FindValue(std::string_view name) const {
  const Node* node = Locate(name);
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
  m_slots.clear();
  m_indexed = 0;
}

void AttributeSource::MergeFrom(const AttributeSource& other) {
  if (&other == this) return;
  for (ConstIterator it = other.Begin(); it != other.End(); ++it) {
    SetAttribute(*it);
  }
}

}  // namespace Core
