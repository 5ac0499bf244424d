// The pieces the account and boot-password operations of a controller
// share: a string parameter class of the capability tree, its empty-text
// or listed instances, a failed result with a reason, and the test that a
// failed verify or set request was the controller refusing the password
// rather than a command that failed on its way; what the logical drives
// below a controller tell the mode operations. Internal to
// operations/encryption.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_OPERATION_PARTS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_OPERATION_PARTS_H_

#include <string>

#include "core/capability.h"
#include "core/device.h"
#include "core/operation_return.h"

namespace Operations::EncryptionDetail {

// A single, absolute string parameter; open (free text) or closed (a list).
Common::shared_ptr<Core::Capability> StringClass(const char* attributeName, bool open);
// Publishes the length limits of a free-text class as decimal texts.
void SetLengthLimits(Core::Capability& capabilityClass, int minimum, int maximum);
// Adds an instance of value with the two flags.
void AddInstance(Core::Capability& capabilityClass, const std::string& value, bool isDefault, bool isCurrent);

// The longest master key name a remote key manager takes (its key field);
// a local name is held to Encryption::kLocalKeyWidth.
inline constexpr int kRemoteKeyNameMaximum = 64;
// The longest master key name the key-name classes of the set-up, the
// mode switches, the key-name operations and the foreign key import
// list, local or remote; a
// local name over its 32-byte field is refused when it is to be sent
// (KeyNameFits), never cut.
inline constexpr int kKeyNameListedMaximum = 64;
// The ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED class: local (the
// default) and remote, the one in force marked current, each holding the
// ATTR_NAME_KEK_NAME class, 10 to 64 characters local, 1 to 64 remote.
// emptyNameIsDefault marks the empty name the default of each.
Common::shared_ptr<Core::Capability> StandaloneModeClass(bool standalone, bool emptyNameIsDefault);
// True when keyName fits the key field of its mode (an empty name fits:
// the controller judges it); a longer one is refused before it is sent,
// never cut short.
bool KeyNameFits(const std::string& keyName, bool local);

// A fresh failed result carrying only the failure reason.
Core::OperationReturn FailureWithReason(const char* reason);

// True when a request's failure is the controller's refusal of what it
// was asked to check (a command it answered "invalid command"), false when
// the command never got an answer or failed otherwise.
bool ControllerRefused(const Core::OperationReturn& commandResult);

// What the logical drives below a controller tell the mode operations:
// any encrypted, any encrypted without its key, any being rekeyed or
// encoded (running or waiting).
struct DriveFacts {
  bool encrypted = false;
  bool withoutKey = false;
  bool transforming = false;
};
DriveFacts ReadDriveFacts(const Common::shared_ptr<Core::Device>& controller);

}  // namespace Operations::EncryptionDetail

#endif  // QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_OPERATION_PARTS_H_
