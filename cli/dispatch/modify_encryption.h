// EncryptionKeywords: the encryption keywords of "modify" for one command:
// "encryption" (with "eula", "masterkey", "localkeymanagermode" and
// "mixedvolumes"), "unlockvolumes" with "ctrlpassword", "ctrlpasswdstate",
// "fwlock", "keymanagerauthentication", "volatileencryptionkeys",
// "volatileencryptionkeyaction" and "instantsecureerase".
//
// Each keyword begins with the implicit login of the installed
// EncryptionLoginPort and checks everything it can before it asks a
// question or sends anything: a refused command changes nothing. Every
// report goes through CError with code 1. Secrets (the master key and the
// controller password) reach the operations as arguments and are never
// printed, echoed (a left-over parameter is echoed with every value
// masked) or logged.
//
// Built by the modify frame (cli/dispatch/modify_command.cpp) on the
// command's objects; lives for one keyword.

#ifndef QMVLK_CLI_DISPATCH_MODIFY_ENCRYPTION_H_
#define QMVLK_CLI_DISPATCH_MODIFY_ENCRYPTION_H_

#include <string>
#include <utility>
#include <vector>

#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device.h"

class StorageCLI;

class EncryptionKeywords {
 public:
  // (attribute name, value text) arguments of one operation run.
  using Arguments = std::vector<std::pair<std::string, std::string>>;

  EncryptionKeywords(StorageCLI& cli, CLIPrinter& printer, bool forced);

  // Encryption set-up (cli/dispatch/modify_encryption.cpp).
  void Setup();
  // Controller password, firmware lock and key manager authentication
  // (cli/dispatch/modify_encryption_password.cpp).
  void UnlockVolumes();
  void ControllerPasswordState();
  void FirmwareLock();
  void KeyManagerAuthentication();
  // Volatile keys and instant secure erase of a logical drive
  // (cli/dispatch/modify_encryption_volumes.cpp).
  void VolatileKeys();
  void VolatileKeyAction();
  void InstantSecureErase();

 private:
  // Clears the login-failed flag and asks the installed port; the result
  // is whether a login is in force afterwards.
  bool ImplicitLogin();
  // The first selected device, and its controller.
  Common::shared_ptr<Core::Device> First() const;
  Common::shared_ptr<Core::Device> Controller() const;
  bool IsExpressLocalEncryption(const Common::shared_ptr<Core::Device>& controller) const;
  // CError::PrintError with code 1; sets the error flag.
  void Report(const std::string& message);
  // Runs operationName on device with arguments. A device that does not
  // offer it is reported with its unavailable reason; a failed run with
  // failureMessage, or the facade's failure text when that is empty. True
  // on success; the error flag is set otherwise.
  bool Run(const Common::shared_ptr<Core::Device>& device, const std::string& operationName,
           const Arguments& arguments, const std::string& failureMessage = "");
  // The first class node for attributeName anywhere in operationName's
  // capability tree for device; empty when the device does not offer the
  // operation or the tree has none.
  Common::shared_ptr<Core::Capability> FindParameter(const Common::shared_ptr<Core::Device>& device,
                                                     const std::string& operationName,
                                                     const std::string& attributeName) const;
  // The length of text against the node's limits (EncryptionFrame::
  // LengthRefusal), a breach reported as the refusal of word. True when
  // text fits.
  bool CheckLength(const std::string& text, const Common::shared_ptr<Core::Capability>& node, const std::string& word);
  // The master key warning and the master key record.
  void ShowMasterKeyWarning(const Common::shared_ptr<Core::Device>& controller, const std::string& masterKey);
  // The error of a step that fails after the applied ones: the command's
  // failure, the changes that stay in force, then notMade. Empty when
  // nothing was applied (the step's own failure text is shown then).
  static std::string FailureAfter(const std::vector<std::string>& applied, const std::string& notMade);

  StorageCLI& m_cli;
  StorageUTILS& m_utils;
  CLIPrinter& m_printer;
  bool m_forced;
  bool m_error = false;
  bool m_loginFailed = false;
};

#endif  // QMVLK_CLI_DISPATCH_MODIFY_ENCRYPTION_H_
