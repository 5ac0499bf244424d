// End to end on the simulated platform: the tool's own discovery finds the
// drives and logical drives behind a Corvex controller, its SCSI command
// classes read back their identity and capacity, and a logical drive's
// data signatures change the simulated volume's blocks.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command/concrete_devices.h"
#include "command/logical_device_list.h"
#include "command/physical_device_list.h"
#include "command/scsi_block_commands.h"
#include "command/scsi_inquiry_commands.h"
#include "command/storage_adapter_iterator.h"
#include "command/structures/logical_drive_config.h"
#include "command/tests/sim_topology_fixture.h"
#include "core/tests/test_schema.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "sysmod/device_address.h"

namespace {

using qmvlk_test::SimTopologyTest;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::uint8_t> Block;

// two-arrays.json: drive 1 and logical drive 1 ("data", 4,000,000,000
// blocks) of its one controller.
constexpr std::uint16_t kDrive = 1;
constexpr std::uint16_t kLogicalDrive = 1;
constexpr std::uint64_t kVolumeBlocks = 4000000000ull;

std::string Text(const std::uint8_t* bytes, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

std::string Hex(const std::uint8_t* bytes, std::size_t length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += std::string{kDigits[bytes[i] >> 4], kDigits[bytes[i] & 0x0F]};
  return text;
}

class DevicesBehindControllerTest : public SimTopologyTest {
 protected:
  void SetUp() override {
    SimTopologyTest::SetUp();
    LoadFile(Bundled("two-arrays.json"));
    StorageAdapterIterator adapters;
    ASSERT_EQ(adapters.m_controllers.size(), 1u);
    m_controllerAddress = *adapters.m_controllers.begin();
    ConcreteSCSIDevice controller(m_controllerAddress);
    m_driveAddress = PhysicalDeviceList(controller).FindByNumber(kDrive);
    LogicalDeviceList logical(controller);
    const auto found = logical.m_byNumber.find(kLogicalDrive);
    ASSERT_TRUE(found != logical.m_byNumber.end());
    m_volumeAddress = found->second;
    ASSERT_FALSE(m_driveAddress.empty());
  }

  void TearDown() override {
    m_root = Handle();
    SimTopologyTest::TearDown();
  }

  // The logical drive as the device tree holds it, below its controller.
  Schema::LogicalDrive& TreeDrive() {
    m_root = Handle(new TestSchema::Root());
    Handle controller(new Schema::ArrayController(m_controllerAddress, 64, 128, "1"));
    m_root->AddChild(controller);
    Handle drive(new Schema::LogicalDrive(kLogicalDrive, m_volumeAddress));
    EXPECT_TRUE(controller->AddChild(drive));
    return dynamic_cast<Schema::LogicalDrive&>(*drive);
  }

  Block ReadBlock(std::uint64_t lba) {
    ConcreteSCSIDevice volume(m_volumeAddress);
    Block block(512, 0xEE);
    SCSIRead16 read(lba, block.data(), 512, 512);
    EXPECT_TRUE(read.Send(volume)) << lba;
    return block;
  }

  void WriteBlock(std::uint64_t lba, Block block) {
    ConcreteSCSIDevice volume(m_volumeAddress);
    SCSIWrite16 write(lba, block.data(), 512, 512);
    EXPECT_TRUE(write.Send(volume)) << lba;
  }

  std::string m_controllerAddress, m_driveAddress, m_volumeAddress;
  Handle m_root;
};

TEST_F(DevicesBehindControllerTest, ScsiCommandsReadTheTopologysIdentityAndCapacity) {
  ConcreteSCSIDevice drive(m_driveAddress);
  std::uint8_t inquiry[ReportStandardInquiry::kLength] = {};
  ReportStandardInquiry standard(inquiry);
  ASSERT_TRUE(standard.Send(drive));
  EXPECT_EQ(Text(inquiry + 8, 28), "CORVEX  SD1200          C101");
  std::uint8_t serial[VPDPage80::kLength] = {};
  VPDPage80 page80(serial);
  ASSERT_TRUE(page80.Send(drive));
  EXPECT_EQ(Text(serial + 4, serial[3]), "CVXD20000002");
  std::uint8_t capacity[SCSIReadCapacity16::kLength] = {};
  const std::uint64_t zero = 0;
  SCSIReadCapacity16 driveCapacity(zero, capacity);
  ASSERT_TRUE(driveCapacity.Send(drive));
  std::uint64_t last = 0;
  std::uint32_t blockLength = 0;
  std::memcpy(&last, capacity, 8);
  std::memcpy(&blockLength, capacity + 8, 4);
  EXPECT_EQ(last, 2344225967u);
  EXPECT_EQ(blockLength, 512u);

  ConcreteSCSIDevice volume(m_volumeAddress);
  std::uint8_t capacity10[SCSIReadCapacity10::kLength] = {};
  const std::uint32_t zero32 = 0;
  SCSIReadCapacity10 volumeCapacity10(zero32, capacity10);
  ASSERT_TRUE(volumeCapacity10.Send(volume));
  std::uint32_t last32 = 0;
  std::memcpy(&last32, capacity10, 4);
  std::memcpy(&blockLength, capacity10 + 4, 4);
  EXPECT_EQ(last32, kVolumeBlocks - 1);
  EXPECT_EQ(blockLength, 512u);
  SCSIReadCapacity16 volumeCapacity16(zero, capacity);
  ASSERT_TRUE(volumeCapacity16.Send(volume));
  std::memcpy(&last, capacity, 8);
  EXPECT_EQ(last, kVolumeBlocks - 1);

  // The volume's NAA identifier is the one discovery read from the
  // controller's extended logical LUN report.
  std::uint8_t identity[VolumeIdentification::kResultSize] = {};
  VolumeIdentification identification(identity);
  ASSERT_TRUE(identification.Send(volume));
  Core::SysMod::AddressFields fields;
  Core::SysMod::ParseDeviceAddress(m_volumeAddress, fields);
  EXPECT_EQ(Hex(identity, 16), fields[Core::SysMod::kFieldLogicalDeviceId]);
  EXPECT_EQ(Hex(identity + 16, 4), "00000001");
}

TEST_F(DevicesBehindControllerTest, BootSignatureInvalidatesAndRestoresOnTheVolume) {
  Block original(512, 0);
  for (std::size_t i = 0; i < 440; ++i) original[i] = static_cast<std::uint8_t>(i);
  original[510] = 0x55;
  original[511] = 0xAA;
  WriteBlock(0, original);
  Schema::LogicalDrive& drive = TreeDrive();

  ASSERT_TRUE(Schema::LogicalDrive::HasBootSignature(drive));
  ASSERT_TRUE(Schema::LogicalDrive::InvalidateBootSignature(drive));
  Block invalidated = original;
  invalidated[510] = 0xDE;
  invalidated[511] = 0xAD;
  EXPECT_EQ(ReadBlock(0), invalidated);
  EXPECT_FALSE(Schema::LogicalDrive::HasBootSignature(drive));
  // Invalidating again finds nothing to change.
  EXPECT_TRUE(Schema::LogicalDrive::InvalidateBootSignature(drive));
  EXPECT_EQ(ReadBlock(0), invalidated);

  ASSERT_TRUE(Schema::LogicalDrive::RestoreBootSignature(drive));
  EXPECT_EQ(ReadBlock(0), original);
  EXPECT_TRUE(Schema::LogicalDrive::HasBootSignature(drive));

  // Through the controller's read and write logical drive commands: a
  // zero disk signature takes the configuration's, most significant first.
  _LOGICAL_DRIVE_CONFIG record{};
  record.dwSignature = 0x12345678u;
  original[440] = 0, original[441] = 0, original[442] = 0, original[443] = 0;
  WriteBlock(0, original);
  BMICDevice& forwarder = drive;
  Schema::LogicalDrive::StampDiskSignature(forwarder, kLogicalDrive, false, record);
  Block stamped = original;
  stamped[440] = 0x12, stamped[441] = 0x34, stamped[442] = 0x56, stamped[443] = 0x78;
  EXPECT_EQ(ReadBlock(0), stamped);
}

TEST_F(DevicesBehindControllerTest, GptHeadersAreInvalidatedOnTheVolume) {
  const std::uint64_t backupBlock = kVolumeBlocks - 1;
  Block primary(512, 0x11), backup(512, 0x22);
  std::memcpy(primary.data(), "EFI PART", 8);
  std::memcpy(backup.data(), "EFI PART", 8);
  for (int i = 0; i < 8; ++i) primary[32 + i] = static_cast<std::uint8_t>(backupBlock >> (8 * i));
  WriteBlock(1, primary);
  WriteBlock(backupBlock, backup);

  ASSERT_TRUE(Schema::LogicalDrive::InvalidateGptHeaders(TreeDrive()));
  std::memcpy(primary.data(), "DEADDEAD", 8);
  std::memcpy(backup.data(), "DEADDEAD", 8);
  EXPECT_EQ(ReadBlock(1), primary);
  EXPECT_EQ(ReadBlock(backupBlock), backup);
}

}  // namespace
