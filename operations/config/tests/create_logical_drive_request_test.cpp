// How a create request's size, volume count and geometry become the
// configuration record, and the cache-line count of the caching size
// table: the limits are checked in their order, a count times a size is
// never allowed to wrap, and nothing is written when a check fails (an
// array without data drives among them).

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_create_logical_drive.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;

struct SizeCase {
  const char* name;
  const char* blocks;
  const char* volumes;
  const char* sectors;
  const char* modifier;  // "" for none
  std::uint16_t existing;
  std::uint64_t largest;
  const char* reason;  // "" when accepted
  std::uint64_t perVolume;  // the size made: whole cylinders
};

class DecodeSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DecodeSizeTest, ChecksInOrderAndWritesOnlyWhenAccepted) {
  const SizeCase& c = GetParam();
  qmvlk_test::FakeControllerScope scope;
  Schema::ArrayController controller(qmvlk_test::FakeAddress(), 32, 128, "K");
  Operations::WriteCreateLogicalDrive operation;
  auto set = [&](const char* name, const std::string& value) {
    if (!value.empty())
      Core::SetExplicitArgument(operation, name, value);
  };
  set(LD::ATTR_NAME_USEABLE_BLOCKS, c.blocks);
  set(Config::ATTR_NAME_VOLUMES_TO_CREATE, c.volumes);
  set(LD::ATTR_NAME_SECTORS, c.sectors);
  set(Config::ATTR_NAME_USEABLE_BLOCKS_MODIFIER, c.modifier);
  // A sensed record full of an earlier drive's values, its 64-bit size
  // among them (a deletion leaves them all but the drive count).
  _LOGICAL_DRIVE_CONFIG config;
  std::memset(&config, 0xA5, sizeof config);
  const _LOGICAL_DRIVE_CONFIG before = config;
  std::uint16_t volumes = 1;
  std::string reason;
  std::uint64_t perVolume = 0;
  const bool accepted =
      operation.DecodeSizeAndGeometry(config, controller, volumes, c.existing, c.largest, reason, perVolume);
  EXPECT_EQ(std::string(c.reason), reason);
  EXPECT_EQ(reason.empty(), accepted);
  if (!accepted) {
    EXPECT_EQ(0, std::memcmp(&before, &config, sizeof config)) << "nothing written";
    return;
  }
  EXPECT_EQ(c.perVolume, perVolume);
  const Schema::DRIVE_PARAM_TABLE table = Schema::LogicalDrive::GetParamTable(config);
  EXPECT_EQ(255, table.bMaxHeads);
  EXPECT_EQ(perVolume, std::uint64_t{table.wMaxCylinders} * table.bMaxHeads * table.bSectorsPerTrack);
  std::uint64_t stored = 1;
  std::memcpy(&stored, &config.qwBigBlocksInLogicalDrive, sizeof stored);
  EXPECT_EQ(0u, stored) << "the table names the size, not the earlier drive's 64-bit size";
}

constexpr std::uint64_t kBig = 255ull * 63 * 65536;

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeSizeTest,
    ::testing::Values(
        // 50000 blocks each: 3 cylinders of 16065 blocks with 63 sectors,
        // 6 of 8160 with 32.
        SizeCase{"TwoVolumesShareTheTotal", "100000", "2", "63", "", 0, 1000000, "", 48195},
        SizeCase{"ThirtyTwoSectorsMinimum", "60000", "2", "32", "", 0, 1000000,
                 Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL, 0},
        SizeCase{"NoVolumes", "100000", "0", "32", "", 0, 1000000,
                 Config::ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_SMALL, 0},
        SizeCase{"TwoOfThirtyTwoLeft", "100000", "2", "32", "", 30, 1000000, "", 48960},
        SizeCase{"ThreeOfTwoLeft", "100000", "3", "32", "", 30, 1000000,
                 Config::ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG, 0},
        // 3 x 6148914691236517206 wraps to 2 in 64 bits.
        SizeCase{"CountTimesSizeDoesNotWrap", "6148914691236517206", "3", "32",
                 Config::ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME, 0, 1000000,
                 Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG, 0}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(DecodeSizeTest, ASizeBeyondTheCylindersIsStoredWhole) {
  qmvlk_test::FakeControllerScope scope;
  Schema::ArrayController controller(qmvlk_test::FakeAddress(), 32, 128, "K");
  Operations::WriteCreateLogicalDrive operation;
  Core::SetExplicitArgument(operation, LD::ATTR_NAME_USEABLE_BLOCKS, std::to_string(kBig));
  Core::SetExplicitArgument(operation, LD::ATTR_NAME_SECTORS, "63");
  _LOGICAL_DRIVE_CONFIG config{};
  std::uint16_t volumes = 1;
  std::string reason;
  std::uint64_t perVolume = 0;
  ASSERT_TRUE(operation.DecodeSizeAndGeometry(config, controller, volumes, 0, kBig, reason, perVolume)) << reason;
  EXPECT_EQ(1, config.bLogicalDriveProperty & 1);
  std::uint64_t stored = 0;
  std::memcpy(&stored, &config.qwBigBlocksInLogicalDrive, sizeof stored);
  EXPECT_EQ(kBig, stored);
  EXPECT_EQ(65535, Schema::LogicalDrive::GetParamTable(config).wMaxCylinders);
}

// A drive made again as it was keeps the blocks past its last cylinder:
// the table names the cylinders, the 64-bit size all of it.
TEST(DecodeSizeTest, AnExactSizeKeepsTheBlocksPastItsCylinders) {
  qmvlk_test::FakeControllerScope scope;
  Schema::ArrayController controller(qmvlk_test::FakeAddress(), 32, 128, "K");
  Operations::WriteCreateLogicalDrive operation;
  operation.KeepExactSize();
  operation.SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_EXPLICIT,
                                                        Core::Attribute(LD::ATTR_NAME_USEABLE_BLOCKS, Core::AttributeValue("50000"))));
  operation.SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_EXPLICIT,
                                                        Core::Attribute(LD::ATTR_NAME_SECTORS, Core::AttributeValue("32"))));
  _LOGICAL_DRIVE_CONFIG config{};
  std::uint16_t volumes = 1;
  std::string reason;
  std::uint64_t perVolume = 0;
  ASSERT_TRUE(operation.DecodeSizeAndGeometry(config, controller, volumes, 0, 1000000, reason, perVolume)) << reason;
  EXPECT_EQ(50000u, perVolume);
  std::uint64_t stored = 0;
  std::memcpy(&stored, &config.qwBigBlocksInLogicalDrive, sizeof stored);
  EXPECT_EQ(50000u, stored);
  EXPECT_EQ(6, Schema::LogicalDrive::GetParamTable(config).wMaxCylinders);
  EXPECT_EQ(0, config.bLogicalDriveProperty & 1) << "the table is not full";
}

struct LineCase {
  std::uint32_t memory;
  std::uint16_t header;
  std::uint8_t bytesPerLine;
  std::uint16_t lines;
};

TEST(CachingLineCountTest, CapsAt512AndAHeaderLargerThanTheMemoryWraps) {
  for (const LineCase& c : {LineCase{1000000, 0, 128, 512}, LineCase{64000, 0, 128, 500},
                            // 100 - 200 wraps to 4294967196; / 128 = 33554430, capped.
                            LineCase{100, 200, 128, 512}, LineCase{1000, 0, 0, 0},
                            // 65536 lines: capped whole, not cut to 16 bits first.
                            LineCase{8388608, 0, 128, 512}}) {
    Operations::WriteCreateLogicalDrive::m_cachingMemoryAvailable = c.memory;
    Operations::WriteCreateLogicalDrive::m_cachingInfo[1] = {c.header, c.bytesPerLine, 0, 0};
    EXPECT_EQ(c.lines, Operations::WriteCreateLogicalDrive::CachingLineCount(2)) << c.memory << "/" << c.header;
    // Algorithm numbers outside 1 to 4 read the second record.
    EXPECT_EQ(c.lines, Operations::WriteCreateLogicalDrive::CachingLineCount(0));
    EXPECT_EQ(c.lines, Operations::WriteCreateLogicalDrive::CachingLineCount(5));
  }
  Operations::WriteCreateLogicalDrive::m_cachingMemoryAvailable = 64000;
  Operations::WriteCreateLogicalDrive::m_cachingInfo[1] = {0, 128, 20, 5};
  EXPECT_EQ((1ull << 20) * 500, Operations::WriteCreateLogicalDrive::MaxDataVolumeSize(2));
  EXPECT_EQ(32u * 500, Operations::WriteCreateLogicalDrive::MaxCacheVolumeSize(2));
  Operations::WriteCreateLogicalDrive::m_cachingInfo[1] = {0, 128, 20, 20};
  EXPECT_EQ(128000u, Operations::WriteCreateLogicalDrive::MaxCacheVolumeSize(2)) << "twice the caching memory";
  // 2 GiB of caching memory doubles past 32 bits without wrapping to 0.
  Operations::WriteCreateLogicalDrive::m_cachingMemoryAvailable = 0x80000000u;
  EXPECT_EQ((1ull << 20) * 512, Operations::WriteCreateLogicalDrive::MaxCacheVolumeSize(2));
  Operations::WriteCreateLogicalDrive::m_cachingInfo[1] = {};
  Operations::WriteCreateLogicalDrive::m_cachingMemoryAvailable = 0;
}

// The loader takes the caching memory available and in use from the
// controller, and marks the information loaded; without a controller it
// keeps what it had.
TEST(CachingInfoTest, LoadsBothMemoryFiguresFromTheController) {
  using Operations::WriteCreateLogicalDrive;
  WriteCreateLogicalDrive::m_cachingDataInit = false;
  WriteCreateLogicalDrive::InitCachingInfo(Common::shared_ptr<Core::Device>());
  EXPECT_FALSE(WriteCreateLogicalDrive::m_cachingDataInit);
  const Common::shared_ptr<Core::Device> controller(new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE", "64000"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_SSD_CACHING_MEMORY_USED", "12000"));
  WriteCreateLogicalDrive::InitCachingInfo(controller);
  EXPECT_TRUE(WriteCreateLogicalDrive::m_cachingDataInit);
  EXPECT_EQ(64000u, WriteCreateLogicalDrive::m_cachingMemoryAvailable);
  EXPECT_EQ(12000u, WriteCreateLogicalDrive::m_cachingMemoryUsed);
  WriteCreateLogicalDrive::m_cachingMemoryAvailable = 0;
  WriteCreateLogicalDrive::m_cachingMemoryUsed = 0;
}

// A controller of 128 drives, answering every read with zeros, and one
// array on it whose data drives are data.
class CreateOnAnArrayWithoutDrivesTest : public ::testing::Test {
 protected:
  typedef Common::shared_ptr<Core::Device> Handle;

  void SetUp() override {
    scope.controller->respond = [](const qmvlk_test::Exchange& exchange, std::uint8_t* data) {
      if (data != nullptr) std::memset(data, 0, exchange.length);
      return qmvlk_test::Answer{};
    };
    root->AddChild(controller);
  }

  // Creates a drive of raid on the array, 8160 blocks, strip 128.
  Core::OperationReturn Create(const PhysicalDriveMap& data, const char* raid) {
    const Handle array(new Schema::Array(0, LogicalDriveMap(8), data, PhysicalDriveMap(16), PhysicalDriveMap(16),
                                         PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0,
                                         0));
    controller->AddChild(array);
    Operations::WriteCreateLogicalDrive operation;
    Core::SetExplicitArgument(operation, LD::ATTR_NAME_RAID, raid);
    Core::SetExplicitArgument(operation, LD::ATTR_NAME_STRIPE_SIZE, "128");
    Core::SetExplicitArgument(operation, LD::ATTR_NAME_USEABLE_BLOCKS, "8160");
    return operation.visit(dynamic_cast<Schema::Array&>(*array));
  }

  qmvlk_test::FakeControllerScope scope;
  const Handle root = (new Schema::ModRoot())->GetSelf();
  const Handle controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"));
};

// An array whose controller lists no data drives for it: the creation
// senses the number it would take and the controller's count, and the
// size check refuses it; no configuration is sent.
TEST_F(CreateOnAnArrayWithoutDrivesTest, IsRefusedByTheSizeCheck) {
  namespace Ret = Interface::NIMBMod::OperationReturn;
  const Core::OperationReturn result = Create(PhysicalDriveMap(16), LD::ATTR_VALUE_RAID_0);
  EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_FAILURE));
  EXPECT_EQ(std::string(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG),
            result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ(1u, scope.controller->CountOpcode(0x11));  // the number's configuration
  EXPECT_EQ(0u, scope.controller->CountOpcode(0x51));
}

// An array whose data-drive map names a drive the controller's 128-drive
// record has no place for: written, the record would lose that drive and
// the new drive would lie on the others only. Nothing is sent.
TEST_F(CreateOnAnArrayWithoutDrivesTest, ADataDriveBeyondTheRecordsMapIsRefused) {
  namespace Ret = Interface::NIMBMod::OperationReturn;
  PhysicalDriveMap data(32);
  ASSERT_TRUE(data.Set(0));
  ASSERT_TRUE(data.Set(200));
  const Core::OperationReturn result = Create(data, LD::ATTR_VALUE_RAID_1);
  EXPECT_EQ(std::string(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES),
            result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ(0u, scope.controller->CountOpcode(0x51));
}

}  // namespace
