#include "sim/encryption_engine.h"

#include <algorithm>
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

enum Function : std::uint32_t {
  kSetPassword = 12,
  kSetMode = 13,
  kVerifyPassword = 20,
  kRescanKeys = 24,
};

constexpr int kRoleCrypto = 0;
constexpr int kRoleUser = 1;

// The engine's keys and the identify bits that stand for them.
struct Bit {
  const char* key;
  unsigned bit;
};
constexpr Bit kModeBits[] = {{"enabled", 0}, {"localKeyManager", 2}, {"mixedVolumes", 19}};
constexpr Bit kSecretBits[] = {{"cryptoPassword", 11}, {"userPassword", 12}, {"recoveryAnswer", 16},
                               {"localKey", 17},       {"remoteKey", 27}};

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

// True when secret is the one sealed under key.
bool Matches(const nlohmann::json& engine, const char* key, const std::vector<std::uint8_t>& secret) {
  const auto it = engine.find(key);
  if (it == engine.end() || !it->is_object()) return false;
  const auto salt = it->find("salt");
  const auto digest = it->find("sha256");
  if (salt == it->end() || digest == it->end() || !salt->is_string() || !digest->is_string()) return false;
  try {
    return DigestOf(FromHex(salt->get<std::string>()), secret) == digest->get<std::string>();
  } catch (const std::exception&) {
    return false;
  }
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
  Engine(controller)[PasswordKey(static_cast<int>(roleToChange))] = Seal(secret);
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

EncryptionWriteOutcome RescanKeys(Controller& controller) {
  const nlohmann::json& view = Engine(static_cast<const Controller&>(controller));
  if (ModeFlag(view, kModeBits[1], IdentifyStatus(controller))) return {};
  nlohmann::json& engine = Engine(controller);
  engine["keyRescans"] = Json::ValueOr(view, "keyRescans", std::uint32_t{0}) + 1;
  return {true, true};
}

}  // namespace

EncryptionWriteOutcome ApplyEncryptionWrite(Controller& controller, std::uint32_t functionCode,
                                            const std::uint8_t* data, std::size_t length) {
  if (data == nullptr || length < kPageSize) return {};
  switch (functionCode) {
    case kVerifyPassword: return Verify(controller, data);
    case kSetPassword: return SetPassword(controller, data);
    case kSetMode: return SetMode(controller, data);
    case kRescanKeys: return RescanKeys(controller);
    default: return {};
  }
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
