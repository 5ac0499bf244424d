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
#include <functional>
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
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/configmod_physical_drive.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/device_association.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/framework/device_lookup.h"
#include "operations/config/write_enable_erased_drive.h"
#include "operations/config/write_erase_drive.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/erase_state.h"
#include "operations/framework/sanitize.h"
#include "operations/registration/registration_entry_points.h"
#include "sim/counters.h"
#include "sim/erase_state.h"
#include "sim/fault.h"
#include "sim/simulated_platform.h"
#include "sysmod/requests.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::StorageMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;

// Starts, refuses and undoes drive erases on a simulated controller and judges them by two kinds
// of evidence: the commands the simulator counted and the topology file it saved. Load puts an
// edited copy of the lab in place, builds the device tree in m_root and clears the counters; a
// test then picks a device by serial or number, acts on it and reads the evidence. Detection sends
// commands too, so tests reset the counters at the point from which traffic should count. The
// second fixture adds whole operations, with their filters, configuration writes and host rescans.
constexpr std::uint8_t kSenseEraseProgress = 0xE5;
constexpr std::uint8_t kEraseDrive = 0xE4;
constexpr std::uint8_t kAtaPassThrough16 = 0x85;
constexpr std::uint8_t kScsiSanitize = 0x48;
// An ATA command, not a SCSI opcode: AtaCdbs looks for it in byte 14 of a pass-through CDB,
// whereas the two SCSI opcodes above are matched in byte 0 and the two controller opcodes in byte
// 6.
constexpr std::uint8_t kSanitizeDevice = 0xB4;

// Visits a device before its children and appends to out without clearing it, so the drives come
// in tree order.
void Walk(const DevicePtr& device, std::vector<DevicePtr>& out) {
  if (device->GetValueFor(ATTR_NAME_TYPE) == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) out.push_back(device);
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Walk(*it, out);
}

// Little-endian: bytes 41 00 give 0x0041. There is no bounds check, so callers must make sure that
// at + 1 lies inside the buffer.
std::uint16_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
// The top byte is widened to 32 unsigned bits before its shift, because a byte of 0x80 or more
// shifted by 24 as an int would run into the sign bit. Bytes 00 02 00 00 give 512.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) | (std::uint32_t{b[at + 3]} << 24);
}

// Base fixture: it owns the device tree of the latest load and offers the lookups into sent
// commands and saved topology. Counters, Drive and the Sent helpers need a Load or LoadEdited
// first.
class DriveEraseStartTest : public qmvlk_test::SimTopologyTest {
 protected:
  // Runs once per suite, and again for the derived fixture's suite. The registries belong to the
  // process, and registering a set a second time adds nothing.
  static void SetUpTestSuite() {
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
  }

  // A null argument leaves the lab's first controller as the file has it; otherwise the given list
  // replaces that controller's faults. The faults are in force during discovery as well, so one
  // meant for a later command has to be told to wait.
  void Load(const nlohmann::json& faults = nlohmann::json()) {
    LoadEdited([&](nlohmann::json& topology) {
      if (!faults.is_null()) topology["controllers"][0]["faults"] = faults;
    });
  }
  // The edit must come before LoadText, since the simulator works from the text it is given. A
  // second call within a test builds a new tree, and handles taken earlier still point into the
  // old one.
  void LoadEdited(const std::function<void(nlohmann::json&)>& edit) {
    std::ifstream in(Bundled("erase-lab.json"));
    nlohmann::json topology = nlohmann::json::parse(in);
    edit(topology);
    LoadText(topology.dump(2));
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    // Discovery has sent its own commands by now; clearing last means the counts start with what
    // the test does.
    Counters().Reset();
  }
  // Lets the tree go before the base fixture tears down, so that m_root holds no devices while
  // that happens.
  void TearDown() override {
    m_root = DevicePtr();
    SimTopologyTest::TearDown();
  }

  // Dereferences the lookup's result, so the port must already be a simulated one.
  Sim::Counters& Counters() { return *Sim::CountersOf(*m_port); }

  // Searches the current tree anew on each call. A missing serial records a failure but does not
  // stop the test, and the caller then receives a null handle.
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
      // A controller command is recognised by three things together: at least 10 bytes, 0x26 or
      // 0x27 in byte 0, and not addressed to a drive. The length test comes first because byte 6
      // is read afterwards.
      const bool isController = sent.cdb.size() >= 10 && (sent.cdb[0] == 0x26 || sent.cdb[0] == 0x27) && !sent.toDevice;
      // The two modes exclude each other. Sent(kEraseDrive, true) looks for 0xE4 in byte 6 of
      // controller commands; Sent(kScsiSanitize) looks for 0x48 in byte 0 of the remaining ones.
      if (controllerCommand ? isController && sent.cdb[6] == opcode : !isController && sent.cdb[0] == opcode)
        out.push_back(sent);
    }
    return out;
  }
  // The ATA commands of ATA PASS-THROUGH(16) CDBs, in order.
  std::vector<Bytes> AtaCdbs(std::uint8_t command) {
    std::vector<Bytes> out;
    // In the 16-byte pass-through the ATA command register travels in byte 14, so the length is
    // checked before that byte is compared.
    for (const Sim::Counters::SentCdb& sent : Sent(kAtaPassThrough16))
      if (sent.cdb.size() == 16 && sent.cdb[14] == command) out.push_back(sent.cdb);
    return out;
  }

  // The saved topology's drive at bay (1I:1:bay) of the controller at index.
  nlohmann::json SavedDrive(std::size_t controller, int bay) {
    // The file is read again on each call, so the result shows what the simulator had saved by
    // that moment, not what was loaded.
    std::ifstream in(TopologyPath());
    const nlohmann::json saved = nlohmann::json::parse(in);
    for (const nlohmann::json& drive : saved["controllers"][controller]["physicalDrives"])
      if (drive["location"] == "1I:1:" + std::to_string(bay)) return drive;
    // No drive at that bay gives a JSON null rather than a test failure.
    return nlohmann::json();
  }

  DevicePtr m_root;
};

// The erase code is made of fields: state in bits 0 to 2, method in bits 3 and 4, kind in bits 5
// to 7. 0xB0 is 101 10 000, that is kind 5 (unrestricted sanitize), method 2 (overwrite), state 0.
TEST_F(DriveEraseStartTest, UnrestrictedOverwriteOnASasDriveSendsSanitizeWithItsParameterList) {
  Load();
  Operations::Sanitize sanitize(Drive("CVXE0D0010"));
  ASSERT_TRUE(sanitize.SanitizeAllowed());
  // Constructing the object probes the drive; this reset removes those probes from the counts.
  Counters().Reset();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  sanitize.StartErase(result, 0xB0);
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);

  const auto sent = Sent(kScsiSanitize);
  ASSERT_EQ(sent.size(), 1u);
  // Byte 1 is 0xA1: 0x80 asks for an immediate return, 0x20 allows the unrestricted exit, and 0x01
  // is the overwrite service action. Bytes 7 and 8 give the length of the parameter list, 8.
  EXPECT_EQ(sent[0].cdb, (Bytes{0x48, 0xA1, 0, 0, 0, 0, 0, 0, 0x08, 0}));
  // One overwrite pass, then a pattern length of 4 in bytes 2 and 3, then the four zero bytes of
  // the pattern.
  EXPECT_EQ(sent[0].dataOut, (Bytes{0x01, 0, 0, 0x04, 0, 0, 0, 0}));
  const nlohmann::json saved = SavedDrive(0, 10)["details"]["sanitize"];
  // The command returned at once, so the saved drive is at the very start of its sanitize, not at
  // its end.
  EXPECT_EQ(saved["state"], "inProgress");
  EXPECT_EQ(saved["progress"], 0);
}

// Both blocks share one load. They use different drives, bays 12 and 13, so the first start does
// not affect the second.
TEST_F(DriveEraseStartTest, SataStartsGoThroughTheAtaPassThroughAndAFailedDriveTakesTheNewSanitize) {
  Load();
  {
    // Restricted block erase on the SATA SSD.
    Operations::Sanitize sanitize(Drive("CVXE0D0012"));
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    // 0x88 is 100 01 000: kind 4 (restricted sanitize), method 1 (block erase), state 0.
    sanitize.StartErase(result, 0x88);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    // Only the pass-through operation reports the registers.
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ATA_RESULT_REGISTERS).size(), 32u);
    const std::vector<Bytes> starts = AtaCdbs(kSanitizeDevice);
    ASSERT_FALSE(starts.empty());
    // The ATA sanitize status query uses the same command with another feature value, so the list
    // may hold more than the start. The start is the last entry.
    const Bytes& cdb = starts.back();
    // The 16-bit registers are split with the high byte first, so bytes 3 and 4 make 0x0012, the
    // block erase feature.
    EXPECT_EQ(cdb[3] << 8 | cdb[4], 0x0012);                            // feature
    // The failure-mode bit sits in the count register; a count of 0 therefore makes this a
    // restricted sanitize.
    EXPECT_EQ(cdb[5] << 8 | cdb[6], 0);                                 // count
    // The pass-through scatters the LBA bytes: 31:24 is in byte 7, 23:16 in byte 12, 15:8 in byte
    // 10 and 7:0 in byte 8. Put in order they form the key that the ATA standard demands for a
    // block erase.
    EXPECT_EQ((Bytes{cdb[7], cdb[12], cdb[10], cdb[8]}), (Bytes{0x42, 0x6B, 0x45, 0x72}));  // LBA 31:0
    EXPECT_EQ(cdb[9] | cdb[11], 0);                                     // LBA 47:32
    EXPECT_EQ(SavedDrive(0, 12)["details"]["sanitize"]["state"], "inProgress");
  }
  {
    // Restricted crypto scramble on the drive whose restricted sanitize
    // failed: the start command alone goes out, and the drive takes it.
    Operations::Sanitize sanitize(Drive("CVXE0D0013"));
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    // 0x80 has only the kind set, 4, so the method is 0, crypto scramble.
    sanitize.StartErase(result, 0x80);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    const std::vector<Bytes> sanitizes = AtaCdbs(kSanitizeDevice);
    ASSERT_EQ(sanitizes.size(), 1u);
    EXPECT_EQ((Bytes{sanitizes[0][4], sanitizes[0][6]}), (Bytes{0x11, 0x00}));  // CRYPTO SCRAMBLE, no FAILURE MODE
    // Counts CDBs of every sort, so a status query or a probe ahead of the start would show up
    // here.
    EXPECT_EQ(Counters().SentCdbs().size(), 1u);
    const nlohmann::json saved = SavedDrive(0, 13)["details"]["sanitize"];
    EXPECT_EQ(saved["state"], "inProgress");
    // The earlier attempt's restricted mark must not survive in the saved state once the new
    // sanitize has begun.
    EXPECT_FALSE(saved.contains("restricted"));
  }
}

// A code of a kind other than the two sanitize kinds starts an overwrite,
// restricted, whatever its method bits: SANITIZE service action 1 with its
// 8-byte parameter list.
TEST_F(DriveEraseStartTest, ACodeOfAnotherKindStartsARestrictedOverwrite) {
  // By the field layout these are kinds 2, 6 and 0. The last, 0x08, also carries the method bit
  // that means block erase with a sanitize kind, which shows that the method is not looked at
  // here.
  for (const std::uint16_t code : {std::uint16_t{0x40}, std::uint16_t{0xC0}, std::uint16_t{0x08}}) {
    SCOPED_TRACE(code);
    Load();
    Operations::Sanitize sanitize(Drive("CVXE0D0010"));
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    sanitize.StartErase(result, code);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    const auto sent = Sent(kScsiSanitize);
    ASSERT_EQ(sent.size(), 1u);
    // 0x81 differs from the unrestricted start's 0xA1 by the missing 0x20 bit alone, so the exit
    // from a failed sanitize is not opened.
    EXPECT_EQ(sent[0].cdb, (Bytes{0x48, 0x81, 0, 0, 0, 0, 0, 0, 0x08, 0}));
    EXPECT_EQ(sent[0].dataOut, (Bytes{0x01, 0, 0, 0x04, 0, 0, 0, 0}));
    EXPECT_EQ(SavedDrive(0, 10)["details"]["sanitize"]["state"], "inProgress");
  }
}

// Host sanitize switched off: nothing is sent and the result stays as the
// caller left it.
TEST_F(DriveEraseStartTest, StartsThatCannotRunSendNothing) {
  Load();
  struct Case {
    const char* serial;
    std::uint16_t code;
    bool hostSanitize;
    const char* status;
  } cases[] = {
      {"CVXE0D0010", 0xB0, false, Ret::ATTR_VALUE_STATUS_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The flag is global to the process and is read while the Sanitize object is being built. It
    // is put back straight after construction, before anything can end the test early.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport = c.hostSanitize;
    Operations::Sanitize sanitize(Drive(c.serial));
    Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport = true;
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    sanitize.StartErase(result, c.code);
    // The caller's success status is still there, so a success status alone does not prove that an
    // erase was started.
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    EXPECT_TRUE(Counters().SentCdbs().empty());
  }
}

// The request block is both input and output: the operation receives a pointer to it and writes
// registers and data back. The block and its buffer must therefore outlive Perform.
TEST_F(DriveEraseStartTest, AtaRequestIsSentWithTheDefaultTimeOutAndComesBackFilled) {
  Load();
  DevicePtr drive = Drive("CVXE0D0012");
  ASSERT_TRUE(drive->HasOperation(Dev::OPERATION_SEND_ATA_COMMAND));
  std::array<std::uint8_t, 512> buffer{};
  Interface::SysMod::Command::ATARequest request;
  // Clears the whole block first, so each register the test does not set goes out as 0.
  std::memset(&request, 0, sizeof request);
  request.direction = Interface::SysMod::Command::kDirectionIn;
  // A value other than the default, chosen so that the 0 read back afterwards proves that the
  // field was overwritten.
  request.timeout = 17;
  request.command = 0xEC;  // IDENTIFY DEVICE
  request.buffer = buffer.data();
  request.length = buffer.size();

  Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(Dev::OPERATION_SEND_ATA_COMMAND);
  Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_ATA_REQUEST, Core::AttributeValue::Of<Interface::SysMod::Command::ATARequest*>(&request));
  const Core::OperationReturn result = drive->Perform(operation);
  EXPECT_TRUE(result.IsSuccess());
  const std::string registers = result.GetValueFor(Ret::ATTR_NAME_ATA_RESULT_REGISTERS);
  // Two hexadecimal digits per byte make 16 bytes of registers. The size is asserted before the
  // last two digits are cut out, because substr throws when its start lies past the end.
  ASSERT_EQ(registers.size(), 32u);
  EXPECT_EQ(registers.substr(30), "50");
  // The command went out with the transport's default time-out, and the
  // block came back whole: returned registers and that time-out of 0.
  EXPECT_EQ(request.timeout, 0u);
  // The same status byte as the "50" at the end of the text, this time in the caller's block.
  EXPECT_EQ(request.outStatus, 0x50);
  // Bytes 54 to 93 are words 27 to 46 of the identify data, the model number; a non-zero byte
  // there shows that real data reached the buffer.
  EXPECT_TRUE(std::any_of(buffer.begin() + 54, buffer.begin() + 94, [](std::uint8_t b) { return b != 0; }));

  // A pointer of any other type is no request.
  Common::shared_ptr<Core::DeviceOperation> again = drive->GetOperation(Dev::OPERATION_SEND_ATA_COMMAND);
  // The address is the same and only the carried type differs, so it is the type stored with the
  // value that decides the refusal.
  Core::SetExplicitArgument(*again, Dev::ATTR_NAME_ATA_REQUEST, Core::AttributeValue::Of<void*>(&request));
  Counters().Reset();
  const Core::OperationReturn refused = drive->Perform(again);
  EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  EXPECT_TRUE(Counters().SentCdbs().empty());
  // SAS drives do not offer it.
  EXPECT_FALSE(Drive("CVXE0D0010")->HasOperation(Dev::OPERATION_SEND_ATA_COMMAND));
}

// Logical drive 1 is being erased: its word goes back as 0, not as the
// controller reported it, or the controller would refuse the whole record.
TEST_F(DriveEraseStartTest, ChangingOneWordSendsOneRecordWithOnlyThatWordAndTheHeaderAsSensed) {
  Load();
  std::string changeError;
  // Changed after discovery, directly in the simulator, so the record sensed next has a non-zero
  // logical-drive word that must not be echoed.
  ASSERT_TRUE(m_port->ChangeTopology(
      [](Sim::Topology& t) { t.controllers[0].arrays[0].logicalDrives[1].extra["details"]["eraseWord"] = 0x3242; },
      changeError))
      << changeError;
  DevicePtr drive = Drive("CVXE0D0009");
  // The drive object is also the transport for controller commands. The handle above keeps it
  // alive for as long as this reference is used.
  BMICDevice& transport = *dynamic_cast<BMICDevice*>(drive.get());
  SenseControllerCommand<SenseDriveEraseProgressTrait> sense;
  ASSERT_TRUE(sense.Execute(&transport));
  // Kept as the reference for the comparison below. The sense also teaches the transport the
  // record's length, so the change itself needs just one sense.
  const Bytes sensed(sense.GetBytes(), sense.GetBytes() + sense.GetBufferSize());
  ASSERT_EQ(Le32(sensed, 0), 512u);  // the physical-drive words follow the fixed part

  Counters().Reset();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Indexes count from 0, so bay 9 is physical drive 8. 0x0041 is 010 00 001: kind 2, method 0,
  // state 1, the state that asks for the start.
  EXPECT_TRUE(Operations::ChangeDriveEraseWord(transport, Operations::EraseTarget::Physical(8), 0x0041, result));
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 1u);
  EXPECT_EQ(Counters().Commands(kEraseDrive), 1u);
  // A change is one read and one write of the whole record, with no other controller command
  // around them.
  EXPECT_EQ(Counters().TotalCommands(), 2u);
  const auto erase = Sent(kEraseDrive, true);
  ASSERT_EQ(erase.size(), 1u);
  const Bytes& record = erase[0].dataOut;
  ASSERT_EQ(record.size(), sensed.size());
  // The first 512 bytes hold the offsets and counts by which the words are found, so they have to
  // go back unchanged.
  EXPECT_TRUE(std::equal(sensed.begin(), sensed.begin() + 512, record.begin()));
  // Each word takes two bytes, so drive 8's word is at 512 + 2 * 8 = 528. The loop covers the
  // logical-drive words as well, including the one set above.
  for (std::size_t at = 512; at < record.size(); at += 2)
    EXPECT_EQ(Le16(record, at), at == 512 + 2 * 8 ? 0x0041 : 0) << at;
  const nlohmann::json saved = SavedDrive(0, 9)["details"]["erase"];
  // The fields of 0x0041 as the simulator took them apart: 0x41 & 7 is state 1, 0x41 >> 5 is kind
  // 2.
  EXPECT_EQ(saved, (nlohmann::json{{"state", 1}, {"kind", 2}, {"method", 0}, {"percent", 0}}));
  {
    std::ifstream in(TopologyPath());
    const nlohmann::json topology = nlohmann::json::parse(in);
    EXPECT_EQ(topology["controllers"][0]["arrays"][0]["logicalDrives"][1]["details"]["eraseWord"], 0x3242)
        << "the logical drive's erase goes on";
  }

  // One step of the simulated controller: erasing; another: completed.
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  // Built anew after the steps and asked for the controller's record, which now has to report the
  // finished erase.
  Operations::Sanitize progress(drive);
  Operations::SanitizeDecoders::EraseProgress read;
  progress.GetControllerEraseProgress(read);
  EXPECT_EQ(read.status, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED);
  EXPECT_EQ(read.eraseStatus, PD::ATTR_VALUE_ERASE_STATUS_COMPLETED);
}

// The fixture's slot 1 performs sanitizes by itself, so the Sanitize object takes another path: no
// probing of the drive, capabilities only after ReadControllerSupport, and starts through the
// erase-state record.
TEST_F(DriveEraseStartTest, AControllerThatErasesItselfGetsTheRequestWordAndItsIdentifyDataIsReadOnlyOnRequest) {
  Load();
  Counters().Reset();
  // Built after the reset, so the zero counts that follow cover the constructor too.
  Operations::Sanitize sanitize(Drive("CVXE1D0002"));
  ASSERT_TRUE(sanitize.ControllerErases());
  // No detection at all: nothing sent, every method unsupported.
  EXPECT_EQ(Counters().TotalCommands(), 0u);
  EXPECT_TRUE(Counters().SentCdbs().empty());
  EXPECT_FALSE(sanitize.SanitizeSupported());
  EXPECT_FALSE(sanitize.CryptoScrambleSupported());
  EXPECT_FALSE(sanitize.UnrestrictedSupported());
  EXPECT_EQ(sanitize.CryptoScrambleEstimatedTime(), 0u);
  // The controller's identify data tells its sanitize when asked.
  sanitize.ReadControllerSupport();
  // Before the read the same questions were answered with false and 0; the answers change only
  // because ReadControllerSupport filled them in.
  EXPECT_TRUE(sanitize.SanitizeSupported());
  EXPECT_TRUE(sanitize.CryptoScrambleSupported());
  EXPECT_FALSE(sanitize.OverwriteSupported());
  EXPECT_TRUE(sanitize.UnrestrictedSupported());
  EXPECT_EQ(sanitize.CryptoScrambleEstimatedTime(), 3u);

  // The erase code goes as given: one that asks nothing (state bits 0) is
  // the controller's to refuse; one that asks the start starts it.
  const struct {
    std::uint16_t code;
    bool started;
  } cases[] = {{0x80, false}, {0x81, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Counters().Reset();
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    sanitize.StartErase(result, c.code);
    // Compares the two flags directly: the row with state 0 must fail at the controller and the
    // row with state 1 must succeed, yet both have to be sent.
    EXPECT_EQ(c.started, result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    const auto erase = Sent(kEraseDrive, true);
    ASSERT_EQ(erase.size(), 1u);
    const Bytes& record = erase[0].dataOut;
    // Makes sure that the header and the first two physical-drive words are present before they
    // are indexed.
    ASSERT_GE(record.size(), 512u + 4u);
    // The record's first field is the offset of the physical-drive words. Bay 2 is index 1, hence
    // 2 bytes further on.
    EXPECT_EQ(Le16(record, Le32(record, 0) + 2), c.code);
    // No logical-drive word goes back as a request.
    for (std::size_t at = Le32(record, 4); at != 0 && at < record.size(); at += 2) EXPECT_EQ(Le16(record, at), 0) << at;
  }
  // Kind 4 is 0x81 >> 5, the restricted sanitize kind.
  EXPECT_EQ(SavedDrive(1, 2)["details"]["erase"]["kind"], 4);
}

// 128 drives: the request goes into the word the record's header places,
// at its offset with its count, every other word 0 and the header as
// sensed.
TEST_F(DriveEraseStartTest, OnAControllerOf128DrivesTheHeaderPlacesTheWord) {
  Load();
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // The handle returned by Drive is gone after this statement; the tree under m_root keeps the
  // device, and so the reference, alive.
  BMICDevice& slot2 = *dynamic_cast<BMICDevice*>(Drive("CVXE2D0001").get());
  ASSERT_TRUE(Operations::ChangeDriveEraseWord(slot2, Operations::EraseTarget::Physical(0), 0x0041, result))
      << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  const auto erase = Sent(kEraseDrive, true);
  ASSERT_EQ(erase.size(), 1u);
  const Bytes& record = erase[0].dataOut;
  ASSERT_GE(record.size(), 512u);
  // The 16-bit field at byte 8 is the number of physical-drive words.
  EXPECT_EQ(Le16(record, 8), 128u);
  // The position is taken from the header instead of being assumed to be 512, which is the point
  // of this test.
  const std::size_t physical = Le32(record, 0);
  ASSERT_GE(physical, 512u);
  // The 32-bit field at byte 12 is the length of the whole record, and the request must send that
  // much.
  ASSERT_EQ(record.size(), Le32(record, 12));
  // Drive 0's word lies exactly at the offset from the header; each other word, physical or
  // logical, must be 0.
  for (std::size_t at = 512; at < record.size(); at += 2)
    EXPECT_EQ(Le16(record, at), at == physical ? 0x0041 : 0) << at;
  EXPECT_EQ(SavedDrive(2, 1)["details"]["erase"]["kind"], 2);
}

// Two ways for the sense to be of no use: an answer too short to hold the word, and a refused
// command. In both the write must be withheld, because a record built from such data could ask for
// the wrong thing.
TEST_F(DriveEraseStartTest, NoWordForTheDriveOrAFailedSenseSendsNoRequestAndFails) {
  {
    // The record cut to its fixed part: the arrays its header places lie
    // past the bytes received, and no request goes.
    nlohmann::json answer = {{"0xE5", 512}};
    // Cuts the answer to opcode 0xE5 to 512 bytes on the third controller. The header still
    // arrives and still names offsets, but nothing lies behind them.
    LoadEdited([&](nlohmann::json& t) { t["controllers"][2]["information"]["answerLengths"] = answer; });
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    BMICDevice& slot2 = *dynamic_cast<BMICDevice*>(Drive("CVXE2D0001").get());
    EXPECT_FALSE(Operations::ChangeDriveEraseWord(slot2, Operations::EraseTarget::Physical(0), 0x0041, result));
    // The sense itself succeeded here, so the failure has to come from the bounds check and not
    // from a command status.
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(Counters().Commands(kEraseDrive), 0u);
    EXPECT_FALSE(SavedDrive(2, 1).contains("details"));
  }
  {
    // Sense key 5 is an illegal request, and additional code 0x24 an invalid field in the CDB.
    // With no count or delay given, the fault is in place from discovery on.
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

// A progress command that never completes tells nothing: the caller's
// texts stay as they were, but for the controller's record, whose status
// is set to "in progress" before its sense is sent.
TEST_F(DriveEraseStartTest, AProgressReadThatIsNotAnsweredLeavesTheProgressAsItWas) {
  // The first row goes through the controller's record, the other two through the drive. One drive
  // row keeps answering that its queue is full, the other aborts the command.
  const struct {
    const char* serial;
    nlohmann::json fault;
    bool controllerRecord;
  } cases[] = {
      {"CVXE0D0009", {{"opcode", "0xE5"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}, true},
      {"CVXE0D0013", {{"scsiOpcode", "0x85"}, {"device", "1I:1:13"}, {"taskSetFull", 1000000}}, false},
      {"CVXE0D0013",
       {{"scsiOpcode", "0x85"}, {"device", "1I:1:13"}, {"checkCondition", {{"senseKey", 0x0B}, {"asc", "0x47"}, {"ascq", 0}}}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    Load(nlohmann::json::array({c.fault}));
    Operations::Sanitize sanitize(Drive(c.serial));
    // Marker values that no real read would produce, so a field that was touched can be told from
    // one that was left alone.
    Operations::SanitizeDecoders::EraseProgress progress{"kept", "kept", "kept", 7};
    if (c.controllerRecord)
      EXPECT_FALSE(sanitize.GetControllerEraseProgress(progress));
    else
      sanitize.GetEraseProgress(progress);
    // The controller path writes the status before it sends its sense, so this one field changes
    // even though the read fails. Code that relies on untouched texts has to allow for that.
    EXPECT_EQ(progress.status, c.controllerRecord ? PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS : std::string("kept"));
    EXPECT_EQ(progress.eraseStatus, "kept");
    EXPECT_EQ(progress.pattern, "kept");
    EXPECT_EQ(progress.percent, 7);
  }
}

// What one change and one start cost, by opcode.
TEST_F(DriveEraseStartTest, OneChangeAndOneStartSendOnlyWhatTheyNeed) {
  Load();
  DevicePtr free = Drive("CVXE0D0009");
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // The transport has learnt the record's length once.
  SenseControllerCommand<SenseDriveEraseProgressTrait> warm;
  // The first sense may need an extra command to find out the record's length; doing it here keeps
  // that out of the count.
  ASSERT_TRUE(warm.Execute(dynamic_cast<BMICDevice*>(free.get())));
  Counters().Reset();
  ASSERT_TRUE(Operations::ChangeDriveEraseWord(*dynamic_cast<BMICDevice*>(free.get()),
                                               Operations::EraseTarget::Physical(8), 0x0041, result));
  EXPECT_EQ(Counters().TotalCommands(), 2u);
  EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 1u);
  EXPECT_EQ(Counters().Commands(kEraseDrive), 1u);

  // The start repeats the probes of detection and sends the sanitize: no
  // read of the drive's sanitize state, no controller command.
  Counters().Reset();
  Operations::Sanitize sanitize(Drive("CVXE0D0010"));
  sanitize.StartErase(result, 0xB0);
  EXPECT_TRUE(result.IsSuccess());
  // TotalCommands counts controller commands and ScsiCommands those sent to drives, so 0 here goes
  // together with the non-zero counts below.
  EXPECT_EQ(Counters().TotalCommands(), 0u);
  EXPECT_EQ(Counters().ScsiCommands(0x12), 1u);  // INQUIRY of the supported VPD pages
  EXPECT_EQ(Counters().ScsiCommands(0xA3), 3u);  // REPORT SUPPORTED OPERATION CODES, one per method
  EXPECT_EQ(Counters().ScsiCommands(0x03), 0u);  // REQUEST SENSE
  // The probes may repeat what an earlier object already asked, but the sanitize itself must go
  // out once only.
  EXPECT_EQ(Counters().ScsiCommands(kScsiSanitize), 1u);
}

// ---------------------------------------------------------------------------
// The erase operation and the re-enabling of erased drives, performed on the
// drives of the lab: slot 0 holds array A with logical drives 0 and 1 and the
// spare 1I:1:4, 256 drives supported (the extended spare map); slot 1 runs
// sanitize erases itself.

namespace LDA = Interface::StorageMod::LogicalDrive;
namespace ConfigPD = Interface::ConfigMod::PhysicalDrive;

constexpr std::uint8_t kSenseConfig = 0x50;
constexpr std::uint8_t kSetConfig = 0x51;

// Works on whole operations instead of the sanitize engine: it builds them by hand, applies their
// filters and follows their effect on the logical drive's configuration, the erase record and the
// host rescans.
class DriveEraseOperationTest : public DriveEraseStartTest {
 protected:
  // The rescan flags are static, so a test that switches them off would change the ones after it.
  // They are put back even when that test ends early.
  void TearDown() override {
    Operations::WriteBusRescanType::SetRescanFlags(true, true);
    DriveEraseStartTest::TearDown();
  }

  // Each controller may have a logical drive of this number. The search collects them all in tree
  // order and the first is taken, which belongs to slot 0.
  DevicePtr LogicalDrive(std::uint16_t number) {
    std::vector<DevicePtr> found;
    FindLogicalDrives(m_root->GetSelf(), number, found);
    if (found.empty()) ADD_FAILURE() << "no logical drive " << number;
    return found.empty() ? DevicePtr() : found.front();
  }

  // The first controller's logical drive number (slot 0 comes first).
  void FindLogicalDrives(const DevicePtr& device, std::uint16_t number, std::vector<DevicePtr>& out) {
    // The number is an attribute text, so it is compared as plain decimal: 1 matches "1".
    if (device->GetValueFor(ATTR_NAME_TYPE) == LDA::ATTR_VALUE_TYPE_LOGICAL_DRIVE &&
        device->GetValueFor(LDA::ATTR_NAME_DRIVE_NUMBER) == std::to_string(number))
      out.push_back(device);
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) FindLogicalDrives(*it, number, out);
  }

  // Builds the operation directly instead of fetching it from the device, so the device need not
  // list it. An empty argument list is allowed and serves the missing-argument case.
  static Core::OperationReturn Erase(const DevicePtr& drive, const std::vector<std::pair<const char*, std::string>>& args) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteEraseDrive());
    for (const auto& arg : args)
      Core::SetExplicitArgument(*operation, arg.first, arg.second);
    return drive->Perform(operation);
  }
  static Core::OperationReturn Enable(const DevicePtr& drive) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteEnableErasedDrive());
    return drive->Perform(operation);
  }
  // The temporary operation lives until the end of the full expression, so its filter is applied
  // while the operation still exists.
  static Core::FilterReturn EraseFilter(const DevicePtr& device) {
    return Operations::WriteEraseDrive().pFilter()->Apply(device);
  }

  std::uint64_t Rescans() { return Counters().HostRescans(); }

  // The word of the single ERASE DRIVE sent since the last reset, at index
  // of the logical-drive (logical) or physical-drive words, with every other
  // word of both arrays checked to be 0.
  std::uint16_t OnlyRequestWord(bool logical, std::size_t index) {
    const auto erase = Sent(kEraseDrive, true);
    EXPECT_EQ(erase.size(), 1u);
    // A wrong count has already been recorded as a failure; returning 0 avoids indexing a record
    // that is not there.
    if (erase.size() != 1) return 0;
    const Bytes& record = erase[0].dataOut;
    const std::size_t physical = Le32(record, 0), logicals = Le32(record, 4);
    // For logical drive 1 this is the logical-drive offset from byte 4 of the header plus 2.
    const std::size_t target = (logical ? logicals : physical) + 2 * index;
    // Starts behind the 512-byte fixed part and runs through both arrays, so a request put in the
    // wrong array is caught as well.
    for (std::size_t at = 512; at + 1 < record.size(); at += 2) {
      if (at == target) continue;
      EXPECT_EQ(Le16(record, at), 0) << at;
    }
    return Le16(record, target);
  }

  // Looks in the controller's first array only; index is the position within that array, which for
  // slot 0 matches logical drives 0 and 1.
  nlohmann::json SavedLogicalDrive(std::size_t controller, std::size_t index) {
    std::ifstream in(TopologyPath());
    const nlohmann::json saved = nlohmann::json::parse(in);
    return saved["controllers"][controller]["arrays"][0]["logicalDrives"][index];
  }
};

TEST_F(DriveEraseOperationTest, PatternsGiveTheirWordsAndAnUnknownTextIsPatternTwo) {
  // Each word is kind << 5 | method << 3 | 1. Patterns 1, 2 and 3 are kinds 0, 1 and 2, giving
  // 0x01, 0x21 and 0x41. An unrestricted block erase is 5 << 5 | 1 << 3 | 1 = 0xA9, and a
  // restricted crypto scramble 4 << 5 | 1 = 0x81.
  const struct {
    const char* serial;
    std::vector<std::pair<const char*, std::string>> args;
    const char* status;
    std::uint16_t word;  // 0: no request sent
  } cases[] = {
      {"CVXE0D0009", {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_3}}, Ret::ATTR_VALUE_STATUS_SUCCESS, 0x0041},
      {"CVXE0D0009", {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_1}}, Ret::ATTR_VALUE_STATUS_SUCCESS, 0x0001},
      // The completion mode means nothing to a numbered pattern.
      {"CVXE0D0009",
       {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_2},
        {ConfigPD::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE, ConfigPD::ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, 0x0021},
      {"CVXE0D0009",
       {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_2},
        {ConfigPD::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE, "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_PARTIAL"}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, 0x0021},
      // The controller that sanitizes by itself takes the sanitize patterns.
      {"CVXE1D0002", {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, 0x0081},
      {"CVXE1D0002",
       {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE},
        {ConfigPD::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE, ConfigPD::ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, 0x00A9},
      {"CVXE0D0009", {}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, 0},
      // A text that names no pattern is erased as pattern 2.
      {"CVXE0D0009", {{PD::ATTR_NAME_ERASE_PATTERN, "ATTR_VALUE_ERASE_PATTERN_5"}}, Ret::ATTR_VALUE_STATUS_SUCCESS, 0x0021},
      // A sanitize pattern with a completion mode other than unrestricted is restricted.
      {"CVXE1D0002",
       {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE},
        {ConfigPD::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE, "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_PARTIAL"}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, 0x0081},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.serial) + " " + (c.args.empty() ? "" : c.args.front().second));
    // Loaded again for each row, because the erase begun by the row before would still be running
    // on the same drive.
    Load();
    const DevicePtr drive = Drive(c.serial);
    // The transport has learnt the record's length once.
    SenseControllerCommand<SenseDriveEraseProgressTrait> warm;
    ASSERT_TRUE(warm.Execute(dynamic_cast<BMICDevice*>(drive.get())));
    Counters().Reset();
    const Core::OperationReturn result = Erase(drive, c.args);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    // Refused for its arguments: the check has to come before any traffic, so neither the
    // controller nor a drive may have seen a command.
    if (c.word == 0) {
      EXPECT_EQ(Counters().TotalCommands(), 0u);
      EXPECT_TRUE(Counters().SentCdbs().empty());
      if (std::string(c.status) == Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID) {
        EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), c.args.back().first);
      }
      continue;
    }
    const bool slot1 = std::string(c.serial) == "CVXE1D0002";
    // Bay 2 of slot 1 is index 1 and bay 9 of slot 0 is index 8.
    EXPECT_EQ(OnlyRequestWord(false, slot1 ? 1 : 8), c.word);
    EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 1u);
    EXPECT_EQ(Counters().TotalCommands(), 2u);
  }
}

// Before its erase a logical drive is hidden from the host: its configuration record is read,
// marked, stripped of its spares and written back, the host rescans, and then the erase word is
// requested. The saved drive has to show each of these effects.
TEST_F(DriveEraseOperationTest, TheLastLogicalDriveIsMarkedUnsparedRescannedThenRequested) {
  Load();
  const DevicePtr last = LogicalDrive(1);
  ASSERT_TRUE(EraseFilter(last).IsAvailable()) << EraseFilter(last).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
  Counters().Reset();
  const Core::OperationReturn result = Erase(last, {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_4}});
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  EXPECT_EQ(Counters().Commands(kSenseConfig), 1u);
  EXPECT_EQ(Counters().Commands(kSetConfig), 1u);
  EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 1u);
  EXPECT_EQ(Counters().Commands(kEraseDrive), 1u);
  EXPECT_EQ(Rescans(), 1u);
  const auto set = Sent(kSetConfig, true);
  ASSERT_EQ(set.size(), 1u);
  const Bytes& record = set[0].dataOut;
  ASSERT_GE(record.size(), 512u);
  // Bit 0x02 of byte 73 is the erase mark. The simulator shows it as "hidden", and the re-enable
  // clears the same bit.
  EXPECT_EQ(record[73] & 0x02, 0x02);
  // The spare map exists in three widths: 4 bytes here, 16 bytes at 114 and 32 bytes at the offset
  // held in byte 252. At one bit per drive that is 32, 128 and 256 drives. All three must be
  // empty, or the spare would remain assigned.
  for (std::size_t at = 52; at < 56; ++at) EXPECT_EQ(record[at], 0) << at;
  for (std::size_t at = 114; at < 130; ++at) EXPECT_EQ(record[at], 0) << at;
  const std::size_t extended = Le16(record, 252);
  // The extended map lies behind the 512-byte base record; a smaller offset would make the loop
  // below read other fields.
  ASSERT_GE(extended, 512u);
  for (std::size_t at = extended; at < extended + 32; ++at) EXPECT_EQ(record[at], 0) << at;
  // Pattern 4 is kind 3, so 3 << 5 | 1 = 0x61. The additional 0x8000 is present for this logical
  // drive and absent from the physical-drive words.
  EXPECT_EQ(OnlyRequestWord(true, 1), 0x8061);
  const nlohmann::json saved = SavedLogicalDrive(0, 1);
  EXPECT_EQ(saved["details"]["hidden"], true) << saved.dump();
  EXPECT_TRUE(saved["details"].contains("eraseWord")) << saved.dump();
  EXPECT_EQ(saved["spareMap"], nlohmann::json::array()) << saved.dump();

  // The first logical drive is not the last one of the array.
  const Core::FilterReturn first = EraseFilter(LogicalDrive(0));
  EXPECT_FALSE(first.IsAvailable());
  // Only the last logical drive of an array may be erased; drive 0 has drive 1 behind it.
  EXPECT_EQ(first.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_LOGICAL_DRIVE_IN_ARRAY");
}

// The configuration is written before the erase is requested, so a refused request leaves a hidden
// drive without spares unless the operation writes the old record back.
TEST_F(DriveEraseOperationTest, ARefusedRequestGivesTheLogicalDriveItsRecordBack) {
  Load(nlohmann::json::array({{{"opcode", "0xE4"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}}));
  const DevicePtr last = LogicalDrive(1);
  Counters().Reset();
  const Core::OperationReturn result = Erase(last, {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_4}});
  EXPECT_FALSE(result.IsSuccess());
  // The status handed back is that of the refused request, even though the restoring write came
  // later and succeeded.
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY), "5");
  const auto set = Sent(kSetConfig, true);
  // The first write sets the mark, the second restores the record with the mark clear.
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[1].dataOut[73] & 0x02, 0);
  // One rescan after hiding the drive and one after showing it again.
  EXPECT_EQ(Rescans(), 2u);
  // Shown again, with its spare and no erase.
  const nlohmann::json saved = SavedLogicalDrive(0, 1);
  EXPECT_FALSE(saved.value("details", nlohmann::json::object()).contains("hidden")) << saved.dump();
  EXPECT_FALSE(saved.value("details", nlohmann::json::object()).contains("eraseWord")) << saved.dump();
  // A saved drive without a spare map of its own counts as having the array's spare, so the
  // default given here is that spare.
  EXPECT_EQ(saved.value("spareMap", nlohmann::json::array({"1I:1:4"})), nlohmann::json::array({"1I:1:4"})) << saved.dump();
}

// A configuration read or write of the logical drive that the controller
// refuses is the result; no erase request follows, the host is rescanned
// all the same, and the saved drive shows no erase.
TEST_F(DriveEraseOperationTest, ARefusedConfigurationStepSendsNoRequestButRescans) {
  // The first pass refuses the read of the configuration, the second the write.
  for (const char* opcode : {"0x50", "0x51"}) {
    SCOPED_TRACE(opcode);
    // The fault waits for the configuration reads of discovery.
    Load();
    // Load cleared the counters after its own discovery, so a second one is run just to count how
    // often it uses this opcode.
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    // Base 16 accepts the 0x prefix, so "0x50" becomes 80, the index under which the counter is
    // kept.
    const std::uint64_t discovery = Counters().Commands(std::stoi(opcode, nullptr, 16));
    // The new load starts the simulator over. Letting as many commands through as discovery needs
    // makes the erase's own command the first to meet the fault.
    Load(nlohmann::json::array({{{"opcode", opcode}, {"after", discovery},
                                 {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}}));
    Counters().Reset();
    const Core::OperationReturn result = Erase(LogicalDrive(1), {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_4}});
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY), "5");
    // Without the mark in place the drive might still be in use by the host, so the erase must not
    // be asked for.
    EXPECT_EQ(Counters().Commands(kEraseDrive), 0u);
    EXPECT_EQ(Counters().Commands(kSenseEraseProgress), 1u) << "the erase state is read all the same";
    EXPECT_EQ(Rescans(), 1u);
    const nlohmann::json saved = SavedLogicalDrive(0, 1);
    EXPECT_FALSE(saved.value("details", nlohmann::json::object()).contains("eraseWord")) << saved.dump();
  }
}

// The full round: erase, two steps of the simulated controller, then the re-enable, which has to
// undo both the erase state and the hiding.
TEST_F(DriveEraseOperationTest, AnErasedLogicalDriveIsReenabledAndShownAgain) {
  Load();
  const DevicePtr last = LogicalDrive(1);
  ASSERT_TRUE(Erase(last, {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_4}}).IsSuccess());
  // Not yet completed: refused.
  last->Refresh();
  // The erase has only been requested, so the filter must refuse; the refresh before it is what
  // brings the new erase status into the attributes.
  EXPECT_EQ(Operations::WriteEnableErasedDrive().pFilter()->Apply(last).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
            "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED");
  std::string error;
  // The first step takes the erase from requested to running, the second to completed.
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  // The attributes are a copy from the last read and would still show the old erase status without
  // this.
  last->Refresh();
  ASSERT_EQ(last->GetValueFor(LDA::ATTR_NAME_ERASE_STATUS), LDA::ATTR_VALUE_ERASE_STATUS_COMPLETED);
  ASSERT_TRUE(Operations::WriteEnableErasedDrive().pFilter()->Apply(last).IsAvailable());

  Counters().Reset();
  const Core::OperationReturn result = Enable(last);
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  // Kind and method are 0 and the state is 2, the word that asks the controller to leave the erase
  // state.
  EXPECT_EQ(OnlyRequestWord(true, 1), 0x0002);
  const auto set = Sent(kSetConfig, true);
  ASSERT_EQ(set.size(), 1u);
  // The configuration is written back once, this time with the erase mark cleared, and that makes
  // the drive visible again after the rescan.
  EXPECT_EQ(set[0].dataOut[73] & 0x02, 0);
  EXPECT_EQ(Rescans(), 1u);
  const nlohmann::json saved = SavedLogicalDrive(0, 1);
  EXPECT_FALSE(saved.contains("details") && saved["details"].contains("hidden")) << saved.dump();
  EXPECT_FALSE(saved.contains("details") && saved["details"].contains("eraseWord")) << saved.dump();
}

// The controller leaves the erase state, but the drive's erase mark could
// not be cleared: the re-enable says so instead of reporting success.
TEST_F(DriveEraseOperationTest, AReenableWhoseMarkStaysIsAFailure) {
  // The erase's own configuration write goes through; the re-enable's is refused.
  Load(nlohmann::json::array({{{"opcode", "0x51"}, {"after", 1},
                               {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}}));
  // Discovery performs no configuration write, so the one write let through by the fault is the
  // erase's own.
  const DevicePtr last = LogicalDrive(1);
  ASSERT_TRUE(Erase(last, {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_4}}).IsSuccess());
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  ASSERT_TRUE(m_port->ChangeTopology([](Sim::Topology& t) { Sim::AdvanceErases(t); }, error)) << error;
  last->Refresh();
  ASSERT_EQ(last->GetValueFor(LDA::ATTR_NAME_ERASE_STATUS), LDA::ATTR_VALUE_ERASE_STATUS_COMPLETED);
  Counters().Reset();
  const Core::OperationReturn result = Enable(last);
  // The controller accepted the word below, so looking at that step alone would report success;
  // the refused configuration write has to decide the result.
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY), "5");
  EXPECT_EQ(OnlyRequestWord(true, 1), 0x0002);
  const nlohmann::json saved = SavedLogicalDrive(0, 1);
  // The mark is still in the configuration, so the drive stays hidden although its erase state has
  // been left.
  EXPECT_EQ(saved["details"]["hidden"], true) << saved.dump();
}

// The flags suppress only the rescan: the configuration is still written and the erase still
// succeeds. TearDown switches the rescans on again.
TEST_F(DriveEraseOperationTest, WithBusRescansDisabledNoHostIsRescanned) {
  Load();
  Operations::WriteBusRescanType::SetRescanFlags(false, false);
  Counters().Reset();
  EXPECT_TRUE(Erase(LogicalDrive(1), {{PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_2}}).IsSuccess());
  EXPECT_EQ(Counters().Commands(kSetConfig), 1u);
  EXPECT_EQ(Rescans(), 0u);
}

// The filter's checks, each on a freshly loaded lab with one fact changed:
// the free drive 1I:1:9, the last logical drive of slot 0, their array and
// controller.
TEST_F(DriveEraseOperationTest, FilterGivesEachRefusalItsReasonAndComment) {
  // The device the filter is applied to. The array and the controller are there to show what the
  // filter answers for devices that are neither kind of drive.
  enum class On { kFreeDrive, kLastLogicalDrive, kArray, kController };
  // other: a device that any association may name.
  using Change = std::function<void(const DevicePtr& target, const DevicePtr& other)>;
  // Changes one attribute of the target itself. The lambda keeps bare pointers, so the texts must
  // outlive it, as the string literals in the table do.
  const auto set = [](const char* name, const char* value) -> Change {
    return [name, value](const DevicePtr& target, const DevicePtr&) {
      target->SetAttribute(Core::Attribute(name, value));
    };
  };
  // Changes the controller above the target, for the checks that read controller attributes
  // through the device's parents.
  const auto onController = [](const char* name, const char* value) -> Change {
    return [name, value](const DevicePtr& target, const DevicePtr&) {
      Operations::FindParentArrayController(target)->SetAttribute(Core::Attribute(name, value));
    };
  };
  // Ties another device to the target under the given association name. With inUse the other
  // device is also marked as a volume in use, which is the fact that the mounted-drive check
  // needs.
  const auto associate = [](const char* name, bool inUse) -> Change {
    return [name, inUse](const DevicePtr& target, const DevicePtr& other) {
      Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
      if (inUse) other->SetAttribute(Core::Attribute("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"));
      association->AddDevice(other);
      target->AddAssociation(association);
    };
  };
  // The row without a change for each kind of drive is the baseline: the untouched lab passes, so
  // a refusal in the other rows comes from the one fact changed. Rows with an empty reason mark
  // values that must still be accepted.
  const struct {
    On on;
    Change change;
    const char* reason;  // empty: available
    const char* comment;
  } cases[] = {
      {On::kFreeDrive, nullptr, "", ""},
      {On::kFreeDrive, set("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"),
       "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS",
       "The physical drive erase status is bad - ATTR_NAME_ERASE_STATUS != ATTR_VALUE_ERASE_STATUS_ABORTED or "
       "ATTR_VALUE_ERASE_STATUS_FAILED"},
      {On::kFreeDrive, set("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"),
       "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS",
       "The physical drive erase status is bad - ATTR_NAME_ERASE_STATUS != ATTR_VALUE_ERASE_STATUS_ABORTED or "
       "ATTR_VALUE_ERASE_STATUS_FAILED"},
      {On::kFreeDrive, set("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_FAILED"), "", ""},
      {On::kFreeDrive, set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"),
       "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS",
       "The physical drive status is bad - ATTR_NAME_STATUS != OK or PREDICTIVE_FAILURE or REBUILDING"},
      {On::kFreeDrive, set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"), "", ""},
      {On::kFreeDrive, set("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"),
       "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED", "The physical drive is configured"},
      {On::kFreeDrive, set("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"), "", ""},
      {On::kFreeDrive, associate("ASSOCIATION_ACTIVE_SPARE", false),
       "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
       "The physical drive is not erasable because it's a spare - ASSOCIATION_ACTIVE_SPARE"},
      {On::kFreeDrive, set("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"),
       "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
       "The encrypted physical drive is not erasable - ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE = TRUE"},
      {On::kFreeDrive, onController("ATTR_NAME_DRIVE_ERASE_SUPPORTED", "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE"),
       "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED",
       "The controller does not support this feature - (pIDControllerBuffer->pbFeaturesSupported[0] & 0x01)"},
      {On::kFreeDrive, onController("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"),
       "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK", "Controller attr ATTR_NAME_STATUS is not OK"},
      {On::kLastLogicalDrive, nullptr, "", ""},
      {On::kLastLogicalDrive, onController("ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED",
                                           "ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_FALSE"),
       "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED",
       "The controller does not support this feature - (pIDControllerBuffer->pbFeaturesSupported[0] & 0x01)"},
      {On::kLastLogicalDrive, onController("ATTR_NAME_CACHE_ARRAY_COUNT", "1"),
       "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE",
       "The array controller currently has a Zephcache array"},
      {On::kLastLogicalDrive, set("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"),
       "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS",
       "The logical drive erase status is not ATTR_VALUE_ERASE_STATUS_ABORTED or ATTR_VALUE_ERASE_STATUS_FAILED"},
      {On::kLastLogicalDrive, set("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ABORTED"), "", ""},
      {On::kLastLogicalDrive, associate("ASSOCIATION_STORAGE_VOLUME_DEVICE", true),
       "ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS", "The logical drive is mounted (Linux only)"},
      {On::kLastLogicalDrive, set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"),
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING",
       "The array status is Initializing - STATUS = ATTR_VALUE_STATUS_RPI_IN_PROGRESS or ATTR_VALUE_STATUS_RPI_QUEUED"},
      {On::kLastLogicalDrive, set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"),
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK", "The array status is not OK - ATTR_NAME_STATUS != OK"},
      {On::kLastLogicalDrive,
       [](const DevicePtr& target, const DevicePtr&) {
         // The logical drive's parent is its array, and the failed-drive status belongs there, so
         // the helper that changes the target cannot be used.
         target->GetParent()->SetAttribute(
             Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"));
       },
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
       "The array status is not OK - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"},
      {On::kLastLogicalDrive, set("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"),
       "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
       "This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == "
       "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"},
      {On::kLastLogicalDrive, set("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"),
       "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
       "Erase is not supported on cache drives - ATTR_NAME_LOGICAL_DRIVE_TYPE = CACHE"},
      {On::kLastLogicalDrive, set("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"),
       "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
       "Erase is not supported on encrypted drives - ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION = ON"},
      {On::kArray, nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED", "The physical drive is configured"},
      {On::kController, nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED", "The physical drive is configured"},
  };
  int row = 0;
  // The row number goes into each failure message, since many rows share the same device and
  // reason.
  for (const auto& c : cases) {
    SCOPED_TRACE(row++);
    // Attributes set by one row live in the tree, so a new tree is needed to keep them out of the
    // next.
    Load();
    DevicePtr target;
    switch (c.on) {
      case On::kFreeDrive: target = Drive("CVXE0D0009"); break;
      case On::kLastLogicalDrive: target = LogicalDrive(1); break;
      case On::kArray: target = LogicalDrive(1)->GetParent(); break;
      case On::kController: target = Operations::FindParentArrayController(LogicalDrive(1)); break;
    }
    // Stops before the change and the filter dereference a device that was not found.
    ASSERT_TRUE(target);
    // Only the other end's attributes are read.
    if (c.change) c.change(target, Drive("CVXE0D0010"));
    const Core::FilterReturn result = EraseFilter(target);
    // An empty reason in the table means available; for such a row the two texts below must be
    // empty as well.
    EXPECT_EQ(result.IsAvailable(), std::string(c.reason).empty());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment);
  }
}

// The re-enable filter: completed erases only, split-mirror backups first.
TEST_F(DriveEraseOperationTest, ReenableFilterWantsACompletedErase) {
  // The status alone decides in the first five rows. The last two share a completed erase, so the
  // refusal of the second comes from the backup array and nothing else.
  const struct {
    const char* eraseStatus;  // nullptr: none
    bool backup;
    const char* reason;
  } cases[] = {
      {nullptr, false, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING"},
      {"ATTR_VALUE_ERASE_STATUS_ERASING", false, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED"},
      {"ATTR_VALUE_ERASE_STATUS_FAILED", false, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED"},
      {"ATTR_VALUE_ERASE_STATUS_ABORTED", false, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED"},
      {"ATTR_VALUE_ERASE_STATUS_COMPLETED", false, ""},
      {"ATTR_VALUE_ERASE_STATUS_COMPLETED", true, "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.eraseStatus ? c.eraseStatus : "none") + (c.backup ? " backup" : ""));
    Load();
    // A data drive of array A, standing for any drive the filter reads.
    const DevicePtr drive = Drive("CVXE0D0002");
    // Removed first, so that the row without a status really tests a missing attribute and not one
    // left by discovery.
    drive->RemoveAttribute("ATTR_NAME_ERASE_STATUS");
    if (c.eraseStatus) drive->SetAttribute(Core::Attribute("ATTR_NAME_ERASE_STATUS", c.eraseStatus));
    if (c.backup) {
      // The array is reached through the data-drive association rather than as a parent. The
      // assertion protects the dereference of its first member.
      ASSERT_TRUE(drive->HasAssociation(PD::ASSOCIATION_DATA_DRIVE));
      const auto arrays = drive->GetAssociation(PD::ASSOCIATION_DATA_DRIVE);
      (*arrays->Begin())->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"));
    }
    const Core::FilterReturn result = Operations::WriteEnableErasedDrive().pFilter()->Apply(drive);
    // Available and an empty reason have to agree, as in the erase filter's table.
    EXPECT_EQ(result.IsAvailable(), std::string(c.reason).empty());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
  }
}

}  // namespace
