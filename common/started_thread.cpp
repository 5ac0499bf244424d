/*
 * Numbers the thread starts of the whole process in one atomic counter and refuses the start whose
 * number matches the other atomic.
 */
#include "common/started_thread.h"

#include <atomic>

namespace Common {
namespace thread_starts {

namespace {
std::atomic<unsigned> gRefused{0};
std::atomic<unsigned> gCounted{0};
}  // namespace

void RefuseStartNumber(unsigned n) {
  gCounted = 0;
  gRefused = n;
}

unsigned Counted() { return gCounted; }

bool Refused() {
  // The increment's own result is compared, so two threads starting at once get different numbers.
  const unsigned number = ++gCounted;
  return gRefused != 0 && number == gRefused;
}

}  // namespace thread_starts
}  // namespace Common
