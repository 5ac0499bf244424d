#include "core/attribute_entry_pool.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QMVLK_ENTRY_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QMVLK_ENTRY_POOL_POISONS 1
#endif
#endif

#if defined(QMVLK_ENTRY_POOL_POISONS)
#include <sanitizer/asan_interface.h>
#endif

namespace Core::AttributeEntryPool {

namespace {

// Room not handed out starts with the link to the next such room; the rest
// of it is poisoned in a sanitizer build.
struct FreeRoom {
  FreeRoom* next;
};

static_assert(kNodeSize >= sizeof(FreeRoom) && kNodeSize % kNodeAlign == 0);

// Nodes per slab, and nodes a thread takes from a fresh slab at a time.
constexpr std::size_t kSlabNodes = 512;
constexpr std::size_t kBatchNodes = 32;

void PoisonTail([[maybe_unused]] FreeRoom* room) {
#if defined(QMVLK_ENTRY_POOL_POISONS)
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(room) + sizeof(FreeRoom), kNodeSize - sizeof(FreeRoom));
#endif
}

void Unpoison([[maybe_unused]] FreeRoom* room) {
#if defined(QMVLK_ENTRY_POOL_POISONS)
  ASAN_UNPOISON_MEMORY_REGION(room, kNodeSize);
#endif
}

// What the threads share: the slabs, the part of the last slab never handed
// out, and the rooms of the threads that ended.
struct Shared {
  std::mutex mutex;
  std::vector<char*> slabs;
  char* fresh = nullptr;
  char* freshEnd = nullptr;
  FreeRoom* handedBack = nullptr;
};

Shared& TheShared() {
  // Never destroyed, so rooms may be given back while static objects are.
  static Shared* shared = new Shared;
  return *shared;
}

// A thread's own rooms; plain data, so it may be read and written after the
// thread's objects with destructors are gone.
struct Local {
  FreeRoom* head = nullptr;
  bool ended = false;
};

thread_local Local t_local;

// Passes the thread's rooms to the pool when the thread ends; set armed
// once the thread has rooms to pass.
struct EndOfThread {
  bool armed = false;
  ~EndOfThread() {
    Local& local = t_local;
    local.ended = true;
    if (local.head == nullptr) return;
    FreeRoom* tail = local.head;
    while (tail->next != nullptr) tail = tail->next;
    Shared& shared = TheShared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    tail->next = shared.handedBack;
    shared.handedBack = local.head;
    local.head = nullptr;
  }
};

thread_local EndOfThread t_endOfThread;

// Gives the thread's empty list rooms: those of ended threads, or a batch
// of fresh ones.
void Refill(Local& local) {
  if (!local.ended) t_endOfThread.armed = true;
  Shared& shared = TheShared();
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (shared.handedBack != nullptr) {
    local.head = shared.handedBack;
    shared.handedBack = nullptr;
    return;
  }
  if (shared.fresh == shared.freshEnd) {
    shared.slabs.reserve(shared.slabs.size() + 1);
    char* slab = static_cast<char*>(::operator new(kSlabNodes * kNodeSize));
    shared.slabs.push_back(slab);
    shared.fresh = slab;
    shared.freshEnd = slab + kSlabNodes * kNodeSize;
  }
  FreeRoom* head = nullptr;
  for (std::size_t i = 0; i < kBatchNodes && shared.fresh != shared.freshEnd; ++i) {
    shared.freshEnd -= kNodeSize;
    FreeRoom* room = reinterpret_cast<FreeRoom*>(shared.freshEnd);
    room->next = head;
    PoisonTail(room);
    head = room;
  }
  local.head = head;
}

}  // namespace

void* Allocate() {
  Local& local = t_local;
  if (local.head == nullptr) Refill(local);
  FreeRoom* room = local.head;
  local.head = room->next;
  Unpoison(room);
  return room;
}

void Free(void* room) noexcept {
  if (room == nullptr) return;
  FreeRoom* freed = static_cast<FreeRoom*>(room);
  Local& local = t_local;
  if (local.ended) {
    Shared& shared = TheShared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    freed->next = shared.handedBack;
    shared.handedBack = freed;
  } else {
    // A thread may give back room it never took (another thread's entries).
    if (local.head == nullptr) t_endOfThread.armed = true;
    freed->next = local.head;
    local.head = freed;
  }
  PoisonTail(freed);
}

}  // namespace Core::AttributeEntryPool
