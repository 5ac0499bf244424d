// The discovery lists on the simulated platform: every bundled topology's
// controllers come out of the adapter list with their identity, and each
// controller's logical and physical unit lists match the topology.
#include <gtest/gtest.h>

#include <memory>

#include <cstdio>
#include <set>
#include <vector>

#include "command/concrete_devices.h"
#include "command/logical_device_list.h"
#include "command/physical_device_list.h"
#include "command/storage_adapter_iterator.h"
#include "command/storage_volume_lists.h"
#include "command/read_cache.h"
#include "command/tests/sim_topology_fixture.h"
#include "common/tests/fresh_process.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

namespace {

using namespace Core::SysMod;
using qmvlk_test::SimTopologyTest;

// Output is cut at 63 characters, which leaves room for the short ids and versions formatted here.
// The arguments pass through C varargs, so only plain numbers and char pointers may be given, not
// a std::string.
template <typename... Values>
std::string Format(const char* format, Values... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The family controllers as adapter discovery orders them: by driver, then
// by file name in byte order.
std::vector<const Sim::Controller*> InDiscoveryOrder(const Sim::Topology& topology) {
  // The result points into the caller's topology, which must outlive it. A controller whose driver
  // is not one of these four is left out, so the size of the result is the number of adapters
  // expected.
  std::vector<const Sim::Controller*> ordered;
  for (const char* driver : {"zrdrv", "qmra", "qmvra", "qmdra"}) {
    std::vector<const Sim::Controller*> ofDriver;
    for (const Sim::Controller& c : topology.controllers)
      if (c.driver == driver) ofDriver.push_back(&c);
    // Sorting within one driver at a time lets the driver order outrank the names. The comparison
    // is by byte, not by numeric value: a name ending in 10 comes before one ending in 2.
    std::sort(ofDriver.begin(), ofDriver.end(), [](auto a, auto b) { return a->name < b->name; });
    ordered.insert(ordered.end(), ofDriver.begin(), ofDriver.end());
  }
  return ordered;
}

class DiscoveryListsTest : public SimTopologyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DiscoveryListsTest, AdaptersAndTheirUnitsMatchTheTopology) {
  Sim::SimulatedPort& port = LoadFile(Bundled(GetParam()));
  // A copy held for the whole test, because the pointers in expected refer to its controllers.
  const Sim::Topology topology = port.GetTopology();
  const std::vector<const Sim::Controller*> expected = InDiscoveryOrder(topology);

  StorageAdapterIterator adapters;
  // Has to be fatal: the loop below takes one expected controller for each address, and a longer
  // adapter list would run past the end of expected.
  ASSERT_EQ(adapters.m_controllers.size(), expected.size());
  EXPECT_TRUE(adapters.m_hostBusAdapters.empty());
  EXPECT_TRUE(adapters.m_third.empty());
  EXPECT_TRUE(adapters.m_fourth.empty());

  // Moves in step with the addresses, so the order of the adapter list is tested too; two swapped
  // controllers show up as differing fields.
  std::size_t index = 0;
  for (const std::string& address : adapters.m_controllers) {
    const Sim::Controller& c = *expected[index++];
    SCOPED_TRACE(c.name);
    AddressFields f;
    ParseDeviceAddress(address, f);
    // Two ids of four upper-case hex digits each, with no separator: vendor 0x12AB and device 0x34
    // give "12AB0034".
    EXPECT_EQ(f[kFieldPciId], Format("%04X%04X", c.pciIds.vendor, c.pciIds.device));
    EXPECT_EQ(f[kFieldBoardId], Format("%04X%04X", c.pciIds.subsystemVendor, c.pciIds.subsystemDevice));
    EXPECT_EQ(f[kFieldAdapterKey], c.name);
    EXPECT_EQ(f[kFieldNodePath], c.node);
    EXPECT_EQ(f[kFieldAdapterSlot], "UNKNOWN");
    EXPECT_EQ(f[kFieldSerialNumber], c.serialNumber);
    // The firmware field carries a leading blank, so a version "1.00" in the topology is expected
    // as " 1.00".
    EXPECT_EQ(f[kFieldFirmwareVersion], " " + c.firmwareVersion);
    EXPECT_EQ(f[kFieldAdapterState], "OK");
    EXPECT_EQ(f[kFieldDriverName], c.driver);
    // The block driver's text is not read for versions; the ioctl's wins.
    EXPECT_EQ(f[kFieldDriverVersion], c.driver == "zrdrv" ? "" : c.driverVersion);
    // The packed version holds its first number in the upper 16 bits and the other two in a byte
    // each: 0x00030414 is expected as "3.4.20".
    const std::uint32_t v = c.PackedDriverVersion();
    EXPECT_EQ(f[kFieldDriverVersion2], Format("%u.%u.%u", v >> 16, (v >> 8) & 0xFF, v & 0xFF));
    // The location is ten hex digits, four for the domain and two for each other part: domain 0,
    // bus 5, device 0, function 1 gives "0000050001".
    EXPECT_EQ(f[kFieldPciLocation], Format("%04X%02X%02X%02X", c.pciLocation.domain, c.pciLocation.bus,
                                           c.pciLocation.device, c.pciLocation.function));
    EXPECT_EQ(f[kFieldTransportMode], "0");
    EXPECT_EQ(f[kFieldProtocolAddress], kControllerSelfAddress);
    EXPECT_EQ(f[kFieldDeviceKind], kKindArrayController);

    ConcreteSCSIDevice controller(address);
    LogicalDeviceList logical(controller);
    // The drives of all arrays are pooled in one set, since the logical list is kept per
    // controller and not per array. Comparing sets reports a missing drive as well as an extra
    // one.
    std::set<std::uint16_t> expectedDrives;
    for (const Sim::Array& array : c.arrays)
      for (const Sim::LogicalDrive& drive : array.logicalDrives) expectedDrives.insert(drive.number);
    std::set<std::uint16_t> found;
    for (const auto& entry : logical.m_byNumber) {
      found.insert(entry.first);
      AddressFields ld;
      ParseDeviceAddress(entry.second, ld);
      EXPECT_EQ(ld[kFieldDeviceKind], kKindLocalLogicalDevice);
      EXPECT_EQ(ld[kFieldAdapterKey], c.name);
      // The drive number is held as the map key and as text inside the address. Both, and the
      // number the accessor reads back, have to agree.
      EXPECT_EQ(ld[kFieldDeviceNumber], std::to_string(entry.first));
      EXPECT_EQ(GetAddressNumber(entry.second), entry.first);
    }
    EXPECT_EQ(found, expectedDrives);
    EXPECT_TRUE(logical.m_addresses.empty());  // no external arrays

    PhysicalDeviceList physical(controller);
    // The count catches surplus entries, which the lookups by number below would not notice.
    EXPECT_EQ(physical.Count(kKindCodePhysicalDrive), c.physicalDrives.size());
    for (const Sim::PhysicalDrive& drive : c.physicalDrives) {
      const std::string at = physical.FindByNumber(drive.number);
      // An empty address means the number is not listed, so the test stops before it examines such
      // an address.
      ASSERT_FALSE(at.empty()) << drive.number;
      EXPECT_EQ(PhysicalDeviceList::GetDeviceType(at), kKindCodePhysicalDrive);
      EXPECT_EQ(GetAddressField3(at), c.name);
    }
  }
}

// The expected values are computed from the loaded topology, so none are written down per file.
INSTANTIATE_TEST_SUITE_P(Bundled, DiscoveryListsTest,
                         ::testing::Values("empty-controller.json", "single-controller.json", "two-arrays.json",
                                           "two-controllers.json", "large-8x128.json"));

// Without a parameter, so each of these tests runs once and loads the topology it needs itself.
class DiscoveryListsEdgeTest : public SimTopologyTest {};

TEST_F(DiscoveryListsEdgeTest, WithoutTheSimulationNothingIsFoundOnThisMachine) {
  // Replaces the simulated port before the iterator is constructed, because the constructor does
  // the discovery. The empty result presumes a host that has no such controllers.
  Interface::SysMod::Platform::Install(Interface::SysMod::Platform::MakeLinuxPort());
  StorageAdapterIterator adapters;
  EXPECT_TRUE(adapters.m_controllers.empty());
  EXPECT_TRUE(adapters.m_hostBusAdapters.empty());
}

TEST_F(DiscoveryListsEdgeTest, PhysicalListIndexesAndResolvesNumbers) {
  LoadFile(Bundled("two-arrays.json"));
  StorageAdapterIterator adapters;
  ASSERT_EQ(adapters.m_controllers.size(), 1u);
  ConcreteSCSIDevice controller(*adapters.m_controllers.begin());
  PhysicalDeviceList physical(controller);

  // An absent code: Count creates nothing, Begin/End create an empty entry.
  EXPECT_EQ(physical.Count(kKindCodeSep), 0u);
  EXPECT_TRUE(physical.Begin(kKindCodeSep) == physical.End(kKindCodeSep));

  // This walk crosses all kinds, including the empty entry just created, which must add nothing.
  // The seven addresses are all physical drives, as the count of eight further down confirms.
  std::vector<std::string> all;
  for (auto it = physical.AllBegin(); it != physical.AllEnd(); ++it) all.push_back(*it);
  EXPECT_EQ(all.size(), 7u);
  EXPECT_EQ(physical.FindByNumber(99), "");

  // A number the report did not list is reached through the controller
  // itself, with the controller's all-zero address written out.
  const std::string resolved = physical.ResolveDeviceNumber(controller, 99, kKindCodePhysicalDrive);
  AddressFields f;
  ParseDeviceAddress(resolved, f);
  EXPECT_EQ(f[kFieldProtocolAddress], kControllerSelfAddress);
  EXPECT_EQ(f[kFieldTransportMode], "6");
  EXPECT_EQ(f[kFieldDeviceNumber], "99");
  // The resolved address was added to the list under the kind passed in: seven listed drives and
  // the new one. The failed lookup of 99 before it added nothing.
  EXPECT_EQ(physical.Count(kKindCodePhysicalDrive), 8u);

  // Behind anything but a family controller nothing is built.
  AddressFields hba;
  hba[kFieldDeviceKind] = kKindCsmiHba;
  ConcreteSCSIDevice adapter(JoinDeviceAddress(hba));
  // Uses 100 because 99 is in the list by now; the empty result then comes from the adapter's
  // kind.
  EXPECT_EQ(physical.ResolveDeviceNumber(adapter, 100, kKindCodePhysicalDrive), "");

  // Accessors.
  std::uint8_t lun[8];
  // Drive 5 has 5 and 1 in the last two of its eight address bytes. The parent address below is
  // hex text in the same byte order, so it ends in 0501.
  PhysicalDeviceList::GetLunAddress(physical.FindByNumber(5), lun);
  EXPECT_EQ(lun[6], 5);
  EXPECT_EQ(lun[7], 1);
  EXPECT_EQ(PhysicalDeviceList::GetParentAddress(physical.FindByNumber(5)), "0000000000000501");
}

// The number index follows the lists: built before a number is resolved,
// it is built again after, and a copy of the lists answers from its own.
TEST_F(DiscoveryListsEdgeTest, NumberIndexFollowsResolvesAndCopies) {
  LoadFile(Bundled("two-arrays.json"));
  StorageAdapterIterator adapters;
  ASSERT_EQ(adapters.m_controllers.size(), 1u);
  ConcreteSCSIDevice controller(*adapters.m_controllers.begin());
  // On the heap so that the original can be destroyed before its copy is questioned.
  auto physical = std::make_unique<PhysicalDeviceList>(controller);
  const std::string listed = physical->FindByNumber(5);
  ASSERT_FALSE(listed.empty());
  // Drive 6 is the control: resolving drive 5 must leave its address alone.
  const std::string other = physical->FindByNumber(6);
  ASSERT_FALSE(other.empty());

  // A second address for a listed number comes later, and wins.
  const std::string resolved = physical->ResolveDeviceNumber(controller, 5, kKindCodePhysicalDrive);
  // Resolving does not look for a listed address first; it builds a new one even though drive 5 is
  // already known.
  EXPECT_NE(resolved, listed);
  EXPECT_EQ(physical->FindByNumber(5), resolved);
  EXPECT_EQ(physical->FindByNumber(6), other);

  PhysicalDeviceList copy(*physical);
  // With the original gone, a copied index that still referred to the original's lists would be
  // left dangling.
  physical.reset();
  EXPECT_EQ(copy.FindByNumber(5), resolved);
  EXPECT_EQ(copy.FindByNumber(6), other);
  EXPECT_EQ(copy.FindByNumber(99), "");
}

TEST_F(DiscoveryListsEdgeTest, LogicalDriveMissIsBuiltFromItsNumber) {
  LoadFile(Bundled("two-arrays.json"));
  StorageAdapterIterator adapters;
  ConcreteSCSIDevice controller(*adapters.m_controllers.begin());
  LogicalDeviceList logical(controller);
  ASSERT_EQ(logical.m_byNumber.size(), 3u);
  auto known = logical.FindLogicalDrive(2);
  ASSERT_TRUE(known != logical.m_byNumber.end());
  // The drive's own address has its number in the first byte and 0x40 in the fourth. It sets a
  // listed drive apart from the built one below.
  EXPECT_EQ(GetProtocolAddressText(known->second), "0200004000000000");

  // Drive 7 is not among the three listed, yet the lookup returns an entry of m_byNumber, so a
  // miss adds to the map. The end iterator is therefore taken after the call.
  auto built = logical.FindLogicalDrive(7);
  ASSERT_TRUE(built != logical.m_byNumber.end());
  AddressFields f;
  ParseDeviceAddress(built->second, f);
  EXPECT_EQ(f[kFieldProtocolAddress], "BMIC:7");
  EXPECT_EQ(f[kFieldTransportMode], "4");
  EXPECT_EQ(f[kFieldDeviceKind], "LOCAL_LOGICAL_DRIVE");
  EXPECT_EQ(f[kFieldSecondAddress], kControllerSelfAddress);
}

// Field 19 is read as decimal text: white space skipped, a sign, the digits
// up to the first other character, the low 16 bits kept. The addresses are
// put into the controller's cached discovery result, which the list copies.
TEST_F(DiscoveryListsEdgeTest, DriveNumbersAreTheDecimalTextOfTheirField) {
  // In turn: the blank and plus sign are skipped, -1 keeps its low 16 bits as 65535, reading stops
  // at the x, text without digits gives 0, and 65537 is 0x10001, which leaves 1. The numbers must
  // differ from each other, because a later address wins a shared number.
  const struct {
    const char* field;
    std::uint16_t number;
  } cases[] = {{" +12", 12}, {"-1", 65535}, {"7x3", 7}, {"drive", 0}, {"65537", 1}};
  // The body turns caches on and plants made-up drives in them, which must not reach the other
  // tests.
  qmvlk_test::InFreshProcess([&] {
    LoadFile(Bundled("two-arrays.json"));
    namespace CM = Interface::CommandMod;
    // Caching has to be on before the first list is built, or its result would not be there to
    // alter.
    CM::SetCommandCacheEnabled(true);
    CM::SetDeviceCacheDefaultEnabled(true);
    StorageAdapterIterator adapters;
    ASSERT_EQ(adapters.m_controllers.size(), 1u);
    const std::string address = *adapters.m_controllers.begin();
    ConcreteSCSIDevice controller(address);
    { PhysicalDeviceList first(controller); }
    {
      // Held while the cached state is looked up and changed, and released at the end of this
      // block, before the next list is constructed from that state.
      CM::CacheLock lock;
      CM::_CACHE_STATE* state = CM::FindControllerCacheState(address);
      ASSERT_NE(state, nullptr);
      // Shows that the first list stored its result. The planted drives matter only if the second
      // list takes them from the cache.
      ASSERT_TRUE(state->physicalDevicesRead);
      CM::AddressList drives;
      for (const auto& c : cases) {
        AddressFields f;
        f[kFieldDeviceNumber] = c.field;
        f[kFieldDeviceKind] = kKindPhysicalDrive;
        drives.push_back(JoinDeviceAddress(f));
      }
      // The real drives go first, so that none of their numbers can answer for a planted one.
      state->physicalDevices.clear();
      state->physicalDevices[kKindCodePhysicalDrive] = drives;
    }
    PhysicalDeviceList physical(controller);
    for (const auto& c : cases) {
      AddressFields f;
      // Looks up by the parsed number and compares the original text, which proves that the number
      // led to the right address.
      ParseDeviceAddress(physical.FindByNumber(c.number), f);
      EXPECT_EQ(f[kFieldDeviceNumber], c.field) << c.number;
    }
  });
}

TEST_F(DiscoveryListsEdgeTest, VolumeAndExtentListsAreEmpty) {
  LoadFile(Bundled("two-arrays.json"));
  // The name belongs to no device, and both lists stay empty although a topology with drives is
  // loaded.
  StorageVolumeList volumes("any");
  EXPECT_TRUE(volumes.m_volumes.empty());
  DiskExtentList extents("any");
  EXPECT_EQ(extents.Count(), 0u);
  EXPECT_TRUE(extents.Begin() == extents.End());
}

}  // namespace
