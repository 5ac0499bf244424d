// Migrating a logical drive as the started application does it on a copy
// of extend-lab.json, its RAID level and strip given as the modify
// handler hands them to the facade's validation: the controller re-lays
// the drive with the new geometry (and the drive behind it), the option
// listing marks what the drive has, a strip change the transformation
// memory cannot hold is never offered, and values the planner cannot lay
// out are refused with nothing sent.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/facade/mfacade.h"
#include "cli/tests/logical_drive_reshape_fixture.h"
#include "core/capability.h"
#include "core/global_capability_mask.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "schema/array.h"
#include "sim/counters.h"

namespace {

const char kMigrate[] = "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE";
const char kRaid[] = "ATTR_NAME_RAID";
const char kGroups[] = "ATTR_NAME_PARITY_GROUP_COUNT";
const char kStrip[] = "ATTR_NAME_STRIPE_SIZE";

class MigrateLogicalDriveOperationTest : public LogicalDriveReshapeTest {
 protected:
  MigrateLogicalDriveOperationTest() : LogicalDriveReshapeTest("extend-lab.json") {}

  json SavedDrive(std::size_t array, std::size_t index) const {
    return SavedController()["arrays"][array]["logicalDrives"][index];
  }
};

struct Migration {
  const char* what;
  std::vector<std::pair<std::string, std::string>> typed;
  const char* raidLevel;
  unsigned stripBlocks;
};

class NewGeometryTest : public MigrateLogicalDriveOperationTest, public ::testing::WithParamInterface<Migration> {};

TEST_P(NewGeometryTest, RelaysTheDriveAndKeepsItsSize) {
  const Migration& c = GetParam();
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  ASSERT_TRUE(drive->HasOperation(kMigrate));
  const json before = SavedDrive(0, 0);
  Pairs parameters = c.typed;
  ASSERT_TRUE(Validate(drive, kMigrate, parameters)) << m_printed;
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = Perform(drive, kMigrate, parameters);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_LE(1u, m_port->GetCounters().Commands(0x54));
  const json after = SavedDrive(0, 0);
  EXPECT_EQ(c.raidLevel, after["raidLevel"].get<std::string>());
  EXPECT_EQ(c.stripBlocks, after["stripeSize"].get<unsigned>());
  EXPECT_EQ(before["sizeBlocks"], after["sizeBlocks"]);
  // The drive behind it keeps its size wherever it now lies.
  EXPECT_EQ(500000000ull, SavedDrive(0, 1)["sizeBlocks"].get<unsigned long long>());
  const Handle again = LogicalDrive(0);
  ASSERT_TRUE(again);
  EXPECT_EQ(std::to_string(c.stripBlocks), again->GetValueFor(kStrip));
}

INSTANTIATE_TEST_SUITE_P(Migrations, NewGeometryTest,
                         ::testing::Values(Migration{"raid6", {{kRaid, "6"}, {kStrip, "default"}}, "6", 256},
                                           Migration{"larger_strip", {{kRaid, "current"}, {kStrip, "256"}}, "5", 512},
                                           Migration{"smaller_strip", {{kRaid, "current"}, {kStrip, "16"}}, "5", 32}),
                         [](const ::testing::TestParamInfo<Migration>& info) { return std::string(info.param.what); });

TEST_F(MigrateLogicalDriveOperationTest, TheListingMarksTheDrivesOwnLevelAndOffersNoStripTheMemoryCannotHold) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(kMigrate);
  ASSERT_TRUE(operation);
  const std::string levels = CMFacade::FormatOperationParameterOptions(drive, operation, kRaid);
  EXPECT_NE(std::string::npos, levels.find("5 (current value)")) << levels;
  EXPECT_NE(std::string::npos, levels.find("\n   6")) << levels;

  // A full stripe of 3 x 512 blocks changes within the transformation
  // memory of 1536 blocks; one of 3 x 1024 does not, and is refused by the
  // check with nothing sent.
  Pairs query = {{kRaid, "current"}, {kStrip, "?"}};
  EXPECT_FALSE(Validate(drive, kMigrate, query));
  EXPECT_NE(std::string::npos, m_printed.find("256 kb")) << m_printed;
  EXPECT_EQ(std::string::npos, m_printed.find("512 kb")) << m_printed;
  EXPECT_NE(std::string::npos, m_printed.find("64 kb / 192 kb (current value) (default value)"))
      << m_printed;

  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  m_port->GetCounters().Reset();
  Pairs tooLarge = {{kRaid, "current"}, {kStrip, "512"}};
  EXPECT_FALSE(Validate(drive, kMigrate, tooLarge));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath()));
}

// A drive whose level its array's map of drives cannot form has no
// current full stripe: the transformation memory is asked to hold only the
// new one. Array A's RAID 5 drive, its map cut to two drives and its strip
// made 2048 (one data drive of it would already exceed the memory of 1536
// blocks), still offers its migration: RAID 0 on the two drives, with every strip
// whose full stripe of two fits the memory.
TEST_F(MigrateLogicalDriveOperationTest, ACurrentLevelTheDrivesCannotFormLeavesNoCurrentStripeToHold) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  Schema::Array* array = nullptr;
  for (Handle up = drive; up && array == nullptr; up = up->GetParent()) array = dynamic_cast<Schema::Array*>(up.get());
  ASSERT_NE(nullptr, array);
  for (std::uint32_t bit = array->GetDataDriveMap().GetCapacity(); bit-- > 0 && array->GetDataDriveMap().CountDrives() > 2;)
    array->GetDataDriveMap().Clear(bit);
  ASSERT_EQ(2u, array->GetDataDriveMap().CountDrives());
  drive->SetAttribute(Core::Attribute(kStrip, Core::AttributeValue(std::string("2048"))));

  const Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(kMigrate);
  ASSERT_TRUE(operation);
  const Common::shared_ptr<Core::Capability> root = operation->GetCapabilities(drive);
  std::vector<std::string> strips;
  for (auto raid = root->Begin(); raid != root->End(); ++raid)
    for (auto level = (*raid)->Begin(); level != (*raid)->End(); ++level) {
      if ((*level)->GetValueFor(kRaid) != "ATTR_VALUE_RAID_0") continue;
      for (auto strip = (*level)->Begin(); strip != (*level)->End(); ++strip)
        for (auto value = (*strip)->Begin(); value != (*strip)->End(); ++value)
          strips.push_back((*value)->GetValueFor(kStrip));
    }
  ASSERT_FALSE(strips.empty());
  for (const std::string& strip : strips) EXPECT_LE(2 * std::stoul(strip), 1536u) << strip;
}

// Which levels the drive may move to follows the space it holds and the
// array's free space alone, on a transformation memory that holds every
// strip: the drive's data spread over the new data drives, on every drive
// of the array, must fit. Array A's RAID 5 drive on four drives, 3000
// blocks of data in 4000 held: RAID 0 needs 3000 and RAID 5 4000, RAID 1+0
// and RAID 6 need 6000, so they come with 2000 blocks free; with nothing
// held and nothing free the migration is not offered.
TEST_F(MigrateLogicalDriveOperationTest, TheLevelsOfferedFollowTheSpaceTheDriveHolds) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  Handle array = drive;
  while (array && dynamic_cast<Schema::Array*>(array.get()) == nullptr) array = array->GetParent();
  const Handle controller = Controller();
  ASSERT_TRUE(array && controller);
  for (const char* limit : {"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"})
    controller->SetAttribute(Core::Attribute(limit, Core::AttributeValue(std::string("100000000"))));
  const auto set = [](const Handle& device, const char* name, const char* value) {
    device->SetAttribute(Core::Attribute(name, Core::AttributeValue(std::string(value))));
  };
  const struct {
    const char* useable;
    const char* total;
    const char* free;
    const char* levels;  // "" when the migration is not offered
  } cases[] = {
      {"3000", "4000", "0", "0 5(current)"},
      {"3000", "4000", "1999", "0 5(current)"},
      {"3000", "4000", "2000", "0 10 5(current) 6"},
      {"0", "0", "0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.useable) + " of " + c.total + ", " + c.free + " free");
    set(drive, "ATTR_NAME_USEABLE_BLOCKS", c.useable);
    set(drive, "ATTR_NAME_TOTAL_BLOCKS", c.total);
    set(array, "ATTR_NAME_FREE_BLOCKS", c.free);
    std::string levels;
    const Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(kMigrate);
    if (operation) {
      const Common::shared_ptr<Core::Capability> root = operation->GetCapabilities(drive);
      for (auto raid = root->Begin(); raid != root->End(); ++raid)
        for (auto level = (*raid)->Begin(); level != (*raid)->End(); ++level) {
          std::string value = (*level)->GetValueFor(kRaid);
          value = value.substr(std::string("ATTR_VALUE_RAID_").size());
          if ((*level)->GetValueFor("ATTR_NAME_CURRENT_VALUE") == "ATTR_VALUE_CURRENT_VALUE_TRUE") value += "(current)";
          levels += (levels.empty() ? "" : " ") + value;
        }
    }
    EXPECT_EQ(c.levels, levels);
  }
}

// The strips of each level as the tree offers them, after the first
// controller's transformation memory and the array's free space were made
// to hold everything.
class RoomyMigrationTest : public MigrateLogicalDriveOperationTest {
 protected:
  std::map<std::string, std::vector<unsigned>> Strips(const Handle& drive) {
    std::map<std::string, std::vector<unsigned>> strips;
    const Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(kMigrate);
    if (!operation) return strips;
    const Common::shared_ptr<Core::Capability> root = operation->GetCapabilities(drive);
    for (auto raid = root->Begin(); raid != root->End(); ++raid)
      for (auto level = (*raid)->Begin(); level != (*raid)->End(); ++level)
        for (auto strip = (*level)->Begin(); strip != (*level)->End(); ++strip)
          if ((*strip)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") == kStrip)
            for (auto value = (*strip)->Begin(); value != (*strip)->End(); ++value)
              strips[(*level)->GetValueFor(kRaid)].push_back(std::stoul((*value)->GetValueFor(kStrip)));
    return strips;
  }
  void MakeRoom(const Handle& drive, const Handle& controller) {
    Handle array = drive;
    while (array && dynamic_cast<Schema::Array*>(array.get()) == nullptr) array = array->GetParent();
    ASSERT_TRUE(array);
    array->SetAttribute(Core::Attribute("ATTR_NAME_FREE_BLOCKS", Core::AttributeValue(std::string("100000000000"))));
    controller->SetAttribute(
        Core::Attribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", Core::AttributeValue(std::string("100000000"))));
  }
};

// A safe full-stripe limit bounds a strip over all four drives of array A
// for RAID 5 and 6; RAID 0 and 1+0 are never held to it.
TEST_F(RoomyMigrationTest, TheFullStripeLimitHoldsParityLevelsOnly) {
  const Handle drive = LogicalDrive(0);
  const Handle controller = Controller();
  ASSERT_TRUE(drive && controller);
  MakeRoom(drive, controller);
  controller->SetAttribute(Core::Attribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", Core::AttributeValue(std::string("256"))));
  const std::map<std::string, std::vector<unsigned>> strips = Strips(drive);
  for (const char* level : {"ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_6"}) {
    ASSERT_EQ(1u, strips.count(level)) << level;
    EXPECT_EQ(64u, strips.at(level).back()) << level;
    for (unsigned strip : strips.at(level)) EXPECT_LE(4 * strip, 256u) << level;
  }
  for (const char* level : {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_10"}) {
    ASSERT_EQ(1u, strips.count(level)) << level;
    EXPECT_LT(256u, 4 * strips.at(level).back()) << level;
  }
}

// With experimental options on, each parity level (RAID 5 and 6 here)
// offers the parity distribution and shift, left asymmetric and every 16
// stripes by default; RAID 0 and 1+0 offer neither, and with the options
// off no level does.
TEST_F(RoomyMigrationTest, ParityOptionsComeOnlyWithExperimentalOptionsAndParityLevels) {
  const Handle drive = LogicalDrive(0);
  const Handle controller = Controller();
  ASSERT_TRUE(drive && controller);
  MakeRoom(drive, controller);
  // Each level's parity options, "*" after the default value.
  const auto options = [&]() {
    std::map<std::string, std::string> found;
    const Common::shared_ptr<Core::Capability> root = drive->GetOperation(kMigrate)->GetCapabilities(drive);
    for (auto raid = root->Begin(); raid != root->End(); ++raid)
      for (auto level = (*raid)->Begin(); level != (*raid)->End(); ++level) {
        std::string& text = found[(*level)->GetValueFor(kRaid)];
        for (auto option = (*level)->Begin(); option != (*level)->End(); ++option) {
          const std::string name = (*option)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
          if (name == kStrip || name == kGroups) continue;
          for (auto value = (*option)->Begin(); value != (*option)->End(); ++value)
            if ((*value)->GetValueFor("ATTR_NAME_DEFAULT_VALUE") == "ATTR_VALUE_DEFAULT_VALUE_TRUE")
              text += (*value)->GetValueFor(name) + " ";
        }
      }
    return found;
  };
  const std::string parity = "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES ";
  struct Restore {
    ~Restore() { Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental = false; }
  } restore;
  Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental = true;
  EXPECT_EQ((std::map<std::string, std::string>{{"ATTR_VALUE_RAID_0", ""},
                                                {"ATTR_VALUE_RAID_10", ""},
                                                {"ATTR_VALUE_RAID_5", parity},
                                                {"ATTR_VALUE_RAID_6", parity}}),
            options());
  Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental = false;
  EXPECT_EQ((std::map<std::string, std::string>{{"ATTR_VALUE_RAID_0", ""},
                                                {"ATTR_VALUE_RAID_10", ""},
                                                {"ATTR_VALUE_RAID_5", ""},
                                                {"ATTR_VALUE_RAID_6", ""}}),
            options());
}

// RAID 0 leaves no spare to rebuild from: it is not offered on an array
// whose spares roam on a controller that supports roaming spares, unless
// predictive spare rebuild is enabled. Either condition missing, it is.
TEST_F(RoomyMigrationTest, RaidZeroIsWithheldFromRoamingSparesWithoutPredictiveRebuild) {
  const Handle drive = LogicalDrive(0);
  const Handle controller = Controller();
  ASSERT_TRUE(drive && controller);
  MakeRoom(drive, controller);
  Schema::Array* array = nullptr;
  for (Handle up = drive; up && array == nullptr; up = up->GetParent()) array = dynamic_cast<Schema::Array*>(up.get());
  ASSERT_NE(nullptr, array);
  const std::uint32_t mode = array->GetSpareRebuildMode();
  const struct {
    const char* roamingSupported;
    std::uint32_t rebuildMode;  // 1 roaming, 0 dedicated
    const char* predictive;
    bool raid0Offered;
  } cases[] = {
      {"ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE", 1, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", false},
      {"ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE", 1, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED", true},
      {"ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE", 0, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", true},
      {"ATTR_VALUE_ROAMING_SPARES_SUPPORTED_FALSE", 1, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.roamingSupported) + " " + std::to_string(c.rebuildMode) + " " + c.predictive);
    controller->SetAttribute(
        Core::Attribute("ATTR_NAME_ROAMING_SPARES_SUPPORTED", Core::AttributeValue(std::string(c.roamingSupported))));
    controller->SetAttribute(
        Core::Attribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", Core::AttributeValue(std::string(c.predictive))));
    array->SetSpareRebuildMode(c.rebuildMode);
    const std::map<std::string, std::vector<unsigned>> strips = Strips(drive);
    EXPECT_EQ(c.raid0Offered, strips.count("ATTR_VALUE_RAID_0") == 1);
    EXPECT_EQ(1u, strips.count("ATTR_VALUE_RAID_5"));
  }
  array->SetSpareRebuildMode(mode);
}

TEST_F(MigrateLogicalDriveOperationTest, ValuesThePlannerCannotLayOutAreRefusedAndNothingIsSent) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  struct Case {
    const char* what;
    Pairs arguments;
  } cases[] = {
      {"no RAID level", {{kStrip, "128"}}},
      {"no strip", {{kRaid, "ATTR_VALUE_RAID_6"}}},
      {"a strip of 0", {{kRaid, "ATTR_VALUE_RAID_6"}, {kStrip, "0"}}},
      {"a strip that is no number", {{kRaid, "ATTR_VALUE_RAID_6"}, {kStrip, "wide"}}},
      {"RAID 50 without its groups", {{kRaid, "ATTR_VALUE_RAID_50"}, {kStrip, "128"}}},
      {"a level the drives cannot form", {{kRaid, "ATTR_VALUE_RAID_1"}, {kStrip, "128"}}},
      {"a strip the transformation memory cannot hold", {{kRaid, "ATTR_VALUE_RAID_5"}, {kStrip, "1024"}}},
      {"a strip the controller does not list", {{kRaid, "ATTR_VALUE_RAID_5"}, {kStrip, "100"}}},
  };
  for (const Case& c : cases) {
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = Perform(drive, kMigrate, c.arguments);
    EXPECT_FALSE(result.IsSuccess()) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(unchanged, qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

// One array of twelve drives holding a RAID 50 logical drive of three
// parity groups (of four drives each), on a transformation memory that
// holds a change to two, three or four groups.
class GroupedMigrationTest : public LogicalDriveReshapeTest {
 protected:
  GroupedMigrationTest() : LogicalDriveReshapeTest("extend-lab.json") {}

  void Reshape(json& controller) override {
    json drives = json::array();
    for (int bay = 1; bay <= 12; ++bay) drives.push_back("1I:1:" + std::to_string(bay));
    controller["arrays"] = json::array({{{"id", "A"},
                                         {"dataDrives", drives},
                                         {"spares", json::array()},
                                         {"logicalDrives", json::array({{{"number", 0},
                                                                         {"raidLevel", "50"},
                                                                         {"parityGroups", 3},
                                                                         {"sizeBlocks", 900000000},
                                                                         {"name", "grouped"}}})}}});
    controller["information"]["cache"]["expansionMemory"] = 32000;
  }
};

TEST_F(GroupedMigrationTest, AStripChangeAloneKeepsTheDrivesParityGroups) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  ASSERT_EQ("3", drive->GetValueFor(kGroups));
  Pairs query = {{kRaid, "current"}, {kGroups, "?"}};
  EXPECT_FALSE(Validate(drive, kMigrate, query));
  EXPECT_NE(std::string::npos, m_printed.find("   2\n   3 (current value) (default value)\n   4\n")) << m_printed;
  // The handler's completion of a strip change: the level "current", the
  // group count "default".
  Pairs parameters = {{kRaid, "current"}, {kGroups, "default"}, {kStrip, "32"}};
  ASSERT_TRUE(Validate(drive, kMigrate, parameters)) << m_printed;
  EXPECT_EQ((Pairs{{kRaid, "ATTR_VALUE_RAID_50"}, {kGroups, "3"}, {kStrip, "64"}}), parameters);
  m_port->GetCounters().Reset();
  ASSERT_TRUE(Perform(drive, kMigrate, parameters).IsSuccess());
  EXPECT_LE(1u, m_port->GetCounters().Commands(0x54));
  const json saved = SavedController()["arrays"][0]["logicalDrives"][0];
  EXPECT_EQ(3, saved["parityGroups"].get<int>());
  EXPECT_EQ(64, saved["stripeSize"].get<int>());
  EXPECT_EQ(900000000ull, saved["sizeBlocks"].get<unsigned long long>());

  // And a group change alone keeps the drive's strip: the handler hands on
  // the strip "default", which under the drive's own level is its strip,
  // not the controller's default.
  const Handle relaid = LogicalDrive(0);
  ASSERT_TRUE(relaid);
  Pairs regroup = {{kRaid, "current"}, {kGroups, "4"}, {kStrip, "default"}};
  ASSERT_TRUE(Validate(relaid, kMigrate, regroup)) << m_printed;
  EXPECT_EQ((Pairs{{kRaid, "ATTR_VALUE_RAID_50"}, {kGroups, "4"}, {kStrip, "64"}}), regroup);
  ASSERT_TRUE(Perform(relaid, kMigrate, regroup).IsSuccess());
  const json regrouped = SavedController()["arrays"][0]["logicalDrives"][0];
  EXPECT_EQ(4, regrouped["parityGroups"].get<int>());
  EXPECT_EQ(64, regrouped["stripeSize"].get<int>());
}

// On twelve drives RAID 50 may take 2, 3 or 4 groups (6, 4 and 3 drives
// each) but not 6 (of 2), RAID 60 2 or 3 (6 and 4 drives each) but not 4
// (of 3). Under RAID 60, not the drive's own level, the smallest count is
// the default; under its own RAID 50 the count it has.
TEST_F(GroupedMigrationTest, GroupCountsLeaveEachGroupItsFewestDrives) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  const Common::shared_ptr<Core::DeviceOperation> operation = drive->GetOperation(kMigrate);
  ASSERT_TRUE(operation);
  const Common::shared_ptr<Core::Capability> root = operation->GetCapabilities(drive);
  std::map<std::string, std::string> counts;  // "*" after the default
  for (auto raid = root->Begin(); raid != root->End(); ++raid)
    for (auto level = (*raid)->Begin(); level != (*raid)->End(); ++level)
      for (auto groups = (*level)->Begin(); groups != (*level)->End(); ++groups) {
        if ((*groups)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") != kGroups) continue;
        std::string& text = counts[(*level)->GetValueFor(kRaid)];
        for (auto count = (*groups)->Begin(); count != (*groups)->End(); ++count)
          text += (text.empty() ? "" : " ") + (*count)->GetValueFor(kGroups) +
                  ((*count)->GetValueFor("ATTR_NAME_DEFAULT_VALUE") == "ATTR_VALUE_DEFAULT_VALUE_TRUE" ? "*" : "");
      }
  EXPECT_EQ("2 3* 4", counts["ATTR_VALUE_RAID_50"]);
  EXPECT_EQ("2* 3", counts["ATTR_VALUE_RAID_60"]);
}

}  // namespace

namespace {

// Array B's logical drive is being transformed: none of the operations
// that re-lay a logical drive is offered on it, while array A's drive
// offers them all.
TEST_F(MigrateLogicalDriveOperationTest, ATransformingArrayOffersNoReshape) {
  const Handle transforming = LogicalDrive(2);
  const Handle idle = LogicalDrive(0);
  ASSERT_TRUE(transforming);
  ASSERT_TRUE(idle);
  for (const char* operation :
       {kMigrate, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", "OPERATION_WRITE_MOVE_LOGICAL_DRIVE"}) {
    EXPECT_FALSE(transforming->HasOperation(operation)) << operation;
    EXPECT_TRUE(transforming->HasUnavailableOperation(operation)) << operation;
    EXPECT_TRUE(idle->HasOperation(operation)) << operation;
  }
}

}  // namespace
