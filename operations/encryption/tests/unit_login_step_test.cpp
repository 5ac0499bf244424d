// The login step of the unit operations (here the rekey of slot 1 of
// encryption-lab.json, given the crypto officer's password and no login):
// only a verify the controller refused is a wrong password. A verify that
// failed on its way, aborted by the controller or failed in transport, is
// told as that failure with its statuses: told INVALID_PASSWORD, the right
// password would seem wrong. Nothing is sent after a failed verify.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/encryption/tests/encryption_lab_log_fixture.h"
#include "operations/encryption/write_set_encryption_rekey.h"

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr int kVerifyFunction = 20;
constexpr int kRekeyFunction = 16;

class UnitLoginStepTest : public EncryptionLabLogFixture {
 protected:
  // Slot 1's controller as the next run finds it: key is set on its
  // encryption engine (when given) and faults replaces its faults.
  void Reinstall(const char* key, const nlohmann::json& value, const nlohmann::json& faults) {
    nlohmann::json topology = nlohmann::json::parse(SavedText());
    nlohmann::json& controller = topology["controllers"][0];
    if (key != nullptr) controller["information"]["encryption"][key] = value;
    controller["faults"] = faults;
    std::filesystem::remove(TopologyPath());
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }
};

TEST_F(UnitLoginStepTest, OnlyAVerifyTheControllerRefusedIsAWrongPassword) {
  const struct {
    const char* name;
    const char* password;
    const char* engineKey;  // set on the engine, or nullptr
    nlohmann::json engineValue;
    nlohmann::json faults;
    const char* reason;     // the failure reason told, "" for none
    const char* statusKept; // the command status the result keeps, or nullptr
    std::vector<int> sent;  // the encryption writes of the run
  } cases[] = {
      {"right password", "Crypto#Lab1", nullptr, nullptr, nlohmann::json::array(), "", nullptr,
       {kVerifyFunction, kRekeyFunction}},
      {"wrong password", "Wrong#Pass1", nullptr, nullptr, nlohmann::json::array(),
       V::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD, nullptr, {kVerifyFunction}},
      {"verify aborted", "Crypto#Lab1", "abortedFunctions", nlohmann::json::array({kVerifyFunction}),
       nlohmann::json::array(), "", Ret::ATTR_NAME_SCSI_COMMAND_STATUS, {kVerifyFunction}},
      // The pass-through fails before the controller sees the verify.
      {"verify failed in transport", "Crypto#Lab1", nullptr, nullptr,
       nlohmann::json::array({{{"ioctl", "PASSTHRU"}, {"errno", "EIO"}, {"count", 1}}}), "",
       Ret::ATTR_NAME_LOW_LEVEL_STATUS, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reinstall(c.engineKey, c.engineValue, c.faults);
    LogIn(1, "");
    Operations::WriteSetEncryptionRekey rekey;
    const Core::OperationReturn result = Visit(rekey, 1, {{V::ATTR_NAME_ENCRYPTION_PASSWORD, c.password}});
    const bool done = *c.reason == '\0' && c.statusKept == nullptr;
    EXPECT_EQ(done, result.IsSuccess());
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    if (c.statusKept != nullptr) {
      EXPECT_TRUE(result.HasAttribute(c.statusKept));
    }
    EXPECT_EQ(c.sent, EncryptionWrites());
    if (c.engineKey != nullptr) Reinstall(c.engineKey, nlohmann::json::array(), nlohmann::json::array());
  }
}

}  // namespace
