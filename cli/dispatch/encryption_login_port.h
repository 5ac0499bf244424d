// EncryptionLoginPort: the door through which the encryption keywords of
// "modify" reach the encryption login of a command and the printer of the
// master key record.
//
// The keywords never log in or print the record themselves: they call the
// installed port. The built-in port is the command line's own: the
// implicit login of StorageCLI for the controller of the first selected
// device and its master key record. Tests install stand-ins that record
// what they are asked. Used on the executor thread only.

#ifndef QMVLK_CLI_DISPATCH_ENCRYPTION_LOGIN_PORT_H_
#define QMVLK_CLI_DISPATCH_ENCRYPTION_LOGIN_PORT_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

class StorageCLI;

class EncryptionLoginPort {
 public:
  virtual ~EncryptionLoginPort();

  // The login of the command for the controller of the first selected
  // device. It may take "user" and "password" out of the command's
  // parameter list and prints its own messages. loginFailed is set when a
  // login attempt failed; the result is true when a login is in force
  // afterwards. With implicit set it never prompts.
  virtual bool Login(StorageCLI& cli, bool implicit, bool& loginFailed) = 0;

  // The "Master Key Info:" record of controller for masterKey.
  virtual void PrintMasterKeyInfo(StorageCLI& cli, const Common::shared_ptr<Core::Device>& controller,
                                  const std::string& masterKey) = 0;
};

// The installed port (the built-in one unless replaced).
EncryptionLoginPort& GetEncryptionLoginPort();

// Installs port (nullptr: the built-in one again) and returns the one it
// replaces (nullptr for the built-in one). The caller keeps ownership.
EncryptionLoginPort* InstallEncryptionLoginPort(EncryptionLoginPort* port);

#endif  // QMVLK_CLI_DISPATCH_ENCRYPTION_LOGIN_PORT_H_
