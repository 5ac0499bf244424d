// The mode writes on a controller of their own: which controllers the HBA
// mode switch refuses and why, that no write reaches the controller before
// every port it names passed (the sense goes first), and what the power
// mode, fault injection and raw command writes send.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/capability_finder.h"
#include "core/device_association.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/tests/test_schema.h"
#include "operations/config/raw_bmic_command.h"
#include "operations/config/write_set_hba_mode.h"
#include "operations/config/write_set_inject_fault.h"
#include "operations/config/write_set_port_mode.h"
#include "operations/config/write_set_power_mode.h"
#include "schema/array_controller.h"
#include "schema/port.h"
#include "sysmod/requests.h"

namespace {

using Core::DeviceOperation;
using Handle = Common::shared_ptr<Core::Device>;
namespace Ret = Interface::NIMBMod::OperationReturn;

class ControllerModeWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Common::shared_ptr<Schema::ArrayController>(
        new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
  }

  static void Set(const Handle& device, const std::vector<std::pair<std::string, std::string>>& attributes) {
    for (const auto& [name, value] : attributes) device->SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
  }

  static Core::OperationReturn Perform(const Handle& device, const Common::shared_ptr<DeviceOperation>& operation,
                                       const char* name, const Core::AttributeValue& value) {
    Core::SetExplicitArgument(*operation, name, value);
    return device->Perform(operation);
  }


  qmvlk_test::FakeControllerScope scope;
  Handle root;
  Common::shared_ptr<Schema::ArrayController> controller;
};

TEST_F(ControllerModeWritesTest, HbaModeAvailability) {
  const std::vector<std::pair<std::string, std::string>> capable = {
      {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
      {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT"},
      {"ATTR_NAME_FIRMWARE_VERSION", "4.86"},
      {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"}};
  const char kNoSupport[] =
      "The controller is reporting it does not support HBA mode - (pIDControllerBuffer->dwYetMoreControllerFlags & BIT25)";
  const char kMixed[] = "The controller is reporting it supports Mixed mode\n";
  const char kOldBrisalt[] = "This Brisalt controller does not support HBA mode";
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> changes;
    const char* advice;  // empty: available
    const char* comment;
    bool removeVersion = false;
  } cases[] = {
      {"capable", {}, "", ""},
      {"no support", {{"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_FALSE"}},
       "Upgrade the controller and/or FW", kNoSupport},
      {"mixed mode", {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
       "Use the WriteSetPortMode operation.", kMixed},
      {"mixed mode without support",
       {{"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_FALSE"},
        {"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
       "Use the WriteSetPortMode operation.", kMixed},
      {"other family",
       {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO"}},
       "", "The operation is only supported on ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY: FENWIX, MOLTRA and BRISALT"},
      {"old firmware", {{"ATTR_NAME_FIRMWARE_VERSION", "4.85"}}, "Upgrade the FW to 4.86 or later", kOldBrisalt},
      {"no firmware version", {}, "Upgrade the FW to 4.86 or later", kOldBrisalt, true},
      {"version read as decimal digits: 0x5 is 0", {{"ATTR_NAME_FIRMWARE_VERSION", "0x5"}},
       "Upgrade the FW to 4.86 or later", kOldBrisalt},
      {"version read up to its first other character", {{"ATTR_NAME_FIRMWARE_VERSION", " 4.86-b2"}}, "", ""},
      {"other family, old firmware",
       {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL"},
        {"ATTR_NAME_FIRMWARE_VERSION", "1.00"}},
       "", ""},
      {"encrypted", {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}, "Disable Encryption",
       "Encryption is enabled on the controller"},
      {"logical drives", {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"}},
       "Delete all arrays and volumes prior to switching to HBA mode",
       "There are existing logical volumes on the controller"},
      {"count written 00", {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "00"}},
       "Delete all arrays and volumes prior to switching to HBA mode",
       "There are existing logical volumes on the controller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Set(controller, capable);
    Set(controller, c.changes);
    if (c.removeVersion) controller->RemoveAttribute("ATTR_NAME_FIRMWARE_VERSION");
    const Core::FilterReturn verdict = Operations::WriteSetHBAMode().pFilter()->Apply(controller);
    EXPECT_EQ(verdict.IsAvailable(), std::string(c.comment).empty());
    EXPECT_EQ(verdict.GetValueFor("ATTR_NAME_FIX_ADVICE"), c.advice);
    EXPECT_EQ(verdict.GetValueFor(Core::FilterReturn::kCommentName), c.comment);
  }
}

// One sense and one set of the parameter block, nothing else asked: bit 3
// of byte 123 alone on a Dunmoor controller, bits 2 and 3 elsewhere, the
// other bits as sensed. A controller without a logical drive count is
// switched like one whose count is "0".
TEST_F(ControllerModeWritesTest, HbaModeSetsOrClearsItsBitsOfTheSensedBlock) {
  struct Case {
    const char* label;
    bool dunmoor;
    std::uint8_t sensed;
    const char* value;
    int written;  // byte 123 of the set; -1: no set
  } cases[] = {
      {"enable", false, 0x41, "ATTR_VALUE_HBA_MODE_ENABLE", 0x4D},
      {"disable", false, 0x4F, "ATTR_VALUE_HBA_MODE_DISABLE", 0x43},
      {"enable, Dunmoor", true, 0x41, "ATTR_VALUE_HBA_MODE_ENABLE", 0x49},
      {"disable, Dunmoor", true, 0x4F, "ATTR_VALUE_HBA_MODE_DISABLE", 0x47},
      {"other text", false, 0x41, "ATTR_VALUE_HBA_MODE_enable", -1},
      {"no argument", false, 0x41, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    scope.controller->exchanges.clear();
    if (c.dunmoor)
      Set(controller, {{"ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED", "ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE"}});
    std::vector<std::uint8_t> set;
    const std::uint8_t sensed = c.sensed;
    scope.controller->respond = [&set, sensed](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (data != nullptr && e.cdb[6] == 0x64) {
        std::memset(data, 0, e.length);
        data[123] = sensed;
      }
      if (data != nullptr && e.cdb[6] == 0x63) set.assign(data, data + e.length);
      return qmvlk_test::Answer{};
    };
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetHBAMode());
    const Core::OperationReturn result = c.value != nullptr
                                             ? Perform(controller, write, "ATTR_NAME_HBA_MODE", Core::AttributeValue(c.value))
                                             : controller->Perform(write);
    EXPECT_EQ(scope.controller->CountOpcode(0x11), 0u);
    EXPECT_EQ(scope.controller->CountOpcode(0x64), 1u);
    if (c.written < 0) {
      EXPECT_EQ(scope.controller->CountOpcode(0x63), 0u);
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS),
                c.value != nullptr ? Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID : Ret::ATTR_VALUE_STATUS_SUCCESS);
      continue;
    }
    EXPECT_TRUE(result.IsSuccess());
    ASSERT_EQ(scope.controller->CountOpcode(0x63), 1u);
    ASSERT_GT(set.size(), 123u);
    EXPECT_EQ(set[123], c.written);
  }
}

TEST_F(ControllerModeWritesTest, PortModeWritesNothingForAConnectionBeyondTheTable) {
  Set(controller, {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}});
  for (const char* number : {"16", "305", "-1"}) {
    SCOPED_TRACE(number);
    Handle port(new Schema::Port(qmvlk_test::FakeAddress(), 0));
    Set(port, {{"ATTR_NAME_PORT_CONNECTION_NUMBER", number}, {"ATTR_NAME_PORT_NAME", "9I"}});
    controller->AddChild(port);
    const std::size_t before = scope.controller->exchanges.size();
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetPortMode());
    const Core::OperationReturn result =
        Perform(port, write, "ATTR_NAME_PORT_MODE", Core::AttributeValue("ATTR_VALUE_PORT_MODE_MIXED"));
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    ASSERT_EQ(before + 1, scope.controller->exchanges.size()) << "the sense alone";
    EXPECT_EQ(scope.controller->exchanges.back().cdb[6], 0x64);
    controller->RemoveChild(port);
  }
}

// A mixed-mode controller whose parameter block the fake answers with
// zeros and whose SETs are kept.
class PortModeWritesTest : public ControllerModeWritesTest {
 protected:
  void SetUp() override {
    ControllerModeWritesTest::SetUp();
    Set(controller, {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}});
    scope.controller->respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (data != nullptr && e.cdb[0] == 0x26) std::memset(data, 0, e.length);
      if (data != nullptr && e.cdb[0] == 0x27 && e.cdb[6] == 0x63) sets.emplace_back(data, data + e.length);
      return qmvlk_test::Answer{};
    };
  }

  Handle AddPort(const char* name, const char* connection) {
    Handle port(new Schema::Port(qmvlk_test::FakeAddress(), static_cast<std::uint16_t>(m_ports++)));
    Set(port, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"},
               {"ATTR_NAME_PORT_NAME", name},
               {"ATTR_NAME_PORT_CONNECTION_NUMBER", connection}});
    controller->AddChild(port);
    return port;
  }

  // A drive attached to port, wired to the connection numbers phys.
  void Attach(const Handle& port, const std::vector<const char*>& phys, const char* driveType) {
    Handle drive(new TestSchema::Drive(std::to_string(++m_drives)));
    Set(drive, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_DRIVE_TYPE", driveType}});
    const char* names[] = {"ATTR_NAME_DRIVE_CONNECTOR_PHY0", "ATTR_NAME_DRIVE_CONNECTOR_PHY1",
                           "ATTR_NAME_DRIVE_CONNECTOR_PHY2", "ATTR_NAME_DRIVE_CONNECTOR_PHY3"};
    for (std::size_t i = 0; i < phys.size(); ++i) Set(drive, {{names[i], phys[i]}});
    Common::shared_ptr<Core::DeviceAssociation> association = port->GetAssociation("ASSOCIATION_PORT_DEVICE");
    if (association) {
      association->AddDevice(drive);
      return;
    }
    // A device keeps no empty association: the first member comes with it.
    association = Common::shared_ptr<Core::DeviceAssociation>(new Core::DeviceAssociation("ASSOCIATION_PORT_DEVICE"));
    association->AddDevice(drive);
    port->AddAssociation(association);
  }

  Core::OperationReturn SetMode(const Handle& device, const char* mode) {
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetPortMode());
    return Perform(device, write, "ATTR_NAME_PORT_MODE", Core::AttributeValue(mode));
  }

  std::vector<std::vector<std::uint8_t>> sets;

 private:
  int m_drives = 0;
  int m_ports = 0;
};

// The sixteen mode entries of one SET, as digits.
std::string Entries(const std::vector<std::uint8_t>& set) {
  std::string out;
  for (std::size_t entry = 0; entry < 16; ++entry) out += static_cast<char>('0' + set[207 + entry]);
  return out;
}

// The port's own SET goes first, then one per peer number (adjacent repeats
// dropped), each carrying every change so far. A peer that names no port
// fails the request after the SETs already taken.
TEST_F(PortModeWritesTest, APortThenEachPortItsDrivesReachGetTheirOwnSet) {
  const Handle one = AddPort("1I", "1");
  AddPort("3I", "3");
  AddPort("4I", "4");
  Attach(one, {"1", "3", "255", "255"}, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  Attach(one, {"3", "4", "3", "255"}, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  EXPECT_TRUE(SetMode(one, "ATTR_VALUE_PORT_MODE_MIXED").IsSuccess());
  std::vector<std::string> got;
  for (const auto& set : sets) got.push_back(Entries(set));
  // Peers 3, 3, 4, 3: the adjacent repeat goes, the later 3 stays.
  EXPECT_EQ(got, (std::vector<std::string>{"0200000000000000", "0202000000000000", "0202200000000000",
                                           "0202200000000000"}));

  sets.clear();
  Attach(one, {"1", "7", "255", "4"}, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  EXPECT_EQ(SetMode(one, "ATTR_VALUE_PORT_MODE_HBA").GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
  got.clear();
  for (const auto& set : sets) got.push_back(Entries(set));
  // 1 itself, then 3, 4, 3; 7 names no port, so the 4 after it is not sent.
  EXPECT_EQ(got, (std::vector<std::string>{"0100000000000000", "0101000000000000", "0101100000000000",
                                           "0101100000000000"}));
}

// A controller-wide request sends one SET per port in search order, each
// port's peers after it.
TEST_F(PortModeWritesTest, EveryPortOfTheControllerGetsItsOwnSet) {
  AddPort("1I", "0");
  const Handle two = AddPort("2I", "1");
  AddPort("3I", "2");
  EXPECT_TRUE(SetMode(controller, "ATTR_VALUE_PORT_MODE_HBA").IsSuccess());
  std::vector<std::string> got;
  for (const auto& set : sets) got.push_back(Entries(set));
  EXPECT_EQ(got, (std::vector<std::string>{"1000000000000000", "1100000000000000", "1110000000000000"}));

  // A refused SET ends the loop: the ports before it stay set.
  sets.clear();
  auto answer = scope.controller->respond;
  scope.controller->respond = [this, answer](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    qmvlk_test::Answer a = answer(e, data);
    if (e.cdb[0] == 0x27 && e.cdb[6] == 0x63 && sets.size() == 2) a.commandStatus = 4;
    return a;
  };
  EXPECT_FALSE(SetMode(controller, "ATTR_VALUE_PORT_MODE_MIXED").IsSuccess());
  scope.controller->respond = answer;
  EXPECT_EQ(sets.size(), 2u);

  // A drive wired to a connection that no port has: the port's own SET is
  // taken, then the request fails and no later port is sent.
  sets.clear();
  Attach(two, {"1", "9", "255", "255"}, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  EXPECT_EQ(SetMode(controller, "ATTR_VALUE_PORT_MODE_MIXED").GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_FAILURE);
  got.clear();
  for (const auto& set : sets) got.push_back(Entries(set));
  EXPECT_EQ(got, (std::vector<std::string>{"2000000000000000", "2200000000000000"}));
}

// Kept: HBA for a whole controller is refused, before any SET, when one of
// its ports carries a spare, also where the port's unknown mode leaves HBA
// offered: the spare would otherwise go to the host as a plain disk.
TEST_F(PortModeWritesTest, ASpareOnAnyPortKeepsTheControllerOutOfHbaMode) {
  AddPort("1I", "0");
  const Handle two = AddPort("2I", "1");
  Attach(two, {"1"}, "ATTR_VALUE_DRIVE_TYPE_SPARE");
  Core::CapabilityFinder parameter(Operations::WriteSetPortMode().pCapabilities(controller));
  parameter.AddCriterion(Core::Attribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_PORT_MODE"));
  ASSERT_TRUE(parameter.FindFirst());
  Core::CapabilityFinder offered(parameter.FindFirst());
  offered.AddCriterion(Core::Attribute("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"));
  EXPECT_TRUE(offered.FindFirst());
  const Core::OperationReturn refused = SetMode(controller, "ATTR_VALUE_PORT_MODE_HBA");
  EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON),
            "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT");
  EXPECT_TRUE(sets.empty());
}

// Any text outside the table is sent as the low automated mode (2);
// without the argument nothing is sent.
TEST_F(ControllerModeWritesTest, PowerModeSendsItsCodeAndOtherTextsAsLowAutomated) {
  struct Case {
    const char* value;  // null: no argument
    int code;           // -1: nothing sent
  } cases[] = {{"ATTR_VALUE_POWER_MODE_LOW", 1},
               {"ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", 2},
               {"ATTR_VALUE_POWER_MODE_PERFORMANT", 4},
               {"ATTR_VALUE_POWER_MODE_INVALID", 2},
               {"attr_value_power_mode_performant", 2},
               {"fast", 2},
               {nullptr, -1}};
  std::vector<std::vector<std::uint8_t>> sent;
  scope.controller->respond = [&sent](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    if (e.cdb[6] == 0xEE && data != nullptr) sent.emplace_back(data, data + e.length);
    return qmvlk_test::Answer{};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
    sent.clear();
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetPowerMode());
    const Core::OperationReturn result =
        c.value != nullptr ? Perform(controller, write, "ATTR_NAME_POWER_MODE", Core::AttributeValue(c.value))
                           : controller->Perform(write);
    if (c.code < 0) {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_POWER_MODE");
      EXPECT_TRUE(sent.empty());
    } else {
      EXPECT_TRUE(result.IsSuccess());
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.code), 0, 0, 0}));
    }
  }
}

// The power modes offered: each supported one, in table order, low
// automated the default, the operational one current; none without an
// operational mode. A controller without power mode support is refused.
TEST_F(ControllerModeWritesTest, PowerModeOffersTheSupportedModes) {
  const std::pair<std::string, std::string> low = {"ATTR_NAME_POWER_MODE_LOW_SUPPORTED",
                                                   "ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_TRUE"};
  const std::pair<std::string, std::string> automated = {"ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED",
                                                         "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE"};
  const std::pair<std::string, std::string> performant = {"ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED",
                                                          "ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE"};
  struct Case {
    std::vector<std::pair<std::string, std::string>> supported;
    const char* operational;  // null: absent
    const char* offered;
  } cases[] = {
      {{low, automated, performant}, "ATTR_VALUE_POWER_MODE_PERFORMANT",
       "ATTR_VALUE_POWER_MODE_LOW: ATTR_VALUE_POWER_MODE_LOW_AUTOMATED:d ATTR_VALUE_POWER_MODE_PERFORMANT:c"},
      {{low, performant}, "ATTR_VALUE_POWER_MODE_LOW",
       "ATTR_VALUE_POWER_MODE_LOW:c ATTR_VALUE_POWER_MODE_PERFORMANT:"},
      {{low, automated, performant}, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered);
    SetUp();
    Set(controller, c.supported);
    if (c.operational != nullptr) Set(controller, {{"ATTR_NAME_POWER_MODE_OPERATIONAL", c.operational}});
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetPowerMode());
    const Common::shared_ptr<Core::Capability> tree = write->pCapabilities(controller);
    std::string offered;
    for (auto k = tree->Begin(); k != tree->End(); ++k)
      for (auto i = (*k)->Begin(); i != (*k)->End(); ++i) {
        if (!offered.empty()) offered += " ";
        offered += (*i)->GetValueFor("ATTR_NAME_POWER_MODE") + ":" +
                   ((*i)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? "d" : "") +
                   ((*i)->HasAttribute("ATTR_NAME_CURRENT_VALUE") ? "c" : "");
      }
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(tree->Begin() == tree->End(), c.operational == nullptr);
  }
  SetUp();
  const Core::FilterReturn refused = Operations::WriteSetPowerMode().pFilter()->Apply(controller);
  EXPECT_EQ(refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_POWER_MODE_NOT_SUPPORTED");
  EXPECT_EQ(refused.GetValueFor(Core::FilterReturn::kCommentName),
            "The controller reports it does not support setting the power mode - "
            "(pIDControllerBuffer->pbFeaturesSupported[10] & (BIT0 | BIT1 | BIT2))");
  Set(controller, {{"ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE"}});
  EXPECT_TRUE(Operations::WriteSetPowerMode().pFilter()->Apply(controller).IsAvailable());
}

TEST_F(ControllerModeWritesTest, InjectedFaultCarriesItsTimesAndReportsTheControllersAnswer) {
  std::vector<std::uint8_t> sent;
  bool refuse = false;
  scope.controller->respond = [&](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    if (e.cdb[6] == 0xFA && data != nullptr) sent.assign(data, data + e.length);
    qmvlk_test::Answer answer;
    if (refuse) answer.commandStatus = 4;
    return answer;
  };
  Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetInjectFault());
  Core::SetExplicitArgument(*write, "ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR", " 30x");
  EXPECT_TRUE(Perform(controller, write, "ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS", Core::AttributeValue("-1"))
                  .IsSuccess());
  ASSERT_EQ(sent.size(), 512u);
  EXPECT_EQ(sent[0], 30);
  EXPECT_EQ(std::vector<std::uint8_t>(sent.begin() + 4, sent.begin() + 8), (std::vector<std::uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(sent[8], 2);

  refuse = true;
  EXPECT_FALSE(controller->Perform(Common::shared_ptr<DeviceOperation>(new Operations::WriteSetInjectFault())).IsSuccess());
}

TEST_F(ControllerModeWritesTest, RawCommandGoesOutAsBuiltAndNeedsItsRequest) {
  Common::shared_ptr<DeviceOperation> write(new Operations::WriteBMICCommand());
  EXPECT_EQ(controller->Perform(write).GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  EXPECT_EQ(Perform(controller, write, "ATTR_NAME_BMIC_REQUEST", Core::AttributeValue("not a request"))
                .GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  EXPECT_TRUE(scope.controller->exchanges.empty());

  std::vector<std::uint8_t> data(512, 0);
  Interface::SysMod::Command::BMICRequest request;
  std::memset(&request, 0, sizeof request);
  request.direction = Interface::SysMod::Command::kDirectionIn;
  request.opcode = 0x64;
  request.buffer = data.data();
  request.length = 512;
  scope.controller->respond = [](const qmvlk_test::Exchange& e, std::uint8_t* d) {
    if (d != nullptr) std::memset(d, 0x5A, e.length);
    return qmvlk_test::Answer{};
  };
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Perform(controller, write, "ATTR_NAME_BMIC_REQUEST",
                        Core::AttributeValue::Of<Interface::SysMod::Command::BMICRequest*>(&request))
                    .IsSuccess());
  }
  // Both reads reached the controller.
  EXPECT_EQ(2u, scope.controller->CountOpcode(0x64));
  EXPECT_EQ(data[100], 0x5A);
}

// Each request senses the parameter block first; a mode it then refuses
// writes nothing, and a refused sense ends it with the sense's failure.
TEST_F(PortModeWritesTest, TheBlockIsSensedBeforeTheModeIsJudged) {
  const Handle one = AddPort("1I", "1");
  Attach(one, {"1"}, "ATTR_VALUE_DRIVE_TYPE_DATA");
  struct Case {
    const char* label;
    bool onController;
    const char* mode;
    bool senseRefused;
    const char* status;
  } const cases[] = {
      {"port, unknown mode", false, "ATTR_VALUE_PORT_MODE_SOMETIMES", false, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"port, HBA over a data drive", false, "ATTR_VALUE_PORT_MODE_HBA", false, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"controller, unknown mode", true, "ATTR_VALUE_PORT_MODE_SOMETIMES", false,
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"port, refused sense", false, "ATTR_VALUE_PORT_MODE_SOMETIMES", true, ""},
      {"controller, refused sense", true, "ATTR_VALUE_PORT_MODE_SOMETIMES", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scope.controller->exchanges.clear();
    sets.clear();
    auto answer = scope.controller->respond;
    if (c.senseRefused)
      scope.controller->respond = [](const qmvlk_test::Exchange&, std::uint8_t*) {
        qmvlk_test::Answer refused;
        refused.commandStatus = 4;
        return refused;
      };
    const Core::OperationReturn result = SetMode(c.onController ? Handle(controller) : one, c.mode);
    scope.controller->respond = answer;
    ASSERT_FALSE(scope.controller->exchanges.empty());
    EXPECT_EQ(scope.controller->exchanges.front().cdb[6], 0x64);
    EXPECT_EQ(scope.controller->CountOpcode(0x63), 0u);
    EXPECT_TRUE(sets.empty());
    EXPECT_FALSE(result.IsSuccess());
    if (c.senseRefused)
      EXPECT_NE(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    else
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
  }
}

// A mixed-mode controller without ports has no entry to change: the
// request senses and writes nothing.
TEST_F(PortModeWritesTest, AControllerWithoutPortsWritesNothing) {
  EXPECT_TRUE(SetMode(controller, "ATTR_VALUE_PORT_MODE_MIXED").IsSuccess());
  EXPECT_EQ(scope.controller->CountOpcode(0x64), 1u);
  EXPECT_EQ(scope.controller->CountOpcode(0x63), 0u);
}

// Without its argument a whole-controller switch still senses its block
// first (a refused sense is what the request then says); a port-by-port
// controller senses nothing. Neither writes.
TEST_F(ControllerModeWritesTest, PortModeWithoutItsArgumentSensesOnlyOnAWholeControllerSwitch) {
  struct Case {
    const char* label;
    bool mixed;
    bool senseRefused;
    std::size_t senses;
    const char* status;
  } const cases[] = {
      {"whole controller", false, false, 1, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING},
      {"whole controller, refused sense", false, true, 1, ""},
      {"port by port", true, false, 0, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scope.controller->exchanges.clear();
    if (c.mixed) Set(controller, {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}});
    const bool refused = c.senseRefused;
    scope.controller->respond = [refused](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (data != nullptr) std::memset(data, 0, e.length);
      qmvlk_test::Answer answer;
      if (refused) answer.commandStatus = 4;
      return answer;
    };
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteSetPortMode());
    const Core::OperationReturn result = Handle(controller)->Perform(write);
    EXPECT_EQ(scope.controller->CountOpcode(0x64), c.senses);
    EXPECT_EQ(scope.controller->CountOpcode(0x63), 0u);
    EXPECT_FALSE(result.IsSuccess());
    if (c.senseRefused)
      EXPECT_NE(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    else
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
  }
}

}  // namespace
