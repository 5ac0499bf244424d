// The entry points on the roads through host bus adapters, aacraid
// adapters and the NVMe driver, against the simulated machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/command_log.h"
#include "sim_topology_fixture.h"
#include "sysmod/adapter_discovery.h"
#include "sysmod/device_address.h"
#include "sysmod/entry_points.h"
#include "sysmod/logical_device_discovery.h"
#include "sysmod/physical_device_discovery.h"
#include "sysmod/storage_adapter_predicate.h"

namespace Core::SysMod {
namespace {

namespace Cmd = Interface::SysMod::Command;

// The transport mode has to suit the node and the protocol address: these tests pair "2" with
// /dev/mpt2ctl and "CSMI:", "1" with /dev/aac0 and "SCSI:" or "KVSI:", and "5" with /dev/nvme0 and
// no protocol address. The second address is used for aacraid, where it names the adapter itself.
std::string Address(const std::string& node, const std::string& mode, const std::string& protocol,
                    const std::string& second = "", const std::string& kind = kKindPhysicalDrive) {
  AddressFields fields;
  fields[kFieldNodePath] = node;
  fields[kFieldTransportMode] = mode;
  fields[kFieldProtocolAddress] = protocol;
  fields[kFieldSecondAddress] = second;
  fields[kFieldDeviceKind] = kind;
  return JoinDeviceAddress(fields);
}

// Owns the command, data and sense memory that the request points into. A copy's request would
// still point at the first object's buffers, so an object is built where it is used and its
// vectors must not be resized afterwards.
struct Scsi {
  std::vector<std::uint8_t> cdb;
  std::uint32_t direction;
  std::vector<std::uint8_t> data;
  // Starts at zero, so a command that returns no sense data reads as sense key 0.
  std::uint8_t sense[32] = {};
  Cmd::SCSIRequest request{};

  Scsi(std::vector<std::uint8_t> c, std::uint32_t d, std::size_t length) : cdb(std::move(c)), direction(d), data(length) {
    request.direction = direction;
    request.cdb = cdb.data();
    request.cdbLength = static_cast<std::uint8_t>(cdb.size());
    // A command without data carries a null buffer and length 0, because data() of an empty vector
    // is not guaranteed to be null.
    request.buffer = data.empty() ? nullptr : data.data();
    request.length = static_cast<std::uint32_t>(data.size());
    request.sense = sense;
    request.senseLength = sizeof sense;
  }
  // Takes the bytes as they are, without trimming. The range at to at + n must lie within the
  // data, as nothing checks it.
  std::string Text(std::size_t at, std::size_t n) const { return std::string(data.begin() + at, data.begin() + at + n); }
};

class AdapterPathsTest : public qmvlk_test::SimTopologyTest {
 protected:
  void SetUp() override { LoadBundled("hba-and-aacraid.json"); }
};

TEST_F(AdapterPathsTest, ScsiThroughTheHostBusAdapter) {
  const std::string drive = Address("/dev/mpt2ctl:0", "2", "CSMI:5:5000C50000000202");
  // The out-of-range read asks for one block at 0x1000, which is 4096 and the first block past the
  // last one, 4095. It and the unknown opcode expect status 2, CHECK CONDITION, with sense key 5,
  // ILLEGAL REQUEST.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> cdb;
    std::uint32_t direction;
    std::size_t length;
    std::uint8_t scsiStatus;
    std::uint8_t senseKey;
  } cases[] = {
      {"inquiry", {0x12, 0, 0, 0, 96, 0}, Cmd::kDirectionIn, 96, 0, 0},
      {"read capacity", {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Cmd::kDirectionIn, 8, 0, 0},
      {"read beyond the end", {0x28, 0, 0, 0, 0x10, 0, 0, 0, 1, 0}, Cmd::kDirectionIn, 512, 2, 5},
      {"unknown opcode", {0xC9, 0, 0, 0, 0, 0}, Cmd::kDirectionNone, 0, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scsi s(c.cdb, c.direction, c.length);
    // True means that the command was carried to the drive and answered. A refusal by the drive
    // still returns true and has to be read from scsiStatus and the sense data.
    ASSERT_TRUE(SendSCSIRequest(drive, &s.request));
    EXPECT_EQ(s.request.scsiStatus, c.scsiStatus);
    // In fixed-format sense data the key is the low four bits of byte 2; the upper bits are flags.
    EXPECT_EQ(s.sense[2] & 0x0F, c.senseKey);
    if (std::string(c.name) == "inquiry") {
      // The product identification of standard INQUIRY data starts at byte 16.
      EXPECT_EQ(s.Text(16, 10), "CX-SAS-600");
    }
    if (std::string(c.name) == "read capacity") {
      EXPECT_EQ(s.data[2], 0x0F);  // 4096 blocks: the last is 0x0FFF
    }
  }

  // What is written comes back.
  Scsi write({0x2A, 0, 0, 0, 0, 7, 0, 0, 1, 0}, Cmd::kDirectionOut, 512);
  // Fills the vector in place, since the request already holds its address.
  std::memset(write.data.data(), 0xC3, 512);
  ASSERT_TRUE(SendSCSIRequest(drive, &write.request));
  Scsi read({0x28, 0, 0, 0, 0, 7, 0, 0, 1, 0}, Cmd::kDirectionIn, 512);
  ASSERT_TRUE(SendSCSIRequest(drive, &read.request));
  // The read buffer started as zeros, so the pattern in its last byte shows that the transfer
  // reached the end of the block.
  EXPECT_EQ(read.data[511], 0xC3);

  // A SAS address with no device behind it fails with a reason.
  Scsi lost({0x00, 0, 0, 0, 0, 0}, Cmd::kDirectionNone, 0);
  EXPECT_FALSE(SendSCSIRequest(Address("/dev/mpt2ctl:0", "2", "CSMI:1:5000C500000009FF"), &lost.request));
  // The three fields start at zero in the value-initialized request, so a nonzero one was set by
  // the call. Which of them carries the reason is left open.
  EXPECT_TRUE(lost.request.lowLevelStatus != 0 || lost.request.commandStatus != 0 || lost.request.scsiStatus != 0);
}

TEST_F(AdapterPathsTest, AtaThroughTheHostBusAdapter) {
  std::vector<std::uint8_t> identify(512, 0);
  Cmd::ATARequest request{};
  request.direction = Cmd::kDirectionIn;
  // 0xEC is IDENTIFY DEVICE, which returns one 512-byte block.
  request.command = 0xEC;
  request.buffer = identify.data();
  request.length = 512;
  ASSERT_TRUE(SendATARequest(Address("/dev/mpt2ctl:0", "2", "CSMI:4:5000C50000000201"), &request));
  EXPECT_EQ(request.outStatus, 0x50);
  EXPECT_EQ(request.outResponseCode, 0x72);
  // The model number starts at word 27, byte 54, and each 16-bit word holds its two characters
  // swapped. The 'C' therefore sits at 55 and the 'O' at 54.
  EXPECT_EQ(identify[55], 'C');  // "CORVEX ..." in ATA byte order
  EXPECT_EQ(identify[54], 'O');

  Cmd::ATARequest rejected{};
  rejected.direction = Cmd::kDirectionNone;
  rejected.command = 0xE7;
  // Unlike a SCSI refusal, an ATA command that the drive aborts makes the call return false. The
  // registers are filled all the same: error 0x04 is the abort bit, and status 0x51 is the earlier
  // 0x50 with the error bit added.
  EXPECT_FALSE(SendATARequest(Address("/dev/mpt2ctl:0", "2", "CSMI:4:5000C50000000201"), &rejected));
  EXPECT_EQ(rejected.outError, 0x04);
  EXPECT_EQ(rejected.outStatus, 0x51);
}

TEST_F(AdapterPathsTest, ScsiThroughTheAacraidAdapter) {
  // Both addresses share the second address SCSI:0:1:0, the adapter's own, and differ in how the
  // device is reached. The different serial numbers prove that each command went to its own drive.
  struct Case {
    const char* name;
    std::string address;
    const char* serial;
  } cases[] = {
      {"on a channel", Address("/dev/aac0", "1", "SCSI:1:0:0", "SCSI:0:1:0"), "CVXA0001"},
      {"behind the controller", Address("/dev/aac0", "1", "KVSI:0000004000000000", "SCSI:0:1:0"), "CVXA0002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // INQUIRY with the vital product data bit set and page 0x80, the unit serial number. The
    // allocation length 0x0040 equals the 64-byte buffer.
    Scsi s({0x12, 0x01, 0x80, 0x00, 0x40, 0x00}, Cmd::kDirectionIn, 64);
    ASSERT_TRUE(SendSCSIRequest(c.address, &s.request));
    EXPECT_EQ(s.request.scsiStatus, 0);
    // The serial number follows the page's four-byte header.
    EXPECT_EQ(s.Text(4, 8), c.serial);
  }
  // A device behind the controller that refuses: its own CHECK CONDITION
  // comes back, not the GOOD of the adapter that carried the request.
  Scsi missing({0x12, 0, 0, 0, 36, 0}, Cmd::kDirectionIn, 36);
  ASSERT_TRUE(SendSCSIRequest(Address("/dev/aac0", "1", "KVSI:0000009900000000", "SCSI:0:1:0"), &missing.request));
  EXPECT_EQ(missing.request.scsiStatus, 2);
  EXPECT_EQ(missing.sense[2] & 0x0F, 5);
}

TEST_F(AdapterPathsTest, SmpThroughTheAacraidAdapter) {
  std::uint8_t buffer[1016] = {};
  Cmd::SMPRequest request{};
  // Most significant byte first: this is the SAS address 500605B000DD0000.
  const std::uint8_t sas[8] = {0x50, 0x06, 0x05, 0xB0, 0x00, 0xDD, 0x00, 0x00};
  std::memcpy(request.sasAddress, sas, 8);
  request.frameType = 0x40;
  request.function = 0x00;
  request.buffer = buffer;
  request.responseBufferLength = sizeof buffer;
  ASSERT_TRUE(SendSMPRequest(Address("/dev/aac0", "1", "KVSI:0000000000000000", "SCSI:0:1:0", kKindExpander),
                             &request));
  // The frame type goes in as 0x40, an SMP request, and is overwritten with the reply's 0x41, an
  // SMP response.
  EXPECT_EQ(request.frameType, 0x41);
  EXPECT_EQ(request.functionResult, 0);
  // Byte 9 of a REPORT GENERAL response is the number of phys. The buffer starts after the
  // four-byte frame header, hence the subtraction.
  EXPECT_EQ(buffer[9 - 4], 12);
  EXPECT_EQ(request.status, 0u);

  // The same call through the host bus adapter is refused, and the nonzero status must come from
  // the call because the request starts zeroed.
  Cmd::SMPRequest elsewhere{};
  EXPECT_FALSE(SendSMPRequest(Address("/dev/mpt2ctl:0", "2", "CSMI:0:500605B000EE0000", "", kKindExpander),
                              &elsewhere));
  EXPECT_NE(elsewhere.status, 0u);
}

TEST_F(AdapterPathsTest, NvmeAndDeviceRequests) {
  // Filled with 0x55 so that untouched memory cannot pass for an answer.
  std::vector<std::uint8_t> identify(4096, 0x55);
  Cmd::NVMERequest request{};
  request.command.opcode = 0x06;
  // Selects the controller's own identify data, in which the serial number begins at byte 4.
  request.command.cdw10 = 1;
  request.command.addr = reinterpret_cast<std::uintptr_t>(identify.data());
  request.command.data_len = 4096;
  ASSERT_TRUE(SendNVMERequest(Address("/dev/nvme0", "5", ""), &request));
  EXPECT_EQ(std::string(identify.begin() + 4, identify.begin() + 12), "CVXN0001");
  // Only the opcode changes; the buffer and its length stay valid, so the failure is due to the
  // command alone.
  request.command.opcode = 0x7F;
  EXPECT_FALSE(SendNVMERequest(Address("/dev/nvme0", "5", ""), &request));

  unsigned char pause = 0, resume = 1;
  const std::string drive = Address("/dev/mpt2ctl:0", "2", "CSMI:0:5000C50000000101");
  EXPECT_TRUE(SendCSMIRequest(drive, &pause));
  EXPECT_TRUE(SendCSMIRequest(drive, &resume));
}

// The device request reaches the adapter only for an address "CSMI:", a
// controller number, ":" and a SAS address; any other form sends nothing
// and answers false.
TEST_F(AdapterPathsTest, DeviceRequestsGoOutOnlyOnTheCsmiAddressForm) {
  const struct {
    const char* protocol;
    // Serves both as the expected return value and as whether a record must appear in the command
    // log.
    bool sent;
  } cases[] = {
      {"CSMI:0:5000C50000000101", true},
      {"CSMI:5000C50000000101", false},   // no second colon
      {"CSMI::5000C50000000101", false},  // no controller number
      {"CSMI:x:5000C50000000101", false},  // a controller number not decimal
      {"CSMI:0:5000C500", false},          // a SAS address short of 16 digits
      {"CSMI:0:5000C5000000010G", false},  // a SAS address not hexadecimal
      {"CSMI5000C50000000101", false},
      {"KVSI:5000C50000000101", false},
  };
  const std::string log = m_directory + "/commands.log";
  for (const auto& c : cases) {
    // Removing the old log before each case makes the line count belong to this request alone.
    std::remove(log.c_str());
    Sim::SetCommandLogPath(log);
    unsigned char pause = 1;
    EXPECT_EQ(SendCSMIRequest(Address("/dev/mpt2ctl:0", "2", c.protocol), &pause), c.sent) << c.protocol;
    Sim::SetCommandLogPath("");
    std::ifstream in(log);
    std::vector<std::string> lines;
    // If nothing was logged and the file does not exist, the first read fails and the list stays
    // empty, the same as for an empty file.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (c.sent) {
      ASSERT_EQ(lines.size(), 1u) << c.protocol;
      EXPECT_EQ(nlohmann::json::parse(lines[0])["csmi"], "CC770031");
    } else {
      EXPECT_TRUE(lines.empty()) << c.protocol;
    }
  }
}

TEST_F(AdapterPathsTest, AdaptersAreFoundWithTheirIdentityAndTheirDevicesListed) {
  Common::list<std::string> controllers, hostBusAdapters, third, fourth;
  Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate acceptAll;
  DiscoverStorageAdapters(controllers, hostBusAdapters, third, fourth, acceptAll);

  std::vector<AddressFields> aacraid;
  for (const std::string& address : controllers) {
    AddressFields fields;
    ParseDeviceAddress(address, fields);
    // The controllers list is not limited to one driver, so the aacraid adapters are picked out by
    // driver name.
    if (fields[kFieldDriverName] == "AACRAID") aacraid.push_back(fields);
  }
  ASSERT_EQ(aacraid.size(), 1u);
  EXPECT_EQ(aacraid[0][kFieldNodePath], "/dev/aac0");
  EXPECT_EQ(aacraid[0][kFieldTransportMode], "1");
  EXPECT_EQ(aacraid[0][kFieldProtocolAddress], "SCSI:0:1:0");
  // The line break at the end is part of the expected value: this version text is kept as it was
  // read, not trimmed.
  EXPECT_EQ(aacraid[0][kFieldDriverVersion2], "7.2.0.50983\n");

  ASSERT_EQ(hostBusAdapters.size(), 1u);
  AddressFields hba;
  ParseDeviceAddress(*hostBusAdapters.begin(), hba);
  EXPECT_EQ(hba[kFieldNodePath], "/dev/mpt2ctl:0");
  EXPECT_EQ(hba[kFieldDeviceKind], kKindCsmiHba);
  EXPECT_EQ(hba[kFieldSerialNumber], "CVXHBA00001");
  EXPECT_EQ(hba[kFieldAdapterSlot], "S:3");
  EXPECT_EQ(hba[kFieldFirmwareVersion], "1.2-3.4");
  EXPECT_EQ(hba[kFieldDriverVersion2], "20.100.0.0");
  // Domain 0000, bus 0A, device 00, function 01.
  EXPECT_EQ(hba[kFieldPciLocation], "00000A0001");

  DeviceAddressLists devices;
  // The return value counts the devices of all kinds together: 5 drives, 2 expanders and 1 SEP
  // make 8.
  EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(*hostBusAdapters.begin(), devices), 8u);
  EXPECT_EQ(devices[kKindCodePhysicalDrive].size(), 5u);
  EXPECT_EQ(devices[kKindCodeExpander].size(), 2u);
  EXPECT_EQ(devices[kKindCodeSep].size(), 1u);
}

TEST_F(AdapterPathsTest, TheAacraidAdaptersLogicalReportListsItsVolumes) {
  Common::list<std::string> controllers, hostBusAdapters, third, fourth;
  Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate acceptAll;
  DiscoverStorageAdapters(controllers, hostBusAdapters, third, fourth, acceptAll);
  std::string adapter;
  for (const std::string& address : controllers) {
    AddressFields fields;
    ParseDeviceAddress(address, fields);
    if (fields[kFieldDriverName] == "AACRAID") adapter = address;
  }
  ASSERT_FALSE(adapter.empty());

  // Through an aacraid adapter the report goes out as 0xC4.
  Common::list<std::string> external;
  LogicalDriveAddresses local;
  // The whole address string found above is the input, and the count covers the one volume, which
  // lands in the local map and not in the external list.
  EXPECT_EQ(DiscoverLogicalDevices(adapter, external, local), 1u);
  EXPECT_TRUE(external.empty());
  ASSERT_EQ(local.size(), 1u);
  AddressFields volume;
  ParseDeviceAddress(local.begin()->second, volume);
  EXPECT_EQ(local.begin()->first, 0);
  // The volume has its own address behind the controller, while the second address is the
  // adapter's. ScsiThroughTheAacraidAdapter sends its second INQUIRY to this same pair.
  EXPECT_EQ(volume[kFieldProtocolAddress], "KVSI:0000004000000000");
  EXPECT_EQ(volume[kFieldSecondAddress], "SCSI:0:1:0");
  EXPECT_EQ(volume[kFieldLogicalDeviceId], "600508B1001C0A2B3C4D5E6F70819203");
  EXPECT_EQ(volume[kFieldDeviceKind], kKindLocalLogicalDevice);
}

TEST_F(AdapterPathsTest, ControllerNumbersTheDriverRefusesGiveNoAdapter) {
  // This driver answers every controller number, those it lacks with a
  // failing return code in a successful ioctl.
  std::ifstream in(BundledTopology("hba-and-aacraid.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  // One added key changes the driver's behaviour; the rest is the bundled machine that SetUp
  // loaded, which is then replaced by this topology.
  topology["csmiUnknownControllerReturnCode"] = 0x2002;
  std::ofstream(TopologyPath()) << topology.dump();
  std::string error;
  ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;

  Common::list<std::string> controllers, hostBusAdapters, third, fourth;
  Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate acceptAll;
  DiscoverStorageAdapters(controllers, hostBusAdapters, third, fourth, acceptAll);
  // Judging by the ioctl result alone would add an adapter for each refused number, so a single
  // entry shows that the return code is checked as well.
  ASSERT_EQ(hostBusAdapters.size(), 1u);
  AddressFields hba;
  ParseDeviceAddress(*hostBusAdapters.begin(), hba);
  EXPECT_EQ(hba[kFieldNodePath], "/dev/mpt2ctl:0");
}

}  // namespace
}  // namespace Core::SysMod
