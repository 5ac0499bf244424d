// Adapter discovery on the simulated platform, with topologies written by
// the tests to show the ordering, the driver-text keys, the filter and the
// PCI fallback.
#include "sysmod/adapter_discovery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "fake_port.h"
#include "sim/tests/port_fixture.h"
#include "sysmod/csmi_records.h"
#include "sysmod/port/platform_port.h"

namespace Core::SysMod {
namespace {

namespace Discovery = Interface::SysMod::Discovery;
using nlohmann::json;

// The name is spliced into the JSON text between two spaces on each side, so the serial number of
// "qmra0" arrives as "  CVX-qmra0  " and discovery has to trim it. Because it goes in before
// parsing, a name holding a quote or a backslash would break the JSON.
json ControllerJson(const std::string& driver, const std::string& name) {
  json controller = json::parse(R"({"model": "Corvex C400i", "serialNumber": "  CVX-)" + name + R"(  ",
    "firmwareVersion": "6.00", "driverVersion": "3.4.4-1",
    "pciIds": {"vendor": "0x1E5C", "device": "0x0400", "subsystemVendor": "0x1E5C", "subsystemDevice": "0x4001"},
    "pciLocation": {"domain": 0, "bus": 3, "device": 1, "function": 0}})");
  controller["driver"] = driver;
  controller["name"] = name;
  return controller;
}

// Keeps every candidate the family's way and records what it was shown.
class RecordingFilter : public Discovery::StorageAdapterDiscoveryPredicate {
 public:
  explicit RecordingFilter(Discovery::EnStorageAdapterType type = Discovery::kStorageAdapterFamily) : m_type(type) {}
  // Answering true is not enough to keep an adapter: the type handed back through the reference
  // counts too. With kStorageAdapterOther each candidate is recorded and accepted here, yet none
  // reaches the result.
  bool Accept(const AddressFields& fields, Discovery::EnStorageAdapterType& type) override {
    seen.push_back(fields);
    type = m_type;
    return true;
  }
  // Holds copies, so fields that discovery fills in after the call do not show up here. The list
  // grows across runs when one filter is used twice.
  std::vector<AddressFields> seen;

 private:
  Discovery::EnStorageAdapterType m_type;
};

class AdapterDiscoveryTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // The temporary stream closes at the end of its statement, so the file is complete before it is
  // installed. A failed ASSERT leaves only this helper; the calling test goes on.
  void Load(const json& topology) {
    const std::string path = TopologyPath();
    std::ofstream(path) << topology.dump();
    std::string error;
    ASSERT_NE(InstallTopology(path, error), nullptr) << error;
  }
  // Returns the parsed controller addresses only; what lands in the adapters list is dropped. The
  // "kept" entry proves that discovery neither clears nor extends the third list, and the fourth
  // has to stay empty.
  std::vector<AddressFields> Discover(Discovery::StorageAdapterDiscoveryPredicate& filter) {
    Common::list<std::string> controllers, adapters, third, fourth;
    third.push_back("kept");
    DiscoverStorageAdapters(controllers, adapters, third, fourth, filter);
    EXPECT_EQ(third.size(), 1u);
    EXPECT_TRUE(fourth.empty());
    std::vector<AddressFields> result;
    for (const std::string& address : controllers) {
      result.emplace_back();
      ParseDeviceAddress(address, result.back());
    }
    return result;
  }
};

// The controllers are listed qmra first, but the zrdrv pair is expected ahead of it, so driver
// order does not follow the topology. Within a driver, names compare byte by byte: "zrdrv10"
// precedes "zrdrv9" because '1' sorts below '9'.
TEST_F(AdapterDiscoveryTest, DriversInOrderFilesInByteOrder) {
  json topology = {{"controllers", json::array()}};
  topology["controllers"].push_back(ControllerJson("qmra", "qmra0"));
  topology["controllers"].push_back(ControllerJson("zrdrv", "zrdrv9"));
  topology["controllers"].push_back(ControllerJson("zrdrv", "zrdrv10"));
  topology["controllers"].push_back(ControllerJson("qmdra", "qmdra0"));
  topology["files"] = json::array({{{"path", "/proc/driver/zrdrv/stats"}, {"content", "Board ID: 0x1"}}});
  Load(topology);
  RecordingFilter filter;
  const auto found = Discover(filter);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0][kFieldAdapterKey], "zrdrv10");
  EXPECT_EQ(found[0][kFieldNodePath], "/dev/zrdrv-c10d0");
  EXPECT_EQ(found[1][kFieldAdapterKey], "zrdrv9");
  EXPECT_EQ(found[2][kFieldNodePath], "/dev/qmra0");
  EXPECT_EQ(found[3][kFieldDriverName], "qmdra");
  EXPECT_EQ(filter.seen.size(), 4u);  // "stats" is no controller's file

  // Keys of the driver text: halves swapped, five firmware characters,
  // versions cut where the next "Driver" or ")" begins; the block driver's
  // version lines are not read. The serial number is trimmed.
  EXPECT_EQ(found[2][kFieldBoardId], "1E5C4001");
  EXPECT_EQ(found[2][kFieldPciId], "1E5C0400");
  // The leading space is one of the five characters, which leaves room for just "6.00".
  EXPECT_EQ(found[2][kFieldFirmwareVersion], " 6.00");
  EXPECT_EQ(found[2][kFieldDriverVersion], "3.4.4-1");
  EXPECT_EQ(found[0][kFieldDriverVersion], "");
  EXPECT_EQ(found[2][kFieldDriverVersion2], "3.4.4");  // the ioctl's form
  EXPECT_EQ(found[2][kFieldSerialNumber], "CVX-qmra0");
  // Two hexadecimal digits each for bus, device and function follow four for the domain: 0000, 03,
  // 01, 00.
  EXPECT_EQ(found[2][kFieldPciLocation], "0000030100");
}

TEST_F(AdapterDiscoveryTest, TextKeysAtTheEdges) {
  struct Case {
    const char* text;
    std::size_t field;
    const char* value;
  };
  // A board ID of two digits has no halves to swap and stays "12", while eight digits turn from
  // AbCd1234 into 1234AbCd with their letter case kept.
  const Case cases[] = {
      {"Board ID: 0x12", kFieldBoardId, "12"},
      {"Board ID: 0xAbCd1234\n", kFieldBoardId, "1234AbCd"},
      {"Driver Version: 3.4.4-1 extra words at the end", kFieldDriverVersion, "3.4.4-1"},
      {"Driver (v2.6.0-beta without bracket", kFieldDriverVersion2, "3.4.4"},
  };
  for (const Case& c : cases) {
    json controller = ControllerJson("qmra", "qmra0");
    controller["driverText"] = c.text;
    Load({{"controllers", json::array({controller})}});
    // A new filter for each text keeps seen[0] the candidate of this pass.
    RecordingFilter filter;
    Discover(filter);
    ASSERT_EQ(filter.seen.size(), 1u);
    // The filter sees the text's values before the node is opened.
    const std::string& seenValue = filter.seen[0][c.field];
    // With no closing bracket the version is cut after twelve characters, so "2.6.0-beta without
    // bracket" ends in the middle of a word as "2.6.0-beta w".
    if (c.field == kFieldDriverVersion2)
      EXPECT_EQ(seenValue, "2.6.0-beta w") << c.text;
    else
      EXPECT_EQ(seenValue, c.value) << c.text;
  }
}

TEST_F(AdapterDiscoveryTest, FilterAndNodeDecideWhatStays) {
  json second = ControllerJson("qmra", "qmra1");
  second["faults"] = json::array({{{"open", "ENOENT"}}});
  Load({{"controllers", json::array({ControllerJson("qmra", "qmra0"), second})}});
  RecordingFilter family;
  EXPECT_EQ(Discover(family).size(), 1u);  // qmra1's node does not open
  RecordingFilter other(Discovery::kStorageAdapterOther);
  EXPECT_TRUE(Discover(other).empty());
  // Both controllers were shown, even the one whose node fails to open, because the filter is
  // asked before the node is tried.
  EXPECT_EQ(other.seen.size(), 2u);
}

TEST_F(AdapterDiscoveryTest, PciFallbackFindsTheDeviceByItsSubsystemIds) {
  json controller = ControllerJson("qmra", "qmra0");
  // This text has a board ID but no PCI ID. Swapped, 0x40011E5C becomes 1E5C4001, which equals the
  // controller's subsystem vendor 1E5C and subsystem device 4001, so the PCI ID can be taken from
  // that device's vendor and device, 1E5C0400.
  controller["driverText"] = "Board ID: 0x40011E5C\n";
  Load({{"controllers", json::array({controller})}});
  RecordingFilter filter;
  const auto found = Discover(filter);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0][kFieldPciId], "1E5C0400");

  // One digit differs, so 1E5C4002 matches no device. The adapter is still reported, with an empty
  // PCI ID and a log line.
  controller["driverText"] = "Board ID: 0x40021E5C\n";
  Load({{"controllers", json::array({controller})}});
  // Created after the first run, so that lines()[0] belongs to the lookup that fails.
  qmvlk_test::ScopedLog log(static_cast<int>(kAdapterDiscoveryLogCategory));
  RecordingFilter again;
  EXPECT_EQ(Discover(again)[0][kFieldPciId], "");
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0], "Error: PCI Device ID was not found for 1E5C4002. The device may not be enumerated");
}

TEST_F(AdapterDiscoveryTest, WhiteListDefaultsOnlyWhenEmpty) {
  Load({{"controllers", json::array()}});
  // A reference to the list that discovery itself reads; a copy would leave the real one
  // unchanged. The list outlives the test, which ends with the defaults in it.
  auto& list = Discovery::StorageAdapterDriverWhiteList;
  list.clear();
  list["zrdrv"] = Discovery::kStorageAdapterFamily;
  RecordingFilter filter;
  Discover(filter);
  // The single entry survives: defaults are not merged into a list that already has content.
  EXPECT_EQ(list.size(), 1u);
  list.clear();
  Discover(filter);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list["mpt2sas"], Discovery::kStorageAdapterCsmi);
  EXPECT_EQ(list["nvme"], Discovery::kStorageAdapterNvme);
  EXPECT_EQ(list["qmvra"], Discovery::kStorageAdapterFamily);
}

TEST_F(AdapterDiscoveryTest, AacraidNodeThatIsNoLinkFailsQuietly) {
  Load({{"controllers", json::array()},
        {"files", json::array({{{"path", "/proc/scsi/aacraid/10"}, {"content", "Board ID: 0x12345678\n"}},
                               {{"path", "/proc/scsi/aacraid/9"}, {"content", "Board ID: 0x12345678\n"}},
                               {{"path", "/dev/notanode"}, {"content", ""}}})},
        {"links", json::array({{{"path", "/dev/aac1"}, {"target", "notanode"}}})}});
  qmvlk_test::ScopedLog log(static_cast<int>(kAdapterDiscoveryLogCategory));
  RecordingFilter filter;
  EXPECT_TRUE(Discover(filter).empty());
  // Both entries reach the filter although neither gives an adapter, since the device node is
  // checked afterwards.
  EXPECT_EQ(filter.seen.size(), 2u);
  // "10" is tested as /dev/aac0 (no link: no line), "9" as /dev/aac1.
  std::vector<std::string> nodeLines;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // keeps other messages of the same category out of the comparison.
  for (const std::string& line : log.lines())
    if (line.rfind("Node ", 0) == 0) nodeLines.push_back(line);
  EXPECT_EQ(nodeLines, std::vector<std::string>{"Node /dev/aac1 is not valid"});
}

// A SAS host bus adapter whose driver answers the driver-information
// request with a failing CSMI return code has no driver version: the
// zeroed answer is not shown as revision 0.0.0.0.
TEST(HostBusAdapterDriverInfoTest, AFailingReturnCodeLeavesTheDriverVersionEmpty) {
  struct Case {
    std::uint32_t returnCode;
    const char* expected;
  } cases[] = {{0, "20.100.0.0"}, {1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returnCode);
    auto port = std::make_shared<qmvlk_test::FakePort>();
    // The ioctl itself succeeds every time by returning 0; a refusal is visible only in the
    // header's return code. That is the distinction under test.
    port->onIoctl = [&](unsigned long request, void* arg) {
      auto* bytes = static_cast<std::uint8_t*>(arg);
      // The header lies at the start of the buffer, so the same pointer serves for the header and
      // for byte offsets into the whole record.
      CSMIIoctlHeader& header = *static_cast<CSMIIoctlHeader*>(arg);
      // Controller number 0 alone is there.
      if (header.controllerNumber != 0) {
        header.returnCode = 0x2002;
        return 0;
      }
      if (request == kCsmiGetDriverInfo) {
        header.returnCode = c.returnCode;
        if (c.returnCode == 0) {
          const std::uint16_t revision[4] = {20, 100, 0, 0};
          // Fills majorRevision and the three 16-bit values after it in one copy, eight bytes in
          // all, which discovery prints as 20.100.0.0. This relies on the four fields being
          // adjacent.
          std::memcpy(bytes + offsetof(CSMIDriverInfoBuffer, majorRevision), revision, sizeof revision);
        }
      } else {
        // Other requests succeed without any data, so the adapter is found whichever return code
        // the driver information gets.
        header.returnCode = 0;
      }
      return 0;
    };
    qmvlk_test::ScopedPort scoped(port);
    Common::list<std::string> controllers, adapters, third, fourth;
    Discovery::StorageAdapterDiscoveryPredicate acceptAll;
    DiscoverStorageAdapters(controllers, adapters, third, fourth, acceptAll);
    // One entry shows that the failing driver information does not cost the adapter its place in
    // the list. It also guards the begin() below.
    ASSERT_EQ(adapters.size(), 1u);
    AddressFields fields;
    ParseDeviceAddress(*adapters.begin(), fields);
    EXPECT_EQ(fields[kFieldNodePath], "/dev/mpt2ctl:0");
    EXPECT_EQ(fields[kFieldDriverVersion2], c.expected);
  }
}

}  // namespace
}  // namespace Core::SysMod
