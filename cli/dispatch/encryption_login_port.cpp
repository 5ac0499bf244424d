#include "cli/dispatch/encryption_login_port.h"

#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"

namespace {

// The command line's own login ("user=" and "password=" of the command)
// and master key record.
class BuiltInLoginPort : public EncryptionLoginPort {
 public:
  bool Login(StorageCLI& cli, bool, bool& loginFailed) override {
    const StorageUTILS& utils = *cli.GetUtils();
    if (utils.m_selectedDevices.empty()) return false;
    bool handled = false;
    const bool loggedIn = cli.ImplicitLoginFor(utils.m_selectedDevices.front().first, &handled);
    if (!loggedIn) loginFailed = handled;
    return loggedIn;
  }
  void PrintMasterKeyInfo(StorageCLI& cli, const Common::shared_ptr<Core::Device>& controller,
                          const std::string& masterKey) override {
    cli.PrintMasterKeyInfo(controller, masterKey);
  }
};

BuiltInLoginPort gBuiltInPort;
EncryptionLoginPort* gInstalledPort = nullptr;

}  // namespace

EncryptionLoginPort::~EncryptionLoginPort() = default;

EncryptionLoginPort& GetEncryptionLoginPort() {
  return gInstalledPort != nullptr ? *gInstalledPort : static_cast<EncryptionLoginPort&>(gBuiltInPort);
}

EncryptionLoginPort* InstallEncryptionLoginPort(EncryptionLoginPort* port) {
  EncryptionLoginPort* previous = gInstalledPort;
  gInstalledPort = port;
  return previous;
}
