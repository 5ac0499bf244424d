// End to end: a drive's identify command travels from the drive through
// the forwarders of the devices above it to its controller's transport,
// reaches a simulated Corvex controller and comes back into the result.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/attributes/nimbmod_operation_return.h"
#include "core/mod_root.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"
#include "sim/simulated_platform.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;

constexpr std::uint8_t kIdentifyPhysicalDrive = 0x15;

// The controller refuses the identify.
Sim::Fault IdentifyRefused() { return Sim::Testing::CommandRefused(kIdentifyPhysicalDrive); }

// The bundled single-controller topology, with the faults a test adds,
// served by a simulated port installed for the test's duration; below a
// module root its controller, an enclosure and a drive in the enclosure.
class PhysicalDriveIdentifyTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void TearDown() override { m_root = Handle(); }

  void Start(const Sim::Fault* fault) {
    std::string error;
    Sim::Topology topology;
    const std::string bundled = BundledTopology("single-controller.json");
    ASSERT_TRUE(Sim::LoadTopologyFile(bundled, topology, error)) << error;
    ASSERT_FALSE(topology.controllers.empty());
    if (fault != nullptr) topology.controllers[0].faults.push_back(*fault);
    const Sim::Controller& model = topology.controllers[0];
    const std::string path = TopologyPath();
    ASSERT_TRUE(Sim::SaveTopologyFile(path, topology, error)) << error;
    Sim::SimulatedPort* port = InstallTopology(path, error);
    ASSERT_NE(port, nullptr) << error;
    m_counters = Sim::CountersOf(*port);
    ASSERT_NE(m_counters, nullptr);

    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldAdapterKey] = model.name;
    fields[Core::SysMod::kFieldNodePath] = model.node.empty() ? "/dev/" + model.name : model.node;
    fields[Core::SysMod::kFieldTransportMode] = "0";
    fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
    fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
    m_root = (new Schema::ModRoot())->GetSelf();
    m_controller = Handle(new Schema::ArrayController(Core::SysMod::JoinDeviceAddress(fields), 64, 128, "1"));
    m_root->AddChild(m_controller);
    Handle enclosure(new Schema::StorageEnclosure(1, "CVXCG0001", "1I:1", 0));
    m_controller->AddChild(enclosure);
    m_drive = Handle(new Schema::PhysicalDrive("drive address", 1, 0));
    enclosure->AddChild(m_drive);
  }

  Core::OperationReturn Identify(Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& data) {
    BMICDevice& forwarder = dynamic_cast<Schema::PhysicalDrive&>(*m_drive);
    return Schema::PhysicalDrive::IdentifyPhysicalDrive(forwarder, 1, data);
  }

  Sim::Counters* m_counters = nullptr;
  Handle m_root;
  Handle m_controller;
  Handle m_drive;
};

TEST_F(PhysicalDriveIdentifyTest, ReachesTheSimulatedControllerAndComesBack) {
  Start(nullptr);
  if (HasFatalFailure()) return;
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> data;
  Core::OperationReturn result = Identify(data);

  EXPECT_EQ(m_counters->Commands(kIdentifyPhysicalDrive), 1u);
  // The controller answered: whatever it said, the request was delivered.
  EXPECT_FALSE(result.HasAttribute(Ret::ATTR_NAME_LOW_LEVEL_STATUS));
  ASSERT_EQ(data.size(), 2560u);
  // Drive 1's own answer, read at the record's offsets: block size (2),
  // model (12), serial number (52), firmware (92), port, box and bay
  // (112-115) and rotational speed (116).
  const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(data.get());
  auto text = [bytes](std::size_t at, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(bytes + at), width);
  };
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 512);
  EXPECT_EQ(text(12, 13), std::string("CORVEX SD1200"));
  EXPECT_EQ(text(52, 13), std::string("CVXD00000002\0", 13));
  EXPECT_EQ(text(92, 4), "C101");
  EXPECT_EQ(text(112, 2), "1I");
  EXPECT_EQ(bytes[114], 1);
  EXPECT_EQ(bytes[115], 2);
  EXPECT_EQ(bytes[116] | bytes[117] << 8, 10000);
  // The transfer size was learned in the controller's own table.
  BMICDevice& controller = dynamic_cast<Schema::ArrayController&>(*m_controller);
  EXPECT_EQ(controller.GetTransferSize(kIdentifyPhysicalDrive), 2560u);
  EXPECT_EQ(dynamic_cast<Schema::PhysicalDrive&>(*m_drive).GetMaxPhysicalDrivesSupported(), 128);
}

TEST_F(PhysicalDriveIdentifyTest, TheControllersRefusalLandsInTheResult) {
  const Sim::Fault fault = IdentifyRefused();
  Start(&fault);
  if (HasFatalFailure()) return;
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> data;
  Core::OperationReturn result = Identify(data);

  EXPECT_EQ(m_counters->Commands(kIdentifyPhysicalDrive), 1u);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_STATUS), "2");
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY), "5");
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASC), "36");
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASCQ), "0");
}

TEST_F(PhysicalDriveIdentifyTest, TheSuccessOnlyReadAnswersAsTheResultDoes) {
  const Sim::Fault refused = IdentifyRefused();
  Sim::Fault status;
  status.trigger = Sim::Fault::Trigger::kCommand;
  status.outcome = Sim::Fault::Outcome::kCommandStatus;
  status.opcode = kIdentifyPhysicalDrive;
  status.commandStatus = 4;
  const struct {
    const Sim::Fault* fault;
    bool succeeds;
  } cases[] = {{nullptr, true}, {&refused, false}, {&status, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.succeeds ? "answered" : "failed");
    // Two fresh trees on the same topology: one request each, whichever
    // form sends it, and the same buffer comes back.
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> full;
    m_root = Handle();
    Start(c.fault);
    if (HasFatalFailure()) return;
    const bool resultSays = Identify(full).IsSuccess();
    EXPECT_EQ(m_counters->Commands(kIdentifyPhysicalDrive), 1u);

    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> quick;
    m_root = Handle();
    Start(c.fault);
    if (HasFatalFailure()) return;
    BMICDevice& forwarder = dynamic_cast<Schema::PhysicalDrive&>(*m_drive);
    const bool quickSays = Schema::PhysicalDrive::ReadIdentify(forwarder, 1, quick);
    EXPECT_EQ(m_counters->Commands(kIdentifyPhysicalDrive), 1u);

    EXPECT_EQ(resultSays, c.succeeds);
    EXPECT_EQ(quickSays, c.succeeds);
    ASSERT_EQ(full.size(), quick.size());
    EXPECT_EQ(0, std::memcmp(full.bytes(), quick.bytes(), full.size()));
  }
}

}  // namespace
