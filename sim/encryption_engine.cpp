#include "sim/encryption_engine.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/sha256.h"

namespace Sim {

namespace {

constexpr std::size_t kPageSize = 512;
constexpr std::size_t kSecretWidth = 16;
constexpr std::size_t kSaltSize = 16;
constexpr std::uint32_t kLockoutSeconds = 1800;
constexpr std::uint32_t kFullAttempts = 5;

enum Function : std::uint32_t {
  kSetPassword = 12,
  kSetMode = 13,
  kSetRemoteKey = 10,
  kSetLocalKekCache = 14,
  kRekey = 16,
  kLockFirmware = 17,
  kReturnToFactory = 18,
  kSetLocalKey = 19,
  kSetRecovery = 21,
  kVerifyPassword = 20,
  kRecoveryCheck = 22,
  kSetRoleServices = 32,
  kResetRoleServices = 33,
  kRescanKeys = 24,
  kSetServerName = 11,
  kImportForeignKey = 23,
  kUnlockVolumes = 26,
  kSetBootPassword = 25,
  kRemoveBootPassword = 27,
  kSuspendBootPassword = 28,
  kResumeBootPassword = 29,
  kSetDriveFeatures = 34,
};

constexpr std::size_t kBootPasswordWidth = 32;

// Page 6, the boot password word: bit 0 set, bit 1 the controller locked
// for want of it, bit 2 suspended, bits 12 to 15 the unlock attempts.
constexpr std::uint32_t kBootSet = 1u << 0;
constexpr std::uint32_t kBootLocked = 1u << 1;
constexpr std::uint32_t kBootSuspended = 1u << 2;
constexpr unsigned kBootAttemptsShift = 12;
constexpr std::uint32_t kBootAttemptsMask = 0xFu << kBootAttemptsShift;
// The unlock request: bCount at 0, bBootPassword at 1 (its first 32 bytes
// used) in a buffer of this size.
constexpr std::size_t kUnlockRequestSize = 4096;
constexpr std::size_t kServerNameWidth = 64;
constexpr std::size_t kForeignKeyWidth = 32;
// Byte 1026 of a logical drive's status: bit 1, waiting for its key.
constexpr std::uint32_t kKeyWaitFlag = 0x02;
// Identify bits the boot password and the key cache stand behind.
constexpr unsigned kLockedVolumesBit = 18;
constexpr unsigned kKeyCacheEnabledBit = 10;
constexpr unsigned kPasswordSkipBit = 28;

// Rekey request: the action at 20, the unit at 24, its type at 28.
constexpr std::uint32_t kRekeyDisableOnUnit = 16;
constexpr std::uint32_t kRekeyLogicalDriveUnit = 0;

constexpr int kRoleCrypto = 0;
constexpr int kRoleUser = 1;

// The engine's keys and the identify bits that stand for them.
struct Bit {
  const char* key;
  unsigned bit;
};
constexpr Bit kModeBits[] = {{"enabled", 0}, {"localKeyManager", 2}, {"mixedVolumes", 19}, {"firmwareLocked", 14}};
constexpr Bit kSecretBits[] = {{"cryptoPassword", 11}, {"userPassword", 12}, {"recoveryAnswer", 16},
                               {"localKey", 17},       {"remoteKey", 27},    {"bootPassword", 25}};

nlohmann::json& Engine(Controller& controller) {
  nlohmann::json& information = controller.extra["information"];
  if (!information.is_object()) information = nlohmann::json::object();
  nlohmann::json& engine = information["encryption"];
  if (!engine.is_object()) engine = nlohmann::json::object();
  return engine;
}

const nlohmann::json& Engine(const Controller& controller) {
  return Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "encryption");
}

std::uint32_t IdentifyStatus(const Controller& controller) {
  return Json::ValueOr(Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "identify"), "encryptionStatus",
                       std::uint32_t{0});
}

bool ModeFlag(const nlohmann::json& engine, const Bit& bit, std::uint32_t identifyStatus) {
  const auto it = engine.find(bit.key);
  if (it != engine.end() && it->is_boolean()) return it->get<bool>();
  return ((identifyStatus >> bit.bit) & 1u) != 0;
}

bool SecretSet(const nlohmann::json& engine, const Bit& bit, std::uint32_t identifyStatus) {
  const auto it = engine.find(bit.key);
  if (it != engine.end()) return it->is_object();
  return ((identifyStatus >> bit.bit) & 1u) != 0;
}

const Bit& SecretBit(const char* key) {
  for (const Bit& bit : kSecretBits)
    if (std::string(bit.key) == key) return bit;
  return kSecretBits[0];
}

// The secret as its field carries it: the bytes up to the first zero.
std::vector<std::uint8_t> FieldSecret(const std::uint8_t* field, std::size_t width) {
  const std::uint8_t* end = std::find(field, field + width, 0);
  return std::vector<std::uint8_t>(field, end);
}

std::vector<std::uint8_t> FromHex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string DigestOf(const std::vector<std::uint8_t>& salt, const std::vector<std::uint8_t>& secret) {
  std::vector<std::uint8_t> input(salt);
  input.insert(input.end(), secret.begin(), secret.end());
  const auto digest = Sha256(input.data(), input.size());
  std::fill(input.begin(), input.end(), 0);
  return HexText(digest);
}

nlohmann::json Seal(const std::vector<std::uint8_t>& secret) {
  std::random_device random;
  std::vector<std::uint8_t> salt(kSaltSize);
  for (std::uint8_t& b : salt) b = static_cast<std::uint8_t>(random());
  return nlohmann::json{{"salt", HexText(salt)}, {"sha256", DigestOf(salt, secret)}};
}

// True when secret is the one sealed in sealed ({"salt", "sha256"}).
bool MatchesSealed(const nlohmann::json& sealed, const std::vector<std::uint8_t>& secret) {
  if (!sealed.is_object()) return false;
  const auto salt = sealed.find("salt");
  const auto digest = sealed.find("sha256");
  if (salt == sealed.end() || digest == sealed.end() || !salt->is_string() || !digest->is_string()) return false;
  try {
    return DigestOf(FromHex(salt->get<std::string>()), secret) == digest->get<std::string>();
  } catch (const std::exception&) {
    return false;
  }
}

// True when secret is the one sealed under key.
bool Matches(const nlohmann::json& engine, const char* key, const std::vector<std::uint8_t>& secret) {
  const auto it = engine.find(key);
  return it != engine.end() && MatchesSealed(*it, secret);
}

const char* PasswordKey(int role) { return role == kRoleCrypto ? "cryptoPassword" : "userPassword"; }
const char* AttemptsKey(int role) { return role == kRoleCrypto ? "cryptoAttempts" : "userAttempts"; }
const char* LockoutKey(int role) { return role == kRoleCrypto ? "cryptoLockoutSeconds" : "userLockoutSeconds"; }

// A caller's credential: required once a crypto-officer password exists.
bool CredentialAccepted(const Controller& controller, const std::uint8_t* password, std::uint32_t role) {
  const nlohmann::json& engine = Engine(controller);
  if (!SecretSet(engine, SecretBit("cryptoPassword"), IdentifyStatus(controller))) return true;
  if (role != kRoleCrypto && role != kRoleUser) return false;
  return Matches(engine, PasswordKey(static_cast<int>(role)), FieldSecret(password, kSecretWidth));
}

EncryptionWriteOutcome Verify(Controller& controller, const std::uint8_t* data) {
  const std::uint32_t role = Bytes::Get32(data, 16);
  if (role != kRoleCrypto && role != kRoleUser) return {};
  const int r = static_cast<int>(role);
  const nlohmann::json& view = Engine(controller);
  const std::uint32_t attempts = Json::ValueOr(view, AttemptsKey(r), std::uint32_t{0});
  if (attempts == 0 || Json::ValueOr(view, LockoutKey(r), std::uint32_t{0}) != 0) return {};
  if (Matches(view, PasswordKey(r), FieldSecret(data, kSecretWidth))) return {true, false};
  nlohmann::json& engine = Engine(controller);
  engine[AttemptsKey(r)] = attempts - 1;
  if (attempts - 1 == 0) engine[LockoutKey(r)] = kLockoutSeconds;
  return {false, true};
}

EncryptionWriteOutcome SetPassword(Controller& controller, const std::uint8_t* data) {
  const std::uint32_t myRole = Bytes::Get32(data, 0);
  const std::uint32_t roleToChange = Bytes::Get32(data, 20);
  if (roleToChange != kRoleCrypto && roleToChange != kRoleUser) return {};
  if (!CredentialAccepted(controller, data + 4, myRole)) return {};
  const std::vector<std::uint8_t> secret = FieldSecret(data + 24, kSecretWidth);
  if (secret.empty()) return {};
  const bool cryptoSet = SecretSet(Engine(static_cast<const Controller&>(controller)), SecretBit("cryptoPassword"),
                                   IdentifyStatus(controller));
  if (roleToChange == kRoleUser && !cryptoSet) return {};
  nlohmann::json& engine = Engine(controller);
  engine[PasswordKey(static_cast<int>(roleToChange))] = Seal(secret);
  // A role's first password starts with the full count of attempts, which
  // the password status page then reports.
  if (!engine.contains(AttemptsKey(static_cast<int>(roleToChange))))
    engine[AttemptsKey(static_cast<int>(roleToChange))] = kFullAttempts;
  if (Json::ValueOr(engine, "passwordRoles", std::uint32_t{0}) == 0) engine["passwordRoles"] = 2;
  return {true, true};
}

EncryptionWriteOutcome SetMode(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::uint32_t action = Bytes::Get32(data, 20);
  nlohmann::json& engine = Engine(controller);
  engine["enabled"] = (action & 0x1u) != 0;
  engine["localKeyManager"] = (action & 0x2u) != 0;
  engine["mixedVolumes"] = (action & 0x4u) != 0;
  return {true, true};
}

// The identify data's own status word, changed in place for the bits the
// engine does not keep itself.
void SetIdentifyBit(Controller& controller, unsigned bit, bool on) {
  nlohmann::json& information = controller.extra["information"];
  nlohmann::json& identify = information["identify"];
  if (!identify.is_object()) identify = nlohmann::json::object();
  std::uint32_t status = Json::ValueOr(identify, "encryptionStatus", std::uint32_t{0});
  status = on ? (status | (1u << bit)) : (status & ~(1u << bit));
  identify["encryptionStatus"] = status;
}

std::uint32_t BootWord(const nlohmann::json& engine) { return Json::ValueOr(engine, "bootPasswordStatus", std::uint32_t{0}); }

EncryptionWriteOutcome SetBootPassword(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::vector<std::uint8_t> secret = FieldSecret(data + 20, kBootPasswordWidth);
  if (secret.empty()) return {};
  nlohmann::json& engine = Engine(controller);
  // A locked controller takes no new boot password, nor does a suspended one.
  const std::uint32_t word = BootWord(engine);
  if ((word & (kBootLocked | kBootSuspended)) != 0) return {};
  engine["bootPassword"] = Seal(secret);
  engine["bootPasswordStatus"] = word | kBootSet;
  return {true, true};
}

EncryptionWriteOutcome RemoveBootPassword(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  nlohmann::json& engine = Engine(controller);
  const std::uint32_t word = BootWord(engine);
  if ((word & kBootSet) == 0) return {};
  engine["bootPasswordStatus"] = word & ~(kBootSet | kBootLocked | kBootSuspended);
  engine["bootPassword"] = nullptr;
  if ((word & kBootLocked) != 0) {
    // The volumes it held locked cannot be opened without it: encryption
    // goes off with it.
    engine["enabled"] = false;
    SetIdentifyBit(controller, kLockedVolumesBit, false);
  }
  return {true, true};
}

EncryptionWriteOutcome SetBootPasswordSuspended(Controller& controller, const std::uint8_t* data, bool suspend) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  nlohmann::json& engine = Engine(controller);
  const std::uint32_t word = BootWord(engine);
  if ((word & kBootSet) == 0 || (word & kBootLocked) != 0) return {};
  if (suspend == ((word & kBootSuspended) != 0)) return {};
  engine["bootPasswordStatus"] = suspend ? (word | kBootSuspended) : (word & ~kBootSuspended);
  return {true, true};
}

// Function 14: dwControl at 20 (bit 0 the cache enabled, bit 1 the boot
// password skipped), wRetryAttempts at 24, wRetryInterval at 26.
EncryptionWriteOutcome SetLocalKekCache(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const nlohmann::json& view = Engine(static_cast<const Controller&>(controller));
  if ((Json::ValueOr(view, "kekCacheSupportedBits", std::uint32_t{0}) & 1u) == 0) return {};
  const std::uint32_t control = Bytes::Get32(data, 20);
  const std::uint16_t attempts = Bytes::Get16(data, 24);
  const std::uint16_t interval = Bytes::Get16(data, 26);
  const auto within = [&view](std::uint16_t value, const char* minimum, const char* maximum) {
    return (view.find(minimum) == view.end() || value >= Json::ValueOr(view, minimum, std::uint16_t{0})) &&
           (view.find(maximum) == view.end() || value <= Json::ValueOr(view, maximum, std::uint16_t{0xFFFF}));
  };
  if (!within(attempts, "kekCacheMinRetryAttempts", "kekCacheMaxRetryAttempts") ||
      !within(interval, "kekCacheMinRetryInterval", "kekCacheMaxRetryInterval")) {
    return {};
  }
  nlohmann::json& engine = Engine(controller);
  engine["kekCacheFlags"] = control;
  engine["kekCacheRetryAttempts"] = attempts;
  engine["kekCacheRetryInterval"] = interval;
  SetIdentifyBit(controller, kKeyCacheEnabledBit, (control & 0x1u) != 0);
  SetIdentifyBit(controller, kPasswordSkipBit, (control & 0x2u) != 0);
  return {true, true};
}

// Function 19: credential header, bLocalKEK (32) at 20.
EncryptionWriteOutcome SetLocalKey(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::vector<std::uint8_t> secret = FieldSecret(data + 20, 32);
  if (secret.empty()) return {};
  Engine(controller)["localKey"] = Seal(secret);
  return {true, true};
}

// Function 10: credential header, bIKEK (64) at 20. The key manager named
// by "keyManager" answers: "retrieved" (page 7 codes 3 and 3, the key
// kept), "notFound" (code 4, nothing kept) or a progress code it keeps.
EncryptionWriteOutcome SetRemoteKey(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::vector<std::uint8_t> secret = FieldSecret(data + 20, 64);
  if (secret.empty()) return {};
  // A key that replaces a remote key reports its progress in ikekReset
  // as well.
  const bool replacing = SecretSet(Engine(static_cast<const Controller&>(controller)), SecretBit("remoteKey"),
                                   IdentifyStatus(controller));
  nlohmann::json& engine = Engine(controller);
  const nlohmann::json manager = engine.contains("keyManager") ? engine["keyManager"] : nlohmann::json("retrieved");
  std::uint32_t code = 0;
  if (manager.is_string() && manager.get<std::string>() == "retrieved") {
    engine["remoteKey"] = Seal(secret);
    engine["controllerKey"] = 3;
    code = 3;
  } else if (manager.is_string() && manager.get<std::string>() == "notFound") {
    code = 4;
  } else {
    code = Json::ValueOr(engine, "keyManager", std::uint32_t{4});
  }
  engine["ikek"] = code;
  if (replacing) engine["ikekReset"] = code;
  return {true, true};
}

// Function 21: credential header, bQuestion (256) at 20, bAnswer (64) at
// 276.
EncryptionWriteOutcome SetRecovery(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::vector<std::uint8_t> question = FieldSecret(data + 20, 256);
  const std::vector<std::uint8_t> answer = FieldSecret(data + 276, 64);
  if (question.empty() || answer.empty()) return {};
  nlohmann::json& engine = Engine(controller);
  engine["recoveryQuestion"] = std::string(question.begin(), question.end());
  engine["recoveryAnswer"] = Seal(answer);
  return {true, true};
}

// Function 22: bAnswer (64) at 0, bNewPassword (16) at 64; no credential.
// The answer stands in for the crypto-officer password: the right one sets
// that password, a wrong one costs a crypto-officer attempt, and with none
// left the check is refused and the lock-out runs.
EncryptionWriteOutcome RecoveryCheck(Controller& controller, const std::uint8_t* data) {
  const nlohmann::json& view = Engine(static_cast<const Controller&>(controller));
  const std::uint32_t attempts = Json::ValueOr(view, AttemptsKey(kRoleCrypto), kFullAttempts);
  if (attempts == 0 || Json::ValueOr(view, LockoutKey(kRoleCrypto), std::uint32_t{0}) != 0) return {};
  const std::vector<std::uint8_t> secret = FieldSecret(data + 64, kSecretWidth);
  if (secret.empty()) return {};
  nlohmann::json& engine = Engine(controller);
  if (!Matches(engine, "recoveryAnswer", FieldSecret(data, 64))) {
    engine[AttemptsKey(kRoleCrypto)] = attempts - 1;
    if (attempts - 1 == 0) engine[LockoutKey(kRoleCrypto)] = kLockoutSeconds;
    return {false, true};
  }
  engine[PasswordKey(kRoleCrypto)] = Seal(secret);
  return {true, true};
}

// The role record whose role value is role, or null.
nlohmann::json* RoleRecord(nlohmann::json& engine, std::uint32_t role) {
  nlohmann::json& roles = engine["roles"];
  if (!roles.is_array()) return nullptr;
  for (nlohmann::json& record : roles)
    if (record.is_object() && Json::ValueOr(record, "value", std::uint32_t{0xFFFFFFFF}) == role) return &record;
  return nullptr;
}

// Function 32: dwRole at 0, bPassword (16) at 4, dwRoleToModify at 20,
// dwNewCaps at 24. The first change keeps the topology's role page as
// "topologyRoles", which function 33 puts back.
EncryptionWriteOutcome SetRoleServices(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data + 4, Bytes::Get32(data, 0))) return {};
  nlohmann::json& engine = Engine(controller);
  if (RoleRecord(engine, Bytes::Get32(data, 20)) == nullptr) return {};
  if (!engine.contains("topologyRoles")) engine["topologyRoles"] = engine["roles"];
  (*RoleRecord(engine, Bytes::Get32(data, 20)))["capabilities"] = Bytes::Get32(data, 24);
  return {true, true};
}

// Function 33: dwRole at 0, bPassword (16) at 4.
EncryptionWriteOutcome ResetRoleServices(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data + 4, Bytes::Get32(data, 0))) return {};
  nlohmann::json& engine = Engine(controller);
  if (engine.contains("topologyRoles")) {
    engine["roles"] = engine["topologyRoles"];
    engine.erase("topologyRoles");
  }
  return {true, true};
}

// Function 17: credential header, dwAction at 20 (0 lock, 1 unlock).
EncryptionWriteOutcome LockFirmware(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::uint32_t action = Bytes::Get32(data, 20);
  if (action > 1) return {};
  Engine(controller)["firmwareLocked"] = action == 0;
  return {true, true};
}

// Function 11: bServerName (64) at 0; no credential. Not a secret: kept
// as the text "serverName", which page 5 answers.
EncryptionWriteOutcome SetServerName(Controller& controller, const std::uint8_t* data) {
  const std::vector<std::uint8_t> name = FieldSecret(data, kServerNameWidth);
  Engine(controller)["serverName"] = std::string(name.begin(), name.end());
  return {true, true};
}

// Function 23: credential header, bKeyName (32) at 20. A name whose digest
// "foreignKeys" lists releases every logical drive waiting for its key
// (byte 1026 bit 1 cleared); any other name is refused.
EncryptionWriteOutcome ImportForeignKey(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::vector<std::uint8_t> name = FieldSecret(data + 20, kForeignKeyWidth);
  if (name.empty()) return {};
  const nlohmann::json& view = Engine(static_cast<const Controller&>(controller));
  const auto keys = view.find("foreignKeys");
  if (keys == view.end() || !keys->is_array() ||
      std::none_of(keys->begin(), keys->end(), [&](const nlohmann::json& key) { return MatchesSealed(key, name); }))
    return {};
  for (Array& array : controller.arrays) {
    for (LogicalDrive& drive : array.logicalDrives) {
      const auto found = drive.extra.find("details");
      if (found == drive.extra.end() || !found->is_object()) continue;
      nlohmann::json& details = *found;
      const auto flags = Json::ValueOr(details, "encryptionFlags", std::uint32_t{0});
      if ((flags & kKeyWaitFlag) != 0) details["encryptionFlags"] = flags & ~kKeyWaitFlag;
    }
  }
  return {true, true};
}

// Function 26: bCount at 0 (1), bBootPassword at 1, its first 32 bytes
// used; no credential. Only a controller locked for want of its boot
// password takes it: the right one opens the volumes (page-6 bit 1 and
// identify bit 18 cleared), a wrong one costs one of the page-6 attempts
// (bits 12 to 15), and with none left the request is refused.
EncryptionWriteOutcome UnlockVolumes(Controller& controller, const std::uint8_t* data, std::size_t length) {
  if (length < kUnlockRequestSize || data[0] != 1) return {};
  const nlohmann::json& view = Engine(static_cast<const Controller&>(controller));
  const std::uint32_t word = BootWord(view);
  const std::uint32_t attempts = (word & kBootAttemptsMask) >> kBootAttemptsShift;
  if ((word & kBootLocked) == 0 || attempts == 0) return {};
  const std::vector<std::uint8_t> secret = FieldSecret(data + 1, kBootPasswordWidth);
  nlohmann::json& engine = Engine(controller);
  if (!secret.empty() && Matches(view, "bootPassword", secret)) {
    engine["bootPasswordStatus"] = word & ~kBootLocked;
    SetIdentifyBit(controller, kLockedVolumesBit, false);
    return {true, true};
  }
  engine["bootPasswordStatus"] = (word & ~kBootAttemptsMask) | ((attempts - 1) << kBootAttemptsShift);
  return {false, true};
}

bool HasEncryptedLogicalDrive(const Controller& controller) {
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives)
      if ((Json::ValueOr(Json::ObjectOr(drive.extra, "details"), "encryptionFlags", std::uint8_t{0}) & 1u) != 0)
        return true;
  return false;
}

// Function 18: dwAction at 0 (1), bKEK (64) at 4; no credential. With
// encrypted logical drives only the master key itself opens the way.
EncryptionWriteOutcome ReturnToFactory(Controller& controller, const std::uint8_t* data) {
  if (Bytes::Get32(data, 0) != 1) return {};
  const nlohmann::json& view = Engine(static_cast<const Controller&>(controller));
  if (HasEncryptedLogicalDrive(controller)) {
    const std::vector<std::uint8_t> key = FieldSecret(data + 4, 64);
    if (!Matches(view, "localKey", key) && !Matches(view, "remoteKey", key)) return {};
  }
  nlohmann::json& engine = Engine(controller);
  for (const Bit& bit : kSecretBits) engine[bit.key] = nullptr;
  for (const Bit& bit : kModeBits) engine[bit.key] = false;
  // A factory state has no password, so neither its roles nor the attempts
  // and lockouts counted against one.
  for (const char* counter : {"passwordRoles", "cryptoAttempts", "userAttempts", "cryptoLockoutSeconds",
                              "userLockoutSeconds"})
    engine.erase(counter);
  engine["recoveryQuestion"] = "";
  engine["bootPasswordStatus"] = BootWord(engine) & ~(kBootSet | kBootLocked | kBootSuspended);
  return {true, true};
}

// Function 16: credential header, dwKeyType at 20, dwIndex at 24,
// dwDriveType at 28 (0 a logical drive by its number, 1 a physical drive
// by its number). Key type 1 rekeys the controller, which takes it only
// while a logical drive is encrypted; 2 rekeys one encrypted unit; 4 and 8
// encode a plaintext unit (its encrypted mark set); 16 takes encryption
// off a unit (the mark cleared; refused for an encrypted logical drive
// while mixed volumes are off), and marks a plaintext one plaintext again,
// as the heal of a logical drive laid out anew does. A missing unit, a unit
// in the wrong state or an unknown key type is refused and nothing is
// saved. Each accepted request is counted under its key type in "rekeys",
// and a unit rekey also in its unit's details "rekeys".
// Key type 8 on an encrypted logical drive erases it: its "blocks" are
// dropped, so that it reads back as zeros.
constexpr std::uint32_t kRekeyWholeController = 1;
constexpr std::uint32_t kRekeyOneUnit = 2;
constexpr std::uint32_t kEncodeKeeping = 4;
constexpr std::uint32_t kEncodeDiscarding = 8;
constexpr std::uint32_t kRekeyPhysicalDriveUnit = 1;

// One unit's "extra" member, which holds its encrypted mark: bit 0 of a
// logical drive's details "encryptionFlags" (status byte 1026), or of a
// physical drive's details encryption "flags" (identify byte 1867), beside
// that drive's "encrypted" word.
struct Unit {
  nlohmann::json* extra = nullptr;
  bool physical = false;

  bool Encrypted() const {
    const nlohmann::json& details = Json::ObjectOr(*extra, "details");
    if (!physical) return (Json::ValueOr(details, "encryptionFlags", std::uint32_t{0}) & 1u) != 0;
    const nlohmann::json& encryption = Json::ObjectOr(details, "encryption");
    return Json::FlagOr(encryption, "encrypted", false) ||
           (Json::ValueOr(encryption, "flags", std::uint32_t{0}) & 1u) != 0;
  }
  void SetEncrypted(bool on) {
    nlohmann::json* holder = &ObjectMember(*extra, "details");
    if (physical) holder = &ObjectMember(*holder, "encryption");
    const char* key = physical ? "flags" : "encryptionFlags";
    const auto flags = Json::ValueOr(*holder, key, std::uint32_t{0});
    (*holder)[key] = on ? (flags | 1u) : (flags & ~1u);
    if (physical) (*holder)["encrypted"] = on;
  }
  static nlohmann::json& ObjectMember(nlohmann::json& parent, const char* key) {
    nlohmann::json& member = parent[key];
    if (!member.is_object()) member = nlohmann::json::object();
    return member;
  }
};

// The unit a request names; false when the controller has none such.
bool FindUnit(Controller& controller, std::uint32_t driveType, std::uint32_t index, Unit& unit) {
  if (driveType == kRekeyLogicalDriveUnit) {
    for (Array& array : controller.arrays)
      for (LogicalDrive& drive : array.logicalDrives)
        if (drive.number == index) {
          unit.extra = &drive.extra;
          return true;
        }
    return false;
  }
  if (driveType != kRekeyPhysicalDriveUnit) return false;
  for (PhysicalDrive& drive : controller.physicalDrives)
    if (drive.number == index) {
      unit.extra = &drive.extra;
      unit.physical = true;
      return true;
    }
  return false;
}

EncryptionWriteOutcome Rekey(Controller& controller, const std::uint8_t* data, std::optional<std::uint16_t>* erased) {
  const std::uint32_t keyType = Bytes::Get32(data, 20);
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  if (keyType == kRekeyWholeController) {
    if (!HasEncryptedLogicalDrive(controller)) return {};
  } else {
    const bool encode = keyType == kEncodeKeeping || keyType == kEncodeDiscarding;
    if (!encode && keyType != kRekeyOneUnit && keyType != kRekeyDisableOnUnit) return {};
    Unit unit;
    if (!FindUnit(controller, Bytes::Get32(data, 28), Bytes::Get32(data, 24), unit)) return {};
    // A controller that keeps every volume encrypted (mixed volumes off)
    // takes encryption off none of its logical drives.
    if (keyType == kRekeyDisableOnUnit && !unit.physical && unit.Encrypted() &&
        !Json::FlagOr(Engine(controller), "mixedVolumes", false))
      return {};
    // Encoding discarding the data on an encrypted logical drive is its
    // crypto erase: a new key, so its blocks read back as zeros.
    const bool cryptoErase = keyType == kEncodeDiscarding && !unit.physical && unit.Encrypted();
    // Encoding takes only plaintext, a unit rekey only an encrypted unit.
    if ((encode && unit.Encrypted() && !cryptoErase) || (keyType == kRekeyOneUnit && !unit.Encrypted())) return {};
    if (cryptoErase) {
      unit.extra->erase("blocks");
      if (erased != nullptr) *erased = static_cast<std::uint16_t>(Bytes::Get32(data, 24));
    } else if (keyType != kRekeyOneUnit) {
      unit.SetEncrypted(keyType != kRekeyDisableOnUnit);
    } else {
      // Which units have a new key: counted on the unit itself.
      nlohmann::json& details = Unit::ObjectMember(*unit.extra, "details");
      details["rekeys"] = Json::ValueOr(details, "rekeys", std::uint32_t{0}) + 1;
    }
  }
  nlohmann::json& counts = Unit::ObjectMember(Engine(controller), "rekeys");
  const std::string key = std::to_string(keyType);
  counts[key] = Json::ValueOr(counts, key.c_str(), std::uint32_t{0}) + 1;
  return {true, true};
}

// Function 34: credential header, wFeature at 20, wOption at 22,
// dwDriveNumber at 24, dwDriveType at 28. On an encrypted logical drive
// (type 0) it sets bits 0 (volatile keys) and 1 (backed up on the key
// server) of its details "volatileKeyFlags" (status byte 1051); every
// action ends at once, so bits 2 to 4 stay clear:
//   feature 0: option 1 volatile on, option 0 off (the backup goes too);
//   feature 1: option 3 on with a backup, 0 back up (volatile keys only),
//              1 restore (a backup only; the drive has its key again),
//              2 remove the backup.
// On an encrypted physical drive (type 1) feature 0 sets or clears its
// volatile bit (0x08 of its details encryption "flags"). A drive that is
// not encrypted, or anything else, is refused and nothing is saved.
constexpr std::uint8_t kVolatileOn = 0x01;
constexpr std::uint8_t kVolatileBackedUp = 0x02;
constexpr std::uint32_t kPhysicalVolatileFlag = 0x08;
constexpr std::uint8_t kStatusWithoutKey = 20;

EncryptionWriteOutcome SetDriveFeatures(Controller& controller, const std::uint8_t* data) {
  if (!CredentialAccepted(controller, data, Bytes::Get32(data, 16))) return {};
  const std::uint16_t feature = Bytes::Get16(data, 20);
  const std::uint16_t option = Bytes::Get16(data, 22);
  const std::uint32_t number = Bytes::Get32(data, 24);
  Unit unit;
  if (!FindUnit(controller, Bytes::Get32(data, 28), number, unit) || !unit.Encrypted()) return {};
  nlohmann::json& details = Unit::ObjectMember(*unit.extra, "details");
  if (unit.physical) {
    if (feature != 0 || option > 1) return {};
    nlohmann::json& encryption = Unit::ObjectMember(details, "encryption");
    const auto flags = Json::ValueOr(encryption, "flags", std::uint32_t{0});
    encryption["flags"] = option == 1 ? (flags | kPhysicalVolatileFlag) : (flags & ~kPhysicalVolatileFlag);
    return {true, true};
  }
  std::uint8_t flags = Json::ValueOr<std::uint8_t>(details, "volatileKeyFlags", 0) & (kVolatileOn | kVolatileBackedUp);
  if (feature == 0 && option == 1) {
    flags |= kVolatileOn;
  } else if (feature == 0 && option == 0) {
    flags = 0;
  } else if (feature == 1 && option == 3) {
    flags = kVolatileOn | kVolatileBackedUp;
  } else if (feature == 1 && option == 0 && (flags & kVolatileOn) != 0) {
    flags |= kVolatileBackedUp;
  } else if (feature == 1 && option == 1 && (flags & kVolatileBackedUp) != 0) {
    details["encryptionFlags"] = Json::ValueOr(details, "encryptionFlags", std::uint32_t{0}) & ~kKeyWaitFlag;
    for (Array& array : controller.arrays)
      for (LogicalDrive& drive : array.logicalDrives)
        if (drive.number == number && drive.status == kStatusWithoutKey) drive.status = 0;
  } else if (feature == 1 && option == 2) {
    flags &= static_cast<std::uint8_t>(~kVolatileBackedUp);
  } else {
    return {};
  }
  details["volatileKeyFlags"] = flags;
  return {true, true};
}

EncryptionWriteOutcome RescanKeys(Controller& controller) {
  const nlohmann::json& view = Engine(static_cast<const Controller&>(controller));
  if (ModeFlag(view, kModeBits[1], IdentifyStatus(controller))) return {};
  nlohmann::json& engine = Engine(controller);
  engine["keyRescans"] = Json::ValueOr(view, "keyRescans", std::uint32_t{0}) + 1;
  return {true, true};
}

}  // namespace

EncryptionWriteOutcome ApplyEncryptionWrite(Controller& controller, std::uint32_t functionCode,
                                            const std::uint8_t* data, std::size_t length,
                                            std::optional<std::uint16_t>* erased) {
  if (data == nullptr || length < kPageSize) return {};
  for (const std::uint32_t aborted :
       Json::NumbersOr<std::uint32_t>(Engine(static_cast<const Controller&>(controller)), "abortedFunctions", SIZE_MAX)) {
    if (aborted == functionCode) return {false, false, true};
  }
  switch (functionCode) {
    case kVerifyPassword: return Verify(controller, data);
    case kSetPassword: return SetPassword(controller, data);
    case kSetMode: return SetMode(controller, data);
    case kRescanKeys: return RescanKeys(controller);
    case kSetBootPassword: return SetBootPassword(controller, data);
    case kRemoveBootPassword: return RemoveBootPassword(controller, data);
    case kSuspendBootPassword: return SetBootPasswordSuspended(controller, data, true);
    case kResumeBootPassword: return SetBootPasswordSuspended(controller, data, false);
    case kSetLocalKekCache: return SetLocalKekCache(controller, data);
    case kSetLocalKey: return SetLocalKey(controller, data);
    case kSetRemoteKey: return SetRemoteKey(controller, data);
    case kSetRecovery: return SetRecovery(controller, data);
    case kRecoveryCheck: return RecoveryCheck(controller, data);
    case kSetRoleServices: return SetRoleServices(controller, data);
    case kResetRoleServices: return ResetRoleServices(controller, data);
    case kLockFirmware: return LockFirmware(controller, data);
    case kReturnToFactory: return ReturnToFactory(controller, data);
    case kRekey: return Rekey(controller, data, erased);
    case kSetServerName: return SetServerName(controller, data);
    case kImportForeignKey: return ImportForeignKey(controller, data);
    case kUnlockVolumes: return UnlockVolumes(controller, data, length);
    case kSetDriveFeatures: return SetDriveFeatures(controller, data);
    default: return {};
  }
}

bool EncryptsNewVolumes(const Controller& controller) {
  return (EngineEncryptionStatus(controller, IdentifyStatus(controller)) & 1u) != 0;
}

std::uint32_t EngineEncryptionStatus(const Controller& controller, std::uint32_t identifyStatus) {
  const nlohmann::json& engine = Engine(controller);
  std::uint32_t status = identifyStatus;
  for (const Bit& bit : kModeBits) {
    status &= ~(1u << bit.bit);
    if (ModeFlag(engine, bit, identifyStatus)) status |= 1u << bit.bit;
  }
  for (const Bit& bit : kSecretBits) {
    status &= ~(1u << bit.bit);
    if (SecretSet(engine, bit, identifyStatus)) status |= 1u << bit.bit;
  }
  return status;
}

std::vector<std::uint8_t> BuildRolePage(const Controller& controller) {
  std::vector<std::uint8_t> page(kPageSize, 0);
  const nlohmann::json& engine = Engine(controller);
  const auto roles = engine.find("roles");
  if (roles == engine.end() || !roles->is_array()) return page;
  const std::size_t count = std::min<std::size_t>(roles->size(), 10);
  Bytes::Put32(page.data(), 0, static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const nlohmann::json& role = (*roles)[i];
    if (!role.is_object()) continue;
    Bytes::Put8(page.data(), 4 + 20 * i, Json::ValueOr(role, "value", std::uint8_t{0}));
    Bytes::PutText(page.data(), 5 + 20 * i, 15, Json::TextOr(role, "type", ""), '\0');
    Bytes::Put32(page.data(), 20 + 20 * i, Json::ValueOr(role, "capabilities", std::uint32_t{0}));
  }
  return page;
}

}  // namespace Sim
