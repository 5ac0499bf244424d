// The requests of Encryption as a recording fake controller receives them:
// CDB, function code, length and fields at their offsets; secrets longer
// than their field refused with nothing sent, plain texts cut to it; the login cache on the
// port's steady clock; the password rule; the role checks; and the master
// key's wait for the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/mod_root.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "schema/array_controller.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kSecond = 1000000;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Word(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 24)};
}

class EncryptionRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Encryption::ForgetAllLogins();
    root = (new Schema::ModRoot())->GetSelf();
    controller = Common::shared_ptr<Schema::ArrayController>(
        new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    controller->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, "CTRL-1"));
    root->AddChild(controller);
    fake().respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) { return Answer(e, data); };
  }
  void TearDown() override { Encryption::ForgetAllLogins(); }

  qmvlk_test::FakeController& fake() { return *scope.controller; }

  // The data-out bytes of each write, and sense pages served by page.
  qmvlk_test::Answer Answer(const qmvlk_test::Exchange& e, std::uint8_t* data) {
    const bool write = e.cdb[0] == 0x27;
    const std::uint8_t code = e.cdb[5];
    qmvlk_test::Answer answer;
    if (write && e.cdb[6] == 0x1E) written.push_back(Bytes(data, data + e.length));
    if (refused.count({write, code}) != 0 && e.cdb[6] == 0x1E) answer.commandStatus = 4;
    if (!write && data != nullptr) {
      std::memset(data, 0, e.length);
      const Bytes* page = nullptr;
      if (e.cdb[6] == 0x1E && pages.count(code) != 0) page = &pages[code];
      if (e.cdb[6] == 0x11) page = &identify;
      if (page != nullptr) std::memcpy(data, page->data(), std::min<std::size_t>(page->size(), e.length));
    }
    return answer;
  }

  void Login(int role, const std::string& password) {
    std::string text = password;
    ASSERT_TRUE(Encryption(controller.get()).VerifyPassword(role, text));
  }

  std::string LoginStatus() const { return controller->GetValueFor(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS); }

  qmvlk_test::FakeControllerScope scope;
  Common::shared_ptr<Core::Device> root;
  Common::shared_ptr<Schema::ArrayController> controller;
  std::vector<Bytes> written;
  std::map<std::uint8_t, Bytes> pages;
  Bytes identify = Bytes(512, 0);
  std::set<std::pair<bool, std::uint8_t>> refused;
};

TEST_F(EncryptionRequestsTest, EachRequestCarriesItsCodeLengthAndFields) {
  using Call = std::function<void(Encryption&, Core::OperationReturn&)>;
  struct Field {
    std::size_t offset;
    Bytes bytes;
  };
  struct Case {
    const char* name;
    Call call;
    std::uint8_t code;
    std::uint32_t length;
    std::vector<Field> fields;
    std::size_t sends = 1;
  } cases[] = {
      {"return to factory", [](Encryption& e, Core::OperationReturn& r) { e.ReturnToFactory("Lab-Key", r); }, 0x12, 512,
       {{0, Word(1)}, {4, Text("Lab-Key")}, {84, Word(0)}}},
      {"volume unlock", [](Encryption& e, Core::OperationReturn& r) { e.UnlockVolumes("Boot#Pass1", r); }, 0x1A, 4096,
       {{0, {1}}, {1, Text("Boot#Pass1")}, {11, {0}}}},
      {"verify", [](Encryption& e, Core::OperationReturn&) { std::string p = "User#Pw12"; e.VerifyPassword(1, p); },
       0x14, 512, {{0, Text("User#Pw12")}, {16, Word(1)}}},
      {"set password, nobody logged in",
       [](Encryption& e, Core::OperationReturn& r) { std::string p = "New#Pass1"; e.SetPassword(0, 0, p, false, r); },
       0x0C, 512, {{0, Word(0)}, {4, Bytes(16, 0)}, {20, Word(0)}, {24, Text("New#Pass1")}}},
      {"mode", [](Encryption& e, Core::OperationReturn& r) { e.SetMode(false, false, true, true, r); }, 0x0D, 512,
       {{0, Bytes(16, 0)}, {16, Word(0xFFFFFFFF)}, {20, Word(3)}}},
      {"rescan", [](Encryption& e, Core::OperationReturn& r) { e.RescanKeys(r); }, 0x18, 512, {{0, Bytes(512, 0)}}},
      {"server name", [](Encryption& e, Core::OperationReturn& r) { e.SetServerName("keys.lab", r); }, 0x0B, 512,
       {{0, Text("keys.lab")}, {8, Bytes(56, 0)}}},
      {"disable on logical drive 5", [](Encryption& e, Core::OperationReturn& r) { e.DisableOnLogicalDrive(5, r); },
       0x10, 512, {{20, Word(16)}, {24, Word(5)}, {28, Word(0)}}},
      {"encode physical drive 7 keeping data", [](Encryption& e, Core::OperationReturn& r) { e.EncodeUnit(1, 7, true, r); },
       0x10, 512, {{20, Word(4)}, {24, Word(7)}, {28, Word(1)}}},
      {"rekey controller", [](Encryption& e, Core::OperationReturn& r) { e.RekeyController(r); }, 0x10, 512,
       {{20, Word(1)}, {24, Word(0)}}},
      {"recovery parameters",
       [](Encryption& e, Core::OperationReturn& r) { e.SetRecoveryParams("Which lab keeps it?", "the answer", r); },
       0x15, 512, {{20, Text("Which lab keeps it?")}, {276, Text("the answer")}}},
      {"recover password",
       [](Encryption& e, Core::OperationReturn& r) { std::string p = "Fresh#Pw1"; e.RecoverPassword(p, "the answer", r); },
       0x16, 512, {{0, Text("the answer")}, {64, Text("Fresh#Pw1")}}, 2},  // then the login with it
      {"boot password", [](Encryption& e, Core::OperationReturn& r) { e.SetBootPassword("Boot#Pass1", r); }, 0x19, 512,
       {{20, Text("Boot#Pass1")}}},
      {"boot password remove", [](Encryption& e, Core::OperationReturn& r) { e.SetBootPasswordState(0, r); }, 0x1B, 512, {}},
      {"boot password suspend", [](Encryption& e, Core::OperationReturn& r) { e.SetBootPasswordState(1, r); }, 0x1C, 512, {}},
      {"boot password resume", [](Encryption& e, Core::OperationReturn& r) { e.SetBootPasswordState(2, r); }, 0x1D, 512, {}},
      {"firmware unlock", [](Encryption& e, Core::OperationReturn& r) { e.LockFirmware(false, r); }, 0x11, 512,
       {{20, Word(1)}}},
      {"local key", [](Encryption& e, Core::OperationReturn& r) { e.SetLocalKEK("LocalKey01", r); }, 0x13, 512,
       {{20, Text("LocalKey01")}}},
      {"remote key", [](Encryption& e, Core::OperationReturn& r) { e.SetIKEK("RemoteKey01", r); }, 0x0A, 512,
       {{20, Text("RemoteKey01")}}},
      {"import", [](Encryption& e, Core::OperationReturn& r) { e.ImportForeignLocalKey("Foreign01", r); }, 0x17, 512,
       {{20, Text("Foreign01")}}},
      {"role services", [](Encryption& e, Core::OperationReturn& r) { e.SetRoleServices(0x40, 1, r); }, 0x20, 512,
       {{0, Word(0xFFFFFFFF)}, {20, Word(1)}, {24, Word(0x40)}}},
      {"role services reset", [](Encryption& e, Core::OperationReturn& r) { e.ResetRoleServices(r); }, 0x21, 512,
       {{0, Word(0xFFFFFFFF)}}},
      {"drive features", [](Encryption& e, Core::OperationReturn& r) { e.SetDriveFeatures(7, 2, 3, 1, r); }, 0x22, 512,
       {{20, {2, 0}}, {22, {3, 0}}, {24, Word(7)}, {28, Word(1)}}},
      {"key cache", [](Encryption& e, Core::OperationReturn& r) { e.SetLocalKEKCache(1, 3, 30, r); }, 0x0E, 512,
       {{20, Word(1)}, {24, {3, 0}}, {26, {30, 0}}}},
  };
  for (const Case& c : cases) {
    Encryption::ForgetAllLogins();
    fake().exchanges.clear();
    written.clear();
    Encryption encryption(controller.get());
    Core::OperationReturn result;
    c.call(encryption, result);
    ASSERT_EQ(c.sends, fake().exchanges.size()) << c.name;
    const auto& cdb = fake().exchanges[0].cdb;
    const Bytes expectedCdb = {0x27, 0, 0, 0, 0, c.code, 0x1E, static_cast<std::uint8_t>(c.length >> 8),
                               static_cast<std::uint8_t>(c.length), 0};
    EXPECT_EQ(expectedCdb, Bytes(cdb.begin(), cdb.begin() + 10)) << c.name;
    ASSERT_EQ(c.sends, written.size()) << c.name;
    ASSERT_EQ(c.length, written[0].size()) << c.name;
    for (const Field& f : c.fields) {
      EXPECT_EQ(f.bytes, Bytes(written[0].begin() + f.offset, written[0].begin() + f.offset + f.bytes.size()))
          << c.name << " at " << f.offset;
    }
  }
}

TEST_F(EncryptionRequestsTest, RolePageReadLearnsItsTransferSize) {
  Encryption(controller.get()).GetNumberOfRoles();
  ASSERT_EQ(1u, fake().exchanges.size());
  const auto& cdb = fake().exchanges[0].cdb;
  EXPECT_EQ((Bytes{0x26, 0, 0, 0, 0, 0x02, 0x1E, 0x02, 0x00, 0}), Bytes(cdb.begin(), cdb.begin() + 10));
  EXPECT_EQ(512u, static_cast<BMICDevice&>(*controller).GetTransferSize(0x1E));
  // A size the controller keeps for the opcode: a larger one grows the
  // buffer and the transfer, a smaller one leaves the 512 bytes.
  for (const std::uint32_t kept : {1024u, 256u}) {
    SCOPED_TRACE(kept);
    static_cast<BMICDevice&>(*controller).SetTransferSize(0x1E, kept);
    fake().exchanges.clear();
    Encryption(controller.get()).GetNumberOfRoles();
    ASSERT_EQ(1u, fake().exchanges.size());
    const std::uint32_t length = kept > 512 ? kept : 512;
    EXPECT_EQ(length >> 8, fake().exchanges[0].cdb[7]);
    EXPECT_EQ(length & 0xFF, fake().exchanges[0].cdb[8]);
    EXPECT_EQ(length, fake().exchanges[0].length);
  }
}

TEST_F(EncryptionRequestsTest, CredentialHeaderCarriesTheLoggedInRoleAndPassword) {
  Login(Encryption::kRoleCrypto, "Crypto#Pw16bytes");
  written.clear();
  Encryption encryption(controller.get());
  Core::OperationReturn result;
  std::string password = "New#Pass1";
  encryption.SetPassword(0, 1, password, false, result);
  encryption.SetMode(false, true, false, true, result);
  ASSERT_EQ(2u, written.size());
  // Sixteen bytes exactly, no terminator.
  EXPECT_EQ(Text("Crypto#Pw16bytes"), Bytes(written[0].begin() + 4, written[0].begin() + 20));
  EXPECT_EQ(Word(1), Bytes(written[0].begin() + 20, written[0].begin() + 24));
  EXPECT_EQ(Text("Crypto#Pw16bytes"), Bytes(written[1].begin(), written[1].begin() + 16));
  EXPECT_EQ(Word(0), Bytes(written[1].begin() + 16, written[1].begin() + 20));
  EXPECT_EQ(Word(5), Bytes(written[1].begin() + 20, written[1].begin() + 24));
}

TEST_F(EncryptionRequestsTest, SecretsLongerThanTheirFieldAreRefusedAndNothingIsSent) {
  using Call = std::function<void(Encryption&, Core::OperationReturn&)>;
  const std::string p17 = "Crypto#Password17";
  const struct {
    const char* name;
    Call call;
  } cases[] = {
      {"verify 17", [&](Encryption& e, Core::OperationReturn& r) {
         std::string p = p17;
         if (!e.VerifyPassword(0, p)) r = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
         EXPECT_EQ(p17, p);
       }},
      {"set password 17", [&](Encryption& e, Core::OperationReturn& r) { std::string p = p17; e.SetPassword(0, 0, p, true, r); }},
      {"local key 40", [](Encryption& e, Core::OperationReturn& r) { e.SetLocalKEK(std::string(40, 'k'), r); }},
      {"boot password 33", [](Encryption& e, Core::OperationReturn& r) { e.SetBootPassword(std::string(33, 'b'), r); }},
      {"answer 65", [](Encryption& e, Core::OperationReturn& r) { e.SetRecoveryParams("question", std::string(65, 'a'), r); }},
      {"recover answer 65", [](Encryption& e, Core::OperationReturn& r) {
         std::string p = "Fresh#Pw1";
         e.RecoverPassword(p, std::string(65, 'a'), r);
       }},
      {"recover new password 17", [&](Encryption& e, Core::OperationReturn& r) {
         std::string p = p17;
         e.RecoverPassword(p, "the answer", r);
       }},
      {"remote key 65", [](Encryption& e, Core::OperationReturn& r) { e.SetIKEK(std::string(65, 'r'), r); }},
      {"factory key 65", [](Encryption& e, Core::OperationReturn& r) { e.ReturnToFactory(std::string(65, 'f'), r); }},
      {"import 33", [](Encryption& e, Core::OperationReturn& r) { e.ImportForeignLocalKey(std::string(33, 'i'), r); }},
      {"unlock 33", [](Encryption& e, Core::OperationReturn& r) { e.UnlockVolumes(std::string(33, 'u'), r); }},
      {"return to factory 65", [](Encryption& e, Core::OperationReturn& r) { e.ReturnToFactory(std::string(65, 'f'), r); }},
  };
  for (const auto& c : cases) {
    fake().exchanges.clear();
    Encryption encryption(controller.get());
    Core::OperationReturn result;
    c.call(encryption, result);
    EXPECT_TRUE(fake().exchanges.empty()) << c.name;
    EXPECT_FALSE(result.IsSuccess()) << c.name;
  }
  // Exactly at the width is sent whole.
  Core::OperationReturn result;
  Encryption(controller.get()).SetLocalKEK(std::string(32, 'k'), result);
  EXPECT_TRUE(result.IsSuccess());
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ(Bytes(32, 'k'), Bytes(written[0].begin() + 20, written[0].begin() + 52));
}

TEST_F(EncryptionRequestsTest, PlainTextsLongerThanTheirFieldAreCutToIt) {
  // The server name at 0 (64 wide) and the question at 20 (256 wide, the
  // answer following at 276): the first bytes of the text, no terminator,
  // the bytes after the field untouched.
  const std::string question = std::string(250, 'q') + "0123456789";
  const struct {
    const char* name;
    std::function<void(Encryption&, Core::OperationReturn&)> call;
    std::size_t offset;
    Bytes field;
    std::size_t after;
    Bytes next;
  } cases[] = {
      {"server name 65", [](Encryption& e, Core::OperationReturn& r) { e.SetServerName(std::string(64, 's') + "x", r); },
       0, Bytes(64, 's'), 64, Bytes(4, 0)},
      {"server name 64", [](Encryption& e, Core::OperationReturn& r) { e.SetServerName(std::string(64, 's'), r); },
       0, Bytes(64, 's'), 64, Bytes(4, 0)},
      {"question 260", [&](Encryption& e, Core::OperationReturn& r) { e.SetRecoveryParams(question, "Answer", r); },
       20, Text(question.substr(0, 256)), 276, Text("Answer")},
  };
  for (const auto& c : cases) {
    written.clear();
    Encryption encryption(controller.get());
    Core::OperationReturn result;
    c.call(encryption, result);
    EXPECT_TRUE(result.IsSuccess()) << c.name;
    ASSERT_EQ(1u, written.size()) << c.name;
    EXPECT_EQ(c.field, Bytes(written[0].begin() + c.offset, written[0].begin() + c.offset + c.field.size())) << c.name;
    EXPECT_EQ(c.next, Bytes(written[0].begin() + c.after, written[0].begin() + c.after + c.next.size())) << c.name;
  }
}

TEST_F(EncryptionRequestsTest, LoginLastsTwelveHundredSecondsOnTheSteadyClock) {
  Login(Encryption::kRoleCrypto, "Crypto#Pw1");
  Encryption encryption(controller.get());
  EXPECT_EQ(Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO, LoginStatus());
  fake().SleepMicroseconds(1199 * kSecond);
  EXPECT_TRUE(encryption.IsLoginValid());
  fake().SleepMicroseconds(kSecond);
  EXPECT_FALSE(encryption.IsLoginValid());
  EXPECT_EQ(Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT, LoginStatus());
  EXPECT_TRUE(encryption.IsLoggedIn());
  // An expired login is not revived by a request.
  encryption.TouchLogin();
  EXPECT_FALSE(encryption.IsLoginValid());
}

TEST_F(EncryptionRequestsTest, ARequestRenewsTheLogin) {
  Login(Encryption::kRoleUser, "User#Pw12");
  Encryption encryption(controller.get());
  fake().SleepMicroseconds(600 * kSecond);
  Core::OperationReturn result;
  encryption.RescanKeys(result);
  fake().SleepMicroseconds(1199 * kSecond);
  EXPECT_TRUE(encryption.IsLoginValid());
  fake().SleepMicroseconds(kSecond);
  EXPECT_FALSE(encryption.IsLoginValid());
}

TEST_F(EncryptionRequestsTest, LogoutAndFailedLoginForgetTheCredential) {
  Encryption encryption(controller.get());
  // Never logged in: false, nothing published.
  EXPECT_FALSE(encryption.IsLoginValid());
  EXPECT_FALSE(controller->HasAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS));

  std::string password = "Crypto#Pw1";
  ASSERT_TRUE(encryption.VerifyPassword(Encryption::kRoleCrypto, password));
  EXPECT_TRUE(password.empty());
  EXPECT_EQ("Crypto#Pw1", encryption.GetCachedPassword(Encryption::kRoleCrypto));
  EXPECT_TRUE(encryption.Logout());
  EXPECT_FALSE(encryption.IsLoggedIn());
  EXPECT_TRUE(encryption.GetCachedPassword(Encryption::kRoleCrypto).empty());
  EXPECT_FALSE(controller->HasAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
  // The record stays, with no valid time, even while the clock is young.
  EXPECT_FALSE(encryption.IsLoginValid());
  EXPECT_EQ(Config::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT, LoginStatus());

  Login(Encryption::kRoleUser, "User#Pw12");
  refused.insert({true, 0x14});
  password = "Wrong#Pw1";
  EXPECT_FALSE(encryption.VerifyPassword(Encryption::kRoleUser, password));
  EXPECT_EQ("Wrong#Pw1", password);
  EXPECT_FALSE(encryption.HasCachedPassword(Encryption::kRoleUser));
  EXPECT_FALSE(encryption.IsLoginValid());
  EXPECT_FALSE(encryption.IsLoggedIn());
}

// The credential is cached under the controller's unique id: a controller
// without one never counts as logged in, one whose id is empty does.
TEST_F(EncryptionRequestsTest, TheLoginIsCachedUnderTheUniqueIdWhenThereIsOne) {
  for (const bool hasId : {false, true}) {
    SCOPED_TRACE(hasId);
    Encryption::ForgetAllLogins();
    controller->RemoveAttribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    if (hasId) controller->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, ""));
    Login(Encryption::kRoleCrypto, "Crypto#Pw1");
    Encryption encryption(controller.get());
    EXPECT_EQ(hasId, encryption.IsLoggedIn());
    EXPECT_EQ(hasId ? "Crypto#Pw1" : "", encryption.GetCachedPassword(Encryption::kRoleCrypto));
  }
}

TEST_F(EncryptionRequestsTest, ReturnToFactoryForgetsEveryControllersLogin) {
  Common::shared_ptr<Schema::ArrayController> other(
      new Schema::ArrayController(qmvlk_test::FakeAddress("KVSI:0000000000000000", "corvex-1"), 32, 128, "L"));
  other->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, "CTRL-2"));
  root->AddChild(other);
  Login(Encryption::kRoleCrypto, "Crypto#Pw1");
  std::string password = "Crypto#Pw2";
  ASSERT_TRUE(Encryption(other.get()).VerifyPassword(Encryption::kRoleCrypto, password));
  Core::OperationReturn result;
  Encryption(controller.get()).ReturnToFactory("", result);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_FALSE(Encryption(controller.get()).IsLoggedIn());
  EXPECT_FALSE(Encryption(other.get()).IsLoggedIn());
  EXPECT_FALSE(controller->HasAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
  // The other controller's credential is gone too, so it is not shown as
  // logged in either.
  EXPECT_FALSE(other->HasAttribute(Config::ATTR_NAME_ENCRYPTION_LOGIN_STATUS));
}

TEST_F(EncryptionRequestsTest, UnlockAttemptsAreTheControllersDecimalCount) {
  namespace AC = Interface::StorageMod::ArrayController;
  const char* const crypto = AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO;
  const char* const user = AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER;
  const char* const boot = AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS;
  const struct {
    const char* attribute;
    const char* text;  // nullptr: the attribute is absent
    int role;          // -2: the boot password
    bool exhausted;
  } cases[] = {
      {crypto, nullptr, Encryption::kRoleCrypto, false},  // 10 assumed
      {crypto, "0", Encryption::kRoleCrypto, true},
      {user, "abc", Encryption::kRoleUser, true},  // no digits reads as 0
      {user, "\t3", Encryption::kRoleUser, false},  // leading white space is skipped
      {crypto, "65536", Encryption::kRoleCrypto, true},  // wraps in 16 bits
      {crypto, "0", 2, false},  // no such role
      {boot, nullptr, -2, false},  // 3 assumed
      {boot, " 0", -2, true},
  };
  for (const auto& c : cases) {
    for (const char* name : {crypto, user, boot}) controller->RemoveAttribute(name);
    if (c.text != nullptr) controller->SetAttribute(Core::Attribute(c.attribute, c.text));
    Encryption encryption(controller.get());
    const bool exhausted =
        c.role == -2 ? encryption.AreBootPasswordUnlockAttemptsExhausted() : encryption.AreUnlockAttemptsExhausted(c.role);
    EXPECT_EQ(c.exhausted, exhausted) << c.attribute << " " << (c.text ? c.text : "absent") << " role " << c.role;
  }
}

TEST(EncryptionPasswordRuleTest, NeedsEveryClassAndEightToSixteenBytes) {
  const struct {
    const char* password;
    bool valid;
  } cases[] = {
      {"Ab1#efgh", true},          {"Ab1#efg", false},           {"Ab1#efgh ", false},
      {"Ab1#efghijklmnop", true},  {"Ab1#efghijklmnopq", false}, {"Abcdefgh1", false},
      {"ab1#efgh", false},         {"AB1#EFGH", false},          {"Abc#efgh", false},
      {"Ab1\xC3\xA9" "efgh", true}, {"Ab1\tefgh", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, Encryption::IsValidPassword(c.password)) << c.password;
}

TEST_F(EncryptionRequestsTest, RoleCapabilityFollowsWhoIsLoggedIn) {
  Bytes page(512, 0);
  auto put = [&page](std::size_t offset, Bytes bytes) { std::copy(bytes.begin(), bytes.end(), page.begin() + offset); };
  put(0, Word(3));
  put(4, {0});
  put(20, Word(0x7FFFFF));
  put(24, {1});
  put(40, Word(0x40));
  put(44, {2});
  put(60, Word(0x400));
  pages[2] = page;
  Encryption encryption(controller.get());
  const std::size_t before = fake().exchanges.size();
  EXPECT_TRUE(encryption.HasRoleCapability(0));
  EXPECT_EQ(before, fake().exchanges.size());
  // Nobody logged in: the set-password bit always, others by record 2.
  EXPECT_TRUE(encryption.HasRoleCapability(0x8));
  EXPECT_TRUE(encryption.HasRoleCapability(0x400));
  EXPECT_FALSE(encryption.HasRoleCapability(0x40));
  Login(Encryption::kRoleUser, "User#Pw12");
  EXPECT_TRUE(encryption.HasRoleCapability(0x40));
  EXPECT_FALSE(encryption.HasRoleCapability(0x80));
  Login(Encryption::kRoleCrypto, "Crypto#Pw1");
  EXPECT_TRUE(encryption.HasRoleCapability(0x80));
  EXPECT_EQ("", encryption.GetRoleType(10));
  // An unreadable page denies everything but mask 0.
  encryption.Logout();
  refused.insert({false, 2});
  EXPECT_FALSE(encryption.HasRoleCapability(0x8));
  EXPECT_TRUE(encryption.HasRoleCapability(0));
  EXPECT_FALSE(Operations::FilterEncryptionCheckPrivilege().Apply(controller, 0x8).IsAvailable());
}

TEST_F(EncryptionRequestsTest, RemoteMasterKeyWaitsForTheControllerUntilDoneOrFailed) {
  const struct {
    const char* name;
    Bytes status;       // page 7: bIkek, bIkekReset, bControllerKey
    bool keyRefused;    // the key command itself is refused
    bool readRefused;   // the page-7 read is refused
    bool success;
    std::size_t reads;
    std::uint64_t waited;  // microseconds of sleep
    const char* reason;    // ATTR_NAME_OPERATION_FAILURE_REASON, or none
  } cases[] = {
      {"done after one read", {3, 0, 3}, false, false, true, 1, 0, nullptr},
      {"key not found", {4, 0, 0}, false, false, false, 1, 0,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND},
      {"communication failure for every poll", {5, 0, 0}, false, false, false, 480, 480 * 250000,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_COMM_FAILURE},
      // A failed key command or read sends nothing more; the tries left
      // are waits, and the key counts as not retrieved.
      {"key command refused", {3, 0, 3}, true, false, false, 0, 480 * 250000,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY},
      {"progress unreadable", {3, 0, 3}, false, true, false, 1, 480 * 250000,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY},
  };
  for (const auto& c : cases) {
    refused.clear();
    if (c.keyRefused) refused.insert({true, 0x0A});
    if (c.readRefused) refused.insert({false, 7});
    pages[7] = c.status;
    fake().exchanges.clear();
    const std::uint64_t start = fake().Now();
    Core::OperationReturn result;
    Encryption(controller.get()).SetKEK("RemoteKey01", false, result);
    std::size_t reads = 0, writes = 0;
    for (const auto& e : fake().exchanges) {
      reads += e.cdb[0] == 0x26 && e.cdb[5] == 7;
      writes += e.cdb[0] == 0x27 && e.cdb[5] == 0x0A;
    }
    EXPECT_EQ(1u, writes) << c.name;
    EXPECT_EQ(c.reads, reads) << c.name;
    EXPECT_EQ(c.waited, fake().Now() - start) << c.name;
    EXPECT_EQ(c.success, result.IsSuccess()) << c.name;
    if (c.reason != nullptr) {
      // A bare failure with the reason: the command status is dropped.
      EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON)) << c.name;
      EXPECT_FALSE(result.HasAttribute(Ret::ATTR_NAME_SCSI_COMMAND_STATUS)) << c.name;
    }
  }
  // A local key is one command and no wait.
  fake().exchanges.clear();
  Core::OperationReturn result;
  Encryption(controller.get()).SetKEK("LocalKey01", true, result);
  ASSERT_EQ(1u, fake().exchanges.size());
  EXPECT_EQ(0x13, fake().exchanges[0].cdb[5]);
}

// Over a remote master key set before, the controller reports the new
// key's progress in bIkekReset; bIkek counts only while that is 0.
TEST_F(EncryptionRequestsTest, AReplacedRemoteMasterKeyIsJudgedByItsResetProgress) {
  namespace AC = Interface::StorageMod::ArrayController;
  controller->SetAttribute(
      Core::Attribute(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, AC::ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE));
  const struct {
    const char* name;
    Bytes status;  // page 7: bIkek, bIkekReset, bControllerKey
    bool success;
    std::size_t reads;
    const char* reason;
  } cases[] = {
      {"reset done", {0, 3, 0}, true, 1, nullptr},
      {"no reset, key done without the controller key", {3, 0, 0}, true, 1, nullptr},
      {"reset failed although the key reads done", {3, 4, 0}, false, 1,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND},
      {"reset stuck on a verify failure", {0, 9, 0}, false, 480,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_VERIFY_FAILURE},
      {"reset stuck on a replication check", {0, 12, 0}, false, 480,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_REPLICATION_CHECK_FAILURE},
      {"no reset, key never done", {1, 0, 3}, false, 480,
       Config::ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pages[7] = c.status;
    fake().exchanges.clear();
    Core::OperationReturn result;
    Encryption(controller.get()).SetKEK("RemoteKey01", false, result);
    const std::size_t reads =
        std::count_if(fake().exchanges.begin(), fake().exchanges.end(),
                      [](const qmvlk_test::Exchange& e) { return e.cdb[0] == 0x26 && e.cdb[5] == 7; });
    EXPECT_EQ(c.reads, reads);
    EXPECT_EQ(c.success, result.IsSuccess());
    if (c.reason == nullptr) continue;
    // The bare failure holds the reason and no command status.
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    EXPECT_FALSE(result.HasAttribute(Ret::ATTR_NAME_SCSI_COMMAND_STATUS));
  }
}

// The mode as IDENTIFY CONTROLLER reports it (dwEncryptionStatus at 282):
// bit 0 enabled, bit 2 local key manager, bit 19 mixed volumes; a refused
// read answers false for each.
TEST_F(EncryptionRequestsTest, TheModeQueriesReadTheirBitOfTheEncryptionStatus) {
  const struct {
    std::uint32_t status;
    bool refused;
    bool enabled, standalone, mixed;
  } cases[] = {
      {0x80001, false, true, false, true},
      {0x4, false, false, true, false},
      {0x8, false, false, false, false},
      {0x80005, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const Bytes word = Word(c.status);
    std::copy(word.begin(), word.end(), identify.begin() + 282);
    fake().respond = [this, &c](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      qmvlk_test::Answer answer = Answer(e, data);
      if (c.refused && e.cdb[6] == 0x11) answer.commandStatus = 4;
      return answer;
    };
    Encryption encryption(controller.get());
    EXPECT_EQ(c.enabled, encryption.IsEncryptionEnabled());
    EXPECT_EQ(c.standalone, encryption.IsStandaloneMode());
    EXPECT_EQ(c.mixed, encryption.IsMixedVolumesEnabled());
  }
  fake().respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) { return Answer(e, data); };
}

// A refused mode set asks the controller (past the read cache) whether its
// self-test failed: then the reason joins the command's own failure.
TEST_F(EncryptionRequestsTest, ARefusedModeSetNamesAFailedSelfTest) {
  refused.insert({true, 0x0D});
  for (const bool selfTestFailed : {true, false}) {
    SCOPED_TRACE(selfTestFailed);
    identify[282] = selfTestFailed ? 0x0D : 0x05;
    fake().exchanges.clear();
    Core::OperationReturn result;
    Encryption(controller.get()).SetMode(false, false, true, true, result);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_TRUE(result.HasAttribute(Ret::ATTR_NAME_SCSI_COMMAND_STATUS));
    EXPECT_EQ(selfTestFailed ? Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_SELFTEST_FAILED : "",
              result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    ASSERT_EQ(2u, fake().exchanges.size());
    EXPECT_EQ(0x11, fake().exchanges[1].cdb[6]);
  }
  // A mode the controller took reads nothing afterwards.
  refused.clear();
  fake().exchanges.clear();
  Core::OperationReturn result;
  Encryption(controller.get()).SetMode(false, false, true, true, result);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(1u, fake().exchanges.size());
}

TEST_F(EncryptionRequestsTest, ASingleModeBitIsNotWrittenOverAnUnreadableMode) {
  identify[282] = 0x05;  // enabled, local key manager
  Core::OperationReturn result;
  Encryption(controller.get()).SetMixedVolumes(true, result);
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ(Word(0x7), Bytes(written[0].begin() + 20, written[0].begin() + 24));
  // One IDENTIFY read for each other bit, as the queries read them.
  EXPECT_EQ(2, std::count_if(fake().exchanges.begin(), fake().exchanges.end(),
                             [](const qmvlk_test::Exchange& e) { return e.cdb[0] == 0x26 && e.cdb[6] == 0x11; }));

  written.clear();
  fake().respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    qmvlk_test::Answer answer = Answer(e, data);
    if (e.cdb[6] == 0x11) answer.commandStatus = 4;
    return answer;
  };
  Core::OperationReturn refusedRead;
  Encryption(controller.get()).SetMixedVolumes(false, refusedRead);
  EXPECT_TRUE(written.empty());
  EXPECT_FALSE(refusedRead.IsSuccess());
}

// A result that failed before the call still has the mode read, bit by
// bit; the set goes nowhere, and only the enabling setter then asks for a
// failed self-test, which adds its reason to the earlier failure.
TEST_F(EncryptionRequestsTest, ASingleModeBitOverAnEarlierFailureReadsAndSendsNoMode) {
  identify[282] = 0x0D;  // enabled, self-test failed, local key manager
  const auto identifies = [this] {
    return std::count_if(fake().exchanges.begin(), fake().exchanges.end(),
                         [](const qmvlk_test::Exchange& e) { return e.cdb[0] == 0x26 && e.cdb[6] == 0x11; });
  };
  struct Case {
    const char* name;
    void (Encryption::*setter)(bool, Core::OperationReturn&);
    long reads;
    bool selfTestReason;
  } const cases[] = {
      {"mixed volumes", &Encryption::SetMixedVolumes, 2, false},
      {"standalone", &Encryption::SetStandaloneMode, 2, false},
      {"enabled", &Encryption::SetEncryptionEnabled, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().exchanges.clear();
    written.clear();
    Core::OperationReturn earlier(Ret::ATTR_VALUE_STATUS_FAILURE);
    Encryption encryption(controller.get());
    (encryption.*c.setter)(true, earlier);
    EXPECT_EQ(c.reads, identifies());
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, earlier.GetValueFor(Ret::ATTR_NAME_STATUS));
    EXPECT_EQ(c.selfTestReason, earlier.HasAttribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  }
}

}  // namespace

namespace {

TEST_F(EncryptionRequestsTest, KeyCachePageFillsOnlyWhatItsPresenceBitsAnnounce) {
  Bytes page(512, 0);
  page[0] = 0x1;
  page[4] = 2;   // minimum attempts, not announced
  page[8] = 7;   // current attempts, not announced
  page[16] = 0x3;
  pages[1] = page;
  Encryption::LocalKekCacheAttributes attributes;
  attributes.minimumAttempts = 9;
  attributes.currentAttempts = 9;
  attributes.passwordSkipped = true;
  Core::OperationReturn result;
  Encryption(controller.get()).SenseLocalKEKCacheAttributes(attributes, result);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_TRUE(attributes.supported);
  EXPECT_FALSE(attributes.attemptsPresent);
  EXPECT_FALSE(attributes.passwordSkipped);
  EXPECT_EQ(9, attributes.minimumAttempts);
  EXPECT_EQ(0, attributes.currentAttempts);
  EXPECT_EQ(0x3u, attributes.flags);
  EXPECT_TRUE(Encryption(controller.get()).IsLocalKEKCacheSupported());
}

}  // namespace
