// Copying an array's layout onto unassigned drives as the started
// application does it on a copy of extend-lab.json, the operation made by
// its name (the start-up offers it on no controller): the new array gets
// one logical drive per logical drive of the source, with its level, size
// and strip, and the saved topology shows them. A missing argument makes
// nothing; otherwise the drives go to the create-array step as given, and
// what was made before a failure stays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/logical_drive_reshape_fixture.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"
#include "core/operation_arguments.h"
#include "operations/registration/operation_creators.h"
#include "sim/counters.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;
using CapHandle = Common::shared_ptr<Core::Capability>;

const char kClone[] = "OPERATION_WRITE_CLONE_ARRAY";
const char kArrayId[] = "ATTR_NAME_ARRAY_ID";
const char kDriveId[] = "ATTR_NAME_PHYSICAL_DRIVE_ID";

class CloneArrayOperationTest : public LogicalDriveReshapeTest {
 protected:
  CloneArrayOperationTest() : LogicalDriveReshapeTest("extend-lab.json") {}

  std::string IdOf(const char* type, const char* name, const std::string& value) {
    Core::DeviceFinder finder(Controller());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    finder.AddCriterion(Core::Attribute(name, value));
    const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    return found ? found->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string();
  }
  std::string ArrayId(const char* label) { return IdOf("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_LABEL", label); }
  // The drive in that bay (its serial number ends in the bay number).
  std::string DriveId(int bay) {
    const std::string digits = std::to_string(bay);
    return IdOf("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_SERIAL_NUMBER",
                "CVXE2" + std::string(7 - digits.size(), '0') + digits);
  }

  Core::OperationReturn Clone(const Pairs& arguments) {
    const Common::shared_ptr<Core::DeviceOperation> operation = Operations::MakeOperationCreator(kClone)->Create();
    for (const auto& a : arguments)
      Core::SetExplicitArgument(*operation, a.first, a.second);
    return Controller()->Perform(operation);
  }
};

TEST_F(CloneArrayOperationTest, TheNewArrayTakesTheSourcesLogicalDrives) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const std::string source = ArrayId("C");
  ASSERT_FALSE(source.empty());
  // The offer: C (four SAS drives) with the four unassigned SAS drives.
  const CapHandle root = Operations::MakeOperationCreator(kClone)->Create()->GetCapabilities(controller);
  ASSERT_NE(root->Begin(), root->End());
  bool offered = false;
  for (auto it = (*root->Begin())->Begin(); it != (*root->Begin())->End(); ++it) {
    if ((*it)->GetValueFor(kArrayId) != source) continue;
    ASSERT_NE((*it)->Begin(), (*it)->End());
    EXPECT_EQ("4", (*(*it)->Begin())->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM));
    EXPECT_EQ("4", (*(*it)->Begin())->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM));
    offered = true;
  }
  EXPECT_TRUE(offered);

  const Core::OperationReturn result = Clone(
      {{kArrayId, source}, {kDriveId, DriveId(12)}, {kDriveId, DriveId(13)}, {kDriveId, DriveId(14)}, {kDriveId, DriveId(15)}});
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
  const json arrays = SavedController()["arrays"];
  ASSERT_EQ(4u, arrays.size());
  const json& made = arrays[3];
  EXPECT_EQ((json{"1I:1:12", "1I:1:13", "1I:1:14", "1I:1:15"}), made["dataDrives"]);
  ASSERT_EQ(1u, made["logicalDrives"].size());
  const json& copy = made["logicalDrives"][0];
  const json& original = arrays[2]["logicalDrives"][0];
  EXPECT_EQ(original["raidLevel"], copy["raidLevel"]);
  EXPECT_EQ(original["sizeBlocks"], copy["sizeBlocks"]);
  // Left out of the file: the default strip of 128 blocks.
  EXPECT_EQ(original.value("stripeSize", 128), copy.value("stripeSize", 128));
}

TEST_F(CloneArrayOperationTest, AMissingArgumentMakesNothing) {
  const std::string source = ArrayId("C");
  ASSERT_FALSE(source.empty());
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  struct Case {
    const char* what;
    Pairs arguments;
    const char* missing;
  } cases[] = {
      {"no drives", {{kArrayId, source}}, kDriveId},
      {"no source", {{kDriveId, DriveId(12)}}, kArrayId},
      {"neither", {}, kDriveId},
  };
  for (const Case& c : cases) {
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Clone(c.arguments);
    EXPECT_EQ("ATTR_VALUE_STATUS_ARGUMENT_MISSING", result.GetValueFor("ATTR_NAME_STATUS")) << c.what;
    EXPECT_EQ(c.missing, result.GetValueFor("ATTR_NAME_ARGUMENT_NAME")) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
    EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath())) << c.what;
    EXPECT_EQ(3u, Operations::FindArrays(Controller()).size()) << c.what;
  }
}

// The visit does not hold the drives to the offer: the create-array step
// decides about them, and once it made the array nothing is undone.
TEST_F(CloneArrayOperationTest, TheDrivesGoToTheCreateArrayStepAsGiven) {
  const std::string source = ArrayId("C");
  ASSERT_FALSE(source.empty());
  struct Case {
    const char* what;
    Pairs arguments;
    const char* status;  // the visit's status
    std::size_t arrays;  // arrays in the device tree afterwards
  } cases[] = {
      {"a drive of an array: the create-array refusal",
       {{kArrayId, source}, {kDriveId, DriveId(12)}, {kDriveId, DriveId(13)}, {kDriveId, DriveId(14)}, {kDriveId, DriveId(1)}},
       nullptr, 3},
      {"a source that is no array: the new array stays without logical drives",
       {{kArrayId, DriveId(1)}, {kDriveId, DriveId(12)}, {kDriveId, DriveId(13)}, {kDriveId, DriveId(14)}, {kDriveId, DriveId(15)}},
       "ATTR_VALUE_STATUS_FAILED", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Core::OperationReturn result = Clone(c.arguments);
    EXPECT_FALSE(result.IsSuccess());
    if (c.status != nullptr) {
      EXPECT_EQ(c.status, result.GetValueFor("ATTR_NAME_STATUS"));
    }
    EXPECT_EQ(c.arrays, Operations::FindArrays(Controller()).size());
  }
}

}  // namespace
