// The raw pass-through operations as code inside the started application
// performs them on a copy of a bundled topology: controller commands and
// SCSI requests on single-controller.json, SAS management requests on the
// aacraid adapter's expander of hba-and-aacraid.json. What reached the
// simulated controller is read from its command log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/scsi_basic_commands.h"
#include "command/smp_command.h"
#include "core/device_finder.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/raw_bmic_command.h"
#include "operations/config/raw_scsi_command.h"
#include "operations/config/send_ata_command.h"
#include "operations/config/send_smp_command.h"
#include "sal/sal_globals.h"
#include "schema/expander.h"
#include "sim/command_log.h"
#include "sysmod/device_address.h"
#include "sysmod/requests.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using Operation = Common::shared_ptr<Core::DeviceOperation>;
namespace Cmd = Interface::SysMod::Command;

constexpr std::uint8_t kIdentifyController = 0x11;

class RawPassThroughTest : public SimulatedAppTest {
 protected:
  explicit RawPassThroughTest(const char* topology = "single-controller.json", nlohmann::json fault = nullptr)
      : SimulatedAppTest(topology), m_fault(std::move(fault)) {}

  // A fault of the first controller, on a command that discovery does not
  // send, so that it waits for the test's own request.
  void PrepareTopology(const std::string& path) override {
    if (m_fault.is_null()) return;
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(path));
    topology["controllers"][0]["faults"].push_back(m_fault);
    std::ofstream(path) << topology.dump();
  }

  void SetUp() override {
    SimulatedAppTest::SetUp();
    m_log = m_directory + "/commands.log";
    RunCommand("controller all show config");
  }
  void TearDown() override {
    Sim::SetCommandLogPath("");
    SimulatedAppTest::TearDown();
  }

  static Handle Find(const char* type, const char* serial = nullptr) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    if (serial != nullptr) finder.AddCriterion(Core::Attribute("ATTR_NAME_SERIAL_NUMBER", serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  static Handle Controller() { return Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"); }

  template <typename T>
  static void Set(const Operation& operation, const char* name, T value) {
    Core::SetExplicitArgument(*operation, name, Core::AttributeValue::Of<T>(value));
  }

  // Performs the operation on device with the command log on.
  Core::OperationReturn Perform(const Handle& device, const Operation& operation) {
    std::ofstream(m_log, std::ios::trunc).close();
    Sim::SetCommandLogPath(m_log);
    const Core::OperationReturn result = device->Perform(operation);
    Sim::SetCommandLogPath("");
    return result;
  }
  // The CDBs the last Perform sent, as hex digits.
  std::vector<std::string> Sent() const {
    std::vector<std::string> cdbs;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json entry = nlohmann::json::parse(line);
      if (entry.contains("cdb")) cdbs.push_back(entry["cdb"]);
    }
    return cdbs;
  }
  // How many of them carried controller command opcode.
  int ControllerCommands(std::uint8_t opcode) const {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", opcode);
    int count = 0;
    for (const std::string& cdb : Sent())
      if ((cdb.compare(0, 2, "26") == 0 || cdb.compare(0, 2, "27") == 0) && cdb.compare(12, 2, text) == 0) ++count;
    return count;
  }

  nlohmann::json m_fault;
  std::string m_log;
};

// The board power read: discovery leaves it alone.
constexpr std::uint8_t kBoardPower = 0xED;

// A data-in request of the identify command with buffers of its own.
struct IdentifyRequest {
  explicit IdentifyRequest(std::uint8_t opcode = kIdentifyController) : data(512, 0), sense(32, 0) {
    std::memset(&request, 0, sizeof request);
    request.direction = Cmd::kDirectionIn;
    request.opcode = opcode;
    request.buffer = data.data();
    request.length = static_cast<std::uint32_t>(data.size());
    request.sense = sense.data();
    request.senseLength = static_cast<std::uint32_t>(sense.size());
  }
  Cmd::BMICRequest request;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> sense;
};

bool AllZero(const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t b : bytes)
    if (b != 0) return false;
  return true;
}

TEST_F(RawPassThroughTest, ACommandObjectCountsOnlyStoredAsTheBaseClass) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  SenseControllerCommand<IdentifyControllerTrait> identify;

  Operation read(new Operations::ReadBMICCommand());
  Set<SenseControllerCommand<IdentifyControllerTrait>*>(read, "ATTR_NAME_BMIC_COMMAND", &identify);
  EXPECT_EQ(Perform(controller, read).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
  EXPECT_TRUE(Sent().empty());

  Set<BmicCommand*>(read, "ATTR_NAME_BMIC_COMMAND", &identify);
  EXPECT_TRUE(Perform(controller, read).IsSuccess());
  EXPECT_NE(identify.GetBytes()[0], 0) << "the configured logical drive count";

  // With both arguments the write sends the command, not the request.
  Operation write(new Operations::WriteBMICCommand());
  IdentifyRequest other;
  other.request.opcode = 0x64;
  Set<BmicCommand*>(write, "ATTR_NAME_BMIC_COMMAND", &identify);
  Set<Cmd::BMICRequest*>(write, "ATTR_NAME_BMIC_REQUEST", &other.request);
  EXPECT_TRUE(Perform(controller, write).IsSuccess());
  EXPECT_EQ(ControllerCommands(0x64), 0);
  EXPECT_TRUE(AllZero(other.data));
}

// A data-in request goes through the read cache as any controller command
// does: repeated with nothing changed between, it is answered from there;
// after a request of another direction it reaches the controller again.
TEST_F(RawPassThroughTest, ARequestGoesThroughTheReadCacheAndStaysAsTheCallerFilledIt) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  IdentifyRequest raw;
  const Cmd::BMICRequest before = raw.request;
  auto send = [&](Cmd::BMICRequest& request) {
    Operation write(new Operations::WriteBMICCommand());
    Set<Cmd::BMICRequest*>(write, "ATTR_NAME_BMIC_REQUEST", &request);
    return Perform(controller, write);
  };
  ASSERT_TRUE(send(raw.request).IsSuccess());
  const std::vector<std::uint8_t> first = raw.data;
  EXPECT_FALSE(AllZero(first));

  std::fill(raw.data.begin(), raw.data.end(), 0);
  ASSERT_TRUE(send(raw.request).IsSuccess());
  EXPECT_EQ(ControllerCommands(kIdentifyController), 0) << "answered from the read cache";
  EXPECT_EQ(raw.data, first);

  IdentifyRequest noData(kBoardPower);
  noData.request.direction = Cmd::kDirectionNone;
  noData.request.buffer = nullptr;
  noData.request.length = 0;
  send(noData.request);
  ASSERT_TRUE(send(raw.request).IsSuccess());
  EXPECT_EQ(ControllerCommands(kIdentifyController), 1) << "the cache was emptied by the request between";
  EXPECT_EQ(std::memcmp(&before, &raw.request, sizeof before), 0);
}

class UnitAttentionTest : public RawPassThroughTest {
 protected:
  UnitAttentionTest() : RawPassThroughTest("single-controller.json", {{"opcode", "0xED"}, {"unitAttention", 3}}) {}
};

TEST_F(UnitAttentionTest, UnitAttentionsAreSentAgain) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  IdentifyRequest raw(kBoardPower);
  Operation write(new Operations::WriteBMICCommand());
  Set<Cmd::BMICRequest*>(write, "ATTR_NAME_BMIC_REQUEST", &raw.request);
  EXPECT_TRUE(Perform(controller, write).IsSuccess());
  EXPECT_EQ(ControllerCommands(kBoardPower), 4);
}

class RefusedCommandTest : public RawPassThroughTest {
 protected:
  RefusedCommandTest()
      : RawPassThroughTest("single-controller.json",
                           {{"opcode", "0xED"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}) {}
};

// The controller refuses the command with CHECK CONDITION: the failure is
// recorded whatever sense buffer the caller gave, and the caller's buffer
// receives as much of the sense data as it holds.
TEST_F(RefusedCommandTest, AFailedRequestIsRecordedWithAnySenseBuffer) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const std::uint32_t senseLengths[] = {0, 3, 32};
  for (std::uint32_t length : senseLengths) {
    SCOPED_TRACE(length);
    IdentifyRequest raw(kBoardPower);
    raw.sense.assign(length, 0);
    raw.request.sense = length == 0 ? nullptr : raw.sense.data();
    raw.request.senseLength = length;
    Operation write(new Operations::WriteBMICCommand());
    Set<Cmd::BMICRequest*>(write, "ATTR_NAME_BMIC_REQUEST", &raw.request);
    const Core::OperationReturn result = Perform(controller, write);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
    if (length >= 3) {
      EXPECT_EQ(raw.sense[2] & 0x0F, 5);
    }
    EXPECT_EQ(ControllerCommands(kBoardPower), 1);
  }
}

TEST_F(RawPassThroughTest, UnusableControllerRequestsSendNothing) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const struct {
    const char* label;
    bool read;
    Cmd::BMICRequest* request;  // null: no request argument
    const char* status;
  } cases[] = {
      {"read without a command", true, nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING"},
      {"write without anything", false, nullptr, "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Operation operation(c.read ? static_cast<Core::DeviceOperation*>(new Operations::ReadBMICCommand())
                               : new Operations::WriteBMICCommand());
    if (c.request != nullptr) Set<Cmd::BMICRequest*>(operation, "ATTR_NAME_BMIC_REQUEST", c.request);
    const Core::OperationReturn result = Perform(controller, operation);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BMIC_COMMAND");
    EXPECT_TRUE(Sent().empty());
  }
  Operation write(new Operations::WriteBMICCommand());
  Set<Cmd::BMICRequest*>(write, "ATTR_NAME_BMIC_REQUEST", nullptr);
  EXPECT_EQ(Perform(controller, write).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
  EXPECT_TRUE(Sent().empty());
}

// Any other controller request goes out as the caller filled it in: a
// direction outside the defined ones and a data length without a buffer
// reach the transport, which carries them or fails them; the failure is
// recorded, never an argument refusal.
TEST_F(RawPassThroughTest, ControllerRequestsGoOutAsGiven) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const struct {
    const char* label;
    std::uint32_t direction;
    bool buffer;
    const char* status;
    int sent;  // identify commands that reached the controller
  } cases[] = {
      {"a direction outside the defined ones", 7, true, "ATTR_VALUE_STATUS_FAILURE", 1},
      {"length without a buffer", Cmd::kDirectionIn, false, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    IdentifyRequest identify;
    identify.request.direction = c.direction;
    if (!c.buffer) identify.request.buffer = nullptr;
    Operation write(new Operations::WriteBMICCommand());
    Set<Cmd::BMICRequest*>(write, "ATTR_NAME_BMIC_REQUEST", &identify.request);
    const Core::OperationReturn result = Perform(controller, write);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_ARGUMENT_NAME"));
    EXPECT_EQ(ControllerCommands(kIdentifyController), c.sent);
  }
}

// A SCSI request with its own buffers.
struct ScsiRequest {
  ScsiRequest(std::vector<std::uint8_t> c, std::size_t length) : cdb(std::move(c)), data(length, 0), sense(32, 0) {
    std::memset(&request, 0, sizeof request);
    request.direction = Cmd::kDirectionIn;
    request.cdb = cdb.data();
    request.cdbLength = static_cast<std::uint8_t>(cdb.size());
    request.buffer = data.data();
    request.length = static_cast<std::uint32_t>(data.size());
    request.sense = sense.data();
    request.senseLength = static_cast<std::uint32_t>(sense.size());
  }
  std::vector<std::uint8_t> cdb;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> sense;
  Cmd::SCSIRequest request;
};

TEST_F(RawPassThroughTest, ScsiRequestsToADrive) {
  const Handle drive = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "CVXD00000001");
  ASSERT_TRUE(drive);
  ScsiRequest inquiry({0x12, 0, 0, 0, 36, 0}, 36);
  const Cmd::SCSIRequest before = inquiry.request;
  Operation write(new Operations::WriteSCSICommand());
  Set<Cmd::SCSIRequest*>(write, "ATTR_NAME_SCSI_REQUEST", &inquiry.request);
  EXPECT_TRUE(Perform(drive, write).IsSuccess());
  EXPECT_EQ(std::string(inquiry.data.begin() + 8, inquiry.data.begin() + 14), "CORVEX");
  EXPECT_EQ(std::memcmp(&before, &inquiry.request, sizeof before), 0);
  EXPECT_EQ(Sent().size(), 1u);
  // Asked again, the same question is answered from the read cache.
  std::fill(inquiry.data.begin(), inquiry.data.end(), 0);
  Operation again(new Operations::WriteSCSICommand());
  Set<Cmd::SCSIRequest*>(again, "ATTR_NAME_SCSI_REQUEST", &inquiry.request);
  EXPECT_TRUE(Perform(drive, again).IsSuccess());
  EXPECT_EQ(std::string(inquiry.data.begin() + 8, inquiry.data.begin() + 14), "CORVEX");
  EXPECT_TRUE(Sent().empty());

  // An opcode the drive does not know: its sense lands in the caller's
  // buffer, the result carries the decoded fields.
  ScsiRequest unknown({0xE7, 0, 0, 0, 0, 0}, 0);
  unknown.request.direction = Cmd::kDirectionNone;
  unknown.request.buffer = nullptr;
  Operation refused(new Operations::WriteSCSICommand());
  Set<Cmd::SCSIRequest*>(refused, "ATTR_NAME_SCSI_REQUEST", &unknown.request);
  const Core::OperationReturn result = Perform(drive, refused);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(unknown.sense[2] & 0x0F, 5);
  for (const char* name : {"ATTR_NAME_SCSI_COMMAND_STATUS", "ATTR_NAME_SCSI_STATUS", "ATTR_NAME_SCSI_SENSE_KEY",
                           "ATTR_NAME_SCSI_ASC", "ATTR_NAME_SCSI_ASCQ"})
    EXPECT_TRUE(result.HasAttribute(name)) << name;
  EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
  EXPECT_EQ(unknown.request.scsiStatus, 0) << "the caller's block shows no status";
  const std::string asc = result.GetValueFor("ATTR_NAME_SCSI_ASC");
  EXPECT_EQ(asc, std::to_string(unknown.sense[12]));
  EXPECT_NE(asc, "0");
  // Without a sense buffer of the caller's, or with one too short for the
  // ASC, the failure is recorded whole; a short buffer gets what it holds.
  const struct {
    const char* label;
    std::size_t length;
  } buffers[] = {{"no sense buffer", 0}, {"8-byte sense buffer", 8}};
  for (const auto& b : buffers) {
    SCOPED_TRACE(b.label);
    std::vector<std::uint8_t> sense(b.length, 0);
    unknown.request.sense = b.length == 0 ? nullptr : sense.data();
    unknown.request.senseLength = static_cast<std::uint32_t>(b.length);
    Operation senseless(new Operations::WriteSCSICommand());
    Set<Cmd::SCSIRequest*>(senseless, "ATTR_NAME_SCSI_REQUEST", &unknown.request);
    const Core::OperationReturn recorded = Perform(drive, senseless);
    EXPECT_FALSE(recorded.IsSuccess());
    EXPECT_EQ(recorded.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(recorded.GetValueFor("ATTR_NAME_SCSI_ASC"), asc);
    if (b.length != 0) {
      EXPECT_EQ(sense[0], 0x70);
      EXPECT_EQ(sense[2] & 0x0F, 5);
    }
  }
}

// With a request and a command object the write sends the request only.
TEST_F(RawPassThroughTest, AScsiWriteWithBothArgumentsSendsTheRequest) {
  const Handle drive = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "CVXD00000001");
  ASSERT_TRUE(drive);
  ScsiRequest inquiry({0x12, 0, 0, 0, 36, 0}, 36);
  TestUnitReady ignored;
  Operation write(new Operations::WriteSCSICommand());
  Set<Cmd::SCSIRequest*>(write, "ATTR_NAME_SCSI_REQUEST", &inquiry.request);
  Set<ScsiCommand*>(write, "ATTR_NAME_SCSI_COMMAND", &ignored);
  EXPECT_TRUE(Perform(drive, write).IsSuccess());
  EXPECT_EQ(Sent(), std::vector<std::string>{"120000002400"});
}

TEST_F(RawPassThroughTest, UnusableScsiRequestsSendNothing) {
  const Handle drive = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "CVXD00000001");
  ASSERT_TRUE(drive);
  ScsiRequest noCdb({0x12, 0, 0, 0, 36, 0}, 36);
  noCdb.request.cdb = nullptr;
  ScsiRequest longCdb(std::vector<std::uint8_t>(17, 0), 36);
  const struct {
    const char* label;
    bool read;
    Cmd::SCSIRequest* request;
    const char* status;
    const char* argument;
  } cases[] = {
      {"read without a command", true, nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_SCSI_COMMAND"},
      {"write without anything", false, nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_SCSI_COMMAND"},
      {"no CDB", false, &noCdb.request, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_REQUEST"},
      {"CDB of 17 bytes", false, &longCdb.request, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_REQUEST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Operation operation(c.read ? static_cast<Core::DeviceOperation*>(new Operations::ReadSCSICommand())
                               : new Operations::WriteSCSICommand());
    if (c.request != nullptr) Set<Cmd::SCSIRequest*>(operation, "ATTR_NAME_SCSI_REQUEST", c.request);
    const Core::OperationReturn result = Perform(drive, operation);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument);
    EXPECT_TRUE(Sent().empty());
  }
}

// Any other request goes out as the caller filled it in: a direction of
// both ways, a controller message's direction, a data length without a
// buffer and an empty CDB all reach the transport, which carries them or
// fails them; the failure is recorded, never an argument refusal.
TEST_F(RawPassThroughTest, ScsiRequestsGoOutAsGiven) {
  const Handle drive = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "CVXD00000001");
  ASSERT_TRUE(drive);
  const struct {
    const char* label;
    std::uint32_t direction;
    bool buffer;
    std::uint8_t cdbLength;
    const char* status;
    std::vector<std::string> sent;
  } cases[] = {
      {"both directions", Cmd::kDirectionInOut, true, 6, "ATTR_VALUE_STATUS_SUCCESS", {"120000002400"}},
      {"a controller message", Cmd::kDirectionMessageRead, true, 6, "ATTR_VALUE_STATUS_FAILURE", {}},
      {"length without a buffer", Cmd::kDirectionIn, false, 6, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", {}},
      {"CDB of no bytes", Cmd::kDirectionIn, true, 0, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScsiRequest inquiry({0x12, 0, 0, 0, 36, 0}, 36);
    inquiry.request.direction = c.direction;
    if (!c.buffer) inquiry.request.buffer = nullptr;
    inquiry.request.cdbLength = c.cdbLength;
    Operation write(new Operations::WriteSCSICommand());
    Set<Cmd::SCSIRequest*>(write, "ATTR_NAME_SCSI_REQUEST", &inquiry.request);
    const Core::OperationReturn result = Perform(drive, write);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_ARGUMENT_NAME"));
    EXPECT_EQ(Sent(), c.sent);
  }
}

// An array has no SCSI transport: neither operation is offered there, and
// performed anyway they send nothing and answer success.
TEST_F(RawPassThroughTest, DevicesWithoutTheTransport) {
  const Handle array = Find("ATTR_VALUE_TYPE_ARRAY");
  ASSERT_TRUE(array);
  ScsiRequest inquiry({0x12, 0, 0, 0, 36, 0}, 36);
  Operation write(new Operations::WriteSCSICommand());
  const Core::FilterReturn offer = write->pFilter()->Apply(array);
  EXPECT_FALSE(offer.IsAvailable());
  EXPECT_EQ(offer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE");
  Set<Cmd::SCSIRequest*>(write, "ATTR_NAME_SCSI_REQUEST", &inquiry.request);
  TestUnitReady object;
  Operation read(new Operations::ReadSCSICommand());
  Set<ScsiCommand*>(read, "ATTR_NAME_SCSI_COMMAND", &object);
  for (const Operation& operation : {write, read}) {
    const Core::OperationReturn result = Perform(array, operation);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_TRUE(Sent().empty());
  }

  Operation bmicRead(new Operations::ReadBMICCommand());
  const Core::FilterReturn bmic = bmicRead->pFilter()->Apply(Controller());
  EXPECT_TRUE(bmic.IsAvailable());

  // The module root has no controller transport, an array no ATA
  // transport: performed there anyway, the controller commands send
  // nothing and answer success, the ATA command answers NOT_SUPPORTED, none
  // with a reason.
  const Handle root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  EXPECT_FALSE(bmicRead->pFilter()->Apply(root).IsAvailable());
  SenseControllerCommand<IdentifyControllerTrait> identify;
  Set<BmicCommand*>(bmicRead, "ATTR_NAME_BMIC_COMMAND", &identify);
  IdentifyRequest request;
  Operation bmicWrite(new Operations::WriteBMICCommand());
  Set<Cmd::BMICRequest*>(bmicWrite, "ATTR_NAME_BMIC_REQUEST", &request.request);
  std::vector<std::uint8_t> data(512, 0);
  Cmd::ATARequest ata;
  std::memset(&ata, 0, sizeof ata);
  ata.direction = Cmd::kDirectionIn;
  ata.command = 0xEC;  // IDENTIFY DEVICE
  ata.buffer = data.data();
  ata.length = static_cast<std::uint32_t>(data.size());
  Operation ataSend(new Operations::SendATACommand());
  Set<Cmd::ATARequest*>(ataSend, "ATTR_NAME_ATA_REQUEST", &ata);
  const struct {
    const char* label;
    Handle device;
    Operation operation;
    const char* status;
  } others[] = {{"controller command", root, bmicRead, "ATTR_VALUE_STATUS_SUCCESS"},
                {"controller request", root, bmicWrite, "ATTR_VALUE_STATUS_SUCCESS"},
                {"ATA request", array, ataSend, "ATTR_VALUE_STATUS_NOT_SUPPORTED"}};
  for (const auto& c : others) {
    SCOPED_TRACE(c.label);
    const Core::OperationReturn result = Perform(c.device, c.operation);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_TRUE(Sent().empty());
  }
}

// An ATA request goes out as the caller filled it in, as the controller
// and SCSI requests do: a direction outside the defined ones, a message
// direction and data without a buffer reach the transport, which carries
// them or fails them; the failure is recorded, never an argument refusal.
TEST_F(RawPassThroughTest, AtaRequestsGoOutAsGiven) {
  const Handle drive = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
  ASSERT_TRUE(drive);
  std::vector<std::uint8_t> data(512, 0);
  const struct {
    const char* name;
    std::uint32_t direction;
    bool buffer;
    std::size_t sent;
  } cases[] = {
      {"a direction outside the defined ones", 7, true, 1},
      {"a message direction", Cmd::kDirectionMessageRead, true, 0},
      {"data without a buffer", Cmd::kDirectionIn, false, 0},
  };
  for (const auto& c : cases) {
    Cmd::ATARequest request;
    std::memset(&request, 0, sizeof request);
    request.direction = c.direction;
    request.command = 0xEC;  // IDENTIFY DEVICE
    request.buffer = c.buffer ? data.data() : nullptr;
    request.length = 512;
    Operation send(new Operations::SendATACommand());
    Set<Cmd::ATARequest*>(send, "ATTR_NAME_ATA_REQUEST", &request);
    const Core::OperationReturn result = Perform(drive, send);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE") << c.name;
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_ARGUMENT_NAME")) << c.name;
    EXPECT_EQ(Sent().size(), c.sent) << c.name;
  }
}

class RawSmpTest : public RawPassThroughTest {
 protected:
  RawSmpTest() : RawPassThroughTest("hba-and-aacraid.json") {}

 public:
  // The expander behind the aacraid adapter; discovery makes no device of
  // it, so the test does.
  static Handle AacraidExpander() {
    using namespace Core::SysMod;
    // Each field is constructed in place rather than assigned into an
    // empty string, which GCC's restrict check misreads.
    AddressFields fields;
    const std::pair<std::size_t, std::string> values[] = {{kFieldNodePath, "/dev/aac0"},
                                                          {kFieldTransportMode, "1"},
                                                          {kFieldProtocolAddress, "KVSI:0000000000000000"},
                                                          {kFieldSecondAddress, "SCSI:0:1:0"},
                                                          {kFieldDeviceKind, kKindExpander}};
    for (const auto& [field, value] : values) fields[field] = std::string(value);
    return Handle(new Schema::Expander(JoinDeviceAddress(fields)));
  }
};

struct ReportGeneral {
  ReportGeneral() {
    std::memset(&request, 0, sizeof request);
    const std::uint8_t sas[8] = {0x50, 0x06, 0x05, 0xB0, 0x00, 0xDD, 0x00, 0x00};
    std::memcpy(request.sasAddress, sas, 8);
    request.frameType = 0x40;
    request.function = 0x00;
    request.buffer = buffer;
    request.responseBufferLength = sizeof buffer;
  }
  std::uint8_t buffer[1016] = {};
  Cmd::SMPRequest request;
};

TEST_F(RawSmpTest, ReportGeneralThroughTheAacraidAdapter) {
  const Handle expander = AacraidExpander();
  Operation send(new Operations::SendSMPCommand());
  EXPECT_TRUE(send->pFilter()->Apply(expander).IsAvailable());

  ReportGeneral general;
  Set<Cmd::SMPRequest*>(send, "ATTR_NAME_SMP_REQUEST", &general.request);
  EXPECT_TRUE(expander->Perform(send).IsSuccess());
  EXPECT_EQ(general.request.frameType, 0x41);
  EXPECT_EQ(general.request.functionResult, 0);
  EXPECT_EQ(general.request.responseLength, 6);
  EXPECT_EQ(general.buffer[9 - 4], 12) << "the expander's phy count";

  // A destination the adapter does not know: the adapter answers with a
  // function result of its own, which comes back with the header bytes.
  ReportGeneral nowhere;
  nowhere.request.sasAddress[7] = 0x77;
  nowhere.request.status = 0xABCD;
  Operation again(new Operations::SendSMPCommand());
  Set<Cmd::SMPRequest*>(again, "ATTR_NAME_SMP_REQUEST", &nowhere.request);
  EXPECT_TRUE(expander->Perform(again).IsSuccess());
  EXPECT_EQ(nowhere.request.functionResult, 0x10);
  EXPECT_EQ(nowhere.request.status, 0xABCDu) << "only the four header bytes are written back";
}

// An expander behind a Corvex controller is reached through the
// controller, never directly: SMP is not for it.
class CorvexExpanderTest : public RawPassThroughTest {
 protected:
  CorvexExpanderTest() : RawPassThroughTest("enclosures.json") {}
};

TEST_F(CorvexExpanderTest, SmpIsNotApplicable) {
  const Handle expander = Find("ATTR_VALUE_TYPE_EXPANDER");
  ASSERT_TRUE(expander);
  Operation send(new Operations::SendSMPCommand());
  const Core::FilterReturn offer = send->pFilter()->Apply(expander);
  EXPECT_FALSE(offer.IsAvailable());
  EXPECT_EQ(offer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

TEST_F(RawSmpTest, UsableArgumentsOnly) {
  Operation send(new Operations::SendSMPCommand());
  const Handle expander = AacraidExpander();
  EXPECT_EQ(expander->Perform(send).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
  ReportGeneral noBuffer;
  noBuffer.request.buffer = nullptr;
  Set<Cmd::SMPRequest*>(send, "ATTR_NAME_SMP_REQUEST", &noBuffer.request);
  // A response length without a buffer is sent all the same: the answer's
  // header comes back into the request, its data goes nowhere.
  EXPECT_EQ(expander->Perform(send).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
  EXPECT_EQ(noBuffer.request.frameType, 0x41);
  EXPECT_EQ(noBuffer.request.responseLength, 6);

  // A command object.
  class ReportGeneralCommand : public SMPCommand {
   public:
    explicit ReportGeneralCommand(std::uint8_t* buffer) {
      const std::uint8_t sas[8] = {0x50, 0x06, 0x05, 0xB0, 0x00, 0xDD, 0x00, 0x00};
      std::memcpy(m_request.sasAddress, sas, 8);
      m_request.frameType = 0x40;
      m_request.buffer = buffer;
      m_request.responseBufferLength = 1016;
    }
  };
  std::uint8_t buffer[1016] = {};
  ReportGeneralCommand command(buffer);
  Operation viaCommand(new Operations::SendSMPCommand());
  Set<SMPCommand*>(viaCommand, "ATTR_NAME_SMP_COMMAND", &command);
  EXPECT_TRUE(expander->Perform(viaCommand).IsSuccess());
  EXPECT_EQ(buffer[9 - 4], 12);

  // With both arguments only the request is sent.
  std::uint8_t untouched[1016] = {};
  ReportGeneralCommand other(untouched);
  ReportGeneral general;
  Operation both(new Operations::SendSMPCommand());
  Set<Cmd::SMPRequest*>(both, "ATTR_NAME_SMP_REQUEST", &general.request);
  Set<SMPCommand*>(both, "ATTR_NAME_SMP_COMMAND", &other);
  EXPECT_TRUE(expander->Perform(both).IsSuccess());
  EXPECT_EQ(general.buffer[9 - 4], 12);
  EXPECT_TRUE(std::all_of(std::begin(untouched), std::end(untouched), [](std::uint8_t b) { return b == 0; }));
}

// The adapter's node does not open: the send fails, and the transport
// status stays in the operation's own copy of the request.
class UnreachableSmpTest : public RawPassThroughTest {
 protected:
  UnreachableSmpTest() : RawPassThroughTest("hba-and-aacraid.json") {}
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(path));
    topology["faults"].push_back({{"node", "/dev/aac0"}, {"open", "ENXIO"}});
    std::ofstream(path) << topology.dump();
  }
};

TEST_F(UnreachableSmpTest, AFailedSendIsAFailureAndLeavesTheCallersStatus) {
  Operation send(new Operations::SendSMPCommand());
  ReportGeneral general;
  general.request.status = 0xABCD;
  Set<Cmd::SMPRequest*>(send, "ATTR_NAME_SMP_REQUEST", &general.request);
  EXPECT_EQ(RawSmpTest::AacraidExpander()->Perform(send).GetValueFor("ATTR_NAME_STATUS"),
            "ATTR_VALUE_STATUS_FAILURE");
  EXPECT_EQ(general.request.status, 0xABCDu);
  EXPECT_EQ(general.request.frameType, 0x40);
}

}  // namespace
