// The controller's encryption support and status: first what the identify
// data carries (support, bypass mode, the encryption state bits), then, on
// a controller that supports encryption, what its encryption engine
// reports through the encryption status senses (one-step setup, master-key
// cache, boot password and lock, password attempts, key manager, logical
// drives disabled at boot, IKEK status, recovery question).
//
// The senses share one result of their own: after the first failure no
// further sense is sent, and every later group leaves its attributes
// removed, so a state that could not be read is absent (unknown), never a
// value left from an earlier read (only the master-key cache's retry
// settings are kept). The failure never reaches the
// information read's result: it is marked on the controller as a failed
// read. The engine reports flags, counters, codes and
// the recovery question only: no password, key or answer passes here.
#include <initializer_list>
#include <iterator>
#include <string>

#include "command/information_sense_commands.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/global_capability_mask.h"
#include "core/read_failures.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::AttributeValue;
using Interface::StorageMod::GlobalCapabilityMaskClass;

constexpr std::size_t kEncryptionFeatures = 126;  // pbFeaturesSupported[8]
constexpr std::size_t kEncryptionStatus = 282;
constexpr std::size_t kExtraFlags = 286;
constexpr std::size_t kQuestionSize = 256;

template <typename Trait, std::uint32_t N>
using EncryptionSense = SenseEncryptionClass<SenseControllerCommand<Trait>, Trait, N>;
using RecoveryQuestionSense = EncryptionSense<SetEncryptionRecoveryParamsTrait, 3>;
using LocalKekCacheSense = EncryptionSense<SenseEncryptionLocalKEKCacheAttributesTrait, 1>;
using BootPasswordSense = EncryptionSense<SenseEncryptionBootPasswordStatusTrait, 6>;
using PasswordStatusSense = EncryptionSense<SenseEncryptionPasswordStatusTrait, 9>;
using KeyManagerSense = EncryptionSense<SenseEncryptionKeyManagerStatusTrait, 10>;
using BootStatusSense = EncryptionSense<SenseEncryptionBootStatusTrait, 8>;
using IkekStatusSense = EncryptionSense<SenseEncryptionIKEKStatusTrait, 7>;

bool BitOf(std::uint32_t word, unsigned bit) { return ((word >> bit) & 1u) != 0; }

const char* RtfReason(unsigned code) {
  static const char* const kReasons[] = {
      AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM,
      AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED,
      AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_ZMR_MODE};
  return code < std::size(kReasons) ? kReasons[code] : AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN;
}

const char* InitialStatus(std::uint8_t code) {
  static const char* const kStatus[] = {AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_REQUESTED,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_MISMATCH,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_VERIFY,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_IN_PROGRESS,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_FAILED,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_CHECK_REPLICATION,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CHECK_REPLICATION,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_FAILED_REPLICATION,
                                        AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_BEING_IMPORTED};
  return code < std::size(kStatus) ? kStatus[code] : AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN;
}

const char* RetrievalStatus(std::uint8_t code) {
  static const char* const kStatus[] = {AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED,
                                        AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED,
                                        AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED,
                                        AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID};
  return code < std::size(kStatus) ? kStatus[code] : nullptr;
}

const char* ConnectionStatus(std::uint8_t code) {
  static const char* const kStatus[] = {
      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED,
      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_OK,
      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_ONE_CONNECTION,
      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION,
      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK,
      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION};
  return code < std::size(kStatus) ? kStatus[code] : nullptr;
}

// The identify data's support flags, bypass mode and state bits.
void PublishEncryptionFlags(AttributeWriter& out, const StructureBytes& identify, std::uint32_t status) {
  const std::uint8_t features = identify.U8(kEncryptionFeatures);
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED, BitOf(features, 2));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_SUPPORTED, BitOf(features, 3));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_ZIRUDORUS_MIXING_SUPPORTED, BitOf(features, 4));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED, BitOf(features, 5));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED, BitOf(features, 6));

  out.Remove(AC::ATTR_NAME_ENCRYPTION_MODE);
  static const char* const kModes[] = {AC::ATTR_VALUE_ENCRYPTION_MODE_BYPASS,
                                       AC::ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS,
                                       AC::ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS};
  const unsigned mode = identify.U8(kExtraFlags) & 0x3u;
  if (mode < std::size(kModes)) out.Set(AC::ATTR_NAME_ENCRYPTION_MODE, kModes[mode]);

  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_ENABLED, BitOf(status, 0));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, BitOf(status, 2));
  // The key management in force, told only while encryption is on: the
  // standalone bit is local key management, its absence a remote one. The
  // listing prints it and the clear of the encryption configuration asks
  // its question about a remote master key by it.
  out.Remove(AC::ATTR_NAME_ENCRYPTION_KEK_MODE);
  if (BitOf(status, 0))
    out.Set(AC::ATTR_NAME_ENCRYPTION_KEK_MODE,
            BitOf(status, 2) ? AC::ATTR_VALUE_ENCRYPTION_KEK_MODE_LOCAL : AC::ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE);
  out.Set(AC::ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, BitOf(status, 3) ? AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED
                                                                     : AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED);
  out.Set(AC::ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS, BitOf(status, 4)
                                                         ? AC::ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED
                                                         : AC::ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_PASSED);
  out.Set(AC::ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS, BitOf(status, 5) ? AC::ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED
                                                                     : AC::ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_PASSED);
  const struct {
    const char* name;
    unsigned bit;
  } flags[] = {{AC::ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS, 8},
               {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, 10},
               {AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, 11},
               {AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET, 12},
               {AC::ATTR_NAME_ENCRYPTION_FW_LOCKED, 14},
               {AC::ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET, 16},
               {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, 17},
               {AC::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD, 18},
               {AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, 19}};
  for (const auto& flag : flags) out.SetFlag(flag.name, BitOf(status, flag.bit));
  out.Set(AC::ATTR_NAME_ENCRYPTION_REASON_RTF, RtfReason((status >> 20) & 0xFu));
  // A set bit means the controller refuses to create encrypted volumes.
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, !BitOf(status, 24));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED, BitOf(status, 25));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH, BitOf(status, 26));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, BitOf(status, 27));
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED, BitOf(status, 28));
}

// The encryption status senses, in order, sharing one result.
class EncryptionReads {
 public:
  EncryptionReads(Schema::ArrayController& controller, std::uint32_t status)
      : m_controller(controller), m_out(controller, ControllerInfoGroup::kEncryption), m_status(status) {}

  void Run() {
    OneButtonMode();
    LocalKekCache();
    BootPassword();
    PasswordAttempts();
    KeyManager();
    BootStatus();
    IkekStatus();
    RecoveryQuestion();
    // A refused sense is marked, and whatever prints the controller or
    // relies on its encryption states reports the failed read. Left
    // absent alone it ends as success: with the boot password sense
    // refused, "ctrl slot=1 show detail" drops the controller's lock and
    // password lines and ends 0 on a command the controller refused.
    const char* const unread = Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCRYPTION_STATUS;
    if (m_result.IsSuccess()) {
      Core::ClearReadFailure(m_controller, unread);
    } else {
      Core::MarkReadFailure(m_controller, unread, "The encryption status (SENSE ENCRYPTION STATUS)");
    }
  }

 private:
  // Sends the command with the shared result; false once anything failed.
  template <typename Command>
  bool Send(Command& command) {
    return ExecuteAndRecordCommand(command, m_controller, m_result) && m_result.IsSuccess();
  }

  bool Is(const char* name, bool value) const {
    return AttributeWriter::HoldsFlag(m_controller, name, value);
  }

  static std::string Question(const StructureBytes& reply) { return reply.Text(0, kQuestionSize); }

  void RemoveAll(std::initializer_list<const char*> names) {
    for (const char* name : names) m_out.Remove(name);
  }

  void OneButtonMode() {
    m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, false);
    m_out.Remove(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR);
    if (!BitOf(m_status, 16)) return;
    RecoveryQuestionSense command;
    if (!Send(command)) return;
    const std::string question = Question(StructureBytes(command.GetBuffer()));
    m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
                  question == Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion);
    // The one-step setup leaves encryption on, in local key mode with the
    // master key set, no boot password and the firmware unlocked. The boot
    // password is the one the previous read found.
    const bool setUp = Is(AC::ATTR_NAME_ENCRYPTION_ENABLED, true) &&
                       Is(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, true) &&
                       Is(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, true) &&
                       !Is(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, true) &&
                       !Is(AC::ATTR_NAME_ENCRYPTION_FW_LOCKED, true);
    if (!setUp) m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR, true);
  }

  // The retry settings of an earlier read stay when this one has none.
  void LocalKekCache() {
    m_out.Remove(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED);
    m_out.Remove(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT);
    LocalKekCacheSense command;
    if (!Send(command)) return;
    const StructureBytes reply(command.GetBuffer());
    const std::uint32_t supported = reply.U32(0);
    m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, BitOf(supported, 0));
    if (!BitOf(supported, 0)) return;
    if (!BitOf(m_status, 2))
      m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT, BitOf(reply.U32(16), 1));
    if (BitOf(supported, 1))
      m_out.Set(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, AttributeValue::Of<unsigned short>(reply.U16(8)));
    if (BitOf(supported, 2))
      m_out.Set(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, AttributeValue::Of<unsigned short>(reply.U16(14)));
  }

  void BootPassword() {
    RemoveAll({AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
               AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS});
    BootPasswordSense command;
    if (!Send(command)) return;
    const std::uint16_t status = StructureBytes(command.GetBuffer()).U16(0);
    m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, BitOf(status, 0));
    m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, BitOf(status, 1));
    m_out.SetFlag(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, BitOf(status, 2));
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS,
              AttributeValue::Of<unsigned short>(static_cast<unsigned short>(status >> 12)));
  }

  void PasswordAttempts() {
    RemoveAll({AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
               AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER,
               AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO,
               AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER});
    PasswordStatusSense command;
    if (!Send(command)) return;
    const StructureBytes reply(command.GetBuffer());
    if (reply.U32(0) == 0) return;
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
              AttributeValue::Of<unsigned int>(reply.U32(4)));
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER,
              AttributeValue::Of<unsigned int>(reply.U32(12)));
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO, AttributeValue::Of<unsigned int>(reply.U32(8)));
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER, AttributeValue::Of<unsigned int>(reply.U32(16)));
  }

  // Read from the controller like the other states: a status that was not
  // answered stays absent rather than reading as "not needed".
  void KeyManager() {
    RemoveAll({AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
               AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS});
    KeyManagerSense command;
    if (!Send(command)) return;
    const StructureBytes reply(command.GetBuffer());
    const std::uint8_t retrieval = reply.U8(0);
    if (const char* value = RetrievalStatus(retrieval))
      m_out.Set(AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, value);
    constexpr std::uint8_t kRetrievalValid = 3;
    if (retrieval != kRetrievalValid) return;
    if (const char* value = ConnectionStatus(reply.U8(1)))
      m_out.Set(AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS, value);
  }

  void BootStatus() {
    static const char* const kDisabled[] = {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR,
                                            AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DRUV,
                                            AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT,
                                            AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD,
                                            AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH};
    for (const char* name : kDisabled) m_out.Remove(name);
    BootStatusSense command;
    if (!Send(command)) return;
    const StructureBytes reply(command.GetBuffer());
    if (reply.U32(0) != 1) return;
    const std::uint32_t reasons = reply.U32(4);
    for (unsigned bit = 0; bit < std::size(kDisabled); ++bit) m_out.SetFlag(kDisabled[bit], BitOf(reasons, bit));
  }

  void IkekStatus() {
    RemoveAll({AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
               AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY});
    // Only with encryption on under a remote key manager.
    if (!Is(AC::ATTR_NAME_ENCRYPTION_ENABLED, true) || !Is(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, false))
      return;
    IkekStatusSense command;
    if (!Send(command)) return;
    const StructureBytes reply(command.GetBuffer());
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, InitialStatus(reply.U8(0)));
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET, InitialStatus(reply.U8(1)));
    m_out.Set(AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY, InitialStatus(reply.U8(2)));
  }

  void RecoveryQuestion() {
    const char* const name = Interface::ConfigMod::ArrayController::ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION;
    m_out.Remove(name);
    RecoveryQuestionSense command;
    if (!Send(command)) return;
    const std::string question = Question(StructureBytes(command.GetBuffer()));
    if (!question.empty()) m_out.Set(name, question);
  }

  Schema::ArrayController& m_controller;
  AttributeWriter m_out;
  const std::uint32_t m_status;
  Core::OperationReturn m_result;
};

}  // namespace

void PublishEncryptionStatus(Schema::ArrayController& controller, const StructureBytes& identify) {
  AttributeWriter out(controller, ControllerInfoGroup::kEncryption);
  const bool supported = identify.Bit(kEncryptionFeatures, 0) && GlobalCapabilityMaskClass::m_EncryptionSupport;
  out.SetFlag(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, supported);
  if (!supported) {
    // No sense is sent: nothing is left unread.
    Core::ClearReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCRYPTION_STATUS);
    return;
  }
  const std::uint32_t status = identify.U32(kEncryptionStatus);
  PublishEncryptionFlags(out, identify, status);
  EncryptionReads(controller, status).Run();
}

}  // namespace Operations::ControllerInfo
