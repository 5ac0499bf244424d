// The capability tree: how an operation describes the parameters it takes.
//
// A tree has a root node (kind ATTR_NAME_CAPABILITY), one class node per
// parameter (CapabilityClass: the attribute it sets, the kind of value, how
// many, absolute or relative, open or closed range) and, under each class,
// one instance node per allowed value (CapabilityInstance), flagged as the
// current or the default value where that applies. An instance below an
// instance holds the parameters that apply only under that value.
//
// The kind of a node is the text of its type (GetType), not its C++ class:
// copies made by CopyTree are plain Capability objects of the same kinds.
// Nodes share their children through counted pointers; a tree lives as
// long as any share of its root. Not thread-safe; lookups write the nodes'
// attribute caches.

#ifndef QMVLK_CORE_CAPABILITY_H_
#define QMVLK_CORE_CAPABILITY_H_

#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/attribute_source.h"

namespace Core {

class Capability;

// The child interface of capability nodes.
class CapabilitySubscriber {
 public:
  virtual ~CapabilitySubscriber();
  virtual void AddChild(const Common::shared_ptr<Capability>& child) = 0;
  virtual void RemoveChild(const Common::shared_ptr<Capability>& child) = 0;
};

class Capability : public AttributePublisher,
                   public AttributeSource,
                   public CapabilitySubscriber {
 public:
  typedef Common::list<Common::shared_ptr<Capability> > Children;
  typedef Children::iterator Iterator;

  // A root: kind ATTR_NAME_CAPABILITY, no attributes, no children.
  Capability();
  // Copies the attributes and the kind; shares the same children.
  Capability(const Capability& other);
  Capability& operator=(const Capability& other);
  ~Capability() override;

  // A tree of new nodes with the same kinds, attributes and shape.
  Common::shared_ptr<Capability> CopyTree() const;

  std::string GetType() const { return m_type; }

  // The children. (The attributes are reached through the AttributeSource
  // base: static_cast<AttributeSource&>(node).Begin().)
  Iterator Begin() { return m_children.begin(); }
  Iterator End() { return m_children.end(); }

  // Appends a share of child. An instance joining a class is re-keyed
  // first: its value moves from ATTR_NAME_CAPABILITY_INSTANCE to the
  // class's attribute name, and an earlier instance of the same text is
  // dropped, so a value added again moves to the end.
  void AddChild(const Common::shared_ptr<Capability>& child) override;
  // Drops the first share of that very node; nothing when absent.
  void RemoveChild(const Common::shared_ptr<Capability>& child) override;

 protected:
  explicit Capability(const std::string& type);

 private:
  std::string m_type;
  Children m_children;
};

// A parameter: the attribute it sets and the rules of its values.
class CapabilityClass : public Capability {
 public:
  CapabilityClass(const AttributeValue& attributeName,
                  const AttributeValue& instanceType,
                  const AttributeValue& cardinality,
                  const AttributeValue& action,
                  const AttributeValue& instanceRange);
  ~CapabilityClass() override;
};

// One allowed value of a parameter. A false flag leaves its attribute
// absent.
class CapabilityInstance : public Capability {
 public:
  CapabilityInstance(const AttributeValue& value, const bool& isDefault,
                     const bool& isCurrent);
  ~CapabilityInstance() override;
};

// The marker base of operations that publish a capability tree.
class CapabilityPublisher {
 public:
  virtual ~CapabilityPublisher();
};

}  // namespace Core

#endif  // QMVLK_CORE_CAPABILITY_H_
