// Controller commands from devices below a controller: every call climbs
// the tree to the controller's own transport, and a chain that tops out
// anywhere else answers the defaults without sending anything.
#include "schema/forward_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "command/controller_traits.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/expander.h"
#include "schema/host_bus_adapter.h"
#include "schema/tests/device_types_support.h"
#include "sim/identify_controller.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace fs = std::filesystem;
using DeviceTypesTest::Address;
using DeviceTypesTest::Attach;
using DeviceTypesTest::Handle;
using DeviceTypesTest::MakeRoot;

std::string ControllerAddress(const std::string& adapterKey, const std::string& node) {
  return Address({{Core::SysMod::kFieldAdapterKey, adapterKey},
                  {Core::SysMod::kFieldNodePath, node},
                  {Core::SysMod::kFieldTransportMode, "0"},
                  {Core::SysMod::kFieldProtocolAddress, Core::SysMod::kControllerSelfAddress},
                  {Core::SysMod::kFieldDeviceKind, Core::SysMod::kKindArrayController}});
}

std::string ExpanderAddress(const std::string& number) {
  return Address({{Core::SysMod::kFieldAdapterKey, "qmra0"},
                  {Core::SysMod::kFieldDeviceNumber, number},
                  {Core::SysMod::kFieldProtocolAddress, "KVSI:00000000000000" + number}});
}

BMICDevice& Bmic(const Handle& device) { return dynamic_cast<BMICDevice&>(*device); }

// root > controller > cage > expander, every node below the controller a
// forwarder.
struct ControllerChain {
  ControllerChain() {
    root = MakeRoot();
    controller = Attach(root, Handle(new Schema::ArrayController(ControllerAddress("qmra0", "/dev/sg3"), 64, 256, "K")));
    cage = Attach(controller, Handle(new Schema::DriveCage(1, 2, "1I", PhysicalDriveMap(32))));
    expander = Attach(cage, Handle(new Schema::Expander(ExpanderAddress("5"))));
  }
  Handle root, controller, cage, expander;
};

// Any controller command will do; this one has data to compare.
class ProbeCommand : public SenseControllerCommand<IdentifyControllerTrait> {};

TEST(ForwardDevicesTest, LimitsAndTransferSizesAreTheControllersAtEveryLevel) {
  ControllerChain tree;
  for (const Handle& device : {tree.cage, tree.expander}) {
    SCOPED_TRACE(device->GetUniqueId());
    EXPECT_EQ(Bmic(device).GetMaxLogicalDrivesSupported(), 64);
    EXPECT_EQ(Bmic(device).GetMaxPhysicalDrivesSupported(), 256);
    EXPECT_EQ(Bmic(device).GetMaxLogicalDrives(), 64);
    EXPECT_EQ(Bmic(device).GetMaxPhysicalDrives(), 256);
  }
  // One table for the whole controller: what one device learns, all see.
  Bmic(tree.expander).SetTransferSize(0x50, 2048);
  EXPECT_EQ(Bmic(tree.cage).GetTransferSize(0x50), 2048u);
  EXPECT_EQ(Bmic(tree.controller).GetTransferSize(0x50), 2048u);
  Bmic(tree.controller).SetTransferSize(0x12, 1536);
  EXPECT_EQ(Bmic(tree.expander).GetTransferSize(0x12), 1536u);
}

TEST(ForwardDevicesTest, ChainsWithoutAControllerAnswerTheDefaults) {
  Handle root = MakeRoot();
  Handle hba = Attach(root, Handle(new Schema::HostBusAdapter("hba-address")));
  Handle belowHba = Attach(hba, Handle(new Schema::Expander(ExpanderAddress("1"))));
  Handle belowRoot = Attach(root, Handle(new Schema::DriveCage(1, 0, "1E", PhysicalDriveMap(16))));
  Handle detached(new Schema::Expander(ExpanderAddress("2")));
  ControllerChain tree;
  Handle clone = tree.expander->Clone();  // a copy hangs below nothing

  for (const Handle& device : {belowHba, belowRoot, detached, clone}) {
    SCOPED_TRACE(device->GetUniqueId());
    BMICDevice& bmic = Bmic(device);
    EXPECT_EQ(bmic.GetMaxLogicalDrivesSupported(), 0);
    EXPECT_EQ(bmic.GetMaxPhysicalDrivesSupported(), 0);
    bmic.SetTransferSize(0x11, 4096);
    EXPECT_EQ(bmic.GetTransferSize(0x11), 0u);
    // Nothing reaches a transport: the request stays as it was.
    ProbeCommand command;
    command.GetRequest()->commandStatus = 7;
    command.GetRequest()->opcode = 0xAB;
    EXPECT_FALSE(bmic.Send(command));
    EXPECT_EQ(command.GetRequest()->commandStatus, 7);
    EXPECT_EQ(command.GetRequest()->opcode, 0xAB);
    EXPECT_FALSE(command.Execute(&bmic));
  }
  EXPECT_EQ(Bmic(tree.controller).GetTransferSize(0x11), 0u);
}

// A simulated controller behind the platform port: an identify command
// sent through a forwarding device comes back with the controller's data.
class ForwardToSimulatedControllerTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(QMVLK_SOURCE_DIR) / "sim" / "topologies")) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::string error;
    Sim::Topology topology;
    bool loaded = false;
    for (const fs::path& file : files) {
      if (Sim::LoadTopologyFile(file.string(), topology, error) && !topology.controllers.empty()) {
        loaded = true;
        break;
      }
    }
    ASSERT_TRUE(loaded) << error;
    m_controller = topology.controllers[0];
    const std::string path = TopologyPath();
    ASSERT_TRUE(Sim::SaveTopologyFile(path, topology, error)) << error;
    ASSERT_NE(InstallTopology(path, error), nullptr) << error;
  }

  Sim::Controller m_controller;
};

TEST_F(ForwardToSimulatedControllerTest, IdentifyThroughTheTreeReachesTheController) {
  Handle root = MakeRoot();
  Handle controller = Attach(root, Handle(new Schema::ArrayController(
                                       ControllerAddress(m_controller.name, m_controller.node), 64, 128, "K")));
  Handle cage = Attach(controller, Handle(new Schema::DriveCage(1, 0, "1I", PhysicalDriveMap(16))));
  Handle expander = Attach(cage, Handle(new Schema::Expander(ExpanderAddress("3"))));

  ProbeCommand command;
  ASSERT_TRUE(command.Execute(&Bmic(expander)));
  const std::vector<std::uint8_t> expected = Sim::BuildIdentifyController(m_controller);
  ASSERT_GE(command.GetBufferSize(), 512u);
  ASSERT_GE(expected.size(), 512u);
  EXPECT_EQ(std::vector<std::uint8_t>(command.GetBytes(), command.GetBytes() + 512),
            std::vector<std::uint8_t>(expected.begin(), expected.begin() + 512));
  // The size it negotiated is in the controller's table.
  EXPECT_NE(Bmic(controller).GetTransferSize(0x11), 0u);
}

// The controller a command reaches is the one its device hangs below when
// it is sent: a device moved to another controller sends there next.
TEST_F(ForwardToSimulatedControllerTest, ACommandReachesTheControllerItsDeviceHangsBelowThen) {
  Handle root = MakeRoot();
  Handle absent = Attach(root, Handle(new Schema::ArrayController(ControllerAddress("qmra9", "/dev/qmvlk-absent"), 64,
                                                                   128, "L")));
  Handle present = Attach(root, Handle(new Schema::ArrayController(
                                    ControllerAddress(m_controller.name, m_controller.node), 64, 128, "K")));
  Handle cage = Attach(absent, Handle(new Schema::DriveCage(1, 0, "1I", PhysicalDriveMap(16))));

  ProbeCommand first;
  EXPECT_FALSE(first.Execute(&Bmic(cage)));
  EXPECT_NE(Bmic(absent).GetTransferSize(0x11), 0u);
  EXPECT_EQ(Bmic(present).GetTransferSize(0x11), 0u);

  absent->RemoveChild(cage);
  cage = Attach(present, cage);
  ProbeCommand second;
  EXPECT_TRUE(second.Execute(&Bmic(cage)));
  EXPECT_NE(Bmic(present).GetTransferSize(0x11), 0u);
}

}  // namespace
