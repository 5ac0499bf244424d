// DeviceKey and ChildIndex: a parent's children found by the key of their
// equality instead of a comparison with each of them.
//
// Linking a rediscovered device asks which child it equals (Device::IsEqual);
// with hundreds of drives below one parent, asking every child in turn
// makes a discovery quadratic. A device class whose equality is the
// equality of a few fields of its own gives them as its DeviceKey
// (Device::EqualityKey), and the parent keeps its children by that key:
// the child it equals is then one lookup away. Children that share a key
// (twins, linked directly) are told apart by their order in the list, as
// the comparison in list order would: the first one is the answer.
//
// The index holds positions in the parent's list, which never move while
// their child stays linked; the parent reports every link and unlink.

#ifndef QMVLK_CORE_CHILD_INDEX_H_
#define QMVLK_CORE_CHILD_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/list.h"
#include "common/shared_ptr.h"

namespace Core {

class Device;

// The fields a device class compares in IsEqual. family tells the classes
// apart (one address per class that defines its equality, shared by the
// classes derived from it); number and text hold the fields.
struct DeviceKey {
  const void* family = nullptr;
  std::uint64_t number = 0;
  std::string text;

  bool operator==(const DeviceKey& other) const = default;
};

class ChildIndex {
 public:
  typedef Common::list<Common::shared_ptr<Device> > DeviceList;
  typedef DeviceList::iterator DeviceIterator;

  // position holds a child just linked into the list.
  void Add(DeviceIterator position);
  // position holds a child about to be unlinked from children.
  void Remove(DeviceIterator position, DeviceList& children);
  // The first child of children, in list order, whose key is key; the
  // list's end when none.
  DeviceIterator Find(const DeviceKey& key, DeviceList& children) const;

 private:
  struct KeyHash {
    std::size_t operator()(const DeviceKey& key) const;
  };
  // Where the one child of a key is; with more than one the list decides.
  struct Entry {
    DeviceIterator position;
    unsigned count;
  };

  // The first position in children after skipping skip whose key is key.
  static DeviceIterator Scan(const DeviceKey& key, DeviceList& children, const Device* skip);

  std::unordered_map<DeviceKey, Entry, KeyHash> m_entries;
};

}  // namespace Core

#endif  // QMVLK_CORE_CHILD_INDEX_H_
