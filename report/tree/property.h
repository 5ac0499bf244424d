// Property: one node of a diagnostic report tree, an element name with
// text attributes kept in name order, and a non-owning link to its parent.
//
// The report is built in memory as a tree of properties below one
// process-wide root (PropertyFactory) and then written out by walking it:
// as XML, as the HTML body and as the text file of the report. Every node
// is a PropertyComposite; Property is the interface the writers read.
//
// A parent owns its children through shared pointers. A child that is still
// shared elsewhere when its parent goes away loses its parent link (the
// parent clears it), so walking up from it never reaches freed memory.
//
// A report of many controllers holds hundreds of thousands of properties,
// so a property is small: its name and attributes are numbers of the
// report's text store (PropertyAttributes), its children one array.
//
// Not thread-safe while it is built: a report is built by one thread. A
// tree that is no longer changed may be read by several threads at once,
// so that its renderings are made side by side.

#ifndef QMVLK_REPORT_TREE_PROPERTY_H_
#define QMVLK_REPORT_TREE_PROPERTY_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/output_stream.h"
#include "common/shared_ptr.h"
#include "report/tree/property_attributes.h"
#include "report/tree/report_texts.h"

namespace VLKSDL_PRIVATE {

class Property;
class PropertyComposite;

typedef VLKCOMMON::shared_ptr<Property> PropertyPtr;

class Property {
 public:
  typedef PropertyAttributes AttributeMap;
  // The children are one array of owning pointers.
  typedef PropertyPtr* ChildIterator;

  virtual ~Property();

  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  // Writes this property as the report file of the format code (0 HTML
  // body, 1 JavaScript, 2 XML, 3 text), the wear-gauge flag choosing the
  // SSD wear-gauge report; depth is the nesting level (0 for the root).
  virtual void Write(Common::OutputStream& out, int32_t format, bool wearGauge,
                     uint32_t depth) = 0;

  // The children in the order they were added. A plain property has none:
  // both give the same null iterator.
  virtual ChildIterator ChildrenBegin();
  virtual ChildIterator ChildrenEnd();

  virtual bool HasParent() const;
  // The pointer that owns the parent (the parent's GetSelf); empty without
  // a parent.
  virtual PropertyPtr GetParent() const;
  // The pointer that owns this property: the parent's child pointer to it
  // (empty when the parent does not list it); without a parent, the current
  // report root (PropertyFactory::GetRoot with the empty name).
  virtual PropertyPtr GetSelf() const;
  // The parent itself, without an owning pointer: for walking up the tree
  // while the tree is held. Null without a parent.
  const Property* ParentProperty() const { return m_pParent; }

  // Appends child to the children; false (nothing added) for a property
  // that holds no children.
  virtual bool DoAddChild(const PropertyPtr& child);

  // DoAddChild, and on success makes this the child's parent. Adding the
  // same child twice lists it twice. This is PropertyComposite::AddChild
  // too: a composite's DoAddChild lists the child.
  bool AddChild(const PropertyPtr& child);

  const std::string& GetName() const { return ReportTexts::Name(m_name); }

  // The attribute's text; the empty text when absent.
  std::string GetAttribute(std::string_view name) const { return AttributeText(name); }
  // The same without a copy; valid until the attribute is set again or
  // the property goes.
  const std::string& AttributeText(std::string_view name) const;
  // The same by the name's number (ReportTexts::KnownName for the names
  // the writers read).
  const std::string& AttributeText(ReportTexts::NameId name) const {
    const std::string* value = m_attributes.Lookup(name);
    return value != nullptr ? *value : ReportTexts::Value(ReportTexts::kEmptyValue);
  }
  // Sets (inserts or replaces) an attribute.
  void SetAttribute(std::string_view name, std::string_view value) { m_attributes.Set(name, value); }
  // Every attribute, in ascending byte order of the names.
  const AttributeMap& Attributes() const { return m_attributes; }

 protected:
  explicit Property(std::string_view name);

 private:
  friend class PropertyComposite;

  Property* m_pParent;
  AttributeMap m_attributes;
  ReportTexts::NameId m_name;
};

// True when the "id" of *a sorts before or equal to that of *b (byte order,
// a prefix first).
bool PropertyIdOrder(const PropertyPtr* a, const PropertyPtr* b);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_PROPERTY_H_
