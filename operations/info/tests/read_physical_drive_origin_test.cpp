// The physical-drive read's last step on the simulated controller: with
// the process-wide flag on, the drive's reserved information sector names
// the controller that created its configuration; a sector that fails its
// checks marks only that; with the flag off (the default) nothing of it is
// sent or published.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "command/concrete_devices.h"
#include "command/physical_device_list.h"
#include "command/storage_adapter_iterator.h"
#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/global_capability_mask.h"
#include "core/operation_context.h"
#include "core/tests/test_schema.h"
#include "operations/info/read_physical_drive_info.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"
#include "sim/counters.h"
#include "sim/simulated_platform.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
using Interface::StorageMod::GlobalCapabilityMaskClass;
typedef Common::shared_ptr<Core::Device> Handle;

// The identify is counted through Commands(), the two reads below through ScsiCommands().
constexpr std::uint8_t kIdentifyPhysicalDrive = 0x15;
constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kRead16 = 0x88;

// Each test edits a topology, loads it, sets the flag if it needs it, then calls Read() and checks
// the drive's attributes and the command counts. Reload() swaps the topology but keeps the device
// objects, so attributes from an earlier Read() stay on the drive.
class ReadPhysicalDriveOriginTest : public qmvlk_test::SimTopologyTest {
 protected:
  void TearDown() override {
    // The flag is process-wide, so left on it would carry over into later tests, including the one
    // that expects the default.
    GlobalCapabilityMaskClass::m_PDriveControllerInfo = false;
    m_drive = Handle();
    m_root = Handle();
    SimTopologyTest::TearDown();
  }

  // Parses the file anew on each call, so one test's edits never reach another.
  static nlohmann::json Topology() {
    std::ifstream in(Bundled("single-controller.json"));
    return nlohmann::json::parse(in);
  }

  // Returns a reference into the caller's JSON; an edit reaches the simulator only with the next
  // Load() or Reload().
  static nlohmann::json& FirstDrive(nlohmann::json& topology) {
    return topology["controllers"][0]["physicalDrives"][0];
  }

  // The topology's controller and its first drive, at the address its
  // LUN report gives.
  void Load(const nlohmann::json& topology) {
    LoadText(topology.dump());
    StorageAdapterIterator adapters;
    ASSERT_EQ(adapters.m_controllers.size(), 1u);
    const std::string address = *adapters.m_controllers.begin();
    ConcreteSCSIDevice transport(address);
    // Number 0 is also the drive number given to the PhysicalDrive below, so object and address
    // mean the same drive.
    const std::string driveAddress = PhysicalDeviceList(transport).FindByNumber(0);
    ASSERT_FALSE(driveAddress.empty());
    m_root = Handle(new TestSchema::Root());
    Handle controller(new Schema::ArrayController(address, 64, 128, "CVX4I0A1B2C3"));
    m_root->AddChild(controller);
    m_drive = Handle(new Schema::PhysicalDrive(driveAddress, 0, Schema::PhysicalDrive::kKindData));
    controller->AddChild(m_drive);
    // Finding the devices may send commands of its own; clearing the counters here makes the
    // tests' exact counts cover Read() alone.
    Counters().Reset();
  }

  // The same devices, now answered by this topology.
  void Reload(const nlohmann::json& topology) {
    LoadText(topology.dump());
    Counters().Reset();
  }

  void Read() {
    Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadPhysicalDriveInfo());
    read->SetContext(
        Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(Core::OperationContext::kTopDownPass)));
    // Success is required even where the identify is refused or the sector is bad: those failures
    // show in the attributes, not in the operation's result.
    ASSERT_TRUE(m_drive->Perform(read).IsSuccess());
  }

  Sim::Counters& Counters() { return *Sim::CountersOf(*m_port); }

  std::string Value(const char* name) const { return m_drive->GetValueFor(name); }

  Handle m_root;
  Handle m_drive;
};

TEST_F(ReadPhysicalDriveOriginTest, OffByDefaultNothingIsReadOrPublished) {
  Load(Topology());
  ASSERT_FALSE(GlobalCapabilityMaskClass::m_PDriveControllerInfo);
  Read();
  // One identify and a total of one command together rule out any other command, not just the two
  // kinds of read.
  EXPECT_EQ(Counters().Commands(kIdentifyPhysicalDrive), 1u);
  EXPECT_EQ(Counters().TotalCommands(), 1u);
  EXPECT_EQ(Counters().ScsiCommands(kRead10), 0u);
  EXPECT_EQ(Counters().ScsiCommands(kRead16), 0u);
  EXPECT_FALSE(m_drive->HasAttribute(PD::ATTR_NAME_RIS_VALID));
  EXPECT_FALSE(m_drive->HasAttribute(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER));
}

TEST_F(ReadPhysicalDriveOriginTest, OnTheDriveNamesItsCreatorAndAnInvalidSectorKeepsWhatAnEarlierReadFound) {
  nlohmann::json topology = Topology();
  // Box 3, bay 9 and index 2 differ from the 1, 1 and 0 that a sector without these keys gives, so
  // a match shows that the values came from this entry.
  FirstDrive(topology)["details"]["ris"] = {{"creatingControllerSerial", "CVX8E0FF0001"}, {"box", 3}, {"bay", 9},
                                            {"index", 2}};
  Load(topology);
  // Must be set before Read(); Load() only builds the devices and does not perform the operation.
  GlobalCapabilityMaskClass::m_PDriveControllerInfo = true;
  Read();
  EXPECT_EQ(Value(PD::ATTR_NAME_RIS_VALID), PD::ATTR_VALUE_RIS_VALID_TRUE);
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER), "CVX8E0FF0001");
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX), "3");
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY), "9");
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX), "2");
  // The read's own identify and the reader's; 40 blocks in 8-block reads.
  EXPECT_EQ(Counters().Commands(kIdentifyPhysicalDrive), 2u);
  EXPECT_EQ(Counters().ScsiCommands(kRead10), 5u);

  for (const char* damage : {"signature", "crc"}) {
    SCOPED_TRACE(damage);
    // The second pass overwrites the first's value, so each pass has one kind of damage.
    FirstDrive(topology)["details"]["ris"]["corrupt"] = damage;
    Reload(topology);
    Read();
    EXPECT_EQ(Value(PD::ATTR_NAME_RIS_VALID), PD::ATTR_VALUE_RIS_VALID_FALSE);
    // Still the value of the first, valid read, kept on the same drive object.
    EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER), "CVX8E0FF0001");
    EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY), "9");
  }
}

TEST_F(ReadPhysicalDriveOriginTest, DefaultSectorsAreTheControllersOwnAndFarOnesAreReadWithSixteenByteReads) {
  nlohmann::json topology = Topology();
  // The drive must be larger than the start address set below, or the reads would fall past its
  // end.
  FirstDrive(topology)["sizeBlocks"] = 8000000000ull;
  // 4294967296 is 2^32, the first block address that does not fit the 32-bit field of a 10-byte
  // read. With no other key given, the creator is the serial number Load() gives the controller.
  FirstDrive(topology)["details"]["ris"] = {{"startLba", 4294967296ull}};
  Load(topology);
  GlobalCapabilityMaskClass::m_PDriveControllerInfo = true;
  Read();
  EXPECT_EQ(Counters().ScsiCommands(kRead16), 5u);
  EXPECT_EQ(Counters().ScsiCommands(kRead10), 0u);
  EXPECT_EQ(Value(PD::ATTR_NAME_RIS_VALID), PD::ATTR_VALUE_RIS_VALID_TRUE);
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER), "CVX4I0A1B2C3");
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX), "1");
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY), "1");
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX), "0");
}

TEST_F(ReadPhysicalDriveOriginTest, TheCreatorsSerialNumberIsMadePrintable) {
  nlohmann::json topology = Topology();
  // Each byte outside printable ASCII becomes one question mark: 0x1b gives one, 0x07 one, and the
  // two-byte character 0xc3 0xa9 two, hence three in a row after the x. The bytes must form valid
  // UTF-8, since dump() in Load() throws otherwise.
  FirstDrive(topology)["details"]["ris"] = {{"creatingControllerSerial", "\x1b]0;x\x07\xc3\xa9OK"}};
  Load(topology);
  GlobalCapabilityMaskClass::m_PDriveControllerInfo = true;
  Read();
  EXPECT_EQ(Value(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER), "?]0;x???OK");
}

TEST_F(ReadPhysicalDriveOriginTest, ARefusedIdentifyOrAFailedSectorReadSetsNoOrigin) {
  nlohmann::json topology = Topology();
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x15"}, {"commandStatus", 4}}});
  Load(topology);
  GlobalCapabilityMaskClass::m_PDriveControllerInfo = true;
  Read();
  EXPECT_EQ(Counters().ScsiCommands(kRead10), 0u);  // the step needs a drive that answered
  // Absent, not false: no sector was looked at, so nothing is said about its validity.
  EXPECT_FALSE(m_drive->HasAttribute(PD::ATTR_NAME_RIS_VALID));

  // The area's last 24 of 40 blocks lie past the drive's end: the third
  // read is refused and ends the reads.
  topology["controllers"][0]["faults"] = nlohmann::json::array();
  const std::uint64_t blocks = FirstDrive(topology)["sizeBlocks"].get<std::uint64_t>();
  // The reads start at blocks - 16, blocks - 8 and blocks; the last valid address is blocks - 1,
  // so the first two fit and the third does not.
  FirstDrive(topology)["details"]["ris"] = {{"startLba", blocks - 16}};
  Reload(topology);
  Read();
  // The refused read is counted too; the remaining two of the five are never sent.
  EXPECT_EQ(Counters().ScsiCommands(kRead10), 3u);
  EXPECT_EQ(Value(PD::ATTR_NAME_RIS_VALID), PD::ATTR_VALUE_RIS_VALID_FALSE);
  // No earlier read of this drive found a creator, so there is none to keep.
  EXPECT_FALSE(m_drive->HasAttribute(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER));
}

}  // namespace
