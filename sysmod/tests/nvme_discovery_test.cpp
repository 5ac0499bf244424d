// NVMe drives found on the simulated platform: one host bus adapter
// address per controller of the nvme driver, in name order, with the
// identity its class directory shows; no storage volume for it or any
// other device; the filter and the admin node decide what stays.
#include "sysmod/nvme_discovery.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "sim/tests/port_fixture.h"
#include "sysmod/adapter_discovery.h"
#include "sysmod/device_address.h"
#include "sysmod/storage_volumes.h"

namespace Core::SysMod {
namespace {

namespace Discovery = Interface::SysMod::Discovery;
using nlohmann::json;

// Accepts whatever it is shown and overwrites the type with the one given at construction. Whether
// an adapter stays in a discovery result therefore depends on that type alone, not on the return
// value.
class TypeFilter : public Discovery::StorageAdapterDiscoveryPredicate {
 public:
  explicit TypeFilter(Discovery::EnStorageAdapterType type) : m_type(type) {}
  bool Accept(const AddressFields& fields, Discovery::EnStorageAdapterType& type) override {
    // Entries have the form "pciId/boardId" and are kept for the nvme driver only; adapters of
    // other drivers are accepted without leaving a trace here.
    if (fields[kFieldDriverName] == "nvme") shownIds.push_back(fields[kFieldPciId] + "/" + fields[kFieldBoardId]);
    type = m_type;
    return true;
  }
  std::vector<std::string> shownIds;

 private:
  Discovery::EnStorageAdapterType m_type;
};

// Keeps the order of the list, so tests can match adapters by index. A default entry is appended
// first because ParseDeviceAddress fills its second argument in place.
std::vector<AddressFields> Parsed(const Common::list<std::string>& addresses) {
  std::vector<AddressFields> result;
  for (const std::string& address : addresses) {
    result.emplace_back();
    ParseDeviceAddress(address, result.back());
  }
  return result;
}

class NvmeDiscoveryTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // Writes the topology file and installs it. Keys in extra replace or add whole top-level
  // entries, so passing "nvmeDrives" would drop both default drives. nvme1 is listed before nvme0
  // so that name order differs from file order, and nvme0 has no pciAddress, which exercises the
  // location the simulation assigns itself.
  void Load(const json& extra = json::object()) {
    json topology = {{"controllers", json::array()},
                     {"nvmeDrives",
                      {{{"node", "/dev/nvme1"}, {"serialNumber", "CVXN0002"}, {"model", "Corvex N200"},
                        {"firmware", "N2.1"}, {"pciAddress", "0000:4a:00.1"}},
                       {{"node", "/dev/nvme0"}, {"serialNumber", "CVXN0001"}, {"model", "Corvex N100"},
                        {"firmware", "N1.0"}}}}};
    topology.update(extra);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before InstallTopology reads it.
    std::ofstream(TopologyPath()) << topology.dump();
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }
  // Runs a discovery and returns its second list. The first must stay empty because the topology
  // declares no controllers; the last two are not looked at.
  Common::list<std::string> Adapters(Discovery::StorageAdapterDiscoveryPredicate& filter) {
    Common::list<std::string> controllers, adapters, third, fourth;
    DiscoverStorageAdapters(controllers, adapters, third, fourth, filter);
    EXPECT_TRUE(controllers.empty());
    return adapters;
  }
};

TEST_F(NvmeDiscoveryTest, EveryControllerIsAnAdapter) {
  Load();
  TypeFilter filter(Discovery::kStorageAdapterNvme);
  const Common::list<std::string> addresses = Adapters(filter);
  const std::vector<AddressFields> adapters = Parsed(addresses);
  ASSERT_EQ(2u, adapters.size());
  // Both drives show the same ids, so this checks that the filter was asked exactly once per
  // drive.
  EXPECT_EQ((std::vector<std::string>{"1e5c0100/1e5c4e10", "1e5c0100/1e5c4e10"}), filter.shownIds);
  const struct {
    const char* node;
    const char* serial;
    const char* firmware;
    const char* model;
    const char* location;
  } expected[] = {{"/dev/nvme0", "CVXN0001", "N1.0", "Corvex N100", "0000410000"},
                  {"/dev/nvme1", "CVXN0002", "N2.1", "Corvex N200", "00004A0001"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const AddressFields& a = adapters[i];
    EXPECT_EQ(kKindNvmeDevice, a[kFieldDeviceKind]);
    EXPECT_EQ(expected[i].node, a[kFieldNodePath]);
    EXPECT_EQ(expected[i].serial, a[kFieldSerialNumber]);
    EXPECT_EQ(expected[i].firmware, a[kFieldFirmwareVersion]);
    EXPECT_EQ(expected[i].model, a[17]);
    EXPECT_EQ(expected[i].location, a[kFieldPciLocation]);
    EXPECT_EQ("1e5c0100", a[kFieldPciId]);
    EXPECT_EQ("1e5c4e10", a[kFieldBoardId]);
    EXPECT_EQ("UNKNOWN", a[kFieldAdapterSlot]);
    EXPECT_EQ("OK", a[kFieldAdapterState]);
  }

}

TEST_F(NvmeDiscoveryTest, TheFilterAndTheAdminNodeDecideWhatStays) {
  // The drive stays in the topology and only opening its node fails, so its absence below comes
  // from the node and not from the filter.
  Load({{"faults", {{{"node", "/dev/nvme1"}, {"open", "EACCES"}}}}});
  TypeFilter family(Discovery::kStorageAdapterFamily);
  EXPECT_TRUE(Adapters(family).empty()) << "a filter that does not call it the NVMe driver's keeps none";
  TypeFilter nvme(Discovery::kStorageAdapterNvme);
  const std::vector<AddressFields> adapters = Parsed(Adapters(nvme));
  ASSERT_EQ(1u, adapters.size()) << "nvme1's node does not open";
  EXPECT_EQ("/dev/nvme0", adapters[0][kFieldNodePath]);
}

// The storage-volume enumeration lists nothing, for an NVMe adapter with
// its namespace node as for any other address.
TEST_F(NvmeDiscoveryTest, NoDeviceHasVolumes) {
  Load();
  TypeFilter filter(Discovery::kStorageAdapterNvme);
  const Common::list<std::string> adapters = Adapters(filter);
  ASSERT_FALSE(adapters.empty());
  // A controller-kind address that names the same node shows that the device kind makes no
  // difference; the empty string covers an address with no fields.
  AddressFields controller;
  controller[kFieldDeviceKind] = kKindArrayController;
  controller[kFieldNodePath] = "/dev/nvme0";
  for (const std::string& address : {*adapters.begin(), JoinDeviceAddress(controller), std::string()}) {
    Common::list<std::string> volumes;
    // The seeded entry shows that the call neither clears the caller's list nor appends to it when
    // it returns false.
    volumes.push_back("kept");
    EXPECT_FALSE(DiscoverStorageVolumes(address, volumes)) << address;
    ASSERT_EQ(1u, volumes.size()) << address;
    EXPECT_EQ("kept", *volumes.begin());
  }
}

}  // namespace
}  // namespace Core::SysMod
