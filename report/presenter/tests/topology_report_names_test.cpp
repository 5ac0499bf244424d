// The report names of every device of the trees that discovery builds from
// bundled topologies, against golden lists, and device references resolved
// from the controllers of those trees. The tree is read as the tool's
// start-up builds it and as a command then reads each controller below it;
// naming afterwards sends nothing to the simulated controllers.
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
#include "report/presenter/device_references.h"
#include "report/presenter/device_report_names.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using VLKSDL_PRIVATE::GetReportDeviceName;
using VLKSDL_PRIVATE::GetReportDeviceNameById;

const char kTypePrefix[] = "ATTR_VALUE_TYPE_";

// Re-reads a controller's whole subtree, write operations left for later
// (as a command reads its target before it shows it).
class ReadBelowPredicate : public Core::Device::ReenumeratePredicate {
 public:
  bool ShouldDeferWriteOperations() override { return true; }
};

Core::DeviceFinder::DeviceList Walk(const Handle& root) {
  Core::DeviceFinder finder(root);
  Core::DeviceFinder::DeviceList devices;
  finder.Find(devices, Core::DeviceFinder::kDepthFirst);
  return devices;
}

std::string TypeOf(const Handle& device) {
  std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type.rfind(kTypePrefix, 0) == 0) type = type.substr(sizeof(kTypePrefix) - 1);
  return type;
}

std::string Depth(Handle device) {
  std::string indent;
  while (device->HasParent()) {
    indent += "   ";
    device = device->GetParent();
  }
  return indent;
}

std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/report/presenter/tests/golden/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TopologyReportNamesTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void TearDown() override {
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKSAL::Shutdown();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
  }

  // The tree of a copy of the bundled topology, every controller and
  // adapter read below it; the counters start at zero afterwards.
  Handle Load(const std::string& topology) {
    std::filesystem::copy_file(BundledTopology(topology), TopologyPath());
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

  void ExpectNothingSent() {
    const Sim::Counters& counters = m_port->GetCounters();
    EXPECT_EQ(0u, counters.TotalCommands());
    for (int opcode = 0; opcode < 256; ++opcode) {
      EXPECT_EQ(0u, counters.Commands(static_cast<std::uint8_t>(opcode))) << opcode;
      EXPECT_EQ(0u, counters.ScsiCommands(static_cast<std::uint8_t>(opcode))) << opcode;
    }
  }

  void CheckGolden(const std::string& topology) {
    const Handle root = Load(topology);
    const std::string names = NameEveryDevice(root);
    const std::string golden = topology.substr(0, topology.size() - 5) + ".names";
    EXPECT_EQ(ReadGolden(golden), names) << names;
    ExpectNothingSent();
  }

  std::string m_savedPrefix;
};

TEST_F(TopologyReportNamesTest, Showcase) { CheckGolden("showcase.json"); }
TEST_F(TopologyReportNamesTest, HbaAndAacraid) { CheckGolden("hba-and-aacraid.json"); }
TEST_F(TopologyReportNamesTest, Enclosures) { CheckGolden("enclosures.json"); }
TEST_F(TopologyReportNamesTest, HbaMode) { CheckGolden("hba-mode.json"); }
TEST_F(TopologyReportNamesTest, HbaEnclosures) { CheckGolden("hba-enclosures.json"); }
TEST_F(TopologyReportNamesTest, PhysicalDriveStates) { CheckGolden("physical-drive-states.json"); }
TEST_F(TopologyReportNamesTest, Encryption) { CheckGolden("encryption.json"); }

TEST_F(TopologyReportNamesTest, ReferencesResolveBelowTheirOwnController) {
  const Handle root = Load("two-controllers.json");
  Core::DeviceFinder::DeviceList controllers;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
  ASSERT_EQ(2u, controllers.size());
  const Handle first = *controllers.begin();
  const Handle second = *++controllers.begin();

  // A drive of the first controller, by its unique id.
  Core::DeviceFinder drives(first);
  drives.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
  const Handle drive = drives.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(drive);
  VLKSDL_PRIVATE::DeviceReference reference;
  reference["ATTR_NAME_UNIQUE_ID"] = Core::AttributeValue(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  ASSERT_NE("", reference["ATTR_NAME_UNIQUE_ID"].GetText());

  EXPECT_EQ(GetReportDeviceName(drive), GetReportDeviceNameById(reference, first));
  EXPECT_EQ(GetReportDeviceName(drive), GetReportDeviceNameById(reference, drive));
  EXPECT_NE("", GetReportDeviceName(drive));
  EXPECT_EQ("", GetReportDeviceNameById(reference, second));
  // An empty reference names the controller it is seen from.
  const VLKSDL_PRIVATE::DeviceReference none;
  EXPECT_EQ(GetReportDeviceName(first), GetReportDeviceNameById(none, drive));
  EXPECT_EQ(GetReportDeviceName(second), GetReportDeviceNameById(none, second));
  // Seen from the module root, matching the root itself gives nothing.
  EXPECT_EQ("", GetReportDeviceNameById(none, root));
  EXPECT_EQ("", GetReportDeviceNameById(reference, Handle()));
  ExpectNothingSent();
}

// How long naming every device of the largest bundled topology takes.
TEST_F(TopologyReportNamesTest, LargeTopologyTiming) {
  const Handle root = Load("large-8x128.json");
  const auto start = std::chrono::steady_clock::now();
  std::size_t devices = 0;
  std::size_t named = 0;
  for (const Handle& device : Walk(root)) {
    ++devices;
    if (!GetReportDeviceName(device).empty()) ++named;
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::printf("named %zu of %zu devices in %lld us\n", named, devices, static_cast<long long>(elapsed.count()));
  EXPECT_GT(named, 8u * 128u);
  ExpectNothingSent();
}

}  // namespace
