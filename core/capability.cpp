#include "core/capability.h"

#include "core/attributes/nimbmod_capability.h"

namespace Core {

namespace Names = Interface::NIMBMod::Capability;

CapabilitySubscriber::~CapabilitySubscriber() = default;

CapabilityPublisher::~CapabilityPublisher() = default;

Capability::Capability() : Capability(Names::ATTR_NAME_CAPABILITY) {}

Capability::Capability(const std::string& type) : m_type(type) {}

Capability::Capability(const Capability& other)
    : AttributePublisher(),
      AttributeSource(other),
      CapabilitySubscriber(),
      m_type(other.m_type),
      m_children(other.m_children) {}

Capability& Capability::operator=(const Capability& other) {
  if (this == &other) return *this;
  AttributeSource::operator=(other);
  m_type = other.m_type;
  m_children = other.m_children;
  return *this;
}

Capability::~Capability() = default;

Common::shared_ptr<Capability> Capability::CopyTree() const {
  Common::shared_ptr<Capability> copy(new Capability(m_type));
  static_cast<AttributeSource&>(*copy) = *this;
  for (Children::const_iterator it = m_children.begin(); it != m_children.end();
       ++it) {
    copy->m_children.push_back((*it)->CopyTree());
  }
  return copy;
}

void Capability::AddChild(const Common::shared_ptr<Capability>& child) {
  if (!child) return;
  if (m_type == Names::ATTR_NAME_CAPABILITY_CLASS &&
      child->m_type == Names::ATTR_NAME_CAPABILITY_INSTANCE) {
    const std::string name = GetValueFor(Names::ATTR_NAME_ATTRIBUTE_NAME);
    const std::string value =
        child->GetValueFor(Names::ATTR_NAME_CAPABILITY_INSTANCE);
    child->SetAttribute(Attribute(name, value));
    child->RemoveAttribute(Names::ATTR_NAME_CAPABILITY_INSTANCE);
    for (Iterator it = m_children.begin(); it != m_children.end();) {
      // Compared in place (an absent value reads as ""): a class may hold
      // dozens of instances, and every one is looked at for each newcomer.
      const AttributeValue* held = (*it)->FindValue(name);
      if (held != nullptr ? held->TextIs(value) : value.empty()) {
        it = m_children.erase(it);
      } else {
        ++it;
      }
    }
  }
  m_children.push_back(child);
}

void Capability::RemoveChild(const Common::shared_ptr<Capability>& child) {
  for (Iterator it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == child.get()) {
      m_children.erase(it);
      return;
    }
  }
}

CapabilityClass::CapabilityClass(const AttributeValue& attributeName,
                                 const AttributeValue& instanceType,
                                 const AttributeValue& cardinality,
                                 const AttributeValue& action,
                                 const AttributeValue& instanceRange)
    : Capability(Names::ATTR_NAME_CAPABILITY_CLASS) {
  SetAttribute(Attribute(Names::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  SetAttribute(Attribute(Names::ATTR_NAME_INSTANCE_TYPE, instanceType));
  SetAttribute(Attribute(Names::ATTR_NAME_CARDINALITY, cardinality));
  SetAttribute(Attribute(Names::ATTR_NAME_ACTION, action));
  SetAttribute(Attribute(Names::ATTR_NAME_INSTANCE_RANGE, instanceRange));
}

CapabilityClass::~CapabilityClass() = default;

CapabilityInstance::CapabilityInstance(const AttributeValue& value,
                                       const bool& isDefault,
                                       const bool& isCurrent)
    : Capability(Names::ATTR_NAME_CAPABILITY_INSTANCE) {
  SetAttribute(Attribute(Names::ATTR_NAME_CAPABILITY_INSTANCE, value));
  if (isCurrent) {
    SetAttribute(Attribute(Names::ATTR_NAME_CURRENT_VALUE,
                           Names::ATTR_VALUE_CURRENT_VALUE_TRUE));
  }
  if (isDefault) {
    SetAttribute(Attribute(Names::ATTR_NAME_DEFAULT_VALUE,
                           Names::ATTR_VALUE_DEFAULT_VALUE_TRUE));
  }
}

CapabilityInstance::~CapabilityInstance() = default;

}  // namespace Core
