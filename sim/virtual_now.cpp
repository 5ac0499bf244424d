#include "sim/virtual_now.h"

#include <atomic>

namespace Sim {

namespace {

std::atomic<std::uint64_t> g_now{0};

}  // namespace

void SetVirtualNow(std::uint64_t microseconds) { g_now.store(microseconds); }

std::uint64_t VirtualNow() { return g_now.load(); }

}  // namespace Sim
