// The simulated controller's function 16 on slot 1 of encryption-lab.json
// (logical drives 0 and 2 encrypted, 1 and 3 plaintext; physical drives 0
// and 1 encrypted, 2 and 3 plaintext), through the requests the
// operations send: each key type takes only a unit in the state it
// changes (taking encryption off a plaintext unit marks it plaintext
// again), marks the unit as the request says and is counted under its key
// type; whatever it refuses leaves the saved topology as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "operations/encryption/tests/encryption_lab_fixture.h"

namespace {

constexpr char kCryptoPassword[] = "Crypto#Lab1";

class UnitRekeyEngineTest : public EncryptionLabFixture {
 protected:
  void LogIn() {
    std::string password = kCryptoPassword;
    ASSERT_TRUE(Slot(1).VerifyPassword(Encryption::kRoleCrypto, password));
  }
  nlohmann::json Controller1() { return nlohmann::json::parse(SavedText())["controllers"][0]; }
  static int LogicalDriveFlag(const nlohmann::json& controller, int number) {
    for (const auto& array : controller["arrays"])
      for (const auto& drive : array["logicalDrives"])
        if (drive["number"] == number) return drive.value("details", nlohmann::json::object()).value("encryptionFlags", 0) & 1;
    return -1;
  }
};

using Request = std::function<void(Encryption&, Core::OperationReturn&)>;

TEST_F(UnitRekeyEngineTest, EachKeyTypeChangesOnlyAUnitInTheStateItChanges) {
  struct Case {
    const char* name;
    Request request;
    const char* counted;  // the key type counted, nullptr when refused
  };
  const Case cases[] = {
      {"rekey the controller", [](Encryption& e, Core::OperationReturn& r) { e.RekeyController(r); }, "1"},
      {"rekey encrypted drive 0", [](Encryption& e, Core::OperationReturn& r) { e.RekeyUnit(0, r); }, "2"},
      {"rekey plaintext drive 1", [](Encryption& e, Core::OperationReturn& r) { e.RekeyUnit(1, r); }, nullptr},
      {"rekey missing drive 9", [](Encryption& e, Core::OperationReturn& r) { e.RekeyUnit(9, r); }, nullptr},
      {"rekey encrypted physical drive 0", [](Encryption& e, Core::OperationReturn& r) { e.RekeyPhysicalDrive(0, r); },
       "2"},
      {"encode encrypted drive 0", [](Encryption& e, Core::OperationReturn& r) { e.EncodeUnit(0, 0, true, r); },
       nullptr},
      {"encode plaintext physical drive 2", [](Encryption& e, Core::OperationReturn& r) { e.EncodeUnit(1, 2, false, r); },
       "8"},
      {"encode missing physical drive 40", [](Encryption& e, Core::OperationReturn& r) { e.EncodeUnit(1, 40, true, r); },
       nullptr},
      {"disable missing drive 9", [](Encryption& e, Core::OperationReturn& r) { e.DisableOnUnit(0, 9, r); }, nullptr},
      // The heal of a drive laid out anew marks it plaintext again.
      {"disable plaintext drive 3", [](Encryption& e, Core::OperationReturn& r) { e.DisableOnUnit(0, 3, r); }, "16"},
      {"disable encrypted drive 2", [](Encryption& e, Core::OperationReturn& r) { e.DisableOnUnit(0, 2, r); }, "16"},
  };
  // The cases touch different units, so each runs on what the ones before
  // it left.
  LogIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = SavedText();
    const nlohmann::json countsBefore = Controller1()["information"]["encryption"].value("rekeys", nlohmann::json::object());
    Core::OperationReturn result;
    Encryption encryption = Slot(1);
    c.request(encryption, result);
    EXPECT_EQ(c.counted != nullptr, result.IsSuccess());
    if (c.counted == nullptr) {
      EXPECT_EQ(before, SavedText());
      continue;
    }
    const nlohmann::json counts = Controller1()["information"]["encryption"]["rekeys"];
    EXPECT_EQ(countsBefore.value(c.counted, 0) + 1, counts.value(c.counted, 0)) << counts.dump();
  }
}

TEST_F(UnitRekeyEngineTest, EncodeAndDisableMarkTheUnitAndCountEachRequest) {
  LogIn();
  Core::OperationReturn result;
  Slot(1).EncodeUnit(0, 1, true, result);
  Slot(1).EncodeUnit(0, 3, false, result);
  Slot(1).DisableOnUnit(0, 0, result);
  Slot(1).EncodeUnit(1, 3, true, result);
  ASSERT_TRUE(result.IsSuccess());
  const nlohmann::json controller = Controller1();
  EXPECT_EQ(0, LogicalDriveFlag(controller, 0));
  EXPECT_EQ(1, LogicalDriveFlag(controller, 1));
  EXPECT_EQ(1, LogicalDriveFlag(controller, 3));
  EXPECT_EQ(1, LogicalDriveFlag(controller, 2));
  EXPECT_TRUE(controller["physicalDrives"][3]["details"]["encryption"]["encrypted"].get<bool>());
  const nlohmann::json rekeys = controller["information"]["encryption"]["rekeys"];
  EXPECT_EQ(2, rekeys.value("4", 0));
  EXPECT_EQ(1, rekeys.value("8", 0));
  EXPECT_EQ(1, rekeys.value("16", 0));
}

TEST_F(UnitRekeyEngineTest, WithoutTheCredentialNothingIsSaved) {
  const std::string before = SavedText();
  for (int step = 0; step < 3; ++step) {
    Core::OperationReturn result;
    if (step == 0) Slot(1).RekeyController(result);
    if (step == 1) Slot(1).DisableOnUnit(0, 0, result);
    if (step == 2) Slot(1).RekeyUnit(0, result);
    EXPECT_FALSE(result.IsSuccess()) << step;
  }
  EXPECT_EQ(before, SavedText());
}

}  // namespace
