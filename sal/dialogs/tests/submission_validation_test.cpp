// The checks of submitted dialog pages on copies of bundled topologies,
// the application layer started as the tool starts it and the devices
// registered as a client's lists register them: the drive questions the
// checks ask (physical-drive-states.json: a drive predicting its failure,
// a failed one, drives that sanitize), the drive arguments they build, the
// choice of the operation family.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/submission_validation.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

class DriveChecksTest : public ViewsTopologyTest {
 protected:
  DriveChecksTest() : ViewsTopologyTest("physical-drive-states.json") {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    controller = Controller("2");
    ASSERT_TRUE(controller);
    Manager().AddDevice(Id(controller), controller);
    ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
    for (const char* type : {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_ARRAY"}) {
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
      Core::DeviceFinder::DeviceList found;
      finder.Find(found, Core::DeviceFinder::kDepthFirst);
      for (auto it = found.begin(); it != found.end(); ++it) {
        Manager().AddDevice(Id(*it), *it);
        byLocation[(*it)->GetValueFor("ATTR_NAME_PORT") + ":" + (*it)->GetValueFor("ATTR_NAME_BOX") + ":" +
                   (*it)->GetValueFor("ATTR_NAME_BAY")] = *it;
      }
    }
  }

  // "?" names an id the registry does not resolve.
  VLKSAL_PRIVATE::IdList Ids(const std::vector<std::string>& locations) {
    VLKSAL_PRIVATE::IdList ids;
    for (const std::string& location : locations) {
      EXPECT_TRUE(location == "?" || byLocation.count(location)) << location;
      ids.push_back(location == "?" ? std::string("no-such-device") : Id(byLocation[location]));
    }
    return ids;
  }

  Handle controller;
  std::map<std::string, Handle> byLocation;
};

TEST_F(DriveChecksTest, EachDriveQuestionAnswersAtTheFirstDriveThatPasses) {
  typedef bool (*Question)(const VLKSAL_PRIVATE::IdList&);
  struct Case {
    const char* name;
    Question question;
    std::vector<std::string> drives;
    bool expected;
  };
  const Case cases[] = {
      // The drive at 1I:1:7 failed through a self-test: its status is a
      // failure of its own kind, not the plain failed status.
      {"failed", VLKSAL_PRIVATE::AnySelectedDeviceFailed, {"1I:1:1", "1I:1:7", "1I:1:6", "?"}, false},
      {"failed", VLKSAL_PRIVATE::AnySelectedDeviceFailed, {}, false},
      {"predictive", VLKSAL_PRIVATE::AnySelectedDevicePredictiveFailure, {"1I:1:6"}, true},
      {"predictive", VLKSAL_PRIVATE::AnySelectedDevicePredictiveFailure, {"1I:1:7", "1I:1:1", "?"}, false},
      {"sanitize", VLKSAL_PRIVATE::AnyDriveSupportsSanitizeErase, {"1I:1:1", "1I:1:3"}, true},
      {"sanitize", VLKSAL_PRIVATE::AnyDriveSupportsSanitizeErase, {"1I:1:1", "1I:1:9"}, false},
      {"boot target", VLKSAL_PRIVATE::AnyDriveIsBootTarget, {"1I:1:1", "1I:1:6", "1I:1:7", "?"}, false},
      {"exposed", VLKSAL_PRIVATE::AnyDriveExposedToOS, {"1I:1:1", "1I:1:6", "1I:1:7", "?"}, false},
      {"masked", VLKSAL_PRIVATE::AnySelectedDriveMaskedWithRIS, {"1I:1:1", "?"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.question(Ids(c.drives))) << c.name << " " << c.drives.size();
}

TEST_F(DriveChecksTest, DriveArgumentsNameEachDriveAndTheFirstOnesInterface) {
  struct Case {
    std::vector<std::string> drives;
    bool withInterface;
    std::string expected;
  };
  const std::string first = Id(byLocation["1I:1:2"]);
  const std::string second = Id(byLocation["1I:1:1"]);
  const Case cases[] = {
      {{"1I:1:2", "1I:1:1"}, true,
       "ATTR_NAME_UNIQUE_ID=" + first + " ATTR_NAME_UNIQUE_ID=" + second + " ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SATA "},
      {{"1I:1:2"}, false, "ATTR_NAME_UNIQUE_ID=" + first + " "},
      {{}, true, ""},
      // A drive the registry no longer resolves has no interface.
      {{"?", "1I:1:1"}, true, "ATTR_NAME_UNIQUE_ID=no-such-device ATTR_NAME_UNIQUE_ID=" + second + " ATTR_NAME_INTERFACE= "},
  };
  for (const Case& c : cases) {
    VLKSAL::AnswerList arguments;
    VLKSAL_PRIVATE::AppendDriveArguments(Ids(c.drives), c.withInterface, arguments);
    std::string got;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) got += it->first + "=" + it->second + " ";
    EXPECT_EQ(c.expected, got);
  }
}

TEST_F(DriveChecksTest, LogicalDriveCountsAndSanitizeSupport) {
  const Handle array = byLocation.count("1I:1:1") ? Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller) : Handle();
  ASSERT_TRUE(array);
  const unsigned int all = VLKSAL_PRIVATE::CountNonRaid0LogicalDrives(controller) +
                           VLKSAL_PRIVATE::CountLogicalDrivesWithRaid(controller, "ATTR_VALUE_RAID_0");
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.size(), all);
  EXPECT_EQ(0u, VLKSAL_PRIVATE::CountNonRaid0LogicalDrives(byLocation["1I:1:1"]));
  EXPECT_EQ(0u, VLKSAL_PRIVATE::CountNonRaid0LogicalDrives(Handle()));
  EXPECT_TRUE(VLKSAL_PRIVATE::IsSanitizeSupported());
}

TEST(ValidationFamilyTest, TheDataDriveDialogChoosesByItsTransformationType) {
  using VLKSAL_PRIVATE::ValidationFamilyFor;
  const char kDataDrives[] = "OPERATION_WRITE_MANAGE_DATA_DRIVES";
  struct Case {
    const char* transformation;
    const char* sameAs;
  };
  const Case cases[] = {
      {"ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", "OPERATION_WRITE_MOVE_ARRAY"},
      {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", "OPERATION_WRITE_REPLACE_ARRAY"},
      {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", "OPERATION_WRITE_EXPAND_ARRAY"},
      {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", "OPERATION_WRITE_HEAL_ARRAY"},
      {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", "OPERATION_WRITE_EXPAND_ARRAY"},
      {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", "OPERATION_WRITE_EXPAND_ARRAY"},
      // Any other type, and none, is checked by no family.
      {"ATTR_VALUE_TRANSFORMATION_TYPE_SPLIT_ARRAY", "OPERATION_WRITE_NO_SUCH_OPERATION"},
      {"", "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValidationFamilyFor(c.sameAs, ""), ValidationFamilyFor(kDataDrives, c.transformation)) << c.transformation;
  // Shrinking by a drive list has a family of its own; the first answer
  // of other operations does not choose.
  EXPECT_NE(ValidationFamilyFor("OPERATION_WRITE_SHRINK_ARRAY", ""), ValidationFamilyFor("OPERATION_WRITE_EXPAND_ARRAY", ""));
  EXPECT_EQ(ValidationFamilyFor("OPERATION_WRITE_MOVE_ARRAY", ""),
            ValidationFamilyFor("OPERATION_WRITE_MOVE_ARRAY", "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY"));
  EXPECT_EQ(VLKSAL_PRIVATE::DefaultValidation, ValidationFamilyFor("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", ""));
}

}  // namespace
