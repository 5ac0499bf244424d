// Encryption: the object through which every encryption operation, filter
// and encryption step of other operations talks to one controller's
// encryption engine. Built on the stack over the owning array controller
// for one check or request and dropped at once; it sends nothing when it is
// built.
//
// What outlives an instance is the process-wide login cache: per controller
// unique id, the credential of the crypto officer (role 0) or of the user
// (role 1) and the time of the login or of the last request that used it.
// A login stays valid while at most 1199 seconds have passed since then; the
// time is the platform port's steady clock in 64-bit seconds, so a wall
// clock set back cannot prolong a login and nothing overflows. Logout, a
// failed login and the return to factory state overwrite the credential
// bytes before they forget them. Nothing is saved to disk.
//
// The request methods fill a zero-filled request, send it as one
// encryption controller command (command/encryption_commands.h) through the
// execute-and-record step against the caller's result, and renew the login
// where the request carries the credential. A result that already failed
// sends nothing. A text longer than its request field is refused with
// ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT and nothing is sent:
// a password is never verified or set on a part of it. Every request buffer
// is overwritten with zeros on every way out.
//
// Used on the thread that performs operations, one operation at a time;
// the cache has no lock of its own.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_H_
#define QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"

namespace Schema {
class ArrayController;
}

class Encryption {
 public:
  // Roles, wherever a role travels as a number.
  static constexpr int kRoleCrypto = 0;
  static constexpr int kRoleUser = 1;
  static constexpr int kNoRole = -1;
  // A login stays valid this many seconds after its last renewal.
  static constexpr std::int64_t kLoginValiditySeconds = 1199;

  // Widths of the request fields that take texts.
  static constexpr std::size_t kPasswordWidth = 16;
  static constexpr std::size_t kBootPasswordWidth = 32;
  static constexpr std::size_t kQuestionWidth = 256;
  static constexpr std::size_t kAnswerWidth = 64;
  static constexpr std::size_t kLocalKeyWidth = 32;
  static constexpr std::size_t kRemoteKeyWidth = 64;
  static constexpr std::size_t kKeyNameWidth = 32;
  static constexpr std::size_t kFactoryKeyWidth = 64;
  static constexpr std::size_t kServerNameWidth = 64;

  // The mode bits of a mode request.
  static constexpr std::uint32_t kModeEnabled = 0x1;
  static constexpr std::uint32_t kModeStandalone = 0x2;
  static constexpr std::uint32_t kModeMixedVolumes = 0x4;
  static constexpr std::uint32_t kModeFlag8 = 0x8;

  explicit Encryption(Schema::ArrayController* controller) : m_controller(controller) {}
  // Holds the device when it is an array controller, no controller
  // otherwise; without one every check answers no and every request fails
  // without sending.
  explicit Encryption(const Common::shared_ptr<Core::Device>& device);

  // ---- Login state ------------------------------------------------------
  bool IsLoggedIn() const;
  // Publishes ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT when a login record
  // exists whose time has run out (or was reset by logout or a failed
  // login); false and nothing published when there is no record.
  bool IsLoginValid();
  bool IsLoginExpired() { return !IsLoginValid(); }
  void TouchLogin();
  // Forgets both credentials; true when a record existed.
  bool Logout();
  std::string GetCachedPassword(int role) const;
  void CopyCachedPassword(unsigned char* destination, int role) const;
  bool HasCachedPassword(int role) const;
  int GetLoggedInRole() const;
  void CopyLoggedInPassword(unsigned char* destination) const;

  // The account password rule: 8 to 16 bytes, an upper-case and a
  // lower-case ASCII letter, a digit, no blank, and a byte that is neither
  // digit nor ASCII letter.
  static bool IsValidPassword(const std::string& password);
  bool AreUnlockAttemptsExhausted(int role) const;
  bool AreBootPasswordUnlockAttemptsExhausted() const;

  // ---- Roles (each call reads the role page again) ----------------------
  struct RoleAttributes {
    std::array<unsigned char, 512> bytes{};
  };
  RoleAttributes SenseRoleAttributes(Core::OperationReturn& result);
  std::uint32_t GetNumberOfRoles();
  std::string GetRoleType(std::uint32_t index);
  int GetRoleValue(std::uint32_t index);
  std::uint32_t GetRoleCapabilities(std::uint32_t index);
  bool RoleHasCapability(std::uint32_t mask, int role);
  bool HasRoleCapability(std::uint32_t mask);
  // Every record of the role page from one read, in page order; false
  // (with the read's failure in result and no record) when it fails.
  struct RoleRecord {
    int value = 0;
    std::string type;
    std::uint32_t capabilities = 0;
  };
  bool ReadRoleRecords(std::vector<RoleRecord>& records, Core::OperationReturn& result);

  // ---- Accounts and passwords -------------------------------------------
  // The login: on success the credential is cached for role, the login
  // stamped and published, and password emptied.
  bool VerifyPassword(int role, std::string& password);
  // The same, with the request's outcome recorded in result: a refused
  // password and a command that failed on its way stay apart.
  bool VerifyPassword(int role, std::string& password, Core::OperationReturn& result);
  void SetPassword(std::uint32_t myRole, std::uint32_t roleToChange, std::string& newPassword, bool logIn,
                   Core::OperationReturn& result);
  void SetRoleServices(std::uint32_t newCapabilities, std::uint32_t roleToModify, Core::OperationReturn& result);
  void ResetRoleServices(Core::OperationReturn& result);
  void SetRecoveryParams(const std::string& question, const std::string& answer, Core::OperationReturn& result);
  // Replaces the crypto officer password and logs in with the new one;
  // false when the controller took the new password but refused that
  // check of it (result then stays the replacement's success).
  bool RecoverPassword(std::string& newPassword, const std::string& answer, Core::OperationReturn& result);
  std::string GetRecoveryQuestion();
  void SetBootPassword(const std::string& bootPassword, Core::OperationReturn& result);
  // 0 remove, 1 suspend, 2 resume; any other state sends nothing.
  void SetBootPasswordState(int state, Core::OperationReturn& result);
  void ReturnToFactory(const std::string& masterKey, Core::OperationReturn& result);
  void LockFirmware(bool lock, Core::OperationReturn& result);

  // ---- Mode -------------------------------------------------------------
  // The controller's IDENTIFY data, dwEncryptionStatus; false (and nothing
  // recorded) when the read fails.
  bool IsEncryptionEnabled();
  bool IsStandaloneMode();
  bool IsMixedVolumesEnabled();
  bool GetModeFlag8() const { return false; }
  // The three present settings, each from its own IDENTIFY read in this
  // order (standalone, enabled, mixed volumes); a failed read is recorded
  // in result and answers false, so no default ever stands in for a
  // setting that could not be read.
  bool ReadModeSettings(bool& standalone, bool& enabled, bool& mixedVolumes, Core::OperationReturn& result);
  // One present setting from its own IDENTIFY read; a failed read is
  // recorded in result (as a failure) and answers false.
  bool ReadStandaloneMode(Core::OperationReturn& result, bool& standalone);
  bool ReadEncryptionEnabled(Core::OperationReturn& result, bool& enabled);
  bool ReadMixedVolumesEnabled(Core::OperationReturn& result, bool& mixedVolumes);
  void SetMode(bool flag8, bool mixedVolumes, bool standalone, bool enabled, Core::OperationReturn& result);
  // The single-bit setters read each other bit of the present mode first,
  // with the caller's result: a failed read is reported there and no mode
  // is sent, so a bit that could not be read is never written as off.
  void SetStandaloneMode(bool standalone, Core::OperationReturn& result);
  void SetMixedVolumes(bool mixedVolumes, Core::OperationReturn& result);
  void SetEncryptionEnabled(bool enabled, Core::OperationReturn& result);
  void SetModeFlag8(bool flag8, Core::OperationReturn& result);

  // ---- Keys -------------------------------------------------------------
  static constexpr int kKekPolls = 480;
  static constexpr int kKekPollMilliseconds = 250;
  void SetKEK(const std::string& masterKey, bool local, Core::OperationReturn& result);
  void SetLocalKEK(const std::string& key, Core::OperationReturn& result);
  void SetIKEK(const std::string& key, Core::OperationReturn& result);
  void ImportForeignLocalKey(const std::string& keyName, Core::OperationReturn& result);
  void RescanKeys(Core::OperationReturn& result);
  void CheckKeyManagerStatus(Core::OperationReturn& result) const;
  void SetServerName(const std::string& serverName, Core::OperationReturn& result);

  // ---- Units, drives, key cache, unlock ---------------------------------
  void RekeyController(Core::OperationReturn& result);
  // A logical drive's key (unit type 0), a physical drive's (unit type 1).
  void RekeyUnit(std::uint32_t logicalDrive, Core::OperationReturn& result);
  void RekeyPhysicalDrive(std::uint32_t driveNumber, Core::OperationReturn& result);
  void EncodeUnit(std::uint32_t unitType, std::uint32_t unitNumber, bool keepData, Core::OperationReturn& result);
  void EncodeLogicalDriveDiscardingData(std::uint32_t logicalDrive, Core::OperationReturn& result);
  void DisableOnUnit(std::uint32_t unitType, std::uint32_t unitNumber, Core::OperationReturn& result);
  void DisableOnLogicalDrive(std::uint16_t logicalDrive, Core::OperationReturn& result);
  void SetDriveFeatures(std::uint32_t driveNumber, std::uint16_t feature, std::uint16_t option,
                        std::uint16_t driveType, Core::OperationReturn& result);
  void SetLocalKEKCache(std::uint32_t control, std::uint16_t retryAttempts, std::uint16_t retryInterval,
                        Core::OperationReturn& result);
  void UnlockVolumes(const std::string& password, Core::OperationReturn& result);

  // The local key cache page (page 1). The fields a successful read does
  // not fill keep what they held, except those cleared on entry: the
  // presence flags, the password-skip flag and the two current values.
  struct LocalKekCacheAttributes {
    bool supported = false;
    bool attemptsPresent = false;
    bool intervalPresent = false;
    bool unused = false;  // never set
    bool persistenceSupported = false;
    bool passwordSkipped = false;
    std::uint16_t minimumAttempts = 0, maximumAttempts = 0, currentAttempts = 0;
    std::uint16_t minimumInterval = 0, maximumInterval = 0, currentInterval = 0;
    std::uint32_t flags = 0;
  };
  void SenseLocalKEKCacheAttributes(LocalKekCacheAttributes& attributes, Core::OperationReturn& result);
  bool IsLocalKEKCacheSupported();
  // Page 4: the 32 key bytes, which are then wiped from the command; on a
  // failed read the first 16 bytes of destination are zeroed.
  void GetKey(unsigned char* destination);
  // Page 5: the 64 bytes of the server name, zeros included; empty on a
  // failed read.
  std::string GetServerName();

  // Forgets every controller's login (the return to factory state does
  // this for all of them).
  static void ForgetAllLogins();

  // A 32-byte key buffer, zero from the start; nothing stores a key in it,
  // and ClearKey zeroes it again.
  static unsigned char key[32];
  static void ClearKey();

 // One controller's entry of the login cache (encryption_login.cpp), an
 // `Encryption::sInfo` record.
  struct LoginRecord;

 private:
  LoginRecord* FindRecord() const;
  std::string UniqueId() const;
  // A controller without ATTR_NAME_UNIQUE_ID has no cached credential; one
  // whose id is the empty text has the record kept under it.
  bool HasUniqueId() const;
  void PublishLoginStatus(const char* value);
  void RemoveLoginStatus();
  // Removes the published login status from every controller of the tree
  // this controller belongs to, where a logout of this controller alone
  // would leave the others': after the login cache was emptied none of them
  // is logged in, and with slots 1 and 2 logged in, a return to factory
  // state on slot 1 would leave slot 2 shown as logged in with no
  // credential to send.
  void RemoveEveryLoginStatus();
  // The credential header at the given offsets of a request.
  void FillCredential(unsigned char* request, std::size_t passwordOffset, std::size_t roleOffset) const;
  // dwEncryptionStatus of IDENTIFY CONTROLLER, read with result; false when
  // the read failed (recorded in result).
  bool ReadEncryptionStatus(std::uint32_t& status, Core::OperationReturn& result);
  bool ReadStatusBit(std::uint32_t bit, bool& value, Core::OperationReturn& result);
  bool EncryptionStatusBit(std::uint32_t bit);
  void SetSingleModeBit(std::uint32_t bit, bool on, bool selfTestCheck, Core::OperationReturn& result);
  void SendMode(std::uint32_t action, bool selfTestCheck, Core::OperationReturn& result);
  void SendRekey(std::uint32_t keyType, std::uint32_t index, std::uint32_t driveType, Core::OperationReturn& result);

  Schema::ArrayController* m_controller;
};

#endif  // QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_H_
