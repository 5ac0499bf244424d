/*
 * Keeps one atomic counter from zero; acquire-release increments and acquire loads order it
 * between threads.
 */
#include "core/tree_shape_changes.h"

#include <atomic>

namespace Core {

namespace {

std::atomic<std::uint64_t> g_changes{0};

}  // namespace

std::uint64_t TreeShapeChanges() { return g_changes.load(std::memory_order_acquire); }

void CountTreeShapeChange() { g_changes.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace Core
