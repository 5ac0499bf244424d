// The topology loader: any text is refused with a reason or read into a
// model that writes back to a text that reads again to the same model, and
// whose adapters and enclosure processors build or are refused, never
// crash. What loads is also shown as the tool shows it, every device in
// detail, and shown the same when its numbers are written the other way
// (JSON numbers as "0x" texts, "0x" texts as JSON numbers): a number the
// file may write either way is read either way, or the file is refused.
// A text the quick JSON reader takes reads to the value, and the kinds of
// number, that the general parser gives it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/session/hypervisor_host.h"
#include "cli/show/controller_display.h"
#include "cli/show/show_op.h"
#include "cli/words/cli_printer.h"
#include "cli/targets/reenumerate_predicate.h"
#include "common/global_lock.h"
#include "common/output_stream.h"
#include "core/controller_lock.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sim/enclosure_processors.h"
#include "sim/json_reader.h"
#include "sim/json_values.h"
#include "sim/simulated_adapters.h"
#include "sim/simulated_platform.h"
#include "sim/topology.h"
#include "sysmod/port/platform_port.h"

namespace {

using nlohmann::json;

const std::string& Scratch() {
  static const std::string directory = [] {
    const std::string path = "/tmp/qmvlk_fuzz_topology." + std::to_string(::getpid());
    std::filesystem::create_directories(path);
    return path;
  }();
  return directory;
}

// Every device of the tree the start-up builds from text, shown in detail;
// empty when the text does not load.
std::string Shown(const std::string& text) {
  const std::string path = Scratch() + "/topology.json";
  { std::ofstream(path, std::ios::trunc) << text; }
  std::string error;
  std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(path, error);
  if (!port) return "";
  Interface::SysMod::Platform::Install(port);
  VLKSAL::Initialize("qmvlkcli", false, false, false);
  Common::shared_ptr<Core::Device> root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
    VLKCOMMON::DeferredReenumeratePredicate predicate;
    (*it)->Reenumerate(predicate);
  }
  Core::DeviceFinder finder(root);
  Core::DeviceFinder::DeviceList devices;
  finder.Find(devices, Core::DeviceFinder::kDepthFirst);
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  for (const Common::shared_ptr<Core::Device>& device : devices) {
    CShowOp show(true, printer, false, false, false, true, false, false, false, false);
    Common::shared_ptr<Core::DeviceOperation> operation;
    show.Perform(device, operation);
  }
  VLKCOMMON::ReleaseAllControllerLocks();
  SalTest::ShutdownAndForget();
  Interface::SysMod::Platform::Install(nullptr);
  return "shown:\n" + output.getBuffer();
}

// value with its numbers written the other way: unsigned JSON numbers as
// "0x" texts (toText), or "0x" texts as JSON numbers.
void Rewrite(json& value, bool toText) {
  if (value.is_object() || value.is_array()) {
    for (json& item : value) Rewrite(item, toText);
  } else if (toText && value.is_number_unsigned()) {
    value = Sim::Json::Hex(value.get<std::uint64_t>(), 1);
  } else if (!toText && value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    std::uint64_t number = 0;
    if (text.size() > 2 && text[0] == '0' && text[1] == 'x' && Sim::Json::ToUnsigned(value, number)) value = number;
  }
}

// Equal values whose numbers are of the same kinds throughout.
bool SameKinds(const json& a, const json& b) {
  if (a.type() != b.type() || a != b) return false;
  if (a.is_object()) {
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other)
      if (it.key() != other.key() || !SameKinds(*it, *other)) return false;
  } else if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameKinds(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHypervisorMarkerFile = "/nonexistent/qmvlkcli_esx";
  VLKCOMMON::gLockFilePrefix = Scratch() + "/lock.";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  json quick;
  if (Sim::Json::ReadPlainJson(text, 64, quick)) {
    const json general = json::parse(text, nullptr, false);
    if (general.is_discarded() || !SameKinds(quick, general)) std::abort();
  }
  Sim::Topology topology;
  std::string error;
  if (!Sim::ParseTopology(text, topology, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const Sim::Controller& controller : topology.controllers) {
    std::string fault;
    Sim::CheckEnclosureProcessors(controller, fault);
  }
  Sim::SimulatedAdapters adapters;
  std::string fault;
  adapters.Build(topology, fault);

  const std::string written = Sim::SerializeTopology(topology);
  Sim::Topology again;
  if (!Sim::ParseTopology(written, again, error)) std::abort();  // what was written reads back
  if (Sim::SerializeTopology(again) != written) std::abort();

  const std::string shown = Shown(text);
  if (shown.empty()) return 0;  // refused by a check beyond the reader's
  json root;
  if (!Sim::Json::Parse(text, root, error)) std::abort();
  for (const bool toText : {true, false}) {
    json other = root;
    Rewrite(other, toText);
    const std::string otherShown = Shown(other.dump());
    if (!otherShown.empty() && otherShown != shown) std::abort();  // one way of writing a number was not read
  }
  return 0;
}
