// Chooses the process-wide port once, on first use: the simulated platform
// when QMVLK_SIMULATION names a topology file, the real system otherwise.
// A simulation that cannot be loaded never falls through to the real
// system: its port fails every call with ENODEV.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "common/global_lock.h"
#include "sim/simulated_port.h"
#include "sysmod/port/platform_port.h"

namespace Interface::SysMod::Platform {

namespace {

constexpr char kSimulationVariable[] = "QMVLK_SIMULATION";

// Stands in for a simulation that failed to load.
class UnavailablePort final : public Port {
 public:
  int Open(const std::string&, int, mode_t) override { return -ENODEV; }
  int Close(int) override { return -ENODEV; }
  int Ioctl(int, unsigned long, void*) override { return -ENODEV; }
  long Read(int, void*, std::size_t) override { return -ENODEV; }
  long Write(int, const void*, std::size_t) override { return -ENODEV; }
  int ReadFile(const std::string&, std::string& contents) override {
    contents.clear();
    return -ENODEV;
  }
  int WriteFile(const std::string&, const std::string&) override { return -ENODEV; }
  int ListDirectory(const std::string&, std::vector<std::string>& names) override {
    names.clear();
    return -ENODEV;
  }
  int Stat(const std::string&, struct stat&) override { return -ENODEV; }
  int Lstat(const std::string&, struct stat&) override { return -ENODEV; }
  int ReadLink(const std::string&, std::string& target) override {
    target.clear();
    return -ENODEV;
  }
  int RealPath(const std::string&, std::string& resolved) override {
    resolved.clear();
    return -ENODEV;
  }
  int MakeTemporaryDirectory(const std::string&, std::string& path) override {
    path.clear();
    return -ENODEV;
  }
  int MakeDirectory(const std::string&, mode_t) override { return -ENODEV; }
  int RemoveFile(const std::string&) override { return -ENODEV; }
  int Mount(const std::string&, const std::string&, const std::string&, unsigned long, const std::string&) override {
    return -ENODEV;
  }
  int Unmount(const std::string&, int) override { return -ENODEV; }
  int ReadPhysicalMemory(std::uint64_t, void*, std::size_t) override { return -ENODEV; }
  void* LoadLibrary(const std::string&) override { return nullptr; }
  void* LookupSymbol(void*, const std::string&) override { return nullptr; }
  void UnloadLibrary(void*) override {}
  void SleepMicroseconds(std::uint64_t microseconds) override {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  }
  std::uint64_t MonotonicMicroseconds() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
  }
  int GetRandom(void*, std::size_t) override { return -ENODEV; }
};

struct Selection {
  std::mutex mutex;
  std::shared_ptr<Port> installed;  // set by tests
  std::shared_ptr<Port> chosen;     // from the environment, made once
  bool simulated = false;
  std::string loadError;  // why the simulation could not be loaded
  // The port Get answers, once one is known: every system call of every
  // request asks for it, so it is read without the lock. Written under
  // the lock whenever installed or chosen changes.
  std::atomic<Port*> current{nullptr};
};

Selection& TheSelection() {
  static Selection* selection = new Selection;  // lives to process exit
  return *selection;
}

void ChooseFromEnvironment(Selection& selection) {
  if (selection.chosen) return;
  const char* topology = std::getenv(kSimulationVariable);
  if (topology != nullptr && *topology != '\0') {
    selection.simulated = true;
    std::string error;
    selection.chosen = Sim::MakeSimulatedPort(topology, error);
    // The controllers of a simulated machine are locked beside its
    // topology file: two machines never share a lock because their
    // controllers happen to carry the same serial numbers.
    if (selection.chosen) VLKCOMMON::gLockFilePrefix = std::string(topology) + ".lock.";
    if (!selection.chosen) {
      selection.loadError = error.empty() ? std::string("the simulated topology could not be loaded") : error;
      std::cerr << "Error: " << selection.loadError << std::endl;
      selection.chosen = std::make_shared<UnavailablePort>();
    }
    return;
  }
  selection.chosen = MakeLinuxPort();
}

// The port Get answers; the caller holds the lock.
Port& Serving(Selection& selection) {
  Port* port = selection.installed ? selection.installed.get() : nullptr;
  if (port == nullptr) {
    ChooseFromEnvironment(selection);
    port = selection.chosen.get();
  }
  selection.current.store(port, std::memory_order_release);
  return *port;
}

}  // namespace

Port& Get() {
  Selection& selection = TheSelection();
  if (Port* port = selection.current.load(std::memory_order_acquire)) return *port;
  std::lock_guard<std::mutex> lock(selection.mutex);
  return Serving(selection);
}

bool IsSimulated() {
  Selection& selection = TheSelection();
  std::lock_guard<std::mutex> lock(selection.mutex);
  ChooseFromEnvironment(selection);
  return selection.simulated;
}

std::string SimulationLoadError() {
  Selection& selection = TheSelection();
  std::lock_guard<std::mutex> lock(selection.mutex);
  ChooseFromEnvironment(selection);
  return selection.loadError;
}

std::shared_ptr<Port> Install(std::shared_ptr<Port> port) {
  Selection& selection = TheSelection();
  std::lock_guard<std::mutex> lock(selection.mutex);
  std::shared_ptr<Port> previous = selection.installed;
  if (!previous) {
    ChooseFromEnvironment(selection);
    previous = selection.chosen;
  }
  selection.installed = std::move(port);
  Serving(selection);
  return previous;
}

}  // namespace Interface::SysMod::Platform
