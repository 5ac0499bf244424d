#include "core/attribute_source.h"

namespace Core {

AttributePublisher::~AttributePublisher() = default;

AttributeSubscriber::~AttributeSubscriber() = default;

AttributeSource::AttributeSource() = default;

AttributeSource::AttributeSource(const AttributeSource& other)
    : AttributeSubscriber() {
  *this = other;
}

AttributeSource& AttributeSource::operator=(const AttributeSource& other) {
  if (this != &other) m_attributes = other.m_attributes;
  return *this;
}

AttributeSource::~AttributeSource() = default;

void AttributeSource::SetAttribute(const Attribute& attribute) {
  // Erase and insert rather than assign in place: the entry is always a
  // fresh node holding a clone, and the cache ends on that node.
  m_attributes.erase(attribute.first);
  m_attributes.insert(attribute);
}

void AttributeSource::RemoveAttribute(const std::string& name) {
  m_attributes.erase(name);
}

bool AttributeSource::HasAttribute(const std::string& name) const {
  return m_attributes.lookup(name) != m_attributes.end();
}

std::string AttributeSource::GetValueFor(const std::string& name) const {
  // The end node holds a default value whose text is "", so an absent name
  // needs no test of its own.
  return m_attributes.lookup(name)->second.GetText();
}

AttributeValue AttributeSource::GetValue(const std::string& name) const {
  ConstIterator found = m_attributes.lookup(name);
  if (found == m_attributes.end()) return AttributeValue();
  return found->second;
}

bool AttributeSource::HasAttributeAndIs(const std::string& name,
                                        const std::string& text) const {
  return HasAttribute(name) && GetValueFor(name) == text;
}

bool AttributeSource::IsTrue(const std::string& name) const {
  return HasTail(name, "_TRUE");
}

bool AttributeSource::IsFalse(const std::string& name) const {
  return HasTail(name, "_FALSE");
}

bool AttributeSource::HasTail(const std::string& name, const char* tail) const {
  if (!HasAttribute(name)) return false;
  const std::string text = GetValueFor(name);
  // "ATTR_VALUE_" is one character longer than "ATTR_NAME_".
  const std::string::size_type offset = name.size() + 1;
  if (text.size() < offset) return false;
  return text.compare(offset, std::string::npos, tail) == 0;
}

void AttributeSource::ClearAttributes() { m_attributes = Map(); }

void AttributeSource::MergeFrom(const AttributeSource& other) {
  if (&other == this) return;
  for (ConstIterator it = other.Begin(); it != other.End(); ++it) {
    SetAttribute(*it);
  }
}

}  // namespace Core
