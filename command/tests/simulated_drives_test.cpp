// The command classes against the drives, enclosure processor and NVMe
// drive of the simulated machine, reached through its host bus adapter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "command/ata_commands.h"
#include "command/concrete_devices.h"
#include "command/nvme_commands.h"
#include "command/scsi_block_commands.h"
#include "command/scsi_inquiry_commands.h"
#include "command/scsi_mode_log_commands.h"
#include "command/ses_commands.h"
#include "sim/simulated_platform.h"
#include "sysmod/device_address.h"
#include "sysmod/port/platform_port.h"

namespace {

using namespace Core::SysMod;

std::string CsmiAddress(const std::string& protocol) {
  AddressFields fields;
  fields[kFieldNodePath] = "/dev/mpt2ctl:0";
  fields[kFieldTransportMode] = std::string("2");  // g++ 12 misreads the one-character literal
  fields[kFieldProtocolAddress] = protocol;
  return JoinDeviceAddress(fields);
}

// Runs each test on its own scratch copy of the bundled topology, installed as the process-wide
// port. The devices are members and so are built before SetUp installs that port; they just hold
// addresses until a test sends something.
class SimulatedDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk_h12_cmd_XXXXXX";
    // mkdtemp writes the final name into the array it is given, so the pattern has to be a
    // writable local and not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_directory = pattern;
    const std::string copy = m_directory + "/topology.json";
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/hba-and-aacraid.json", copy);
    std::string error;
    auto port = Sim::SimulatedPort::Load(copy, error);
    ASSERT_NE(port, nullptr) << error;
    Interface::SysMod::Platform::Install(port);
  }
  void TearDown() override {
    Interface::SysMod::Platform::Install(nullptr);
    // With an error code argument remove_all reports a failure there instead of throwing out of
    // the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
  }
  std::string m_directory;
  ConcreteSCSIDevice m_sas{CsmiAddress("CSMI:0:5000C50000000101")};
  ConcreteSCSIDevice m_enclosure{CsmiAddress("CSMI:0:500605B000EE003E")};
};

TEST_F(SimulatedDrivesTest, IdentityAndCapacity) {
  std::uint8_t inquiry[ReportStandardInquiry::kLength] = {};
  ReportStandardInquiry standard(inquiry);
  ASSERT_TRUE(standard.Send(m_sas));
  // The product name starts at byte 16 of standard inquiry data. The comparison takes ten
  // characters and leaves out the padding that follows.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry) + 16, 10), "CX-SAS-600");

  std::uint8_t serial[VPDPage80::kLength] = {};
  VPDPage80 page80(serial);
  ASSERT_TRUE(page80.Send(m_sas));
  // Byte 3 of the page holds the length of the serial number and the text starts at byte 4, so the
  // length comes from the answer itself.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(serial) + 4, serial[3]), "CVXD0001");

  std::uint8_t volume[20] = {};
  VolumeIdentification identification(volume);
  EXPECT_TRUE(identification.Send(m_sas));
  EXPECT_EQ(volume[0], 0x60);
  EXPECT_EQ(volume[1], 0x50);  // the SAS address follows the NAA nibble

  std::uint8_t capacity[32] = {};
  const std::uint64_t lba = 0;
  SCSIReadCapacity16 readCapacity(lba, capacity);
  ASSERT_TRUE(readCapacity.Send(m_sas));
  std::uint64_t last = 0;
  std::uint32_t blockLength = 0;
  // Copied out as host integers without swapping. The fields are big-endian on the wire, so on a
  // little-endian host the command must have converted them in the buffer before Send returned.
  std::memcpy(&last, capacity, 8);
  std::memcpy(&blockLength, capacity + 8, 4);
  // This is the last address, not a count: 4095 means 4096 blocks, or 2 MiB at 512 bytes each.
  EXPECT_EQ(last, 4095u);
  EXPECT_EQ(blockLength, 512u);
}

TEST_F(SimulatedDrivesTest, BlocksModePagesAndLogPages) {
  // 1024 bytes at 512 per block cover blocks 100 and 101. The input starts as zeros, so a read
  // that moved nothing could not match.
  std::vector<std::uint8_t> out(1024, 0x6B), in(1024, 0);
  const std::uint64_t lba = 100;
  SCSIWrite16 write(lba, out.data(), 1024, 512);
  ASSERT_TRUE(write.Send(m_sas));
  SCSIRead16 read(lba, in.data(), 1024, 512);
  ASSERT_TRUE(read.Send(m_sas));
  EXPECT_EQ(in, out);

  // The first address past the end, since the last valid one is 4095. The drive must refuse it
  // with key 5 and ASC 0x21, the standard code for an address out of range.
  const std::uint32_t beyond = 4096;
  SCSIRead10 outside(beyond, in.data(), 512);
  EXPECT_FALSE(outside.Send(m_sas));
  EXPECT_EQ(outside.GetSenseKey(), 5);
  EXPECT_EQ(outside.GetASC(), 0x21);

  ModeSense10 modes;
  ASSERT_TRUE(modes.Send(m_sas));
  std::vector<int> codes;
  for (auto it = modes.Begin(); it != modes.End(); ++it) codes.push_back(it->first);
  EXPECT_EQ(codes, (std::vector<int>{0x08, 0x0A}));

  std::uint8_t bitmap[32] = {};
  ReadSupportedLogPages logPages(bitmap);
  ASSERT_TRUE(logPages.Send(m_sas));
  // Page n is bit n % 8 of byte n / 8. Page 0 is thus 0x01 in byte 0, page 0x0D is bit 5 of byte
  // 1, and page 0x2F is bit 7 of byte 5.
  EXPECT_EQ(bitmap[0], 0x01);
  EXPECT_EQ(bitmap[1], 0x20);  // 0x0D
  EXPECT_EQ(bitmap[5], 0x80);  // 0x2F
}

TEST_F(SimulatedDrivesTest, EnclosureVersions) {
  std::uint8_t configuration[1032] = {};
  ReadEnclosureConfigurationDiagnosticPage page1(configuration);
  ASSERT_TRUE(page1.Send(m_enclosure));
  EXPECT_EQ(page1.GetProductRevision(), "0102");

  std::uint8_t elements[1032] = {};
  ReadEnclosureSubcomponentVersions2 page7(elements);
  ASSERT_TRUE(page7.Send(m_enclosure));
  // Page 7 is parsed with the help of page 1, so the configuration must have been read into its
  // buffer beforehand. An element without a version gives an empty text.
  ASSERT_TRUE(page7.ParseVersions(configuration));
  EXPECT_EQ(page7.GetVersion(3), "(1) 1.34");
  EXPECT_EQ(page7.GetVersion(4), "(1) 2.01");
  EXPECT_EQ(page7.GetVersion(0), "");

  std::uint8_t buffer[164] = {};
  ReadEnclosureSubcomponentVersions vendor(buffer);
  ASSERT_TRUE(vendor.Send(m_enclosure));
  // This form needs no configuration page, and its numbering differs: the versions found at 3 and
  // 4 above are at 0 and 2 here.
  vendor.ParseVersions();
  EXPECT_EQ(vendor.GetVersion(0), "(1) 1.34");
  EXPECT_EQ(vendor.GetVersion(2), "(1) 2.01");

  // A drive is no enclosure processor.
  std::uint8_t refused[1032] = {};
  ReadEnclosureConfigurationDiagnosticPage notEnclosure(refused);
  EXPECT_FALSE(notEnclosure.Send(m_sas));
  EXPECT_EQ(notEnclosure.GetSenseKey(), 5);
}

TEST_F(SimulatedDrivesTest, AtaAndNvmeCommands) {
  ConcreteATADevice sata(CsmiAddress("CSMI:4:5000C50000000201"));
  ATAIdentify identify;
  ASSERT_TRUE(identify.Execute(sata));
  // Identify data keeps the model at byte 54 and the serial number at byte 20. Both are compared
  // as plain text, so their characters must already be in reading order within each 16-bit word.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify.GetData()) + 54, 18), "CORVEX CX-SATA-240");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify.GetData()) + 20, 8), "CVXD0004");
  EXPECT_FALSE(identify.HasError());

  ATAGetSanitizeStatus status;
  ASSERT_TRUE(status.Execute(sata));
  EXPECT_EQ(status.GetCount(), 0x80);

  ATASanitizeBlockErase erase(false);
  // The drive refuses the erase. Execute returns false and HasError is set, and the returned
  // registers stay readable afterwards.
  EXPECT_FALSE(erase.Execute(sata));
  EXPECT_TRUE(erase.HasError());
  EXPECT_EQ(erase.ReturnedRegistersText(), "04 00 00 00 00 00 00 00 00 40 51");

  AddressFields fields;
  // An NVMe drive is addressed by its node alone; the transport mode and protocol address stay
  // unset.
  fields[kFieldNodePath] = "/dev/nvme0";
  ConcreteNVMEDevice nvme(JoinDeviceAddress(fields));
  NVMEIdentifyController controller;
  ASSERT_TRUE(controller.Execute(nvme));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(controller.GetData()) + 24, 11), "Corvex N100");
  NVMEGetLogPage health;
  ASSERT_TRUE(health.Execute(nvme));
  EXPECT_EQ(health.GetData()[5], 3);  // percentage used
}

}  // namespace
