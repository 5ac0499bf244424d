/*
 * Passes a signal from its handler to the thread that runs commands through lock-free atomics.
 * Raise stores the number, and CheckPoint later starts the installed clean-up unless a hold is in
 * force. The counters and flags beside them record how far the work has got.
 */
#include "common/interruption.h"

#include <atomic>

namespace Common {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "read in signal handlers");
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read in signal handlers");

std::atomic<int> gPending(0);
std::atomic<int> gAgain(0);
std::atomic<int> gChanges(0);
std::atomic<unsigned> gWritesTaken(0);
std::atomic<bool> gChangeCompleted(false);
std::atomic<int> gAnswerFd(-1);
// Holds in force, and 1 more while the clean-up runs (it never ends).
std::atomic<int> gHolds(0);
std::atomic<Interruption::Cleanup> gCleanup(nullptr);
std::atomic<void (*)()> gChangeStart(nullptr);

}  // namespace

void Interruption::SetCleanup(Cleanup cleanup) { gCleanup.store(cleanup); }

void Interruption::Raise(int signalNumber) {
  int none = 0;
  // Succeeds only while 0 is stored: with 2 pending, a later 15 changes nothing.
  gPending.compare_exchange_strong(none, signalNumber);
}

int Interruption::Pending() { return gPending.load(); }

bool Interruption::RaiseAgain(int signalNumber) {
  int none = 0;
  return gAgain.compare_exchange_strong(none, signalNumber);
}

int Interruption::Again() { return gAgain.load(); }

void Interruption::CheckPoint() {
  const int signalNumber = gPending.load();
  if (signalNumber == 0 || gHolds.load() != 0) return;
  const Cleanup cleanup = gCleanup.load();
  // With none installed the signal stays pending for a later check point.
  if (cleanup == nullptr) return;
  // The clean-up sends commands of its own (the undo steps): their check
  // points must not start it again.
  gHolds.fetch_add(1);
  cleanup(signalNumber);
}

int Interruption::ChangesUnderWay() { return gChanges.load(); }
void Interruption::SetChangeStart(void (*hook)()) { gChangeStart.store(hook); }
void Interruption::BeginChange() {
  void (*hook)() = gChangeStart.load();
  // The hook runs while the count is still 0; a nested change finds it at 1 or more and skips the
  // hook.
  if (gChanges.load() == 0 && hook != nullptr) hook();
  gChanges.fetch_add(1);
}
void Interruption::EndChange() { gChanges.fetch_sub(1); }

void Interruption::NoteWriteTaken() { gWritesTaken.fetch_add(1); }
unsigned Interruption::WritesTaken() { return gWritesTaken.load(); }
void Interruption::NoteChangeCompleted() { gChangeCompleted.store(true); }
bool Interruption::ChangesMade() { return gChangeCompleted.load(); }

Interruption::AwaitingAnswer::AwaitingAnswer(int fd) { gAnswerFd.store(fd); }
// Stores -1 rather than an earlier fd, so these objects must not nest.
Interruption::AwaitingAnswer::~AwaitingAnswer() { gAnswerFd.store(-1); }
int Interruption::AnswerFd() { return gAnswerFd.load(); }

// Counted, so holds may nest: with two in force, ending the inner one leaves 1 and the clean-up
// still waits.
Interruption::Hold::Hold() { gHolds.fetch_add(1); }
Interruption::Hold::~Hold() { gHolds.fetch_sub(1); }

}  // namespace Common
