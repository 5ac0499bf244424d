// The server-wide encryption set-up of the module root on the simulated
// controllers of encryption-lab.json: it offers only the controllers whose
// crypto-officer password is not set, sets up every one it is given with
// the same settings, skips an id that names no controller, counts a mode
// text other than its TRUE value as false, and ends the walk at the id of a
// controller that has a crypto-officer password. A bad password or
// a local key name longer than its field fails the first controller, which
// goes back to factory state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/attributes/nimbmod_device.h"
#include "core/capability_finder.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/encryption/tests/encryption_lab_fixture.h"
#include "operations/encryption/write_set_encryption_mode_server.h"
#include "sim/encryption_engine.h"

namespace {

using Arguments = std::vector<std::pair<std::string, std::string>>;

class ServerSetUpTest : public EncryptionLabFixture {
 protected:
  void SetUp() override {
    EncryptionLabFixture::SetUp();
    m_modRoot = (new Schema::ModRoot())->GetSelf();
    for (std::size_t i = 0; i < m_controllers.size(); ++i) {
      // What the controller's identify data says of its crypto-officer
      // password (status bit 11), as the information read publishes it.
      const bool set = (Sim::EngineEncryptionStatus(m_topology.controllers[i], 0) & (1u << 11)) != 0;
      m_controllers[i]->SetAttribute(Core::Attribute(
          "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
          set ? "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"
              : "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"));
      m_modRoot->AddChild(m_controllers[i]);
    }
  }
  void TearDown() override {
    m_modRoot = Handle();
    EncryptionLabFixture::TearDown();
  }
  std::string Id(std::size_t slot) const {
    return m_controllers.at(slot - 1)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  }

  // The five settings every run needs, with changes.
  static Arguments Settings(const Arguments& changes = {}) {
    Arguments arguments = {
        {"ATTR_NAME_NEW_PASSWORD", "Lab#Setup1"},
        {"ATTR_NAME_KEK_NAME", "LabKey-0001"},
        {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
        {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}};
    for (const auto& [name, value] : changes)
      for (auto& argument : arguments)
        if (argument.first == name) argument.second = value;
    return arguments;
  }
  Core::OperationReturn Visit(const Arguments& settings, const std::vector<std::string>& ids) {
    Operations::WriteSetEncryptionModeServer operation;
    Arguments arguments = settings;
    for (const std::string& id : ids) arguments.push_back({"ATTR_NAME_UNIQUE_ID", id});
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(operation, name, value);
    return operation.visit(static_cast<Schema::ModRoot&>(*m_modRoot));
  }

  Handle m_modRoot;
};

TEST_F(ServerSetUpTest, OffersOnlyControllersWithoutAPasswordAndSetsUpEachOneGiven) {
  Operations::WriteSetEncryptionModeServer operation;
  EXPECT_TRUE(operation.pFilter()->Apply(m_modRoot).IsAvailable());
  Core::CapabilityFinder finder(operation.pCapabilities(m_modRoot));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_UNIQUE_ID"));
  std::vector<std::string> offered;
  const auto ids = finder.FindFirst();
  ASSERT_TRUE(ids);
  for (auto it = ids->Begin(); it != ids->End(); ++it) offered.push_back((*it)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  // Slot 6 keeps only the express set-up's recovery question: it reports
  // no crypto-officer password either.
  EXPECT_EQ((std::vector<std::string>{Id(3), Id(5), Id(6)}), offered);

  const Core::OperationReturn result = Visit(Settings(), {Id(3), Id(5)});
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
  for (std::size_t slot : {3u, 5u}) {
    const nlohmann::json engine = SavedEngine(slot);
    EXPECT_TRUE(engine["cryptoPassword"].is_object()) << slot;
    EXPECT_TRUE(engine["localKey"].is_object()) << slot;
    EXPECT_TRUE(engine.value("enabled", false)) << slot;
    EXPECT_TRUE(engine.value("localKeyManager", false)) << slot;
    EXPECT_FALSE(Slot(slot).IsLoggedIn()) << slot;
  }
  EXPECT_EQ(std::string::npos, SavedText().find("Lab#Setup1"));
  EXPECT_EQ(std::string::npos, SavedText().find("LabKey-0001"));
}

TEST_F(ServerSetUpTest, RefusalsSendNothingToAnyController) {
  const struct {
    Arguments settings;
    std::vector<std::string> ids;
    const char* status;
    const char* named;  // the argument or failure reason
  } cases[] = {
      // Slot 1 already has a password.
      {Settings(), {Id(1), Id(3)}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_UNIQUE_ID"},
      {Arguments{{"ATTR_NAME_NEW_PASSWORD", "Lab#Setup1"}}, {Id(3)}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
       "ATTR_NAME_ENCRYPTION_ENABLED"},
  };
  const std::string before = SavedText();
  for (const auto& c : cases) {
    const Core::OperationReturn result = Visit(c.settings, c.ids);
    EXPECT_EQ(c.status, result.GetValueFor("ATTR_NAME_STATUS")) << c.named;
    const std::string named = result.HasAttribute("ATTR_NAME_ARGUMENT_NAME")
                                  ? result.GetValueFor("ATTR_NAME_ARGUMENT_NAME")
                                  : result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON");
    EXPECT_EQ(c.named, named);
    EXPECT_EQ(before, SavedText()) << c.named;
  }
}

TEST_F(ServerSetUpTest, TheWalkSkipsUnknownIdsAndStopsAtAControllerWithAPassword) {
  const struct {
    const char* what;
    Arguments settings;
    std::vector<std::string> ids;
    const char* status;
    bool slot3SetUp, slot3Enabled;
  } cases[] = {
      {"an id that names no controller", Settings(), {"no-such-controller"}, "ATTR_VALUE_STATUS_SUCCESS", false, false},
      {"an unknown id before slot 3", Settings(), {"no-such-controller", Id(3)}, "ATTR_VALUE_STATUS_SUCCESS", true, true},
      {"enabled text \"yes\" counts as off", Settings({{"ATTR_NAME_ENCRYPTION_ENABLED", "yes"}}), {Id(3)},
       "ATTR_VALUE_STATUS_SUCCESS", true, false},
      {"slot 1, with a password, after slot 3", Settings(), {Id(3), Id(1)}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy of the lab for each case.
    TearDown();
    std::filesystem::remove(TopologyPath());
    SetUp();
    const nlohmann::json slot1 = SavedEngine(1);
    const Core::OperationReturn result = Visit(c.settings, c.ids);
    EXPECT_EQ(c.status, result.GetValueFor("ATTR_NAME_STATUS"));
    EXPECT_EQ(c.slot3SetUp, SavedEngine(3)["cryptoPassword"].is_object());
    EXPECT_EQ(c.slot3Enabled, SavedEngine(3).value("enabled", false));
    EXPECT_EQ(slot1, SavedEngine(1));
  }
}

TEST_F(ServerSetUpTest, AControllerThatFailsIsReturnedToFactoryAndEndsTheWalk) {
  // Slot 3's mode command fails on its way.
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology(
      [](Sim::Topology& topology) {
        topology.controllers[2].extra["information"]["encryption"]["abortedFunctions"] = nlohmann::json::array({13});
      },
      error))
      << error;
  const Core::OperationReturn result = Visit(Settings(), {Id(3), Id(5)});
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_FALSE(result.HasAttribute("ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED"));
  EXPECT_FALSE(SavedEngine(3)["cryptoPassword"].is_object());
  EXPECT_FALSE(SavedEngine(3)["localKey"].is_object());
  EXPECT_FALSE(SavedEngine(5)["cryptoPassword"].is_object());
}

// A return to factory state that the controller refuses leaves it with
// the password and key of the failed set-up: the outcome says so. Where
// the controller took none of the set-up (a password that breaks the rule
// is never sent) there is nothing left to tell.
TEST_F(ServerSetUpTest, AFactoryReturnTheControllerRefusesIsSaidWhereTheControllerTookPartOfTheSetUp) {
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology(
      [](Sim::Topology& topology) {
        topology.controllers[2].extra["information"]["encryption"]["abortedFunctions"] = nlohmann::json::array({13, 18});
      },
      error))
      << error;
  const struct {
    const char* what;
    Arguments settings;
    bool marked, passwordKept;
  } cases[] = {
      {"the mode command fails after the password", Settings(), true, true},
      {"a weak password, nothing sent", Settings({{"ATTR_NAME_NEW_PASSWORD", "weak"}}), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Core::OperationReturn result = Visit(c.settings, {Id(3)});
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(c.marked, result.HasAttribute("ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED"));
    if (c.marked) {
      EXPECT_EQ("ATTR_VALUE_ENCRYPTION_ROLLBACK_FAILED_TRUE", result.GetValueFor("ATTR_NAME_ENCRYPTION_ROLLBACK_FAILED"));
    }
    EXPECT_EQ(c.passwordKept, SavedEngine(3)["cryptoPassword"].is_object());
    EXPECT_FALSE(Slot(3).IsLoggedIn());
    // Slot 3 back to never set up for the next case.
    ASSERT_TRUE(m_port->ChangeTopology(
        [](Sim::Topology& topology) { topology.controllers[2].extra["information"]["encryption"].erase("cryptoPassword"); },
        error))
        << error;
  }
}

// The password and the key name are judged at each controller in turn: one
// that breaks the password rule, or a local key name longer than its
// 32-byte field, fails the first controller, which is returned to factory
// state, and the next is never touched. A short name is the controller's
// to judge.
TEST_F(ServerSetUpTest, ABadPasswordOrKeyNameFailsTheFirstControllerAndEndsTheWalk) {
  const struct {
    const char* what;
    Arguments settings;
    const char* reason;
  } cases[] = {
      {"a weak password", Settings({{"ATTR_NAME_NEW_PASSWORD", "weak"}}),
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
      {"a 33-byte local key name", Settings({{"ATTR_NAME_KEK_NAME", std::string(33, 'K')}}),
       "ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Visit(c.settings, {Id(3), Id(5)});
    EXPECT_EQ("ATTR_VALUE_STATUS_FAILURE", result.GetValueFor("ATTR_NAME_STATUS"));
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
    EXPECT_EQ(1u, m_port->GetCounters().EncryptionCommands(18, true));  // slot 3's return to factory state
    EXPECT_FALSE(SavedEngine(3)["cryptoPassword"].is_object());
    EXPECT_FALSE(SavedEngine(3)["localKey"].is_object());
    EXPECT_FALSE(SavedEngine(5)["cryptoPassword"].is_object());
    EXPECT_FALSE(Slot(3).IsLoggedIn());
  }
  ASSERT_TRUE(Visit(Settings({{"ATTR_NAME_KEK_NAME", "Key5"}}), {Id(3)}).IsSuccess());
  EXPECT_TRUE(SavedEngine(3)["localKey"].is_object());
}

TEST_F(ServerSetUpTest, UnavailableWhenEveryControllerHasAPassword) {
  for (const auto& controller : m_controllers)
    controller->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                             "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"));
  Operations::WriteSetEncryptionModeServer operation;
  const Core::FilterReturn filter = operation.pFilter()->Apply(m_modRoot);
  EXPECT_FALSE(filter.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", filter.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
}

}  // namespace
