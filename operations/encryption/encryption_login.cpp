// The login cache of Encryption, the password rule, the unlock-attempt
// checks and the role checks.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "common/interruption.h"
#include "common/secure_zero.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_login_status.h"
#include "operations/encryption/encryption_request.h"
#include "schema/array_controller.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;

std::int64_t NowSeconds() {
  return static_cast<std::int64_t>(Interface::SysMod::Platform::Get().MonotonicMicroseconds() / 1000000u);
}

// The role page, ENCRYPTION_ROLE_ATTRIBUTES: dwNumberOfROles at 0, then
// record i at 4 + 20 i (at most ten): bRoleValue, the 15 bytes of
// bRoleType, and dwSupportedDetailField at 20 + 20 i.
constexpr std::size_t kRoleRecords = 10;
constexpr std::size_t kRoleRecordSize = 20;
constexpr std::size_t kRoleTypeWidth = 15;

std::uint32_t Word(const unsigned char* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace

struct Encryption::LoginRecord {
  std::array<unsigned char, kPasswordWidth> crypto{};
  std::array<unsigned char, kPasswordWidth> user{};
  // Absent: no valid login (after logout or a failed login).
  std::optional<std::int64_t> loginTime;

  void Wipe(std::array<unsigned char, kPasswordWidth>& field) { Common::SecureZero(field.data(), field.size()); }
  void WipeAll() {
    Wipe(crypto);
    Wipe(user);
  }
};

namespace {

// The writes of the logins sent (EncryptionLoginWritesTaken).
unsigned gLoginWritesTaken = 0;

// The login cache, `Encryption::m_InfoMap`: one record per controller unique id.
std::map<std::string, Encryption::LoginRecord>& Records() {  // `Encryption::m_InfoMap`
  static std::map<std::string, Encryption::LoginRecord> records;
  return records;
}

std::string FieldText(const std::array<unsigned char, Encryption::kPasswordWidth>& field) {
  const auto end = std::find(field.begin(), field.end(), 0);
  return std::string(field.begin(), end);
}

}  // namespace

Encryption::Encryption(const Common::shared_ptr<Core::Device>& device)
    : m_controller(dynamic_cast<Schema::ArrayController*>(device.get())) {}

std::string Encryption::UniqueId() const {
  if (m_controller == nullptr || !m_controller->HasAttribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID))
    return std::string();
  return m_controller->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
}

bool Encryption::HasUniqueId() const {
  return m_controller != nullptr && m_controller->HasAttribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
}

Encryption::LoginRecord* Encryption::FindRecord() const {
  if (m_controller == nullptr) return nullptr;
  const auto it = Records().find(UniqueId());
  return it == Records().end() ? nullptr : &it->second;
}

unsigned char Encryption::key[32] = {};

void Encryption::ClearKey() { Common::SecureZero(key, sizeof key); }

void Encryption::ForgetAllLogins() {
  for (auto& entry : Records()) {
    entry.second.WipeAll();
  }
  Records().clear();
}

void Encryption::PublishLoginStatus(const char* value) {
  if (m_controller != nullptr)
    m_controller->SetAttribute(Core::Attribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS, value));
}

void Encryption::RemoveLoginStatus() {
  if (m_controller != nullptr) m_controller->RemoveAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
}

namespace {

void RemoveLoginStatusBelow(Core::Device& device) {
  if (dynamic_cast<Schema::ArrayController*>(&device) != nullptr)
    device.RemoveAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
  for (auto child = device.ChildrenBegin(); child != device.ChildrenEnd(); ++child)
    if (*child) RemoveLoginStatusBelow(**child);
}

}  // namespace

void Encryption::RemoveEveryLoginStatus() {
  if (m_controller == nullptr) return;
  Common::shared_ptr<Core::Device> top = m_controller->GetSelf();
  while (top && top->HasParent()) {
    Common::shared_ptr<Core::Device> parent = top->GetParent();
    if (!parent) break;
    top = parent;
  }
  if (top) {
    RemoveLoginStatusBelow(*top);
  } else {
    RemoveLoginStatus();
  }
}

bool Encryption::IsLoggedIn() const { return HasCachedPassword(kRoleCrypto) || HasCachedPassword(kRoleUser); }

bool Encryption::IsLoginValid() {
  LoginRecord* record = FindRecord();
  if (record == nullptr) return false;
  // Differences of the steady clock: neither a clock set back nor the
  // size of the count can stretch a login.
  if (!record->loginTime || NowSeconds() - *record->loginTime > kLoginValiditySeconds) {
    PublishLoginStatus(Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT);
    return false;
  }
  return true;
}

void Encryption::TouchLogin() {
  if (IsLoggedIn() && IsLoginValid()) FindRecord()->loginTime = NowSeconds();
}

bool Encryption::Logout() {
  LoginRecord* record = FindRecord();
  if (record != nullptr) {
    record->WipeAll();
    record->loginTime.reset();
  }
  RemoveLoginStatus();
  return record != nullptr;
}

std::string Encryption::GetCachedPassword(int role) const {
  const LoginRecord* record = FindRecord();
  if (record == nullptr || !HasUniqueId()) return std::string();
  if (role == kRoleCrypto) return FieldText(record->crypto);
  if (role == kRoleUser) return FieldText(record->user);
  return std::string();
}

void Encryption::CopyCachedPassword(unsigned char* destination, int role) const {
  const LoginRecord* record = FindRecord();
  if (record == nullptr || !HasUniqueId() || (role != kRoleCrypto && role != kRoleUser)) return;
  const auto& field = role == kRoleCrypto ? record->crypto : record->user;
  const std::size_t length = static_cast<std::size_t>(std::find(field.begin(), field.end(), 0) - field.begin());
  std::memcpy(destination, field.data(), length);
}

bool Encryption::HasCachedPassword(int role) const {
  const LoginRecord* record = FindRecord();
  if (record == nullptr || !HasUniqueId()) return false;
  if (role == kRoleCrypto) return record->crypto[0] != 0;
  if (role == kRoleUser) return record->user[0] != 0;
  return false;
}

int Encryption::GetLoggedInRole() const {
  if (HasCachedPassword(kRoleUser)) return kRoleUser;
  if (HasCachedPassword(kRoleCrypto)) return kRoleCrypto;
  return kNoRole;
}

void Encryption::CopyLoggedInPassword(unsigned char* destination) const {
  CopyCachedPassword(destination, GetLoggedInRole());
}

void Encryption::FillCredential(unsigned char* request, std::size_t passwordOffset, std::size_t roleOffset) const {
  CopyLoggedInPassword(request + passwordOffset);
  const auto role = static_cast<std::uint32_t>(GetLoggedInRole());
  for (int i = 0; i < 4; ++i) request[roleOffset + i] = static_cast<unsigned char>(role >> (8 * i));
}

bool Encryption::IsValidPassword(const std::string& password) {
  if (password.size() < 8 || password.size() > kPasswordWidth) return false;
  bool upper = false, lower = false, digit = false, other = false;
  for (const char c : password) {
    const auto b = static_cast<unsigned char>(c);
    if (b == ' ') return false;
    if (b >= 'A' && b <= 'Z') {
      upper = true;
    } else if (b >= 'a' && b <= 'z') {
      lower = true;
    } else if (b >= '0' && b <= '9') {
      digit = true;
    } else {
      other = true;
    }
  }
  return upper && lower && digit && other;
}

bool Encryption::AreUnlockAttemptsExhausted(int role) const {
  const char* name = nullptr;
  if (role == kRoleCrypto) name = AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO;
  if (role == kRoleUser) name = AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER;
  if (name == nullptr || m_controller == nullptr) return false;
  unsigned short count = 10;
  if (m_controller->HasAttribute(name)) count = Common::StringToNumber<unsigned short>(m_controller->GetValueFor(name));
  return count == 0;
}

bool Encryption::AreBootPasswordUnlockAttemptsExhausted() const {
  if (m_controller == nullptr) return false;
  unsigned short count = 3;
  if (m_controller->HasAttribute(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS))
    count = Common::StringToNumber<unsigned short>(
        m_controller->GetValueFor(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS));
  return count == 0;
}

// ---- Roles ----------------------------------------------------------------

Encryption::RoleAttributes Encryption::SenseRoleAttributes(Core::OperationReturn& result) {
  RoleAttributes page;
  if (m_controller == nullptr) {
    result = Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    return page;
  }
  SenseEncryptionRoleAttributes command;
  Operations::ExecuteAndRecordCommand(command, *m_controller, result);
  std::memcpy(page.bytes.data(), command.GetBytes(), std::min<std::size_t>(page.bytes.size(), command.GetBufferSize()));
  return page;
}

namespace {

// The record's field at offset within record i, or nothing when the page
// cannot be read or has no such record.
struct RolePage {
  bool read = false;
  Encryption::RoleAttributes page;
  std::uint32_t Count() const { return Word(page.bytes.data(), 0); }
  bool HasRecord(std::uint32_t index) const { return read && index < Count() && index < kRoleRecords; }
  int Value(std::uint32_t index) const { return page.bytes[4 + kRoleRecordSize * index]; }
  std::uint32_t Capabilities(std::uint32_t index) const {
    return Word(page.bytes.data(), kRoleRecordSize + kRoleRecordSize * index);
  }
};

RolePage ReadRoles(Encryption& encryption) {
  RolePage roles;
  Core::OperationReturn result;
  roles.page = encryption.SenseRoleAttributes(result);
  roles.read = result.IsSuccess();
  return roles;
}

}  // namespace

bool Encryption::ReadRoleRecords(std::vector<RoleRecord>& records, Core::OperationReturn& result) {
  records.clear();
  RolePage roles;
  roles.page = SenseRoleAttributes(result);
  roles.read = result.IsSuccess();
  if (!roles.read) return false;
  for (std::uint32_t i = 0; roles.HasRecord(i); ++i) {
    const unsigned char* text = roles.page.bytes.data() + 5 + kRoleRecordSize * i;
    const std::size_t length = static_cast<std::size_t>(std::find(text, text + kRoleTypeWidth, 0) - text);
    records.push_back({roles.Value(i), std::string(reinterpret_cast<const char*>(text), length), roles.Capabilities(i)});
  }
  return true;
}

std::uint32_t Encryption::GetNumberOfRoles() {
  const RolePage roles = ReadRoles(*this);
  return roles.read ? roles.Count() : 2;
}

std::string Encryption::GetRoleType(std::uint32_t index) {
  const RolePage roles = ReadRoles(*this);
  if (!roles.HasRecord(index)) return std::string();
  const unsigned char* text = roles.page.bytes.data() + 5 + kRoleRecordSize * index;
  const std::size_t length = static_cast<std::size_t>(std::find(text, text + kRoleTypeWidth, 0) - text);
  return std::string(reinterpret_cast<const char*>(text), length);
}

int Encryption::GetRoleValue(std::uint32_t index) {
  const RolePage roles = ReadRoles(*this);
  return roles.HasRecord(index) ? roles.Value(index) : -1;
}

std::uint32_t Encryption::GetRoleCapabilities(std::uint32_t index) {
  const RolePage roles = ReadRoles(*this);
  return roles.HasRecord(index) ? roles.Capabilities(index) : 0;
}

bool Encryption::RoleHasCapability(std::uint32_t mask, int role) {
  if (mask == 0) return true;
  const RolePage roles = ReadRoles(*this);
  if (!roles.read) return false;
  if (role != kRoleCrypto && role != kRoleUser) return false;
  const auto index = static_cast<std::uint32_t>(role);
  return roles.Value(index) == role && (roles.Capabilities(index) & mask) != 0;
}

bool Encryption::HasRoleCapability(std::uint32_t mask) {
  if (mask == 0) return true;
  const RolePage roles = ReadRoles(*this);
  if (!roles.read) return false;
  // Setting the first password is always granted while nobody is logged in.
  if (!IsLoggedIn()) return mask == Config::kCapabilityCanSetPassword || (roles.Capabilities(2) & mask) != 0;
  if (HasCachedPassword(kRoleCrypto) && roles.Value(0) == kRoleCrypto) return (roles.Capabilities(0) & mask) != 0;
  if (HasCachedPassword(kRoleUser) && roles.Value(1) == kRoleUser) return (roles.Capabilities(1) & mask) != 0;
  return false;
}

// ---- The login itself -------------------------------------------------------

unsigned EncryptionLoginWritesTaken() { return gLoginWritesTaken; }

bool Encryption::VerifyPassword(int role, std::string& password) {
  Core::OperationReturn result;
  return VerifyPassword(role, password, result);
}

bool Encryption::VerifyPassword(int role, std::string& password, Core::OperationReturn& result) {
  if (m_controller == nullptr) return false;
  // A password longer than its 16-byte field is not sent and fails as a
  // refused one: cut, "Crypto#Lab1xxxxxZ" would log in where the password
  // is "Crypto#Lab1xxxxx".
  if (Operations::EncryptionDetail::FitsField(password, kPasswordWidth, result)) {
    Operations::EncryptionDetail::RequestBuffer<SetControllerEncryptionVerifyPassword> request;
    request.PutText(0, password);
    request.Put32(16, static_cast<std::uint32_t>(role));
    const unsigned writesBefore = Common::Interruption::WritesTaken();
    Operations::EncryptionDetail::SendRequest(*m_controller, request, result);
    gLoginWritesTaken += Common::Interruption::WritesTaken() - writesBefore;
  }
  LoginRecord* record = FindRecord();
  if (!result.IsSuccess()) {
    if (record != nullptr) {
      if (role == kRoleCrypto) record->Wipe(record->crypto);
      if (role == kRoleUser) record->Wipe(record->user);
      record->loginTime.reset();
    }
    RemoveLoginStatus();
    return false;
  }
  if (record == nullptr) record = &Records()[UniqueId()];
  record->loginTime = NowSeconds();
  if (role == kRoleCrypto || role == kRoleUser) {
    auto& field = role == kRoleCrypto ? record->crypto : record->user;
    auto& other = role == kRoleCrypto ? record->user : record->crypto;
    record->Wipe(field);
    std::memcpy(field.data(), password.data(), password.size());
    record->Wipe(other);
  }
  Common::SecureClear(password);
  PublishLoginStatus(role == kRoleCrypto ? Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO
                                         : Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER);
  return true;
}
