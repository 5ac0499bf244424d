// The mode, key and unit requests of Encryption.
#include <cstring>

#include "command/controller_traits.h"
#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_request.h"
#include "sysmod/port/platform_port.h"

using Operations::EncryptionDetail::FailWithReason;
using Operations::EncryptionDetail::FitsField;
using Operations::EncryptionDetail::HasController;
using Operations::EncryptionDetail::RequestBuffer;
using Operations::EncryptionDetail::SendRequest;

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Bits of dwEncryptionStatus. A status of 0x80005 reads as enabled, standalone and mixed volumes,
// with no self-test failure. They are kept apart from the kMode bits, which go into a mode
// request.
constexpr std::uint32_t kStatusEnabled = 1u << 0;
constexpr std::uint32_t kStatusStandalone = 1u << 2;
constexpr std::uint32_t kStatusSelfTestFailed = 1u << 3;
constexpr std::uint32_t kStatusMixedVolumes = 1u << 19;

// Rekey actions.
constexpr std::uint32_t kRekeyController = 1;
// Serves logical and physical drives alike; the unit type sent with it tells them apart.
constexpr std::uint32_t kRekeyUnit = 2;
constexpr std::uint32_t kEncodeKeepingData = 4;
constexpr std::uint32_t kEncodeDiscardingData = 8;
constexpr std::uint32_t kDisableOnUnit = 16;
// The unit type says which numbering the index belongs to: index 3 with type 0 is logical drive 3,
// with type 1 it is physical drive number 3.
constexpr std::uint32_t kLogicalDriveUnit = 0;
constexpr std::uint32_t kPhysicalDriveUnit = 1;

// IKEK progress codes.
constexpr unsigned char kIkekDone = 3;
// The one failure code that can end the poll in SetKEK early. The codes 5, 9 and 12 only choose
// the reason once the wait is over.
constexpr unsigned char kIkekFailed = 4;
constexpr unsigned char kIkekCommFailure = 5;
constexpr unsigned char kIkekVerifyFailure = 9;
constexpr unsigned char kIkekReplicationFailure = 12;

// The reset code counts only when a remote key was already set. The tests run in order and the
// first match wins: ikek 9 with reset 4 gives the not-found reason when remoteKeySet is true, as 4
// is tested first, and the verify reason when it is false.
const char* RetrievalReason(unsigned char ikek, unsigned char reset, bool remoteKeySet) {
  auto either = [&](unsigned char code) { return ikek == code || (remoteKeySet && reset == code); };
  if (either(kIkekFailed)) return Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND;
  if (either(kIkekCommFailure)) return Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_COMM_FAILURE;
  if (either(kIkekVerifyFailure))
    return Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_VERIFY_FAILURE;
  if (either(kIkekReplicationFailure))
    return Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_REPLICATION_CHECK_FAILURE;
  // Codes without a reason of their own end here, among them the 0 that both bytes still hold when
  // no page could be read.
  return Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY;
}

}  // namespace

// ---- Mode -------------------------------------------------------------------

bool Encryption::ReadEncryptionStatus(std::uint32_t& status, Core::OperationReturn& result) {
  // Cleared before anything can fail, so after a failed read the caller sees no bit set rather
  // than an old value.
  status = 0;
  if (!HasController(m_controller, result)) return false;
  SenseControllerCommand<IdentifyControllerTrait> identify;
  // The result is tested as well as the return value, so a result that is still failed after the
  // call makes the read fail too.
  if (!Operations::ExecuteAndRecordCommand(identify, *m_controller, result) || !result.IsSuccess()) return false;
  status = identify.GetData()->dwEncryptionStatus;
  return true;
}

// Folds a failed read into false, so "off" and "could not be read" look alike here. A caller that
// must tell them apart needs ReadStatusBit, which reports the failure.
bool Encryption::EncryptionStatusBit(std::uint32_t bit) {
  Core::OperationReturn result;
  std::uint32_t status = 0;
  return ReadEncryptionStatus(status, result) && (status & bit) != 0;
}

bool Encryption::IsEncryptionEnabled() { return EncryptionStatusBit(kStatusEnabled); }
bool Encryption::IsStandaloneMode() { return EncryptionStatusBit(kStatusStandalone); }
bool Encryption::IsMixedVolumesEnabled() { return EncryptionStatusBit(kStatusMixedVolumes); }

// value is written only on success; after a failure it still holds what the caller put there.
bool Encryption::ReadStatusBit(std::uint32_t bit, bool& value, Core::OperationReturn& result) {
  std::uint32_t status = 0;
  if (!ReadEncryptionStatus(status, result)) {
    // Keeps the rule that a false return comes with a failed result, for a read that gave up while
    // result still said success.
    if (result.IsSuccess()) result = Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    return false;
  }
  value = (status & bit) != 0;
  return true;
}

bool Encryption::ReadStandaloneMode(Core::OperationReturn& result, bool& standalone) {
  return ReadStatusBit(kStatusStandalone, standalone, result);
}
bool Encryption::ReadEncryptionEnabled(Core::OperationReturn& result, bool& enabled) {
  return ReadStatusBit(kStatusEnabled, enabled, result);
}
bool Encryption::ReadMixedVolumesEnabled(Core::OperationReturn& result, bool& mixedVolumes) {
  return ReadStatusBit(kStatusMixedVolumes, mixedVolumes, result);
}

// Each setting gets a status read of its own and is written as soon as that read succeeds. If the
// second read fails, standalone has been written while enabled and mixedVolumes are untouched, so
// the outputs count only when this returns true.
bool Encryption::ReadModeSettings(bool& standalone, bool& enabled, bool& mixedVolumes, Core::OperationReturn& result) {
  // The two arrays are matched by index, so a change of order in one has to be made in the other.
  const std::uint32_t bits[] = {kStatusStandalone, kStatusEnabled, kStatusMixedVolumes};
  bool* settings[] = {&standalone, &enabled, &mixedVolumes};
  for (int i = 0; i < 3; ++i) {
    std::uint32_t status = 0;
    if (!ReadEncryptionStatus(status, result)) {
      if (result.IsSuccess()) result = Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
      return false;
    }
    *settings[i] = (status & bits[i]) != 0;
  }
  return true;
}

// action carries the whole mode, not a change to it: a bit left out goes to the controller as off.
// Callers that mean to change one setting have to gather the others first, as SetSingleModeBit
// does.
void Encryption::SendMode(std::uint32_t action, bool selfTestCheck, Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionMode> request;
    FillCredential(request.Bytes(), 0, 16);
    request.Put32(20, action);
    SendRequest(*m_controller, request, result);
    // A result that was already failed on entry also gets here, since only its state after
    // SendRequest is tested.
    if (selfTestCheck && !result.IsSuccess()) {
      // A refused mode may come from a failed self-test; that read is sent
      // with a result of its own and is kept out of the read cache.
      Core::OperationReturn own;
      std::uint32_t status = 0;
      SenseControllerCommand<IdentifyControllerTrait> identify;
      identify.SetNoCacheStore(true);
      if (Operations::ExecuteAndRecordCommand(identify, *m_controller, own) && own.IsSuccess()) {
        status = identify.GetData()->dwEncryptionStatus;
        if ((status & kStatusSelfTestFailed) != 0) {
          // Only the reason is added. The failure of the mode request itself stays in result, and
          // a failed status read leaves result as it was.
          result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                              Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_SELFTEST_FAILED));
        }
      }
    }
  }
  // Outside the controller test, so it runs whether or not a request went out; the other setters
  // that end with it do the same.
  TouchLogin();
}

// Takes all four settings from the caller and reads nothing first, so a flag passed as false is
// sent as off even if the controller has it on. Use the single-setting methods to keep the rest as
// they are.
void Encryption::SetMode(bool flag8, bool mixedVolumes, bool standalone, bool enabled, Core::OperationReturn& result) {
  const std::uint32_t action = (flag8 ? kModeFlag8 : 0) | (mixedVolumes ? kModeMixedVolumes : 0) |
                               (standalone ? kModeStandalone : 0) | (enabled ? kModeEnabled : 0);
  SendMode(action, true, result);
}

void Encryption::SetSingleModeBit(std::uint32_t bit, bool on, bool selfTestCheck, Core::OperationReturn& result) {
  // The other bits are the controller's present mode, each from an IDENTIFY
  // read with a result of its own (`Encryption::IsEncryptionEnabled`,
  // `IsStandaloneMode`, `IsMixedVolumesEnabled`, `GetModeFlag8`), sent even
  // when result has already failed; the mode set then sends nothing.
  // Kept: a read that fails while result is still a success ends the call
  // with its failure in result and nothing sent, else its bit would go as
  // off and SetMixedVolumes(true) would switch encryption off.
  const bool failedOnEntry = !result.IsSuccess();
  // Request bits and status bits are matched by index, which translates one set into the other.
  // For SetMixedVolumes(true) with status 0x5, the first two passes add kModeEnabled and
  // kModeStandalone, the third is skipped, and the mixed volumes bit is added after the loop.
  const std::uint32_t modeBits[] = {kModeEnabled, kModeStandalone, kModeMixedVolumes};
  const std::uint32_t statusBits[] = {kStatusEnabled, kStatusStandalone, kStatusMixedVolumes};
  std::uint32_t action = 0;
  for (int i = 0; i < 3; ++i) {
    // The setting being changed is decided by on alone, so its present state is not read.
    if (modeBits[i] == bit) continue;
    Core::OperationReturn own;
    bool value = false;
    if (!ReadStatusBit(statusBits[i], value, own) && !failedOnEntry) {
      result = own;
      TouchLogin();
      return;
    }
    if (value) action |= modeBits[i];
  }
  // This flag has its own getter instead of a place in the arrays. It is left out when it is the
  // bit being set; otherwise switching it off would be undone by adding its present value back.
  if (bit != kModeFlag8 && GetModeFlag8()) action |= kModeFlag8;
  // Switching off needs no step of its own: the bit was never gathered, so it stays zero in
  // action.
  if (on) action |= bit;
  SendMode(action, selfTestCheck, result);
}

void Encryption::SetStandaloneMode(bool standalone, Core::OperationReturn& result) {
  SetSingleModeBit(kModeStandalone, standalone, false, result);
}
void Encryption::SetMixedVolumes(bool mixedVolumes, Core::OperationReturn& result) {
  SetSingleModeBit(kModeMixedVolumes, mixedVolumes, false, result);
}
void Encryption::SetEncryptionEnabled(bool enabled, Core::OperationReturn& result) {
  // Of the single-setting methods only this one asks for the self-test check, so a refusal of the
  // others never gains the self-test reason.
  SetSingleModeBit(kModeEnabled, enabled, true, result);
}
void Encryption::SetModeFlag8(bool flag8, Core::OperationReturn& result) {
  SetSingleModeBit(kModeFlag8, flag8, false, result);
}

// ---- Keys -------------------------------------------------------------------

void Encryption::SetLocalKEK(const std::string& key, Core::OperationReturn& result) {
  // The length test belongs to the condition, so a key that does not fit is never copied into the
  // request, while TouchLogin still runs.
  if (HasController(m_controller, result) && FitsField(key, kLocalKeyWidth, result)) {
    RequestBuffer<SetControllerEncryptionLocalKEK> request;
    FillCredential(request.Bytes(), 0, 16);
    request.PutText(20, key);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

// Returns once the request has been answered, which does not yet mean that the key has been
// retrieved; SetKEK does that waiting.
void Encryption::SetIKEK(const std::string& key, Core::OperationReturn& result) {
  if (HasController(m_controller, result) && FitsField(key, kRemoteKeyWidth, result)) {
    RequestBuffer<SetControllerEncryptionIKEK> request;
    FillCredential(request.Bytes(), 0, 16);
    request.PutText(20, key);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

// A local key is finished when its request returns. A remote key is followed by a poll of the
// status page until it is done, has failed, or kKekPolls tries are used up.
void Encryption::SetKEK(const std::string& masterKey, bool local, Core::OperationReturn& result) {
  if (local) {
    SetLocalKEK(masterKey, result);
    return;
  }
  // Taken before SetIKEK, because the poll reads the status page differently for a replaced key
  // than for a first one, and that depends on the state before this call.
  const bool remoteKeySet =
      m_controller != nullptr &&
      m_controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, AC::ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE);
  SetIKEK(masterKey, result);
  // SetIKEK copes with a null controller, but the poll below dereferences it.
  if (m_controller == nullptr) return;
  // A key command or a progress read that failed leaves result failed, and
  // a failed result sends nothing: every later try is a pure wait, and the
  // wait ends as a key not retrieved, judged by the last page read.
  SenseEncryptionIKEKStatus command;
  // A progress page is out of date by the next poll, so it is kept out of the read cache.
  command.SetNoCacheStore(true);
  // Declared outside the loop so that the last page read still decides the failure reason after
  // it.
  unsigned char ikek = 0, reset = 0;
  for (int poll = 0; poll < kKekPolls; ++poll) {
    if (Operations::ExecuteAndRecordCommand(command, *m_controller, result) && result.IsSuccess()) {
      const unsigned char* page = command.GetBytes();
      ikek = page[0];
      reset = page[1];
      const unsigned char controllerKey = page[2];
      bool done = false, failed = false;
      // When a key is being replaced the reset byte leads: 3 is done, 4 is failed, and 0 hands the
      // decision to the ikek byte. With ikek 3 and reset 1 the poll goes on, since the old key's
      // reset has not reached a final code.
      if (remoteKeySet) {
        if (reset == kIkekDone) done = true;
        else if (reset == kIkekFailed) failed = true;
        else if (reset == 0 && ikek == kIkekDone) done = true;
      } else {
        // For a first key both the controller key byte and the ikek byte must be 3; ikek 3 alone
        // keeps the poll going.
        if (controllerKey == kIkekDone && ikek == kIkekDone) done = true;
        else if (ikek == kIkekFailed) failed = true;
      }
      if (done) return;
      if (failed) break;
    }
    // Follows every try that settled nothing, failed reads included, so the sleeps add up to at
    // most kKekPolls times kKekPollMilliseconds. The factor is widened first so that the product
    // is computed in 64 bits.
    Interface::SysMod::Platform::Get().SleepMicroseconds(std::uint64_t{kKekPollMilliseconds} * 1000u);
  }
  // Reached by the break or by running out of polls; a key that arrived has returned inside the
  // loop.
  FailWithReason(result, RetrievalReason(ikek, reset, remoteKeySet));
}

void Encryption::ImportForeignLocalKey(const std::string& keyName, Core::OperationReturn& result) {
  if (HasController(m_controller, result) && FitsField(keyName, kKeyNameWidth, result)) {
    RequestBuffer<SetControllerEncryptionForeignLocalKeyImport> request;
    FillCredential(request.Bytes(), 0, 16);
    request.PutText(20, keyName);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

void Encryption::RescanKeys(Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    // The request goes out with no credential and no field filled in; the command type alone says
    // what is wanted.
    RequestBuffer<SetControllerEncryptionRescanKeys> request;
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

// Sends nothing and judges by the attributes the controller already holds. result is touched only
// to record a failure, so a success passed in stays one when no objection is found or there is no
// controller.
void Encryption::CheckKeyManagerStatus(Core::OperationReturn& result) const {
  if (m_controller == nullptr) return;
  const Schema::ArrayController& c = *m_controller;
  // Ends the check before the connection is looked at, so a key manager that is not configured is
  // no failure when retrieval is not needed.
  if (c.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                          AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED)) {
    return;
  }
  if (!c.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                           AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID)) {
    FailWithReason(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_RETRIEVAL_STATUS_NOT_VALID);
    return;
  }
  // A valid retrieval status is not enough; the connection is judged as well. Any connection
  // status other than the three tested here leaves result unchanged.
  const char* connection = AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS;
  if (c.HasAttributeAndIs(connection, AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED)) {
    FailWithReason(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NOT_CONFIGURED);
  } else if (c.HasAttributeAndIs(connection,
                                 AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION) ||
             c.HasAttributeAndIs(connection,
                                 AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION)) {
    FailWithReason(result, Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION);
  }
}

void Encryption::SetServerName(const std::string& serverName, Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionServerName> request;
    // No FitsField test stands before this, unlike in the key setters; the field width is passed
    // along with the name instead.
    request.PutFirst(0, serverName, kServerNameWidth);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

// ---- Units, drives, key cache, unlock ---------------------------------------

void Encryption::SendRekey(std::uint32_t keyType, std::uint32_t index, std::uint32_t driveType,
                           Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionRekey> request;
    FillCredential(request.Bytes(), 0, 16);
    // Rekey, encode and disable share this layout: action at 20, index at 24, unit type at 28.
    // EncodeUnit(0, 5, true) is sent as 4, 5, 0.
    request.Put32(20, keyType);
    request.Put32(24, index);
    request.Put32(28, driveType);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

// Index and type go out as 0, the same values that name logical drive 0, so only the action code
// makes this a request for the whole controller.
void Encryption::RekeyController(Core::OperationReturn& result) { SendRekey(kRekeyController, 0, 0, result); }
void Encryption::RekeyUnit(std::uint32_t logicalDrive, Core::OperationReturn& result) {
  SendRekey(kRekeyUnit, logicalDrive, kLogicalDriveUnit, result);
}
void Encryption::RekeyPhysicalDrive(std::uint32_t driveNumber, Core::OperationReturn& result) {
  SendRekey(kRekeyUnit, driveNumber, kPhysicalDriveUnit, result);
}
void Encryption::EncodeUnit(std::uint32_t unitType, std::uint32_t unitNumber, bool keepData,
                            Core::OperationReturn& result) {
  // The order changes here: EncodeUnit takes the type before the number, SendRekey the index
  // before the type. Both are 32-bit integers, so the compiler would not notice a swap.
  SendRekey(keepData ? kEncodeKeepingData : kEncodeDiscardingData, unitNumber, unitType, result);
}
void Encryption::EncodeLogicalDriveDiscardingData(std::uint32_t logicalDrive, Core::OperationReturn& result) {
  EncodeUnit(kLogicalDriveUnit, logicalDrive, false, result);
  TouchLogin();
}
void Encryption::DisableOnUnit(std::uint32_t unitType, std::uint32_t unitNumber, Core::OperationReturn& result) {
  SendRekey(kDisableOnUnit, unitNumber, unitType, result);
}
void Encryption::DisableOnLogicalDrive(std::uint16_t logicalDrive, Core::OperationReturn& result) {
  SendRekey(kDisableOnUnit, logicalDrive, kLogicalDriveUnit, result);
}

void Encryption::SetDriveFeatures(std::uint32_t driveNumber, std::uint16_t feature, std::uint16_t option,
                                  std::uint16_t driveType, Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionDriveFeatures> request;
    FillCredential(request.Bytes(), 0, 16);
    // The two 16-bit values share the four bytes at 20. driveType also arrives as 16 bits but
    // fills a 32-bit field.
    request.Put16(20, feature);
    request.Put16(22, option);
    request.Put32(24, driveNumber);
    request.Put32(28, driveType);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

void Encryption::SetLocalKEKCache(std::uint32_t control, std::uint16_t retryAttempts, std::uint16_t retryInterval,
                                  Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionLocalKEKCache> request;
    FillCredential(request.Bytes(), 0, 16);
    // These offsets hold for the request only; the reply that SenseLocalKEKCacheAttributes reads
    // is laid out differently.
    request.Put32(20, control);
    request.Put16(24, retryAttempts);
    request.Put16(26, retryInterval);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

void Encryption::UnlockVolumes(const std::string& password, Core::OperationReturn& result) {
  // A password over its 32 bytes is refused, never cut: cut, a 40-byte text
  // whose first 32 bytes are the boot password would unlock the volumes.
  if (!HasController(m_controller, result) || !FitsField(password, kBootPasswordWidth, result)) return;
  RequestBuffer<SetControllerEncryptionUnlockVolumes> request;
  request.Put8(0, 1);
  // The password starts at offset 1, right behind the lead byte, and no credential is filled in
  // for this request.
  request.PutText(1, password);
  SendRequest(*m_controller, request, result);
}

void Encryption::SenseLocalKEKCacheAttributes(LocalKekCacheAttributes& a, Core::OperationReturn& result) {
  // Cleared before the first return, so a failed read shows as not supported, with no attempts or
  // interval present.
  a.supported = a.attemptsPresent = a.intervalPresent = a.unused = a.passwordSkipped = false;
  a.currentAttempts = a.currentInterval = 0;
  if (!HasController(m_controller, result)) return;
  SenseEncryptionLocalKEKCacheAttributes command;
  if (!Operations::ExecuteAndRecordCommand(command, *m_controller, result) || !result.IsSuccess()) return;
  const unsigned char* p = command.GetBytes();
  // Reads the low byte first whatever the host's byte order: the bytes 0x34 0x12 give 0x1234.
  auto u16 = [p](std::size_t offset) { return static_cast<std::uint16_t>(p[offset] | p[offset + 1] << 8); };
  // Says which parts of the reply count. A value of 0xB means supported, attempts present and
  // persistence supported, but no interval, so the interval fields of the reply are not read.
  const std::uint32_t bits = static_cast<std::uint32_t>(u16(0)) | static_cast<std::uint32_t>(u16(2)) << 16;
  a.flags = static_cast<std::uint32_t>(u16(16)) | static_cast<std::uint32_t>(u16(18)) << 16;
  a.supported = (bits & 0x1u) != 0;
  a.attemptsPresent = (bits & 0x2u) != 0;
  a.intervalPresent = (bits & 0x4u) != 0;
  a.persistenceSupported = (bits & 0x8u) != 0;
  // The flag has a meaning only where persistence is supported; elsewhere passwordSkipped keeps
  // the false set at the top.
  if (a.persistenceSupported) a.passwordSkipped = (a.flags & 0x2u) != 0;
  if (a.attemptsPresent) {
    a.minimumAttempts = u16(4);
    a.maximumAttempts = u16(6);
    a.currentAttempts = u16(8);
  }
  if (a.intervalPresent) {
    a.minimumInterval = u16(10);
    a.maximumInterval = u16(12);
    a.currentInterval = u16(14);
  }
}

bool Encryption::IsLocalKEKCacheSupported() {
  LocalKekCacheAttributes attributes;
  Core::OperationReturn result;
  SenseLocalKEKCacheAttributes(attributes, result);
  // A failed read and a controller without the feature both give false.
  return result.IsSuccess() && attributes.supported;
}

void Encryption::GetKey(unsigned char* destination) {
  Core::OperationReturn result;
  if (m_controller == nullptr) {
    Common::SecureZero(destination, 16);
    return;
  }
  SenseEncryptionGetKey command;
  if (!Operations::ExecuteAndRecordCommand(command, *m_controller, result) || !result.IsSuccess()) {
    Common::SecureZero(destination, 16);
    return;
  }
  std::memcpy(destination, command.GetBytes(), 32);
  // The reply buffer still holds the key after the copy, so it is wiped as soon as it is no longer
  // needed.
  Common::SecureZero(command.GetBytes(), 32);
}

std::string Encryption::GetServerName() {
  if (m_controller == nullptr) return std::string();
  Core::OperationReturn result;
  SenseEncryptionGetServerName command;
  if (!Operations::ExecuteAndRecordCommand(command, *m_controller, result) || !result.IsSuccess()) return std::string();
  // The length is the full field width whatever the reply holds, so size() does not tell how long
  // the name is. An empty string is returned only for a missing controller or a failed read.
  return std::string(reinterpret_cast<const char*>(command.GetBytes()), kServerNameWidth);
}
