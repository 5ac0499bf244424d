#include "report/tree/property_composite.h"

#include <new>

namespace VLKSDL_PRIVATE {

namespace {

// Capacities that fill the allocator's chunks: the block's header and
// 2^k - 1 pointers take 2^(k+4) - 8 bytes.
uint32_t NextCapacity(uint32_t capacity) { return capacity * 2 + 1; }

}  // namespace

PropertyComposite::PropertyComposite(std::string_view name) : Property(name) {}

PropertyComposite::~PropertyComposite() {
  if (m_children == nullptr) return;
  // A child kept alive by another owner must not point back at this
  // property once it is gone: a title or link walk up from it (a device
  // still held after the next report's GetRoot released this tree) would
  // read freed memory.
  PropertyPtr* children = Children();
  for (uint32_t i = 0; i < m_children->size; ++i) {
    if (children[i] && children[i]->m_pParent == this) children[i]->m_pParent = nullptr;
  }
  for (uint32_t i = 0; i < m_children->size; ++i) children[i].~PropertyPtr();
  ::operator delete(m_children);
  m_children = nullptr;
}

PropertyPtr* PropertyComposite::Children() const {
  return m_children == nullptr ? nullptr : reinterpret_cast<PropertyPtr*>(m_children + 1);
}

Property::ChildIterator PropertyComposite::ChildrenBegin() { return Children(); }

Property::ChildIterator PropertyComposite::ChildrenEnd() {
  return m_children == nullptr ? nullptr : Children() + m_children->size;
}

bool PropertyComposite::DoAddChild(const PropertyPtr& child) {
  static_assert(sizeof(ChildBlock) % alignof(PropertyPtr) == 0, "the pointers follow the header aligned");
  const uint32_t size = m_children == nullptr ? 0 : m_children->size;
  if (m_children == nullptr || size == m_children->capacity) {
    const uint32_t capacity = NextCapacity(m_children == nullptr ? 0 : m_children->capacity);
    ChildBlock* block =
        static_cast<ChildBlock*>(::operator new(sizeof(ChildBlock) + capacity * sizeof(PropertyPtr)));
    block->size = 0;
    block->capacity = capacity;
    PropertyPtr* target = reinterpret_cast<PropertyPtr*>(block + 1);
    try {
      new (target + size) PropertyPtr(child);
    } catch (...) {
      ::operator delete(block);
      throw;
    }
    // The pointers are copied over and the old ones dropped: every count
    // ends as it was.
    PropertyPtr* old = Children();
    for (uint32_t i = 0; i < size; ++i) {
      new (target + i) PropertyPtr(old[i]);
      old[i].~PropertyPtr();
    }
    ::operator delete(m_children);
    block->size = size + 1;
    m_children = block;
    return true;
  }
  new (Children() + size) PropertyPtr(child);
  m_children->size = size + 1;
  return true;
}

}  // namespace VLKSDL_PRIVATE
