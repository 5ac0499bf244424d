// AttributeEntryPool: where the entries of every attribute set live.
//
// An attribute set holds each of its entries in a node of its own, and a
// rack's device tree holds tens of thousands of them, made and dropped by
// every read of a device. The pool hands out room for one entry node at a
// time from slabs of many, so an entry costs neither a heap allocation nor
// the heap's bookkeeping beside it. Room given back is kept by the thread
// that gives it back and handed out again by that thread first; a thread
// that ends passes what it kept to the pool, which hands it to the next
// thread that asks. Slabs are never freed: the room stays the pool's for
// the life of the process, so the pool is usable while static objects are
// destroyed.
//
// In a sanitizer build the room given back is poisoned until it is handed
// out again, so a use of an erased entry is caught as a use after free.

#ifndef QMVLK_CORE_ATTRIBUTE_ENTRY_POOL_H_
#define QMVLK_CORE_ATTRIBUTE_ENTRY_POOL_H_

#include <cstddef>

namespace Core::AttributeEntryPool {

// The room of one node: kNodeSize bytes on a kNodeAlign boundary (the
// attribute set checks that its entry node fits).
constexpr std::size_t kNodeSize = 72;
constexpr std::size_t kNodeAlign = alignof(void*);

// Room for one node; throws std::bad_alloc when no slab can be had.
void* Allocate();
// Gives back room that Allocate handed out (from any thread).
void Free(void* room) noexcept;

}  // namespace Core::AttributeEntryPool

#endif  // QMVLK_CORE_ATTRIBUTE_ENTRY_POOL_H_
