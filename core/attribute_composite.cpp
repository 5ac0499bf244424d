#include "core/attribute_composite.h"

namespace Core {

AttributeCompositeSubscriber::~AttributeCompositeSubscriber() = default;

AttributeComposite::AttributeComposite() = default;

AttributeComposite::AttributeComposite(const std::string& name,
                                       const AttributeValue& value)
    : Attribute(name, value) {}

AttributeComposite::AttributeComposite(const Attribute& attribute)
    : Attribute(attribute.first, attribute.second) {}

AttributeComposite::AttributeComposite(const AttributeComposite& other)
    : Attribute(other.first, other.second),
      AttributeCompositeSubscriber(),
      m_children(other.m_children) {}

AttributeComposite& AttributeComposite::operator=(
    const AttributeComposite& other) {
  if (this == &other) return *this;
  first = other.first;
  second = other.second;
  m_children = other.m_children;
  return *this;
}

AttributeComposite::~AttributeComposite() = default;

void AttributeComposite::AddChild(
    const Common::shared_ptr<AttributeComposite>& child) {
  m_children.push_back(child);
}

AttributeComposite::Iterator AttributeComposite::RemoveChild(
    const Common::shared_ptr<AttributeComposite>& child) {
  for (Iterator it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == child.get()) return m_children.erase(it);
  }
  return m_children.end();
}

AttributeCompositePublisher::~AttributeCompositePublisher() = default;

}  // namespace Core
