// AttributeComposite: a tree of named values for structured diagnostic data
// (a controller structure and its members, a log and its entries).
//
// Each node is one attribute, its name in `first` and its value in
// `second`, read and written directly, with an ordered list of child nodes.
// Nodes share their children through counted pointers, so a copy of a node
// has its own name and value but the same children. Built and read on one
// thread.

#ifndef QMVLK_CORE_ATTRIBUTE_COMPOSITE_H_
#define QMVLK_CORE_ATTRIBUTE_COMPOSITE_H_

#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/attribute_value.h"

namespace Core {

class AttributeComposite;

// The child interface of composites.
class AttributeCompositeSubscriber {
 public:
  typedef Common::list<Common::shared_ptr<AttributeComposite> > Children;
  typedef Children::iterator Iterator;

  virtual ~AttributeCompositeSubscriber();
  virtual void AddChild(
      const Common::shared_ptr<AttributeComposite>& child) = 0;
  virtual Iterator RemoveChild(
      const Common::shared_ptr<AttributeComposite>& child) = 0;
};

class AttributeComposite : public Attribute,
                           public AttributeCompositeSubscriber {
 public:
  // Empty name, a value of "".
  AttributeComposite();
  AttributeComposite(const std::string& name, const AttributeValue& value);
  explicit AttributeComposite(const Attribute& attribute);
  // Own name and value, the same children.
  AttributeComposite(const AttributeComposite& other);
  AttributeComposite& operator=(const AttributeComposite& other);
  ~AttributeComposite() override;

  Iterator Begin() { return m_children.begin(); }
  Iterator End() { return m_children.end(); }

  // Appends; the same node may be added more than once.
  void AddChild(const Common::shared_ptr<AttributeComposite>& child) override;
  // Drops the first share of that very node and returns the position of
  // the child that followed it; End when no child is that node.
  Iterator RemoveChild(
      const Common::shared_ptr<AttributeComposite>& child) override;

 private:
  Children m_children;
};

// The marker base of operations whose result carries composite records.
class AttributeCompositePublisher {
 public:
  virtual ~AttributeCompositePublisher();
};

}  // namespace Core

#endif  // QMVLK_CORE_ATTRIBUTE_COMPOSITE_H_
