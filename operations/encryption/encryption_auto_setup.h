// The automatic encryption set-up of a never set-up controller, shared by
// the set-up operation's automatic type and the one-button operation:
// generated secrets, the set-up sequence, the list of logical drives that
// may be encoded and the encode step.
//
// The crypto-officer password, the recovery answer and the local master key
// name are drawn from the platform's secure random source, handed to the
// controller once and overwritten; nothing prints, logs or keeps them, so
// nobody learns them. The recovery question is the fixed
// Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_AUTO_SETUP_H_
#define QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_AUTO_SETUP_H_

#include <cstddef>
#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"
#include "operations/encryption/encryption.h"

namespace Schema {
class ArrayController;
}

namespace Operations {

class ChangeRecord;

// Lengths of the generated texts.
constexpr std::size_t kGeneratedKeyNameLength = 14;
constexpr std::size_t kGeneratedPasswordLength = 12;
constexpr std::size_t kGeneratedAnswerLength = 32;

// Each character is a random byte from 0x20 to 0x7E; bytes outside that
// range are drawn again. The password is drawn again as a whole until it
// passes Encryption::IsValidPassword. Empty when the random source fails
// (or keeps giving nothing usable), so a set-up never runs on a weak text.
std::string GenerateMasterKeyName();
std::string GenerateCryptoPassword();
std::string GenerateRecoveryAnswer();

// The set-up sequence: the generated password (then a login with it), the
// fixed recovery question with the generated answer, the generated local
// master key name, the mode (encryption on, local key management, mixed
// volumes off) and the firmware-lock command with the unlock action. Each
// runs only while result is a success; the first failure stays in result.
// A failed random source fails result before anything is sent.
void AutoSetupEncryption(Encryption& encryption, Schema::ArrayController& controller, Core::OperationReturn& result);

// The logical drives of the controller that may be encoded, in the order
// of FindLogicalDrives: status OK, not a caching volume, in an array that
// is neither a split-mirror nor a cache array, has no initializing logical
// drive or erasing drive, and passes the transformation filters. Empty
// when the controller's status filter refuses.
Common::list<Common::shared_ptr<Core::Device> > FindEncodableLogicalDrives(
    const Common::shared_ptr<Core::Device>& controller);

// The encode step, for the text of ATTR_NAME_ENCRYPTION_ENCODE_DATA: FALSE
// does nothing; TRUE senses each encodable drive's status and sends the
// encode request (data kept) for each plaintext one, stopping at the first
// failure; any other text is ATTR_VALUE_STATUS_ARGUMENT_INVALID naming the
// argument. Returns how many encode requests the controller accepted.
// change, when given, plans each drive sent an encode and records each
// encode taken; the first one replaces what change held by the set-up
// kept (an encode's keys live in it).
int EncodePlaintextLogicalDrives(const Common::shared_ptr<Core::Device>& controller, const std::string& encodeData,
                                 Core::OperationReturn& result, ChangeRecord* change = nullptr);

// The automatic set-up with its undo, as both operations run it: the
// sequence, then the encode step when asked (an encode text that is neither
// value fails it, ATTR_VALUE_STATUS_ARGUMENT_INVALID); a failure returns the controller to factory state unless an encode request
// was already accepted (returning it then would destroy the keys of drives
// being encoded), and a return to factory that fails is reported in the
// result (ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED). Ends logged out.
Core::OperationReturn RunAutomaticSetup(Schema::ArrayController& controller, bool encodeGiven,
                                        const std::string& encodeData);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_AUTO_SETUP_H_
