// The command layer's cached discovery on the simulated platform. The
// adapter lists of the first cached discovery live for the whole process,
// so each cached case runs in a process of its own.
#include "command/cached_discovery.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command/command_layer.h"
#include "command/concrete_devices.h"
#include "command/logical_device_list.h"
#include "command/physical_device_list.h"
#include "command/storage_adapter_iterator.h"
#include "command/tests/sim_topology_fixture.h"
#include "common/tests/fresh_process.h"
#include "sim/counters.h"

namespace {

using qmvlk_test::SimTopologyTest;
namespace CM = Interface::CommandMod;
namespace Cmd = Interface::SysMod::Command;

constexpr std::uint8_t kLogical = 0xC2;
constexpr std::uint8_t kPhysical = 0xC3;

class CachedDiscoveryTest : public SimTopologyTest {
 protected:
  Sim::Counters& Counters() { return m_port->GetCounters(); }
  // Loads the two-arrays lab with the command and device caches on.
  void LoadCached() {
    LoadFile(Bundled("two-arrays.json"));
    CM::SetCommandCacheEnabled(true);
    CM::SetDeviceCacheDefaultEnabled(true);
  }
  // The lab's one controller, as an adapter discovery finds it.
  static std::string DiscoverController() {
    StorageAdapterIterator adapters;
    EXPECT_EQ(adapters.m_controllers.size(), 1u);
    return adapters.m_controllers.empty() ? std::string() : *adapters.m_controllers.begin();
  }
  void DiscoverUnits(const std::string& controller) {
    ConcreteSCSIDevice device(controller);
    LogicalDeviceList logical(device);
    PhysicalDeviceList physical(device);
    EXPECT_EQ(logical.m_byNumber.size(), 3u);
    EXPECT_EQ(physical.Count(0), 7u);
  }
};

TEST_F(CachedDiscoveryTest, WithTheCacheOffEveryDiscoveryReachesTheController) {
  LoadFile(Bundled("two-arrays.json"));
  StorageAdapterIterator first;
  StorageAdapterIterator second;
  EXPECT_EQ(Counters().Opens("/proc/driver/qmra/qmra0"), 2u);
  const std::string controller = *first.m_controllers.begin();
  DiscoverUnits(controller);
  DiscoverUnits(controller);
  EXPECT_EQ(Counters().ScsiCommands(kLogical), 4u);  // header and list, twice
  EXPECT_EQ(Counters().ScsiCommands(kPhysical), 4u);
  EXPECT_FALSE(CM::HasControllerCacheState(controller));
}

// Each kind's list, read alone, is the entry of the whole map (or empty).
void ExpectKindListsMatch(const std::string& controller, const CM::PhysicalDeviceMap& all) {
  for (std::uint16_t kind = 0; kind <= 8; ++kind) {
    SCOPED_TRACE(kind);
    CM::AddressList listed;
    listed.push_back("left over");
    CM::DiscoverUnmaskedPhysicalDevicesOfKind(controller, kind, listed);
    const auto found = all.find(kind);
    const std::vector<std::string> expected =
        found == all.end() ? std::vector<std::string>() : std::vector<std::string>(found->second.begin(), found->second.end());
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.end()), expected);
  }
}

TEST_F(CachedDiscoveryTest, OneKindAloneIsItsEntryOfTheWholeListWithTheCacheOff) {
  LoadFile(Bundled("two-arrays.json"));
  const std::string controller = DiscoverController();
  CM::PhysicalDeviceMap all;
  CM::DiscoverUnmaskedPhysicalDevices(controller, all);
  ASSERT_EQ(all.find(0) == all.end() ? 0u : all.find(0)->second.size(), 7u);
  ExpectKindListsMatch(controller, all);
  EXPECT_EQ(Counters().ScsiCommands(kPhysical), 2u * 10u);  // header and list, each read
}

TEST_F(CachedDiscoveryTest, WithTheCacheOnResultsAreReadOnceUntilTheCacheIsCleared) {
  qmvlk_test::InFreshProcess([&] {
    LoadCached();
    const std::string controller = DiscoverController();
    EXPECT_TRUE(CM::IsControllerCacheEnabled(controller));

    DiscoverUnits(controller);
    DiscoverUnits(controller);
    EXPECT_EQ(Counters().ScsiCommands(kLogical), 2u);
    EXPECT_EQ(Counters().ScsiCommands(kPhysical), 2u);

    // Any request other than a data-in read empties the controller's cache,
    // discovery results included.
    std::uint8_t cdb[6] = {};  // TEST UNIT READY, no data
    Cmd::SCSIRequest request{};
    request.direction = Cmd::kDirectionNone;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    ASSERT_TRUE(CM::SendSCSIRequest(controller, &request, false, false));
    DiscoverUnits(controller);
    EXPECT_EQ(Counters().ScsiCommands(kLogical), 4u);
    EXPECT_EQ(Counters().ScsiCommands(kPhysical), 4u);

    // The adapters were read once; a later iterator gets copies, whatever
    // its filter.
    const std::uint64_t opens = Counters().Opens("/proc/driver/qmra/qmra0");
    StorageAdapterIterator second;
    EXPECT_EQ(Counters().Opens("/proc/driver/qmra/qmra0"), opens);
    EXPECT_EQ(second.m_controllers.size(), 1u);
    Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate acceptsAll;
    CM::AddressList own = CM::ModRootCacheState().arrayControllers;
    CM::AddressList empty2, empty3, empty4;
    CM::DiscoverStorageAdapters(CM::ModRootCacheState().arrayControllers, empty2, empty3, empty4, acceptsAll);
    EXPECT_EQ(CM::ModRootCacheState().arrayControllers.size(), own.size());

    // The logical-drive lookup by number uses no cache and sends nothing.
    CM::LogicalDriveMap drives;
    CM::DiscoverLocalLogicalDrive(controller, 4, drives);
    CM::DiscoverLocalLogicalDrive(controller, 4, drives);
    EXPECT_EQ(drives.size(), 1u);
    EXPECT_EQ(Counters().ScsiCommands(kLogical), 4u);
  });
}

// With the cache on, a kind read first fills the cache as the whole list
// would, and later reads of either are answered from it.
TEST_F(CachedDiscoveryTest, OneKindAloneIsReadThroughTheCacheAsTheWholeList) {
  qmvlk_test::InFreshProcess([&] {
    LoadCached();
    const std::string controller = DiscoverController();
    CM::ClearControllerCache(controller);
    const std::uint64_t before = Counters().ScsiCommands(kPhysical);
    CM::AddressList drives;
    CM::DiscoverUnmaskedPhysicalDevicesOfKind(controller, 0, drives);
    EXPECT_EQ(drives.size(), 7u);
    EXPECT_EQ(Counters().ScsiCommands(kPhysical), before + 2u);
    CM::PhysicalDeviceMap all;
    CM::DiscoverUnmaskedPhysicalDevices(controller, all);
    ExpectKindListsMatch(controller, all);
    EXPECT_EQ(Counters().ScsiCommands(kPhysical), before + 2u);
  });
}

// The root's cache flush switches the cache off and on again: the adapters
// discovered next make the controllers' states again, and reads are kept
// as before the flush.
TEST_F(CachedDiscoveryTest, TheCacheSwitchedOffAndOnAgainKeepsTheControllersAnswers) {
  qmvlk_test::InFreshProcess([&] {
    LoadCached();
    const std::string controller = DiscoverController();
    ASSERT_TRUE(CM::IsControllerCacheEnabled(controller));

    CM::SetCommandCacheEnabled(false);
    CM::SetCommandCacheEnabled(true);
    CM::SetDeviceCacheDefaultEnabled(true);
    EXPECT_EQ(controller, DiscoverController());
    EXPECT_TRUE(CM::IsControllerCacheEnabled(controller));
    const std::uint64_t before = Counters().ScsiCommands(kLogical);
    DiscoverUnits(controller);
    DiscoverUnits(controller);
    EXPECT_EQ(Counters().ScsiCommands(kLogical), before + 2u);  // header and list, once
  });
}

}  // namespace

namespace {

// A physical LUN report the controller refuses is kept in the cache with
// its failure: a later discovery served from the cache tells it as well,
// and one after the cache is cleared reads the report again.
TEST_F(CachedDiscoveryTest, AFailedPhysicalReportIsServedFromTheCacheWithItsFailure) {
  qmvlk_test::InFreshProcess([&] {
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("two-arrays.json")));
    topology["controllers"][0]["faults"] = nlohmann::json::array(
        {{{"scsiOpcode", "0xC3"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}, {"count", 1}}});
    LoadText(topology.dump());
    CM::SetCommandCacheEnabled(true);
    CM::SetDeviceCacheDefaultEnabled(true);
    const std::string controller = DiscoverController();
    struct Step {
      bool clearFirst;
      bool failed;
      std::size_t drives;
      std::uint64_t reports;  // physical report requests sent so far
    };
    const Step steps[] = {{false, true, 0, 1}, {false, true, 0, 1}, {true, false, 7, 3}};
    for (const Step& step : steps) {
      if (step.clearFirst) CM::ClearControllerCache(controller);
      CM::PhysicalDeviceMap all;
      bool failed = !step.failed;
      CM::DiscoverUnmaskedPhysicalDevices(controller, all, failed);
      EXPECT_EQ(failed, step.failed);
      EXPECT_EQ(all.find(0) == all.end() ? 0u : all.find(0)->second.size(), step.drives);
      EXPECT_EQ(Counters().ScsiCommands(kPhysical), step.reports);
    }
  });
}

}  // namespace
