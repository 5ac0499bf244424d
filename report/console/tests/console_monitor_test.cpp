// The console monitor against a simulated controller (slot 0 of a copy of
// diag-lab, with three console lines pending and an answer to "show
// version"): the command buffer and count field the controller receives,
// the refusals and failure lines, the waits of a sender and the ways the
// thread ends. The saved topology shows what the controller gave up and
// queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/global_lock.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/controller_lock.h"
#include "core/device_finder.h"
#include "report/console/console_monitor.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sim/tests/port_fixture.h"
#include "sysmod/tests/forwarding_port.h"

namespace {

using VLKSDL_PRIVATE::ConsoleMonitor;

struct Captured {
  std::mutex mutex;
  std::vector<std::string> pieces;
  std::string Text() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }
};

void Capture(void* context, const char* text, std::uint32_t length) {
  Captured* captured = static_cast<Captured*>(context);
  std::lock_guard<std::mutex> lock(captured->mutex);
  captured->pieces.emplace_back(text, length);
}

// A port in front of the simulated one that holds each side of a command
// exchange at one point, so that a test fixes the order in which the
// monitor thread and the sender meet the controller: the thread's first
// poll waits until the sender's command is on its way; the sender's
// command waits until the thread has met an idle answer (its first pause);
// that pause lasts until the sender, its command taken, reads the clock a
// second time, as only a sender still waiting for the answer does. Open
// lets everything run.
class ExchangeGate final : public qmvlk_test::ForwardingPort {
 public:
  explicit ExchangeGate(std::shared_ptr<Interface::SysMod::Platform::Port> inner)
      : ForwardingPort(std::move(inner)), m_sender(std::this_thread::get_id()) {}

  using ForwardingPort::Open;
  void Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  // Whether the thread's pause was held until the sender waited.
  bool SenderWaited() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_senderClockReads >= 2;
  }

  int Ioctl(int fd, unsigned long request, void* arg) override {
    if (std::this_thread::get_id() == m_sender) {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (!m_sendSeen) {
        m_sendSeen = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open || m_threadPaused; });
        lock.unlock();
        const int result = Inner().Ioctl(fd, request, arg);
        lock.lock();
        m_sendReturned = true;
        return result;
      }
    } else {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_open || m_sendSeen; });
    }
    return Inner().Ioctl(fd, request, arg);
  }
  void SleepMicroseconds(std::uint64_t microseconds) override {
    if (std::this_thread::get_id() != m_sender) {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (!m_threadPaused) {
        m_threadPaused = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open || m_senderClockReads >= 2; });
      }
    }
    Inner().SleepMicroseconds(microseconds);
  }
  std::uint64_t MonotonicMicroseconds() override {
    if (std::this_thread::get_id() == m_sender) {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_sendReturned) ++m_senderClockReads;
      m_changed.notify_all();
    }
    return Inner().MonotonicMicroseconds();
  }

 private:
  std::thread::id m_sender;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
  bool m_sendSeen = false;
  bool m_threadPaused = false;
  bool m_sendReturned = false;
  int m_senderClockReads = 0;
};

class ConsoleMonitorTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override {
    std::ifstream in(BundledTopology("diag-lab.json"));
    m_parsed = nlohmann::json::parse(in);
    nlohmann::json& console = m_parsed["controllers"][0]["information"]["console"];
    console["replies"]["silent"] = nlohmann::json::array();
  }
  void Install() {
    std::ofstream(TopologyPath()) << m_parsed.dump(2);
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = m_directory + "/lock.";
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute(Interface::StorageMod::ArrayController::ATTR_NAME_SLOT,
                                        Core::AttributeValue(std::string("0"))));
    m_controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    ASSERT_TRUE(m_controller);
    m_installed = true;
  }
  void TearDown() override {
    m_controller = Common::shared_ptr<Core::Device>();
    if (!m_installed) return;
    VLKCOMMON::ReleaseAllControllerLocks();
    SalTest::ShutdownAndForget();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
  }

  std::uint64_t Sent(std::uint8_t opcode) { return m_port->GetCounters().Commands(opcode); }
  // Whether the thread has sent at least count polls within 5 s.
  bool WaitForPolls(std::uint64_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Sent(0xD0) < count && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Sent(0xD0) >= count;
  }
  // Whether monitor, whose thread has begun, ends by itself within 5 s.
  static bool WaitForEnd(const ConsoleMonitor& monitor) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (monitor.Running() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !monitor.Running();
  }
  // The last controller command of opcode: its CDB and the data it sent.
  Sim::Counters::SentCdb Last(std::uint8_t opcode) {
    Sim::Counters::SentCdb last;
    for (const auto& sent : m_port->GetCounters().SentCdbs())
      if (sent.cdb.size() > 6 && sent.cdb[6] == opcode) last = sent;
    return last;
  }
  nlohmann::json SavedConsole() {
    std::ifstream in(TopologyPath());
    return nlohmann::json::parse(in)["controllers"][0]["information"]["console"];
  }

  nlohmann::json m_parsed;
  Common::shared_ptr<Core::Device> m_controller;
  std::string m_savedPrefix;
  bool m_installed = false;
};

TEST_F(ConsoleMonitorTest, CommandBufferAndCountField) {
  Install();
  struct Case {
    std::size_t length;
    bool sent;
  };
  // 252 characters are the most the console takes (count 255); an empty
  // command is CR, LF, NUL with count 3.
  for (const Case& c : {Case{252, true}, Case{0, true}, Case{253, false}, Case{600, false}}) {
    Captured captured;
    ConsoleMonitor monitor(m_controller, false, &Capture, &captured);
    const std::string command(c.length, 'v');
    const std::uint64_t before = Sent(0x6A);
    EXPECT_EQ(c.sent, monitor.SendCommand(command, false)) << c.length;
    if (!c.sent) {
      EXPECT_EQ(before, Sent(0x6A)) << c.length;
      EXPECT_EQ(std::vector<std::string>{"Command is too long. A maximum command length of 253 characters is "
                                         "supported.\n"},
                captured.pieces);
      continue;
    }
    EXPECT_TRUE(captured.pieces.empty());
    const Sim::Counters::SentCdb last = Last(0x6A);
    ASSERT_EQ(10u, last.cdb.size());
    EXPECT_EQ(0x27, last.cdb[0]);
    EXPECT_EQ(c.length + 3, std::size_t{last.cdb[7]} << 8 | last.cdb[8]) << c.length;
    ASSERT_EQ(512u, last.dataOut.size());
    EXPECT_EQ(command + "\r\n" + std::string(1, '\0'), std::string(last.dataOut.begin(), last.dataOut.begin() + c.length + 3));
    EXPECT_EQ(std::string(512 - c.length - 3, '\0'), std::string(last.dataOut.begin() + c.length + 3, last.dataOut.end()));
  }
  // The simulated controller queued each command's echo as console text.
  const nlohmann::json lines = SavedConsole()["lines"];
  ASSERT_EQ(5u, lines.size()) << lines.dump();
  EXPECT_EQ(std::string(252, 'v'), lines[3]);
  EXPECT_EQ("", lines[4]);
}

TEST_F(ConsoleMonitorTest, AFailedSendGivesSixStatusLines) {
  m_parsed["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", 0x6A}, {"commandStatus", 4}}});
  Install();
  Captured captured;
  ConsoleMonitor monitor(m_controller, false, &Capture, &captured);
  EXPECT_FALSE(monitor.SendCommand("show version", false));
  const std::vector<std::string> expected = {"Error Sending BMIC command.Command Status: 0x0004\n",
                                             "      Low-level Status: 0x00000000\n",
                                             "      SCSI Status: 0x00\n",
                                             "      Sense Key: 0x00\n",
                                             "      ASC: 0x00\n",
                                             "      ASCQ: 0x00\n"};
  EXPECT_EQ(expected, captured.pieces);
  EXPECT_EQ(3u, SavedConsole()["lines"].size());
}

TEST_F(ConsoleMonitorTest, AWaitingSenderGetsTheAnswerFirst) {
  Install();
  Captured captured;
  ConsoleMonitor monitor(m_controller, false, &Capture, &captured);
  ASSERT_EQ(0, monitor.Start());
  ASSERT_TRUE(monitor.SendCommand("show version", true));
  // Released by the idle answer after the reply: the reply is delivered
  // by the time the sender returns.
  const std::string text = captured.Text();
  EXPECT_NE(std::string::npos, text.find("Corvex C400i firmware 2.10 (build 214)Boot ROM 1.02")) << text;
  EXPECT_EQ(0u, text.find("C400i boot: firmware 2.10 build 214")) << text;
  monitor.Stop();
  EXPECT_FALSE(monitor.Running());
  // A stopped monitor takes no further command.
  EXPECT_FALSE(monitor.SendCommand("show version", true));
  EXPECT_EQ(nlohmann::json::array(), SavedConsole()["lines"]);
}

TEST_F(ConsoleMonitorTest, TextPendingBeforeTheCommandIsNotTakenForItsAnswer) {
  Install();
  // The three pending lines reach the thread only after the sender has
  // armed its wait, and their idle answer comes before the controller has
  // the command: that idle answer must not release the sender.
  auto gate = std::make_shared<ExchangeGate>(m_port);
  Interface::SysMod::Platform::Install(gate);
  Captured captured;
  ConsoleMonitor monitor(m_controller, false, &Capture, &captured);
  ASSERT_EQ(0, monitor.Start());
  const bool answered = monitor.SendCommand("show version", true);
  const std::string text = captured.Text();
  const bool senderWaited = gate->SenderWaited();
  gate->Open();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(senderWaited);
  EXPECT_EQ("C400i boot: firmware 2.10 build 214C400i: 15 physical drives, 4 logical drivesC400i: cache module ready"
            "Corvex C400i firmware 2.10 (build 214)Boot ROM 1.02",
            text);
  monitor.Stop();
}

// Holds the sender's command, once the controller has taken it, until the
// monitor thread has delivered the answer's lines and met the idle answer
// after them, so that the answer is handed over before the sender waits.
// From then on each of the thread's pauses lasts until the sender reads the
// clock once more, as only a sender still waiting does; Open lets
// everything run.
class AnswerBeforeWaitGate final : public qmvlk_test::ForwardingPort {
 public:
  AnswerBeforeWaitGate(std::shared_ptr<Interface::SysMod::Platform::Port> inner, Captured& captured,
                       std::size_t answerLines)
      : ForwardingPort(std::move(inner)),
        m_sender(std::this_thread::get_id()),
        m_captured(captured),
        m_answerLines(answerLines) {}

  using ForwardingPort::Open;
  void Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }

  int Ioctl(int fd, unsigned long request, void* arg) override {
    const int result = Inner().Ioctl(fd, request, arg);
    if (std::this_thread::get_id() == m_sender) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_open || m_answerDelivered; });
    }
    return result;
  }
  void SleepMicroseconds(std::uint64_t microseconds) override {
    if (std::this_thread::get_id() != m_sender) {
      const bool answered = Delivered() >= m_answerLines;
      std::unique_lock<std::mutex> lock(m_mutex);
      if (m_answerDelivered) {
        const int reads = m_senderClockReads;
        m_changed.wait(lock, [this, reads] { return m_open || m_senderClockReads > reads; });
      } else if (answered) {
        m_answerDelivered = true;
        m_changed.notify_all();
      }
    }
    Inner().SleepMicroseconds(microseconds);
  }
  std::uint64_t MonotonicMicroseconds() override {
    if (std::this_thread::get_id() == m_sender) {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_senderClockReads;
      m_changed.notify_all();
    }
    return Inner().MonotonicMicroseconds();
  }

 private:
  std::size_t Delivered() {
    std::lock_guard<std::mutex> lock(m_captured.mutex);
    return m_captured.pieces.size();
  }

  std::thread::id m_sender;
  Captured& m_captured;
  std::size_t m_answerLines;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
  bool m_answerDelivered = false;
  int m_senderClockReads = 0;
};

// Only console text delivered after the controller took the command
// releases a waiting sender: an answer the thread handed over before the
// sender began to wait leaves it waiting out its 10 s of controller time.
TEST_F(ConsoleMonitorTest, AnAnswerDeliveredBeforeTheSenderWaitsDoesNotReleaseIt) {
  m_parsed["controllers"][0]["information"]["console"]["lines"] = nlohmann::json::array();
  Install();
  Captured captured;
  const std::vector<std::string> answer = {"Corvex C400i firmware 2.10 (build 214)", "Boot ROM 1.02"};
  auto gate = std::make_shared<AnswerBeforeWaitGate>(m_port, captured, answer.size());
  Interface::SysMod::Platform::Install(gate);
  ConsoleMonitor monitor(m_controller, false, &Capture, &captured);
  ASSERT_EQ(0, monitor.Start());
  const std::uint64_t clock = m_port->MonotonicMicroseconds();
  const bool answered = monitor.SendCommand("show version", true);
  const std::uint64_t waited = m_port->MonotonicMicroseconds() - clock;
  gate->Open();
  monitor.Stop();
  EXPECT_TRUE(answered);
  EXPECT_GE(waited, ConsoleMonitor::kAnswerWaitMicroseconds);
  EXPECT_EQ(answer, captured.pieces);
}

TEST_F(ConsoleMonitorTest, TheWaitIsBounded) {
  m_parsed["controllers"][0]["information"]["console"]["lines"] = nlohmann::json::array();
  Install();
  Captured captured;
  {
    // A command whose answer has no console text: the sender stops
    // waiting after 10 s of controller time (the thread's idle pauses)
    // instead of waiting for ever; the controller took the command.
    ConsoleMonitor monitor(m_controller, false, &Capture, &captured);
    ASSERT_EQ(0, monitor.Start());
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(monitor.SendCommand("silent", true));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
    monitor.Stop();
  }
  {
    // A one-shot monitor ends at its first idle answer: a sender is not
    // left waiting for a thread that has gone.
    ConsoleMonitor monitor(m_controller, true, &Capture, &captured);
    ASSERT_EQ(0, monitor.Start());
    monitor.Stop();
    EXPECT_FALSE(monitor.SendCommand("show version", true));
  }
}

TEST_F(ConsoleMonitorTest, StoppingEndsEveryThreadAndSendsCancelOnlyToARunningOne) {
  Install();
  {
    ConsoleMonitor never(m_controller, false, nullptr, nullptr);
    never.Stop();
    EXPECT_EQ(0u, Sent(0xD1));
    EXPECT_EQ(0u, Sent(0xD0));
  }
  {
    // A second Start while the thread runs is refused (assigned over, the
    // running std::thread would end the program); one thread is stopped.
    ConsoleMonitor monitor(m_controller, false, nullptr, nullptr);
    ASSERT_EQ(0, monitor.Start());
    EXPECT_EQ(EBUSY, monitor.Start());
    monitor.Stop();
    EXPECT_FALSE(monitor.Running());
  }
  for (int round = 0; round < 20; ++round) {
    // Stop asked for at once, whether or not the thread has begun: it
    // still ends, and the destructor would join it as well.
    ConsoleMonitor monitor(m_controller, false, nullptr, nullptr);
    ASSERT_EQ(0, monitor.Start());
    monitor.Stop();
    EXPECT_FALSE(monitor.Running());
    EXPECT_FALSE(monitor.SendCommand("x", false));
  }
  {
    // Released while its thread runs: the destructor stops and joins it.
    Captured captured;
    auto* monitor = new ConsoleMonitor(m_controller, false, &Capture, &captured);
    ASSERT_EQ(0, monitor->Start());
    delete monitor;
  }
}

const std::vector<std::string> kPendingLines = {"C400i boot: firmware 2.10 build 214",
                                                "C400i: 15 physical drives, 4 logical drives",
                                                "C400i: cache module ready"};

TEST_F(ConsoleMonitorTest, AOneShotCaptureDeliversThePendingTextInOrder) {
  Install();
  Captured captured;
  ConsoleMonitor monitor(m_controller, true, &Capture, &captured);
  ASSERT_EQ(0, monitor.Start());
  ASSERT_TRUE(WaitForPolls(4));
  ASSERT_TRUE(WaitForEnd(monitor));
  monitor.Stop();
  EXPECT_EQ(kPendingLines, captured.pieces);
  // One poll per line and one idle answer; nothing to cancel.
  EXPECT_EQ(4u, Sent(0xD0));
  EXPECT_EQ(0u, Sent(0xD1));
  EXPECT_FALSE(monitor.PollFailed());
}

// Stopped at once after Start, as every capture stops it, the thread
// either had not begun and delivers all the pending text, or was polling
// and is cancelled: it then ends after the event in hand, and the lines
// it did not take stay on the controller for the next capture.
TEST_F(ConsoleMonitorTest, ACaptureStoppedAtOnceTakesThePendingTextOrWhatCameBeforeTheCancel) {
  Install();
  ConsoleMonitor single(m_controller, false, nullptr, nullptr);
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(single.SendCommand("show version", false));
    const std::vector<std::string> before = SavedConsole()["lines"].get<std::vector<std::string>>();
    const std::uint64_t cancels = Sent(0xD1);
    Captured captured;
    ConsoleMonitor monitor(m_controller, true, &Capture, &captured);
    ASSERT_EQ(0, monitor.Start());
    monitor.Stop();
    std::vector<std::string> taken = captured.pieces;
    const std::vector<std::string> left = SavedConsole()["lines"].get<std::vector<std::string>>();
    taken.insert(taken.end(), left.begin(), left.end());
    EXPECT_EQ(before, taken) << round;
    if (Sent(0xD1) == cancels) {
      EXPECT_TRUE(left.empty()) << round;
    }
    EXPECT_LE(Sent(0xD1), cancels + 1) << round;
  }
}

// Holds the monitor thread at its second call into the driver until the
// caller's thread has sent a command (the cancel), so that Stop finds the
// thread in its first poll.
class SecondPollGate final : public qmvlk_test::ForwardingPort {
 public:
  explicit SecondPollGate(std::shared_ptr<Interface::SysMod::Platform::Port> inner)
      : ForwardingPort(std::move(inner)), m_caller(std::this_thread::get_id()) {}

  int Ioctl(int fd, unsigned long request, void* arg) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (std::this_thread::get_id() == m_caller) {
      m_callerSent = true;
      m_changed.notify_all();
    } else if (++m_threadCalls > 1) {
      m_changed.wait(lock, [this] { return m_callerSent; });
    }
    lock.unlock();
    return Inner().Ioctl(fd, request, arg);
  }

 private:
  std::thread::id m_caller;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_callerSent = false;
  int m_threadCalls = 0;
};

TEST_F(ConsoleMonitorTest, StopCancelsAPollingOneShotThreadWhichEndsAfterTheEventInHand) {
  Install();
  Interface::SysMod::Platform::Install(std::make_shared<SecondPollGate>(m_port));
  Captured captured;
  ConsoleMonitor monitor(m_controller, true, &Capture, &captured);
  ASSERT_EQ(0, monitor.Start());
  ASSERT_TRUE(WaitForPolls(1));
  monitor.Stop();
  EXPECT_FALSE(monitor.Running());
  EXPECT_EQ(1u, Sent(0xD1));
  // The poll in hand is answered and delivered, and no other is begun:
  // the lines not taken stay on the controller.
  const std::vector<std::string> taken = captured.pieces;
  ASSERT_GE(taken.size(), 1u);
  ASSERT_LT(taken.size(), kPendingLines.size());
  EXPECT_EQ(taken.size(), Sent(0xD0));
  EXPECT_EQ(std::vector<std::string>(kPendingLines.begin(), kPendingLines.begin() + taken.size()), taken);
  EXPECT_EQ(nlohmann::json(std::vector<std::string>(kPendingLines.begin() + taken.size(), kPendingLines.end())),
            SavedConsole()["lines"]);
}

TEST_F(ConsoleMonitorTest, ARefusedPollIsRepeatedAtOnce) {
  m_parsed["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", 0xD0}, {"commandStatus", 4}, {"count", 2}}});
  Install();
  Captured captured;
  ConsoleMonitor monitor(m_controller, true, &Capture, &captured);
  const std::uint64_t clock = m_port->MonotonicMicroseconds();
  ASSERT_EQ(0, monitor.Start());
  // Two refused polls, one per line, the idle answer.
  ASSERT_TRUE(WaitForPolls(6));
  ASSERT_TRUE(WaitForEnd(monitor));
  monitor.Stop();
  EXPECT_EQ(kPendingLines, captured.pieces);
  EXPECT_EQ(6u, Sent(0xD0));
  EXPECT_EQ(0u, Sent(0xD1));
  EXPECT_EQ(clock, m_port->MonotonicMicroseconds()) << "no pause after a refused poll";
  EXPECT_FALSE(monitor.PollFailed());
  EXPECT_EQ(nlohmann::json::array(), SavedConsole()["lines"]);
}

TEST_F(ConsoleMonitorTest, ARefusedPollIsRepeatedUntilTheMonitorIsStopped) {
  m_parsed["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", 0xD0}, {"commandStatus", 4}}});
  Install();
  Captured captured;
  ConsoleMonitor monitor(m_controller, false, &Capture, &captured);
  const std::uint64_t clock = m_port->MonotonicMicroseconds();
  ASSERT_EQ(0, monitor.Start());
  ASSERT_TRUE(WaitForPolls(50));
  EXPECT_EQ(clock, m_port->MonotonicMicroseconds()) << "no pause after a refused poll";
  monitor.Stop();
  EXPECT_FALSE(monitor.Running());
  EXPECT_EQ(1u, Sent(0xD1));
  EXPECT_TRUE(captured.pieces.empty());
  EXPECT_TRUE(monitor.PollFailed());
  EXPECT_EQ(0u, monitor.PollFailureText().find("Error Sending BMIC command.Command Status: 0x0004\n"));
  EXPECT_EQ(3u, SavedConsole()["lines"].size());
}

// A one-shot capture of a controller that refuses every poll would poll
// for ever: Stop cancels it, at once when it polls, after 10 s when it had
// not begun. Stopped at once, the thread may also have begun and not yet
// polled, and then ends without a poll.
TEST_F(ConsoleMonitorTest, AOneShotCaptureOfAControllerRefusingEveryPollIsCancelledAfterTenSeconds) {
  m_parsed["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", 0xD0}, {"commandStatus", 4}}});
  Install();
  for (const bool whilePolling : {false, true}) {
    Captured captured;
    const std::uint64_t polls = Sent(0xD0);
    const std::uint64_t cancels = Sent(0xD1);
    ConsoleMonitor monitor(m_controller, true, &Capture, &captured);
    ASSERT_EQ(0, monitor.Start());
    if (whilePolling) {
      ASSERT_TRUE(WaitForPolls(polls + 1));
    }
    const auto begun = std::chrono::steady_clock::now();
    monitor.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(whilePolling ? 2 : 12)) << whilePolling;
    EXPECT_FALSE(monitor.Running());
    EXPECT_EQ(cancels + 1, Sent(0xD1)) << whilePolling;
    EXPECT_TRUE(captured.pieces.empty());
    EXPECT_EQ(Sent(0xD0) > polls, monitor.PollFailed()) << whilePolling;
    EXPECT_EQ(3u, SavedConsole()["lines"].size());
  }
}

}  // namespace
