#include "report/tree/property.h"

#include "common/less.h"
#include "report/tree/property_factory.h"

namespace VLKSDL_PRIVATE {

Property::Property(const std::string& name) : m_name(name), m_pParent(nullptr) {}

Property::~Property() = default;

Property::ChildIterator Property::ChildrenBegin() { return ChildIterator(); }

Property::ChildIterator Property::ChildrenEnd() { return ChildIterator(); }

bool Property::HasParent() const { return m_pParent != nullptr; }

PropertyPtr Property::GetParent() const {
  if (m_pParent == nullptr) return PropertyPtr();
  return m_pParent->GetSelf();
}

PropertyPtr Property::GetSelf() const {
  if (m_pParent == nullptr) {
    // Only the report root is owned without a parent that lists it; any
    // other property without a parent has no owning pointer to give.
    const PropertyPtr& root = PropertyFactory::CurrentRoot();
    if (root.get() == this) return root;
    return PropertyPtr();
  }
  for (ChildIterator it = m_pParent->ChildrenBegin(); it != m_pParent->ChildrenEnd(); ++it) {
    if (it->get() == this) return *it;
  }
  return PropertyPtr();
}

bool Property::DoAddChild(const PropertyPtr&) { return false; }

bool Property::AddChild(const PropertyPtr& child) {
  const bool added = DoAddChild(PropertyPtr(child));
  if (added && child) child->m_pParent = this;
  return added;
}

std::string Property::GetAttribute(const std::string& name) const {
  const AttributeMap::const_iterator found = m_attributes.lookup(name);
  if (found == m_attributes.end()) return std::string();
  return found->second;
}

void Property::SetAttribute(const std::string& name, const std::string& value) {
  m_attributes[name] = value;
}

bool PropertyIdOrder(const PropertyPtr* a, const PropertyPtr* b) {
  const std::string first = (*a)->GetAttribute("id");
  const std::string second = (*b)->GetAttribute("id");
  return !Common::less<std::string>()(second, first);
}

}  // namespace VLKSDL_PRIVATE
