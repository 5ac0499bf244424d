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
// process (ctest runs each test in a process of its own).
TEST_F(SplitArrayWithoutNumbersTest, TooFewFreeNumbersAreFoundBeforeAnythingIsSent) {
  const Handle controller = Controller(0);
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "A");
  Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  ASSERT_NE(nullptr, target);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  Operations::WriteCreateSplitMirrorBackup operation;
  for (const char* location : {"1I:1:1", "1I:1:2"}) {
    Core::SetExplicitArgument(operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
  }
  m_port->GetCounters().Reset();
  // The visit itself, past the availability test that would turn it away.
  const Core::OperationReturn result = operation.visit(*target);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x5E));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
  EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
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
  for (const Case& c : cases) {
    const OperationHandle operation(new Operations::WriteCreateSplitMirrorBackup());
    for (const std::string& location : c.drives) {
      const std::string id = IdOf(controller, location);
      ASSERT_FALSE(id.empty()) << c.what << " " << location;
      Name(operation, id);
    }
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = array->Perform(operation);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x5E)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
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
