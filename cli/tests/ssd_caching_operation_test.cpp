// The SSD caching removal and the refusals of the pair's parameter change,
// as the started application performs them on the simulated controllers:
// what reached the controller (0xC0 requests) and what it saved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/session/interaction.h"
#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/framework/device_lookup.h"
#include "operations/config/write_create_caching_array.h"
#include "operations/config/write_create_caching_logical_drive.h"
#include "operations/config/write_delete_ssd_caching.h"
#include "operations/config/write_manage_array_accelerator.h"
#include "operations/config/write_manage_ssd_caching.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using nlohmann::json;

class SsdCachingOperationTest : public SimulatedAppTest {
 protected:
  explicit SsdCachingOperationTest(const char* topology = "ssd-caching-lab.json") : SimulatedAppTest(topology) {}

  Handle Logical(int slot, int number) {
    Core::DeviceFinder controllers(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    controllers.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    Core::DeviceFinder::DeviceList found;
    controllers.Find(found, Core::DeviceFinder::kDepthFirst);
    for (const Handle& controller : found) {
      if (controller->GetValueFor("ATTR_NAME_SLOT") != std::to_string(slot)) continue;
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
      finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
      return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    }
    return Handle();
  }
  // Performs operation on device with the command log on.
  Core::OperationReturn Perform(const Handle& device, Common::shared_ptr<Core::DeviceOperation> operation) {
    const std::string log = m_directory + "/commands.log";
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const Core::OperationReturn result = device->Perform(operation);
    Sim::SetCommandLogPath("");
    return result;
  }
  // The 0xC0 requests of the last Perform, each as its CDB.
  std::vector<std::string> SsdCacheRequests() const {
    std::vector<std::string> requests;
    std::ifstream in(m_directory + "/commands.log");
    for (std::string line; std::getline(in, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      if (cdb.size() >= 20 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "C0") == 0) requests.push_back(cdb);
    }
    return requests;
  }
  json SavedPair(int slot, int number) const {
    const json saved = json::parse(ReadFile(TopologyPath()));
    for (const json& controller : saved["controllers"]) {
      if (controller.value("slot", -1) != slot) continue;
      for (const json& array : controller["arrays"])
        for (const json& drive : array["logicalDrives"])
          if (drive["number"] == number)
            return drive.value("details", json::object()).value("ssdCaching", json::object());
    }
    return json();
  }
  // Pairs logicaldrive 1 with a write-through RAID 1 cache on two
  // unassigned drives.
  void MakeWriteThroughCacheForTheFirstDrive() {
    RunCommand("controller slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max writepolicy=writethrough "
               "forced");
  }
};

TEST_F(SsdCachingOperationTest, RemovalDestroysTheCacheLunsPairWithZeroBytes) {
  MakeWriteThroughCacheForTheFirstDrive();
  ASSERT_EQ("cache", SavedPair(0, 2).value("role", ""));
  RunCommand("controller slot=0 show config");
  const Handle primary = Logical(0, 0);
  ASSERT_TRUE(primary);
  Common::shared_ptr<Core::DeviceOperation> removal(new Operations::WriteDeleteSSDCaching());
  EXPECT_TRUE(removal->pFilter()->Apply(primary).IsAvailable());
  const Core::OperationReturn result = Perform(primary, removal);
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
  EXPECT_EQ((std::vector<std::string>{"270100020002C0020000"}), SsdCacheRequests());
  EXPECT_TRUE(SavedPair(0, 0).empty());
  EXPECT_TRUE(SavedPair(0, 2).empty());
}

// The removal offers one closed choice, the destroy type, forced then
// safe, neither the default nor current; it reads nothing of the drive.
TEST_F(SsdCachingOperationTest, RemovalOffersTheForcedAndSafeDestroyTypes) {
  Operations::WriteDeleteSSDCaching removal;
  const Common::shared_ptr<Core::Capability> root = removal.pCapabilities(Handle());
  ASSERT_TRUE(root);
  std::string offered;
  for (Core::Capability::Iterator p = root->Begin(); p != root->End(); ++p) {
    for (const char* name : {"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_INSTANCE_TYPE", "ATTR_NAME_CARDINALITY",
                             "ATTR_NAME_ACTION", "ATTR_NAME_INSTANCE_RANGE"})
      offered += (*p)->GetValueFor(name) + "\n";
    for (Core::Capability::Iterator i = (*p)->Begin(); i != (*p)->End(); ++i)
      offered += " " + (*i)->GetValueFor("ATTR_NAME_CACHE_DESTROY_TYPE") +
                 ((*i)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? " default" : "") +
                 ((*i)->HasAttribute("ATTR_NAME_CURRENT_VALUE") ? " current" : "") + "\n";
  }
  EXPECT_EQ("ATTR_NAME_CACHE_DESTROY_TYPE\nATTR_VALUE_INSTANCE_TYPE_STRING\nATTR_VALUE_CARDINALITY_SINGLE\n"
            "ATTR_VALUE_ACTION_ABSOLUTE\nATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
            " ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED\n ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE\n",
            offered);
}

// The cache LUN's number is read past blanks and a sign, up to the first
// character that is not a digit: " +2 " names cache LUN 2.
TEST_F(SsdCachingOperationTest, RemovalReadsTheCacheLunNumberItsTextBeginsWith) {
  MakeWriteThroughCacheForTheFirstDrive();
  ASSERT_EQ("cache", SavedPair(0, 2).value("role", ""));
  RunCommand("controller slot=0 show config");
  const Handle primary = Logical(0, 0);
  ASSERT_TRUE(primary);
  primary->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LUN", " +2 "));
  Common::shared_ptr<Core::DeviceOperation> removal(new Operations::WriteDeleteSSDCaching());
  EXPECT_TRUE(Perform(primary, removal).IsSuccess());
  EXPECT_EQ((std::vector<std::string>{"270100020002C0020000"}), SsdCacheRequests());
  EXPECT_TRUE(SavedPair(0, 2).empty());
}

// The filter keeps the removal from a drive without a cache LUN; the
// visit itself reads the number as it finds it: with no attribute, or with
// a text without a digit, the destroy names cache LUN 0.
TEST_F(SsdCachingOperationTest, RemovalReadsAMissingOrDigitlessCacheLunAsZero) {
  RunCommand("controller slot=0 show config");
  const Handle drive = Logical(0, 0);
  ASSERT_TRUE(drive);
  Common::shared_ptr<Core::DeviceOperation> removal(new Operations::WriteDeleteSSDCaching());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME",
            removal->pFilter()->Apply(drive).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  for (const char* text : {"", "x"}) {
    if (*text != '\0') drive->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LUN", text));
    Common::shared_ptr<Core::DeviceOperation> again(new Operations::WriteDeleteSSDCaching());
    Perform(drive, again);
    EXPECT_EQ((std::vector<std::string>{"270100020000C0020000"}), SsdCacheRequests()) << "\"" << text << "\"";
  }
}

// A cache LUN whose primary no logical drive carries has no drive to go
// through: a failure, and nothing is sent.
TEST_F(SsdCachingOperationTest, AChangeOnACacheLunWithoutItsPrimaryFailsAndSendsNothing) {
  MakeWriteThroughCacheForTheFirstDrive();
  RunCommand("controller slot=0 show config");
  const Handle cache = Logical(0, 2);
  ASSERT_TRUE(cache);
  ASSERT_EQ("ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN", cache->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"));
  cache->SetAttribute(Core::Attribute("ATTR_NAME_PRIMARY_LUN", "9"));
  const std::string before = ReadFile(TopologyPath());
  Common::shared_ptr<Core::DeviceOperation> change(new Operations::WriteManageSSDCaching());
  Core::SetExplicitArgument(*change, "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK");
  EXPECT_FALSE(Perform(cache, change).IsSuccess());
  EXPECT_TRUE(SsdCacheRequests().empty());
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

// The change reads the other half's number as the removal does: past
// blanks and a sign, the digits up to the first other character. One with
// no digit, or none at all, would name cache unit 0: nothing is sent. Run
// on the cache LUN, the request goes through the drive whose number is
// the text itself, so "0x" finds none.
TEST_F(SsdCachingOperationTest, TheChangeReadsThePairsNumbersAsTheRemovalDoes) {
  MakeWriteThroughCacheForTheFirstDrive();
  const struct {
    int drive;          // the half the change is run on
    const char* name;   // the attribute that names the other half
    const char* text;   // nullptr: the attribute removed
    const char* block;  // the request's block field, "" when none is sent
  } cases[] = {
      {0, "ATTR_NAME_CACHE_LUN", " 2", "00050002"},  {0, "ATTR_NAME_CACHE_LUN", "+2", "00050002"},
      {0, "ATTR_NAME_CACHE_LUN", "2x", "00050002"},  {0, "ATTR_NAME_CACHE_LUN", "x", ""},
      {0, "ATTR_NAME_CACHE_LUN", nullptr, ""},       {2, "ATTR_NAME_PRIMARY_LUN", "0", "00050002"},
      {2, "ATTR_NAME_PRIMARY_LUN", "0x", ""},
  };
  int limit = 10;
  for (const auto& c : cases) {
    ++limit;
    SCOPED_TRACE(std::string(c.name) + "=" + (c.text ? std::string("\"") + c.text + "\"" : "(none)"));
    RunCommand("controller slot=0 show config");
    const Handle drive = Logical(0, c.drive);
    ASSERT_TRUE(drive);
    if (c.text)
      drive->SetAttribute(Core::Attribute(c.name, c.text));
    else
      drive->RemoveAttribute(c.name);
    const std::string before = ReadFile(TopologyPath());
    Common::shared_ptr<Core::DeviceOperation> change(new Operations::WriteManageSSDCaching());
    Core::SetExplicitArgument(*change, "ATTR_NAME_MAX_LU_READ_COMMANDS", std::to_string(limit));
    const bool sent = *c.block != '\0';
    EXPECT_EQ(sent, Perform(drive, change).IsSuccess());
    const std::vector<std::string> requests = SsdCacheRequests();
    ASSERT_EQ(sent ? 1u : 0u, requests.size());
    if (sent) {
      EXPECT_EQ(c.block, requests[0].substr(4, 8));
      EXPECT_EQ(limit, SavedPair(0, 0).value("maxReadCommands", -1));
    } else {
      EXPECT_EQ(before, ReadFile(TopologyPath()));
    }
  }
}

// A read-command limit is read past leading blanks and a sign, up to the
// first character that is not a digit, and taken from 0 to 64; anything
// else is refused and nothing is sent.
TEST_F(SsdCachingOperationTest, TheChangeTakesACommandLimitFromZeroToSixtyFour) {
  MakeWriteThroughCacheForTheFirstDrive();
  const struct {
    const char* text;
    int sent;  // -1: refused
  } cases[] = {
      {"64", 64}, {" +8", 8}, {"0", 0}, {"12 commands", 12},
      {"65", -1}, {"300", -1}, {"-1", -1}, {"abc", -1}, {"", -1}, {"99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    RunCommand("controller slot=0 show config");
    const Handle primary = Logical(0, 0);
    ASSERT_TRUE(primary);
    const int before = SavedPair(0, 0).value("maxReadCommands", 0);
    Common::shared_ptr<Core::DeviceOperation> change(new Operations::WriteManageSSDCaching());
    Core::SetExplicitArgument(*change, "ATTR_NAME_MAX_LU_READ_COMMANDS", c.text);
    const Core::OperationReturn result = Perform(primary, change);
    EXPECT_EQ(c.sent >= 0, result.IsSuccess());
    EXPECT_EQ(c.sent >= 0 ? 1u : 0u, SsdCacheRequests().size());
    EXPECT_EQ(c.sent >= 0 ? c.sent : before, SavedPair(0, 0).value("maxReadCommands", 0));
  }
}

TEST_F(SsdCachingOperationTest, ASecondCacheArrayIsNotOffered) {
  MakeWriteThroughCacheForTheFirstDrive();
  RunCommand("controller slot=0 show config");
  const Handle controller = Logical(0, 0)->GetParent()->GetParent();
  ASSERT_EQ("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", controller->GetValueFor("ATTR_NAME_TYPE"));
  Common::shared_ptr<Core::DeviceOperation> creation(new Operations::WriteCreateCachingArray());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_ARRAY_EXISTS",
            creation->pFilter()->Apply(controller).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
}

// What the cache array's creation needs of slot 0, each case one change to
// the started tree (undone after it): the reason it is then refused with.
TEST_F(SsdCachingOperationTest, TheCacheArrayFilterNamesWhatIsMissing) {
  RunCommand("controller slot=0 show config");
  const Handle drive = Logical(0, 0);
  ASSERT_TRUE(drive);
  const Handle controller = drive->GetParent()->GetParent();
  ASSERT_EQ("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", controller->GetValueFor("ATTR_NAME_TYPE"));
  const Operations::DeviceList drives = Operations::FindLogicalDrives(controller);
  const std::vector<Handle> data(drives.begin(), drives.end());
  std::vector<Handle> ssds;
  for (const Handle& drive : Operations::FindPhysicalDrives(controller))
    if (drive->GetValueFor("ATTR_NAME_DRIVE_TYPE") == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" &&
        drive->GetValueFor("ATTR_NAME_INTERFACE").find("SSD") != std::string::npos)
      ssds.push_back(drive);
  ASSERT_FALSE(data.empty());
  ASSERT_FALSE(ssds.empty());
  Common::shared_ptr<Core::DeviceOperation> creation(new Operations::WriteCreateCachingArray());
  auto reason = [&] {
    const Core::FilterReturn result = creation->pFilter()->Apply(controller);
    return result.IsAvailable() ? std::string("available") : result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
  };
  ASSERT_EQ("available", reason());

  struct Change {
    std::vector<Handle> devices;
    const char* name;
    const char* value;
  };
  const Handle one[] = {controller};
  const std::vector<Handle> controllerOnly(std::begin(one), std::end(one));
  const char* const kPredictive = "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
  const char* const kNoSsd = "ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_SSD_DRIVES_FOR_CREATION_NOT_AVAILABLE";
  const char* const kNoVolume = "ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHEABLE_VOLUMES";
  const struct {
    std::vector<Change> changes;
    const char* reason;
  } cases[] = {
      {{{controllerOnly, "ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"}},
       "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED"},
      {{{controllerOnly, "ATTR_NAME_BATTERY_PACK_COUNT", "0"}}, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK"},
      {{{controllerOnly, "ATTR_NAME_BATTERY_PACK_COUNT", "1"}}, "available"},
      {{{data, "ATTR_NAME_USEABLE_BLOCKS", "33554431"}}, kNoVolume},
      {{{data, "ATTR_NAME_USEABLE_BLOCKS", "33554432"}}, "available"},
      {{{data, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"}}, kNoVolume},
      {{{data, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, kNoVolume},
      {{{ssds, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}, kNoSsd},
      // A drive predicted to fail is taken only while predictive spare
      // rebuild would not take it.
      {{{ssds, "ATTR_NAME_STATUS", kPredictive},
        {controllerOnly, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}},
       kNoSsd},
      {{{ssds, "ATTR_NAME_STATUS", kPredictive},
        {controllerOnly, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"}},
       "available"},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<Handle, Core::Attribute>> before;
    std::vector<std::pair<Handle, std::string>> added;
    for (const Change& change : c.changes)
      for (const Handle& device : change.devices) {
        if (device->HasAttribute(change.name))
          before.emplace_back(device, Core::Attribute(change.name, device->GetValueFor(change.name)));
        else
          added.emplace_back(device, change.name);
        device->SetAttribute(Core::Attribute(change.name, change.value));
      }
    SCOPED_TRACE(std::string(c.changes.front().name) + "=" + c.changes.front().value);
    EXPECT_EQ(c.reason, reason());
    if (std::string(c.reason) == "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK") {
      EXPECT_EQ("The Battery Pack Count is 0",
                creation->pFilter()->Apply(controller).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
    }
    if (std::string(c.reason) == kNoSsd) {
      const Common::shared_ptr<Core::Capability> none = creation->pCapabilities(controller);
      EXPECT_TRUE(none->Begin() == none->End());
    }
    for (auto it = before.rbegin(); it != before.rend(); ++it) it->first->SetAttribute(it->second);
    for (const auto& [device, name] : added) device->RemoveAttribute(name);
  }
  ASSERT_EQ("available", reason());

  // Both kinds of SSD unassigned: SAS SSDs first, the default, then SATA.
  const Common::shared_ptr<Core::Capability> tree = creation->pCapabilities(controller);
  ASSERT_NE(tree->Begin(), tree->End());
  const Common::shared_ptr<Core::Capability> interfaces = *tree->Begin();
  std::vector<std::string> kinds;
  for (auto it = interfaces->Begin(); it != interfaces->End(); ++it)
    kinds.push_back((*it)->GetValueFor("ATTR_NAME_INTERFACE"));
  EXPECT_EQ((std::vector<std::string>{"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD"}), kinds);
  EXPECT_EQ("ATTR_VALUE_DEFAULT_VALUE_TRUE", (*interfaces->Begin())->GetValueFor("ATTR_NAME_DEFAULT_VALUE"));

  // A failed SSD is never offered, while the OK ones beside it are.
  const auto offered = [&](const Handle& drive) {
    const Common::shared_ptr<Core::Capability> now = creation->pCapabilities(controller);
    if (now->Begin() == now->End()) return false;
    for (auto kind = (*now->Begin())->Begin(); kind != (*now->Begin())->End(); ++kind)
      for (auto ids = (*kind)->Begin(); ids != (*kind)->End(); ++ids)
        for (auto id = (*ids)->Begin(); id != (*ids)->End(); ++id)
          if ((*id)->GetValueFor("ATTR_NAME_UNIQUE_ID") == drive->GetValueFor("ATTR_NAME_UNIQUE_ID")) return true;
    return false;
  };
  ASSERT_TRUE(offered(ssds.front()));
  const std::string status = ssds.front()->GetValueFor("ATTR_NAME_STATUS");
  ssds.front()->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
  EXPECT_FALSE(offered(ssds.front()));
  if (ssds.size() > 1) {
    EXPECT_TRUE(offered(ssds.back()));
  }
  ssds.front()->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", status));
}

// Each controller has a cache array of two SSDs; slot 1's caching memory
// holds cache volumes of up to 41,943,040 blocks, slot 0's 536,870,912.
class TwoCacheArraysTest : public SsdCachingOperationTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(ReadFile(path));
    for (json& controller : topology["controllers"])
      controller["arrays"].push_back({{"id", "C"},
                                      {"dataDrives", {"1I:1:5", "1I:1:6"}},
                                      {"spares", json::array()},
                                      {"logicalDrives",
                                       {{{"number", 2},
                                         {"raidLevel", "1"},
                                         {"sizeBlocks", 33554432},
                                         {"details", {{"cacheLun", true}, {"hidden", true}}}}}}});
    std::ofstream(path, std::ios::trunc) << topology.dump(2);
  }
  // The largest caching drive the tree of ld 1 of slot offers at RAID 0.
  std::string LargestOffered(int slot) {
    const Handle drive = Logical(slot, 0);
    if (!drive) return "no drive";
    Common::shared_ptr<Core::DeviceOperation> creation(new Operations::WriteCreateCachingLogicalDrive());
    const Common::shared_ptr<Core::Capability> root = creation->pCapabilities(drive);
    for (auto raids = root->Begin(); raids != root->End(); ++raids)
      for (auto level = (*raids)->Begin(); level != (*raids)->End(); ++level)
        for (auto cls = (*level)->Begin(); cls != (*level)->End(); ++cls)
          if ((*cls)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") == "ATTR_NAME_USEABLE_BLOCKS")
            return (*cls)->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    return "none";
  }
};

// The caching limits are process-wide; whatever controller loaded them
// last, each tree is built with its own controller's.
TEST_F(TwoCacheArraysTest, EachTreeUsesItsOwnControllersCachingLimits) {
  RunCommand("controller all show config");
  const Handle slot0 = Logical(0, 0);
  const Handle slot1 = Logical(1, 0);
  ASSERT_TRUE(slot0 && slot1);
  Operations::WriteCreateCachingLogicalDrive::LoadCachingLimits(slot0);
  EXPECT_EQ("41943040", LargestOffered(1));
  Operations::WriteCreateCachingLogicalDrive::LoadCachingLimits(slot1);
  EXPECT_EQ("100000000", LargestOffered(0));
}

// The array accelerator's read share is the number its text begins with,
// as the ratio texts are read: "25%" on the 2048 units of slot 2 gives 512
// to reading and 1536 to writing; a text with no number is refused.
class ReadShareTest : public SsdCachingOperationTest {
 protected:
  ReadShareTest() : SsdCachingOperationTest("two-arrays.json") {}
  json SavedCache() const {
    const json saved = json::parse(ReadFile(TopologyPath()));
    for (const json& controller : saved["controllers"]) {
      if (controller.value("slot", -1) != 2 || !controller.contains("information")) continue;
      const json& information = controller["information"];
      if (information.is_object() && information.contains("cache")) return information["cache"];
    }
    return json::object();
  }
};

TEST_F(ReadShareTest, TheShareIsTheNumberItsTextBeginsWith) {
  RunCommand("controller slot=2 show config");
  const Handle drive = Logical(2, 1);
  ASSERT_TRUE(drive);
  const Handle controller = Operations::FindParentArrayController(drive);
  ASSERT_TRUE(controller);
  const struct {
    const char* text;
    bool done;
    int read, write;
  } cases[] = {{"25%", true, 512, 1536}, {" 50 percent", true, 1024, 1024}, {"half", false, 1024, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Common::shared_ptr<Core::DeviceOperation> ratio(new Operations::WriteManageArrayAccelerator());
    Core::SetExplicitArgument(*ratio, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", c.text);
    EXPECT_EQ(c.done, Perform(controller, ratio).IsSuccess());
    EXPECT_EQ(c.read, SavedCache().value("readCache", -1));
    EXPECT_EQ(c.write, SavedCache().value("writeCache", -1));
  }
}

class WriteBackPairTest : public SsdCachingOperationTest {
 protected:
  WriteBackPairTest() : SsdCachingOperationTest("logical-drive-states.json") {}
};

// Logical drive 3 is the write-back primary of cache LUN 4: it is offered
// for removal only once its pair failed at power-up; as a write-through
// pair, in any state.
TEST_F(WriteBackPairTest, AWriteBackPairIsOfferedForRemovalOnlyAfterAFailureAtPowerUp) {
  const struct {
    const char* policy;
    const char* state;  // nullptr: as discovered
    const char* reason;
  } cases[] = {
      {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK"},
      {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP", ""},
      {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH", nullptr, ""},
  };
  RunCommand("controller slot=0 show config");
  const Handle primary = Logical(0, 3);
  ASSERT_TRUE(primary);
  ASSERT_EQ("ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", primary->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY"));
  const std::string discovered = primary->GetValueFor("ATTR_NAME_LU_CACHE_STATE");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.policy) + " " + (c.state ? c.state : discovered));
    primary->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_WRITE_POLICY", c.policy));
    primary->SetAttribute(Core::Attribute("ATTR_NAME_LU_CACHE_STATE", c.state ? c.state : discovered));
    Common::shared_ptr<Core::DeviceOperation> removal(new Operations::WriteDeleteSSDCaching());
    const Core::FilterReturn verdict = removal->pFilter()->Apply(primary);
    EXPECT_EQ(*c.reason == '\0', verdict.IsAvailable());
    EXPECT_EQ(c.reason, verdict.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  }
}

// A cache array that was there before the command (built by the cache
// array operation itself, without logical drives): "create type=ldcache"
// on it answers "datald=?" from its own tree and deletes it, as a refused
// data drive does, with the topology as it was; built again from its
// drives, the caching drive then goes on it.
TEST_F(SsdCachingOperationTest, AnEmptyCacheArrayGoesOnAQueryAndOnARefusal) {
  RunCommand("controller slot=0 show config");
  const Handle controller = Logical(0, 0)->GetParent()->GetParent();
  ASSERT_EQ("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", controller->GetValueFor("ATTR_NAME_TYPE"));
  const auto cacheArrays = [&controller] {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    Core::DeviceFinder::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
    return arrays;
  };
  const auto buildCacheArray = [&controller, &cacheArrays] {
    Common::shared_ptr<Core::DeviceOperation> creation(new Operations::WriteCreateCachingArray());
    Core::SetExplicitArgument(*creation, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD");
    Core::DeviceFinder drives(controller);
    drives.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    Core::DeviceFinder::DeviceList found;
    drives.Find(found, Core::DeviceFinder::kDepthFirst);
    int named = 0;
    for (const Handle& drive : found) {
      const std::string name = GetPhysicalDriveDisplayName(drive, 0, true);
      if (name == "physicaldrive 1I:1:5" || name == "physicaldrive 1I:1:6") {
        Core::SetExplicitArgument(*creation, "ATTR_NAME_UNIQUE_ID", drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        ++named;
      }
    }
    ASSERT_EQ(2, named);
    ASSERT_TRUE(controller->Perform(creation).IsSuccess());
    ASSERT_EQ(1u, cacheArrays().size());
    // Its label and free space, as the create command reads them.
    (void)(*cacheArrays().begin())->Refresh();
    ASSERT_EQ("C", (*cacheArrays().begin())->GetValueFor("ATTR_NAME_ARRAY_LABEL"));
  };
  buildCacheArray();
  const std::string before = ReadFile(TopologyPath());

  CError::m_nErrorCode = 0;
  std::string output = RunCommand("controller slot=0 array C create type=ldcache datald=?");
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, "Available options are:\n   1")) << output;
  EXPECT_FALSE(qmvlk_test::ShowsUnwrapped(output, "   2")) << output;
  EXPECT_FALSE(qmvlk_test::ShowsUnwrapped(output, "Error:")) << output;
  EXPECT_TRUE(cacheArrays().empty()) << output;
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  buildCacheArray();
  // ld 2 is too small to cache.
  CError::m_nErrorCode = 0;
  output = RunCommand("controller slot=0 array C create type=ldcache datald=2 raid=1 size=max forced");
  EXPECT_EQ(1, CError::GetErrorCode()) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, "Invalid parameters. \"datald\"")) << output;
  EXPECT_TRUE(cacheArrays().empty()) << output;

  CError::m_nErrorCode = 0;
  output = RunCommand("controller slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max "
                      "writepolicy=writethrough forced");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  EXPECT_EQ("cache", SavedPair(0, 2).value("role", "")) << output;
  EXPECT_EQ("primary", SavedPair(0, 0).value("role", ""));
}

// "create type=ldcache" without "forced", its questions in order: on a
// controller with a drive of an unsupported configuration, whether to go
// on; then, the drives checked against the controller read again, with a
// writeback caching drive, no-battery write cache on and the battery not
// charged, the battery warning; declined, the command stops there.
class NoBatteryWarningTest : public SimulatedAppTest {
 protected:
  NoBatteryWarningTest() : SimulatedAppTest("ssd-caching-lab.json") {}

  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& cache = topology["controllers"][0]["information"]["cache"];
    cache["configurationFlags"] = 2;  // no-battery write cache
    cache["batteryStatus"] = 0;
    // A drive of a configuration the controller cannot run.
    topology["controllers"][0]["physicalDrives"][0]["details"]["unsupportedConfigMember"] = true;
    std::ofstream(path) << topology.dump(2);
  }
  void SetUp() override {
    SimulatedAppTest::SetUp();
    DiscoverDevicesAnew();
    s_asked.clear();
    VLKSCL_PRIVATE::SetInteractionHandler(&DeclineTheBatteryWarning);
  }
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
  }
  // Yes to every question but the battery warning.
  static bool DeclineTheBatteryWarning(VLKSCL_PRIVATE::SCLStatus, std::string& text, uintptr_t&,
                                       VLKSCL_PRIVATE::SCLAbortReason& reason) {
    s_asked.push_back(text);
    const bool yes = text.find("battery") == std::string::npos;
    if (!yes) reason = VLKSCL_PRIVATE::kAbortUserDeclined;
    return yes;
  }
  static inline std::vector<std::string> s_asked;
};

TEST_F(NoBatteryWarningTest, ADeclinedWarningBuildsNothing) {
  std::string output = RunCommand(
      "controller slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max writepolicy=writeback "
      "forced");
  ASSERT_EQ(0, CError::GetErrorCode()) << output;
  ASSERT_TRUE(s_asked.empty()) << output;
  const std::string before = ReadFile(TopologyPath());
  output = RunCommand("controller slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=2 raid=1 size=min");
  EXPECT_EQ(0, CError::GetErrorCode()) << output;
  // The unsupported configuration first, answered yes.
  ASSERT_EQ(2u, s_asked.size()) << output;
  EXPECT_EQ(qmvlk_test::Unwrapped(
                "Warning: Any previously existing data on the logical drive may not be valid or recoverable. "
                "Continue? (y/n) "),
            qmvlk_test::Unwrapped(s_asked.front()));
  // In the warning form, word-wrapped.
  EXPECT_EQ(qmvlk_test::Unwrapped(
      "Warning: WARNING: Missing or failed battery/capacitor. A Zephcache with write-back cache write policy has been detected "
      "with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a "
      "battery/capacitor as soon as possible. Continue? (y/n) "),
      qmvlk_test::Unwrapped(s_asked.back()));
  EXPECT_EQ(std::string::npos, output.find("Error:")) << output;
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

}  // namespace
