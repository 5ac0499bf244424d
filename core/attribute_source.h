// The attribute set of the object model, and its two companion interfaces.
//
// AttributeSource is the set of named attributes that a device, an
// operation result, a filter verdict or a capability node carries. Names are
// unique; entries stay sorted by name (byte-wise, a prefix before its
// extensions). An absent name reads as the empty string and tests false, so
// callers never have to test for presence before reading.
//
// Booleans follow the naming rule of the attribute-name constants: the
// attribute "ATTR_NAME_X" holds "ATTR_VALUE_X_TRUE" or "ATTR_VALUE_X_FALSE".
// IsTrue and IsFalse compare only the tail of the value after the name's
// length plus one character; neither is the negation of the other.
//
// Every lookup writes the set's one-entry cache, so a set must not be used
// from two threads at once, not even for reading. Device sets are guarded by
// the device's mutex; other sets belong to one thread.
//
// AttributeSubscriber is the receiving side (set and remove one attribute);
// AttributePublisher is the empty marker base of every class that publishes
// attributes. Attribute-carrying classes derive from AttributePublisher
// first and AttributeSource right after it.

#ifndef QMVLK_CORE_ATTRIBUTE_SOURCE_H_
#define QMVLK_CORE_ATTRIBUTE_SOURCE_H_

#include <string>

#include "common/map.h"
#include "core/attribute_value.h"

namespace Core {

class AttributePublisher {
 public:
  virtual ~AttributePublisher();
};

class AttributeSubscriber {
 public:
  virtual ~AttributeSubscriber();
  virtual void SetAttribute(const Attribute& attribute) = 0;
  virtual void RemoveAttribute(const std::string& name) = 0;
};

class AttributeSource : public AttributeSubscriber {
 public:
  typedef Common::map<std::string, AttributeValue> Map;
  typedef Map::iterator Iterator;
  typedef Map::const_iterator ConstIterator;

  AttributeSource();
  AttributeSource(const AttributeSource& other);
  // Replaces every attribute by copies of the other's, in its order.
  AttributeSource& operator=(const AttributeSource& other);
  ~AttributeSource() override;

  // Inserts the attribute, or replaces the entry of the same name (the
  // entry is a new node: iterators to the old one become invalid).
  void SetAttribute(const Attribute& attribute) override;
  // Erases the entry of that name, if there is one.
  void RemoveAttribute(const std::string& name) override;

  bool HasAttribute(const std::string& name) const;
  // The value's text; "" when absent or when the value holds nothing.
  std::string GetValueFor(const std::string& name) const;
  // A copy of the value; a value holding "" when absent.
  AttributeValue GetValue(const std::string& name) const;
  // Present, and its text is exactly text.
  bool HasAttributeAndIs(const std::string& name,
                         const std::string& text) const;
  // Present, and the value's tail after (name length + 1) characters is
  // exactly "_TRUE" (IsTrue) or "_FALSE" (IsFalse). A value too short to
  // have such a tail answers false.
  bool IsTrue(const std::string& name) const;
  bool IsFalse(const std::string& name) const;

  // The entries in name order.
  Iterator Begin() { return m_attributes.begin(); }
  Iterator End() { return m_attributes.end(); }
  ConstIterator Begin() const { return m_attributes.begin(); }
  ConstIterator End() const { return m_attributes.end(); }

  void ClearAttributes();
  // Sets every attribute of other on this set (through SetAttribute); names
  // only this set has stay.
  void MergeFrom(const AttributeSource& other);

 private:
  bool HasTail(const std::string& name, const char* tail) const;

  Map m_attributes;
};

}  // namespace Core

#endif  // QMVLK_CORE_ATTRIBUTE_SOURCE_H_
