// Controller discovery: the controllers of a topology come out below the
// root with their key, limits and location attributes, a rediscovered
// controller keeps its node, a failed identify is recorded without costing
// the controller its limits, and a later answered identify replaces the
// stand-in limits of a failed first one.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attribute_source.h"
#include "core/mod_root.h"
#include "operations/discovery/controller_attributes.h"
#include "operations/discovery/discover_array_controller.h"
#include "schema/array_controller.h"
#include "schema/failed_array_controller.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::SysMod::AddressFields;

// Runs discovery against a simulated topology and checks the resulting device tree, then feeds
// hand-built address fields straight to the functions behind it. The fixture tests load a
// topology, run discovery on a root and read the children. To test rediscovery they load a changed
// topology and run again on the same root, because what is remembered between runs is in that
// tree. The plain tests need no topology: they fill address fields, publish them into an attribute
// set and compare texts, or call the key and sort functions directly.
class ControllerDiscoveryTest : public qmvlk_test::SimTopologyTest {
 protected:
  // Each call builds a new, empty root, so a test that discovers twice must hold on to one root; a
  // second call would lose the nodes to be found again.
  Common::shared_ptr<Core::Device> Root() { return (new Schema::ModRoot())->GetSelf(); }

  // A new operation object is built for each run, so nothing can carry over inside the operation
  // itself.
  static Core::OperationReturn Discover(const Common::shared_ptr<Core::Device>& root) {
    return root->Perform(Common::shared_ptr<Core::DeviceOperation>(
        new Operations::DiscoverArrayController()));
  }

  // Copies the shared pointers in tree order. The copy keeps its nodes alive and stays usable when
  // a later discovery changes the child list.
  static std::vector<Common::shared_ptr<Core::Device>> Children(
      const Common::shared_ptr<Core::Device>& root) {
    std::vector<Common::shared_ptr<Core::Device>> out;
    for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) out.push_back(*it);
    return out;
  }
};

TEST_F(ControllerDiscoveryTest, ControllersCarryIdentityLimitsAndLocation) {
  LoadFile(Bundled("two-controllers.json"));
  Common::shared_ptr<Core::Device> root = Root();
  EXPECT_TRUE(Discover(root).IsSuccess());
  const auto controllers = Children(root);
  // Fatal on a mismatch, because the indexes 0 and 1 used further down would otherwise run past
  // the end.
  ASSERT_EQ(2u, controllers.size());

  Schema::ArrayController* c800 = nullptr;
  // Picks the controller by its name attribute rather than by position, so the checks don't depend
  // on the order of the children. The pointer stays null if no name matches or the node is of
  // another type.
  for (const auto& c : controllers) {
    if (c->GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME) == AC::ATTR_VALUE_CONTROLLER_NAME_C800E)
      c800 = dynamic_cast<Schema::ArrayController*>(c.get());
  }
  ASSERT_NE(nullptr, c800);
  EXPECT_EQ(64, c800->GetMaxLogicalDrivesSupported());
  EXPECT_EQ(256, c800->GetMaxPhysicalDrivesSupported());
  EXPECT_EQ("1", c800->GetValueFor(AC::ATTR_NAME_SLOT));  // from the identify data
  EXPECT_EQ("4", c800->GetValueFor(AC::ATTR_NAME_PCI_BUS));
  EXPECT_EQ("0", c800->GetValueFor(AC::ATTR_NAME_PCI_DOMAIN));
  EXPECT_EQ("1.98", c800->GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION));
  EXPECT_EQ("zrdrv", c800->GetValueFor(AC::ATTR_NAME_DRIVER_NAME));
  EXPECT_EQ(AC::ATTR_VALUE_BUS_TYPE_PCI, c800->GetValueFor(AC::ATTR_NAME_BUS_TYPE));
  EXPECT_EQ("AC:" + c800->GetControllerKey(), c800->GetUniqueId());

  // Found again: the same nodes, no third controller.
  EXPECT_TRUE(Discover(root).IsSuccess());
  // The first list still owns its nodes, so their addresses can't have been reused: equal pointers
  // here really mean the same nodes.
  const auto again = Children(root);
  ASSERT_EQ(2u, again.size());
  EXPECT_EQ(controllers[0].get(), again[0].get());
  EXPECT_EQ(controllers[1].get(), again[1].get());
}

TEST_F(ControllerDiscoveryTest, FailedIdentifyIsRecordedAndKeepsTheLimitsUntilTheNextGoodOne) {
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("two-controllers.json")));
  // Leaves one controller, so index 0 is unambiguous and the result of a run reflects that
  // controller's identify alone.
  topology["controllers"].erase(1);
  LoadText(topology.dump());
  Common::shared_ptr<Core::Device> root = Root();
  ASSERT_TRUE(Discover(root).IsSuccess());
  ASSERT_EQ(1u, Children(root).size());
  // The temporary list is gone after this statement; from then on the raw pointer is valid only as
  // long as the root keeps the node.
  auto* controller = dynamic_cast<Schema::ArrayController*>(Children(root)[0].get());
  ASSERT_NE(nullptr, controller);
  ASSERT_EQ(256, controller->GetMaxPhysicalDrivesSupported());

  // The nested braces make an array of one fault object with two keys: the command with opcode
  // 0x11 is answered with command status 4. That number comes back as the text "4" in the
  // operation's return.
  topology["controllers"][0]["faults"] =
      nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}});
  // Swaps the simulated hardware while the root and its controller node stay as they are.
  LoadText(topology.dump());
  Core::OperationReturn failed = Discover(root);
  EXPECT_FALSE(failed.IsSuccess());
  EXPECT_EQ("4", failed.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_SCSI_COMMAND_STATUS));
  ASSERT_EQ(1u, Children(root).size());
  EXPECT_EQ(controller, Children(root)[0].get());
  EXPECT_EQ(256, controller->GetMaxPhysicalDrivesSupported());
  EXPECT_EQ(64, controller->GetMaxLogicalDrivesSupported());

  // A new value is needed here: with 256 again, a limit freshly read would look the same as one
  // merely kept.
  topology["controllers"][0]["limits"]["maxPhysicalDrives"] = 512;
  topology["controllers"][0].erase("faults");
  LoadText(topology.dump());
  EXPECT_TRUE(Discover(root).IsSuccess());
  EXPECT_EQ(512, controller->GetMaxPhysicalDrivesSupported());
}

TEST_F(ControllerDiscoveryTest, StandInLimitsOfAFailedFirstIdentifyGiveWayToTheAnsweredOnes) {
  // The first discovery's identify is refused: the controller gets the
  // stand-ins 32 and 128. The next discovery's identify answers 64 and
  // 256, and the controller found again takes them; with the stand-ins,
  // its drives 128 to 255 would be missing from every drive map.
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("two-controllers.json")));
  topology["controllers"].erase(1);
  // The fault is in place before the first run, so the node has no earlier limits to keep.
  topology["controllers"][0]["faults"] =
      nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}});
  LoadText(topology.dump());
  Common::shared_ptr<Core::Device> root = Root();
  EXPECT_FALSE(Discover(root).IsSuccess());
  ASSERT_EQ(1u, Children(root).size());
  auto* controller = dynamic_cast<Schema::ArrayController*>(Children(root)[0].get());
  ASSERT_NE(nullptr, controller);
  EXPECT_EQ(32, controller->GetMaxLogicalDrivesSupported());
  EXPECT_EQ(128, controller->GetMaxPhysicalDrivesSupported());

  // Only the fault goes; the limits in the topology are untouched, so 64 and 256 can come only
  // from the identify that now answers.
  topology["controllers"][0].erase("faults");
  LoadText(topology.dump());
  EXPECT_TRUE(Discover(root).IsSuccess());
  ASSERT_EQ(1u, Children(root).size());
  // The same node must take the new limits; a replacement node with the right numbers would not
  // do.
  EXPECT_EQ(controller, Children(root)[0].get());
  EXPECT_EQ(64, controller->GetMaxLogicalDrivesSupported());
  EXPECT_EQ(256, controller->GetMaxPhysicalDrivesSupported());
}

TEST_F(ControllerDiscoveryTest, AdapterThatIsNotRunningBecomesAFailedControllerWithItsLockupCode) {
  // The code is read as hexadecimal and published in decimal: 1F is 1 x 16 + 15 = 31. A state
  // without a code gives none, and neither does 123456789, whose nine hex digits need more than 32
  // bits.
  const struct {
    const char* status;
    const char* lockupCode;  // "" for none
  } cases[] = {{"LOCKUP:1F", "31"}, {"FAILED", ""}, {"LOCKUP:123456789", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    AddressFields fields;
    // Only the adapter state is filled in, so nothing in the fields can supply a slot.
    fields[Core::SysMod::kFieldAdapterState] = c.status;
    Schema::FailedArrayController failed("1");
    Operations::PublishControllerAttributes(failed, fields, AC::ATTR_VALUE_CONTROLLER_NAME_C400I,
                                            Operations::RunningControllerFacts());
    EXPECT_EQ(c.lockupCode,
              failed.GetValueFor(Interface::StorageMod::FailedArrayController::
                                     ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE));
    EXPECT_FALSE(failed.HasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION));
    // Without a slot in its slot text or identify: the unknown-slot value,
    // which every layer reads as such.
    EXPECT_EQ(AC::ATTR_VALUE_SLOT_UNKNOWN, failed.GetValueFor(AC::ATTR_NAME_SLOT));
  }
}

TEST(ControllerAttributesTest, SlotTextAndPciLocationGiveTheLocation) {
  // The letter before the colon decides which attributes the numbers fill: T:3:7 gives blade slot
  // 3 and slot 7, while M:1 spreads its one number over five attributes. The PCI text counts only
  // at ten characters: 0000030000 gives domain 0 and bus 3, but the eleven and nine character
  // texts give no location.
  const struct {
    const char* slot;
    const char* pci;
    std::vector<std::pair<const char*, const char*>> expected;  // "" = absent
  } cases[] = {
      {"S:10", "0000030000",
       {{AC::ATTR_NAME_SLOT, "10"}, {AC::ATTR_NAME_PCI_DOMAIN, "0"}, {AC::ATTR_NAME_PCI_BUS, "3"},
        {AC::ATTR_NAME_PCI_FUNCTION, "0"}, {AC::ATTR_NAME_BLADE_SLOT, ""}}},
      {"S:", "00000300000", {{AC::ATTR_NAME_SLOT, ""}, {AC::ATTR_NAME_PCI_BUS, ""}}},
      {"T:3:7", "000003000", {{AC::ATTR_NAME_BLADE_SLOT, "3"}, {AC::ATTR_NAME_SLOT, "7"}, {AC::ATTR_NAME_PCI_DOMAIN, ""}}},
      {"C:1:2:3:4:5:6", "",
       {{AC::ATTR_NAME_CABINET, "1"}, {AC::ATTR_NAME_CELL, "2"}, {AC::ATTR_NAME_IO_CABINET, "3"},
        {AC::ATTR_NAME_IO_BAY, "4"}, {AC::ATTR_NAME_IO_CHASSIS, "5"}, {AC::ATTR_NAME_SLOT, "6"}}},
      {"M:1", "",
       {{AC::ATTR_NAME_ROOT_PORT, "1"}, {AC::ATTR_NAME_SLOT, "1"}, {AC::ATTR_NAME_CABINET, "1"},
        {AC::ATTR_NAME_BLADE, "1"}, {AC::ATTR_NAME_MEZZ_INFO, "1"}}},
      {"UNKNOWN", "", {{AC::ATTR_NAME_SLOT, "3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    AddressFields fields;
    fields[Core::SysMod::kFieldAdapterSlot] = c.slot;
    fields[Core::SysMod::kFieldPciLocation] = c.pci;
    fields[Core::SysMod::kFieldAacFlag] = "YESNO";
    // The slot "3" here is the fallback for a slot text of no known form, as in the UNKNOWN row.
    // An S: with nothing after it does not fall back: its slot stays absent.
    const Operations::RunningControllerFacts facts{true, "3", "2.10", true};
    Core::AttributeSource set;
    Operations::PublishControllerAttributes(set, fields, AC::ATTR_VALUE_CONTROLLER_NAME_C400I, facts);
    for (const auto& [name, value] : c.expected) {
      SCOPED_TRACE(name);
      // An absent attribute also reads as an empty text, so the value alone can't show absence;
      // presence is checked separately.
      EXPECT_EQ(std::string(value).empty(), !set.HasAttribute(name));
      EXPECT_EQ(value, set.GetValueFor(name));
    }
    // The one flag text YESNO answers both questions: its first part gives support as true, its
    // second gives enabled as false.
    EXPECT_EQ(AC::ATTR_VALUE_DRIVER_SUPPORTS_GRAVLO_TRUE, set.GetValueFor(AC::ATTR_NAME_DRIVER_SUPPORTS_GRAVLO));
    EXPECT_EQ(AC::ATTR_VALUE_DRIVER_ENABLES_GRAVLO_FALSE, set.GetValueFor(AC::ATTR_NAME_DRIVER_ENABLES_GRAVLO));
    EXPECT_EQ("2.10", set.GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION));
  }
}

// The driver version is field 13 (the version the driver answers); the
// driver name is field 11, the driver that lists the adapter, never the
// "Driver Version: " text that field 12 holds.
TEST(ControllerAttributesTest, DriverNameAndVersionComeFromTheirOwnFields) {
  const struct {
    const char* name;       // field 11
    const char* fileText;   // field 12
    const char* answered;   // field 13
    const char* shownName;  // "" = absent
    const char* shownVersion;
  } cases[] = {
      {"qmra", "3.4.4-1", "3.4.4", "qmra", "3.4.4"},
      {"zrdrv", "", "2.6.0", "zrdrv", "2.6.0"},
      {"qmvra", "3.4.4-1", "", "qmvra", ""},
  };
  // In the first row 3.4.4 must win over the 3.4.4-1 of field 12. In the last, field 13 is empty
  // and the version stays absent, with no fallback to field 12.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AddressFields fields;
    fields[Core::SysMod::kFieldDriverName] = c.name;
    fields[Core::SysMod::kFieldDriverVersion] = c.fileText;
    fields[Core::SysMod::kFieldDriverVersion2] = c.answered;
    // A new set for each row, so an attribute published by an earlier row can't hide a missing
    // one.
    Core::AttributeSource set;
    Operations::PublishControllerAttributes(set, fields, AC::ATTR_VALUE_CONTROLLER_NAME_C400I,
                                            Operations::RunningControllerFacts());
    EXPECT_EQ(c.shownName, set.GetValueFor(AC::ATTR_NAME_DRIVER_NAME));
    EXPECT_EQ(std::string(c.shownVersion).empty(), !set.HasAttribute(AC::ATTR_NAME_DRIVER_VERSION));
    EXPECT_EQ(c.shownVersion, set.GetValueFor(AC::ATTR_NAME_DRIVER_VERSION));
  }
}

TEST(ControllerDiscoveryKeyTest, KeyIsTheCrcOfAZeroFilledBufferAndSlotsSortBytewise) {
  // Blanks around the serial number don't change the key, while a different slot text does.
  const std::string key = Operations::DiscoverArrayController::MakeControllerKey(" SN1 ", "S:1", "0000030000", "k");
  EXPECT_EQ(key, Operations::DiscoverArrayController::MakeControllerKey("SN1", "S:1", "0000030000", "k"));
  EXPECT_NE(key, Operations::DiscoverArrayController::MakeControllerKey("SN1", "S:2", "0000030000", "k"));
  // Only the first 255 bytes count.
  const std::string longSerial(300, 'x');
  // The 300 characters of the serial fill all the bytes that count, so the three later parts no
  // longer make a difference.
  EXPECT_EQ(Operations::DiscoverArrayController::MakeControllerKey(longSerial, "a", "b", "c"),
            Operations::DiscoverArrayController::MakeControllerKey(longSerial, "z", "y", "w"));

  // The predicate compares whole device addresses, not bare slot texts, so each slot is first
  // joined into one.
  auto addressWithSlot = [](const std::string& slot) {
    AddressFields fields;
    fields[Core::SysMod::kFieldAdapterSlot] = slot;
    return Core::SysMod::JoinDeviceAddress(fields);
  };
  // Text order, not number order: S:10 comes before S:2 because '1' sorts below '2' at the third
  // character.
  EXPECT_TRUE(Operations::DiscoverArrayController::slotSortPredicate(addressWithSlot("S:10"), addressWithSlot("S:2")));
  // Equal slots must give false both ways round, since std::sort requires a strict ordering.
  EXPECT_FALSE(Operations::DiscoverArrayController::slotSortPredicate(addressWithSlot("S:1"), addressWithSlot("S:1")));
}

}  // namespace
