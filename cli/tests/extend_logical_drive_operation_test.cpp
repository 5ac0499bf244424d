// Growing a logical drive into its array's free space as the started
// application does it on a copy of extend-lab.json: the largest offered
// size re-lays the drive and moves the drive behind it, and every size
// the drive cannot take is refused with nothing sent and the saved
// topology untouched.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/logical_drive_reshape_fixture.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/write_extend_logical_drive.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"
#include "sim/counters.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;

class ExtendLogicalDriveOperationTest : public LogicalDriveReshapeTest {
 protected:
  ExtendLogicalDriveOperationTest() : LogicalDriveReshapeTest("extend-lab.json") {}

  // The offered size class's minimum and maximum; empty when none.
  static std::pair<std::string, std::string> OfferedRange(const Handle& drive) {
    Operations::WriteExtendLogicalDrive operation;
    const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(drive);
    Core::CapabilityFinder finder(root);
    finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(LD::ATTR_NAME_USEABLE_BLOCKS)));
    const Common::shared_ptr<Core::Capability> size = finder.FindFirst();
    if (!size) return {};
    return {size->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE), size->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE)};
  }

  static Core::OperationReturn Extend(const Handle& drive, const std::string* blocks) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteExtendLogicalDrive());
    if (blocks != nullptr)
      Core::SetExplicitArgument(*operation, LD::ATTR_NAME_USEABLE_BLOCKS, *blocks);
    return drive->Perform(operation);
  }

  json SavedDrives() const { return SavedController()["arrays"][0]["logicalDrives"]; }
};

TEST_F(ExtendLogicalDriveOperationTest, TheLargestSizeRelaysTheDriveAndMovesTheNextOneBehindIt) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const auto [minimum, maximum] = OfferedRange(drive);
  ASSERT_FALSE(maximum.empty());
  EXPECT_EQ(drive->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS), minimum);
  EXPECT_LT(std::stoull(minimum), std::stoull(maximum));
  const std::string before = RunCommand("controller slot=0 show config");

  m_port->GetCounters().Reset();
  const Core::OperationReturn result = Extend(drive, &maximum);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  // The extended drive and the drive moved behind it.
  EXPECT_EQ(2u, m_port->GetCounters().Commands(0x54));

  const json saved = SavedDrives();
  ASSERT_EQ(2u, saved.size());
  EXPECT_EQ(std::stoull(maximum), saved[0]["sizeBlocks"].get<unsigned long long>());
  EXPECT_EQ(500000000ull, saved[1]["sizeBlocks"].get<unsigned long long>());
  const std::string after = RunCommand("controller slot=0 show config");
  EXPECT_NE(before, after);
  const Handle again = LogicalDrive(0);
  ASSERT_TRUE(again);
  EXPECT_EQ(maximum, again->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
  // Nothing is left to grow into.
  EXPECT_TRUE(OfferedRange(again).second.empty());
}

TEST_F(ExtendLogicalDriveOperationTest, ASizeTheDriveCannotTakeIsRefusedAndNothingIsSent) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const auto [minimum, maximum] = OfferedRange(drive);
  ASSERT_FALSE(maximum.empty());
  const unsigned long long current = std::stoull(minimum);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  struct Case {
    const char* what;
    bool present;
    std::string blocks;
  };
  const std::vector<Case> cases = {
      {"no size", false, ""},
      {"an empty size", true, ""},
      {"a size that is no number", true, "big"},
      {"a size below the current one", true, std::to_string(current - 1)},
      {"a size above the largest", true, std::to_string(std::stoull(maximum) + 4096)},
  };
  for (const Case& c : cases) {
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Extend(drive, c.present ? &c.blocks : nullptr);
    EXPECT_FALSE(result.IsSuccess()) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
  EXPECT_EQ(minimum, LogicalDrive(0)->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
}

// A size in the same unit of 2048 blocks as the largest one is carried out
// as the largest; one block below that unit is carried out as asked (the
// drive lies beyond the boot boundary, so no cylinder rounding applies).
class ExtendUnitTest : public ExtendLogicalDriveOperationTest,
                       public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(ExtendUnitTest, ASizeInTheLargestSizesUnitIsCarriedOutAsTheLargest) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const unsigned long long maximum = std::stoull(OfferedRange(drive).second);
  const unsigned long long unitStart = maximum & ~2047ull;
  ASSERT_NE(unitStart, maximum) << "the largest size lies inside its unit";
  const bool inUnit = GetParam().second;
  const unsigned long long asked = inUnit ? unitStart : unitStart - 1;
  ASSERT_GT(asked, std::stoull(drive->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS)));
  const std::string blocks = std::to_string(asked);
  ASSERT_TRUE(Extend(drive, &blocks).IsSuccess());
  EXPECT_EQ(inUnit ? maximum : asked, SavedDrives()[0]["sizeBlocks"].get<unsigned long long>());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtendUnitTest,
                         ::testing::Values(std::make_pair("InTheUnit", true), std::make_pair("BelowTheUnit", false)),
                         [](const ::testing::TestParamInfo<std::pair<const char*, bool>>& info) {
                           return std::string(info.param.first);
                         });

// The host's bus is rescanned once the layout is sent, so that it sees the
// new size, and also when the controller refused the layout.
class ExtendRescanTest : public ExtendLogicalDriveOperationTest, public ::testing::WithParamInterface<bool> {
 protected:
  void Reshape(json& controller) override {
    if (!GetParam()) controller["faults"] = json::array({{{"opcode", "0x54"}, {"commandStatus", 4}}});
  }
};

TEST_P(ExtendRescanTest, TheHostsBusIsRescannedAfterTheCommit) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const std::string maximum = OfferedRange(drive).second;
  ASSERT_FALSE(maximum.empty());
  const std::string log = TopologyPath() + ".commands";
  Sim::SetCommandLogPath(log);
  const Core::OperationReturn result = Extend(drive, &maximum);
  Sim::SetCommandLogPath(std::string());
  EXPECT_EQ(GetParam(), result.IsSuccess());
  std::vector<std::string> steps;
  std::istringstream lines(qmvlk_test::ReadFile(log));
  for (std::string line; std::getline(lines, line);) {
    const json entry = json::parse(line);
    if (entry.contains("hostRescan")) steps.push_back("rescan");
    const std::string cdb = entry.value("cdb", "");
    if (cdb.size() >= 14 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "54") == 0) steps.push_back("0x54");
  }
  // Refused, the first change is the last one sent.
  const std::vector<std::string> expected =
      GetParam() ? std::vector<std::string>{"0x54", "0x54", "rescan"} : std::vector<std::string>{"0x54", "rescan"};
  EXPECT_EQ(expected, steps);
}

INSTANTIATE_TEST_SUITE_P(Commit, ExtendRescanTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Taken" : "Refused");
                         });

// A drive below the boot boundary grows in whole cylinders of 8160 blocks
// (255 heads of 32 sectors). The sizes are offered from the drive's own
// size; one the planner rounds back to that size or below is refused with
// nothing sent: 204001 to 212159 on a drive of 204000 would extend nothing
// and be told as done, 2000001 on a drive of 2000000 (245 cylinders and
// 800 blocks) would lay it out at 1999200 and lose its last 800 blocks.
struct CylinderCase {
  unsigned long long size;
  unsigned long long asked;
  unsigned long long laidOut;  // 0: refused
};

class ExtendCylinderTest : public ExtendLogicalDriveOperationTest,
                           public ::testing::WithParamInterface<CylinderCase> {
 protected:
  void Reshape(json& controller) override { controller["arrays"][0]["logicalDrives"][0]["sizeBlocks"] = GetParam().size; }
};

TEST_P(ExtendCylinderTest, ASizeRoundedBackToTheDrivesOwnIsRefused) {
  const CylinderCase& c = GetParam();
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  ASSERT_EQ(std::to_string(c.size), drive->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
  EXPECT_EQ(std::to_string(c.size), OfferedRange(drive).first);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  const std::string blocks = std::to_string(c.asked);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = Extend(drive, &blocks);
  if (c.laidOut == 0) {
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS));
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
    EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath()));
  } else {
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_EQ(c.laidOut, SavedDrives()[0]["sizeBlocks"].get<unsigned long long>());
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtendCylinderTest,
                         ::testing::Values(CylinderCase{204000, 204001, 0}, CylinderCase{204000, 212159, 0},
                                           CylinderCase{204000, 212160, 212160}, CylinderCase{2000000, 2000001, 0},
                                           CylinderCase{2000000, 2007359, 0}, CylinderCase{2000000, 2007360, 2007360}));

}  // namespace

namespace {

// The size as the modify handler hands it to the facade's validation:
// "max" grows the drive to the largest offered size; a size below the
// drive's own is refused by the check, nothing sent.
TEST_F(ExtendLogicalDriveOperationTest, TheCheckedSizeGrowsTheDriveOrIsRefused) {
  const char kExtend[] = "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE";
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  ASSERT_TRUE(drive->HasOperation(kExtend));
  const std::string largest = OfferedRange(drive).second;
  ASSERT_FALSE(largest.empty());
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());

  Pairs smaller = {{LD::ATTR_NAME_USEABLE_BLOCKS, "1000"}};
  m_port->GetCounters().Reset();
  EXPECT_FALSE(Validate(drive, kExtend, smaller));
  EXPECT_NE(std::string::npos, m_printed.find("is not a valid option")) << m_printed;
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath()));

  Pairs maximum = {{LD::ATTR_NAME_USEABLE_BLOCKS, "max"}};
  ASSERT_TRUE(Validate(drive, kExtend, maximum)) << m_printed;
  EXPECT_EQ(largest, maximum[0].second);
  ASSERT_TRUE(Perform(drive, kExtend, maximum).IsSuccess());
  EXPECT_EQ(2u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(std::stoull(largest), SavedDrives()[0]["sizeBlocks"].get<unsigned long long>());
}

}  // namespace
