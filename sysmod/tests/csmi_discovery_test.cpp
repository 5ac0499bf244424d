#include "sysmod/csmi_discovery.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim_topology_fixture.h"
#include "sysmod/device_address.h"

namespace Core::SysMod {
namespace {

// The address adapter discovery gives the simulated host bus adapter.
std::string AdapterAddress() {
  AddressFields fields;
  fields[kFieldNodePath] = "/dev/mpt2ctl:0";
  fields[kFieldDeviceKind] = kKindCsmiHba;
  return JoinDeviceAddress(fields);
}

struct Found {
  std::string protocol, second, kind;
};

std::vector<Found> List(DeviceAddressLists& lists, std::uint16_t code) {
  std::vector<Found> found;
  for (const std::string& address : lists[code]) {
    AddressFields fields;
    ParseDeviceAddress(address, fields);
    EXPECT_EQ(fields[kFieldTransportMode], "2");
    EXPECT_EQ(fields[kFieldNodePath], "/dev/mpt2ctl:0");
    found.push_back({fields[kFieldProtocolAddress], fields[kFieldSecondAddress], fields[kFieldDeviceKind]});
  }
  return found;
}

class CsmiDiscoveryTest : public qmvlk_test::SimTopologyTest {};

TEST_F(CsmiDiscoveryTest, WalksTheSasDomainBehindTheAdapter) {
  LoadBundled("hba-and-aacraid.json");
  DeviceAddressLists lists;
  const std::uint32_t count = DiscoverCSMIPhysicalDevices(AdapterAddress(), lists);
  EXPECT_EQ(count, 8u);

  // Drives in ascending order of the little-endian SAS address: the last
  // byte weighs most, so ...0201 sorts between ...0101 and ...0102. Each is
  // recorded once, by the first path that reached it.
  const std::vector<Found> drives = List(lists, kKindCodePhysicalDrive);
  ASSERT_EQ(drives.size(), 5u);
  EXPECT_EQ(drives[0].protocol, "CSMI:0:5000C50000000101");  // behind exp0, through adapter phy 0
  EXPECT_EQ(drives[0].second, "CSMI:0:500605B000EE0000");
  EXPECT_EQ(drives[1].protocol, "CSMI:4:5000C50000000201");  // SATA on an adapter phy
  EXPECT_EQ(drives[1].second, "CSMI:0:0000000000000000");
  EXPECT_EQ(drives[2].protocol, "CSMI:0:5000C50000000102");
  // Reachable through exp1 (walked first, from phy 0) and directly on phy 5.
  EXPECT_EQ(drives[3].protocol, "CSMI:0:5000C50000000202");
  EXPECT_EQ(drives[3].second, "CSMI:0:500605B000FF0000");
  EXPECT_EQ(drives[4].protocol, "CSMI:0:5000C50000000103");  // SATA behind exp1
  EXPECT_EQ(drives[4].second, "CSMI:0:500605B000FF0000");

  const std::vector<Found> expanders = List(lists, kKindCodeExpander);
  ASSERT_EQ(expanders.size(), 2u);  // the loop back to exp0 adds nothing
  EXPECT_EQ(expanders[0].protocol, "CSMI:0:500605B000EE0000");
  EXPECT_EQ(expanders[0].kind, kKindExpander);
  EXPECT_EQ(expanders[1].protocol, "CSMI:0:500605B000FF0000");

  const std::vector<Found> seps = List(lists, kKindCodeSep);
  ASSERT_EQ(seps.size(), 1u);
  EXPECT_EQ(seps[0].protocol, "CSMI:0:500605B000EE003E");
  EXPECT_EQ(seps[0].kind, kKindSep);
}

TEST_F(CsmiDiscoveryTest, WidePortExpanderIsWalkedOnceThroughItsLowestPhy) {
  LoadBundled("hba-and-aacraid.json");
  DeviceAddressLists lists;
  const std::uint64_t before = m_port->MonotonicMicroseconds();
  DiscoverCSMIPhysicalDevices(AdapterAddress(), lists);
  // One pause per expander phy walked: 9 of exp0 and 4 of exp1, each once.
  EXPECT_EQ(m_port->MonotonicMicroseconds() - before, (9u + 4u) * kCsmiDiscoverPauseMs * 1000u);
}

TEST_F(CsmiDiscoveryTest, AnAdapterThatDoesNotAnswerGivesNothing) {
  LoadBundled("hba-and-aacraid.json");
  struct Case {
    const char* name;
    const char* node;
  } cases[] = {{"no such node", "/dev/mpt3ctl:0"}, {"no such controller number", "/dev/mpt2ctl:7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddressFields fields;
    fields[kFieldNodePath] = c.node;
    DeviceAddressLists lists;
    lists[0].push_back("stale");
    EXPECT_EQ(DiscoverCSMIPhysicalDevices(JoinDeviceAddress(fields), lists), 0u);
    EXPECT_TRUE(lists.empty());
  }
}

// A drive that answers its INQUIRY without data (CHECK CONDITION, NOT
// READY from the start) is not listed; the others stay.
TEST_F(CsmiDiscoveryTest, AnEndDeviceWhoseInquiryGaveNoDataIsNotListed) {
  const std::string copy = m_directory + "/dead-drive.json";
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(BundledTopology("hba-and-aacraid.json")));
  for (nlohmann::json& device : topology["hostBusAdapters"][0]["devices"])
    if (device["name"] == "d2") device["answerCount"] = 0;
  std::ofstream(copy) << topology.dump();
  std::string error;
  ASSERT_NE(InstallTopology(copy, error), nullptr) << error;
  DeviceAddressLists lists;
  EXPECT_EQ(DiscoverCSMIPhysicalDevices(AdapterAddress(), lists), 7u);
  const std::vector<Found> drives = List(lists, kKindCodePhysicalDrive);
  ASSERT_EQ(drives.size(), 4u);
  for (const Found& drive : drives) EXPECT_NE(drive.protocol, "CSMI:0:5000C50000000102");
}

TEST(CsmiDeviceKeyTest, KeyReadsTheAddressLittleEndian) {
  CSMIPhysicalDeviceInfo low{}, high{};
  low.sasAddress[0] = 0xFF;
  high.sasAddress[7] = 0x01;
  EXPECT_LT(GetCSMIDeviceKey(low), GetCSMIDeviceKey(high));
  EXPECT_EQ(GetCSMIDeviceKey(high), 0x0100000000000000ull);
}

}  // namespace
}  // namespace Core::SysMod
