// A stand-in for the encryption login that the encryption keywords of
// "modify" call: it records every call with the parameters it was given,
// and can succeed, fail or be absent.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/dispatch/encryption_login_port.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/tests/stand_in_operation.h"
#include "cli/words/cli_error.h"

namespace qmvlk_test {

// The login: kSucceed publishes a crypto officer (or, with m_role "user",
// a user) login on the controller and takes "user" and "password" out of
// the parameters; kFail prints a refusal and sets the failed flag; kAbsent
// does nothing and answers no.
class StandInLogin : public EncryptionLoginPort {
 public:
  enum Mode { kSucceed, kFail, kAbsent };
  struct Call {
    bool implicit;
    Arguments parameters;  // as the login found them
    std::string target;    // the first selected device's type
  };

  Mode m_mode = kAbsent;
  std::string m_role = "crypto";
  std::vector<Call> m_calls;
  // (controller serial number, master key) of every record printed.
  std::vector<std::pair<std::string, std::string>> m_records;

  bool Login(StorageCLI& cli, bool implicit, bool& loginFailed) override {
    StorageUTILS& utils = *cli.GetUtils();
    Call call{implicit, {}, ""};
    for (const auto& parameter : utils.m_parameters) call.parameters.push_back({parameter.first, parameter.second});
    const Common::shared_ptr<Core::Device> first =
        utils.m_selectedDevices.empty() ? Common::shared_ptr<Core::Device>() : utils.m_selectedDevices.front().first;
    if (first) call.target = first->GetValueFor("ATTR_NAME_TYPE");
    m_calls.push_back(call);
    const Common::shared_ptr<Core::Device> controller = first ? GetControllerOfDevice(first) : first;
    if (m_mode == kFail) {
      CError::PrintError(utils.m_printer, "Stand-in login refused.", "", 1);
      loginFailed = true;
      return false;
    }
    if (m_mode == kAbsent || !controller) return false;
    TakeParameterValue(utils.m_parameters, "user", "");
    TakeParameterValue(utils.m_parameters, "password", "");
    controller->SetAttribute(Core::Attribute(
        "ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
        m_role == "crypto" ? "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO" : "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER"));
    return true;
  }

  void PrintMasterKeyInfo(StorageCLI& cli, const Common::shared_ptr<Core::Device>& controller,
                          const std::string& masterKey) override {
    m_records.push_back({controller->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"), masterKey});
    cli.GetUtils()->m_printer.PrintLine("Master Key Info: (stand-in record)");
  }
};

}  // namespace qmvlk_test
