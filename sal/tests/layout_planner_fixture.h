// The fixture of the layout planner tests: a copy of a bundled topology
// installed as the simulated platform, and the device tree that the
// command line's start-up discovers on it, discovered again for each new
// copy as a new run of the tool would.
#pragma once

#include <utility>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "common/output_stream.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"
#include "core/root_settings.h"
#include "operations/config/virtual_array.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/framework/execute_and_record.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "schema/array.h"
#include "sim/simulated_platform.h"
#include "sim/tests/port_fixture.h"

namespace LayoutPlannerTesting {

using nlohmann::json;
using Operations::VirtualArray;
using Operations::VirtualArrayFactory;
using Handle = Common::shared_ptr<Core::Device>;
namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where the saved topology puts each logical drive: number -> (offset on
// each drive, size in blocks).
struct Saved {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::string raid;
};

class LayoutPlannerTest : public Sim::Testing::InstalledPortFixture {
 protected:
  explicit LayoutPlannerTest(std::string first = "planner-lab.json") : m_first(std::move(first)) {}
  void SetUp() override { Start(m_first); }
  // The application shut down as the tool ends, so that nothing of this
  // test's tree is left for the next.
  void TearDown() override {
    m_root = Handle();
    SalTest::ShutdownAndForget();
  }

  // Installs a copy of the bundled topology and discovers the tree again,
  // as a new run of the tool would.
  void Start(const std::string& topology, const std::function<void(json&)>& edit = nullptr) {
    json content = json::parse(ReadText(BundledTopology(topology)));
    if (edit) edit(content);
    std::ofstream(TopologyPath()) << content.dump(2);
    Restart();
  }
  void Restart() {
    std::string error;
    m_root = Handle();
    SalTest::ShutdownAndForget();
    Interface::SysMod::Platform::Install(nullptr);
    m_port.reset();
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    m_root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
    ASSERT_TRUE(m_root);
    VLKCOMMON::FlushDeviceCache(m_root);
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    m_startupStatusSenses = m_port->GetCounters().Commands(0x12);
    m_port->GetCounters().Reset();
  }

  Handle ArrayNumbered(const std::string& number) {
    Core::DeviceFinder finder(m_root);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                        Core::AttributeValue(A::ATTR_VALUE_TYPE_ARRAY)));
    finder.AddCriterion(Core::Attribute(A::ATTR_NAME_ARRAY_NUMBER, Core::AttributeValue(number)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  std::map<std::uint16_t, Saved> SavedDrives(std::size_t controller = 0) const {
    std::map<std::uint16_t, Saved> drives;
    const json topology = json::parse(ReadText(TopologyPath()));
    for (const json& array : topology["controllers"][controller]["arrays"]) {
      std::uint64_t offset = 0;
      for (const json& drive : array["logicalDrives"]) {
        Saved saved;
        saved.offset = drive.value("dataOffset", offset);
        saved.size = drive["sizeBlocks"].get<std::uint64_t>();
        saved.raid = drive["raidLevel"].get<std::string>();
        drives[drive["number"].get<std::uint16_t>()] = saved;
        offset = saved.offset;  // only drives that name their offset are compared
      }
    }
    return drives;
  }

  std::vector<Sim::ConfigWriteLog::Entry> Writes() const { return m_port->GetCounters().ConfigWrites().Entries(); }

  Handle m_root;
  std::string m_first;
  // The logical drive status senses (0x12) of the start-up discovery: a
  // fault passing that many hits the first one after it.
  std::uint64_t m_startupStatusSenses = 0;
};


}  // namespace LayoutPlannerTesting
