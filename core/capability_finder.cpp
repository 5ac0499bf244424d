#include "core/capability_finder.h"

#include "core/attributes/nimbmod_capability.h"

namespace Core {

namespace {

namespace Names = Interface::NIMBMod::Capability;

// The text that names a node in a path.
std::string Label(Capability& node) {
  const std::string type = node.GetType();
  if (type == Names::ATTR_NAME_CAPABILITY) return "ROOT";
  if (type == Names::ATTR_NAME_CAPABILITY_CLASS) {
    return node.GetValueFor(Names::ATTR_NAME_ATTRIBUTE_NAME);
  }
  if (type == Names::ATTR_NAME_CAPABILITY_INSTANCE) {
    // The value, whatever name it is kept under: the first attribute that
    // is not one of the two flags.
    const AttributeSource& attributes = node;
    for (AttributeSource::ConstIterator it = attributes.Begin();
         it != attributes.End(); ++it) {
      if (it->first != Names::ATTR_NAME_CURRENT_VALUE &&
          it->first != Names::ATTR_NAME_DEFAULT_VALUE) {
        return it->second.GetText();
      }
    }
  }
  return std::string();
}

}  // namespace

CapabilityFinder::CapabilityFinder(const Common::shared_ptr<Capability>& root)
    : m_root(root) {}

void CapabilityFinder::AddCriterion(const Attribute& criterion) {
  m_criteria.insert(criterion);
}

bool CapabilityFinder::Matches(
    const Common::shared_ptr<Capability>& candidate) const {
  if (!candidate) return false;
  for (Common::map<std::string, AttributeValue>::const_iterator it =
           m_criteria.begin();
       it != m_criteria.end(); ++it) {
    if (!candidate->HasAttribute(it->first) ||
        candidate->GetValueFor(it->first) != it->second.GetText()) {
      return false;
    }
  }
  return true;
}

void CapabilityFinder::FindChildren(Result& result) const {
  if (!m_root) return;
  for (Capability::Iterator it = m_root->Begin(); it != m_root->End(); ++it) {
    if (Matches(*it)) result.push_back(*it);
  }
}

void CapabilityFinder::FindDescendants(Result& result) const {
  if (!m_root) return;
  for (Capability::Iterator it = m_root->Begin(); it != m_root->End(); ++it) {
    if (Matches(*it)) {
      result.push_back(*it);
    } else {
      CapabilityFinder(*it).FindChildren(result);
    }
  }
}

Common::shared_ptr<Capability> CapabilityFinder::FindFirst() const {
  if (m_root) {
    for (Capability::Iterator it = m_root->Begin(); it != m_root->End(); ++it) {
      if (Matches(*it)) return *it;
    }
  }
  return Common::shared_ptr<Capability>();
}

void CapabilityFinder::FindDescendantPaths(Result& result, Paths& paths) const {
  if (!m_root) return;
  WalkPaths(Label(*m_root), result, paths);
}

void CapabilityFinder::WalkPaths(const std::string& prefix, Result& result,
                                 Paths& paths) const {
  for (Capability::Iterator it = m_root->Begin(); it != m_root->End(); ++it) {
    const std::string path = prefix + "|" + Label(**it);
    if (Matches(*it)) {
      result.push_back(*it);
      paths.push_back(path);
    } else {
      CapabilityFinder below(*it);
      below.m_criteria = m_criteria;
      below.WalkPaths(path, result, paths);
    }
  }
}

}  // namespace Core
