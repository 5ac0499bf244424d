// The controller device: identity and rediscovery, child order, capability
// flags from the identify data, and the code-to-value tables.
#include "schema/array_controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_values.h"
#include "schema/array.h"
#include "schema/drive_cage.h"
#include "schema/failed_array_controller.h"
#include "schema/tests/device_types_support.h"

namespace {

using DeviceTypesTest::Address;
using DeviceTypesTest::Attach;
using DeviceTypesTest::Children;
using DeviceTypesTest::Handle;
using DeviceTypesTest::MakeRoot;
using DeviceTypesTest::NodeOf;
namespace Names = Interface::StorageMod::ArrayController;
namespace DeviceNames = Interface::NIMBMod::Device;

// Only the node varies between the addresses made here, so a test can tell which discovery an
// address came from by its node.
std::string ControllerAddress(const std::string& node) {
  return Address({{Core::SysMod::kFieldAdapterKey, "qmra0"},
                  {Core::SysMod::kFieldNodePath, node},
                  {Core::SysMod::kFieldProtocolAddress, Core::SysMod::kControllerSelfAddress}});
}

// The key alone decides whether two of these controllers match. The node and the two limits have
// defaults because most tests do not depend on them.
Handle Controller(const std::string& key, const std::string& node = "/dev/sg1",
                  std::uint16_t maxLogical = 64, std::uint16_t maxPhysical = 128) {
  return Handle(new Schema::ArrayController(ControllerAddress(node), maxLogical, maxPhysical, key));
}

Schema::ArrayController& AsController(const Handle& device) {
  return dynamic_cast<Schema::ArrayController&>(*device);
}

// The number serves twice, as the array's own number and as the one drive set in its data map, so
// arrays with different numbers do not share a drive. The other drive maps stay empty.
Handle MakeArray(std::uint16_t number) {
  PhysicalDriveMap data(16);
  data.Set(number);
  return Handle(new Schema::Array(number, LogicalDriveMap(4), data, PhysicalDriveMap(16), PhysicalDriveMap(16),
                                  PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
}

// The cage's two identifying bytes are the argument and 0, followed by the connector text "1I".
// MakeCage(2) therefore has an id that ends in "DC:201I": 2, 0 and "1I" run together without
// separators.
Handle MakeCage(std::uint8_t first) {
  return Handle(new Schema::DriveCage(first, 0, "1I", PhysicalDriveMap(16)));
}

TEST(ArrayControllerTest, PublishesItsTypeAndIsNamedByItsKey) {
  Handle root = MakeRoot();
  Handle controller = Attach(root, Controller("3735928559"));
  EXPECT_TRUE(controller->HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, Names::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  EXPECT_EQ(controller->GetUniqueId(), "AC:3735928559");
  // The unique id can also be read as an attribute once the controller is linked, and it must
  // equal what GetUniqueId returns.
  EXPECT_EQ(controller->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID), "AC:3735928559");
  // A healthy start publishes no status at all. The attribute appears when something sets it, as
  // MarkNotOK does.
  EXPECT_FALSE(controller->HasAttribute(Names::ATTR_NAME_STATUS));
}

// The child count tells the outcome: 1 means that the fresh device was merged into the first, 2
// that it was linked as a device of its own.
TEST(ArrayControllerTest, RediscoveryMatchesOnlyAByteEqualKeyOfTheSameClass) {
  struct Case {
    const char* name;
    std::function<Handle()> fresh;
    std::size_t children;
  };
  // "K10" begins with "K1", so it guards against comparing prefixes only. The failed controller
  // carries the very same key and must still stay separate, because the class is part of the
  // match.
  const Case cases[] = {
      {"same key", [] { return Controller("K1", "/dev/sg7"); }, 1},
      {"other key", [] { return Controller("K2"); }, 2},
      {"key with a longer tail", [] { return Controller("K10"); }, 2},
      {"failed controller with the same key", [] { return Handle(new Schema::FailedArrayController("K1")); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle root = MakeRoot();
    Attach(root, Controller("K1"));
    // The return value is not needed here, as the count below shows whether a child was added.
    root->AddChild(c.fresh());
    EXPECT_EQ(Children(root).size(), c.children);
  }
}

// A merge treats two kinds of state differently: attributes, flags, cache data and limits come
// from the fresh controller, while the addresses and the learned transfer sizes stay with the
// linked one.
TEST(ArrayControllerTest, RediscoveryReplacesAttributesAndStateAndKeepsTheTransports) {
  Handle root = MakeRoot();
  Handle existing = Attach(root, Controller("K1", "/dev/sg1", 32, 128));
  // Set on the linked controller only, so it must be gone after the merge: attributes are replaced
  // as a set and not added to the old ones.
  existing->SetAttribute(Core::Attribute("ATTR_NAME_STALE", "old"));
  AsController(existing).SetTransferSize(0x11, 1024);

  // Found again with an identify that answered this time (the first one
  // left the stand-in limits 32 and 128).
  const std::string flashedAddress = Address({{Core::SysMod::kFieldAdapterKey, "qmra0"},
                                              {Core::SysMod::kFieldNodePath, "/dev/sg1"},
                                              {Core::SysMod::kFieldFirmwareVersion, "2.00"},
                                              {Core::SysMod::kFieldProtocolAddress, Core::SysMod::kControllerSelfAddress}});
  Handle fresh(new Schema::ArrayController(flashedAddress, 64, 256, "K1"));
  fresh->SetAttribute(Core::Attribute("ATTR_NAME_FRESH", "new"));
  _IDENTIFY_CONTROLLER identify;
  // Zeroing the whole structure first leaves the two fields set below as the only flags that are
  // on.
  std::memset(&identify, 0, sizeof identify);
  identify.bMoreControllerFlags = 0x10;  // join and split
  identify.dwYetMoreControllerFlags = 1;  // no RAID 5
  AsController(fresh).UpdateIdentifyFlags(identify);
  AsController(fresh).SetCacheWord(2048);
  AsController(fresh).SetCacheBoardPresent(true);

  // The keys are equal, so no child is added and the merge into the linked controller happens
  // inside this call. The checks that follow all read the linked object.
  EXPECT_FALSE(root->AddChild(fresh));
  ASSERT_EQ(Children(root).size(), 1u);
  Schema::ArrayController& merged = AsController(existing);
  EXPECT_FALSE(merged.HasAttribute("ATTR_NAME_STALE"));
  EXPECT_EQ(merged.GetValueFor("ATTR_NAME_FRESH"), "new");
  EXPECT_TRUE(merged.HasAttributeAndIs(DeviceNames::ATTR_NAME_TYPE, Names::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  EXPECT_EQ(merged.GetUniqueId(), "AC:K1");
  // These two values exist only in the fresh controller's identify data: 0x10 turns join and split
  // on, and bit 0 of the other field turns RAID 5 off.
  EXPECT_TRUE(merged.IsJoinSplitSupported());
  EXPECT_FALSE(merged.IsRAID5Supported());
  EXPECT_EQ(merged.GetCacheWord(), 2048u);
  EXPECT_TRUE(merged.IsCacheBoardPresent());
  // The transports stay: the transfer size learned before is not probed
  // again.
  EXPECT_EQ(merged.GetTransferSize(0x11), 1024u);
  // The controller has a BMIC and a SCSI transport, each with an address of its own, so both are
  // read by qualified name. Equality with the plain address shows that neither took the one with
  // the firmware version.
  EXPECT_EQ(merged.ConcreteBMICDevice::GetAddress(), ControllerAddress("/dev/sg1"));
  EXPECT_EQ(merged.ConcreteSCSIDevice::GetAddress(), ControllerAddress("/dev/sg1"));
  // The limits are the answered identify's: with the stand-ins, drives
  // 128 to 255 would be missing from every drive map.
  EXPECT_EQ(merged.GetMaxLogicalDrivesSupported(), 64);
  EXPECT_EQ(merged.GetMaxPhysicalDrivesSupported(), 256);
}

// Arrays and cages are linked in turn, yet the cages must come first. Within each group the order
// of linking is kept.
TEST(ArrayControllerTest, ChildrenKeepEveryArrayAfterTheOtherDevices) {
  Handle root = MakeRoot();
  Handle controller = Attach(root, Controller("K"));
  controller->AddChild(MakeArray(1));
  controller->AddChild(MakeCage(1));
  controller->AddChild(MakeArray(2));
  controller->AddChild(MakeCage(2));
  std::string order;
  for (const Handle& child : Children(controller)) {
    if (!order.empty()) order += ' ';
    order += child->GetUniqueId();
  }
  // The second cage was linked after the first array and still stands before it, so it was
  // inserted at the end of the cages and not at the end of the list.
  EXPECT_EQ(order, "AC:K,DC:101I AC:K,DC:201I AC:K,A:1 AC:K,A:2");
  // A cage placed ahead of the arrays is found again when rediscovered.
  EXPECT_FALSE(controller->AddChild(MakeCage(2)));
  EXPECT_EQ(Children(controller).size(), 4u);
}

// The place where the arrays begin has to stay right as children come and go. A position that was
// not moved on a removal would put a later cage among the arrays or leave a gap.
TEST(ArrayControllerTest, ChildOrderHoldsThroughRemovalsAndRelinks) {
  // Each step links ("+") or removes ("-") a cage ("C") or an array ("A")
  // and gives the order of the children after it.
  struct Step {
    const char* step;
    const char* order;
  };
  // The list is one running sequence, so each step depends on the ones before it. "+A1" after A2
  // gives "C2 A2 A1", which shows that arrays follow the order of linking and not their numbers.
  // Near the end the list is emptied and then started with an array, so that the next cage has to
  // go in front of it.
  const Step steps[] = {
      {"+C1", "C1"},
      {"+A1", "C1 A1"},
      {"+A2", "C1 A1 A2"},
      {"-A1", "C1 A2"},
      {"+C2", "C1 C2 A2"},
      {"-C1", "C2 A2"},
      {"+A1", "C2 A2 A1"},
      {"-A2", "C2 A1"},
      {"-A1", "C2"},
      {"+C3", "C2 C3"},
      {"-C2", "C3"},
      {"-C3", ""},
      {"+A2", "A2"},
      {"+C1", "C1 A2"},
  };
  Handle root = MakeRoot();
  Handle controller = Attach(root, Controller("K"));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.step);
    // A step is exactly three characters: the operation, the kind and a single digit. A number of
    // two digits would be cut to its first.
    const bool array = s.step[1] == 'A';
    const int number = s.step[2] - '0';
    if (s.step[0] == '+') {
      ASSERT_TRUE(controller->AddChild(array ? MakeArray(number) : MakeCage(number)));
    } else {
      // Rebuilds the id the child has below controller "K". For cage 1 that is "AC:K,DC:101I",
      // matching the bytes MakeCage sets.
      const std::string id = array ? "AC:K,A:" + std::to_string(number)
                                   : "AC:K,DC:" + std::to_string(number) + "01I";
      Handle gone;
      for (const Handle& child : Children(controller)) {
        if (child->GetUniqueId() == id) gone = child;
      }
      // Stops the test when a step removes something that is not linked, since the steps after it
      // would then start from the wrong order.
      ASSERT_TRUE(gone);
      controller->RemoveChild(gone);
    }
    std::string order;
    for (const Handle& child : Children(controller)) {
      const std::string id = child->GetUniqueId();
      if (!order.empty()) order += ' ';
      // Turns ids back into the short names of the table. An array's number is the last character
      // of its id. A cage's is the character at index 8, just after the eight of "AC:K,DC:", so
      // "AC:K,DC:201I" becomes "C2". Both rely on the one-letter key and on numbers of one digit.
      order += id.find(",A:") != std::string::npos ? "A" + id.substr(id.size() - 1)
                                                   : "C" + id.substr(8, 1);
    }
    EXPECT_EQ(order, s.order);
  }
}

// Feeds raw identify bytes in and checks which bit drives which capability, including neighbouring
// bits that must have no effect.
TEST(ArrayControllerTest, CapabilityFlagsComeFromTheIdentifyData) {
  struct Case {
    std::uint8_t moreFlags;  // byte 145
    std::uint32_t yetMoreFlags;  // bytes 184 to 187
    std::uint8_t features5;  // byte 123
    bool raid5, extendedMap, largeLogical, wwn, joinSplit, raid1Voz;
  };
  // In byte 145, 0x80 stands for large logical drives, 0x40 for the extended drive map, 0x20 for
  // the subsystem port information and 0x10 for join and split. RAID 5 is inverted: it is
  // supported unless bit 0 of the 32-bit field is set, so 0xFFFFFFFE leaves it on. The last column
  // follows bit 1 of byte 123 alone: 0x02 sets it, and 0xFD, all the other bits, does not.
  const Case cases[] = {
      {0x00, 0, 0x00, true, false, false, false, false, false},
      {0xF0, 1, 0x00, false, true, true, true, true, false},
      {0x40, 0xFFFFFFFE, 0x02, true, true, false, false, false, true},
      {0x80, 0, 0xFD, true, false, true, false, false, false},
      {0x20, 0x100, 0x00, true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 145 = " << int{c.moreFlags} << ", byte 123 = " << int{c.features5});
    // The bytes are placed by offset and not through the structure's fields, so a change of the
    // structure's layout or packing makes this test fail.
    std::uint8_t raw[sizeof(_IDENTIFY_CONTROLLER)] = {};
    raw[145] = c.moreFlags;
    std::memcpy(raw + 184, &c.yetMoreFlags, 4);
    raw[123] = c.features5;
    _IDENTIFY_CONTROLLER identify;
    std::memcpy(&identify, raw, sizeof identify);
    // A new controller for each case, so that no flag can be left over from the case before.
    Schema::ArrayController controller(ControllerAddress("/dev/sg1"), 32, 128, "K");
    controller.UpdateIdentifyFlags(identify);
    EXPECT_EQ(controller.IsRAID5Supported(), c.raid5);
    EXPECT_EQ(controller.IsExtendedDriveMapSupported(), c.extendedMap);
    EXPECT_EQ(controller.IsLargeLogicalDriveSupported(), c.largeLogical);
    EXPECT_EQ(controller.UsesSubsystemPortInfo(), c.wwn);
    EXPECT_EQ(controller.IsJoinSplitSupported(), c.joinSplit);
    EXPECT_EQ(controller.IsVOZSupported(), c.raid1Voz);
  }
}

// One call sets two attributes: the status gets a fixed value, and the state gets the caller's
// text unchanged.
TEST(ArrayControllerTest, MarkNotOKSetsStatusAndState) {
  Schema::ArrayController controller(ControllerAddress("/dev/sg1"), 32, 128, "K");
  controller.MarkNotOK("ATTR_VALUE_CONTROLLER_STATE_LOCKED_UP");
  EXPECT_EQ(controller.GetValueFor(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_NOT_OK);
  EXPECT_EQ(controller.GetValueFor(Names::ATTR_NAME_CONTROLLER_STATE), "ATTR_VALUE_CONTROLLER_STATE_LOCKED_UP");
}

// A clone carries over what discovery and use have taught the controller, but not its place in the
// tree.
TEST(ArrayControllerTest, CloneIsADetachedCopyOfTheWholeState) {
  Handle root = MakeRoot();
  Handle controller = Attach(root, Controller("K", "/dev/sg2", 64, 256));
  AsController(controller).SetTransferSize(0x11, 1024);
  AsController(controller).SetCacheWord(512);
  _IDENTIFY_CONTROLLER identify;
  std::memset(&identify, 0, sizeof identify);
  // 0x40 is the extended drive map bit, checked on the clone below.
  identify.bMoreControllerFlags = 0x40;
  AsController(controller).UpdateIdentifyFlags(identify);

  Handle copy = controller->Clone();
  ASSERT_TRUE(copy);
  Schema::ArrayController& clone = AsController(copy);
  // Without a parent the clone still has the id "AC:K", because a controller's id is made from its
  // key alone.
  EXPECT_FALSE(clone.HasParent());
  EXPECT_EQ(clone.GetUniqueId(), "AC:K");
  EXPECT_EQ(clone.GetCacheWord(), 512u);
  EXPECT_TRUE(clone.IsExtendedDriveMapSupported());
  // Unlike the cache word or the limits, this value is state of the transport, so it shows that
  // the base parts are copied too.
  EXPECT_EQ(clone.GetTransferSize(0x11), 1024u);
  EXPECT_EQ(clone.GetMaxPhysicalDrivesSupported(), 256);
  EXPECT_EQ(NodeOf(clone.GetAddress()), "/dev/sg2");
  // The key is copied, so the clone would be matched with its source on rediscovery.
  EXPECT_TRUE(clone.IsEqual(controller.get()));
}

TEST(ArrayControllerTest, CodesMapToTheirValues) {
  using AC = Schema::ArrayController;
  struct Case {
    // The lookup functions take different numbers and types of arguments. Wrapping each call in a
    // function without arguments lets one table hold them all.
    std::function<const char*()> text;
    const char* expected;
  };
  // The rows sit mostly at the edges of the tables. Cache codes 14 and 15 are a gap between two
  // known groups, and 32 lies past the end. An out-of-range transfer mode such as 11 falls back to
  // automatic detection and not to an unknown value. For rebuild priority the first argument
  // selects the rapid names, which do not rise steadily with the last one: 64 is low, 65 high, 68
  // medium, 70 high, 72 medium, 76 medium high and 118 high.
  const Case cases[] = {
      {[] { return AC::GetCacheDisableCodeText(0); },
       Names::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH},
      {[] { return AC::GetCacheDisableCodeText(13); },
       Names::ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_ZORADERADA_FLASH_MEMORY_ERASING},
      {[] { return AC::GetCacheDisableCodeText(14); }, Names::ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN},
      {[] { return AC::GetCacheDisableCodeText(15); }, Names::ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN},
      {[] { return AC::GetCacheDisableCodeText(16); },
       Names::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE},
      {[] { return AC::GetCacheDisableCodeText(31); },
       Names::ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_INCOMPATIBLE_CACHE_MODULE},
      {[] { return AC::GetCacheDisableCodeText(32); }, Names::ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN},
      {[] { return AC::GetDevicePathSelectionMethodText(4); },
       Names::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED},
      {[] { return AC::GetDevicePathSelectionMethodText(5); }, Names::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN},
      {[] { return AC::GetForcedTransferModeText(2); }, Names::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION},
      {[] { return AC::GetForcedTransferModeText(1); }, Names::ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS},
      {[] { return AC::GetForcedTransferModeText(10); }, Names::ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_ENABLE},
      {[] { return AC::GetForcedTransferModeText(11); }, Names::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION},
      {[] { return AC::GetForcedTransferWidthText(1); }, Names::ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW},
      {[] { return AC::GetForcedTransferWidthText(0); }, Names::ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION},
      {[] { return AC::GetExternalDriveSupportText(5); },
       Names::ATTR_VALUE_ZRM_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE},
      {[] { return AC::GetExternalDriveSupportText(6); }, Names::ATTR_VALUE_ZRM_SUPPORT_UNKNOWN},
      {[] { return AC::GetRedundancyFailureText(0); }, ""},
      {[] { return AC::GetRedundancyFailureText(7); }, Names::ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY},
      {[] { return AC::GetRedundancyFailureText(8); }, Names::ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY},
      {[] { return AC::GetRedundancyFailureText(10); }, Names::ATTR_VALUE_REDUNDANCY_STATE_FAIL_EXPANSION_IN_PROGRESS},
      {[] { return AC::GetRedundancyFailureText(11); }, Names::ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON},
      {[] { return AC::GetExpandPriorityText(0, 0); }, Names::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
      {[] { return AC::GetExpandPriorityText(1, 0); }, Names::ATTR_VALUE_EXPAND_PRIORITY_LOW},
      {[] { return AC::GetExpandPriorityText(1, 117); }, Names::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
      {[] { return AC::GetExpandPriorityText(1, 118); }, Names::ATTR_VALUE_EXPAND_PRIORITY_HIGH},
      {[] { return AC::GetRebuildPriorityText(false, 0, 0); }, Names::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
      {[] { return AC::GetRebuildPriorityText(false, 2, 0); }, Names::ATTR_VALUE_REBUILD_PRIORITY_LOW},
      {[] { return AC::GetRebuildPriorityText(false, 2, 1); }, Names::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
      {[] { return AC::GetRebuildPriorityText(false, 2, 255); }, Names::ATTR_VALUE_REBUILD_PRIORITY_HIGH},
      {[] { return AC::GetRebuildPriorityText(true, 0, 0); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
      {[] { return AC::GetRebuildPriorityText(true, 2, 64); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW},
      {[] { return AC::GetRebuildPriorityText(true, 2, 65); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
      {[] { return AC::GetRebuildPriorityText(true, 2, 68); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM},
      {[] { return AC::GetRebuildPriorityText(true, 2, 70); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
      {[] { return AC::GetRebuildPriorityText(true, 2, 72); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM},
      {[] { return AC::GetRebuildPriorityText(true, 2, 76); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH},
      {[] { return AC::GetRebuildPriorityText(true, 2, 118); }, Names::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    // The rows have no names, so a failure reports the index of the row, counted from 0.
    SCOPED_TRACE(testing::Message() << "case " << i);
    // Compares the characters and not the pointers. Redundancy code 0 must return an empty string:
    // a null pointer would not be equal to it here.
    EXPECT_STREQ(cases[i].text(), cases[i].expected);
  }
}

}  // namespace
