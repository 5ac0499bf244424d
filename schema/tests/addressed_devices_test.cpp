// The devices known by their device address: expanders and external array
// controllers (identity = address) and host bus adapters (identity = their
// identifying attributes). Rediscovery must leave each on its fresh
// address.
#include <gtest/gtest.h>

#include <string>

#include "common/list.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "schema/array_controller.h"
#include "schema/expander.h"
#include "schema/external_array_controller.h"
#include "schema/failed_array_controller.h"
#include "schema/host_bus_adapter.h"
#include "schema/owning_controller.h"
#include "schema/port.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/storage_volume.h"
#include "schema/tape_drive.h"
#include "schema/tests/device_types_support.h"
#include "schema/tests/drive_level_support.h"

namespace {

using DeviceTypesTest::Address;
using DeviceTypesTest::Attach;
using DeviceTypesTest::Children;
using DeviceTypesTest::Handle;
using DeviceTypesTest::MakeRoot;
using DeviceTypesTest::NodeOf;
namespace HBA = Interface::StorageMod::HostBusAdapter;

// Builds the address of a device behind adapter qmra0. The number ends up in the unique id, the
// node is what a rescan may change, and the protocol address has a default so that only the test
// that needs a second device has to name another one.
std::string DeviceAddress(const std::string& number, const std::string& node,
                          const std::string& protocolAddress = "KVSI:0000000000000005") {
  return Address({{Core::SysMod::kFieldAdapterKey, "qmra0"},
                  {Core::SysMod::kFieldNodePath, node},
                  {Core::SysMod::kFieldDeviceNumber, number},
                  {Core::SysMod::kFieldProtocolAddress, protocolAddress}});
}

// The two twins differ only in names; the tests run over both.
template <typename T>
struct Twin;
// Each specialization supplies the id tag and the attribute names of one class. The primary
// template has no definition, so adding a type to Twins without a specialization fails to compile.
template <>
struct Twin<Schema::Expander> {
  static constexpr const char* kTag = ",E:";
  static const char* Type() { return Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER; }
  static const char* NumberName() { return Interface::StorageMod::Expander::ATTR_NAME_DEVICE_NUMBER; }
};
template <>
struct Twin<Schema::ExternalArrayController> {
  static constexpr const char* kTag = ",EAC:";
  static const char* Type() {
    return Interface::StorageMod::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER;
  }
  static const char* NumberName() {
    return Interface::StorageMod::ExternalArrayController::ATTR_NAME_DEVICE_NUMBER;
  }
};

template <typename T>
class AddressedTwinTest : public ::testing::Test {};
// Each TYPED_TEST below is instantiated once for each type in this list, with TypeParam standing
// for the class under test.
typedef ::testing::Types<Schema::Expander, Schema::ExternalArrayController> Twins;
TYPED_TEST_SUITE(AddressedTwinTest, Twins);

// The number field is text that may exceed 16 bits or be negative. 65537 is 0x10001, whose low 16
// bits are 1, and -1 has all bits set, which reads as 65535 when unsigned. The attribute and the
// unique id must agree on the reduced value.
TYPED_TEST(AddressedTwinTest, DeviceNumberAndIdUseTheLow16BitsOfTheAddressNumber) {
  struct Case {
    const char* number;
    const char* text;
  };
  const Case cases[] = {{"5", "5"}, {"65537", "1"}, {"-1", "65535"}, {"0", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // A new tree for each case keeps devices of earlier cases from taking part in the match.
    Handle root = MakeRoot();
    Handle controller = Attach(root, Handle(new Schema::ArrayController("qmra0", 32, 128, "K")));
    Handle device = Attach(controller, Handle(new TypeParam(DeviceAddress(c.number, "/dev/sg2"))));
    EXPECT_TRUE(device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Twin<TypeParam>::Type()));
    EXPECT_EQ(device->GetValueFor(Twin<TypeParam>::NumberName()), c.text);
    // For number 65537 on an expander this expects "AC:K,E:1": the owner's id, the tag and the
    // reduced number.
    EXPECT_EQ(device->GetUniqueId(), std::string("AC:K") + Twin<TypeParam>::kTag + c.text);
  }
}

TYPED_TEST(AddressedTwinTest, RediscoveryMatchesTheSameAddressAndTakesTheFreshNode) {
  Handle root = MakeRoot();
  Handle controller = Attach(root, Handle(new Schema::ArrayController("qmra0", 32, 128, "K")));
  Handle existing = Attach(controller, Handle(new TypeParam(DeviceAddress("5", "/dev/sg2"))));

  // Another protocol address is another device.
  EXPECT_TRUE(controller->AddChild(Handle(new TypeParam(DeviceAddress("5", "/dev/sg2", "KVSI:0000000000000006")))));
  EXPECT_EQ(Children(controller).size(), 2u);

  // The same device, found on a renumbered node: the node it had may now
  // reach another disk, so the fresh address must win.
  Handle fresh(new TypeParam(DeviceAddress("5", "/dev/sg9")));
  // AddChild returns false when the device matches a child that is already linked. The child count
  // then stays at 2, and the fresh object only hands over its data.
  EXPECT_FALSE(controller->AddChild(fresh));
  EXPECT_EQ(Children(controller).size(), 2u);
  // Reads the node through the old handle, which shows that the linked object itself was updated
  // and not swapped for the fresh one.
  EXPECT_EQ(NodeOf(dynamic_cast<TypeParam&>(*existing).GetAddress()), "/dev/sg9");
  EXPECT_EQ(existing->GetUniqueId(), std::string("AC:K") + Twin<TypeParam>::kTag + "5");
}

// All three devices share one address, so only the class can tell them apart.
TYPED_TEST(AddressedTwinTest, IsEqualRejectsNullAndTheOtherTwin) {
  const std::string address = DeviceAddress("5", "/dev/sg2");
  TypeParam device(address);
  Schema::Expander expander(address);
  Schema::ExternalArrayController external(address);
  EXPECT_FALSE(device.IsEqual(nullptr));
  // Exactly one of the two comparisons must be true, the one with the device of TypeParam's own
  // class. Written this way, the line holds for both types without naming which one is expected to
  // match.
  EXPECT_NE(device.IsEqual(&expander), device.IsEqual(&external));
}

TYPED_TEST(AddressedTwinTest, CloneKeepsTheAddress) {
  TypeParam device(DeviceAddress("7", "/dev/sg2"));
  Handle copy = device.Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(dynamic_cast<TypeParam&>(*copy).GetAddress(), device.GetAddress());
  // The number is checked as well as the address, since it is what the device number and the id
  // are made from.
  EXPECT_EQ(dynamic_cast<TypeParam&>(*copy).GetAddressNumber(), 7);
}

// ---- Host bus adapter --------------------------------------------------------

Core::AttributeValue ListOf(std::initializer_list<const char*> texts) {
  // An empty argument list gives a value that is a list without elements. Set on an adapter, such
  // an attribute still exists, which is what the empty SAS address case relies on.
  Common::list<Core::AttributeValue> values;
  for (const char* text : texts) values.push_back(Core::AttributeValue(text));
  return Core::AttributeValue::Of(values);
}

// The attributes are tried in a fixed order: port WWN, SAS address, PCI location, device id,
// subsystem id, marketing name. The order in which a case sets them does not matter: in the first
// case the WWN is set last and still wins.
TEST(HostBusAdapterTest, UniqueIdTakesTheFirstIdentifyingAttributeThatExists) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Core::AttributeValue> > attributes;
    const char* id;
  };
  // An attribute that exists ends the search even when it yields no text, so an empty or malformed
  // SAS address gives "HBA:" and the PCI bus or device id beside it is not consulted. In a PCI
  // location the domain, bus and device each bring their own underscore when present and the
  // function brings none: bus 05 alone gives "05_", function 2 alone gives "2".
  const Case cases[] = {
      {"WWN wins", {{HBA::ATTR_NAME_PCI_BUS, "05"}, {HBA::ATTR_NAME_SAS_ADDRESS, ListOf({"5000"})},
                    {HBA::ATTR_NAME_WWN_PORT, "50014380"}}, "HBA:50014380"},
      {"first SAS address", {{HBA::ATTR_NAME_SAS_ADDRESS, ListOf({"5000A", "5000B"})}, {HBA::ATTR_NAME_PCI_BUS, "05"}},
       "HBA:5000A"},
      {"empty SAS address list", {{HBA::ATTR_NAME_SAS_ADDRESS, ListOf({})}, {HBA::ATTR_NAME_PCI_BUS, "05"}}, "HBA:"},
      {"SAS address that is no list", {{HBA::ATTR_NAME_SAS_ADDRESS, "5000C"}, {HBA::ATTR_NAME_DEVICE_ID, "d"}},
       "HBA:"},
      {"full PCI location", {{HBA::ATTR_NAME_PCI_DOMAIN, "0000"}, {HBA::ATTR_NAME_PCI_BUS, "05"},
                             {HBA::ATTR_NAME_PCI_DEVICE, "00"}, {HBA::ATTR_NAME_PCI_FUNCTION, "0"},
                             {HBA::ATTR_NAME_DEVICE_ID, "d"}}, "HBA:0000_05_00_0"},
      {"bus and function", {{HBA::ATTR_NAME_PCI_BUS, "05"}, {HBA::ATTR_NAME_PCI_FUNCTION, "1"}}, "HBA:05_1"},
      {"bus alone", {{HBA::ATTR_NAME_PCI_BUS, "05"}}, "HBA:05_"},
      {"function alone", {{HBA::ATTR_NAME_PCI_FUNCTION, "2"}, {HBA::ATTR_NAME_SUBSYSTEM_ID, "s"}}, "HBA:2"},
      {"device id", {{HBA::ATTR_NAME_DEVICE_ID, "0x1000"}, {HBA::ATTR_NAME_MARKETING_NAME, "m"}}, "HBA:0x1000"},
      {"subsystem id", {{HBA::ATTR_NAME_SUBSYSTEM_ID, "0x3090"}, {HBA::ATTR_NAME_MARKETING_NAME, "m"}},
       "HBA:0x3090"},
      {"marketing name", {{HBA::ATTR_NAME_MARKETING_NAME, "Corvex H240"}}, "HBA:Corvex H240"},
      {"nothing", {}, "HBA::Fallthru:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The adapter is not linked to a parent, and its id needs none. The address passed here
    // appears in no expected id.
    Schema::HostBusAdapter adapter("hba-address");
    for (const auto& attribute : c.attributes) {
      adapter.SetAttribute(Core::Attribute(attribute.first, attribute.second));
    }
    EXPECT_EQ(adapter.GetUniqueId(), c.id);
  }
}

TEST(HostBusAdapterTest, RediscoveryMatchesTheSameIdAndTakesTheFreshAddress) {
  // The bus is the only identifying attribute set, so the adapters on bus 05 share the id
  // "HBA:05_" whatever their node is.
  auto adapter = [](const std::string& node, const char* bus) {
    Handle device(new Schema::HostBusAdapter(Address({{Core::SysMod::kFieldNodePath, node}})));
    device->SetAttribute(Core::Attribute(HBA::ATTR_NAME_PCI_BUS, bus));
    return device;
  };
  Handle root = MakeRoot();
  Handle existing = Attach(root, adapter("/dev/sg0", "05"));
  EXPECT_TRUE(existing->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA));
  EXPECT_TRUE(root->AddChild(adapter("/dev/sg1", "06")));
  // Same bus, other node: this must update the first adapter and not add a third child.
  EXPECT_FALSE(root->AddChild(adapter("/dev/sg5", "05")));
  EXPECT_EQ(Children(root).size(), 2u);
  EXPECT_EQ(NodeOf(dynamic_cast<Schema::HostBusAdapter&>(*existing).GetAddress()), "/dev/sg5");

  // Adapters without identifying attributes cannot be told apart.
  Handle bare = MakeRoot();
  bare->AddChild(Handle(new Schema::HostBusAdapter("a")));
  // Both have the id "HBA::Fallthru:", and the differing addresses "a" and "b" do not separate
  // them, so the second is merged into the first.
  EXPECT_FALSE(bare->AddChild(Handle(new Schema::HostBusAdapter("b"))));
}

// Ids of devices at several depths start with the id of the nearest owner above them, here the
// adapter with port WWN "W".
TEST(HostBusAdapterTest, OwnsTheDevicesBelowItForTheirIds) {
  Handle root = MakeRoot();
  Handle adapter(new Schema::HostBusAdapter("hba-address"));
  adapter->SetAttribute(Core::Attribute(HBA::ATTR_NAME_WWN_PORT, "W"));
  adapter = Attach(root, adapter);
  Handle expander = Attach(adapter, Handle(new Schema::Expander(DeviceAddress("4", "/dev/sg2"))));
  EXPECT_EQ(expander->GetUniqueId(), "HBA:W,E:4");

  // Devices further down are owned by the adapter too, unless an array
  // controller is nearer.
  Handle enclosure = Attach(adapter, Handle(new Schema::StorageEnclosure(1, "SN", "E7", 0)));
  Handle sep = Attach(enclosure, Handle(new Schema::SEP(DriveLevelTest::DriveAddress("/dev/sg5"))));
  Handle volume =
      Attach(adapter, Handle(new Schema::StorageVolume(DriveLevelTest::DriveAddress("/dev/sdb"), "WWN", "M", "S")));
  // The search passes over the enclosure, the SEP's direct parent, and stops at the adapter. The
  // lookup for array controllers finds nothing on the same path.
  EXPECT_EQ(Schema::FindOwningController(sep).get(), adapter.get());
  EXPECT_FALSE(Schema::FindOwningArrayController(sep));
  EXPECT_EQ(enclosure->GetUniqueId(), "HBA:W,SE:E7");
  EXPECT_EQ(volume->GetUniqueId(), "HBA:W,SV:WWN");
  // The enclosure in between leaves no trace in the SEP's id, so SEPs of different enclosures must
  // differ in the part after ",S:".
  EXPECT_EQ(sep->GetUniqueId(), "HBA:W,S:0");
  // A SEP reached through CSMI carries no device number: its own SAS
  // address tells it from the SEP of the next enclosure of the chain.
  Handle second = Attach(adapter, Handle(new Schema::StorageEnclosure(2, "SN2", "E8", 0)));
  // Both SEPs get the same second address, so an id built from that field would be the same for
  // the two. Only the protocol address varies.
  const auto csmiSep = [](const std::string& own) {
    return Handle(new Schema::SEP(Address({{Core::SysMod::kFieldAdapterKey, "hba-address"},
                                           {Core::SysMod::kFieldProtocolAddress, "CSMI:0:" + own},
                                           {Core::SysMod::kFieldSecondAddress, "CSMI:1:5001E5C0000000E0"}})));
  };
  Handle near = Attach(enclosure, csmiSep("5001E5C0000000E7"));
  Handle far = Attach(second, csmiSep("5001E5C0000000E8"));
  // The id ends in the SAS address from the protocol address: "CSMI:0:5001E5C0000000E7"
  // contributes "5001E5C0000000E7".
  EXPECT_EQ(near->GetUniqueId(), "HBA:W,S:5001E5C0000000E7");
  EXPECT_EQ(far->GetUniqueId(), "HBA:W,S:5001E5C0000000E8");

  // A port's id names only an array controller.
  Handle port = Attach(adapter, Handle(new Schema::Port(DriveLevelTest::DriveAddress("/dev/sg0"), 1)));
  // With no array controller above the port the owner part is empty, and the id begins with the
  // comma.
  EXPECT_EQ(port->GetUniqueId(), ",Port:1");
}

// A failed controller counts as an array controller for the lookup, so even a port, which ignores
// host bus adapters, takes its id from it.
TEST(FailedArrayControllerTest, OwnsTheDevicesBelowItForTheirIds) {
  Handle root = MakeRoot();
  Handle failed = Attach(root, Handle(new Schema::FailedArrayController("77")));
  Handle port = Attach(failed, Handle(new Schema::Port(DriveLevelTest::DriveAddress("/dev/qmra0"), 2)));
  Handle tape = Attach(failed, Handle(new Schema::TapeDrive(DriveLevelTest::DriveAddress("/dev/st0"), 4)));
  EXPECT_EQ(Schema::FindOwningArrayController(port).get(), failed.get());
  EXPECT_EQ(port->GetUniqueId(), "FAC:77,Port:2");
  EXPECT_EQ(tape->GetUniqueId(), "FAC:77,TD:4");
  // Nothing owns the root or an empty handle.
  EXPECT_FALSE(Schema::FindOwningController(root));
  EXPECT_FALSE(Schema::FindOwningController(Handle()));
  // An empty handle gives an empty owner id and not an error, so a device without a parent can
  // still build an id.
  EXPECT_EQ(Schema::OwningControllerId(Handle()), "");
}

}  // namespace
