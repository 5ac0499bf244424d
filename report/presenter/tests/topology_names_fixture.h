// The tree that discovery builds from a copy of a bundled topology, read as
// the tool's start-up builds it and as a command then reads each
// controller and adapter below it, for naming every device of it; and the
// check that naming sent nothing to the simulated controllers. A case
// builds its tree afresh and shuts the application layer down after it,
// so one program runs the cases of many topologies.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/global_lock.h"
#include "core/attributes/nimbmod_device.h"
#include "core/controller_lock.h"
#include "core/device_finder.h"
#include "report/presenter/cyrn_presenter.h"
#include "report/presenter/device_references.h"
#include "report/presenter/device_report_names.h"
#include "report/presenter/value_words.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"

namespace topology_names {

using Handle = Common::shared_ptr<Core::Device>;
using VLKSDL_PRIVATE::GetReportDeviceName;

inline const char kTypePrefix[] = "ATTR_VALUE_TYPE_";

// Re-reads a controller's whole subtree, write operations left for later
// (as a command reads its target before it shows it).
class ReadBelowPredicate : public Core::Device::ReenumeratePredicate {
 public:
  bool ShouldDeferWriteOperations() override { return true; }
};

inline Core::DeviceFinder::DeviceList Walk(const Handle& root) {
  Core::DeviceFinder finder(root);
  Core::DeviceFinder::DeviceList devices;
  finder.Find(devices, Core::DeviceFinder::kDepthFirst);
  return devices;
}

inline std::string TypeOf(const Handle& device) {
  std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type.rfind(kTypePrefix, 0) == 0) type = type.substr(sizeof(kTypePrefix) - 1);
  return type;
}

inline std::string Depth(Handle device) {
  std::string indent;
  while (device->HasParent()) {
    indent += "   ";
    device = device->GetParent();
  }
  return indent;
}

inline std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/report/presenter/tests/golden/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TopologyReportNamesTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void TearDown() override {
    VLKCOMMON::ReleaseAllControllerLocks();
    SalTest::ShutdownAndForget();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
  }

  // The tree of a copy of the bundled topology, every controller and
  // adapter read below it; the counters start at zero afterwards.
  Handle Load(const std::string& topology) { return LoadFile(BundledTopology(topology)); }

  // The same for a topology file of the presenter's tests.
  Handle LoadTestTopology(const std::string& topology) {
    return LoadFile(std::string(QMVLK_SOURCE_DIR) + "/report/presenter/tests/topologies/" + topology);
  }

  Handle LoadFile(const std::string& path) {
    std::filesystem::copy_file(path, TopologyPath());
    std::string error;
    EXPECT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = m_directory + "/lock.";
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    const Handle root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
    for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
      ReadBelowPredicate predicate;
      (*it)->Reenumerate(predicate);
    }
    m_port->GetCounters().Reset();
    return root;
  }

  // One line per device of the walk: indent by depth, type, name.
  static std::string NameEveryDevice(const Handle& root) {
    std::string lines;
    for (const Handle& device : Walk(root)) {
      lines += Depth(device) + TypeOf(device) + ": " + GetReportDeviceName(device) + "\n";
    }
    return lines;
  }

  // Every attribute of every device worded as the report words it: each
  // gets an id, and a text that holds no byte the report does not print.
  static void WordEveryAttribute(const Handle& root) {
    for (const Handle& device : Walk(root)) {
      for (auto it = device->Begin(); it != device->End(); ++it) {
        const Core::AttributeValue named =
            Core::AttributeValue::Of(Common::pair<std::string, Core::AttributeValue>(it->first, it->second));
        EXPECT_NE("", VLKSDL_PRIVATE::GetAttributeDisplayName(named)) << it->first.str();
        const std::string text = VLKSDL_PRIVATE::CYRNPresenter::FormatAttribute(named, device);
        for (const char c : text) {
          EXPECT_FALSE(VLKSDL_PRIVATE::IsNonPrintable(static_cast<unsigned char>(c))) << it->first.str() << ": " << text;
        }
      }
    }
  }

  void ExpectNothingSent() {
    const Sim::Counters& counters = m_port->GetCounters();
    EXPECT_EQ(0u, counters.TotalCommands());
    for (int opcode = 0; opcode < 256; ++opcode) {
      EXPECT_EQ(0u, counters.Commands(static_cast<std::uint8_t>(opcode))) << opcode;
      EXPECT_EQ(0u, counters.ScsiCommands(static_cast<std::uint8_t>(opcode))) << opcode;
    }
  }

  void CheckGolden(const std::string& topology) { CheckGolden(topology, Load(topology)); }

  void CheckGolden(const std::string& topology, const Handle& root) {
    const std::string names = NameEveryDevice(root);
    const std::string golden = topology.substr(0, topology.size() - 5) + ".names";
    EXPECT_EQ(ReadGolden(golden), names) << names;
    WordEveryAttribute(root);
    ExpectNothingSent();
  }

  std::string m_savedPrefix;
};

}  // namespace topology_names
