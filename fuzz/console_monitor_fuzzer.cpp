// The console monitor's reading of the controller's event answers (0xD0):
// a one-shot capture of a simulated controller's console whose answers the
// input changes (event class, console text without its end, short or
// failed answers). Whatever comes back, the capture ends and every piece
// of text handed over lies within the answer's text field.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/global_lock.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/controller_lock.h"
#include "core/device_finder.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/mutating_port.h"
#include "report/console/console_monitor.h"
#include "sal/sal_globals.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace {

using VLKSDL_PRIVATE::ConsoleMonitor;

std::shared_ptr<qmvlk_fuzz::MutatingPort>& Port() {
  static std::shared_ptr<qmvlk_fuzz::MutatingPort> port;
  return port;
}

Common::shared_ptr<Core::Device>& Controller() {
  static Common::shared_ptr<Core::Device> controller;
  return controller;
}

void Receive(void*, const char*, std::uint32_t length) {
  if (length > ConsoleMonitor::kMessageLength) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string directory = "/tmp/qmvlk_fuzz_console." + std::to_string(::getpid());
  std::filesystem::create_directories(directory);
  const std::string copy = directory + "/diag-lab.json";
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/diag-lab.json", copy,
                             std::filesystem::copy_options::overwrite_existing);
  std::string error;
  std::shared_ptr<Sim::SimulatedPort> inner = Sim::SimulatedPort::Load(copy, error);
  if (!inner) return 0;
  Port() = std::make_shared<qmvlk_fuzz::MutatingPort>(inner);
  Interface::SysMod::Platform::Install(Port());
  VLKCOMMON::gLockFilePrefix = directory + "/lock.";
  VLKSAL::Initialize("qmvlkcli", false, false, false);
  Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
  finder.AddCriterion(Core::Attribute(Interface::StorageMod::ArrayController::ATTR_NAME_SLOT,
                                      Core::AttributeValue(std::string("0"))));
  Controller() = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Port() || !Controller()) return 0;
  qmvlk_fuzz::FuzzInput input(data, size);
  Port()->SetInput(&input);
  {
    ConsoleMonitor monitor(Controller(), true, Receive, nullptr);
    if (monitor.Start() == 0) monitor.Stop();
  }
  Port()->SetInput(nullptr);
  return 0;
}
