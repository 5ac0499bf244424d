// A logical drive below a controller of the simulated platform: its
// controller commands reach the simulated controller through the
// forwarder, and a form of address without block I/O leaves its
// signatures unchanged and says so.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command/controller_traits.h"
#include "core/tests/test_schema.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "sim/identify_controller.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace fs = std::filesystem;
typedef Common::shared_ptr<Core::Device> Handle;

class LogicalDriveSimulationTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override {
    const std::string path = TopologyPath();
    fs::copy_file(BundledTopology("single-controller.json"), path);
    std::string error;
    Sim::Topology topology;
    ASSERT_TRUE(Sim::LoadTopologyFile(path, topology, error)) << error;
    ASSERT_FALSE(topology.controllers.empty());
    m_controller = topology.controllers[0];
    ASSERT_NE(InstallTopology(path, error), nullptr) << error;

    m_root = Handle(new TestSchema::Root());
    m_array = Handle(new Schema::ArrayController(
        Address(Core::SysMod::kModeControllerPassThrough,
                Core::SysMod::kControllerSelfAddress),
        64, 128, "1"));
    m_root->AddChild(m_array);
  }

  void TearDown() override {
    m_root = Handle();
    m_array = Handle();
  }

  std::string Address(unsigned mode, const std::string& protocol) const {
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldAdapterKey] = m_controller.name;
    fields[Core::SysMod::kFieldNodePath] = m_controller.node;
    fields[Core::SysMod::kFieldTransportMode] = std::to_string(mode);
    fields[Core::SysMod::kFieldProtocolAddress] = protocol;
    fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindLogicalDrive;
    return Core::SysMod::JoinDeviceAddress(fields);
  }

  // A new logical drive below the controller; number must be new to it.
  Schema::LogicalDrive& AddDrive(unsigned short number, unsigned mode,
                                 const std::string& protocol) {
    Handle drive(new Schema::LogicalDrive(number, Address(mode, protocol)));
    EXPECT_TRUE(m_array->AddChild(drive));
    return dynamic_cast<Schema::LogicalDrive&>(*drive);
  }

  Sim::Controller m_controller;
  Handle m_root;
  Handle m_array;
};

TEST_F(LogicalDriveSimulationTest, ControllerCommandsReachTheControllerAndReturn) {
  Schema::LogicalDrive& drive = AddDrive(0, 0, "KVSI:0000004000000000");
  BMICDevice& forwarder = drive;
  EXPECT_EQ(forwarder.GetMaxLogicalDrivesSupported(), 64);

  SenseControllerCommand<IdentifyControllerTrait> identify;
  ASSERT_TRUE(identify.Execute(&forwarder));
  const std::vector<std::uint8_t> expected =
      Sim::BuildIdentifyController(m_controller);
  ASSERT_GE(identify.GetBufferSize(), 512u);
  ASSERT_GE(expected.size(), 512u);
  EXPECT_EQ(std::memcmp(identify.GetBytes(), expected.data(), 512), 0);
  // The opcode's transfer size was learned by the controller, not the drive.
  EXPECT_NE(dynamic_cast<BMICDevice&>(*m_array).GetTransferSize(0x11), 0u);
}

TEST_F(LogicalDriveSimulationTest, AddressWithoutBlockIOChangesNoSignature) {
  struct Case {
    const char* name;
    unsigned mode;
    const char* protocol;
  } cases[] = {
      {"controller logical-drive mode", Core::SysMod::kModeBmicLogicalDrive,
       "BMIC:0"},
      {"SCSI generic mode", Core::SysMod::kModeScsiGeneric, ""},
      {"pass-through without a LUN address",
       Core::SysMod::kModeControllerPassThrough, "BMIC:0"},
  };
  unsigned short number = 0;
  for (const Case& c : cases) {
    Schema::LogicalDrive& drive = AddDrive(number++, c.mode, c.protocol);
    EXPECT_FALSE(Schema::LogicalDrive::InvalidateBootSignature(drive)) << c.name;
    EXPECT_FALSE(Schema::LogicalDrive::RestoreBootSignature(drive)) << c.name;
    EXPECT_FALSE(Schema::LogicalDrive::InvalidateGptHeaders(drive)) << c.name;
    EXPECT_FALSE(Schema::LogicalDrive::HasBootSignature(drive)) << c.name;
  }
}

}  // namespace
