// The drive-options and volatile-key-action operations, and the crypto
// erase's availability, on encryption-lab.json after the tool's own
// start-up, performed directly with the crypto officers of slots 1 and 2
// logged in: the drive-features requests (function 34) as the controller
// receives them, the refusals that send nothing, the reasons and comments
// of the filters, and the actions each drive offers.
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
#include "operations/encryption/encryption.h"
#include "operations/encryption/volatile_key_checks.h"
#include "operations/encryption/write_set_encryption_crypto_erase.h"
#include "operations/encryption/write_set_encryption_drive_options.h"
#include "operations/encryption/write_set_encryption_volatile_key.h"
#include "operations/encryption/owning_arrays.h"
#include "operations/framework/change_record.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
using Handle = Common::shared_ptr<Core::Device>;
using Arguments = std::vector<std::pair<std::string, std::string>>;

// Each test runs an operation or its filter directly on a device of the tree, then reads from the
// simulated port's counters which requests went out. The counters are reset before a step whose
// requests are checked, so that only that step's requests are seen.
class VolatileKeyOperationsTest : public SimulatedAppTest {
 protected:
  VolatileKeyOperationsTest() : SimulatedAppTest("encryption-lab.json") {}
  // Slot 2's logical drives 2 and 3 with volatile keys, 2 backed up to
  // the key manager; logical drive 4 backed up too, having lost its key
  // and waiting for it.
  void PrepareTopology(const std::string& path) override {
    // The input stream is a temporary that closes at the end of this statement, so the same path
    // can be opened for writing below.
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(path));
    // Index 1 is the controller in slot 2. The references point into the topology, so the edits
    // below reach the document that is written back.
    nlohmann::json& arrays = topology["controllers"][1]["arrays"];
    // The two drives of this array have the drive numbers 1 and 2 in the tests, since the
    // attribute counts from 0. Flags 3 mean volatile and backed up, flags 1 volatile only.
    arrays[1]["logicalDrives"][0]["details"]["volatileKeyFlags"] = 3;
    arrays[1]["logicalDrives"][1]["details"]["volatileKeyFlags"] = 1;
    // This is drive number 3. Number 4 shares its array, which is why the drive-options filter
    // refuses number 4 as well.
    nlohmann::json& keyless = arrays[2]["logicalDrives"][0];
    keyless["details"]["volatileKeyFlags"] = 3;
    keyless["status"] = 20;
    keyless["details"]["encryptionFlags"] = 3;
    std::ofstream(path) << topology.dump(2);
  }
  void SetUp() override {
    SimulatedAppTest::SetUp();
    // Logins are dropped both before and after each test, so that none reaches the next one;
    // several tests depend on starting without a login.
    Encryption::ForgetAllLogins();
    // Both slots are listed before the test body starts, because the finders below search the
    // global device tree as these commands leave it.
    RunCommand("controller slot=1 logicaldrive all show");
    RunCommand("controller slot=2 logicaldrive all show");
  }
  void TearDown() override {
    Encryption::ForgetAllLogins();
    SimulatedAppTest::TearDown();
  }
  // The reset at the end drops whatever the login itself sent, so that the counts start from zero
  // for the test.
  void LogIn(int slot) {
    std::string password = slot == 1 ? "Crypto#Lab1" : "Crypto#Lab2";
    ASSERT_TRUE(Encryption(Controller(slot)).VerifyPassword(Encryption::kRoleCrypto, password));
    m_port->GetCounters().Reset();
  }

  // The slot number is the last digit of the serial number, so only slots 1 and 2 of the lab can
  // be found. Each call searches the tree again.
  Handle Controller(int slot) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "CVXLAB00000" + std::to_string(slot)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  // The search starts at the slot's controller because both slots use the same drive numbers. The
  // number counts from 0 and is matched against the attribute as it stands in the tree now.
  Handle LogicalDrive(int slot, int number) {
    Core::DeviceFinder finder(Controller(slot));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  // The first parent array is taken without a check, so the drive must belong to one.
  Handle ArrayOf(int slot, int number) { return *Operations::FindParentArrays(LogicalDrive(slot, number)).begin(); }
  std::string Id(int slot, int number) { return LogicalDrive(slot, number)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID); }

  // The arguments are a list of pairs rather than a map because a name may occur more than once:
  // an array operation takes one unique ID argument per drive, and their order shows in the
  // requests.
  template <typename Operation>
  Core::OperationReturn Perform(const Handle& device, const Arguments& arguments) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operation());
    for (const auto& [name, value] : arguments) {
      Core::SetExplicitArgument(*operation, name, value);
    }
    return device->Perform(operation);
  }
  // Asks the filter alone, without performing anything, so a test can compare what is offered with
  // what is sent.
  template <typename Operation>
  Core::FilterReturn Filter(const Handle& device) {
    return Operation().pFilterImpl()->Apply(device);
  }
  static std::string Reason(const Core::FilterReturn& result) { return result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"); }
  static std::string Comment(const Core::FilterReturn& result) {
    return result.GetValueFor(Core::FilterReturn::kCommentName);
  }
  // Both parts must match: a refusal with the right status that blames another argument fails the
  // test.
  static bool Status(const Core::OperationReturn& result, const char* status, const char* argument) {
    return result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, status) &&
           result.HasAttributeAndIs(Ret::ATTR_NAME_ARGUMENT_NAME, argument);
  }

  // The drive-features requests sent since the login: (wFeature, wOption,
  // dwDriveNumber, dwDriveType) of each.
  struct Request {
    unsigned feature, option, number, type;
    // Lets whole vectors of requests be compared, which checks their number and order along with
    // their fields.
    bool operator==(const Request& o) const {
      return feature == o.feature && option == o.option && number == o.number && type == o.type;
    }
  };
  std::vector<Request> DriveFeatures() const {
    std::vector<Request> requests;
    for (const auto& sent : m_port->GetCounters().SentCdbs()) {
      // The length is tested first because bytes 5 and 6 are read after it. Byte 5 holds the
      // function number; any other command is passed over, so a test that expects an empty list
      // speaks only of drive-features requests.
      if (sent.cdb.size() < 7 || sent.cdb[0] != 0x27 || sent.cdb[6] != 0x1E || sent.cdb[5] != 34) continue;
      const auto& d = sent.dataOut;
      // The fields are little-endian: the shift binds tighter than the |, so the bytes 02 01 give
      // 0x0102. The 32-bit fields are joined from two such halves, low half first. The last read
      // ends at byte 31, so the request's data must hold at least 32 bytes.
      auto u16 = [&d](std::size_t at) { return static_cast<unsigned>(d[at] | d[at + 1] << 8); };
      requests.push_back({u16(20), u16(22), u16(24) | u16(26) << 16, u16(28) | u16(30) << 16});
    }
    return requests;
  }
};

// Feature 0 switches volatile keys on (option 1) or off (option 0). Turning them on together with
// a backup is one request, feature 1 with option 3, and not a switch followed by a backup. The
// cases run in order on the same drive, so each starts from the state the one before it left.
TEST_F(VolatileKeyOperationsTest, DriveOptionsSendTheFeatureAndOptionOfEachSetting) {
  LogIn(2);
  const struct {
    int number;
    Arguments arguments;
    Request sent;
  } cases[] = {
      {0, {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_TRUE},
           {V::ATTR_NAME_VOLATILE_KEY_ACTION, V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP}}, {1, 3, 0, 0}},
      {0, {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_FALSE}}, {0, 0, 0, 0}},
      {0, {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_TRUE}}, {0, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    m_port->GetCounters().Reset();
    EXPECT_TRUE(Perform<Operations::WriteSetEncryptionDriveOptions>(LogicalDrive(2, c.number), c.arguments).IsSuccess());
    EXPECT_EQ(std::vector<Request>({c.sent}), DriveFeatures());
  }
  // A text that is neither value turns nothing off.
  m_port->GetCounters().Reset();
  // The refusal must name the setting itself as the bad argument, and the check below shows that
  // it came before any request.
  EXPECT_TRUE(Status(Perform<Operations::WriteSetEncryptionDriveOptions>(LogicalDrive(2, 0), {{V::ATTR_NAME_VOLATILE_KEY, "off"}}),
                     Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, V::ATTR_NAME_VOLATILE_KEY));
  EXPECT_TRUE(DriveFeatures().empty());
}

// An array operation takes its drives by unique ID and sends one request for each. All IDs are
// checked before the first request, so a bad one in the list leaves the good ones unchanged too.
TEST_F(VolatileKeyOperationsTest, AnArrayChangesOnlyItsOwnCandidatesAndChecksThemAllFirst) {
  LogIn(2);
  const Handle arrayB = ArrayOf(2, 1);
  // The two mixed cases put a valid drive first: if checking and sending went drive by drive, that
  // drive's request would already be out. The last case shows that an array needs at least one
  // drive named.
  const struct {
    const char* name;
    std::vector<std::string> ids;
  } refused[] = {
      {"array A's drive", {Id(2, 0)}},
      {"one of B's, then array A's", {Id(2, 1), Id(2, 0)}},
      {"one of B's, then no drive", {Id(2, 1), "NO-SUCH-DRIVE"}},
      {"none", {}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Arguments arguments = {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_FALSE}};
    for (const auto& id : c.ids) arguments.push_back({Dev::ATTR_NAME_UNIQUE_ID, id});
    m_port->GetCounters().Reset();
    EXPECT_TRUE(Status(Perform<Operations::WriteSetEncryptionDriveOptions>(arrayB, arguments),
                       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID));
    EXPECT_TRUE(DriveFeatures().empty());
  }
  m_port->GetCounters().Reset();
  EXPECT_TRUE(Perform<Operations::WriteSetEncryptionDriveOptions>(
                  arrayB, {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_FALSE},
                           {Dev::ATTR_NAME_UNIQUE_ID, Id(2, 2)},
                           {Dev::ATTR_NAME_UNIQUE_ID, Id(2, 1)}})
                  .IsSuccess());
  // The requests follow the order of the arguments, drive 2 before drive 1, and not the order of
  // the drive numbers.
  EXPECT_EQ(std::vector<Request>({{0, 0, 2, 0}, {0, 0, 1, 0}}), DriveFeatures());

  // Drive 1 as the tree has it no longer matches the controller's: drive 2
  // takes the setting, drive 1's request is refused, and the result says so.
  const std::string id1 = Id(2, 1);
  // Both IDs are read before the number is changed, because LogicalDrive(2, 1) finds nothing once
  // the tree calls that drive 9.
  const std::string id2 = Id(2, 2);
  // Only the tree's copy changes. The unique ID still matches, so the check of the list passes and
  // the failure comes from the controller, after drive 2 has been changed.
  LogicalDrive(2, 1)->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "9"));
  m_port->GetCounters().Reset();
  const Core::OperationReturn midway = Perform<Operations::WriteSetEncryptionDriveOptions>(
      arrayB, {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_TRUE},
               {Dev::ATTR_NAME_UNIQUE_ID, id2},
               {Dev::ATTR_NAME_UNIQUE_ID, id1}});
  EXPECT_FALSE(midway.IsSuccess());
  // The refused request is in the list as well, because the counters hold what was sent and not
  // what was accepted. It carries the number 9 from the tree.
  EXPECT_EQ(std::vector<Request>({{0, 1, 2, 0}, {0, 1, 9, 0}}), DriveFeatures());
  // The change record splits the drives by outcome, so a caller can tell which one has the new
  // setting although the whole operation failed.
  EXPECT_EQ(id2, midway.GetValueFor(Operations::ChangeRecord::kChangedDevices));
  EXPECT_EQ(id1, midway.GetValueFor(Operations::ChangeRecord::kUnchangedDevices));
}

// A physical drive's request: without a setting nothing is sent and the
// answer is a success; only _TRUE turns its keys on, any other text off.
TEST_F(VolatileKeyOperationsTest, APhysicalDriveRequestSendsOnlyTheSettingNamed) {
  LogIn(2);
  // Any physical drive will do, so the first one found is taken; the assertion stops the test if
  // the lab has none.
  Core::DeviceFinder finder(Controller(2));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
  const Handle drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(drive);
  const struct {
    const char* what;
    Arguments arguments;
    int option;  // -1: nothing sent
  } cases[] = {
      {"no setting", {}, -1},
      {"on", {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_TRUE}}, 1},
      {"off", {{V::ATTR_NAME_VOLATILE_KEY, V::ATTR_VALUE_VOLATILE_KEY_FALSE}}, 0},
      {"another text", {{V::ATTR_NAME_VOLATILE_KEY, "ATTR_VALUE_VOLATILE_KEY_ON"}}, 0},
  };
  // The last case differs from a logical drive, where a text that is neither value is refused and
  // nothing is sent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Perform<Operations::WriteSetEncryptionDriveOptions>(drive, c.arguments);
    const std::vector<Request> sent = DriveFeatures();
    if (c.option < 0) {
      EXPECT_TRUE(result.IsSuccess());
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].feature);
    EXPECT_EQ(static_cast<unsigned>(c.option), sent[0].option);
    // Type 1 marks the number as a physical drive's; the logical drives' requests carry 0. The
    // number itself is not compared, since the drive is simply the first one found.
    EXPECT_EQ(1u, sent[0].type);
  }
}

TEST_F(VolatileKeyOperationsTest, KeyActionsAreSentOnlyForAnActionNamedOnAVolatileDrive) {
  LogIn(2);
  // Under feature 1, backup, restore and remove are options 0, 1 and 2. Each action goes to a
  // drive whose key state calls for it: number 2 has no backup yet, number 3 waits for its key,
  // and number 1 has both its key and a backup.
  const struct {
    int number;
    const char* action;
    Request sent;
  } sent[] = {
      {2, V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, {1, 0, 2, 0}},
      {3, V::ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE, {1, 1, 3, 0}},
      {1, V::ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE, {1, 2, 1, 0}},
  };
  for (const auto& c : sent) {
    SCOPED_TRACE(c.action);
    m_port->GetCounters().Reset();
    EXPECT_TRUE(Perform<Operations::WriteSetEncryptionVolatileKey>(LogicalDrive(2, c.number),
                                                                    {{V::ATTR_NAME_VOLATILE_KEY_ACTION, c.action}})
                    .IsSuccess());
    EXPECT_EQ(std::vector<Request>({c.sent}), DriveFeatures());
  }
  // Nothing to send: no action named, or a drive whose keys are stored
  // (logical drive 4), whatever the action's text; an unknown action on a
  // volatile drive is refused.
  const struct {
    const char* what;
    int number;
    Arguments arguments;
    const char* status;
  } unsent[] = {
      {"an unknown action", 1, {{V::ATTR_NAME_VOLATILE_KEY_ACTION, "ATTR_VALUE_VOLATILE_KEY_ACTION_ERASE"}},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"an action in other letter case", 1, {{V::ATTR_NAME_VOLATILE_KEY_ACTION, "ATTR_VALUE_VOLATILE_KEY_ACTION_backup"}},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"no action", 1, {}, Ret::ATTR_VALUE_STATUS_SUCCESS},
      {"stored keys", 4, {{V::ATTR_NAME_VOLATILE_KEY_ACTION, V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP}},
       Ret::ATTR_VALUE_STATUS_SUCCESS},
      {"stored keys, an unknown action", 4, {{V::ATTR_NAME_VOLATILE_KEY_ACTION, "ATTR_VALUE_VOLATILE_KEY_ACTION_ERASE"}},
       Ret::ATTR_VALUE_STATUS_SUCCESS},
  };
  for (const auto& c : unsent) {
    SCOPED_TRACE(c.what);
    m_port->GetCounters().Reset();
    const Core::OperationReturn result =
        Perform<Operations::WriteSetEncryptionVolatileKey>(LogicalDrive(2, c.number), c.arguments);
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, c.status));
    // The constant is compared as a string, by content and not by pointer. A success that sent
    // nothing must not carry a failure reason, while a refusal must name the action as the bad
    // argument.
    if (std::string(c.status) == Ret::ATTR_VALUE_STATUS_SUCCESS) {
      EXPECT_FALSE(result.HasAttribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    } else {
      EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_ARGUMENT_NAME, V::ATTR_NAME_VOLATILE_KEY_ACTION));
    }
    EXPECT_TRUE(DriveFeatures().empty());
  }
}

TEST_F(VolatileKeyOperationsTest, TheFiltersGiveTheirReasonsAndComments) {
  // Each controller keeps its own login, and the cases below use drives of both slots.
  LogIn(1);
  LogIn(2);
  // The filters run while this table is being built, so every result comes from the time when both
  // officers were logged in. The loop further down only compares them.
  const struct {
    const char* name;
    Core::FilterReturn result;
    const char* reason;
    const char* comment;
  } cases[] = {
      {"erase: volatile keys", Filter<Operations::WriteSetEncryptionCryptoErase>(LogicalDrive(2, 1)),
       V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Volume has volatile keys enabled"},
      {"erase: plaintext", Filter<Operations::WriteSetEncryptionCryptoErase>(LogicalDrive(1, 1)),
       V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Encryption is not enabled"},
      {"options: an array with a keyless volume", Filter<Operations::WriteSetEncryptionDriveOptions>(LogicalDrive(2, 4)),
       V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
       "Can't modify volatile keys when there is a volume in the array with a missing key"},
      {"action: stored keys", Filter<Operations::WriteSetEncryptionVolatileKey>(LogicalDrive(2, 4)),
       V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEKs are not volatile"},
      {"options: slot 1's crypto role may not set volatile keys",
       Filter<Operations::WriteSetEncryptionDriveOptions>(LogicalDrive(1, 0)), "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE",
       "The logged in user does not have the ability to run the requested operation - ENCRYPTION_ROLE_ATTRIBUTES"},
      // The missing right is told before what is wrong with the drive itself.
      {"options: slot 1's crypto role, a plaintext drive",
       Filter<Operations::WriteSetEncryptionDriveOptions>(LogicalDrive(1, 1)), "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE",
       "The logged in user does not have the ability to run the requested operation - ENCRYPTION_ROLE_ATTRIBUTES"},
      {"action: slot 1's crypto role, stored keys",
       Filter<Operations::WriteSetEncryptionVolatileKey>(LogicalDrive(1, 4)), "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE",
       "The logged in user does not have the ability to run the requested operation - ENCRYPTION_ROLE_ATTRIBUTES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.result.IsAvailable());
    EXPECT_EQ(c.reason, Reason(c.result));
    EXPECT_EQ(c.comment, Comment(c.result));
  }
  // With the same logins these two are available, so the refusals above come from the drives and
  // roles. Number 3 has lost its key and still passes the action filter, as it must for a restore.
  EXPECT_TRUE(Filter<Operations::WriteSetEncryptionDriveOptions>(LogicalDrive(2, 0)).IsAvailable());
  EXPECT_TRUE(Filter<Operations::WriteSetEncryptionVolatileKey>(LogicalDrive(2, 3)).IsAvailable());

  // Without a login nothing is offered, and nothing sent.
  Encryption::ForgetAllLogins();
  EXPECT_FALSE(Filter<Operations::WriteSetEncryptionCryptoErase>(LogicalDrive(2, 0)).IsAvailable());
  m_port->GetCounters().Reset();
  // Performing the operation does not depend on the filter having been asked: the erase itself
  // finds the login missing and gives the timeout reason.
  const Core::OperationReturn erase = Perform<Operations::WriteSetEncryptionCryptoErase>(LogicalDrive(2, 0), {});
  EXPECT_TRUE(erase.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                      V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));
  // Two separate counts must stay at zero, so the refusal came before either kind of command was
  // sent.
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_EQ(0u, m_port->GetCounters().EncryptionCommands(16, true));
}

// No login is made here, so the actions come from the drive's key state alone. A volatile drive
// without a backup is offered the backup as default, one waiting for its key the restore as
// default and the removal besides, and one with key and backup only the removal, which is not a
// default.
TEST_F(VolatileKeyOperationsTest, TheActionsOfferedFollowTheKeyState) {
  const struct {
    int number;
    std::vector<std::pair<std::string, bool>> offered;  // value, default
  } cases[] = {
      {2, {{V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, true}}},
      {3, {{V::ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE, true}, {V::ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE, false}}},
      {1, {{V::ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Operations::WriteSetEncryptionVolatileKey operation;
    const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(LogicalDrive(2, c.number));
    // The root must hold exactly one child, whose own children are the actions. The assertion also
    // guards the loop below, which dereferences that child.
    ASSERT_EQ(1, std::distance(root->Begin(), root->End()));
    std::vector<std::pair<std::string, bool>> offered;
    // An action counts as the default when the attribute is present, whatever its value. The
    // comparison after the loop covers the order of the actions too.
    for (auto it = (*root->Begin())->Begin(); it != (*root->Begin())->End(); ++it)
      offered.push_back({(*it)->GetValueFor(V::ATTR_NAME_VOLATILE_KEY_ACTION), (*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE")});
    EXPECT_EQ(c.offered, offered);
  }
}

}  // namespace
