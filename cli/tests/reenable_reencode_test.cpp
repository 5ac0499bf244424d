// Re-enabling an encrypted logical drive that failed while it waited for
// its key, on slot 1 of encryption-lab.json after the tool's own start-up:
// logical drive 1 ("sealed") disabled by a failed expansion. With the
// crypto officer logged in the drive is re-enabled (0x52) and re-encoded
// discarding its data (encryption write 16, key type 8), then the host is
// rescanned; without a valid login the drive is re-enabled all the same
// and the re-encoding fails for the expired login.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "operations/config/write_reenable_logical_drive.h"
#include "operations/encryption/encryption.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"
#include "sim/counters.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using nlohmann::json;

constexpr char kCryptoPassword[] = "Crypto#Lab1";

class ReenableReencodeTest : public SimulatedAppTest {
 protected:
  ReenableReencodeTest() : SimulatedAppTest("encryption-lab.json") {}

  // Encrypted (flag bit 0), waiting for its key (bit 1), failed, and
  // disabled by a failed expansion.
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(std::ifstream(path));
    json& drive = Drive(topology);
    drive["status"] = 1;
    drive["details"]["encryptionFlags"] = 3;
    drive["details"]["expandFailure"] = true;
    std::ofstream(path) << topology.dump(2);
  }
  void SetUp() override {
    SimulatedAppTest::SetUp();
    Encryption::ForgetAllLogins();
    RunCommand("controller slot=1 logicaldrive all show");
    m_log = m_directory + "/commands.log";
  }
  void TearDown() override {
    Sim::SetCommandLogPath(std::string());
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
  Handle LogicalDrive() {
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "0"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  // Performs the re-enable; the commands it sent are in the log.
  Core::OperationReturn Reenable() {
    std::ofstream(m_log, std::ios::trunc).close();
    m_port->GetCounters().Reset();
    Sim::SetCommandLogPath(m_log);
    const Core::OperationReturn result = LogicalDrive()->Perform(
        Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteReenableLogicalDrive()));
    Sim::SetCommandLogPath(std::string());
    return result;
  }

  // The writes the re-enable sent (0x52, 0xE0, and the encryption writes
  // by function) and the host rescans, in order.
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
      if (cdb.size() < 14 || cdb.compare(0, 2, "27") != 0) continue;
      const std::string opcode = cdb.substr(12, 2);
      if (opcode == "52" || opcode == "E0") steps.push_back(opcode);
      if (opcode == "1E") steps.push_back("1E/" + std::to_string(std::stoi(cdb.substr(10, 2), nullptr, 16)));
    }
    return steps;
  }
  std::vector<std::vector<std::uint8_t>> EncryptionWrites() const {
    std::vector<std::vector<std::uint8_t>> data;
    for (const auto& sent : m_port->GetCounters().SentCdbs())
      if (!sent.toDevice && sent.cdb.size() > 6 && sent.cdb[0] == 0x27 && sent.cdb[6] == 0x1E)
        data.push_back(sent.dataOut);
    return data;
  }
  static std::uint32_t U32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
  }

  std::string m_log;
};

TEST_F(ReenableReencodeTest, WithTheOfficerLoggedInTheDriveIsReenabledAndReencoded) {
  ASSERT_TRUE(LogicalDrive());
  std::string password = kCryptoPassword;
  ASSERT_TRUE(Encryption(Controller()).VerifyPassword(Encryption::kRoleCrypto, password));
  const Core::OperationReturn result = Reenable();
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  EXPECT_EQ((std::vector<std::string>{"52", "1E/16", "rescan"}), Steps());
  const auto writes = EncryptionWrites();
  ASSERT_EQ(1u, writes.size());
  EXPECT_EQ(8u, U32(writes[0], 20));  // the key type: encode discarding the data
  EXPECT_EQ(0u, U32(writes[0], 24));  // logical drive 1

  json saved = Saved();
  EXPECT_FALSE(Drive(saved)["details"].value("expandFailure", false)) << Drive(saved).dump();
  EXPECT_FALSE(Drive(saved).contains("blocks")) << "the data are discarded";
  EXPECT_EQ(json({{"8", 1}}), saved["controllers"][0]["information"]["encryption"]["rekeys"]);
}

TEST_F(ReenableReencodeTest, WithoutALoginTheDriveIsReenabledAndNotReencoded) {
  ASSERT_TRUE(LogicalDrive());
  const Core::OperationReturn result = Reenable();
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT",
            result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ((std::vector<std::string>{"52"}), Steps());
  EXPECT_TRUE(EncryptionWrites().empty());

  json saved = Saved();
  EXPECT_FALSE(Drive(saved)["details"].value("expandFailure", false)) << Drive(saved).dump();
  EXPECT_TRUE(Drive(saved).contains("blocks")) << "the data are kept";
  EXPECT_EQ(json(), saved["controllers"][0]["information"]["encryption"].value("rekeys", json()));
}

}  // namespace
