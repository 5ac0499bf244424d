// The master key commands: "setmasterkey" gives a controller's master key
// a new name, "setmasterkeycache" switches its local key cache and sets
// the cache's retries, "import" hands it a foreign controller's key for
// the logical drives moved over from there.
//
// Each logs in first when "user=" and "password=" are given, checks its
// target and parameters, runs its operation on the controller and reads
// the controller again. Length limits and retry limits are the ones the
// operation publishes; "setmasterkeycache" hands the operation only the
// retry settings the user gave, so a setting left out keeps its value.
#include <optional>
#include <string>

#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using DeviceHandle = Common::shared_ptr<Core::Device>;
using EncryptionFrame::TakeSecret;

char const* const kKeyNameOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME;
char const* const kCacheOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE;
char const* const kImportOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT;
char const* const kCacheEnable = Config::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE;
char const* const kCacheEnableTrue = Config::ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE;
char const* const kRetryAttempts = AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS;
char const* const kRetryInterval = AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL;

constexpr char kCacheOptions[] = "Available options are:\n   on\n   off";
constexpr char kZeroAttempts[] =
    "Setting number of access attempts for local key cache to 0 will also disable Key Manager Authentication, which "
    "requires local key cache enabled and number of access attempts for local key cache larger than 0. Continue? "
    "(y/n)";
constexpr char kNonAscii[] = "Invalid parameters. masterkey  must only contain ASCII characters.";

}  // namespace

void StorageCLI::SetMasterKey() {
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  bool handled = false;
  Login(true, &handled);
  std::string masterKey = TakeSecret(utils.m_parameters, "masterkey");
  const EncryptionFrame::SecretWipe wipe(masterKey);
  const bool leftOver = utils.ReportUnusedParameters(true);
  if (!EncryptionFrame::IsController(m_printer, target) || leftOver) return;
  if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target))
    return;
  if (masterKey.empty()) {
    CError::PrintError(m_printer, "Invalid parameters. masterkey", "", 1);
    return;
  }
  if (ContainsNonAsciiChar(masterKey)) {
    CError::PrintError(m_printer, kNonAscii, "", 1);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, kKeyNameOperation);
  if (!operation) return;
  if (!EncryptionFrame::WithinPublishedLimits(m_printer, operation->pCapabilities(target), Config::ATTR_NAME_KEK_NAME,
                                              masterKey, "masterkey"))
    return;
  SetExplicitArgument(operation, Config::ATTR_NAME_KEK_NAME, masterKey);
  const Operations::OwnWrite write(target->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  const Core::OperationReturn result = target->Perform(operation);
  if (!result.IsSuccess()) {
    CMFacade(m_printer).CheckOperationReturn(result);
  } else if (target->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                       AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE)) {
    m_printer.Print(WrapText(EncryptionFrame::kRecordMasterKeyNotice, "", 79));
    PrintMasterKeyInfo(target, masterKey);
  }
  EncryptionFrame::Reread(target);
}

void StorageCLI::SetMasterKeyCache() {
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  bool handled = false;
  Login(true, &handled);
  const std::string cache = TakeParameterValue(utils.m_parameters, "masterkeycache", "");
  const std::string attempts = TakeParameterValue(utils.m_parameters, "retrycnt", "");
  const std::string interval = TakeParameterValue(utils.m_parameters, "retryinterval", "");
  (void)TakeFlagParameter(utils.m_parameters, "forced");
  bool failed = utils.ReportUnusedParameters(true);
  if (!EncryptionFrame::IsController(m_printer, target)) failed = true;
  if (!failed && (!EncryptionFrame::SupportsEncryption(m_printer, target) ||
                  !EncryptionFrame::IsNotInHbaMode(m_printer, target)))
    failed = true;
  // The value is judged even after a failure, so a wrong one is told too.
  if (cache == "on" || cache == "off") {
    if (failed) return;
  } else if (cache == "?") {
    m_printer.PrintLine(kCacheOptions);
    return;
  } else {
    if (!cache.empty() || !failed)
      CError::PrintError(m_printer, std::string("Invalid parameters. masterkeycache\n") + kCacheOptions, "", 1);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, kCacheOperation);
  if (!operation) return;
  if (cache == "off" && (!attempts.empty() || !interval.empty())) {
    std::string message = attempts == "?" || interval == "?" ? "" : "Invalid parameters. ";
    if (!attempts.empty()) message.append("retrycnt ");
    if (!interval.empty()) message.append(attempts.empty() ? "" : ", ").append("retryinterval ");
    CError::PrintError(m_printer, message, "", 1);
    return;
  }
  CMFacade facade(m_printer);
  // The range check may put the minimum into an empty value; that stays
  // its own copy, since a setting left out is not sent.
  std::string checked = attempts;
  if (!facade.PrintRangeOptions(target, kCacheOperation, kRetryAttempts, checked, "retrycnt", kCacheEnable,
                                kCacheEnableTrue))
    return;
  bool declined = false;
  if (attempts == "0" && !ConfirmUnlessForced(declined, false, kZeroAttempts)) return;
  checked = interval;
  if (!facade.PrintRangeOptions(target, kCacheOperation, kRetryInterval, checked, "retryinterval", kCacheEnable,
                                kCacheEnableTrue))
    return;
  SetExplicitArgument(operation, kCacheEnable, CMFacade::TranslateParameterValue(kCacheEnable, cache));
  // A retry setting left out is not handed over, and the operation keeps
  // the controller's present value: handed over empty, it would be read
  // as 0, and "masterkeycache=on" alone would switch key manager
  // authentication off without the zero-attempts question.
  if (!attempts.empty()) SetExplicitArgument(operation, kRetryAttempts, attempts);
  if (!interval.empty()) SetExplicitArgument(operation, kRetryInterval, interval);
  const Operations::OwnWrite write(target->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  facade.CheckOperationReturn(target->Perform(operation));
  EncryptionFrame::Reread(target);
}

void StorageCLI::Import() {
  StorageUTILS& utils = *m_pUtils;
  const DeviceHandle target = m_encryptionTarget;
  bool handled = false;
  Login(true, &handled);
  std::string masterKey = TakeSecret(utils.m_parameters, "masterkey");
  const EncryptionFrame::SecretWipe wipe(masterKey);
  (void)TakeFlagParameter(utils.m_parameters, "forced");
  bool failed = utils.ReportUnusedParameters(true);
  if (!EncryptionFrame::IsController(m_printer, target)) {
    failed = true;
  } else if (!failed) {
    if (!EncryptionFrame::SupportsEncryption(m_printer, target) || !EncryptionFrame::IsNotInHbaMode(m_printer, target)) {
      failed = true;
    } else if (ContainsNonAsciiChar(masterKey)) {
      CError::PrintError(m_printer, kNonAscii, "", 1);
      failed = true;
    }
  }
  if (target) EncryptionFrame::Reread(target);
  if (failed) return;
  // An empty name is not refused: it is sent, and the controller judges
  // it as any name within the key field.
  const Common::shared_ptr<Core::DeviceOperation> operation =
      EncryptionFrame::FindOperation(m_printer, target, kImportOperation);
  if (!operation) return;
  SetExplicitArgument(operation, Config::ATTR_NAME_KEK_NAME, masterKey);
  // The logical drives waiting for their key are the ones an imported key
  // brings back.
  std::optional<Operations::OwnWrite> unlocked;
  for (const Common::shared_ptr<Core::Device>& drive : Operations::FindLogicalDrives(target)) {
    if (!drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT,
                                  LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE))
      continue;
    const std::string id = drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    if (unlocked) {
      unlocked->Also(id);
    } else {
      unlocked.emplace(id);
    }
  }
  CMFacade(m_printer).CheckOperationReturn(target->Perform(operation));
  EncryptionFrame::Reread(target);
}
