// ProcessEvent: a manual-reset event, optionally shared between processes.
//
// The event is signalled from set() until reset(); wait() and timedWait()
// never clear it, so every waiter of a signalled event returns at once. A
// process-shared event lives in an anonymous shared mapping, so it keeps
// working between processes that inherit it through fork; when no mapping
// can be made the event falls back to process-private memory.
//
// The owner (the constructing object, unless setOwner says otherwise)
// destroys the mutex and the condition; the first owner to do so marks the
// block, so a block that several processes share is destroyed only once.

#ifndef QMVLK_COMMON_EVENT_H_
#define QMVLK_COMMON_EVENT_H_

#include <cstdint>

#include "common/non_copyable.h"

namespace VLKCOMMON {

class ProcessEvent : private Common::NonCopyable {
 public:
  ProcessEvent(bool signalled, bool processShared);
  virtual ~ProcessEvent();

  // Marks the event signalled and wakes every waiter, when it is not
  // signalled yet. Returns the lock error, else the unlock result.
  int set();
  // Clears the signal. Returns the lock error, else the unlock result.
  int reset();

  // Waits until the event is signalled. False when the mutex cannot be
  // taken or released.
  bool wait();
  // As wait(), but gives up once the absolute deadline (whole seconds since
  // the epoch) has passed: true when signalled, false on time-out. The
  // deadline takes 64 bits: in 32, one past January 2038 reads as 1901 and
  // every wait would time out at once.
  bool timedWait(std::int64_t deadlineSeconds);

  void setOwner(bool owner) { m_owner = owner; }

  // True when the event lives in memory shared with child processes.
  bool isProcessShared() const;

 private:
  struct Block;

  Block* m_state;  // null after destruction
  bool m_owner;
};

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_EVENT_H_
