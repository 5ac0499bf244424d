// What the encryption account commands and operations send to the
// simulated controllers of encryption-lab.json, counted, with the tool's
// start-up run as a command's start-up runs it. The application layer
// starts once per process, so the steps run in order in one test.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/dispatch/storage_cli.h"
#include "cli/session/interaction.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/words/cli_error.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/write_set_encryption_boot_password.h"
#include "operations/encryption/write_set_encryption_controller_password_skip.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"

namespace {

// A saved number, written as a number or, where the file has it so, as a
// "0x" hex text.
inline std::uint64_t SavedWord(const nlohmann::json& value) {
  return value.is_string() ? std::stoull(value.get<std::string>(), nullptr, 16) : value.get<std::uint64_t>();
}

namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;

// Answers every confirmation with "n".
bool Decline(VLKSCL_PRIVATE::SCLStatus, std::string&, uintptr_t&, VLKSCL_PRIVATE::SCLAbortReason& reason) {
  reason = VLKSCL_PRIVATE::kAbortUserDeclined;
  return false;
}

class EncryptionAccountOperationsTest : public SimulatedAppTest {
 protected:
  EncryptionAccountOperationsTest() : SimulatedAppTest("encryption-lab.json") {}
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }

  Handle Controller(const std::string& serial) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  nlohmann::json Engine(std::size_t index) const {
    std::ifstream in(TopologyPath());
    return nlohmann::json::parse(in)["controllers"][index]["information"]["encryption"];
  }

  template <typename Operation>
  Core::OperationReturn Perform(const Handle& controller, const char* argument, const std::string& value) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operation());
    if (argument != nullptr) {
      Core::SetExplicitArgument(*operation, argument, value);
    }
    return controller->Perform(operation);
  }
};

TEST_F(EncryptionAccountOperationsTest, WhatTheAccountStepsSend) {
  Sim::Counters& counters = m_port->GetCounters();

  // One login: one verify, and the role-page reads of the controller's
  // operation filters (recorded here so that a change shows: with the
  // boot, mode, set-up, account and recovery operations and the three mode
  // switches all registered, nine: the set-up operation's filter and the
  // three mode switches' filters check the set-mode capability of a login,
  // the recovery-parameters one its own; with the two master key name
  // operations, the foreign key import and the firmware lock registered
  // too, whose filters check their own capabilities, fourteen; with the
  // crypto erase, drive options and volatile key action filters, which
  // check the rekey and volatile-key capabilities of every drive that their
  // controller checks let through, before the drive's own state,
  // twenty-seven).
  counters.Reset();
  EXPECT_EQ("", RunCommand("controller slot=1 login user=crypto password=Crypto#Lab1"));
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_EQ(1u, counters.EncryptionCommands(20, true));
  EXPECT_EQ(27u, counters.EncryptionCommands(2, false));

  // A boot password on slot 2, then the state operation.
  EXPECT_EQ("", RunCommand("controller slot=2 setctrlpasswd spassword=Boot#Pass123 user=crypto password=Crypto#Lab2"));
  ASSERT_EQ(0, CError::GetErrorCode());
  const Handle slot2 = Controller("CVXLAB000002");
  ASSERT_TRUE(slot2);
  // A boot password the controller could only keep cut is refused unsent.
  counters.Reset();
  Core::OperationReturn tooLong = Perform<Operations::WriteSetEncryptionBootPassword>(
      slot2, Config::ATTR_NAME_NEW_PASSWORD, std::string(33, 'B') + "#1b");
  EXPECT_TRUE(tooLong.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_FAILURE));
  EXPECT_TRUE(tooLong.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                        Config::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT));
  EXPECT_EQ(0u, counters.EncryptionCommands(25, true));
  // A short one is the controller's to judge: it is sent, as typed.
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionBootPassword>(slot2, Config::ATTR_NAME_NEW_PASSWORD, "Ab1#")
                  .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(25, true));
  // The state operation: the suspend text suspends, any other text (the
  // removal's among them) resumes; each sends its one request whatever the
  // present state, and the controller judges it.
  const struct {
    std::string action;
    std::uint32_t code;  // 28 suspend, 29 resume
    bool success;
    bool suspendedAfter;
  } states[] = {
      {Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND, 28, true, true},
      {Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND, 28, false, true},
      {"ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_REMOVE", 29, true, false},
      {Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME, 29, false, false},
      {Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND, 28, true, true},
      {Config::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME, 29, true, false},
  };
  for (const auto& row : states) {
    SCOPED_TRACE(row.action);
    counters.Reset();
    EXPECT_EQ(row.success, Perform<Operations::WriteSetEncryptionEnableBootPassword>(
                               slot2, Config::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, row.action)
                               .IsSuccess());
    for (std::uint32_t code : {27u, 28u, 29u})
      EXPECT_EQ(code == row.code ? 1u : 0u, counters.EncryptionCommands(code, true)) << code;
    EXPECT_EQ(row.suspendedAfter ? 4u : 0u, static_cast<unsigned>(SavedWord(Engine(1)["bootPasswordStatus"])) & 4u);
  }

  // The skip switch: one page-1 read and one key-cache write that changes
  // dwFlags bit 1 and nothing else.
  slot2->Refresh();
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionControllerPasswordSkip>(
                  slot2, Config::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD,
                  Config::ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE)
                  .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(1, false));
  EXPECT_EQ(1u, counters.EncryptionCommands(14, true));
  const nlohmann::json cache = Engine(1);
  EXPECT_EQ(3u, static_cast<unsigned>(SavedWord(cache["kekCacheFlags"])));
  EXPECT_EQ(3u, cache["kekCacheRetryAttempts"].get<unsigned>());
  EXPECT_EQ(30u, cache["kekCacheRetryInterval"].get<unsigned>());

  // A declined warning sends no removal and is no error.
  VLKSCL_PRIVATE::SetInteractionHandler(&Decline);
  counters.Reset();
  RunCommand("controller slot=4 removectrlpasswd user=crypto password=Crypto#Lab4");
  EXPECT_EQ(0, CError::GetErrorCode());
  EXPECT_EQ(0u, counters.EncryptionCommands(27, true));
  EXPECT_EQ("0x3003", Engine(3)["bootPasswordStatus"]);
}

}  // namespace
