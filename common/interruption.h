// Interruption: a signal that asks the process to end while a change is
// under way, held until the thread that runs commands reaches a point
// where the change can be undone.
//
// The signal handler only records the signal (Raise). The thread that
// runs commands calls CheckPoint before each command it sends to a
// device; when a signal is pending there, the installed clean-up runs on
// that thread, between two commands, and ends the process. A Hold keeps
// the clean-up from starting inside a sequence that must run whole (an
// undo already under way); the pending signal is then taken at the next
// check point after it.
//
//   Common::Interruption::SetCleanup(&EndInterrupted);  // at start-up
//   Common::Interruption::CheckPoint();                 // before a send
//
// The count of changes under way (BeginChange .. EndChange) tells the
// handler whether there is anything to undo; without one it may end the
// process at once. The count of controller writes taken tells what a
// change made of one write has done when a signal comes. Once a change
// completed (ChangesMade), a signal is handed over too: what was done is
// told before the process ends.

#ifndef QMVLK_COMMON_INTERRUPTION_H_
#define QMVLK_COMMON_INTERRUPTION_H_

namespace Common {

class Interruption {
 public:
  // The clean-up: runs on the thread that runs commands with the pending
  // signal's number and does not return.
  typedef void (*Cleanup)(int signalNumber);

  static void SetCleanup(Cleanup cleanup);

  // Async-signal-safe: records signalNumber as pending (the first one
  // recorded stays).
  static void Raise(int signalNumber);
  // The pending signal's number, 0 when none.
  static int Pending();
  // Async-signal-safe: records signalNumber as the signal that came again
  // once one was pending; true when it is the first such. The clean-up
  // then ends the run as soon as its undo is done.
  static bool RaiseAgain(int signalNumber);
  // The signal that came again, 0 when none.
  static int Again();
  // Runs the clean-up when a signal is pending, no Hold is in force and
  // the clean-up is not already running.
  static void CheckPoint();

  // Async-signal-safe: the number of changes under way.
  static int ChangesUnderWay();
  // hook runs on the thread that runs commands as a change begins with
  // none under way (before anything of it is sent).
  static void SetChangeStart(void (*hook)());
  static void BeginChange();
  static void EndChange();

  // A controller write the controller took (it answered it as done).
  static void NoteWriteTaken();
  // A change completed (its record ended holding what it did).
  static void NoteChangeCompleted();
  // Async-signal-safe: whether a change completed since the process
  // began.
  static bool ChangesMade();
  // The writes taken since the process began.
  static unsigned WritesTaken();

  // For its lifetime the thread that runs commands waits for the user's
  // answer on fd: a signal handed over ends the wait as an end of input
  // (AnswerFd), so that the clean-up is not put off until the user types.
  class AwaitingAnswer {
   public:
    explicit AwaitingAnswer(int fd);
    ~AwaitingAnswer();
    AwaitingAnswer(const AwaitingAnswer&) = delete;
    AwaitingAnswer& operator=(const AwaitingAnswer&) = delete;
  };
  // Async-signal-safe: the fd an answer is awaited on, -1 when none.
  static int AnswerFd();

  // Defers the clean-up for its lifetime.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };
};

}  // namespace Common

#endif  // QMVLK_COMMON_INTERRUPTION_H_
