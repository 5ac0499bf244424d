// The counters of one LU_CACHE_STATS reply as the SSD cache statistics
// read publishes them: totals and locked counts from the reply only when
// its valid length says they are there, hit rates only with traffic.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/mod_root.h"
#include "core/operation_return.h"
#include "operations/diagnostic/read_ssd_cache_stats.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

void Put64(std::vector<std::uint8_t>& reply, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) reply[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(SsdCacheStatisticsTest, TotalsComeFromTheReplyOnlyWhenItSaysSo) {
  struct Case {
    const char* name;
    std::uint16_t validLength;
    const char* readTotal;
    const char* readRate;  // null: not published
    bool locked;
  } cases[] = {
      {"98: totals summed from the miss counters", 98, "6", "25.000000", false},
      {"99: totals and locked counts from the reply", 99, "1", "66.666667", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> reply(512, 0);
    reply[0] = static_cast<std::uint8_t>(c.validLength);
    Put64(reply, 8, 2);     // read hits
    Put64(reply, 16, 1);    // read misses: do load,
    Put64(reply, 24, 2);    // loading,
    Put64(reply, 32, 3);    // skip
    Put64(reply, 76, 1);    // read misses in all
    Put64(reply, 92, 7);    // read misses on locked lines
    Put64(reply, 100, 9);   // write misses on locked lines
    Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    Operations::ReadSSDCacheStats::PublishStatistics(reply.data(), result);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_READ_CACHE_HITS"), "2");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_READ_CACHE_MISSES_TOTAL"), c.readTotal);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_READ_CACHE_HIT_RATE"), c.readRate);
    EXPECT_EQ(result.HasAttribute("ATTR_NAME_READ_CACHE_MISSES_LOCKED"), c.locked);
    EXPECT_EQ(result.HasAttribute("ATTR_NAME_WRITE_CACHE_MISSES_LOCKED"), c.locked);
    // No write traffic: counts of 0, no rate.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_WRITE_CACHE_HITS"), "0");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_WRITE_CACHE_MISSES_TOTAL"), "0");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_WRITE_CACHE_HIT_RATE"));
  }
}

// A primary LUN asks for the statistics of the LUN its cache-LUN text
// names, read as a leading decimal number: none gives LUN 0.
TEST(SsdCacheStatisticsTest, APrimaryLunAsksForTheLunItsCacheLunTextNames) {
  namespace LD = Interface::StorageMod::LogicalDrive;
  qmvlk_test::FakeControllerScope scope;
  const Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
  const Common::shared_ptr<Core::Device> controller(
      new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"));
  root->AddChild(controller);
  const Common::shared_ptr<Core::Device> array(new Schema::Array(0, LogicalDriveMap(8), PhysicalDriveMap(16),
      PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
      Schema::Array::EntryList(), 0, 0));
  controller->AddChild(array);
  const struct {
    const char* cacheLun;  // null: no such attribute
    std::uint32_t block;
  } cases[] = {
      {"5", 0x00010005u}, {nullptr, 0x00010000u}, {"none", 0x00010000u}, {" +7x", 0x00010007u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cacheLun == nullptr ? "absent" : c.cacheLun);
    const Common::shared_ptr<Core::Device> drive(new Schema::LogicalDrive(2, "primary"));
    array->AddChild(drive);
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN));
    if (c.cacheLun != nullptr) drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_CACHE_LUN, c.cacheLun));
    scope.controller->exchanges.clear();
    const Core::OperationReturn result =
        drive->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadSSDCacheStats()));
    EXPECT_TRUE(result.IsSuccess());
    ASSERT_EQ(scope.controller->exchanges.size(), 1u);
    const auto& cdb = scope.controller->exchanges[0].cdb;
    EXPECT_EQ(cdb[6], 0xC1);
    EXPECT_EQ(cdb[1], 1);
    EXPECT_EQ((std::uint32_t{cdb[2]} << 24) | (cdb[3] << 16) | (cdb[4] << 8) | cdb[5], c.block);
    array->RemoveChild(drive);
  }
}

// A refused sense fails the read and marks the drive's failed read, which
// the show tells; the next sense that succeeds takes the mark away.
TEST(SsdCacheStatisticsTest, ARefusedSenseMarksTheFailedReadUntilASenseSucceeds) {
  namespace LD = Interface::StorageMod::LogicalDrive;
  const char* const kMark = Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_SSD_CACHE_STATISTICS;
  qmvlk_test::FakeControllerScope scope;
  const Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
  const Common::shared_ptr<Core::Device> controller(
      new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"));
  root->AddChild(controller);
  const Common::shared_ptr<Core::Device> array(new Schema::Array(0, LogicalDriveMap(8), PhysicalDriveMap(16),
      PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
      Schema::Array::EntryList(), 0, 0));
  controller->AddChild(array);
  const Common::shared_ptr<Core::Device> drive(new Schema::LogicalDrive(3, "cache"));
  array->AddChild(drive);
  drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN));
  const struct {
    std::uint16_t commandStatus;
    bool success;
  } cases[] = {{4, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandStatus);
    scope.controller->respond = [&c](const qmvlk_test::Exchange&, std::uint8_t*) {
      qmvlk_test::Answer answer;
      answer.commandStatus = c.commandStatus;
      return answer;
    };
    const Core::OperationReturn result =
        drive->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadSSDCacheStats()));
    EXPECT_EQ(result.IsSuccess(), c.success);
    EXPECT_EQ(result.HasAttribute("ATTR_NAME_READ_CACHE_HITS"), c.success);
    EXPECT_EQ(drive->HasAttribute(kMark), !c.success);
  }
}

}  // namespace
