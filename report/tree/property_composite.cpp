#include "report/tree/property_composite.h"

namespace VLKSDL_PRIVATE {

PropertyComposite::PropertyComposite(const std::string& name) : Property(name) {}

PropertyComposite::~PropertyComposite() {
  // A child kept alive by another owner must not point back at this
  // property once it is gone.
  for (ChildIterator it = m_children.begin(); it != m_children.end(); ++it) {
    if (*it && (*it)->m_pParent == this) (*it)->m_pParent = nullptr;
  }
  m_children.clear();
}

Property::ChildIterator PropertyComposite::ChildrenBegin() { return m_children.begin(); }

Property::ChildIterator PropertyComposite::ChildrenEnd() { return m_children.end(); }

bool PropertyComposite::DoAddChild(const PropertyPtr& child) {
  m_children.push_back(child);
  return true;
}

}  // namespace VLKSDL_PRIVATE
