// The controller, enclosure and solid-state drive printers of "show" on the
// tree that the command line's start-up builds from a bundled topology and
// that "show" reads below each controller: the text they print, checked
// against a golden file; the controller display sends nothing to the
// simulated controllers, while the "ssdinfo" report reads its controller
// again. The start-up runs once per process, so each topology has a test
// program of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/session/hypervisor_host.h"
#include "cli/show/controller_display.h"
#include "cli/show/show_op.h"
#include "cli/targets/reenumerate_predicate.h"
#include "cli/words/cli_printer.h"
#include "common/output_stream.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"

namespace show_topology {

using Handle = Common::shared_ptr<Core::Device>;

inline std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/cli/tests/golden/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Core::DeviceFinder::DeviceList DevicesOfType(const Handle& root, const std::string& type) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

class ShowTopologyTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override { gHypervisorMarkerFile = "/nonexistent/qmvlkcli_esx"; }

  // The tree of topology as a command's start-up leaves it: the top level
  // found, nothing below the controllers.
  Handle Load(const std::string& topology) {
    std::string error;
    EXPECT_NE(nullptr, InstallTopology(BundledTopology(topology), error)) << error;
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    return VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  }

  // Each controller read as "ctrl all show" reads it before printing.
  static void ReadAsShowDoes(const Handle& root) {
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    for (const Handle& controller : DevicesOfType(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
      TargetEntry entry(controller, false);
      ReadSelectedDeviceOnce(entry, printer);
    }
    EXPECT_EQ(output.getBuffer(), "");
  }

  // What the simulated controllers served since the last reset.
  std::uint64_t Sent() {
    Sim::Counters& counters = m_port->GetCounters();
    std::uint64_t sent = counters.TotalCommands();
    for (int opcode = 0; opcode < 256; ++opcode) sent += counters.ScsiCommands(static_cast<std::uint8_t>(opcode));
    return sent;
  }

  // Every controller in detail, then each of its enclosures in detail,
  // then the "ssdinfo" report of every controller.
  std::string ShowAll(const Handle& root) {
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    for (const Handle& controller : DevicesOfType(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
      CShowOp detail(true, printer, false, false, false, true, false, false, false, false);
      m_port->GetCounters().Reset();
      detail.ShowController(controller);
      // The controller display reads the tree only.
      EXPECT_EQ(0u, Sent());
      for (const Handle& enclosure : DevicesOfType(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")) {
        detail.ShowStorageEnclosure(enclosure);
      }
    }
    for (const Handle& controller : DevicesOfType(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
      CShowOp ssd(false, printer, false, false, false, true, false, true, false, false);
      m_port->GetCounters().Reset();
      ssd.ShowController(controller);
      // The report reads its controller again before it counts.
      EXPECT_LT(0u, Sent());
    }
    return output.getBuffer();
  }

  void Check(const std::string& topology, const std::string& golden) {
    const Handle root = Load(topology);
    ReadAsShowDoes(root);
    const std::string shown = ShowAll(root);
    EXPECT_EQ(ReadGolden(golden), shown) << shown;
  }
};

}  // namespace show_topology
