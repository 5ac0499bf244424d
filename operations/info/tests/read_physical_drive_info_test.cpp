// The physical-drive information read against the simulated controllers:
// what every drive of each bundled topology carries after a read, how a
// refused identify leaves the drive's status unread (empty, never Failed)
// without rewriting what its last
// good read published, and how many commands one read of every drive
// sends.

#include <gtest/gtest.h>

#include "core/read_failures.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_paths.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/read_failures.h"
#include "core/operation_context.h"
#include "command/physical_device_list.h"
#include "core/global_capability_mask.h"
#include "core/tests/test_schema.h"
#include "operations/framework/sanitize.h"
#include "operations/info/read_physical_drive_info.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"
#include "schema/port.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PortAttr = Interface::StorageMod::Port;
// Shared ownership: a test may hold a drive through its own Handle while the tree and m_drives
// hold it too. A default-constructed Handle is empty, which is how TearDown lets go of the root.
typedef Common::shared_ptr<Core::Device> Handle;

// Fixture that pairs a simulated topology with a tree of device objects. Load builds both, while
// Install swaps only what the simulator answers and leaves the objects with the attributes they
// already carry. Most tests use that difference: read once, change the JSON, Install, read again,
// and see what stayed, changed or went. No controller read runs here, so a test sets by hand the
// controller attributes that switch parts of the drive read on.
class ReadPhysicalDriveInfoTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // Lets go of the devices in m_drives and m_root. One test also calls it at the end of each
  // round, so it has to stand being run twice: clearing an empty vector and resetting an empty
  // Handle change nothing.
  void TearDown() override {
    m_drives.clear();
    m_root = Handle();
  }

  // Loads the topology into the process port and builds each controller
  // with its drives below it, as discovery places them.
  // With addressed, each drive takes the device address the controller
  // lists for it, so that SCSI and ATA commands reach the drive itself.
  void Load(const nlohmann::json& topology, bool addressed = false) {
    // Has to come first: it fills m_topology, which the loop below walks, and puts in place the
    // port that answers the device-list query of addressed drives.
    Install(topology);
    // A fresh root replaces the tree of any earlier Load, so a second Load in one test starts with
    // drives that carry none of the attributes read before.
    m_root = Handle(new TestSchema::Root());
    m_drives.clear();
    for (const Sim::Controller& c : m_topology.controllers) {
      // The raw pointer is kept beside the Handle because PhysicalDeviceList takes the array
      // controller type, while a Handle only gives a Core::Device. The Handle owns the object, and
      // the pointer is used only while that Handle is in scope.
      auto* array =
          new Schema::ArrayController(Address(c), c.limits.maxLogicalDrives, c.limits.maxPhysicalDrives, c.serialNumber);
      Handle controller(array);
      // Load performs no controller read, so the name is given here. Features such as multi-path
      // or mixed mode stay unset until a test sets them.
      controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_C400I));
      m_root->AddChild(controller);
      std::vector<Handle> drives;
      std::unique_ptr<PhysicalDeviceList> devices;
      // Built once per controller and asked for each of its drives. Without addressed the pointer
      // stays null and no device list is requested.
      if (addressed) devices = std::make_unique<PhysicalDeviceList>(*array);
      for (const Sim::PhysicalDrive& d : c.physicalDrives) {
        // An empty address is enough for tests that look only at what the controller reports. The
        // sanitize tests need the real one, since their SCSI and ATA commands go to the drive
        // itself.
        const std::string address = devices ? devices->FindByNumber(d.number) : std::string();
        Handle drive(new Schema::PhysicalDrive(address, d.number, Schema::PhysicalDrive::kKindData));
        controller->AddChild(drive);
        // Pushed in the order of c.physicalDrives, so that m_drives[c][i] and
        // m_topology.controllers[c].physicalDrives[i] are the same drive. Tests index both with
        // one pair of numbers.
        drives.push_back(drive);
      }
      m_drives.push_back(drives);
    }
  }

  // The same devices, now answered by this topology.
  void Install(const nlohmann::json& topology) {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the next calls open it by path; a named stream would still be open then,
    // perhaps with text not yet written.
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    // The file is loaded twice: here into m_topology, the model the tests compare with, and below
    // into the port that answers commands. References taken into m_topology earlier do not survive
    // this.
    ASSERT_TRUE(Sim::LoadTopologyFile(TopologyPath(), m_topology, error)) << error;
    // Command counts begin again at zero with the new port:
    // CountersNotReadAgainKeepTheirEarlierValue reads once, installs again, and expects 0 commands
    // 0xA0 from a second read that sends none. Fetch the counters after the Install whose commands
    // are to be counted.
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }

  // Returns a copy for the test to edit, so the bundled file itself is not touched. A name that
  // cannot be opened gives an empty stream, on which parse throws, and the test fails there.
  static nlohmann::json Bundled(const std::string& name) {
    std::ifstream in(BundledTopology(name));
    return nlohmann::json::parse(in);
  }

  // Composes the address under which the controller is reached: adapter and node from the
  // topology, pass-through mode, and the controller's own protocol address rather than that of a
  // drive behind it.
  static std::string Address(const Sim::Controller& c) {
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldAdapterKey] = c.name;
    fields[Core::SysMod::kFieldNodePath] = c.node;
    fields[Core::SysMod::kFieldTransportMode] = std::to_string(Core::SysMod::kModeControllerPassThrough);
    fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
    fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
    return Core::SysMod::JoinDeviceAddress(fields);
  }

  // Each call makes a new operation and a new context, so whatever carries over between two reads
  // is held by the device objects. Success does not mean the drive was identified: a refused
  // identify also returns success, so tests must look at the attributes.
  static Core::OperationReturn Read(const Handle& drive) {
    Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadPhysicalDriveInfo());
    read->SetContext(
        Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(Core::OperationContext::kTopDownPass)));
    return drive->Perform(read);
  }

  // The model of the topology installed last. It changes with every Install, so after a swap it
  // describes the new answers and not what the drives have published so far.
  Sim::Topology m_topology;
  Handle m_root;
  // Outer index is the controller, inner index the drive, both in topology order. A drive a test
  // builds itself is not in here.
  std::vector<std::vector<Handle>> m_drives;
};

TEST_F(ReadPhysicalDriveInfoTest, EveryBundledDriveCarriesItsInformation) {
  // Each name loads its own tree, and the trace names the file and then the drive's location,
  // since an expectation that fails inside three nested loops would not tell which drive it was.
  for (const char* name : {"single-controller.json", "two-arrays.json", "two-controllers.json", "hba-and-aacraid.json",
                           "hba-mode.json", "large-8x128.json", "encryption.json"}) {
    SCOPED_TRACE(name);
    Load(Bundled(name));
    for (std::size_t c = 0; c < m_drives.size(); ++c) {
      for (std::size_t i = 0; i < m_drives[c].size(); ++i) {
        const Sim::PhysicalDrive& model = m_topology.controllers[c].physicalDrives[i];
        SCOPED_TRACE(model.location.Text());
        Core::Device& drive = *m_drives[c][i];
        ASSERT_TRUE(Read(m_drives[c][i]).IsSuccess());
        const bool failed = model.failed;
        // In these topologies a drive is either failed or OK. The states that come from the
        // details of a drive, such as an erase or a predictive failure, have tests of their own.
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_STATUS),
                  failed ? PD::ATTR_VALUE_STATUS_FAILED : PD::ATTR_VALUE_STATUS_OK);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER), model.serialNumber);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_DRIVE_MODEL), model.model);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION), model.firmwareVersion);
        // The count is capped at 32 bits, because Load does not mark the controller as supporting
        // drives above 2 TiB. A model of 7814037168 blocks is expected as 4294967295, and one of
        // exactly 0xFFFFFFFF gives the same text from either branch.
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS),
                  std::to_string(model.sizeBlocks >= 0xFFFFFFFFu ? 0xFFFFFFFFu : model.sizeBlocks));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_BLOCK_SIZE), std::to_string(model.blockSize));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_BOX), std::to_string(model.location.box));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_BAY), std::to_string(model.location.bay));
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_PORT), model.location.port);
        EXPECT_FALSE(drive.GetValueFor(PD::ATTR_NAME_INTERFACE).empty());
        EXPECT_FALSE(drive.GetValueFor(PD::ATTR_NAME_MARKETING_BLOCKS).empty());
        // Published even when there is nothing to hint at: the value is the explicit "none", not a
        // missing attribute.
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_LOCATION_HINT), PD::ATTR_VALUE_LOCATION_HINT_NONE);
        EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_WWID).size(), 16u);
        EXPECT_TRUE(drive.HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE));
        EXPECT_TRUE(drive.HasAttribute(PD::ATTR_NAME_STAMPED));
        // A model speed of 0 or 1 is left out of the comparison, so this test does not say what
        // such drives publish.
        if (model.rotationalSpeed > 1) {
          EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_ROTATIONAL_SPEED), std::to_string(model.rotationalSpeed));
        }
      }
    }
  }
}

// Each case changes one detail of a drive that was already read well, so a missing temperature on
// the second read means the attribute was removed and not that it never existed.
TEST_F(ReadPhysicalDriveInfoTest, DetailsShapeStatusTemperaturesAndTexts) {
  struct Case {
    const char* what;
    nlohmann::json details;
    const char* status;
  };
  // The nested braces become JSON objects because every inner element is a pair starting with a
  // string. A case that breaks this pattern would silently turn into an array, and contains() on
  // it would be false.
  const Case cases[] = {
      {"predictive failure", {{"predictiveFailure", true}}, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
      {"being erased", {{"erasing", true}}, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
      {"external array refused", {{"externalArraySupport", 2}}, PD::ATTR_VALUE_STATUS_NOT_SUPPORTED},
      {"no temperature sensor", {{"temperature", {{"current", 0}, {"threshold", 0}, {"maximum", 0}}}},
       PD::ATTR_VALUE_STATUS_OK},
  };
  const nlohmann::json base = Bundled("single-controller.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloaded for each case, so that no status or temperature of the case before is still on the
    // drive.
    Load(base);
    Handle drive = m_drives[0][0];
    ASSERT_TRUE(Read(drive).IsSuccess());
    ASSERT_TRUE(drive->HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE));

    nlohmann::json changed = base;
    // Replaces the whole details object, so the drive has just this one detail and defaults for
    // the rest.
    changed["controllers"][0]["physicalDrives"][0]["details"] = c.details;
    // ESC and BEL, as in a terminal title sequence, are put into the serial number. Each control
    // byte is expected back as one '?', with the printable characters between them unchanged, so
    // the text keeps its length.
    changed["controllers"][0]["physicalDrives"][0]["serialNumber"] = "SN\x1b]0;owned\x07";
    Install(changed);
    ASSERT_TRUE(Read(drive).IsSuccess());
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), c.status);
    // The cases double as the condition: the attribute is expected only from the case whose
    // details carry externalArraySupport, and must be absent in the others.
    EXPECT_EQ(drive->HasAttribute(AC::ATTR_NAME_ZRM_SUPPORT), c.details.contains("externalArraySupport"));
    // A current temperature and a threshold of 0 mean no sensor. The attributes are then missing
    // altogether, where publishing "0" would look like a reading.
    EXPECT_EQ(drive->HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE), !c.details.contains("temperature"));
    EXPECT_EQ(drive->HasAttribute(PD::ATTR_NAME_TEMPERATURE_THRESHOLD), !c.details.contains("temperature"));
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER), "SN?]0;owned?");
  }
}

TEST_F(ReadPhysicalDriveInfoTest, RefusedIdentifyLeavesTheStatusUnreadAndKeepsItsLastGoodValues) {
  const nlohmann::json base = Bundled("single-controller.json");
  Load(base);
  Handle drive = m_drives[0][1];
  ASSERT_TRUE(Read(drive).IsSuccess());
  // These values come from the first good read and not from the model, since the point is that the
  // second read leaves them exactly as published.
  const std::string model = drive->GetValueFor(PD::ATTR_NAME_DRIVE_MODEL);
  const std::string blocks = drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS);
  const std::string bay = drive->GetValueFor(PD::ATTR_NAME_BAY);
  const std::string interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
  // Makes sure the status held a real value beforehand; otherwise the empty status after the
  // refused read would prove nothing.
  ASSERT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);

  nlohmann::json faulty = base;
  // The simulator refuses opcode 0x15, the identify, with command status 4. json::array makes the
  // outer level a list whatever the braces inside would otherwise be taken for.
  faulty["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x15"}, {"commandStatus", 4}}});
  Install(faulty);
  // A refused identify is not a failed operation. Callers have to recognise it by the empty
  // status.
  EXPECT_TRUE(Read(drive).IsSuccess());
  // Unread, not failed: the status of the last good read does not stay.
  EXPECT_TRUE(drive->HasAttribute(PD::ATTR_NAME_STATUS));
  // GetValueFor also gives an empty text for an attribute that is absent, so only together with
  // the HasAttribute check above does this show a status that is present and empty.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), "");
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_MODEL), model);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), blocks);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_BAY), bay);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_INTERFACE), interface);
  // The temperatures are of the moment: gone with the read that could not
  // refresh them.
  EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE));

  // A drive the controller no longer knows is refused as well.
  Handle unknown(new Schema::PhysicalDrive("", 200, Schema::PhysicalDrive::kKindData));
  (*m_root->ChildrenBegin())->AddChild(unknown);
  // Takes the fault away again, so the refusal that follows comes from the drive number 200 alone
  // and not from the opcode being refused for every drive.
  Install(base);
  EXPECT_TRUE(Read(unknown).IsSuccess());
  EXPECT_TRUE(unknown->HasAttribute(PD::ATTR_NAME_STATUS));
  EXPECT_EQ(unknown->GetValueFor(PD::ATTR_NAME_STATUS), "");
  // This drive never had a good read, so there is nothing to keep. Only the empty status is
  // published, and the interface stays absent.
  EXPECT_FALSE(unknown->HasAttribute(PD::ATTR_NAME_INTERFACE));
}

// Walks the monitoring counters through three situations on one topology: a stamped drive, an
// unstamped one, and a stamped one whose counter command is refused. Opcode 0xA0 is the command
// that fetches them.
TEST_F(ReadPhysicalDriveInfoTest, StampedDrivesCarryTheirMonitoringCounters) {
  nlohmann::json topology = Bundled("single-controller.json");
  nlohmann::json& drives = topology["controllers"][0]["physicalDrives"];
  // The values sit at the edges. 125 minutes are 2 whole hours. 0xFFFFFFFF00000000 is large yet
  // not all ones, so it is a count. All ones, over 64 bits for sectorsWritten and over 16 bits for
  // drqTimeOuts, means the drive does not keep that counter.
  drives[0]["details"] = {{"stamped", true},
                          {"mnp",
                           {{"referenceMinutes", 125},
                            {"sectorsRead", 0xFFFFFFFF00000000ull},
                            {"sectorsWritten", 0xFFFFFFFFFFFFFFFFull},
                            {"drqTimeOuts", 0xFFFF},
                            {"hotPlugCount", 3}}}};
  Load(topology);
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  Handle stamped = m_drives[0][0];
  ASSERT_TRUE(Read(stamped).IsSuccess());
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_STAMPED), PD::ATTR_VALUE_STAMPED_YES);
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_SERVICE_HOURS), "2");
  // 0xFFFFFFFF00000000 in decimal, that is 2^64 - 2^32. It shows that all 64 bits get through,
  // which a 32-bit or signed step on the way would spoil.
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_SECTORS_READ), "18446744069414584320");
  // A counter of all ones is left out instead of being published as a huge number.
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_SECTORS_WRITTEN));
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_DRQ_TIME_OUTS));
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_HOT_PLUG_COUNT), "3");
  // The topology does not mention this counter. It reads as zero, which is a value and is
  // published, unlike all ones.
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_MNP_PREDICTIVE_FAILURES), "0");
  EXPECT_EQ(counters->Commands(0xA0), 1u);

  // An unstamped drive is not asked.
  ASSERT_TRUE(Read(m_drives[0][1]).IsSuccess());
  // Still 1: the count includes the stamped drive's command, so the read of the unstamped drive
  // added none.
  EXPECT_EQ(counters->Commands(0xA0), 1u);
  EXPECT_FALSE(m_drives[0][1]->HasAttribute(PD::ATTR_NAME_MNP_SERVICE_HOURS));

  // Refused counters leave none of the earlier read behind.
  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0xA0"}, {"commandStatus", 4}}});
  // Only the fault is new; the drive is still stamped and its counters are still in the topology.
  // Installing instead of loading keeps the drive object, with the values of its first read to be
  // removed.
  Install(topology);
  ASSERT_TRUE(Read(stamped).IsSuccess());
  // The identify was answered, so the status is a good one. A refused counter command takes away
  // the counters and nothing else.
  EXPECT_EQ(stamped->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_SERVICE_HOURS));
  EXPECT_FALSE(stamped->HasAttribute(PD::ATTR_NAME_MNP_HOT_PLUG_COUNT));
}

// Nothing is removed where no read failed: a drive that is not asked (no
// longer stamped) and a counter the drive does not keep (all ones) leave
// the value of the earlier read.
TEST_F(ReadPhysicalDriveInfoTest, CountersNotReadAgainKeepTheirEarlierValue) {
  // Both cases start from the same stamped drive with drqTimeOuts at 7, and differ in why the
  // second read brings no new value: the command is not sent, or it is sent and answers all ones.
  const struct {
    const char* name;
    nlohmann::json details;  // what the drive answers on the second read
    unsigned commands;       // 0xA0 commands of the second read
  } cases[] = {
      {"unstamped", {{"stamped", false}}, 0},
      {"counter not kept", {{"stamped", true}, {"mnp", {{"referenceMinutes", 125}, {"drqTimeOuts", 0xFFFF}}}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json topology = Bundled("single-controller.json");
    // A reference into the topology, so assigning to details changes what the next Load or Install
    // writes out. operator[] creates the member if the bundled drive has none.
    nlohmann::json& details = topology["controllers"][0]["physicalDrives"][0]["details"];
    details = {{"stamped", true}, {"mnp", {{"referenceMinutes", 125}, {"drqTimeOuts", 7}, {"hotPlugCount", 3}}}};
    Load(topology);
    Handle drive = m_drives[0][0];
    ASSERT_TRUE(Read(drive).IsSuccess());
    ASSERT_EQ(drive->GetValueFor(PD::ATTR_NAME_MNP_DRQ_TIME_OUTS), "7");
    // Replaces the details as a whole. In the unstamped case the mnp block is gone too, so the
    // values checked below can only come from the first read.
    details = c.details;
    Install(topology);
    ASSERT_TRUE(Read(drive).IsSuccess());
    // Fetched here, after the Install, so the count covers the second read alone: 0 when the drive
    // is no longer stamped, 1 when it is.
    EXPECT_EQ(Sim::CountersOf(*m_port)->Commands(0xA0), c.commands);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_MNP_DRQ_TIME_OUTS), "7");
    // In the unstamped case the 2 hours are left from the first read. In the other they are read
    // again, from the same 125 minutes.
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_MNP_SERVICE_HOURS), "2");
    // Drops the tree and the list of this round by hand. The local Handle still keeps its own
    // drive until the iteration ends, and gtest calls TearDown once more after the test.
    TearDown();
  }
}

// The drive offers wear and encryption data from the start. Whether the read publishes them
// depends on attributes of the controller, so the same drive is read before and after those are
// set.
TEST_F(ReadPhysicalDriveInfoTest, SsdWearAndEncryptionFollowTheControllersFeatures) {
  nlohmann::json topology = Bundled("single-controller.json");
  nlohmann::json& drive = topology["controllers"][0]["physicalDrives"][0];
  drive["interface"] = "SAS SSD";
  // enduranceUsed counts hundredths of a percent: 5000 is 50%. With 50% used up in 1000 hours,
  // another 1000 hours are left, and 1000 / 24 gives 41 whole days.
  drive["details"] = {{"wear", {{"powerOnHours", 1000}, {"enduranceUsed", 5000}}},
                      {"encryption", {{"encrypted", true}, {"flags", 0x04}, {"keyName", "Key-7"}}}};
  Load(topology);
  Handle controller = *m_root->ChildrenBegin();
  Handle ssd = m_drives[0][0];
  ASSERT_TRUE(Read(ssd).IsSuccess());
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_INTERFACE), PD::ATTR_VALUE_INTERFACE_SAS_SSD);
  // The controller has neither feature attribute yet, so both groups are absent, although the
  // topology holds data for them.
  EXPECT_FALSE(ssd->HasAttribute(PD::ATTR_NAME_EXINFO_SUPPORTED));
  EXPECT_FALSE(ssd->HasAttribute(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE));

  // The features are set on the controller and not on the drive: the read looks them up at the
  // drive's parent, which is why the drive has to be a child in the tree.
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_GASGAUGE_SUPPORTED, AC::ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE));
  ASSERT_TRUE(Read(ssd).IsSuccess());
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "50.000000");
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), "41");
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS), "1000");
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE), PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE);
  // Bit 0x04 of the encryption flags is the one that shows up as the bad-key attribute.
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY),
            PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE);
  EXPECT_EQ(ssd->GetValueFor(PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME), "Key-7");
  // A rotating drive has no wear gauge.
  ASSERT_TRUE(Read(m_drives[0][1]).IsSuccess());
  EXPECT_FALSE(m_drives[0][1]->HasAttribute(PD::ATTR_NAME_EXINFO_SUPPORTED));
  // Encryption differs from wear here: with the controller's feature on, a drive that is not
  // encrypted still gets the attribute, with the value false.
  EXPECT_EQ(m_drives[0][1]->GetValueFor(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE),
            PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE);
}

TEST_F(ReadPhysicalDriveInfoTest, BootTargetAndLargeDrives) {
  nlohmann::json topology = Bundled("single-controller.json");
  // More blocks than 32 bits can count (at most 4294967295), so that the capped and the full count
  // differ.
  topology["controllers"][0]["physicalDrives"][2]["sizeBlocks"] = 7814037168ull;
  Load(topology);
  Handle controller = *m_root->ChildrenBegin();
  Handle drive = m_drives[0][2];
  // Set by hand because the read publishes a unique id only below a controller with mixed mode,
  // which this one has not. The boot target is found by comparing this id with the controller's
  // boot volume.
  drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID, "5000C500ABCDEF01"));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, "5000C500ABCDEF01"));
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_BOOT_TARGET), PD::ATTR_VALUE_BOOT_TARGET_TRUE);
  // Capped at 0xFFFFFFFF as long as the controller does not say it supports larger drives.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), "4294967295");
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);

  // With another boot volume the earlier boot-target mark has to go. It is expected to be absent,
  // not set to a false value.
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, "other"));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                           AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE));
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_BOOT_TARGET));
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), "7814037168");
  // The size as sold, in binary units. 7814037168 blocks of 512 bytes are about 4.0 TB, and
  // 8589934592, which is 2^33 blocks, is 4 x 2^40 bytes.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_MARKETING_BLOCKS), "8589934592");
}

// The fields of one record of a drive's path list, in record order.
std::vector<std::vector<std::string>> PathRecords(const Core::Device& drive) {
  // The paths are nested values: a list whose items each hold a map from attribute name to value.
  // The dynamic_casts below match only these exact container types; any other type gives a null
  // pointer and would look like an empty list.
  typedef Common::map<std::string, Core::AttributeValue> Record;
  std::vector<std::vector<std::string>> records;
  // Kept in a local variable because list points into the value this object holds, so it has to
  // live until the loop is done.
  const Core::AttributeValue paths = drive.GetValue(PD::ATTR_NAME_MULTI_DOMAIN_PATHS);
  const auto* list = dynamic_cast<const Common::Any::Value<Common::list<Core::AttributeValue> >*>(paths.GetHolder());
  // A drive without the attribute ends here too, so an empty result means there is no path list.
  if (list == nullptr) return records;
  for (const Core::AttributeValue& item : list->value()) {
    const auto* record = dynamic_cast<const Common::Any::Value<Record>*>(item.GetHolder());
    if (record == nullptr) continue;
    std::vector<std::string> fields;
    // The order of the keys is the order of the columns in the expected records: port, box, bay,
    // path status, active.
    for (const char* key : {PD::ATTR_NAME_PORT, PD::ATTR_NAME_BOX, PD::ATTR_NAME_BAY, PD::ATTR_NAME_MULTI_DOMAIN_STATUS,
                            PD::ATTR_NAME_IS_PATH_ACTIVE}) {
      const auto it = record->value().find(key);
      // A missing field becomes "-", so that it cannot be taken for a field present with empty
      // text.
      fields.push_back(it == record->value().end() ? "-" : it->second.GetText());
    }
    records.push_back(fields);
  }
  return records;
}

// A table of drive, controller and port settings against the four answers that follow from them:
// whether the host sees the drive, whether its ports agree, whether it has two connectors, and
// which type it ends up with.
TEST_F(ReadPhysicalDriveInfoTest, ConnectorsDecideHostExposureAndPortMatch) {
  // One port child of the controller. The connection number ties it to an entry of the drive's
  // connectors, and pending is null when no mode change is waiting.
  struct PortSetup {
    int connection;
    const char* mode;
    const char* pending;
  };
  struct Case {
    const char* what;
    nlohmann::json details;
    bool hbaController;
    bool mixedMode;
    // Passed to the drive's constructor and separate from driveType, the attribute the drive has
    // before the read. The cases for spare and unassigned drives set both.
    std::int32_t kind;
    std::vector<PortSetup> ports;
    const char* driveType;  // the drive's type before the read
    const char* exposed;
    const char* portsMatch;  // nullptr: not published
    const char* dualDomain;
    const char* driveTypeAfter;
  };
  const char* const HbaMode = PortAttr::ATTR_VALUE_PORT_MODE_HBA;
  // 255 fills the connector slots that are not used, so {1, 2, 255, 255} is two connectors and
  // dual domain. With port 1 in HBA mode and port 2 not, the ports do not match, yet the drive is
  // exposed and turns into an HBA-mode drive. In mixed connector mode the kind decides: the spare
  // stays hidden, while the unassigned drive counts as exposed once its port is going to HBA mode,
  // with a type that says pending.
  const Case cases[] = {
      {"masked in an HBA-mode controller", {{"writeBufferModes", {"D"}}, {"maskedFromHost", true}}, true, false,
       Schema::PhysicalDrive::kKindData, {}, PD::ATTR_VALUE_DRIVE_TYPE_DATA, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE,
       nullptr, nullptr, PD::ATTR_VALUE_DRIVE_TYPE_DATA},
      {"HBA-mode drive of a RAID-mode controller", nlohmann::json::object(), false, false,
       Schema::PhysicalDrive::kKindData, {}, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE,
       nullptr, nullptr, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE},
      {"one connector, no port found", {{"connectors", {3, 255, 255, 255}}}, false, true,
       Schema::PhysicalDrive::kKindData, {}, PD::ATTR_VALUE_DRIVE_TYPE_DATA, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE,
       PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE, PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE,
       PD::ATTR_VALUE_DRIVE_TYPE_DATA},
      {"two connectors, one port in HBA mode", {{"connectors", {1, 2, 255, 255}}}, false, true,
       Schema::PhysicalDrive::kKindData, {{1, HbaMode, nullptr}, {2, "ATTR_VALUE_PORT_MODE_CORVEX", nullptr}},
       PD::ATTR_VALUE_DRIVE_TYPE_DATA, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE,
       PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE},
      {"mixed connector mode, spare", {{"connectorMode", 2}, {"connectors", {1, 255, 255, 255}}}, false, true,
       Schema::PhysicalDrive::kKindSpare, {{1, "ATTR_VALUE_PORT_MODE_MIXED", nullptr}}, PD::ATTR_VALUE_DRIVE_TYPE_SPARE,
       PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE,
       PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE},
      {"mixed connector mode, unassigned, port going HBA",
       {{"connectorMode", 2}, {"connectors", {1, 255, 255, 255}}}, false, true, Schema::PhysicalDrive::kKindUnassigned,
       {{1, "ATTR_VALUE_PORT_MODE_MIXED", PortAttr::ATTR_VALUE_PENDING_PORT_MODE_HBA}},
       PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE,
       PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE, PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE,
       PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json topology = Bundled("single-controller.json");
    topology["controllers"][0]["physicalDrives"][0]["details"] = c.details;
    Load(topology);
    Handle controller = *m_root->ChildrenBegin();
    const Sim::PhysicalDrive& model = m_topology.controllers[0].physicalDrives[0];
    // Load builds every drive as a data drive and the kind is a constructor argument, so this case
    // needs a drive of its own, with the same number for the controller to answer for.
    Handle drive(new Schema::PhysicalDrive("", model.number, c.kind));
    // Taken out first, so that the controller does not have two children with the same drive
    // number.
    controller->RemoveChild(m_drives[0][0]);
    ASSERT_TRUE(controller->AddChild(drive));
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, c.driveType));
    // A leftover of an earlier read. The drive does not report mode E in any case, so the read
    // must remove the attribute and not only add the modes it finds.
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E, "stale"));
    if (c.hbaController) {
      controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA));
    }
    // Ports, connectors and the unique id are published only with this attribute, which is why the
    // expectations below split on the same flag.
    if (c.mixedMode) {
      controller->SetAttribute(
          Core::Attribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE));
    }
    for (const PortSetup& setup : c.ports) {
      Handle port(new Schema::Port("", static_cast<std::uint16_t>(setup.connection)));
      // The connection number is what a connector is looked up by. In the case without ports,
      // connector 3 finds nothing, and the drive counts as matching and not exposed.
      port->SetAttribute(Core::Attribute(PortAttr::ATTR_NAME_PORT_CONNECTION_NUMBER, std::to_string(setup.connection)));
      port->SetAttribute(Core::Attribute(PortAttr::ATTR_NAME_PORT_MODE, setup.mode));
      if (setup.pending != nullptr) {
        port->SetAttribute(Core::Attribute(PortAttr::ATTR_NAME_PENDING_PORT_MODE, setup.pending));
      }
      controller->AddChild(port);
    }
    ASSERT_TRUE(Read(drive).IsSuccess());
    const bool modeD = c.details.contains("writeBufferModes");
    EXPECT_EQ(drive->HasAttribute(PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D), modeD);
    EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E));
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS),
              c.details.contains("maskedFromHost") ? PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE
                                                   : PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS), c.exposed);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE), c.driveTypeAfter);
    // The null pointers in the table stand for "not published", which GetValueFor gives as an
    // empty text.
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_PORTS_MATCH), c.portsMatch ? c.portsMatch : "");
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN), c.dualDomain ? c.dualDomain : "");
    EXPECT_EQ(drive->HasAttribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID), c.mixedMode);
    if (c.mixedMode) {
      // Sixteen bytes written as hexadecimal digits.
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID).size(), 32u);
      // details is const here, and the const operator[] requires the key to exist. Every
      // mixed-mode case therefore has to list its connectors.
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0),
                std::to_string(c.details["connectors"][0].get<int>()));
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_CONNECTOR_PHY3), "255");
      // The only connector mode in the table is 2, which means mixed. A drive whose details name
      // none reports the default mode. A new case with another number would need a column of its
      // own here.
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_PORT_MODE), c.details.contains("connectorMode")
                                                                 ? PD::ATTR_VALUE_PORT_MODE_MIXED
                                                                 : PD::ATTR_VALUE_PORT_MODE_CORVEX);
    }
  }
}

TEST_F(ReadPhysicalDriveInfoTest, UniqueIdAndUnknownConnectorMode) {
  nlohmann::json topology = Bundled("single-controller.json");
  // 7 is a connector mode the read has no name for. The id is given in lower case so that the
  // check below shows it comes out in upper case. No connectors are named.
  topology["controllers"][0]["physicalDrives"][0]["details"] = {{"connectorMode", 7},
                                                               {"uniqueId", "00112233445566778899aabbccddeeff"}};
  Load(topology);
  Handle controller = *m_root->ChildrenBegin();
  controller->SetAttribute(
      Core::Attribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE));
  Handle drive = m_drives[0][0];
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_PORT_MODE), PD::ATTR_VALUE_PORT_MODE_UNKNOWN);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID), "00112233445566778899AABBCCDDEEFF");
  // With no connectors given there is nothing to disagree about, so the ports match and the drive
  // is not dual domain.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_PORTS_MATCH), PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN),
            PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE);

  // The controller stops reporting mixed mode: the last values stay.
  controller->RemoveAttribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
  topology["controllers"][0]["physicalDrives"][0]["details"] = {{"connectorMode", 1}};
  // The drive now answers with mode 1 and without the id from before. If the read still looked at
  // these fields, both expectations below would fail; unchanged values show that it skips them
  // without mixed mode.
  Install(topology);
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_PORT_MODE), PD::ATTR_VALUE_PORT_MODE_UNKNOWN);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID), "00112233445566778899AABBCCDDEEFF");
}

// Checks how the path masks turn into a list of records and a single status, and that the status
// does not need the controller's multi-path feature while the list does.
TEST_F(ReadPhysicalDriveInfoTest, MultiPathDrivesListTheirPaths) {
  struct Case {
    const char* what;
    nlohmann::json paths;
    std::vector<std::vector<std::string>> records;
    const char* status;
  };
  const char* const Ok = PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK;
  const char* const Failure = PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE;
  // present and failed are bit masks with one bit per path; active is a path's index. In the
  // second case present 1 and failed 4 give paths 0 and 2, and active 2 marks the failed one, port
  // 3E in box 5. Path 1 is in neither mask and gets no record. The ESC in a port name comes out as
  // '?', as in the serial number.
  const Case cases[] = {
      {"two paths, the second failed",
       {{"present", 3}, {"failed", 2}, {"active", 0}, {"ports", {"1I", "2\x1b"}}, {"boxes", {1, 2}}},
       {{"1I", "1", "1", Ok, PD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE},
        {"2?", "2", "1", Failure, PD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE}},
       Failure},
      {"a failed path no longer present counts",
       {{"present", 1}, {"failed", 4}, {"active", 2}, {"ports", {"1I", "", "3E"}}, {"boxes", {1, 0, 5}}},
       {{"1I", "1", "1", Ok, PD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE},
        {"3E", "5", "1", Failure, PD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE}},
       Failure},
      {"one path is no list", {{"present", 1}, {"ports", {"1I"}}, {"boxes", {1}}}, {}, Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json topology = Bundled("single-controller.json");
    topology["controllers"][0]["physicalDrives"][0]["details"] = {{"paths", c.paths}};
    Load(topology);
    Handle controller = *m_root->ChildrenBegin();
    Handle drive = m_drives[0][0];
    ASSERT_TRUE(Read(drive).IsSuccess());
    // The controller does not offer multi-path yet: no list, whatever the masks say. The status
    // below is already the final one.
    EXPECT_TRUE(PathRecords(*drive).empty());
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_MULTI_DOMAIN_STATUS), c.status);

    // The same drive object is read again, with nothing changed but this controller attribute, so
    // the list that appears is due to it.
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE));
    ASSERT_TRUE(Read(drive).IsSuccess());
    EXPECT_EQ(PathRecords(*drive), c.records);
  }
}

// The counterpart of the test on basic values: what the read derives from the identify for
// connectors, write buffer modes and paths also outlives a refused identify.
TEST_F(ReadPhysicalDriveInfoTest, RefusedIdentifyKeepsConnectorsAndPaths) {
  nlohmann::json topology = Bundled("single-controller.json");
  topology["controllers"][0]["physicalDrives"][0]["details"] = {
      {"connectors", {1, 2, 255, 255}},
      {"writeBufferModes", {"7"}},
      {"paths", {{"present", 3}, {"ports", {"1I", "2I"}}, {"boxes", {1, 1}}}}};
  Load(topology);
  Handle controller = *m_root->ChildrenBegin();
  controller->SetAttribute(
      Core::Attribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE));
  Handle drive = m_drives[0][0];
  ASSERT_TRUE(Read(drive).IsSuccess());
  // Attributes compared by their text before and after the refusal. Any further attribute that is
  // meant to be kept can be added to this list.
  const char* const kept[] = {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0,  PD::ATTR_NAME_DRIVE_CONNECTOR_PHY1,
                              PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN, PD::ATTR_NAME_DRIVE_UNIQUE_ID,
                              PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7, PD::ATTR_NAME_MULTI_DOMAIN_PATHS,
                              PD::ATTR_NAME_MULTI_DOMAIN_STATUS, PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS};
  std::vector<std::string> before;
  for (const char* name : kept) before.push_back(drive->GetValueFor(name));
  // An attribute missing in both reads would compare equal as empty text. This check and the
  // record count below make sure the first read really published connectors and paths.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN),
            PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE);
  ASSERT_EQ(PathRecords(*drive).size(), 2u);

  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x15"}, {"commandStatus", 4}}});
  Install(topology);
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), "");
  // The name is printed with a mismatch, because all the comparisons come from this one statement.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(drive->GetValueFor(kept[i]), before[i]) << kept[i];
  // The list is counted separately, since its text is only a blank (the drive-states test expects
  // " ") and would not show a lost record.
  EXPECT_EQ(PathRecords(*drive).size(), 2u);
}

// Follows one drive through an erase that runs, one that is done, a smaller controller, a
// shortened record and a refused query. Opcode 0xE5 is the query for the controller's erase
// record.
TEST_F(ReadPhysicalDriveInfoTest, ErasedDrivesShowTheControllersEraseProgress) {
  nlohmann::json topology = Bundled("single-controller.json");
  topology["controllers"][0]["limits"] = {{"maxPhysicalDrives", 256}};
  // A reference into topology: later assignments to drive0 change the JSON that Install writes and
  // that small and refused are copied from.
  nlohmann::json& drive0 = topology["controllers"][0]["physicalDrives"][0];
  drive0["failed"] = true;  // an erased drive is usable all the same
  drive0["details"] = {{"erase", {{"state", 2}, {"kind", 1}, {"percent", 50}}}};
  Load(topology);
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  Handle drive = m_drives[0][0];
  ASSERT_TRUE(Read(drive).IsSuccess());
  // The drive is also marked failed in the topology. The erase takes precedence over that in the
  // published status.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_STATUS), PD::ATTR_VALUE_ERASE_STATUS_ERASING);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_PATTERN), PD::ATTR_VALUE_ERASE_PATTERN_2);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE), "50");
  // The first query learns the record's whole length and asks again; later
  // ones ask once.
  EXPECT_EQ(counters->Commands(0xE5), 2u);
  ASSERT_TRUE(Read(drive).IsSuccess());
  // One more than after the first read: the length learned then is remembered, so the query is
  // sent once.
  EXPECT_EQ(counters->Commands(0xE5), 3u);
  // A drive that is not being erased is not asked.
  ASSERT_TRUE(Read(m_drives[0][1]).IsSuccess());
  EXPECT_EQ(counters->Commands(0xE5), 3u);
  EXPECT_FALSE(m_drives[0][1]->HasAttribute(PD::ATTR_NAME_ERASE_STATUS));

  // The erase is done: no pattern, and none left from the earlier read.
  drive0["details"]["erase"] = {{"state", 3}, {"kind", 1}, {"percent", 100}};
  // Installed on the same drive object, which still carries the pattern of the running erase. Its
  // absence below is therefore a removal.
  Install(topology);
  ASSERT_TRUE(Read(drive).IsSuccess());
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_ERASE_COMPLETED);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_STATUS), PD::ATTR_VALUE_ERASE_STATUS_COMPLETED);
  EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_ERASE_PATTERN));
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE), "100");

  // A controller of 128 drives: the word the record's header places.
  nlohmann::json small = topology;
  small["controllers"][0]["limits"] = {{"maxPhysicalDrives", 128}};
  // Loaded anew and not just installed, because the drive limit is passed to the controller object
  // when it is built. An Install would change the simulator's side only.
  Load(small);
  ASSERT_TRUE(Read(m_drives[0][0]).IsSuccess());
  EXPECT_EQ(m_drives[0][0]->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_ERASE_COMPLETED);
  EXPECT_EQ(m_drives[0][0]->GetValueFor(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE), "100");

  // A record cut to its fixed part holds no drive words: it tells only
  // that an erase runs.
  nlohmann::json cut = small;
  // Limits the simulated answer to opcode 0xE5 to 512 bytes. The drive words come after that, so
  // there is no state or percentage to read for this drive, although the topology says the erase
  // is completed.
  cut["controllers"][0]["information"]["answerLengths"]["0xE5"] = 512;
  Load(cut);
  Handle erased = m_drives[0][0];
  ASSERT_TRUE(Read(erased).IsSuccess());
  EXPECT_EQ(erased->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
  EXPECT_FALSE(erased->HasAttribute(PD::ATTR_NAME_ERASE_STATUS));
  EXPECT_FALSE(erased->HasAttribute(PD::ATTR_NAME_ERASE_PATTERN));
  // "0" is published here as the percentage of an erase known only to be running, not as a value
  // found in the record.
  EXPECT_EQ(erased->GetValueFor(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE), "0");

  // A refused query still gives its report: the erase in progress at 0%,
  // no erase status or pattern, whatever the controller's record holds
  // (here an erase that is done). The drive carries the failed read too.
  nlohmann::json refused = topology;
  refused["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0xE5"}, {"commandStatus", 4}}});
  // New objects again, so the missing erase status and pattern are not left over from, or removed
  // after, one of the reads above.
  Load(refused);
  erased = m_drives[0][0];
  ASSERT_TRUE(Read(erased).IsSuccess());
  EXPECT_EQ(erased->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
  EXPECT_FALSE(erased->HasAttribute(PD::ATTR_NAME_ERASE_STATUS));
  EXPECT_FALSE(erased->HasAttribute(PD::ATTR_NAME_ERASE_PATTERN));
  EXPECT_EQ(erased->GetValueFor(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE), "0");
  // The comparison is with the whole list: the refused progress query is the one read failure on
  // this drive, and the identify adds none.
  EXPECT_EQ(Core::GetReadFailures(*erased), std::vector<std::string>{"The erase progress (SENSE DRIVE ERASE PROGRESS)"});
}

// Reads one topology that holds a drive for each state and compares it with a table. All the
// controller features are on at once, so this also shows that they do not get in each other's way.
TEST_F(ReadPhysicalDriveInfoTest, EveryStateOfTheDriveStatesTopology) {
  Load(Bundled("physical-drive-states.json"));
  Handle controller = *m_root->ChildrenBegin();
  for (const auto& [name, value] :
       {std::pair{AC::ATTR_NAME_GASGAUGE_SUPPORTED, AC::ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE},
        std::pair{AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE},
        std::pair{AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE},
        std::pair{AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE},
        std::pair{AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                  AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE}}) {
    controller->SetAttribute(Core::Attribute(name, value));
  }
  struct Expected {
    const char* interface;
    const char* status;
    // Only what is special about a drive. Interface, status, unique id and host exposure are
    // checked for every drive in the loop below.
    std::vector<std::pair<const char*, std::string>> attributes;
  };
  // One entry per drive, in the order of the topology; the index is the only link between the two.
  // The SATA drive shows the capped block count because the controller does not announce support
  // for drives above 2 TiB. A wear of 96.5% leaves 3.5%, which brings the 5 percent warning.
  const Expected expected[] = {
      {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_ROTATIONAL_SPEED, "10000"},
        {PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK},
        {PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK},
        {PD::ATTR_NAME_CARRIER_APPLICATION_VERSION, "3"}}},
      {PD::ATTR_VALUE_INTERFACE_SATA, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_NCQ_ENABLED, PD::ATTR_VALUE_NCQ_ENABLED_TRUE},
        {PD::ATTR_NAME_CURRENT_TEMPERATURE, "34"},
        {PD::ATTR_NAME_TOTAL_BLOCKS, "4294967295"}}},
      {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "50.000000"},
        {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "41"}}},
      {PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "96.500000"},
        {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT}}},
      {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE},
        {PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
         PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE},
        {PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME, "CVX-Drive-Key-5"}}},
      {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE, {}},
      {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, {}},
      {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
       {{PD::ATTR_NAME_ERASE_STATUS, PD::ATTR_VALUE_ERASE_STATUS_ERASING},
        {PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE},
        {PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, "37"}}},
      {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_STAMPED, PD::ATTR_VALUE_STAMPED_YES}, {PD::ATTR_NAME_MNP_SERVICE_HOURS, "10000"},
        {PD::ATTR_NAME_MNP_HARD_READ_ERRORS, "2"}}},
      {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN, PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE},
        {PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE},
        {PD::ATTR_NAME_MULTI_DOMAIN_STATUS, PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE},
        {PD::ATTR_NAME_MULTI_DOMAIN_PATHS, " "}}},
      // Sanitized from the host; this controller offers no host-driven
      // sanitize (no firmware family known), so nothing of it shows.
      {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE}}},
      {PD::ATTR_VALUE_INTERFACE_SATA, PD::ATTR_VALUE_STATUS_OK,
       {{PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE}}},
  };
  // Stops the test if a drive was added to the topology without an entry here, before the loop can
  // index past the end of the table.
  ASSERT_EQ(m_drives[0].size(), std::size(expected));
  for (std::size_t i = 0; i < m_drives[0].size(); ++i) {
    SCOPED_TRACE(m_topology.controllers[0].physicalDrives[i].location.Text());
    const Handle& drive = m_drives[0][i];
    ASSERT_TRUE(Read(drive).IsSuccess());
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_INTERFACE), expected[i].interface);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), expected[i].status);
    // Mixed mode is on for this controller, so each drive has an id of 32 digits.
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID).size(), 32u);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS), PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE);
    for (const auto& [name, value] : expected[i].attributes) EXPECT_EQ(drive->GetValueFor(name), value) << name;
  }
}

// Guards the cost of a plain read: one identify for each drive and no other controller command.
TEST_F(ReadPhysicalDriveInfoTest, OneIdentifyPerDriveOnTheLargeTopology) {
  Load(Bundled("large-8x128.json"));
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  // Clears whatever was counted before, so the figures below belong to the reads alone.
  counters->Reset();
  std::size_t drives = 0;
  for (const std::vector<Handle>& list : m_drives) {
    for (const Handle& drive : list) {
      ASSERT_TRUE(Read(drive).IsSuccess());
      ++drives;
    }
  }
  // Without this, a topology that loaded no drives would pass the comparisons below with 0 on both
  // sides.
  EXPECT_GT(drives, 0u);
  EXPECT_EQ(counters->Commands(0x15), drives);
  // The total equals the identifies, so no second command was hidden under another opcode. The
  // drives have no address of their own here, and the controller has no optional feature set.
  EXPECT_EQ(counters->TotalCommands(), drives);
}

// The drives of the drive-states topology that host-driven sanitize
// concerns, by their place in its list.
constexpr std::size_t kPlainSas = 0, kPlainSata = 1, kSasSsdWithPage = 2, kSataSsdByIdentify = 3,
                      kControllerErased = 7, kSasSanitizing = 10, kSataSanitizeFailed = 11;

// Adds to the read fixture what host-driven sanitize needs: drives with real addresses, a firmware
// family on the controller, and counters of the commands that reach the drives. The topology is
// kept as JSON in m_json, so a test edits a drive through DriveJson and then loads or installs it.
class SanitizeReadTest : public ReadPhysicalDriveInfoTest {
 protected:
  void SetUp() override {
    ReadPhysicalDriveInfoTest::SetUp();
    m_json = Bundled("physical-drive-states.json");
  }
  void TearDown() override {
    // The mask is a static shared by the whole process. It is put back here as well as inside the
    // test that switches it off, so a test stopped early by a failed ASSERT does not change the
    // ones after it.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport = true;
    ReadPhysicalDriveInfoTest::TearDown();
  }

  // Loads the topology with addressed drives below a BRISALT controller.
  void LoadSanitizing(const char* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT) {
    Load(m_json, true);
    // The family decides whether the tool may sanitize at all. It has to be set before the first
    // read, as the topology does not put it on the device object.
    Controller()->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family));
    m_counters = Sim::CountersOf(*m_port);
    ASSERT_NE(m_counters, nullptr);
    // Looking up the drive addresses already asked the controller for its device list. The reset
    // leaves only the commands of the reads that follow.
    m_counters->Reset();
  }
  Handle Controller() { return *m_root->ChildrenBegin(); }
  // Gives a reference into m_json. It must not be used after m_json has been assigned anew, and a
  // change takes effect only with the next Load or Install.
  nlohmann::json& DriveJson(std::size_t index) { return m_json["controllers"][0]["physicalDrives"][index]; }
  // Adds up the SCSI commands a sanitize probe or query may send to drives: REQUEST SENSE (0x03),
  // INQUIRY (0x12), SANITIZE (0x48), ATA PASS-THROUGH (0x85) and the one that reports supported
  // operation codes (0xA3). Other opcodes are not counted.
  std::uint64_t DriveCommands() const {
    std::uint64_t total = 0;
    for (std::uint8_t opcode : {0x03, 0x12, 0x48, 0x85, 0xA3}) total += m_counters->ScsiCommands(opcode);
    return total;
  }

  // Derives the text of a true or false value from the attribute's name: ATTR_NAME_X with true
  // becomes ATTR_VALUE_X_TRUE. The name has to begin with ATTR_NAME_, whose length is cut off
  // without a check.
  static std::string Flag(const char* name, bool value) {
    std::string text = name;
    return "ATTR_VALUE_" + text.substr(std::string("ATTR_NAME_").size()) + (value ? "_TRUE" : "_FALSE");
  }

  nlohmann::json m_json;
  // Belongs to the port that was installed last by LoadSanitizing. A test that calls Install
  // itself and then wants counts has to fetch the counters again.
  Sim::Counters* m_counters = nullptr;
};

// The controller's erase progress is read through a second engine, whose
// construction probes the drive again: a controller-erased drive gets two
// probes of one INQUIRY and three REPORT SUPPORTED OPERATION CODES each,
// and the one REQUEST SENSE of the first engine's own progress query.
TEST_F(SanitizeReadTest, AControllerErasedDriveIsProbedAgainForItsProgress) {
  LoadSanitizing();
  const Handle& erased = m_drives[0][kControllerErased];
  ASSERT_TRUE(Read(erased).IsSuccess());
  EXPECT_EQ(erased->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
  EXPECT_EQ(m_counters->ScsiCommands(0x12), 2u);
  EXPECT_EQ(m_counters->ScsiCommands(0xA3), 6u);
  EXPECT_EQ(m_counters->ScsiCommands(0x03), 1u);
}

// Reads each drive of interest once and compares capability, estimated times and progress.
// Afterwards it follows one drive through the end of its sanitize and through a refused progress
// query.
TEST_F(SanitizeReadTest, CapabilityAndProgressOfEachDrive) {
  LoadSanitizing();
  // In the same order as the methods array of each expected entry, as both are indexed with the
  // same m.
  const std::vector<const char*> methods = {PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED,
                                            PD::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED,
                                            PD::ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED,
                                            PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED};
  struct Expected {
    std::size_t index;
    const char* status;
    bool supported;
    bool whiteListed;
    bool methods[4];  // crypto scramble, block erase, overwrite, unrestricted
    const char* time;  // "" when not published
    const char* cryptoTime;
    const char* percent;  // "" when no progress is published
  };
  const Expected expected[] = {
      {kPlainSas, PD::ATTR_VALUE_STATUS_OK, false, false, {}, "", "", ""},
      {kPlainSata, PD::ATTR_VALUE_STATUS_OK, false, false, {}, "", "", ""},
      // The information page: solid state, so block erase and never overwrite.
      {kSasSsdWithPage, PD::ATTR_VALUE_STATUS_OK, true, true, {true, true, false, true}, "120", "2", ""},
      // Identify word 59: no times, unrestricted follows supported.
      {kSataSsdByIdentify, PD::ATTR_VALUE_STATUS_OK, true, false, {true, true, false, true}, "", "", ""},
      {kControllerErased, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, false, false, {}, "", "", "37"},
      // "QM " and a listed model number; its sanitize is half done.
      {kSasSanitizing, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, true, true, {true, false, true, true}, "", "", "50"},
      // A failed sanitize is not under way: the read publishes no progress.
      {kSataSanitizeFailed, PD::ATTR_VALUE_STATUS_OK, true, false, {false, false, true, true}, "", "", ""},
  };
  // The entries name their drives by index, so a drive can be left out or moved here without
  // shifting the others.
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.index);
    const Handle& drive = m_drives[0][e.index];
    ASSERT_TRUE(Read(drive).IsSuccess());
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_STATUS), e.status);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED),
              Flag(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, e.supported));
    // When sanitize is not supported, that one attribute says so and the method attributes are
    // missing, not false. A reader has to check support before the methods.
    if (e.supported) {
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE),
                Flag(PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE, e.whiteListed));
      for (std::size_t m = 0; m < methods.size(); ++m)
        EXPECT_EQ(drive->GetValueFor(methods[m]), Flag(methods[m], e.methods[m])) << methods[m];
    } else {
      EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE));
      for (const char* name : methods) EXPECT_FALSE(drive->HasAttribute(name)) << name;
    }
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME), e.time);
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME), e.cryptoTime);
    // Also filled for the drive the controller erases: its 37 comes from the controller's record,
    // though the drive supports no host-driven sanitize.
    EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE), e.percent);
    // The running mark is expected on this drive alone. The controller-erased drive has a
    // percentage but not the mark, which is how the two kinds of erase can be told apart.
    const bool sanitizing = e.index == kSasSanitizing;
    EXPECT_EQ(drive->HasAttributeAndIs(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE),
              sanitizing);
    if (sanitizing) {
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_STATUS), PD::ATTR_VALUE_ERASE_STATUS_ERASING);
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_ERASE_PATTERN), PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN);
    }
  }

  // The sanitize ends: nothing of its progress stays.
  DriveJson(kSasSanitizing)["details"]["sanitize"]["state"] = "completed";
  // The drive object is kept, with the 50% and the running mark of the read in the loop above, so
  // the checks below show that they are removed.
  Install(m_json);
  const Handle& sanitized = m_drives[0][kSasSanitizing];
  ASSERT_TRUE(Read(sanitized).IsSuccess());
  EXPECT_EQ(sanitized->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
  for (const char* name : {PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_NAME_ERASE_STATUS,
                           PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_NAME_ERASE_PERCENT_COMPLETE})
    EXPECT_FALSE(sanitized->HasAttribute(name)) << name;

  // A refused REQUEST SENSE tells nothing, and leaves nothing of the last read.
  DriveJson(kSasSanitizing)["details"]["sanitize"]["state"] = "inProgress";
  Install(m_json);
  ASSERT_TRUE(Read(sanitized).IsSuccess());
  // Confirms that the progress is there again, so that its absence after the refused query means
  // something.
  ASSERT_TRUE(sanitized->HasAttribute(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING));
  DriveJson(kSasSanitizing)["details"]["sanitize"]["refused"] = {"0x03"};
  Install(m_json);
  ASSERT_TRUE(Read(sanitized).IsSuccess());
  // The drive is in fact still sanitizing in the topology, but with REQUEST SENSE refused the read
  // cannot know, and publishes the status from the identify.
  EXPECT_EQ(sanitized->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
  EXPECT_FALSE(sanitized->HasAttribute(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING));
  EXPECT_FALSE(sanitized->HasAttribute(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE));
  // The capability came from REPORT SUPPORTED OPERATION CODES: still there.
  EXPECT_EQ(sanitized->GetValueFor(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED), PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE);
}

// Pins the number of commands each way of finding the sanitize capability costs. A SAS drive is
// asked by SCSI commands, a SATA drive through ATA pass-through only.
TEST_F(SanitizeReadTest, RequestsEachDriveReadSends) {
  LoadSanitizing();
  struct Expected {
    std::size_t index;
    std::uint64_t inquiries, operationCodes, requestSenses, ataPassThroughs;
  };
  // The drive with the information page needs a second INQUIRY for it but none of the three
  // operation-code requests, since the page already tells the methods.
  const Expected expected[] = {
      // Supported pages, then the three methods' operation codes; sense.
      {kPlainSas, 1, 3, 1, 0},
      // Log directory, identify, sanitize status.
      {kPlainSata, 0, 0, 0, 3},
      // Supported pages and the information page; sense.
      {kSasSsdWithPage, 2, 0, 1, 0},
      {kSataSsdByIdentify, 0, 0, 0, 3},
      // A failed sanitize: the status, then the clear (refused: restricted).
      {kSataSanitizeFailed, 0, 0, 0, 4},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.index);
    // Reset for every entry, because the counters run over all drives.
    m_counters->Reset();
    ASSERT_TRUE(Read(m_drives[0][e.index]).IsSuccess());
    EXPECT_EQ(m_counters->ScsiCommands(0x12), e.inquiries);
    EXPECT_EQ(m_counters->ScsiCommands(0xA3), e.operationCodes);
    EXPECT_EQ(m_counters->ScsiCommands(0x03), e.requestSenses);
    EXPECT_EQ(m_counters->ScsiCommands(0x85), e.ataPassThroughs);
    EXPECT_EQ(m_counters->ScsiCommands(0x48), 0u);  // no SANITIZE from a read
    EXPECT_EQ(m_counters->Commands(0x15), 1u);
  }
}

// A failed sanitize: the progress read reports it and takes the drive out
// of its failure mode; a drive that refuses (restricted) failed a
// restricted sanitize, and reads so again. Left, it reads as no failure.
TEST_F(SanitizeReadTest, TheProgressReadClearsAFailedSanitizeOrReportsItRestricted) {
  // The first progress query sees the failure and tries to clear it; the second shows whether that
  // worked. A restricted failure comes back unchanged. An unrestricted one is gone, with an empty
  // status, and leaves the erase status "unknown" on the SATA drive and empty on the SAS drive.
  const struct {
    std::size_t index;
    bool restricted;
    const char* eraseStatus;                       // the first read
    const char* laterStatus, *laterEraseStatus;    // the next read
  } cases[] = {
      {kSataSanitizeFailed, true, PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED,
       PD::ATTR_VALUE_STATUS_ERASE_FAILED, PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED},
      {kSataSanitizeFailed, false, PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED, "", PD::ATTR_VALUE_ERASE_STATUS_UNKNOWN},
      {kSasSanitizing, true, PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED,
       PD::ATTR_VALUE_STATUS_ERASE_FAILED, PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED},
      {kSasSanitizing, false, PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.restricted ? " restricted" : " unrestricted"));
    // Taken fresh for every case, so the failed state set for one drive is not still there in the
    // next. The reference below must be taken after this assignment.
    m_json = Bundled("physical-drive-states.json");
    nlohmann::json& sanitize = DriveJson(c.index)["details"]["sanitize"];
    sanitize["state"] = "failed";
    sanitize["restricted"] = c.restricted;
    LoadSanitizing();
    // The cast holds because Load creates each drive as a Schema::PhysicalDrive. The Handle keeps
    // it alive while the reference is in use.
    Schema::PhysicalDrive& drive = *static_cast<Schema::PhysicalDrive*>(m_drives[0][c.index].get());
    // The interface an information read publishes first.
    drive.SetAttribute(Core::Attribute(PD::ATTR_NAME_INTERFACE, c.index == kSasSanitizing
                                                                    ? PD::ATTR_VALUE_INTERFACE_SAS
                                                                    : PD::ATTR_VALUE_INTERFACE_SATA));
    // The engine is asked directly, since an information read shows a failed sanitize as status OK
    // without progress and would hide both results.
    Operations::SanitizeDecoders::EraseProgress first;
    Operations::Sanitize(drive).GetEraseProgress(first);
    EXPECT_EQ(first.status, PD::ATTR_VALUE_STATUS_ERASE_FAILED);
    EXPECT_EQ(first.eraseStatus, c.eraseStatus);
    Operations::SanitizeDecoders::EraseProgress later;
    // A second engine object, so that the difference to the first answer comes from the drive
    // having left its failure mode and not from something the first engine remembered.
    Operations::Sanitize(drive).GetEraseProgress(later);
    EXPECT_EQ(later.status, c.laterStatus);
    EXPECT_EQ(later.eraseStatus, c.laterEraseStatus);
  }
}

// Three reasons why the tool must leave the drives alone. In each, sanitize is reported as
// unsupported and, more important, not one of the counted commands reaches a drive.
TEST_F(SanitizeReadTest, NoProbeUnlessTheToolMaySanitize) {
  struct Case {
    const char* what;
    const char* family;
    bool vespra;
    bool capability;
  };
  // Each case breaks a single condition. The first keeps the family under which the other tests do
  // probe, so the controller's own erase support is what prevents it there.
  const Case cases[] = {
      {"the controller erases drives itself", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, true, true},
      {"sanitize support switched off", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL, false, false},
      {"another firmware family", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadSanitizing(c.family);
    Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport = c.capability;
    if (c.vespra)
      Controller()->SetAttribute(
          Core::Attribute(AC::ATTR_NAME_CONTROLLER_VESPRA_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_VESPRA_SUPPORTED_TRUE));
    // Includes drives that support sanitize and one that is sanitizing at this moment, so the
    // negative answers come from the controller's side and not from the drives.
    for (std::size_t index : {kPlainSas, kPlainSata, kSasSsdWithPage, kSataSsdByIdentify, kSasSanitizing}) {
      const Handle& drive = m_drives[0][index];
      ASSERT_TRUE(Read(drive).IsSuccess());
      EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED),
                PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE);
      EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED));
      EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING));
    }
    // Covers the reads of all five drives, as the counters were last reset by LoadSanitizing.
    EXPECT_EQ(DriveCommands(), 0u);
    // Back on before the next case, which loads its topology and sets its own value after that.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport = true;
  }
}

// Shows the fallback chain on a SAS SSD: an information page that cannot be used leads to the
// operation-code requests, and one refused request does not end the others.
TEST_F(SanitizeReadTest, UnusablePageAndRefusedRequestFallBack) {
  // The page is listed but of another length; the first operation-code
  // request is refused: the other two still tell.
  nlohmann::json& sanitize = DriveJson(kSasSsdWithPage)["details"]["sanitize"];
  // The page is still listed among the supported ones, so it is requested, but its length is not
  // the one the read accepts.
  sanitize["informationPage"]["lengthByte"] = 0x3C;
  sanitize["methods"] = {"cryptoScramble", "blockErase"};
  sanitize["unrestricted"] = true;
  // Service action 3 of SANITIZE is the cryptographic erase. The drive does support it according
  // to methods above, so the false expected below comes from the refusal alone.
  sanitize["refusedServiceActions"] = {3};
  LoadSanitizing();
  const Handle& drive = m_drives[0][kSasSsdWithPage];
  ASSERT_TRUE(Read(drive).IsSuccess());
  // One INQUIRY for the list of pages and one for the page that turns out unusable.
  EXPECT_EQ(m_counters->ScsiCommands(0x12), 2u);
  // All three methods are asked for, although the first request is refused.
  EXPECT_EQ(m_counters->ScsiCommands(0xA3), 3u);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED), PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE);
  // Crypto erase was the refused one; no page, so not white-listed and no times.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED),
            PD::ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_FALSE);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED),
            PD::ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_TRUE);
  // Told by the requests that were answered; the refused one does not hide it.
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED),
            PD::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE);
  EXPECT_EQ(drive->GetValueFor(PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE), PD::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE);
  EXPECT_FALSE(drive->HasAttribute(PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME));
}

// What host-driven sanitize adds to one read of every drive of the large
// topology (SAS drives only, below BRISALT and QUORAL controllers): per
// drive the supported VPD pages, the three SANITIZE operation codes and
// one REQUEST SENSE; no controller command beyond the identify.
TEST_F(ReadPhysicalDriveInfoTest, SanitizeProbesOnTheLargeTopology) {
  // Addressed, unlike OneIdentifyPerDriveOnTheLargeTopology, so commands can reach the drives and
  // the cost of probing becomes visible.
  Load(Bundled("large-8x128.json"), true);
  // Every controller gets a family that allows host-driven sanitize; without it the drives would
  // not be probed and the SCSI counts would be zero.
  for (auto it = m_root->ChildrenBegin(); it != m_root->ChildrenEnd(); ++it)
    (*it)->SetAttribute(
        Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL));
  Sim::Counters* counters = Sim::CountersOf(*m_port);
  ASSERT_NE(counters, nullptr);
  // Drops the device-list queries that Load sent to find the addresses.
  counters->Reset();
  std::uint64_t drives = 0;
  for (const std::vector<Handle>& list : m_drives) {
    for (const Handle& drive : list) {
      ASSERT_TRUE(Read(drive).IsSuccess());
      ++drives;
    }
  }
  // Eight controllers with 128 drives each, 8 x 128 = 1024.
  EXPECT_EQ(drives, 1024u);
  EXPECT_EQ(counters->Commands(0x15), drives);
  // TotalCommands covers controller commands only: the SCSI commands counted below are not in it,
  // so it can still equal the number of identifies.
  EXPECT_EQ(counters->TotalCommands(), drives);
  EXPECT_EQ(counters->ScsiCommands(0x12), drives);
  // Three operation-code requests for each drive, 3 x 1024 = 3072 in all, so no drive here offers
  // an information page that would spare them.
  EXPECT_EQ(counters->ScsiCommands(0xA3), 3 * drives);
  EXPECT_EQ(counters->ScsiCommands(0x03), drives);
  // ATA pass-through is used for SATA drives, and this topology has none.
  EXPECT_EQ(counters->ScsiCommands(0x85), 0u);
  // A read asks about sanitize but must not start one, on any of the drives.
  EXPECT_EQ(counters->ScsiCommands(0x48), 0u);
}

}  // namespace
