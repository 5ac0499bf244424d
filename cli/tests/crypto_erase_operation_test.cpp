// The crypto erase of a logical drive, performed on slot 1 of
// encryption-lab.json after the tool's own start-up, with the crypto
// officer logged in: what the controller is sent, in order (configuration
// sense and write, SCSI host rescan, the erase request), the bytes of each
// configuration write, and what the saved topology keeps of the drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/global_capability_mask.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/write_set_encryption_crypto_erase.h"
#include "operations/framework/bus_rescan_type.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"
#include "sim/counters.h"

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using nlohmann::json;

constexpr char kCryptoPassword[] = "Crypto#Lab1";
constexpr std::size_t kBiosDisableFlag = 73;

class CryptoEraseOperationTest : public SimulatedAppTest {
 protected:
  explicit CryptoEraseOperationTest(std::function<void(json&)> change = {})
      : SimulatedAppTest("encryption-lab.json"), m_change(std::move(change)) {}

  // Slot 1's logical drive 1 without volatile keys, so that it may be
  // erased, changed further by the test's variant.
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(std::ifstream(path));
    Drive(topology)["details"]["volatileKeyFlags"] = 0;
    if (m_change) m_change(topology);
    std::ofstream(path) << topology.dump(2);
  }
  void SetUp() override {
    SimulatedAppTest::SetUp();
    Encryption::ForgetAllLogins();
    RunCommand("controller slot=1 logicaldrive all show");
    std::string password = kCryptoPassword;
    ASSERT_TRUE(Encryption(Controller()).VerifyPassword(Encryption::kRoleCrypto, password));
    m_log = m_directory + "/commands.log";
    Sim::SetCommandLogPath(m_log);
    m_port->GetCounters().Reset();
  }
  void TearDown() override {
    Sim::SetCommandLogPath(std::string());
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
    Operations::WriteBusRescanType::SetRescanFlags(true, true);
    Encryption::ForgetAllLogins();
    SimulatedAppTest::TearDown();
  }

  static json& Drive(json& topology) { return topology["controllers"][0]["arrays"][0]["logicalDrives"][0]; }
  json Saved() const { return json::parse(std::ifstream(TopologyPath())); }

  Handle Controller() {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "CVXLAB000001"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Handle LogicalDrive(int number) {
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Core::OperationReturn Erase() {
    return LogicalDrive(0)->Perform(
        Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteSetEncryptionCryptoErase()));
  }

  // What the operation sent, from the command log: the configuration
  // senses and writes, the encryption writes (by function) and the host
  // rescans, in order.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line);
      if (entry.contains("hostRescan")) {
        steps.push_back("rescan");
        continue;
      }
      const std::string cdb = entry.value("cdb", "");
      if (cdb.size() < 14) continue;
      const std::string opcode = cdb.substr(12, 2);
      if (opcode == "50" || opcode == "51") steps.push_back(opcode);
      if (opcode == "1E" && cdb.compare(0, 2, "27") == 0) steps.push_back("1E/" + std::to_string(std::stoi(cdb.substr(10, 2), nullptr, 16)));
    }
    return steps;
  }
  // The data of the commands sent with that CDB opcode (byte 6), in order.
  std::vector<std::vector<std::uint8_t>> DataOf(std::uint8_t opcode) const {
    std::vector<std::vector<std::uint8_t>> data;
    for (const auto& sent : m_port->GetCounters().SentCdbs())
      if (sent.cdb.size() > 6 && sent.cdb[6] == opcode && !sent.toDevice) data.push_back(sent.dataOut);
    return data;
  }
  static std::uint32_t U32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
  }

  std::function<void(json&)> m_change;
  std::string m_log;
};

const std::vector<std::string> kWholeErase = {"50", "51", "rescan", "1E/16", "50", "51", "rescan"};

TEST_F(CryptoEraseOperationTest, HidesTheDriveErasesItAndShowsItAgain) {
  const Core::OperationReturn result = Erase();
  ASSERT_TRUE(result.IsSuccess());
  EXPECT_EQ(kWholeErase, Steps());
  const auto writes = DataOf(0x51);
  ASSERT_EQ(2u, writes.size());
  EXPECT_EQ(0x02, writes[0][kBiosDisableFlag] & 0x02);
  EXPECT_EQ(0x00, writes[1][kBiosDisableFlag] & 0x02);
  // The two writes differ from each other in the hidden bit alone.
  std::vector<std::uint8_t> shown = writes[0];
  shown[kBiosDisableFlag] &= static_cast<std::uint8_t>(~0x02);
  EXPECT_EQ(shown, writes[1]);
  const auto erase = DataOf(0x1E);
  ASSERT_EQ(1u, erase.size());
  EXPECT_EQ(8u, U32(erase[0], 20));  // dwKeyType: encode discarding the data
  EXPECT_EQ(0u, U32(erase[0], 24));  // dwIndex: logical drive 1

  json saved = Saved();
  EXPECT_FALSE(Drive(saved).contains("blocks"));
  EXPECT_FALSE(Drive(saved)["details"].value("hidden", false));
  EXPECT_EQ(json({{"8", 1}}), saved["controllers"][0]["information"]["encryption"]["rekeys"]);

  // The work itself is the five commands above; what deciding whether the
  // erase is offered costs on top, recorded: the filter's reads of the
  // encryption state (0x1E page 2) and all its commands.
  Sim::Counters& counters = m_port->GetCounters();
  counters.Reset();
  Operations::WriteSetEncryptionCryptoErase operation;
  operation.pFilterImpl()->Apply(LogicalDrive(0));
  RecordProperty("filterEncryptionPage2Reads", static_cast<int>(counters.EncryptionCommands(2, false)));
  RecordProperty("filterCommands", static_cast<int>(counters.TotalCommands()));
}

TEST_F(CryptoEraseOperationTest, OfflineOnlyTheEraseIsSentAndWithoutBusRescansNoRescan) {
  Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = true;
  ASSERT_TRUE(Erase().IsSuccess());
  EXPECT_EQ(std::vector<std::string>({"1E/16"}), Steps());

  Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
  Operations::WriteBusRescanType::SetRescanFlags(false, false);
  std::filesystem::remove(m_log);
  ASSERT_TRUE(Erase().IsSuccess());
  EXPECT_EQ(std::vector<std::string>({"50", "51", "1E/16", "50", "51"}), Steps());
}

class CryptoEraseOfAHiddenDriveTest : public CryptoEraseOperationTest {
 protected:
  CryptoEraseOfAHiddenDriveTest()
      : CryptoEraseOperationTest([](json& topology) { Drive(topology)["details"]["hidden"] = true; }) {}
};

TEST_F(CryptoEraseOfAHiddenDriveTest, ADriveHiddenBeforeIsShownOnceErased) {
  ASSERT_TRUE(Erase().IsSuccess());
  EXPECT_EQ(kWholeErase, Steps());
  const auto writes = DataOf(0x51);
  ASSERT_EQ(2u, writes.size());
  EXPECT_EQ(0x02, writes[0][kBiosDisableFlag] & 0x02);
  EXPECT_EQ(0x00, writes[1][kBiosDisableFlag] & 0x02);
  json saved = Saved();
  EXPECT_FALSE(Drive(saved)["details"].value("hidden", false));
  EXPECT_FALSE(Drive(saved).contains("blocks"));
}

class CryptoEraseRefusedTest : public CryptoEraseOperationTest {
 protected:
  CryptoEraseRefusedTest()
      : CryptoEraseOperationTest([](json& topology) {
          topology["controllers"][0]["information"]["encryption"]["abortedFunctions"] = {16};
        }) {}
};

TEST_F(CryptoEraseRefusedTest, ARefusedEraseLeavesTheDriveHiddenKeepsItsDataAndFails) {
  json before = Saved();
  const std::string blocks = Drive(before)["blocks"].dump();
  ASSERT_NE("null", blocks);
  const Core::OperationReturn result = Erase();
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_FAILURE));
  // The hide stays: nothing is written after the refused erase.
  EXPECT_EQ(std::vector<std::string>({"50", "51", "rescan", "1E/16"}), Steps());
  const auto writes = DataOf(0x51);
  ASSERT_EQ(1u, writes.size());
  EXPECT_EQ(0x02, writes[0][kBiosDisableFlag] & 0x02);
  json saved = Saved();
  EXPECT_TRUE(Drive(saved)["details"].value("hidden", false));
  EXPECT_EQ(blocks, Drive(saved)["blocks"].dump());
}

// Slot 1's crypto officer without the right to rekey: the missing right is
// reported for a drive nothing else refuses, and its advice stays beside a
// later refusal of the drive's own key state.
class CryptoEraseWithoutTheRekeyRightTest : public CryptoEraseOperationTest {
 protected:
  CryptoEraseWithoutTheRekeyRightTest()
      : CryptoEraseOperationTest([](json& topology) {
          topology["controllers"][0]["information"]["encryption"]["roles"][0]["capabilities"] = "0xFFFFBF";
          // Array B's first drive encrypted, its keys volatile and backed up.
          topology["controllers"][0]["arrays"][1]["logicalDrives"][0]["details"] = {{"encryptionFlags", 1},
                                                                                      {"volatileKeyFlags", 3}};
        }) {}
};

TEST_F(CryptoEraseWithoutTheRekeyRightTest, TheMissingRightAndItsAdviceAreReported) {
  const std::string advice = "Logout and then log back in as the CRYPTO user";
  const struct {
    const char* name;
    int number;
    const char* reason;
    const char* comment;
  } cases[] = {
      {"stored keys", 0, "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE",
       "The logged in user does not have the ability to run the requested operation - ENCRYPTION_ROLE_ATTRIBUTES"},
      {"volatile keys", 1, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "Volume has volatile keys enabled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Operations::WriteSetEncryptionCryptoErase operation;
    const Core::FilterReturn result = operation.pFilterImpl()->Apply(LogicalDrive(c.number));
    EXPECT_FALSE(result.IsAvailable());
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_EQ(c.comment, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
    EXPECT_EQ(advice, result.GetValueFor(Core::FilterReturn::kFixAdviceName));
  }
}

}  // namespace
