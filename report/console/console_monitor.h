// ConsoleMonitor: watches one controller's console. A thread of its own
// asks the controller again and again for its next event (NotifyOnEvent,
// 0xD0) and hands the text of every console event (class 11) to a
// callback; the same object sends one console command line to the
// controller (CLIPassThrough, 0x6A) and may wait until the controller's
// answer has come back through the thread.
//
// Calling order: construct, Start, any number of SendCommand calls from
// the caller's thread, Stop, destroy. A monitor that is never started can
// still send a single command without waiting.
//
// A one-shot (stop-when-idle) monitor delivers the console text pending in
// the controller and ends at the first idle answer; any other monitor
// polls on, pausing 500 ms after an idle answer. A refused poll is
// repeated at once. Stop cancels the poll under way (CancelEventNotify,
// 0xD1) of a running thread, which ends after the event in hand; a
// one-shot thread that had not begun runs to its first idle answer (10 s
// at most, so that a controller that refuses every poll or never falls
// idle does not keep it going). The destructor
// stops the thread and joins it, so a monitor can never be freed under its
// own thread.
//
// The flags live under one mutex with a condition variable; the callback
// runs on the monitor thread for console text and on the caller's thread
// for the messages of SendCommand.
#ifndef QMVLK_REPORT_CONSOLE_CONSOLE_MONITOR_H_
#define QMVLK_REPORT_CONSOLE_CONSOLE_MONITOR_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "command/scsi_status.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSDL_PRIVATE {

typedef void (*ConsoleOutputCallback)(void* context, const char* text, std::uint32_t length);


// The six status lines of a failed controller command, each ended by a
// line feed: "Error Sending BMIC command.Command Status: 0x" and the
// command status, then the low-level status, SCSI status, sense key, ASC
// and ASCQ.
std::string CommandFailureText(const ::SCSIStatus& status);

class ConsoleMonitor {
 public:
  // The block field of every poll.
  static constexpr std::uint32_t kNotifyBlockField = 0x18001;
  // The longest command text the console takes.
  static constexpr std::size_t kMaxCommandLength = 252;
  // How long a sender waits for the answer to its command.
  static constexpr std::uint64_t kAnswerWaitMicroseconds = 10'000'000;
  static constexpr std::uint64_t kPollPauseMicroseconds = 500'000;
  // Where the console text of an event lies and how long it may be.
  static constexpr std::size_t kMessageOffset = 74;
  static constexpr std::size_t kMessageLength = 80;

  ConsoleMonitor(const Common::shared_ptr<Core::Device>& device, bool stopWhenIdle, ConsoleOutputCallback output,
                 void* context);
  ~ConsoleMonitor();
  ConsoleMonitor(const ConsoleMonitor&) = delete;
  ConsoleMonitor& operator=(const ConsoleMonitor&) = delete;

  // Starts the thread; 0, or the thread library's error code (then no
  // thread runs). A monitor whose thread exists is not started again.
  int Start();
  // Ends the polling: no further poll is begun; when the thread is in a
  // poll, the controller is told to answer it; returns when the thread
  // has ended.
  void CancelNotify();
  // Ends the thread (see above) and joins it; nothing without a thread.
  void Stop();
  // Sends the command text; true when the controller took it. With wait,
  // returns once the thread, after the controller took the command, has
  // delivered console text and then met an event of class 0, or when the
  // thread ends first or no such event comes within 10 s.
  bool SendCommand(const std::string& command, bool wait);
  // Hands text to the callback, when there is one.
  void Output(const std::string& text);

  bool Running() const;
  // Whether the thread's last poll was refused, and the status lines of
  // that poll (as SendCommand gives for a failed send).
  bool PollFailed() const;
  std::string PollFailureText() const;

 private:
  // The thread: begins polling unless a stop came first, polls until it
  // is stopped or (one-shot) meets an idle answer, then ends.
  static void MonitorThreadFunc(ConsoleMonitor* monitor);
  void Poll();
  void Pause();

  Common::shared_ptr<Core::Device> m_pDevice;
  ConsoleOutputCallback m_pfnOutput;
  void* m_pContext;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_running;
  bool m_outputSeen;
  bool m_awaitingOutput;
  bool m_keepPolling;
  bool m_stopWhenIdle;
  // No thread is running or about to begin.
  bool m_threadEnded;
  // Stop came before the thread began: it ends without a poll.
  bool m_stopAsked;
  bool m_pollFailed;
  std::string m_pollFailure;
  std::thread m_thread;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_CONSOLE_CONSOLE_MONITOR_H_
