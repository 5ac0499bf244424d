// The role-services operations on the simulated controllers of
// encryption-lab.json after the tool's own start-up: one changed bit is
// one role-services request with the matched role's own mask (a role the
// page does not list is role 65535 with mask 0), nothing is sent when
// nothing changes or an argument is refused, and the reset
// request restores the controller's masks (the topology copy written
// back). The application layer starts once per process, so the steps run
// in order in one test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "cli/words/cli_error.h"
#include "core/attributes/configmod_encryption_roles.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/write_set_encryption_roles.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

// A saved number, written as a number or, where the file has it so, as a
// "0x" hex text.
inline std::uint64_t SavedWord(const nlohmann::json& value) {
  return value.is_string() ? std::stoull(value.get<std::string>(), nullptr, 16) : value.get<std::uint64_t>();
}

namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using Arguments = std::vector<std::pair<std::string, std::string>>;

constexpr char kSetMode[] = "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_MODE";
constexpr char kSetModeTrue[] = "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_MODE_TRUE";
constexpr char kSetModeFalse[] = "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_MODE_FALSE";
constexpr char kVerify[] = "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_VERIFY_PASSWORD";
constexpr char kVerifyTrue[] = "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_VERIFY_PASSWORD_TRUE";

class EncryptionRolesOperationsTest : public SimulatedAppTest {
 protected:
  EncryptionRolesOperationsTest() : SimulatedAppTest("encryption-lab.json") {}
  void TearDown() override {
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }

  Handle Controller(const std::string& serial) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  nlohmann::json Roles(std::size_t index) const {
    std::ifstream in(TopologyPath());
    return nlohmann::json::parse(in)["controllers"][index]["information"]["encryption"]["roles"];
  }

  template <typename Operation>
  Core::OperationReturn Perform(const Handle& controller, const Arguments& arguments) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operation());
    for (const auto& [name, value] : arguments) {
      Core::SetExplicitArgument(*operation, name, value);
    }
    return controller->Perform(operation);
  }
};

TEST_F(EncryptionRolesOperationsTest, OneChangedBitIsOneRequestAndTheResetRestoresTheMasks) {
  Sim::Counters& counters = m_port->GetCounters();
  const Handle slot2 = Controller("CVXLAB000002");
  ASSERT_TRUE(slot2);
  EXPECT_EQ("", RunCommand("controller slot=2 login user=crypto password=Crypto#Lab2"));
  ASSERT_EQ(0, CError::GetErrorCode());
  const nlohmann::json before = Roles(1);
  ASSERT_EQ("0x20C40", before[1]["capabilities"]);  // the user role: CAN_SET_MODE (0x10) clear

  // Unsent: a role the page does not list with no capability set TRUE, a
  // value shorter than four characters (refused), and arguments that only
  // repeat the present state (a text not ending in "TRUE" clears).
  const struct {
    Arguments arguments;
    const char* status;
  } unsent[] = {
      {{{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "admin"}}, Ret::ATTR_VALUE_STATUS_SUCCESS},
      {{{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "admin"}, {kSetMode, kSetModeFalse}},
       Ret::ATTR_VALUE_STATUS_SUCCESS},
      {{{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "user"}, {kSetMode, "ATTR_VALUE_MAYBE_TRUE_"}},
       Ret::ATTR_VALUE_STATUS_SUCCESS},
      {{{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "user"}, {kSetMode, "TRU"}},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {{{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "user"}}, Ret::ATTR_VALUE_STATUS_SUCCESS},
      {{{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "user"}, {kSetMode, kSetModeFalse}, {kVerify, kVerifyTrue}},
       Ret::ATTR_VALUE_STATUS_SUCCESS},
  };
  for (const auto& c : unsent) {
    counters.Reset();
    const Core::OperationReturn result = Perform<Operations::WriteSetEncryptionManageUser>(slot2, c.arguments);
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, c.status)) << c.arguments.back().second;
    EXPECT_EQ(0u, counters.EncryptionCommands(32, true)) << c.arguments.back().second;
  }
  EXPECT_EQ(before, Roles(1));

  // A role the page does not list, with a bit set TRUE: one request naming
  // role 65535 with exactly that bit; the controller refuses it.
  counters.Reset();
  EXPECT_FALSE(Perform<Operations::WriteSetEncryptionManageUser>(
                   slot2, {{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "admin"}, {kSetMode, kSetModeTrue}})
                   .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(32, true));
  std::vector<std::uint8_t> request;
  for (const Sim::Counters::SentCdb& sent : counters.SentCdbs())
    if (sent.cdb.size() > 6 && sent.cdb[0] == 0x27 && sent.cdb[6] == 0x1E) request = sent.dataOut;
  ASSERT_GE(request.size(), 28u);
  EXPECT_EQ((std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0}), std::vector<std::uint8_t>(request.begin() + 20, request.begin() + 24));
  EXPECT_EQ((std::vector<std::uint8_t>{0x10, 0, 0, 0}), std::vector<std::uint8_t>(request.begin() + 24, request.begin() + 28));
  EXPECT_EQ(before, Roles(1));

  // One bit on: one request, the user role's own mask with that bit.
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionManageUser>(
                  slot2, {{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "user"}, {kSetMode, kSetModeTrue}})
                  .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(32, true));
  EXPECT_EQ(0x20C50u, static_cast<unsigned>(SavedWord(Roles(1)[1]["capabilities"])));
  EXPECT_EQ(before[0], Roles(1)[0]);
  EXPECT_EQ(before[2], Roles(1)[2]);

  // Any text of four characters or more sets the bit when it ends in
  // "TRUE" and clears it otherwise: CAN_VERIFY_PASSWORD (0x400) off, then on.
  const struct {
    const char* value;
    unsigned mask;
  } texts[] = {{"ATTR_VALUE_NO", 0x20850u}, {"ATTR_VALUE_MAYBE_TRUE", 0x20C50u}};
  for (const auto& t : texts) {
    counters.Reset();
    EXPECT_TRUE(Perform<Operations::WriteSetEncryptionManageUser>(
                    slot2, {{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "user"}, {kVerify, t.value}})
                    .IsSuccess())
        << t.value;
    EXPECT_EQ(1u, counters.EncryptionCommands(32, true)) << t.value;
    EXPECT_EQ(t.mask, static_cast<unsigned>(SavedWord(Roles(1)[1]["capabilities"]))) << t.value;
  }

  // The reset: one request, the topology's masks back.
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionResetRoles>(slot2, {}).IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(33, true));
  EXPECT_EQ(before, Roles(1));
}

}  // namespace
