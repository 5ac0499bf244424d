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
  if (m_pParent == nullptr) {
    // Only the report root is owned without a parent that lists it; any
    // other property without a parent has no owning pointer to give.
    // Handing out the report root instead would be a wrong pointer: a
    // child added to a composite made by PropertyFactory::Create, not yet
    // in the tree, would get the report root as its GetParent, and a walk
    // up from it would leave its own subtree for the report's.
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
