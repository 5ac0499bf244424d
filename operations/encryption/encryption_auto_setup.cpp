#include "operations/encryption/encryption_auto_setup.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/interruption.h"
#include "common/secure_zero.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/encryption/owning_arrays.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "sysmod/port/platform_port.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AR = Interface::StorageMod::Array;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;

// Draws that may be thrown away before a text gives up: far beyond what a
// working random source needs (about one byte in three is refused). Drawn
// without end, a random source that answers an error (a port without one),
// or only bytes outside the range, would hold the tool in an endless loop
// with the controller locked; such a source gives no text, and the set-up
// fails before its first command.
constexpr std::size_t kDrawLimit = 1u << 16;
constexpr std::size_t kStatusEncryptionFlags = 1026;  // _LOGICAL_DRIVE_STATUS bEncryptionFlags
constexpr std::uint32_t kLogicalDriveUnit = 0;

// length printable ASCII characters (0x20 to 0x7E); empty when the random
// source fails or the draw limit is reached.
std::string DrawPrintable(std::size_t length) {
  std::string text;
  auto& port = Interface::SysMod::Platform::Get();
  for (std::size_t draws = 0; text.size() < length; ++draws) {
    unsigned char byte = 0;
    if (draws == kDrawLimit || port.GetRandom(&byte, 1) != 0) {
      Common::SecureClear(text);
      return std::string();
    }
    if (byte >= 0x20 && byte <= 0x7E) text.push_back(static_cast<char>(byte));
    byte = 0;
  }
  return text;
}

bool SkippedArray(const Common::shared_ptr<Core::Device>& array) {
  const char* const kUnencodable[] = {AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                                      AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                                      AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, AR::ATTR_VALUE_ARRAY_TYPE_CACHE};
  for (const char* type : kUnencodable)
    if (array->HasAttributeAndIs(AR::ATTR_NAME_ARRAY_TYPE, type)) return true;
  if (array->HasAttributeAndIs(AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE) ||
      array->HasAttributeAndIs(AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE))
    return true;
  return !FilterTransformationCapable().Apply(array).IsAvailable() ||
         !FilterArrayTransformationCapable().Apply(array).IsAvailable();
}

}  // namespace

std::string GenerateMasterKeyName() { return DrawPrintable(kGeneratedKeyNameLength); }

std::string GenerateRecoveryAnswer() { return DrawPrintable(kGeneratedAnswerLength); }

std::string GenerateCryptoPassword() {
  for (std::size_t attempt = 0; attempt < kDrawLimit; ++attempt) {
    std::string password = DrawPrintable(kGeneratedPasswordLength);
    if (password.empty()) return password;
    if (Encryption::IsValidPassword(password)) return password;
    Common::SecureClear(password);
  }
  return std::string();
}

void AutoSetupEncryption(Encryption& encryption, Schema::ArrayController& controller, Core::OperationReturn& result) {
  (void)controller;
  std::string keyName = GenerateMasterKeyName();
  std::string password = GenerateCryptoPassword();
  std::string answer;
  if (keyName.empty() || password.empty()) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  if (result.IsSuccess())
    encryption.SetPassword(Encryption::kRoleCrypto, Encryption::kRoleCrypto, password, true, result);
  Common::SecureClear(password);
  if (result.IsSuccess()) {
    answer = GenerateRecoveryAnswer();
    if (answer.empty()) result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  if (result.IsSuccess())
    encryption.SetRecoveryParams(Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion, answer, result);
  Common::SecureClear(answer);
  if (result.IsSuccess()) encryption.SetKEK(keyName, true, result);
  Common::SecureClear(keyName);
  if (result.IsSuccess()) encryption.SetMode(false, false, true, true, result);
  if (result.IsSuccess()) encryption.LockFirmware(false, result);
}

Common::list<Common::shared_ptr<Core::Device> > FindEncodableLogicalDrives(
    const Common::shared_ptr<Core::Device>& controller) {
  Common::list<Common::shared_ptr<Core::Device> > encodable;
  if (!controller || !FilterControllerStatus().Apply(controller).IsAvailable()) return encodable;
  for (const auto& drive : FindLogicalDrives(controller)) {
    if (!drive->HasAttributeAndIs(AR::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK)) continue;
    if (drive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN))
      continue;
    const auto arrays = FindParentArrays(drive);
    if (arrays.empty() || SkippedArray(*arrays.begin())) continue;
    encodable.push_back(drive);
  }
  return encodable;
}

int EncodePlaintextLogicalDrives(const Common::shared_ptr<Core::Device>& controller, const std::string& encodeData,
                                 Core::OperationReturn& result, ChangeRecord* change) {
  if (encodeData == Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE) return 0;
  if (encodeData != Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA, result);
    return 0;
  }
  int accepted = 0;
  Encryption encryption(controller);
  for (const auto& device : FindEncodableLogicalDrives(controller)) {
    if (!result.IsSuccess()) break;
    auto* drive = dynamic_cast<Schema::LogicalDrive*>(device.get());
    if (drive == nullptr) continue;
    const auto number = static_cast<std::uint16_t>(Common::StringToNumber(device->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER)));
    const std::string id = device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    if (change != nullptr) change->Plan(id);
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
    if (!ExecuteAndRecordCommand(status, *drive, result)) break;
    if (status.GetBufferSize() > kStatusEncryptionFlags && (status.GetBytes()[kStatusEncryptionFlags] & 0x01) != 0)
      continue;  // encrypted already
    // The encode is taken whole and recorded as the controller answers it.
    const Common::Interruption::Hold hold;
    encryption.EncodeUnit(kLogicalDriveUnit, number, true, result);
    if (!result.IsSuccess()) break;
    if (change != nullptr) {
      // The keys of a drive being encrypted live in the set-up: it stays.
      if (accepted == 0) {
        change->Settle();
        change->ChangedSetting(controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kWhatEncryptionSetUp);
      }
      change->ChangedHow(id, ChangeRecord::kHowEncrypting);
    }
    ++accepted;
  }
  return accepted;
}

Core::OperationReturn RunAutomaticSetup(Schema::ArrayController& controller, bool encodeGiven,
                                        const std::string& encodeData) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // An encode text that is neither value fails the run after the set-up,
  // in the encode step, and the set-up is then undone like any failure.
  Encryption encryption(&controller);
  const std::string id = controller.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  // For an interruption: from the first send on, the controller is
  // returned to its factory state, until an encode is taken; what is left
  // then is named. A signal that came before is taken before that send.
  Common::Interruption::CheckPoint();
  ChangeRecord change;
  change.Changed(id, [&encryption] {
    Core::OperationReturn back(Ret::ATTR_VALUE_STATUS_SUCCESS);
    encryption.ReturnToFactory(std::string(), back);
    encryption.Logout();
    return back.IsSuccess();
  });
  // The controller writes taken before the set-up's first send.
  const unsigned writesBefore = Common::Interruption::WritesTaken();
  AutoSetupEncryption(encryption, controller, result);
  int accepted = 0;
  if (result.IsSuccess() && encodeGiven)
    accepted = EncodePlaintextLogicalDrives(controller.GetSelf(), encodeData, result, &change);
  if (result.IsSuccess()) {
    // Done: the set-up stays, with the drives whose encode was taken.
    if (accepted == 0) {
      change.Settle();
      change.ChangedSetting(id, ChangeRecord::kWhatEncryptionSetUp);
    }
  } else {
    // The undo below runs whole.
    const Common::Interruption::Hold hold;
    if (accepted > 0) {
      // What the set-up left, told device by device: the drives not
      // encoded were planned and are left as they were.
      change.Fail(result);
      result.SetAttribute(
          Core::Attribute(Config::ATTR_NAME_ENCRYPTION_SETUP_KEPT, Config::ATTR_VALUE_ENCRYPTION_SETUP_KEPT_TRUE));
    } else {
      // Whether the controller took any of the set-up, known before the
      // return to factory state (itself a write) is sent.
      const bool taken = Common::Interruption::WritesTaken() != writesBefore;
      change.Settle();
      Core::OperationReturn rollback(Ret::ATTR_VALUE_STATUS_SUCCESS);
      encryption.ReturnToFactory(std::string(), rollback);
      // A refused return is told only where the controller took part of
      // the set-up: it then leaves a half set-up controller whose
      // credentials nobody knows.
      if (taken && !rollback.IsSuccess())
        result.SetAttribute(Core::Attribute(Config::ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED,
                                            Config::ATTR_VALUE_ENCRYPTION_ROLLBACK_FAILED_TRUE));
    }
  }
  encryption.Logout();
  return result;
}

}  // namespace Operations
