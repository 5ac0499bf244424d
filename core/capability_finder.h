// CapabilityFinder: a search over the children of one capability node by
// required attribute texts.
//
// A node matches when it has every criterion's attribute with exactly the
// criterion's text; a node lacking the attribute never matches, even for
// an empty text. With no criteria every node matches. Results are appended
// to the caller's lists, never cleared.

#ifndef QMVLK_CORE_CAPABILITY_FINDER_H_
#define QMVLK_CORE_CAPABILITY_FINDER_H_

#include <string>

#include "common/list.h"
#include "common/map.h"
#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/capability.h"

namespace Core {

class CapabilityFinder {
 public:
  typedef Common::list<Common::shared_ptr<Capability> > Result;
  typedef Common::list<std::string> Paths;

  explicit CapabilityFinder(const Common::shared_ptr<Capability>& root);

  // Requires the attribute's name to hold the value's text; a name given
  // again takes the new text.
  void AddCriterion(const Attribute& criterion);

  bool Matches(const Common::shared_ptr<Capability>& candidate) const;

  // Every direct child of the root that matches, in child order.
  void FindChildren(Result& result) const;
  // For each direct child: the child when it matches, else all of that
  // child's own children (matching or not). Goes no deeper.
  void FindDescendants(Result& result) const;
  // The first match of FindChildren, or an empty share.
  Common::shared_ptr<Capability> FindFirst() const;
  // Every matching node at any depth (not below a match), with its path:
  // the labels from the root down, joined by "|", the root's being "ROOT".
  void FindDescendantPaths(Result& result, Paths& paths) const;

 private:
  void WalkPaths(const std::string& prefix, Result& result, Paths& paths) const;

  Common::shared_ptr<Capability> m_root;
  Common::map<std::string, AttributeValue> m_criteria;
};

}  // namespace Core

#endif  // QMVLK_CORE_CAPABILITY_FINDER_H_
