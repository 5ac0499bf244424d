#include "report/tree/property.h"

#include "common/less.h"
#include "report/tree/property_factory.h"

namespace VLKSDL_PRIVATE {

Property::Property(std::string_view name) : m_pParent(nullptr), m_name(ReportTexts::InternName(name)) {}

Property::~Property() = default;

Property::ChildIterator Property::ChildrenBegin() { return ChildIterator(); }

Property::ChildIterator Property::ChildrenEnd() { return ChildIterator(); }

bool Property::HasParent() const { return m_pParent != nullptr; }

PropertyPtr Property::GetParent() const {
  if (m_pParent == nullptr) return PropertyPtr();
  return m_pParent->GetSelf();
}

PropertyPtr Property::GetSelf() const {
  // Without a parent: the current report root (for the root itself, its own
  // owning pointer).
  if (m_pParent == nullptr) return PropertyFactory::GetRoot(std::string());
  for (ChildIterator it = m_pParent->ChildrenBegin(); it != m_pParent->ChildrenEnd(); ++it) {
    if (it->get() == this) return *it;
  }
  return PropertyPtr();
}

bool Property::DoAddChild(const PropertyPtr&) { return false; }

bool Property::AddChild(const PropertyPtr& child) {
  const bool added = DoAddChild(PropertyPtr(child));
  // An empty pointer has no property whose parent could be set: setting it
  // would write through null (AddChild(PropertyPtr()) would crash).
  if (added && child) child->m_pParent = this;
  return added;
}

const std::string& Property::AttributeText(std::string_view name) const {
  const std::string* value = m_attributes.Lookup(name);
  return value != nullptr ? *value : ReportTexts::Value(ReportTexts::kEmptyValue);
}

bool PropertyIdOrder(const PropertyPtr* a, const PropertyPtr* b) {
  const std::string& first = (*a)->AttributeText("id");
  const std::string& second = (*b)->AttributeText("id");
  return !Common::less<std::string>()(second, first);
}

}  // namespace VLKSDL_PRIVATE
