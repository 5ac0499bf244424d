// The encode, disable-on-unit and rekey operations on slot 1 of
// encryption-lab.json after the tool's own start-up, performed directly:
// an array request is checked whole against the drives the array offers
// before anything is sent; a login made from the password argument is
// logged out again; the saved topology shows what the controller took.
// The application layer starts once per process, so the steps run in order
// in one test each.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/owning_arrays.h"
#include "operations/encryption/write_set_encryption_disable_on_unit.h"
#include "operations/encryption/write_set_encryption_encode.h"
#include "operations/encryption/write_set_encryption_rekey.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
using Handle = Common::shared_ptr<Core::Device>;
using Arguments = std::vector<std::pair<std::string, std::string>>;

constexpr char kCryptoPassword[] = "Crypto#Lab1";
constexpr std::uint32_t kRekeyFunction = 16;
constexpr std::uint32_t kVerifyFunction = 20;

class VolumeEncryptionOperationsTest : public SimulatedAppTest {
 protected:
  VolumeEncryptionOperationsTest() : SimulatedAppTest("encryption-lab.json") {}
  void SetUp() override {
    SimulatedAppTest::SetUp();
    Encryption::ForgetAllLogins();
    // The logical drives as a command reaches them.
    RunCommand("controller slot=1 logicaldrive all show");
  }
  void TearDown() override {
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }

  Handle Root() { return VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice(); }
  Handle Controller() {
    Core::DeviceFinder finder(Root());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "CVXLAB000001"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Handle LogicalDrive(int number) {
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Handle ArrayOf(int number) { return *Operations::FindParentArrays(LogicalDrive(number)).begin(); }
  std::string Id(int number) { return LogicalDrive(number)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID); }

  nlohmann::json Controller1() const {
    std::ifstream in(TopologyPath());
    return nlohmann::json::parse(in)["controllers"][0];
  }
  int Encrypted(int number) const {
    const nlohmann::json controller = Controller1();
    for (const auto& array : controller["arrays"])
      for (const auto& drive : array["logicalDrives"])
        if (drive["number"] == number)
          return drive.value("details", nlohmann::json::object()).value("encryptionFlags", 0) & 1;
    return -1;
  }
  nlohmann::json Rekeys() const {
    return Controller1()["information"]["encryption"].value("rekeys", nlohmann::json::object());
  }
  bool LoggedIn() { return Encryption(Controller()).IsLoggedIn(); }

  template <typename Operation>
  Core::OperationReturn Perform(const Handle& device, const Arguments& arguments) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operation());
    for (const auto& [name, value] : arguments) {
      Core::SetExplicitArgument(*operation, name, value);
    }
    return device->Perform(operation);
  }
  static bool Invalid(const Core::OperationReturn& result, const char* argument) {
    return result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID) &&
           result.HasAttributeAndIs(Ret::ATTR_NAME_ARGUMENT_NAME, argument);
  }
};

TEST_F(VolumeEncryptionOperationsTest, AnArrayRequestNamingAnythingButItsOwnPlaintextDrivesSendsNothing) {
  Sim::Counters& counters = m_port->GetCounters();
  ASSERT_TRUE(LogicalDrive(0) && LogicalDrive(1) && LogicalDrive(3));
  const Handle arrayB = ArrayOf(1);
  const std::string before = Controller1().dump();
  const Arguments login = {{V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE},
                           {V::ATTR_NAME_ENCRYPTION_PASSWORD, kCryptoPassword}};
  const struct {
    const char* name;
    std::vector<std::string> ids;
  } cases[] = {
      {"array A's encrypted drive", {Id(0)}},
      {"one of B's, then array A's", {Id(1), Id(0)}},
      {"one of B's, then no drive at all", {Id(1), "NO-SUCH-DRIVE"}},
      {"none named", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    counters.Reset();
    Arguments arguments = login;
    for (const std::string& id : c.ids) arguments.emplace_back(Dev::ATTR_NAME_UNIQUE_ID, id);
    EXPECT_TRUE(Invalid(Perform<Operations::WriteSetEncryptionEncode>(arrayB, arguments), Dev::ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));
    // The login step comes before the drives named are looked at.
    EXPECT_EQ(1u, counters.EncryptionCommands(kVerifyFunction, true));
    EXPECT_EQ(before, Controller1().dump());
  }


  // A drive whose number does not read as a number is never sent as unit 0.
  const Handle drive3 = LogicalDrive(3);
  drive3->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "x"));
  counters.Reset();
  Arguments arguments = login;
  arguments.emplace_back(Dev::ATTR_NAME_UNIQUE_ID, drive3->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  EXPECT_TRUE(Invalid(Perform<Operations::WriteSetEncryptionEncode>(arrayB, arguments), Dev::ATTR_NAME_UNIQUE_ID));
  EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));
  drive3->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "3"));

  // Only the false text discards data; any other text is refused unsent.
  for (const char* text : {"FALSE", "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_NO", ""}) {
    SCOPED_TRACE(text);
    counters.Reset();
    EXPECT_TRUE(Invalid(Perform<Operations::WriteSetEncryptionEncode>(
                            LogicalDrive(1), {{V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, text},
                                              {V::ATTR_NAME_ENCRYPTION_PASSWORD, kCryptoPassword}}),
                        V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA));
    EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));
  }
  EXPECT_EQ(before, Controller1().dump());

  // Both of B's drives, in one request.
  counters.Reset();
  arguments = login;
  arguments.emplace_back(Dev::ATTR_NAME_UNIQUE_ID, Id(3));
  arguments.emplace_back(Dev::ATTR_NAME_UNIQUE_ID, Id(1));
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionEncode>(arrayB, arguments).IsSuccess());
  EXPECT_EQ(2u, counters.EncryptionCommands(kRekeyFunction, true));
  EXPECT_EQ(1, Encrypted(1));
  EXPECT_EQ(1, Encrypted(3));

  // A wrong password is told as such, whatever the drives named.
  counters.Reset();
  const Core::OperationReturn wrong = Perform<Operations::WriteSetEncryptionEncode>(
      arrayB, {{V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE},
               {V::ATTR_NAME_ENCRYPTION_PASSWORD, "Wrong#Pass1"},
               {Dev::ATTR_NAME_UNIQUE_ID, "NO-SUCH-DRIVE"}});
  EXPECT_TRUE(wrong.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                      V::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD));
  EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));
}

TEST_F(VolumeEncryptionOperationsTest, APasswordArgumentLogsInForTheRequestAndOutAfterIt) {
  Sim::Counters& counters = m_port->GetCounters();
  ASSERT_FALSE(LoggedIn());
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionEncode>(
                  LogicalDrive(1), {{V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE},
                                    {V::ATTR_NAME_ENCRYPTION_PASSWORD, kCryptoPassword}})
                  .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(kVerifyFunction, true));
  EXPECT_EQ(1u, counters.EncryptionCommands(kRekeyFunction, true));
  EXPECT_FALSE(LoggedIn());
  EXPECT_EQ(nlohmann::json({{"4", 1}}), Rekeys());

  // Neither a login nor a password: nothing is sent.
  counters.Reset();
  const Core::OperationReturn notLoggedIn = Perform<Operations::WriteSetEncryptionEncode>(
      LogicalDrive(3), {{V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE}});
  EXPECT_TRUE(notLoggedIn.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                            V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN));
  EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));

  // Taking encryption off a drive: key type 16, its saved mark cleared.
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionDisableOnUnit>(LogicalDrive(1),
                                                                   {{V::ATTR_NAME_ENCRYPTION_PASSWORD, kCryptoPassword}})
                  .IsSuccess());
  EXPECT_EQ(0, Encrypted(1));
  EXPECT_EQ(nlohmann::json({{"4", 1}, {"16", 1}}), Rekeys());
  EXPECT_FALSE(LoggedIn());

  // A cached login serves the encode, which ignores a password given with
  // it; the rekey verifies a given password even then, and logs out.
  std::string password = kCryptoPassword;
  ASSERT_TRUE(Encryption(Controller()).VerifyPassword(Encryption::kRoleCrypto, password));
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionEncode>(
                  LogicalDrive(3), {{V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE},
                                    {V::ATTR_NAME_ENCRYPTION_PASSWORD, "Wrong#Pass1"}})
                  .IsSuccess());
  EXPECT_EQ(0u, counters.EncryptionCommands(kVerifyFunction, true));
  EXPECT_TRUE(LoggedIn());
  counters.Reset();
  const Core::OperationReturn refused = Perform<Operations::WriteSetEncryptionRekey>(
      Controller(), {{V::ATTR_NAME_ENCRYPTION_PASSWORD, "Wrong#Pass1"}});
  EXPECT_TRUE(refused.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                        V::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD));
  EXPECT_EQ(1u, counters.EncryptionCommands(kVerifyFunction, true));
  EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));
  counters.Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionRekey>(Controller(), {{V::ATTR_NAME_ENCRYPTION_PASSWORD, kCryptoPassword}})
                  .IsSuccess());
  EXPECT_EQ(1u, counters.EncryptionCommands(kVerifyFunction, true));
  EXPECT_EQ(1u, counters.EncryptionCommands(kRekeyFunction, true));
  EXPECT_FALSE(LoggedIn());
  EXPECT_EQ(1, Rekeys().value("1", 0));
}

// Over an array, a login that is missing is told as such before the drives
// named are looked at; a refusal midway names the drives changed and those
// left as they were.
TEST_F(VolumeEncryptionOperationsTest, OverAnArrayTheLoginComesFirstAndARefusalMidwayNamesTheDrivesChanged) {
  Sim::Counters& counters = m_port->GetCounters();
  ASSERT_TRUE(LogicalDrive(0) && LogicalDrive(1) && LogicalDrive(3));
  const Handle arrayB = ArrayOf(1);
  const std::string before = Controller1().dump();
  const Arguments keep = {{V::ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, V::ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE}};
  const struct {
    const char* name;
    bool encode;
    std::string id;  // not one the operation offers
  } cases[] = {{"encode of an encrypted drive", true, Id(0)}, {"disable of a plaintext drive", false, Id(1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    counters.Reset();
    Arguments arguments = c.encode ? keep : Arguments();
    arguments.emplace_back(Dev::ATTR_NAME_UNIQUE_ID, c.id);
    const Core::OperationReturn refused = c.encode
                                              ? Perform<Operations::WriteSetEncryptionEncode>(arrayB, arguments)
                                              : Perform<Operations::WriteSetEncryptionDisableOnUnit>(arrayB, arguments);
    EXPECT_TRUE(refused.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                          V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN));
    EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));
    EXPECT_EQ(0u, counters.EncryptionCommands(kVerifyFunction, true));
  }
  EXPECT_EQ(before, Controller1().dump());

  Arguments both = {{V::ATTR_NAME_ENCRYPTION_PASSWORD, kCryptoPassword},
                    {Dev::ATTR_NAME_UNIQUE_ID, Id(3)},
                    {Dev::ATTR_NAME_UNIQUE_ID, Id(1)}};
  Arguments encode = keep;
  encode.insert(encode.end(), both.begin(), both.end());
  ASSERT_TRUE(Perform<Operations::WriteSetEncryptionEncode>(arrayB, encode).IsSuccess());
  ASSERT_EQ(1, Encrypted(1));
  ASSERT_EQ(1, Encrypted(3));

  // Drive 1 as the tree has it no longer matches the controller's: the
  // request for drive 3 is taken, the one for drive 1 refused.
  RunCommand("controller slot=1 logicaldrive all show");
  const std::string id1 = Id(1);
  const std::string id3 = Id(3);
  LogicalDrive(1)->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "9"));
  const Core::OperationReturn midway = Perform<Operations::WriteSetEncryptionDisableOnUnit>(arrayB, both);
  EXPECT_FALSE(midway.IsSuccess());
  EXPECT_EQ(id3, midway.GetValueFor(Operations::ChangeRecord::kChangedDevices));
  EXPECT_EQ(id1, midway.GetValueFor(Operations::ChangeRecord::kUnchangedDevices));
  EXPECT_EQ(0, Encrypted(3));
  EXPECT_EQ(1, Encrypted(1));
  EXPECT_FALSE(LoggedIn());
}

// Slot 1 with array B's second logical drive gone, so that a plaintext
// drive can be made in its place.
class PlaintextCreationTest : public VolumeEncryptionOperationsTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    topology["controllers"][0]["arrays"][1]["logicalDrives"].erase(1);
    std::ofstream(path) << topology.dump(2);
  }
  // The array with free space.
  Handle ArrayB() {
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceFinder::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
    for (const Handle& array : arrays)
      if (std::stoull("0" + array->GetValueFor("ATTR_NAME_FREE_BLOCKS")) > 4096000) return array;
    return Handle();
  }
  std::size_t DrivesOfB() const { return Controller1()["arrays"][1]["logicalDrives"].size(); }
  // A RAID 1 drive of 2048000 blocks, with the arguments given besides.
  static Arguments Raid1Drive(const Arguments& besides) {
    Arguments arguments = {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
                           {"ATTR_NAME_STRIPE_SIZE", "128"},
                           {"ATTR_NAME_SECTORS", "32"},
                           {"ATTR_NAME_USEABLE_BLOCKS", "2048000"}};
    arguments.insert(arguments.end(), besides.begin(), besides.end());
    return arguments;
  }
};

// A plaintext drive asked for without a valid login logs in with the
// password: with a wrong one nothing is made. Without a password no login
// is tried: the drive is made, and the controller's answer to the
// disable-encryption command decides.
TEST_F(PlaintextCreationTest, WithoutALoginAWrongPasswordMakesNothingAndNoPasswordTriesNoLogin) {
  Sim::Counters& counters = m_port->GetCounters();
  const Handle array = ArrayB();
  ASSERT_TRUE(array);
  const Arguments drive = Raid1Drive(
      {{"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE"}});
  const auto with = [&](const char* password) {
    Arguments arguments = drive;
    if (password != nullptr) arguments.push_back({"ATTR_NAME_ENCRYPTION_PASSWORD", password});
    return arguments;
  };
  // A password longer than its 16-byte field is refused unsent, never
  // cut: cut, a wrong password whose first 16 bytes match would log in.
  const struct {
    const char* password;  // null: none given
    unsigned verifies;
    const char* status;
    const char* named;  // the reason, or the argument refused
  } refusals[] = {
      {"Wrong#Pass1", 1, Ret::ATTR_VALUE_STATUS_FAILURE, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
      {"Crypto#Lab1Crypto", 0, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_ENCRYPTION_PASSWORD"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.password != nullptr ? c.password : "(none)");
    counters.Reset();
    const Core::OperationReturn refused = Perform<Operations::WriteCreateLogicalDrive>(array, with(c.password));
    EXPECT_TRUE(refused.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, c.status)) << refused.GetValueFor(Ret::ATTR_NAME_STATUS);
    EXPECT_EQ(c.named, refused.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON) +
                           refused.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME));
    EXPECT_EQ(c.verifies, counters.EncryptionCommands(kVerifyFunction, true));
    EXPECT_EQ(0u, counters.Commands(0x51));
    EXPECT_EQ(1u, DrivesOfB());
  }

  // No password: no login attempt, the drive is sent, and the refused
  // plaintext set-up is the creation's failure, without a reason.
  counters.Reset();
  const Core::OperationReturn unlogged = Perform<Operations::WriteCreateLogicalDrive>(array, with(nullptr));
  EXPECT_EQ(0u, counters.EncryptionCommands(kVerifyFunction, true));
  EXPECT_EQ(1u, counters.Commands(0x51)) << "the configuration is sent";
  EXPECT_EQ(2u, DrivesOfB());
  EXPECT_TRUE(unlogged.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_FAILURE))
      << unlogged.GetValueFor(Ret::ATTR_NAME_STATUS);
  EXPECT_EQ("", unlogged.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
}

// With the right password the drive is made plaintext and the login made
// for it is given up.
TEST_F(PlaintextCreationTest, PlaintextDriveMadeWithTheRightPasswordStaysPlain) {
  const Handle array = ArrayB();
  ASSERT_TRUE(array);
  const Core::OperationReturn result = Perform<Operations::WriteCreateLogicalDrive>(
      array, Raid1Drive({{"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE"},
                         {"ATTR_NAME_ENCRYPTION_PASSWORD", kCryptoPassword}}));
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  ASSERT_EQ(2u, DrivesOfB());
  const nlohmann::json made = Controller1()["arrays"][1]["logicalDrives"][1];
  EXPECT_EQ(0, made.value("details", nlohmann::json::object()).value("encryptionFlags", 0) & 1) << made.dump();
  EXPECT_FALSE(LoggedIn());
}

// Without a plaintext volume asked for the password is not read: however
// long, it neither logs in nor stops the creation, and the drive is made
// encrypted.
TEST_F(PlaintextCreationTest, APasswordWithoutAPlaintextRequestIsNotRead) {
  Sim::Counters& counters = m_port->GetCounters();
  const Handle array = ArrayB();
  ASSERT_TRUE(array);
  counters.Reset();
  const Core::OperationReturn result = Perform<Operations::WriteCreateLogicalDrive>(
      array, Raid1Drive({{"ATTR_NAME_ENCRYPTION_PASSWORD", "Crypto#Lab1Crypto"}}));
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << " "
                                  << result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME);
  EXPECT_EQ(0u, counters.EncryptionCommands(kVerifyFunction, true));
  EXPECT_EQ(0u, counters.EncryptionCommands(kRekeyFunction, true));
  ASSERT_EQ(2u, DrivesOfB());
  const nlohmann::json made = Controller1()["arrays"][1]["logicalDrives"][1];
  EXPECT_EQ(1, made.value("details", nlohmann::json::object()).value("encryptionFlags", 0) & 1) << made.dump();
  EXPECT_FALSE(LoggedIn());
}

// A controller that encrypts every volume (mixed volumes off): a plaintext
// volume is still asked of it, no login is made for it, and its refusal is
// the creation's failure, the drive made named, whether a login is held or
// not. Never asked, the drive would stay encrypted with the creation told
// as done.
class NoMixedVolumesTest : public PlaintextCreationTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    PlaintextCreationTest::PrepareTopology(path);
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    topology["controllers"][0]["information"]["encryption"]["mixedVolumes"] = false;
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_F(NoMixedVolumesTest, APlaintextDriveIsAskedForAndItsRefusalTold) {
  Sim::Counters& counters = m_port->GetCounters();
  ASSERT_EQ("ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE",
            Controller()->GetValueFor("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED"));
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "a login held" : "no login");
    // The failed creation before reads nothing again: the controller is
    // read, as a new command finds it, so that the drive it left is known.
    (void)Operations::ReenumerateAll(Controller());
    const Handle array = ArrayB();
    ASSERT_TRUE(array);
    if (held) {
      std::string password = kCryptoPassword;
      ASSERT_TRUE(Encryption(Controller()).VerifyPassword(Encryption::kRoleCrypto, password));
    }
    const std::size_t before = DrivesOfB();
    counters.Reset();
    const Core::OperationReturn result = Perform<Operations::WriteCreateLogicalDrive>(
        array, Raid1Drive({{"ATTR_NAME_ENCRYPTION_PASSWORD", kCryptoPassword},
                           {"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME",
                            "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE"}}));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(0u, counters.EncryptionCommands(kVerifyFunction, true));
    EXPECT_EQ(1u, counters.EncryptionCommands(kRekeyFunction, true));
    ASSERT_EQ(before + 1, DrivesOfB());
    const nlohmann::json made = Controller1()["arrays"][1]["logicalDrives"][before];
    EXPECT_EQ(std::to_string(made["number"].get<int>()), result.GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    EXPECT_EQ("ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME));
    EXPECT_EQ(1, made.value("details", nlohmann::json::object()).value("encryptionFlags", 0) & 1) << made.dump();
    EXPECT_EQ(held, LoggedIn());
  }
}

}  // namespace
