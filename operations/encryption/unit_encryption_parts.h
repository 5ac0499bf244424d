// What the operations on the encryption of single units (encode, disable
// on unit, rekey) share: the login step with its password argument, the
// login classes of their capability trees, the logical drives an array
// offers them and the checked unit numbers of an array request. Internal
// to operations/encryption.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_UNIT_ENCRYPTION_PARTS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_UNIT_ENCRYPTION_PARTS_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "core/operation_return.h"
#include "operations/encryption/encryption.h"
#include "operations/framework/device_lookup.h"

namespace Operations::EncryptionDetail {

// How the login step treats a password argument while a login is cached.
enum class GivenPassword {
  kOnlyWithoutLogin,  // the cached login serves; the argument is ignored
  kAlwaysVerified,    // the argument is verified again and logged out after
};

// The login step: a cached login that has not expired serves; otherwise
// (or always, with kAlwaysVerified) the ATTR_NAME_ENCRYPTION_PASSWORD
// argument is verified for the role of ATTR_NAME_ENCRYPTION_MYROLE (the
// user for ATTR_VALUE_ENCRYPTION_MYROLE_USER, else the crypto officer),
// and loggedInHere set when it was; with neither, the result fails with
// the reason. A role without unlock attempts left gets nothing sent.
void EnsureEncryptionLogin(const Core::DeviceOperation& operation, Encryption& encryption, bool& loggedInHere,
                           Core::OperationReturn& result, GivenPassword given);

// Adds the role and password classes to root unless the controller holds a
// valid login: the role class only when its user password is set and the
// user role may rekey (0x40); the password class of 8 to 16 characters.
void AddLoginClasses(Core::Capability& root, const Common::shared_ptr<Core::Device>& controller);

// The logical drives below device, in order, whose encryption is
// ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON (encrypted) or _OFF (otherwise),
// whose status is OK and, when cached, whose cache volume passes
// (`FindDisableOnUnitCandidates` with encrypted set, `FindEncodeCandidates`
// without).
DeviceList FindUnitCandidates(const Common::shared_ptr<Core::Device>& device, bool encrypted);

// The ATTR_NAME_UNIQUE_ID class of an array: one instance per candidate,
// cardinality from 1 to their number.
void AddUnitClass(Core::Capability& root, const DeviceList& candidates);

// The drive numbers of an array request, in argument order: every explicit
// ATTR_NAME_UNIQUE_ID argument must name one of candidates, and that
// drive's number must be plain decimal digits. Any that does not, or none
// at all, sets ATTR_VALUE_STATUS_ARGUMENT_INVALID on ATTR_NAME_UNIQUE_ID
// and answers false: an array request is checked whole before its first
// unit is sent.
bool CheckedUnitNumbers(Core::DeviceOperation& operation, const DeviceList& candidates,
                        std::vector<std::uint32_t>& numbers, Core::OperationReturn& result);

// One request per drive of numbers, as CheckedUnitNumbers read them from
// operation, through send, in argument order, until one fails; a failure
// after a drive was changed names which were and which not.
void SendToCheckedUnits(Core::DeviceOperation& operation, const std::vector<std::uint32_t>& numbers,
                        Core::OperationReturn& result,
                        const std::function<void(std::uint32_t, Core::OperationReturn&)>& send);

// The array visit of the encode and disable-on-unit operations once their
// own arguments are read: the login step, the explicit ATTR_NAME_UNIQUE_ID
// arguments checked whole against candidates (CheckedUnitNumbers), then
// SendToCheckedUnits. A login made here is logged out before it returns.
void SendToArrayUnits(Core::DeviceOperation& operation, Encryption& encryption, const DeviceList& candidates,
                      Core::OperationReturn& result,
                      const std::function<void(std::uint32_t, Core::OperationReturn&)>& send);

// Filter pieces of the encode and disable-on-unit filters. Each refuses
// result (reason, comment and, where it has one, fix advice) and answers
// true when its condition holds.
//
// A split-mirror or cache array: "Cannot encode this array type" (own) or
// "Cannot encode an array type" (a logical drive's array).
bool RefuseArrayType(const Common::shared_ptr<Core::Device>& array, bool own, Core::FilterReturn& result);
// An array with an initializing or an erasing logical drive; own picks
// "The array has" over "An array has".
bool RefuseArrayStatus(const Common::shared_ptr<Core::Device>& array, bool own, Core::FilterReturn& result);
// The encryption-enabled check of the controller.
bool RefuseEncryptionDisabled(const Common::shared_ptr<Core::Device>& controller, Core::FilterReturn& result);

}  // namespace Operations::EncryptionDetail

#endif  // QMVLK_OPERATIONS_ENCRYPTION_UNIT_ENCRYPTION_PARTS_H_
