#include "core/child_index.h"

#include <functional>

#include "core/device.h"

namespace Core {

std::size_t ChildIndex::KeyHash::operator()(const DeviceKey& key) const {
  std::size_t hash = std::hash<const void*>()(key.family);
  hash = hash * 31 + std::hash<std::uint64_t>()(key.number);
  if (!key.text.empty()) hash = hash * 31 + std::hash<std::string>()(key.text);
  return hash;
}

void ChildIndex::Add(DeviceIterator position) {
  DeviceKey key;
  if (!(*position)->EqualityKey(key)) return;
  const auto [entry, added] = m_entries.try_emplace(std::move(key), Entry{position, 1});
  if (!added) ++entry->second.count;
}

void ChildIndex::Remove(DeviceIterator position, DeviceList& children) {
  DeviceKey key;
  if (!(*position)->EqualityKey(key)) return;
  const auto entry = m_entries.find(key);
  if (entry == m_entries.end()) return;
  if (--entry->second.count == 0) {
    m_entries.erase(entry);
  } else if (entry->second.count == 1) {
    entry->second.position = Scan(key, children, position->get());
  }
}

ChildIndex::DeviceIterator ChildIndex::Find(const DeviceKey& key, DeviceList& children) const {
  const auto entry = m_entries.find(key);
  if (entry == m_entries.end()) return children.end();
  if (entry->second.count == 1) return entry->second.position;
  return Scan(key, children, nullptr);
}

ChildIndex::DeviceIterator ChildIndex::Scan(const DeviceKey& key, DeviceList& children, const Device* skip) {
  for (DeviceIterator it = children.begin(); it != children.end(); ++it) {
    if (it->get() == skip) continue;
    DeviceKey own;
    if ((*it)->EqualityKey(own) && own == key) return it;
  }
  return children.end();
}

}  // namespace Core
