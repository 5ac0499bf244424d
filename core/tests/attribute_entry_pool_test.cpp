#include "core/attribute_entry_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QMVLK_TEST_POISONING 1
#endif

namespace {

namespace Pool = Core::AttributeEntryPool;

std::vector<char*> Take(std::size_t count) {
  std::vector<char*> rooms;
  for (std::size_t i = 0; i < count; ++i) rooms.push_back(static_cast<char*>(Pool::Allocate()));
  return rooms;
}

void GiveBack(const std::vector<char*>& rooms) {
  for (char* room : rooms) Pool::Free(room);
}

// Rooms in use never overlap, whatever slabs and batches they came from,
// and each holds what was written to it.
TEST(AttributeEntryPoolTest, RoomsInUseAreAlignedAndApart) {
  std::vector<char*> rooms = Take(3000);
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(rooms[i]) % Pool::kNodeAlign, 0u);
    std::memset(rooms[i], static_cast<int>(i & 0xFF), Pool::kNodeSize);
  }
  std::vector<char*> sorted = rooms;
  std::sort(sorted.begin(), sorted.end(), std::less<char*>());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    ASSERT_GE(static_cast<std::size_t>(sorted[i] - sorted[i - 1]), Pool::kNodeSize);
  }
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    ASSERT_EQ(rooms[i][0], static_cast<char>(i & 0xFF));
    ASSERT_EQ(rooms[i][Pool::kNodeSize - 1], static_cast<char>(i & 0xFF));
  }
  GiveBack(rooms);
}

// Room given back is handed out again before any new room: by the same
// thread, and, once a thread has ended, by the next thread that asks.
TEST(AttributeEntryPoolTest, RoomGivenBackIsHandedOutAgain) {
  std::vector<char*> first = Take(500);
  const std::set<char*> firstSet(first.begin(), first.end());
  GiveBack(first);
  std::vector<char*> again = Take(500);
  for (char* room : again) EXPECT_EQ(firstSet.count(room), 1u);

  // Taken here, given back by a thread that then ends.
  std::thread([&again] { GiveBack(again); }).join();
  std::vector<char*> inOtherThread;
  std::thread([&inOtherThread] { inOtherThread = Take(500); }).join();
  for (char* room : inOtherThread) EXPECT_EQ(firstSet.count(room), 1u);
  GiveBack(inOtherThread);
}

#if defined(QMVLK_TEST_POISONING)
// In a sanitizer build, room given back may not be read: a use of an erased
// entry is reported. Only the link the pool keeps in it stays readable.
TEST(AttributeEntryPoolTest, RoomGivenBackIsPoisoned) {
  char* room = static_cast<char*>(Pool::Allocate());
  EXPECT_FALSE(__asan_address_is_poisoned(room + Pool::kNodeSize - 1));
  Pool::Free(room);
  EXPECT_TRUE(__asan_address_is_poisoned(room + sizeof(void*)));
  EXPECT_TRUE(__asan_address_is_poisoned(room + Pool::kNodeSize - 1));
  char* next = static_cast<char*>(Pool::Allocate());
  EXPECT_EQ(next, room);
  EXPECT_FALSE(__asan_address_is_poisoned(room + Pool::kNodeSize - 1));
  Pool::Free(next);
}
#endif

}  // namespace
