// Splitting mirrored arrays as the started application performs the
// operations on a copy of split-lab.json: only a choice of drives that the
// operation's own tree offers (one side of every mirror pair, two of each
// group of three) is sent, anything else is refused with nothing sent and
// the saved topology untouched; in offline mode a three-way mirror on a
// controller without backup support splits into two arrays.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/split_lab_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/global_capability_mask.h"
#include "core/operation_arguments.h"
#include "operations/config/write_split_array.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
using json = nlohmann::json;

class SplitArrayOperationTest : public SplitLabTest {
 protected:
  static void Name(const OperationHandle& operation, const std::string& id) {
    Core::SetExplicitArgument(*operation, "ATTR_NAME_UNIQUE_ID", id);
  }
};

// A controller of four logical drives holding three: one number is free
// for the two logical drives of array A.
class SplitArrayWithoutNumbersTest : public SplitArrayOperationTest {
 protected:
  SplitArrayWithoutNumbersTest() {
    m_edit = [](json& t) { t["controllers"][0]["limits"]["maxLogicalDrives"] = 4; };
  }
};

// First in this file: a controller's limits, once read, stay with this
// process (ctest runs each test in a process of its own). The availability
// test turns the split of A away (three numbers in use, two more wanted,
// four at most); the visit itself, past it, gives each logical drive of A
// the lowest number still clear in turn: the first is split off as 3, the
// second is sent as 4, which the controller refuses, and the result is
// that refusal.
TEST_F(SplitArrayWithoutNumbersTest, EachLogicalDriveTakesTheLowestClearNumberInTurn) {
  const Handle controller = Controller(0);
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "A");
  Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  ASSERT_NE(nullptr, target);
  Operations::WriteCreateSplitMirrorBackup operation;
  const Core::FilterReturn offered = operation.pFilter()->Apply(array);
  EXPECT_FALSE(offered.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED",
            offered.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  for (const char* location : {"1I:1:1", "1I:1:2"}) {
    Core::SetExplicitArgument(operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
  }
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = operation.visit(*target);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  std::vector<int> others;
  for (const auto& sent : m_port->GetCounters().SentCdbs())
    if (!sent.toDevice && sent.cdb.size() > 6 && sent.cdb[6] == 0x5E && sent.dataOut.size() > 233)
      others.push_back(sent.dataOut[232] | sent.dataOut[233] << 8);
  EXPECT_EQ((std::vector<int>{3, 4}), others);
}

TEST_F(SplitArrayOperationTest, OnlyOneSideOfEveryMirrorPairIsSent) {
  const Handle controller = Controller(0);
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "A");
  ASSERT_TRUE(array);
  struct Case {
    const char* what;
    std::vector<std::string> drives;
    const char* status;
  };
  const Case cases[] = {
      {"no drive named", {}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING},
      {"a drive of array C", {"1I:1:1", "1I:1:5"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"both drives of one pair", {"1I:1:1", "1I:1:3"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
      {"one drive of two pairs", {"1I:1:1"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  // The offline split is held to the same choice as the backup.
  Mask::m_EnableOfflineSupport = true;
  for (const bool backup : {true, false}) {
    for (const Case& c : cases) {
      const OperationHandle operation(backup ? static_cast<Core::DeviceOperation*>(new Operations::WriteCreateSplitMirrorBackup())
                                             : new Operations::WriteSplitArray());
      for (const std::string& location : c.drives) {
        const std::string id = IdOf(controller, location);
        ASSERT_FALSE(id.empty()) << c.what << " " << location;
        Name(operation, id);
      }
      m_port->GetCounters().Reset();
      const Core::OperationReturn result = array->Perform(operation);
      EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what << (backup ? " (backup)" : " (split)");
      EXPECT_EQ(0u, m_port->GetCounters().Commands(0x5E)) << c.what;
      EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
      EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
    }
  }
}

// The split tests every logical drive's status and level before any
// drive's keys, and gives its refusals no comment; the backup tests each
// drive whole in turn, with comments. Array A holds logical drives 0 and 1.
TEST_F(SplitArrayOperationTest, TheSplitTestsLevelsBeforeKeysAndTheBackupEachDriveInTurn) {
  Mask::m_EnableOfflineSupport = true;
  const Handle controller = Controller(0);
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "A");
  ASSERT_TRUE(array);
  const std::vector<Handle> drives = [&] {
    const Operations::DeviceList found = Operations::FindLogicalDrives(array);
    return std::vector<Handle>(found.begin(), found.end());
  }();
  ASSERT_EQ(2u, drives.size());
  struct Drive {
    const char* status;
    const char* raid;
    const char* volatileKeys;
  };
  struct Case {
    const char* what;
    Drive first, second;
    bool backup;
    const char* reason;
    const char* comment;
  };
  const char* const kOk = "ATTR_VALUE_STATUS_OK";
  const char* const kFailed = "ATTR_VALUE_STATUS_FAILED";
  const char* const kR10 = "ATTR_VALUE_RAID_10";
  const char* const kR5 = "ATTR_VALUE_RAID_5";
  const char* const kOn = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE";
  const char* const kOff = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE";
  const char* const kVolatile = "ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE";
  const char* const kVolatileText = "Cannot split an array if it has logical volumes with volatile keys enabled";
  const Case cases[] = {
      {"volatile keys first, RAID 5 second: split", {kOk, kR10, kOn}, {kOk, kR5, kOff}, false,
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10", ""},
      {"volatile keys first, RAID 5 second: backup", {kOk, kR10, kOn}, {kOk, kR5, kOff}, true, kVolatile, kVolatileText},
      {"volatile keys first, failed second: split", {kOk, kR10, kOn}, {kFailed, kR10, kOff}, false,
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK", ""},
      {"failed second: backup", {kOk, kR10, kOff}, {kFailed, kR10, kOff}, true,
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK", "The array status is not OK - ATTR_NAME_STATUS != OK"},
      {"volatile keys second: split", {kOk, kR10, kOff}, {kOk, kR10, kOn}, false, kVolatile, kVolatileText},
  };
  const auto set = [](const Handle& drive, const Drive& state) {
    drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", Core::AttributeValue(state.status)));
    drive->SetAttribute(Core::Attribute("ATTR_NAME_RAID", Core::AttributeValue(state.raid)));
    drive->SetAttribute(
        Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE", Core::AttributeValue(state.volatileKeys)));
  };
  for (const Case& c : cases) {
    set(drives[0], c.first);
    set(drives[1], c.second);
    const OperationHandle operation(c.backup ? static_cast<Core::DeviceOperation*>(new Operations::WriteCreateSplitMirrorBackup())
                                             : new Operations::WriteSplitArray());
    const Core::FilterReturn result = operation->pFilter()->Apply(array);
    EXPECT_FALSE(result.IsAvailable()) << c.what;
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.what;
    EXPECT_EQ(c.comment, result.GetValueFor(Core::FilterReturn::kCommentName)) << c.what;
  }
}

// The groups of a three-way mirror are built from the drives of the map
// it is given: the array's own map gives one class of three, a map without
// a drive gives no classes and no pairing at all.
TEST_F(SplitArrayOperationTest, AThreeWayMirrorWithoutDrivesHasNoGroups) {
  const Handle controller = Controller(1);
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "A");
  Schema::Array* typed = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  ASSERT_NE(nullptr, typed);
  const Operations::DeviceList found = Operations::FindLogicalDrives(array);
  const Operations::SplitDeviceList drives(found.begin(), found.end());
  ASSERT_EQ(1u, drives.size());
  const PhysicalDriveMap own = typed->GetDataDriveMap();
  const struct {
    const char* what;
    PhysicalDriveMap map;
    bool built;
    std::size_t classes;
  } cases[] = {
      {"the array's drives", own, true, 1},
      {"no drive", PhysicalDriveMap(own.GetByteCount()), false, 0},
  };
  for (const auto& c : cases) {
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    EXPECT_EQ(c.built, Operations::BuildMirrorGroupCapabilities(c.map, drives, controller, root)) << c.what;
    std::size_t classes = 0;
    for (auto it = root->Begin(); it != root->End(); ++it) ++classes;
    EXPECT_EQ(c.classes, classes) << c.what;
  }
}

// An array whose data-drive map holds no drives: the split's tree has no
// classes and no reason, so its filter lets it run; the backup's tree says
// the drives do not pair.
TEST_F(SplitArrayOperationTest, AMapOfNoDrivesGivesTheSplitNoClassesAndTheBackupAReason) {
  const Handle controller = Controller(0);
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "A");
  Schema::Array* typed = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  ASSERT_NE(nullptr, typed);
  typed->GetDataDriveMap() = PhysicalDriveMap(0);
  const struct {
    const char* what;
    OperationHandle operation;
    const char* reason;
  } cases[] = {
      {"split", OperationHandle(new Operations::WriteSplitArray()), ""},
      {"backup", OperationHandle(new Operations::WriteCreateSplitMirrorBackup()),
       "ATTR_VALUE_UNAVAILABLE_REASON_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH"},
  };
  for (const auto& c : cases) {
    const Common::shared_ptr<Core::Capability> root = c.operation->pCapabilitiesImpl(array);
    ASSERT_TRUE(root) << c.what;
    EXPECT_EQ(c.reason, root->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.what;
    EXPECT_TRUE(root->Begin() == root->End()) << c.what;
  }
}

TEST_F(SplitArrayOperationTest, OfflineAThreeWayMirrorSplitsIntoTwoArrays) {
  Mask::m_EnableOfflineSupport = true;
  // The controller's only array is its array A.
  const std::string output = RunCommand("controller slot=1 array A splitmirror action=splitwithbackup forced");
  EXPECT_EQ(0, CError::m_nErrorCode) << output;
  const json saved = json::parse(qmvlk_test::ReadFile(TopologyPath()));
  const json& arrays = saved["controllers"][1]["arrays"];
  ASSERT_EQ(2u, arrays.size()) << arrays.dump();
  EXPECT_EQ(1u, arrays[0]["dataDrives"].size());
  EXPECT_EQ(2u, arrays[1]["dataDrives"].size());
  EXPECT_EQ("1", arrays[1]["logicalDrives"][0]["raidLevel"]);
  EXPECT_FALSE(arrays[1]["logicalDrives"][0].value("details", json::object()).value("hidden", false));
}

}  // namespace
