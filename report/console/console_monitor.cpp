#include "report/console/console_monitor.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/interruption.h"
#include "common/started_thread.h"
#include "common/string_utils.h"
#include "sysmod/port/platform_port.h"

namespace VLKSDL_PRIVATE {

namespace {

constexpr std::uint16_t kClassSerialOutput = 11;
constexpr std::uint16_t kClassNotifier = 0;
constexpr std::uint16_t kLastIdleDetail = 2;
constexpr std::size_t kClassOffset = 4;
constexpr std::size_t kSubclassOffset = 6;
constexpr std::size_t kDetailOffset = 8;
constexpr std::size_t kPassThroughBuffer = 512;
constexpr std::uint64_t kSenderSettleMicroseconds = 10'000;
// How often a waiting caller looks at the controller clock.
constexpr std::chrono::milliseconds kWaitSlice(10);

std::uint16_t Little16(const unsigned char* p, std::size_t at) {
  return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}

std::uint64_t Now() { return Interface::SysMod::Platform::Get().MonotonicMicroseconds(); }

void Sleep(std::uint64_t microseconds) { Interface::SysMod::Platform::Get().SleepMicroseconds(microseconds); }

}  // namespace

std::string CommandFailureText(const ::SCSIStatus& status) {
  std::uint16_t commandStatus = status.GetCommandStatus();
  std::uint32_t lowLevel = status.GetLowLevelStatus();
  std::string text = "Error Sending BMIC command.Command Status: 0x";
  text.append(WordToHexString(&commandStatus)).append("\n");
  text.append("      Low-level Status: 0x").append(DwordToHexString(&lowLevel)).append("\n");
  text.append("      SCSI Status: 0x").append(Common::ByteToHexString(status.GetSCSIStatus())).append("\n");
  text.append("      Sense Key: 0x").append(Common::ByteToHexString(status.GetSenseKey())).append("\n");
  text.append("      ASC: 0x").append(Common::ByteToHexString(status.GetASC())).append("\n");
  text.append("      ASCQ: 0x").append(Common::ByteToHexString(status.GetASCQ())).append("\n");
  return text;
}

ConsoleMonitor::ConsoleMonitor(const Common::shared_ptr<Core::Device>& device, bool stopWhenIdle,
                               ConsoleOutputCallback output, void* context)
    : m_pDevice(device),
      m_pfnOutput(output),
      m_pContext(context),
      m_running(false),
      m_outputSeen(false),
      m_awaitingOutput(false),
      m_keepPolling(true),
      m_stopWhenIdle(stopWhenIdle),
      m_threadEnded(true),
      m_stopAsked(false),
      m_pollFailed(false) {}

// A monitor released without Stop (its owner replaced while the thread
// polls) would be freed under its own thread, and a joinable std::thread
// destroyed ends the program: the thread is stopped and joined first.
ConsoleMonitor::~ConsoleMonitor() { Stop(); }

bool ConsoleMonitor::Running() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_running;
}

bool ConsoleMonitor::PollFailed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pollFailed;
}

std::string ConsoleMonitor::PollFailureText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pollFailure;
}

int ConsoleMonitor::Start() {
  // A second Start while the thread exists would assign over a running
  // std::thread, which ends the program (std::terminate): refused.
  if (m_thread.joinable()) return EBUSY;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadEnded = false;
    m_stopAsked = false;
    m_pollFailed = false;
    m_pollFailure.clear();
  }
  const int error = Common::StartThread(m_thread, &ConsoleMonitor::MonitorThreadFunc, this);
  if (error != 0) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadEnded = true;
    m_changed.notify_all();
  }
  return error;
}

void ConsoleMonitor::Pause() { Sleep(kPollPauseMicroseconds); }

void ConsoleMonitor::MonitorThreadFunc(ConsoleMonitor* monitor) {
  bool begun = false;
  {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    if (!monitor->m_stopAsked) {
      monitor->m_running = true;
      monitor->m_keepPolling = true;
      begun = true;
    }
  }
  if (begun) monitor->Poll();
  std::lock_guard<std::mutex> lock(monitor->m_mutex);
  monitor->m_running = false;
  monitor->m_threadEnded = true;
  monitor->m_changed.notify_all();
}

void ConsoleMonitor::Poll() {
  BMICDevice* bmic = dynamic_cast<BMICDevice*>(m_pDevice.get());
  SenseControllerCommand<NotifyOnEventTrait> notify(kNotifyBlockField);
  notify.SetNoCacheStore(true);
  notify.SetDriveNumber(0);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_keepPolling) break;
    }
    if (bmic == nullptr || !notify.Execute(bmic)) {
      // Polled again at once, until the monitor is stopped.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_pollFailed = true;
      m_pollFailure = CommandFailureText(notify);
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_pollFailed = false;
      m_pollFailure.clear();
    }
    const unsigned char* event = notify.GetBytes();
    const std::uint16_t eventClass = Little16(event, kClassOffset);
    if (eventClass == kClassSerialOutput) {
      const char* message = reinterpret_cast<const char*>(event + kMessageOffset);
      Output(std::string(message, strnlen(message, kMessageLength)));
      std::lock_guard<std::mutex> lock(m_mutex);
      m_outputSeen = true;
      continue;
    }
    if (eventClass != kClassNotifier) continue;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Any class-0 event, whatever its subclass and detail.
      if (m_awaitingOutput && m_outputSeen) {
        m_awaitingOutput = false;
        m_changed.notify_all();
      }
    }
    if (Little16(event, kSubclassOffset) != 0 || Little16(event, kDetailOffset) > kLastIdleDetail) continue;
    if (m_stopWhenIdle) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_keepPolling = false;
      break;
    }
    Pause();
  }
}

void ConsoleMonitor::CancelNotify() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running) return;
    m_keepPolling = false;
  }
  // An interruption is taken once the thread has ended: the thread records
  // the console text of the poll in hand only after the poll returns, and
  // taken at the cancel ("diag logs=on", a SIGINT as the first poll
  // arrives) it ended the run with that line gone from the controller and
  // untold.
  const Common::Interruption::Hold hold;
  if (BMICDevice* bmic = dynamic_cast<BMICDevice*>(m_pDevice.get())) {
    NoTransferControllerCommand<CancelEventNotifyTrait> cancel(0);
    cancel.SetDriveNumber(0);
    (void)cancel.Execute(bmic);
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return !m_running; });
}

void ConsoleMonitor::Stop() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A thread that has not begun when the cancel looks would never meet
    // it and, not one-shot, poll for ever (a monitor stopped right after
    // Start): it ends as it begins.
    if (!m_running && !m_threadEnded && !m_stopWhenIdle) {
      m_stopAsked = true;
      m_keepPolling = false;
    }
  }
  CancelNotify();
  {
    // A one-shot thread that had not begun runs to its first idle answer;
    // a controller that refuses every poll never gives one (a fault on
    // opcode 0xD0 without a count) and Stop would never return: after
    // 10 s it is cancelled as a running thread is.
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::microseconds(kAnswerWaitMicroseconds);
    m_changed.wait_until(lock, limit, [this] { return m_threadEnded; });
  }
  CancelNotify();
  m_thread.join();
}

bool ConsoleMonitor::SendCommand(const std::string& command, bool wait) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_keepPolling) return false;
  }
  if (command.size() > kMaxCommandLength) {
    Output("Command is too long. A maximum command length of 253 characters is supported.\n");
    return false;
  }
  SetControllerCommand<CLIPassThroughTrait> passThrough(0);
  passThrough.SetDriveNumber(0);
  unsigned char* buffer = passThrough.GetBytes();
  std::memset(buffer, 0, kPassThroughBuffer);
  std::memcpy(buffer, command.data(), command.size());
  std::memcpy(buffer + command.size(), "\r\n", 3);
  passThrough.SetBlockCount(static_cast<std::uint32_t>(command.size() + 3));
  BMICDevice* bmic = dynamic_cast<BMICDevice*>(m_pDevice.get());
  if (bmic == nullptr || !passThrough.Execute(bmic)) {
    // One callback call per line.
    const std::string lines = CommandFailureText(passThrough);
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = lines.find('\n', at) + 1;
      Output(lines.substr(at, end - at));
      at = end;
    }
    return false;
  }
  if (!wait) return true;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_outputSeen = false;
    m_awaitingOutput = true;
    // The wait ends after 10 s, or when the thread has ended: a command the
    // console answers with no text ("silent"), or a one-shot thread that
    // fell idle, would keep the sender waiting for ever. The controller took
    // the command all the same, so the answer stays true.
    const std::uint64_t begun = Now();
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::microseconds(kAnswerWaitMicroseconds);
    while (m_awaitingOutput && !m_threadEnded && Now() - begun < kAnswerWaitMicroseconds &&
           std::chrono::steady_clock::now() < realLimit)
      m_changed.wait_for(lock, kWaitSlice);
    m_awaitingOutput = false;
  }
  Sleep(kSenderSettleMicroseconds);
  return true;
}

void ConsoleMonitor::Output(const std::string& text) {
  if (m_pfnOutput != nullptr) m_pfnOutput(m_pContext, text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace VLKSDL_PRIVATE
