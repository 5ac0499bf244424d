// Starting drive erases end to end: a copy of the bundled erase-lab
// topology re-enumerated with the command-line program's operation sets,
// then the sanitize engine's starts, the pass-through of one ATA command
// and the change of one drive's word of the controller's erase-state
// record, each checked by what reached the simulated controller and by the
// topology the simulator saved.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/mod_root.h"
#include "operations/framework/erase_state.h"
#include "operations/framework/sanitize.h"
#include "operations/registration/registration_entry_points.h"
#include "sim/counters.h"
#include "sim/erase_state.h"
#include "sim/simulated_platform.h"
#include "sysmod/requests.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::StorageMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kSenseEraseProgress = 0xE5;
constexpr std::uint8_t kEraseDrive = 0xE4;
constexpr std::uint8_t kAtaPassThrough16 = 0x85;
constexpr std::uint8_t kScsiSanitize = 0x48;
constexpr std::uint8_t kSanitizeDevice = 0xB4;

void Walk(const DevicePtr& device, std::vector<DevicePtr>& out) {
  if (device->GetValueFor(ATTR_NAME_TYPE) == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) out.push_back(device);
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Walk(*it, out);
}

std::uint16_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) | (std::uint32_t{b[at + 3]} << 24);
}

class DriveEraseStartTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() {
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
  }

  void Load(const nlohmann::json& faults = nlohmann::json()) {
    std::ifstream in(Bundled("erase-lab.json"));
    nlohmann::json topology = nlohmann::json::parse(in);
    if (!faults.is_null()) topology["controllers"][0]["faults"] = faults;
    LoadText(topology.dump(2));
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    Counters().Reset();
  }
  void TearDown() override {
    m_root = DevicePtr();
    SimTopologyTest::TearDown();
  }

  Sim::Counters& Counters() { return *Sim::CountersOf(*m_port); }

  DevicePtr Drive(const std::string& serial) {
    std::vector<DevicePtr> drives;
    Walk(m_root, drives);
    for (const DevicePtr& drive : drives)
      if (drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER) == serial) return drive;
    ADD_FAILURE() << "no drive " << serial;
    return DevicePtr();
  }

  // The sent CDBs whose byte 0 is opcode (controller commands: whose
  // opcode byte 6 is).
  std::vector<Sim::Counters::SentCdb> Sent(std::uint8_t opcode, bool controllerCommand = false) {
    std::vector<Sim::Counters::SentCdb> out;
    for (const Sim::Counters::SentCdb& sent : Counters().SentCdbs()) {
      const bool isController = sent.cdb.size() >= 10 && (sent.cdb[0] == 0x26 || sent.cdb[0] == 0x27) && !sent.toDevice;
      if (controllerCommand ? isController && sent.cdb[6] == opcode : !isController && sent.cdb[0] == opcode)
        out.push_back(sent);
    }
    return out;
  }
  // The ATA commands of ATA PASS-THROUGH(16) CDBs, in order.
  std::vector<Bytes> AtaCdbs(std::uint8_t command) {
    std::vector<Bytes> out;
    for (const Sim::Counters::SentCdb& sent : Sent(kAtaPassThrough16))
      if (sent.cdb.size() == 16 && sent.cdb[14] == command) out.push_back(sent.cdb);
    return out;
  }

  // The saved topology's drive at bay (1I:1:bay) of the controller at index.
  nlohmann::json SavedDrive(std::size_t controller, int bay) {
    std::ifstream in(TopologyPath());
    const nlohmann::json saved = nlohmann::json::parse(in);
    for (const nlohmann::json& drive : saved["controllers"][controller]["physicalDrives"])
      if (drive["location"] == "1I:1:" + std::to_string(bay)) return drive;
    return nlohmann::json();
  }

  DevicePtr m_root;
};

TEST_F(DriveEraseStartTest, UnrestrictedOverwriteOnASasDriveSendsSanitizeWithItsParameterList) {
  Load();
  Operations::Sanitize sanitize(Drive("CVXE0D0010"));
  ASSERT_TRUE(sanitize.SanitizeAllowed());
  Counters().Reset();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  sanitize.StartErase(result, 0xB0);
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);

  const auto sent = Sent(kScsiSanitize);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].cdb, (Bytes{0x48, 0xA1, 0, 0, 0, 0, 0, 0, 0x08, 0}));
  EXPECT_EQ(sent[0].dataOut, (Bytes{0x01, 0, 0, 0x04, 0, 0, 0, 0}));
  const nlohmann::json saved = SavedDrive(0, 10)["details"]["sanitize"];
  EXPECT_EQ(saved["state"], "inProgress");
  EXPECT_EQ(saved["progress"], 0);
}

TEST_F(DriveEraseStartTest, SataStartsGoThroughTheAtaPassThroughAndAFailedDriveIsClearedFirst) {
  Load();
  {
    // Restricted block erase on the SATA SSD.
    Operations::Sanitize sanitize(Drive("CVXE0D0012"));
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    sanitize.StartErase(result, 0x88);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    // Only the pass-through operation reports the registers.
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ATA_RESULT_REGISTERS).size(), 32u);
    const std::vector<Bytes> starts = AtaCdbs(kSanitizeDevice);
    ASSERT_FALSE(starts.empty());
    const Bytes& cdb = starts.back();
    EXPECT_EQ(cdb[3] << 8 | cdb[4], 0x0012);                            // feature
    EXPECT_EQ(cdb[5] << 8 | cdb[6], 0);                                 // count
    EXPECT_EQ((Bytes{cdb[7], cdb[12], cdb[10], cdb[8]}), (Bytes{0x42, 0x6B, 0x45, 0x72}));  // LBA 31:0
    EXPECT_EQ(cdb[9] | cdb[11], 0);                                     // LBA 47:32
    EXPECT_EQ(SavedDrive(0, 12)["details"]["sanitize"]["state"], "inProgress");
  }
  {
    // Restricted crypto scramble on the drive whose restricted sanitize
    // failed: the clear is tried first, refused, and the new sanitize
    // goes out all the same.
    Operations::Sanitize sanitize(Drive("CVXE0D0013"));
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    sanitize.StartErase(result, 0x80);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    const std::vector<Bytes> sanitizes = AtaCdbs(kSanitizeDevice);
    ASSERT_EQ(sanitizes.size(), 3u);
    EXPECT_EQ((Bytes{sanitizes[1][4], sanitizes[1][6]}), (Bytes{0x00, 0x01}));  // CLEAR SANITIZE OPERATION FAILED
    EXPECT_EQ((Bytes{sanitizes[2][4], sanitizes[2][6]}), (Bytes{0x11, 0x00}));  // CRYPTO SCRAMBLE, no FAILURE MODE
    const nlohmann::json saved = SavedDrive(0, 13)["details"]["sanitize"];
    EXPECT_EQ(saved["state"], "inProgress");
    EXPECT_FALSE(saved.contains("restricted"));
  }
}

TEST_F(DriveEraseStartTest, StartsThatCannotRunSendNothingAndReportNotSupported) {
  Load();
  struct Case {
    const char* serial;
    std::uint16_t code;
  } cases[] = {
      {"CVXE0D0010", 0x40},  // no sanitize kind
      {"CVXE0D0010", 0xC0},  // unmap: no sanitize kind either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Operations::Sanitize sanitize(Drive(c.serial));
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    sanitize.StartErase(result, c.code);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(Counters().SentCdbs().empty());
  }
}

TEST_F(DriveEraseStartTest, AtaRequestIsSentWithTheCallersTimeOutAndComesBackFilled) {
  Load();
  DevicePtr drive = Drive("CVXE0D0012");
  ASSERT_TRUE(drive->HasOperation(Dev::OPERATION_SEND_ATA_COMMAND));
  std::array<std::uint8_t, 512> buffer{};
  Interface::SysMod::Command::ATARequest request;
  std::memset(&request, 0, sizeof request);
  request.direction = Interface::SysMod::Command::kDirectionIn;
  request.timeout = 17;
  request.command = 0xEC;  // IDENTIFY DEVICE
  request.buffer = buffer.data();
  request.length = buffer.size();

  Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(Dev::OPERATION_SEND_ATA_COMMAND);
  operation->SetArgument(Core::DeviceOperation::Argument(
      Core::DeviceOperation::ACTION_EXPLICIT,
      Core::Attribute(Dev::ATTR_NAME_ATA_REQUEST,
                      Core::AttributeValue::Of<Interface::SysMod::Command::ATARequest*>(&request))));
  const Core::OperationReturn result = drive->Perform(operation);
  EXPECT_TRUE(result.IsSuccess());
  const std::string registers = result.GetValueFor(Ret::ATTR_NAME_ATA_RESULT_REGISTERS);
  ASSERT_EQ(registers.size(), 32u);
  EXPECT_EQ(registers.substr(30), "50");
  EXPECT_EQ(request.timeout, 17u);
  EXPECT_EQ(request.outStatus, 0x50);
  EXPECT_TRUE(std::any_of(buffer.begin() + 54, buffer.begin() + 94, [](std::uint8_t b) { return b != 0; }));

  // A pointer of any other type is no request.
  Common::shared_ptr<Core::DeviceOperation> again = drive->GetOperation(Dev::OPERATION_SEND_ATA_COMMAND);
  again->SetArgument(Core::DeviceOperation::Argument(
      Core::DeviceOperation::ACTION_EXPLICIT,
      Core::Attribute(Dev::ATTR_NAME_ATA_REQUEST, Core::AttributeValue::Of<void*>(&request))));
  Counters().Reset();
  const Core::OperationReturn refused = drive->Perform(again);
  EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  EXPECT_TRUE(Counters().SentCdbs().empty());
  // SAS drives do not offer it.
  EXPECT_FALSE(Drive("CVXE0D0010")->HasOperation(Dev::OPERATION_SEND_ATA_COMMAND));
}

TEST_F(DriveEraseStartTest, ChangingOneWordSendsOneRecordWithOnlyThatWordAndTheHeaderAsSensed) {
  Load();
  DevicePtr drive = Drive("CVXE0D0009");
  BMICDevice& transport = *dynamic_cast<BMICDevice*>(drive.get());
  SenseControllerCommand<SenseDriveEraseProgressTrait> sense;
  ASSERT_TRUE(sense.Execute(&transport));
  const Bytes sensed(sense.GetBytes(), sense.GetBytes() + sense.GetBufferSize());
  ASSERT_EQ(Le32(sensed, 0), 512u);  // the physical-drive words follow the fixed part

  Counters().Reset();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  EXPECT_TRUE(Operations::ChangeDriveEraseWord(transport, Operations::EraseTarget::Physical(8), 0x0041, result));
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 1u);
  EXPECT_EQ(Counters().Commands(kEraseDrive), 1u);
  EXPECT_EQ(Counters().TotalCommands(), 2u);
  const auto erase = Sent(kEraseDrive, true);
  ASSERT_EQ(erase.size(), 1u);
  const Bytes& record = erase[0].dataOut;
  ASSERT_EQ(record.size(), sensed.size());
  EXPECT_TRUE(std::equal(sensed.begin(), sensed.begin() + 512, record.begin()));
  for (std::size_t at = 512; at < record.size(); at += 2)
    EXPECT_EQ(Le16(record, at), at == 512 + 2 * 8 ? 0x0041 : 0) << at;
  const nlohmann::json saved = SavedDrive(0, 9)["details"]["erase"];
  EXPECT_EQ(saved, (nlohmann::json{{"state", 1}, {"kind", 2}, {"method", 0}, {"percent", 0}}));

  // One step of the simulated controller: erasing; another: completed.
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  Operations::Sanitize progress(drive);
  Operations::SanitizeDecoders::EraseProgress read;
  progress.GetControllerEraseProgress(read);
  EXPECT_EQ(read.status, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED);
  EXPECT_EQ(read.eraseStatus, PD::ATTR_VALUE_ERASE_STATUS_COMPLETED);
}

TEST_F(DriveEraseStartTest, AControllerThatErasesItselfGetsTheRequestWordAndReportsItsDrivesSanitize) {
  Load();
  Operations::Sanitize sanitize(Drive("CVXE1D0002"));
  ASSERT_TRUE(sanitize.ControllerErases());
  EXPECT_TRUE(sanitize.SanitizeSupported());
  EXPECT_TRUE(sanitize.CryptoScrambleSupported());
  EXPECT_FALSE(sanitize.OverwriteSupported());
  EXPECT_TRUE(sanitize.UnrestrictedSupported());
  EXPECT_EQ(sanitize.CryptoScrambleEstimatedTime(), 3u);

  Counters().Reset();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  sanitize.StartErase(result, 0x80);
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  const auto erase = Sent(kEraseDrive, true);
  ASSERT_EQ(erase.size(), 1u);
  const Bytes& record = erase[0].dataOut;
  ASSERT_GE(record.size(), 512u + 4u);
  EXPECT_EQ(Le16(record, Le32(record, 0) + 2), 0x0081);
  // No logical-drive word goes back as a request.
  for (std::size_t at = Le32(record, 4); at != 0 && at < record.size(); at += 2) EXPECT_EQ(Le16(record, at), 0) << at;
  EXPECT_EQ(SavedDrive(1, 2)["details"]["erase"]["kind"], 4);
}

TEST_F(DriveEraseStartTest, NoWordForTheDriveOrAFailedSenseSendsNoRequestAndFails) {
  {
    Load();
    // 128 drives: the record holds no drive words.
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    BMICDevice& slot2 = *dynamic_cast<BMICDevice*>(Drive("CVXE2D0001").get());
    EXPECT_FALSE(Operations::ChangeDriveEraseWord(slot2, Operations::EraseTarget::Physical(0), 0x0041, result));
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(Counters().Commands(kEraseDrive), 0u);
    EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 0u);
  }
  {
    Load(nlohmann::json::array(
        {{{"opcode", "0xE5"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}}));
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    BMICDevice& slot0 = *dynamic_cast<BMICDevice*>(Drive("CVXE0D0009").get());
    EXPECT_FALSE(Operations::ChangeDriveEraseWord(slot0, Operations::EraseTarget::Physical(8), 0x0041, result));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(Counters().Commands(kEraseDrive), 0u);
    EXPECT_FALSE(SavedDrive(0, 9).contains("details"));
  }
}

// What one change and one start cost, by opcode.
TEST_F(DriveEraseStartTest, OneChangeAndOneStartSendOnlyWhatTheyNeed) {
  Load();
  DevicePtr free = Drive("CVXE0D0009");
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // The transport has learnt the record's length once.
  SenseControllerCommand<SenseDriveEraseProgressTrait> warm;
  ASSERT_TRUE(warm.Execute(dynamic_cast<BMICDevice*>(free.get())));
  Counters().Reset();
  ASSERT_TRUE(Operations::ChangeDriveEraseWord(*dynamic_cast<BMICDevice*>(free.get()),
                                               Operations::EraseTarget::Physical(8), 0x0041, result));
  EXPECT_EQ(Counters().TotalCommands(), 2u);
  EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 1u);
  EXPECT_EQ(Counters().Commands(kEraseDrive), 1u);

  // The start repeats the probes of detection, reads the drive's sanitize
  // state and sends the sanitize: no controller command.
  Counters().Reset();
  Operations::Sanitize sanitize(Drive("CVXE0D0010"));
  sanitize.StartErase(result, 0xB0);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(Counters().TotalCommands(), 0u);
  EXPECT_EQ(Counters().ScsiCommands(0x12), 1u);  // INQUIRY of the supported VPD pages
  EXPECT_EQ(Counters().ScsiCommands(0xA3), 3u);  // REPORT SUPPORTED OPERATION CODES, one per method
  EXPECT_EQ(Counters().ScsiCommands(0x03), 1u);  // REQUEST SENSE: the drive's sanitize state
  EXPECT_EQ(Counters().ScsiCommands(kScsiSanitize), 1u);
}

}  // namespace
