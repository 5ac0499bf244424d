// Which controller created each drive's configuration, end to end: the
// bundled drive-states topology re-enumerated with the command-line
// program's operation sets, with the process-wide flag that makes the
// physical-drive read open each drive's reserved information sector off
// (the default) and on. Off, the read sends nothing for it; on, every
// drive names its creator, the moved drive another controller, the damaged
// sector only its invalidity.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "operations/registration/registration_entry_points.h"
#include "sim/counters.h"
#include "sim/simulated_platform.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using Interface::StorageMod::GlobalCapabilityMaskClass;
using DevicePtr = Common::shared_ptr<Core::Device>;

constexpr std::uint8_t kIdentifyPhysicalDrive = 0x15;
constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kRead16 = 0x88;

void Walk(const DevicePtr& device, const std::string& type, std::vector<DevicePtr>& out) {
  if (device->GetValueFor(ATTR_NAME_TYPE) == type) out.push_back(device);
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Walk(*it, type, out);
}

// What the simulated controllers served, by opcode.
struct Requests {
  std::array<std::uint64_t, 256> controller{};
  std::array<std::uint64_t, 256> scsi{};

  static Requests Of(const Sim::Counters& counters) {
    Requests r;
    for (int op = 0; op < 256; ++op) {
      r.controller[op] = counters.Commands(static_cast<std::uint8_t>(op));
      r.scsi[op] = counters.ScsiCommands(static_cast<std::uint8_t>(op));
    }
    return r;
  }
};

class DriveConfigurationOriginTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() {
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
  }

  void TearDown() override {
    GlobalCapabilityMaskClass::m_PDriveControllerInfo = false;
    m_root = DevicePtr();
    SimTopologyTest::TearDown();
  }

  // One whole re-enumeration from a fresh root; what it sent.
  Requests Reenumerate() {
    Sim::Counters& counters = *Sim::CountersOf(*m_port);
    counters.Reset();
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    return Requests::Of(counters);
  }

  std::vector<DevicePtr> Drives() const {
    std::vector<DevicePtr> drives;
    Walk(m_root, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, drives);
    return drives;
  }

  DevicePtr m_root;
};

TEST_F(DriveConfigurationOriginTest, OffTheReadSendsNothingMoreOnItAddsOneIdentifyAndTheSectorReadsPerDrive) {
  LoadFile(Bundled("physical-drive-states.json"));
  const Requests off = Reenumerate();
  const std::vector<DevicePtr> drives = Drives();
  ASSERT_EQ(drives.size(), 12u);
  for (const DevicePtr& drive : drives) {
    EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_RIS_VALID));
    EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER));
  }
  EXPECT_EQ(off.scsi[kRead10], 0u);
  EXPECT_EQ(off.scsi[kRead16], 0u);

  // The same run again, off: the same requests, so nothing above is
  // left to chance.
  EXPECT_EQ(Reenumerate().controller, off.controller);

  GlobalCapabilityMaskClass::m_PDriveControllerInfo = true;
  const Requests on = Reenumerate();
  for (int op = 0; op < 256; ++op) {
    SCOPED_TRACE(op);
    if (op == kIdentifyPhysicalDrive) {
      EXPECT_EQ(on.controller[op], off.controller[op] + drives.size());
    } else {
      EXPECT_EQ(on.controller[op], off.controller[op]);
    }
    // Each drive's sector is 40 blocks (a table for twelve drives), read in
    // five 8-block READ(10)s; nothing else is sent to the drives.
    if (op == kRead10) {
      EXPECT_EQ(on.scsi[op], off.scsi[op] + 5 * drives.size());
    } else {
      EXPECT_EQ(on.scsi[op], off.scsi[op]);
    }
  }
}

TEST_F(DriveConfigurationOriginTest, EveryDriveNamesTheControllerThatCreatedItsConfiguration) {
  LoadFile(Bundled("physical-drive-states.json"));
  GlobalCapabilityMaskClass::m_PDriveControllerInfo = true;
  Reenumerate();
  const std::vector<DevicePtr> drives = Drives();
  ASSERT_EQ(drives.size(), 12u);
  struct Expected {
    const char* valid;
    std::string serial, box, bay, index;
  };
  std::vector<Expected> expected;
  for (int i = 0; i < 12; ++i)
    expected.push_back({PD::ATTR_VALUE_RIS_VALID_TRUE, "CVX4IS000001", "1", std::to_string(i + 1), std::to_string(i)});
  expected[5] = {PD::ATTR_VALUE_RIS_VALID_TRUE, "CVX8ES000042", "2", "7", "3"};  // moved from another controller
  expected[6] = {PD::ATTR_VALUE_RIS_VALID_FALSE, "", "", "", ""};                 // its checksum is wrong
  for (const DevicePtr& drive : drives) {
    // CVXDS0000001 is the controller's first drive, in bay 1.
    const std::string serial = drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER);
    SCOPED_TRACE(serial);
    const std::size_t i = std::stoul(serial.substr(5)) - 1;
    ASSERT_LT(i, expected.size());
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_RIS_VALID), expected[i].valid);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER), expected[i].serial);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX), expected[i].box);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY), expected[i].bay);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX), expected[i].index);
  }
}

}  // namespace
