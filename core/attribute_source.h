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
// The entries are a list of nodes in name order, the nodes coming from the
// shared entry pool (core/attribute_entry_pool.h) rather than one heap
// allocation each. Beside them the set keeps an index by name (open
// addressing over the entry nodes), so a presence test, a read or a
// comparison costs one hash of the name whatever the number of entries;
// the names of the entries are interned (common/interned_name.h), so an
// entry holds no string of its own and the index never hashes a name twice;
// the comparisons and boolean tests read a text value in place, without a
// copy. Lookups take the name as a view, so a name constant is never
// copied into a string to be looked up. A set must not be used from two
// threads at once while one of them writes. Device sets are guarded by the
// device's mutex; other sets belong to one thread.
//
// AttributeSubscriber is the receiving side (set and remove one attribute);
// AttributePublisher is the empty marker base of every class that publishes
// attributes. Attribute-carrying classes derive from AttributePublisher
// first and AttributeSource right after it.

#ifndef QMVLK_CORE_ATTRIBUTE_SOURCE_H_
#define QMVLK_CORE_ATTRIBUTE_SOURCE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/interned_name.h"
#include "common/list.h"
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
  // The same, taking the name and value over instead of copying them.
  virtual void SetAttribute(Attribute&& attribute) = 0;
  // The same, the name taken as a view and the value taken over, so a
  // writer of a name constant makes no string of it. By default the two
  // are made into an Attribute.
  virtual void SetAttribute(std::string_view name, AttributeValue&& value);
  // The name is taken as a view, so a name constant is never copied into
  // a string to be removed.
  virtual void RemoveAttribute(std::string_view name) = 0;
};

// One entry of a set: its interned name and its value, and nothing else
// (no table of its own), as a rack's sets hold tens of thousands. It reads
// as an Attribute (copies of both) wherever one is wanted.
struct AttributeEntry {
  Common::InternedName first;
  AttributeValue second;

  operator Attribute() const { return Attribute(first.str(), second); }
};

class AttributeSource : public AttributeSubscriber {
 public:
  // Entries are (interned name, value), in the set's own list of nodes.
  typedef AttributeEntry Entry;
  typedef Common::ListIterator<Entry, Entry&, Entry*> Iterator;
  typedef Common::ListIterator<Entry, const Entry&, const Entry*> ConstIterator;

  AttributeSource();
  AttributeSource(const AttributeSource& other);
  // Replaces every attribute by copies of the other's, in its order.
  AttributeSource& operator=(const AttributeSource& other);
  // Takes the other's entries and index (entry nodes never move, so the
  // index and iterators to entries stay valid); the other is left empty.
  AttributeSource(AttributeSource&& other) noexcept;
  AttributeSource& operator=(AttributeSource&& other) noexcept;
  ~AttributeSource() override;

  // Inserts the attribute, or gives the entry of the same name a copy of
  // the value (the entry stays where it is, so iterators to it stay valid).
  void SetAttribute(const Attribute& attribute) override;
  void SetAttribute(Attribute&& attribute) override;
  // The same without an Attribute: no string is made of the name.
  void SetAttribute(std::string_view name, AttributeValue&& value) override;
  // Erases the entry of that name, if there is one.
  void RemoveAttribute(std::string_view name) override;

  bool HasAttribute(std::string_view name) const;
  // The value's text; "" when absent or when the value holds nothing.
  std::string GetValueFor(std::string_view name) const;
  // A copy of the value; a value holding "" when absent.
  AttributeValue GetValue(std::string_view name) const;
  // The value itself, or null when absent; valid until the entry is
  // replaced or erased.
  const AttributeValue* FindValue(std::string_view name) const;
  // Present, and its text is exactly text.
  bool HasAttributeAndIs(std::string_view name, std::string_view text) const;
  // GetValueFor(name) == text, without a copy when a string is held: an
  // absent name reads as "", so it is "" and nothing else.
  bool ValueTextIs(std::string_view name, std::string_view text) const;
  // Present, and the value's tail after (name length + 1) characters is
  // exactly "_TRUE" (IsTrue) or "_FALSE" (IsFalse). A value too short to
  // have such a tail answers false.
  bool IsTrue(std::string_view name) const;
  bool IsFalse(std::string_view name) const;

  // The entries in name order. Values may be changed through an iterator,
  // names never (the index would no longer find them).
  Iterator Begin() { return Iterator(m_head.next); }
  Iterator End() { return Iterator(Sentinel()); }
  ConstIterator Begin() const { return ConstIterator(m_head.next); }
  ConstIterator End() const { return ConstIterator(Sentinel()); }

  void ClearAttributes();
  // Sets every attribute of other on this set, in other's name order, as
  // SetAttribute does (no class overrides it, so the slot is not called);
  // names only this set has stay.
  void MergeFrom(const AttributeSource& other);

 private:
  typedef Common::ListNode<Entry> EntryNode;
  typedef Common::ListLinks<Entry> Links;

  // The list's sentinel: links alone, never read as a node.
  Links* Sentinel() const { return const_cast<Links*>(&m_head); }
  // Makes the list empty (the nodes are someone else's or gone).
  void ResetList() { m_head.next = m_head.prev = Sentinel(); }
  // A node from the pool holding (name, value); not linked, not indexed.
  template <typename Value>
  static EntryNode* NewNode(const Common::InternedName& name, Value&& value);
  static void DeleteNode(EntryNode* node) noexcept;
  // Deletes every node and forgets the index.
  void DeleteAll() noexcept;
  // The links before which an absent name goes: after the entries less than
  // it, looked for from the entry inserted last, in either direction.
  Links* PlaceFor(const Common::InternedName& name) const;
  // Takes over other's nodes and index; other is left empty. This set holds
  // no nodes.
  void TakeFrom(AttributeSource& other) noexcept;

  bool HasTail(std::string_view name, std::string_view tail) const;
  // The entry of name, or null; hash is NameHash(name).
  EntryNode* LocateEntry(std::string_view name) const { return LocateEntry(name, Common::NameHash(name)); }
  EntryNode* LocateEntry(std::string_view name, std::size_t hash) const;
  // The slot that holds name's entry, or the empty slot where it would go.
  std::size_t IndexSlotOf(std::string_view name, std::size_t hash) const;
  // The empty slot for an entry whose name is not indexed.
  std::size_t FreeSlotOf(std::size_t hash) const;
  // The slot of name's entry (or null) and the slot it was found in:
  // kNoSlot while the set has no index.
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  EntryNode* LocateEntry(std::string_view name, std::size_t hash, std::size_t& slot) const;
  // Inserts a new entry of the (absent) name; freeSlot is the empty slot
  // LocateEntry found for it (kNoSlot when there was no index).
  template <typename Value>
  void InsertEntry(const Common::InternedName& name, Value&& value, std::size_t freeSlot = kNoSlot);
  // Indexes node, whose name is not indexed yet; freeSlot as above.
  void IndexEntry(EntryNode* node, std::size_t freeSlot = kNoSlot);
  // Forgets the entry node, which is indexed at slot (kNoSlot without an
  // index).
  void UnindexEntry(std::size_t slot);
  // Gives the empty index the slots that count entries will need.
  void ReserveIndex(std::size_t count);

  // The set's `m_attributes`: the sentinel of the circular list of entry
  // nodes in name order (Common::less of the names). The index below takes
  // the place of a one-entry cache of the last name looked up: every
  // answer, and the order of the entries, is the same as with that cache.
  Links m_head;
  // The entry nodes by name: linear probing over a power-of-two number of
  // slots, at most three quarters used; none while the set has so few
  // entries that looking through them costs less. m_indexCount counts the
  // entries. A probe past another name reads only its kept hash.
  std::vector<EntryNode*> m_indexSlots;
  std::size_t m_indexCount = 0;
  // The entry inserted last, or the one before the entry removed last (null
  // when none, or when it is gone): sets are mostly written in runs of
  // names near each other, so a new name's place is looked for from it.
  EntryNode* m_lastInserted = nullptr;
};

}  // namespace Core

#endif  // QMVLK_CORE_ATTRIBUTE_SOURCE_H_
