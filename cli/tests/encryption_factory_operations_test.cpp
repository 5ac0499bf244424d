// Returning encryption configurations to their factory state on the
// simulated controllers of encryption-lab.json after the tool's own
// start-up: the chosen controllers from the root, in order, stopping at the
// first failure and refusing an id that names no offered controller before
// anything is sent; one controller with a master key, where only the
// controller's own refusal counts as a bad key. The application layer
// starts once per process, so the steps run in order in one test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "cli/words/cli_error.h"
#include "core/attributes/configmod_encryption_factory.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/write_set_encryption_return_to_factory.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
using Handle = Common::shared_ptr<Core::Device>;
using Arguments = std::vector<std::pair<std::string, std::string>>;

// Slot 1's local master key; slot 4's controller answers the return to
// factory with an aborted command.
constexpr char kSlot1Key[] = "LabLocalKey01";

class EncryptionFactoryOperationsTest : public SimulatedAppTest {
 protected:
  EncryptionFactoryOperationsTest() : SimulatedAppTest("encryption-lab.json") {}
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology;
    {
      std::ifstream in(path);
      topology = nlohmann::json::parse(in);
    }
    topology["controllers"][3]["information"]["encryption"]["abortedFunctions"] = {18};
    std::ofstream(path) << topology.dump(2);
  }
  void TearDown() override {
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }

  Handle Root() { return VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice(); }
  Handle Slot(int slot) {
    Core::DeviceFinder finder(Root());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "CVXLAB00000" + std::to_string(slot)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  std::string Id(int slot) { return Slot(slot)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID); }

  nlohmann::json Engine(int slot) const {
    std::ifstream in(TopologyPath());
    return nlohmann::json::parse(in)["controllers"][slot - 1]["information"]["encryption"];
  }

  template <typename Operation>
  Core::OperationReturn Perform(const Handle& device, const Arguments& arguments) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operation());
    for (const auto& [name, value] : arguments) {
      Core::SetExplicitArgument(*operation, name, value);
    }
    return device->Perform(operation);
  }
};

TEST_F(EncryptionFactoryOperationsTest, ChosenControllersInOrderAndOnlyARefusedKeyIsABadKey) {
  Sim::Counters& counters = m_port->GetCounters();
  for (int slot : {1, 2, 3, 4, 7}) ASSERT_TRUE(Slot(slot)) << slot;
  const nlohmann::json slot1 = Engine(1), slot2 = Engine(2), slot7 = Engine(7);

  // Offered: the master key name of 8 to 64 bytes, since slot 1 holds an
  // encrypted logical drive, then the controllers with a crypto-officer
  // password in the walk's order (the root holds the last slot first),
  // each a default.
  {
    // A command on the controllers has their logical drives discovered.
    RunCommand("controller all show config");
    EXPECT_TRUE(Operations::WriteClearEncryptionModeServer().pFilter()->Apply(Root()).IsAvailable());
    Common::shared_ptr<Core::Capability> tree = Operations::WriteClearEncryptionModeServer().pCapabilities(Root());
    std::string offered;
    for (auto it = tree->Begin(); it != tree->End(); ++it) {
      const std::string name = (*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
      offered += name + (*it)->GetValueFor("ATTR_NAME_MINIMUM_VALUE") + "-" +
                 (*it)->GetValueFor("ATTR_NAME_MAXIMUM_VALUE") + ":";
      for (auto instance = (*it)->Begin(); instance != (*it)->End(); ++instance)
        offered += " " + (*instance)->GetValueFor(name) + ((*instance)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? "*" : "");
      offered += "\n";
    }
    EXPECT_EQ(std::string(Config::ATTR_NAME_KEK_NAME) + "8-64: \n" + Dev::ATTR_NAME_UNIQUE_ID + "-: " + Id(7) + "* " +
                  Id(4) + "* " + Id(2) + "* " + Id(1) + "*\n",
              offered);
  }

  // An id that names no offered controller (slot 3 has no crypto-officer
  // password, the other none at all): refused, nothing sent to anyone.
  for (const std::string& stray : {Id(3), std::string("NO-SUCH-CONTROLLER")}) {
    counters.Reset();
    const Core::OperationReturn refused = Perform<Operations::WriteClearEncryptionModeServer>(
        Root(), {{Dev::ATTR_NAME_UNIQUE_ID, Id(7)}, {Dev::ATTR_NAME_UNIQUE_ID, stray}});
    EXPECT_TRUE(refused.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID)) << stray;
    EXPECT_EQ(0u, counters.EncryptionCommands(18, true)) << stray;
    EXPECT_EQ(slot7, Engine(7)) << stray;
  }

  // Slot 7 (no encrypted logical drive) returns; slot 1 (encrypted drives,
  // no key given) refuses, and slot 2 after it is never asked.
  counters.Reset();
  const Core::OperationReturn partial = Perform<Operations::WriteClearEncryptionModeServer>(
      Root(), {{Dev::ATTR_NAME_UNIQUE_ID, Id(7)}, {Dev::ATTR_NAME_UNIQUE_ID, Id(1)}, {Dev::ATTR_NAME_UNIQUE_ID, Id(2)}});
  EXPECT_FALSE(partial.IsSuccess());
  EXPECT_EQ(2u, counters.EncryptionCommands(18, true));
  EXPECT_TRUE(Engine(7)["cryptoPassword"].is_null());
  EXPECT_EQ(slot1, Engine(1));
  EXPECT_EQ(slot2, Engine(2));

  // One controller: a wrong key is the controller's refusal, a bad key;
  // an aborted command with a key given is not.
  counters.Reset();
  const Core::OperationReturn wrongKey = Perform<Operations::WriteSetEncryptionReturnToFactory>(
      Slot(1), {{Config::ATTR_NAME_KEK_NAME, "Wrong#Key#Lab01"}});
  EXPECT_TRUE(wrongKey.HasAttributeAndIs(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                         Config::ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK));
  EXPECT_EQ(1u, counters.EncryptionCommands(18, true));
  EXPECT_EQ(slot1, Engine(1));
  // From the root the refusal keeps the request's own attributes alone.
  const Core::OperationReturn wrongKeyFromRoot = Perform<Operations::WriteClearEncryptionModeServer>(
      Root(), {{Dev::ATTR_NAME_UNIQUE_ID, Id(1)}, {Config::ATTR_NAME_KEK_NAME, "Wrong#Key#Lab01"}});
  EXPECT_FALSE(wrongKeyFromRoot.IsSuccess());
  EXPECT_FALSE(wrongKeyFromRoot.HasAttribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ(2u, counters.EncryptionCommands(18, true));
  EXPECT_EQ(slot1, Engine(1));
  const Core::OperationReturn aborted = Perform<Operations::WriteSetEncryptionReturnToFactory>(
      Slot(4), {{Config::ATTR_NAME_KEK_NAME, "Remote#Key#Lab04"}});
  EXPECT_FALSE(aborted.IsSuccess());
  EXPECT_FALSE(aborted.HasAttribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));

  // The right key opens the way; the drives stay encrypted.
  const Core::OperationReturn returned =
      Perform<Operations::WriteSetEncryptionReturnToFactory>(Slot(1), {{Config::ATTR_NAME_KEK_NAME, kSlot1Key}});
  EXPECT_TRUE(returned.IsSuccess());
  EXPECT_TRUE(Engine(1)["cryptoPassword"].is_null());
  EXPECT_TRUE(Engine(1)["localKey"].is_null());
  std::ifstream in(TopologyPath());
  EXPECT_EQ(1, nlohmann::json::parse(in)["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"]["encryptionFlags"]);
}

}  // namespace
