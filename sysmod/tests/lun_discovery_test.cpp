// The logical and physical device enumerations against a controller whose
// LUN report answers are scripted, so that short, inflated and odd replies
// can be shown.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "fake_port.h"
#include "sysmod/device_address.h"
#include "sysmod/driver_records.h"
#include "sysmod/logical_device_discovery.h"
#include "sysmod/lun_report.h"
#include "sysmod/physical_device_discovery.h"

namespace Core::SysMod {
namespace {

using qmvlk_test::FakePort;
using qmvlk_test::ScopedPort;
using Entry = std::vector<std::uint8_t>;

// The whole address a device of the test controller is listed under; a
// logical device gives its identifier too.
std::string ExpectedAddress(const char* protocol, const char* kind, const char* number, const char* id = nullptr) {
  AddressFields f;
  f[kFieldAdapterKey] = "qmra0";
  f[kFieldNodePath] = "/dev/qmra0";
  f[kFieldTransportMode] = "0";
  f[kFieldProtocolAddress] = protocol;
  f[kFieldSecondAddress] = kControllerSelfAddress;
  f[kFieldDeviceKind] = kind;
  f[kFieldDeviceNumber] = number;
  if (id != nullptr) f[kFieldLogicalDeviceId] = id;
  return JoinDeviceAddress(f);
}

// Answers the n-th report request with header list length lengths[n] and
// the given entries (as far as the buffer reaches).
class ScriptedReports {
 public:
  ScriptedReports() : m_port(std::make_shared<FakePort>()), m_scoped(m_port) {
    m_port->onIoctl = [this](unsigned long request, void* arg) {
      if (request != ZRDRV_PASSTHRU && request != ZRDRV_BIG_PASSTHRU) return -ENOTTY;
      // Both records begin alike; only where the buffer is told differs.
      auto* record = static_cast<ZrdrvPassThruNative*>(arg);
      std::uint8_t* buffer = reinterpret_cast<std::uint8_t*>(record->buffer);
      std::size_t size = record->bufferSize;
      if (request == ZRDRV_BIG_PASSTHRU) {
        auto* big = static_cast<ZrdrvBigPassThruNative*>(arg);
        buffer = reinterpret_cast<std::uint8_t*>(big->buffer);
        size = big->bufferSize;
      }
      cdbs.emplace_back(record->head.cdb, record->head.cdb + record->head.cdbLength);
      std::vector<std::uint8_t> reply(8, 0);
      const std::uint32_t length = calls < lengths.size() ? lengths[calls] : 0;
      for (int i = 0; i < 4; ++i) reply[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
      reply[4] = record->head.cdb[1];
      if (calls > 0)
        for (const Entry& e : entries) reply.insert(reply.end(), e.begin(), e.end());
      // A refused request carries its status and no data.
      const std::uint8_t status = calls < statuses.size() ? statuses[calls] : 0;
      const std::uint16_t commandStatus = calls < commandStatuses.size() ? commandStatuses[calls] : 0;
      if (status != 0 || commandStatus != 0) {
        record->head.scsiStatus = status;
        record->head.commandStatus = commandStatus;
        ++calls;
        return 0;
      }
      ++calls;
      // A request of no bytes (a wrapped length) may come with no buffer.
      if (const std::size_t copied = std::min(reply.size(), size); copied != 0) std::memcpy(buffer, reply.data(), copied);
      return 0;
    };
  }

  std::vector<std::uint32_t> lengths;
  std::vector<std::uint8_t> statuses;  // the SCSI status of the n-th request; 0 GOOD
  std::vector<std::uint16_t> commandStatuses;  // its command status; 0 good
  std::vector<Entry> entries;
  std::vector<std::vector<std::uint8_t>> cdbs;
  std::size_t calls = 0;

 private:
  std::shared_ptr<FakePort> m_port;
  ScopedPort m_scoped;
};

std::string Controller(const std::string& mode = "0", const std::string& boardId = "1E5C4001") {
  AddressFields f;
  f[kFieldBoardId] = boardId;
  f[kFieldAdapterKey] = "qmra0";
  f[kFieldNodePath] = "/dev/qmra0";
  f[kFieldTransportMode] = mode;
  f[kFieldProtocolAddress] = kControllerSelfAddress;
  f[kFieldDeviceKind] = kKindArrayController;
  return JoinDeviceAddress(f);
}

Entry LogicalEntry(std::uint16_t unit, bool external = false) {
  Entry e(24, 0);
  e[0] = static_cast<std::uint8_t>(unit);
  e[1] = static_cast<std::uint8_t>(unit >> 8);
  e[3] = 0x40;
  e[4] = external ? 1 : 0;
  for (int i = 0; i < 16; ++i) e[8 + i] = static_cast<std::uint8_t>(i);
  return e;
}

Entry PhysicalEntry(std::uint8_t type, std::uint8_t bus, std::uint8_t target, std::uint8_t unit = 0,
                    std::uint8_t flags = 0) {
  Entry e(24, 0);
  e[0] = 0x33;
  e[3] = unit;
  e[6] = target;
  e[7] = bus;
  e[16] = type;
  e[17] = flags;
  return e;
}

std::string Field(const std::string& address, std::size_t field) {
  AddressFields f;
  ParseDeviceAddress(address, f);
  return f[field];
}

TEST(LogicalDeviceDiscovery, ListsLocalAndExternalUnits) {
  ScriptedReports script;
  script.entries = {LogicalEntry(0), LogicalEntry(3, true), LogicalEntry(1)};
  script.lengths = {72, 72};
  Common::list<std::string> external;
  LogicalDriveAddresses local;
  EXPECT_EQ(DiscoverLogicalDevices(Controller(), external, local), 3u);
  ASSERT_EQ(script.cdbs.size(), 2u);
  EXPECT_EQ(script.cdbs[0], (std::vector<std::uint8_t>{0xC2, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}));
  EXPECT_EQ(script.cdbs[1][9], 80);
  ASSERT_EQ(local.size(), 2u);
  const std::string& ld0 = local[0];
  EXPECT_EQ(Field(ld0, kFieldProtocolAddress), "KVSI:0000004000000000");
  EXPECT_EQ(Field(ld0, kFieldSecondAddress), kControllerSelfAddress);
  EXPECT_EQ(Field(ld0, kFieldLogicalDeviceId), "000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(Field(ld0, kFieldDeviceKind), kKindLocalLogicalDevice);
  ASSERT_EQ(external.size(), 1u);
  EXPECT_EQ(Field(*external.begin(), kFieldDeviceNumber), "3");
  EXPECT_EQ(Field(*external.begin(), kFieldDeviceKind), kKindExternalLogicalDevice);
}

TEST(LogicalDeviceDiscovery, EachUnitGetsAWholeAddressOfItsOwn) {
  ScriptedReports script;
  Entry second = LogicalEntry(0x0102, true);
  for (int i = 0; i < 16; ++i) second[8 + i] = static_cast<std::uint8_t>(0xF0 - i);
  script.entries = {LogicalEntry(7), second, LogicalEntry(2)};
  script.lengths = {72, 72};
  Common::list<std::string> external;
  LogicalDriveAddresses local;
  ASSERT_EQ(DiscoverLogicalDevices(Controller(), external, local), 3u);
  const char* counting = "000102030405060708090A0B0C0D0E0F";
  ASSERT_EQ(local.size(), 2u);
  ASSERT_EQ(external.size(), 1u);
  EXPECT_EQ(local[7], ExpectedAddress("KVSI:0700004000000000", kKindLocalLogicalDevice, "7", counting));
  EXPECT_EQ(*external.begin(), ExpectedAddress("KVSI:0201004001000000", kKindExternalLogicalDevice, "258",
                                        "F0EFEEEDECEBEAE9E8E7E6E5E4E3E2E1"));
  EXPECT_EQ(local[2], ExpectedAddress("KVSI:0200004000000000", kKindLocalLogicalDevice, "2", counting));
}

TEST(LogicalDeviceDiscovery, ExternalIdentifierIsWordSwappedOnlyBehindTheSpecialBoard) {
  ScriptedReports script;
  script.entries = {LogicalEntry(0, true), LogicalEntry(1)};
  script.lengths = {48, 48, 48, 48};
  Common::list<std::string> external;
  LogicalDriveAddresses local;
  DiscoverLogicalDevices(Controller("0", kWordSwappedIdBoardId), external, local);
  EXPECT_EQ(Field(*external.begin(), kFieldLogicalDeviceId), "03020100070605040B0A09080F0E0D0C");
  EXPECT_EQ(Field(local[1], kFieldLogicalDeviceId), "000102030405060708090A0B0C0D0E0F");
  DiscoverLogicalDevices(Controller(), external, local);
  EXPECT_EQ(Field(*external.begin(), kFieldLogicalDeviceId), "000102030405060708090A0B0C0D0E0F");
}

// The device's lengths bound the entries read: the first reply's length,
// the second's and the buffer's; all-zero entries are no units.
TEST(LogicalDeviceDiscovery, ShortOrOddRepliesYieldOnlyWhatTheDeviceSent) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> lengths;
    std::vector<Entry> entries;
    std::uint32_t count;
    std::size_t sends;
  };
  const Case cases[] = {
      {"empty report, one send", {0}, {}, 0, 1},
      {"50 bytes: two entries", {50, 50}, {LogicalEntry(4), LogicalEntry(5)}, 2, 2},
      // The second reply lists one entry of the two announced: the zero
      // tail must not stand in for logical drive 0.
      {"shrunk between replies", {48, 24}, {LogicalEntry(0)}, 1, 2},
      {"zero-filled tail", {72, 72}, {LogicalEntry(0)}, 1, 2},
      {"inflated second length", {24, 0xFFFFFFF0u}, {LogicalEntry(0), LogicalEntry(9)}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedReports script;
    script.lengths = c.lengths;
    script.entries = c.entries;
    Common::list<std::string> external;
    LogicalDriveAddresses local;
    EXPECT_EQ(DiscoverLogicalDevices(Controller(), external, local), c.count);
    EXPECT_EQ(script.calls, c.sends);
    EXPECT_EQ(local.size(), c.count);
    for (const auto& entry : local) EXPECT_EQ(Field(entry.second, kFieldProtocolAddress).size(), 21u);
    if (c.count > 0 && c.entries[0][0] == 0) {
      EXPECT_EQ(Field(local[0], kFieldProtocolAddress), "KVSI:0000004000000000");
    }
  }
}

// The allocation length of a CDB (bytes 6-9, big-endian).
std::uint32_t AskedLength(const std::vector<std::uint8_t>& cdb) {
  return (static_cast<std::uint32_t>(cdb[6]) << 24) | (cdb[7] << 16) | (cdb[8] << 8) | cdb[9];
}

// A list length near 4 GiB is cut to the longest list read: the second
// request asks for that and the header, and the units its reply lists are
// found.
TEST(LogicalDeviceDiscovery, AListLengthNear4GiBIsCutToTheLongestList) {
  ScriptedReports script;
  script.lengths = {0xFFFFFFFFu, 24};
  script.entries = {LogicalEntry(2)};
  Common::list<std::string> external;
  LogicalDriveAddresses local;
  EXPECT_EQ(DiscoverLogicalDevices(Controller(), external, local), 1u);
  ASSERT_EQ(script.cdbs.size(), 2u);
  EXPECT_EQ(AskedLength(script.cdbs[1]), kMaxLunReportListLength + 8);
}

TEST(LogicalDeviceDiscovery, BuildersSendNothing) {
  ScriptedReports script;
  LogicalDriveAddresses local;
  EXPECT_TRUE(DiscoverLocalLogicalDrives(Controller(), 5, local));
  EXPECT_FALSE(DiscoverLocalLogicalDrives(Controller(), 5, local));
  EXPECT_EQ(Field(local[5], kFieldProtocolAddress), "BMIC:5");

  Common::list<std::string> addresses;
  EXPECT_TRUE(MakeControllerAddress(Controller(), 12, 0, addresses));
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(Field(*addresses.begin(), kFieldProtocolAddress), kControllerSelfAddress);
  EXPECT_EQ(Field(*addresses.begin(), kFieldDeviceNumber), "12");
  EXPECT_EQ(Field(*addresses.begin(), kFieldDeviceKind), "");
  for (const char* kind : {kKindExternalArrayController, ""}) {
    AddressFields f;
    f[kFieldDeviceKind] = kind;
    EXPECT_FALSE(MakeControllerAddress(JoinDeviceAddress(f), 1, 0, addresses));
  }
  EXPECT_EQ(addresses.size(), 1u);
  EXPECT_EQ(script.calls, 0u);
}

TEST(PhysicalDeviceDiscovery, ClassifiesEntriesByDeviceType) {
  struct Case {
    Entry entry;
    std::uint16_t code;
    const char* kind;
    const char* number;
  };
  const Case cases[] = {
      {PhysicalEntry(1, 1, 5), 0, kKindPhysicalDrive, "5"},
      {PhysicalEntry(2, 2, 0), 0, kKindPhysicalDrive, "256"},
      {PhysicalEntry(1, 1, 6, 0, 1), 1, kKindTapeDrive, "6"},
      {PhysicalEntry(5, 1, 7), 5, kKindExpander, "7"},
      {PhysicalEntry(6, 1, 8), 6, kKindSep, "8"},
      {PhysicalEntry(7, 1, 9, 0x05), 7, kKindExternalArrayController, "51"},  // LUN byte 0, whatever its unit
      {PhysicalEntry(3, 1, 10), 3, kKindUnknown, "10"},
      {PhysicalEntry(1, 0, 4), 0, kKindPhysicalDrive, "65284"},
      // Device type 0 goes to the list that also holds the physical drives,
      // an entry of zeros alike (bus 0, target 0).
      {PhysicalEntry(0, 1, 11), 0, kKindUnknown, "11"},
      {Entry(24, 0), 0, kKindUnknown, "65280"},
  };
  for (const Case& c : cases) {
    ScriptedReports script;
    script.lengths = {24, 24};
    script.entries = {c.entry};
    DeviceAddressLists result;
    ASSERT_EQ(DiscoverUnmaskedPhysicalDevices(Controller(), result), 1u) << c.kind;
    EXPECT_EQ(script.cdbs[0][0], 0xC3);
    EXPECT_EQ(script.cdbs[0][1], 2);
    ASSERT_EQ(result[c.code].size(), 1u) << c.kind;
    const std::string& address = *result[c.code].begin();
    EXPECT_EQ(Field(address, kFieldDeviceKind), c.kind);
    EXPECT_EQ(Field(address, kFieldDeviceNumber), c.number) << c.kind;
    EXPECT_EQ(Field(address, kFieldSecondAddress), kControllerSelfAddress);
  }
}

TEST(PhysicalDeviceDiscovery, EachEntryGetsAWholeAddressOfItsOwn) {
  ScriptedReports script;
  script.lengths = {72, 72};
  Entry sep = PhysicalEntry(6, 1, 0xAB);
  sep[1] = 0xCD;
  sep[5] = 0xEF;
  script.entries = {PhysicalEntry(1, 1, 3), sep, PhysicalEntry(1, 2, 4)};
  DeviceAddressLists result;
  ASSERT_EQ(DiscoverUnmaskedPhysicalDevices(Controller(), result), 3u);
  ASSERT_EQ(result[0].size(), 2u);
  ASSERT_EQ(result[6].size(), 1u);
  EXPECT_EQ(*result[0].begin(), ExpectedAddress("KVSI:3300000000000301", kKindPhysicalDrive, "3"));
  EXPECT_EQ(*std::next(result[0].begin()), ExpectedAddress("KVSI:3300000000000402", kKindPhysicalDrive, "260"));
  EXPECT_EQ(*result[6].begin(), ExpectedAddress("KVSI:33CD000000EFAB01", kKindSep, "171"));
}

TEST(PhysicalDeviceDiscovery, LaterUnitsAndAShortSecondListGetNoAddress) {
  ScriptedReports script;
  // A drive's second unit, then a drive, then what a short second reply
  // leaves unlisted: zeros, not read as entries.
  script.lengths = {96, 48};
  script.entries = {PhysicalEntry(1, 1, 1, 0x01), PhysicalEntry(1, 1, 2)};
  DeviceAddressLists result;
  EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(Controller(), result), 1u);
  EXPECT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].size(), 1u);
  EXPECT_EQ(Field(*result[0].begin(), kFieldDeviceNumber), "2");
}

// The second request asks for the announced length + 8, the length cut to
// the longest list read (8192 entries): a length near 4 GiB would ask for
// a buffer that large, and one of 0xFFFFFFF8 or more would wrap the 32-bit
// allocation length. No entry is read past the buffer.
TEST(PhysicalDeviceDiscovery, TheAnnouncedLengthIsAskedForCutToTheLongestList) {
  constexpr std::uint32_t kLongest = 8192 * 24;
  const struct {
    std::uint32_t announced;
    std::uint32_t asked;
    std::uint32_t count;
  } cases[] = {
      {0xFFFFFFF8u, kLongest + 8, 8192},
      {0xFFFFFFFFu, kLongest + 8, 8192},
      {0xFFFFFF00u, kLongest + 8, 8192},
      {kLongest + 24, kLongest + 8, 8192},
      {kLongest, kLongest + 8, 8192},
      {48, 56, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.announced);
    ScriptedReports script;
    script.lengths = {c.announced, c.announced};
    script.entries.assign(8193, PhysicalEntry(1, 1, 5));
    DeviceAddressLists result;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(Controller(), result), c.count);
    ASSERT_EQ(script.cdbs.size(), 2u);
    EXPECT_EQ(AskedLength(script.cdbs[1]), c.asked);
    EXPECT_EQ(result[0].size(), c.count);
  }
}

// A report the controller refuses (CHECK CONDITION, or a command status)
// lists nothing, as an empty one does, and is told apart from it as a
// failure.
TEST(PhysicalDeviceDiscovery, AFailedReportYieldsNothingAndIsToldApart) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> statuses;
    std::vector<std::uint16_t> commandStatuses;
    std::vector<std::uint32_t> lengths;
    std::uint32_t count;
    bool failed;
  };
  const Case cases[] = {
      {"header check condition", {2}, {}, {24, 24}, 0, true},
      {"list check condition", {0, 2}, {}, {24, 24}, 0, true},
      {"header command status", {}, {4}, {24, 24}, 0, true},
      {"empty list", {}, {}, {0}, 0, false},
      {"one drive", {}, {}, {24, 24}, 1, false},
  };
  for (const Case& c : cases) {
    ScriptedReports script;
    script.statuses = c.statuses;
    script.commandStatuses = c.commandStatuses;
    script.lengths = c.lengths;
    script.entries = {PhysicalEntry(1, 1, 5)};
    DeviceAddressLists result;
    bool failed = !c.failed;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(Controller(), result, failed), c.count) << c.name;
    EXPECT_EQ(failed, c.failed) << c.name;
    EXPECT_EQ(result.empty(), c.count == 0) << c.name;
  }
}

TEST(PhysicalDeviceDiscovery, ReportThatDoesNotGoThroughYieldsNothing) {
  auto port = std::make_shared<FakePort>();
  ScopedPort scoped(port);
  port->openErrors["/dev/qmra0"] = ENOENT;
  DeviceAddressLists result;
  result[4].push_back("stale");
  bool failed = false;
  EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(Controller(), result, failed), 0u);
  EXPECT_TRUE(result.empty());
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace Core::SysMod
