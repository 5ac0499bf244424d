// The manage-spares operation as the started application performs it on a
// copy of two-arrays.json (array A: 1I:1:1-2 with the spare 1I:1:7;
// array B: 1I:1:3-6, two RAID 5 logical drives): what it refuses without
// sending anything, and the spares it sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/write_manage_spare_drive.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;

class ManageSpareDriveOperationTest : public SimulatedAppTest {
 protected:
  explicit ManageSpareDriveOperationTest(const char* topology = "two-arrays.json") : SimulatedAppTest(topology) {}

  void SetUp() override {
    SimulatedAppTest::SetUp();
    RunCommand("controller all show config");
  }

  Handle Find(const std::string& type, const std::string& name, const std::string& value) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    finder.AddCriterion(Core::Attribute(name, value));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Handle Array(int number) { return Find("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", std::to_string(number)); }
  Handle Drive(const std::string& bay) { return Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_BAY", bay); }

  Core::OperationReturn Perform(const Handle& array, const std::string& uniqueId) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteManageSpareDrive());
    Core::SetExplicitArgument(*operation, "ATTR_NAME_UNIQUE_ID", uniqueId);
    const std::string log = m_directory + "/commands.log";
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const Core::OperationReturn result = array->Perform(operation);
    Sim::SetCommandLogPath("");
    return result;
  }
  // The configuration sets (BMIC 0x51) the last Perform sent.
  int Sets() const {
    int sets = 0;
    std::ifstream in(m_directory + "/commands.log");
    for (std::string line; std::getline(in, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      if (cdb.size() >= 14 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "51") == 0) ++sets;
    }
    return sets;
  }
};

TEST_F(ManageSpareDriveOperationTest, OnlyAnUnassignedDriveOrASpareBecomesASpareAndAnUnknownSizeIsNoRefusal) {
  const Handle arrayA = Array(0);
  ASSERT_TRUE(arrayA);
  Core::DeviceFinder below(arrayA);
  below.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  const Handle logical = below.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(logical);
  const Handle unknownSize = Drive("7");
  ASSERT_TRUE(unknownSize);
  unknownSize->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
  const struct {
    const char* label;
    std::string uniqueId;
  } cases[] = {
      {"a data drive of array B", Drive("3")->GetValueFor("ATTR_NAME_UNIQUE_ID")},
      {"a data drive of the array itself", Drive("1")->GetValueFor("ATTR_NAME_UNIQUE_ID")},
      {"a logical drive", logical->GetValueFor("ATTR_NAME_UNIQUE_ID")},
  };
  const std::string before = ReadFile(TopologyPath());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(Perform(arrayA, c.uniqueId).IsSuccess());
    EXPECT_EQ(0, Sets());
    EXPECT_EQ(before, ReadFile(TopologyPath()));
  }
  // Nothing was marked a spare.
  EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_DATA", Drive("3")->GetValueFor("ATTR_NAME_DRIVE_TYPE"));

  // The array's own spare whose size is not known is offered as kept, and
  // keeping it succeeds: only a known size below the need is refused.
  const std::string kept = unknownSize->GetValueFor("ATTR_NAME_UNIQUE_ID");
  EXPECT_TRUE(Perform(arrayA, kept).IsSuccess());
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(TopologyPath()));
  EXPECT_EQ(nlohmann::json::array({"1I:1:7"}), saved["controllers"][0]["arrays"][0]["spares"]);
}

// single-controller.json: array A (1I:1:1-2, one RAID 1 logical drive,
// the spare 1I:1:4) and the unassigned 1I:1:3.
class ManageSpareDriveOnOneArrayTest : public ManageSpareDriveOperationTest {
 protected:
  ManageSpareDriveOnOneArrayTest() : ManageSpareDriveOperationTest("single-controller.json") {}
};

TEST_F(ManageSpareDriveOnOneArrayTest, AnArrayWhoseLogicalDrivesTakeNoMapSendsNothingAndSucceeds) {
  // A RAID 0 logical drive takes no spare map while spares are activated
  // on failure only: nothing is sent, the named drive is marked a spare,
  // and the run is a success.
  const Handle arrayA = Array(0);
  ASSERT_TRUE(arrayA);
  Core::DeviceFinder finder(arrayA);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  const Handle logical = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(logical);
  logical->SetAttribute(Core::Attribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"));
  const std::string before = ReadFile(TopologyPath());
  EXPECT_TRUE(Perform(arrayA, Drive("3")->GetValueFor("ATTR_NAME_UNIQUE_ID")).IsSuccess());
  EXPECT_EQ(0, Sets());
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_SPARE", Drive("3")->GetValueFor("ATTR_NAME_DRIVE_TYPE"));
}

TEST_F(ManageSpareDriveOnOneArrayTest, TheNamedDrivesAreTheWholeSpareSet) {
  const Handle arrayA = Array(0);
  ASSERT_TRUE(arrayA);
  ASSERT_TRUE(Perform(arrayA, Drive("3")->GetValueFor("ATTR_NAME_UNIQUE_ID")).IsSuccess());
  EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_SPARE", Drive("3")->GetValueFor("ATTR_NAME_DRIVE_TYPE"));
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(TopologyPath()));
  EXPECT_EQ(nlohmann::json::array({"1I:1:3"}), saved["controllers"][0]["arrays"][0]["spares"]);
}

// The drive ids a spare tree offers, in any rebuild mode.
void OfferedIds(Core::Capability& node, std::vector<std::string>& ids) {
  if (node.HasAttribute("ATTR_NAME_UNIQUE_ID")) ids.push_back(node.GetValueFor("ATTR_NAME_UNIQUE_ID"));
  for (auto it = node.Begin(); it != node.End(); ++it)
    if (*it) OfferedIds(**it, ids);
}

// The unassigned 1I:1:3 by its status: a failed, rebuilding or unsupported
// drive is never offered as a spare; a drive whose identify was refused
// (its status empty) is weighed as a failed one; a drive with no status at
// all passes, as do OK and, with predictive spare activation off,
// predictive failure.
TEST_F(ManageSpareDriveOnOneArrayTest, TheTreeOffersADriveByItsStatusAnUnreadOneAsAFailedOne) {
  struct Case {
    const char* status;  // nullptr: no status attribute
    bool offered;
  };
  const Handle arrayA = Array(0);
  ASSERT_TRUE(arrayA);
  const Handle drive = Drive("3");
  ASSERT_TRUE(drive);
  const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
  for (const Case& c : std::vector<Case>{
           {nullptr, true},
           {"", false},
           {"ATTR_VALUE_STATUS_FAILED", false},
           {"ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA", false},
           {"ATTR_VALUE_STATUS_NOT_SUPPORTED", false},
           {"ATTR_VALUE_STATUS_REBUILDING", false},
           {"ATTR_VALUE_STATUS_OK", true},
           {"ATTR_VALUE_STATUS_PREDICTIVE_FAILURE", true},
       }) {
    SCOPED_TRACE(c.status ? c.status : "no status");
    if (c.status != nullptr)
      drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", c.status));
    else
      drive->RemoveAttribute("ATTR_NAME_STATUS");
    Operations::WriteManageSpareDrive operation;
    const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(arrayA);
    ASSERT_TRUE(root);
    std::vector<std::string> ids;
    OfferedIds(*root, ids);
    EXPECT_EQ(c.offered, std::find(ids.begin(), ids.end(), id) != ids.end());
  }
}

TEST_F(ManageSpareDriveOperationTest, ASpareOfAnotherArrayIsSharedAndSaved) {
  const Handle arrayB = Array(1);
  ASSERT_TRUE(arrayB);
  ASSERT_TRUE(Perform(arrayB, Drive("7")->GetValueFor("ATTR_NAME_UNIQUE_ID")).IsSuccess());
  EXPECT_EQ(2, Sets());  // one per logical drive
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(TopologyPath()));
  EXPECT_EQ(nlohmann::json::array({"1I:1:7"}), saved["controllers"][0]["arrays"][1]["spares"]);
  EXPECT_EQ(nlohmann::json::array({"1I:1:7"}), saved["controllers"][0]["arrays"][0]["spares"]);
}

}  // namespace
