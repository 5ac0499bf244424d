// Growing, healing and shrinking arrays as the started application performs
// the operations on a copy of transform-lab.json: each operation acts only
// on drives its own capability tree offers for the role, so a data drive of
// another array (or any drive the tree does not offer) is refused with
// nothing sent and the saved topology untouched; the strip-size rule still
// bounds an expansion the tree would not offer.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/write_expand_array.h"
#include "operations/config/write_heal_array.h"
#include "operations/config/write_move_array.h"
#include "operations/config/write_shrink_array.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "schema/array.h"
#include "sim/counters.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using json = nlohmann::json;

class ArrayDriveChangeOperationTest : public SimulatedAppTest {
 protected:
  ArrayDriveChangeOperationTest() : SimulatedAppTest("transform-lab.json") {}

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    m_serial = topology["controllers"][0]["serialNumber"];
    std::ofstream(path) << topology.dump(2);
  }

  Handle Controller() {
    RunCommand("controller slot=0 show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", m_serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  Handle Array(const Handle& controller, const std::string& label) {
    for (const Handle& array : Operations::FindArrays(controller))
      if (array->GetValueFor("ATTR_NAME_ARRAY_LABEL") == label) return array;
    return Handle();
  }

  // The unique id of the drive at location (port:box:bay).
  static std::string IdOf(const Handle& controller, const std::string& location) {
    for (const Handle& drive : Operations::FindPhysicalDrives(controller)) {
      const std::string at = drive->GetValueFor("ATTR_NAME_PORT") + ":" + drive->GetValueFor("ATTR_NAME_BOX") + ":" +
                             drive->GetValueFor("ATTR_NAME_BAY");
      if (at == location) return drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    }
    return "";
  }

  static void Name(const OperationHandle& operation, const std::string& name, const std::string& value) {
    Core::SetExplicitArgument(*operation, name, value);
  }

  std::string m_serial;
};

TEST_F(ArrayDriveChangeOperationTest, ADriveTheTreeDoesNotOfferIsRefusedAndNothingIsSent) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  struct Case {
    const char* what;
    const char* array;
    std::function<OperationHandle()> make;
    const char* type;
    const char* value;
    std::vector<std::string> drives;
  };
  const std::vector<Case> cases = {
      {"expand C by drives of D", "C", [] { return OperationHandle(new Operations::WriteExpandArray()); },
       "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL", {"2I:1:7", "2I:1:8"}},
      {"expand B by the SATA drive", "B", [] { return OperationHandle(new Operations::WriteExpandArray()); },
       "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL", {"1I:1:13"}},
      {"expand B by the erasing drive", "B", [] { return OperationHandle(new Operations::WriteExpandArray()); },
       "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL", {"1I:1:15"}},
      {"heal A with a drive of B", "A", [] { return OperationHandle(new Operations::WriteHealArray()); }, nullptr,
       nullptr, {"1I:1:4"}},
      {"shrink B by a drive of C", "B", [] { return OperationHandle(new Operations::WriteShrinkArray()); },
       "ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL", {"2I:1:1"}},
      {"shrink B by an unassigned drive", "B", [] { return OperationHandle(new Operations::WriteShrinkArray()); },
       "ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL", {"1I:1:8"}},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const Case& c : cases) {
    const Handle array = Array(controller, c.array);
    ASSERT_TRUE(array) << c.what;
    const OperationHandle operation = c.make();
    if (c.type != nullptr) Name(operation, c.type, c.value);
    for (const std::string& location : c.drives) {
      const std::string id = IdOf(controller, location);
      ASSERT_FALSE(id.empty()) << c.what << " " << location;
      Name(operation, "ATTR_NAME_UNIQUE_ID", id);
    }
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = array->Perform(operation);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

// No drive named is a count of 0, a multiple of every step that leaves
// every drive: the count test passes, and the plan is committed with the
// array on all its drives.
TEST_F(ArrayDriveChangeOperationTest, AShrinkNamingNoDrivePassesTheCountTestAndKeepsEveryDrive) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "B");
  ASSERT_TRUE(array);
  const json before = json::parse(qmvlk_test::ReadFile(TopologyPath()));
  const OperationHandle operation(new Operations::WriteShrinkArray());
  Name(operation, "ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL");
  Schema::Array* typed = dynamic_cast<Schema::Array*>(array.get());
  ASSERT_NE(nullptr, typed);
  const Core::OperationReturn result = operation->visit(*typed);
  EXPECT_NE("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS",
            result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << " "
                                  << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  const json after = json::parse(qmvlk_test::ReadFile(TopologyPath()));
  for (std::size_t i = 0; i < before["controllers"][0]["arrays"].size(); ++i)
    EXPECT_EQ(before["controllers"][0]["arrays"][i]["dataDrives"], after["controllers"][0]["arrays"][i]["dataDrives"]);
}

TEST_F(ArrayDriveChangeOperationTest, TheStripSizeRuleBoundsAMirroredArrayGrowingToAnOddCount) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  EXPECT_EQ("2048", controller->GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"));
  EXPECT_EQ("4096", controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"));
  const Handle array = Array(controller, "D");
  ASSERT_TRUE(array);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  const OperationHandle operation(new Operations::WriteExpandArray());
  Name(operation, "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL");
  Name(operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, "1I:1:8"));
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = array->Perform(operation);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED",
            result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
  EXPECT_EQ("4", result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_MAX_DISKS"));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
  EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
}

TEST_F(ArrayDriveChangeOperationTest, TheStripSizeRuleTakesItsProductIn32BitsAndDividesByNoZeroStrip) {
  // D holds four drives and a RAID 1+0 logical drive; one drive more makes
  // five. Under the limit of 2048 the product is taken in 32 bits: a strip
  // of 858993460 (more than a logical drive's 16-bit strip can hold) wraps
  // to 4 and passes, a strip of 0 limits nothing, 512 gives 2560 and fails.
  const struct {
    const char* strip;
    const char* status;  // nullptr: the result is left as it was
    std::uint16_t maxDisks;
  } cases[] = {{"858993460", nullptr, 0}, {"0", nullptr, 0}, {"512", Ret::ATTR_VALUE_STATUS_FAILURE, 4}};
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.strip;
    const Handle array = Array(controller, "D");
    ASSERT_TRUE(array) << c.strip;
    for (const Handle& drive : Operations::FindLogicalDrives(array))
      drive->SetAttribute(Core::Attribute("ATTR_NAME_STRIPE_SIZE", Core::AttributeValue(c.strip)));
    EXPECT_EQ(c.maxDisks, Operations::WriteExpandArray::GetMaxDisksForStripSize(array, controller, 1)) << c.strip;
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    Operations::WriteExpandArray::CheckStripSizeForExpand(array, controller, 1, result);
    EXPECT_EQ(c.status != nullptr ? c.status : Ret::ATTR_VALUE_STATUS_SUCCESS, result.GetValueFor(Ret::ATTR_NAME_STATUS))
        << c.strip;
    if (c.status != nullptr) {
      EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED",
                result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON)) << c.strip;
      EXPECT_EQ(std::to_string(c.maxDisks), result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_MAX_DISKS")) << c.strip;
    }
  }
}

TEST_F(ArrayDriveChangeOperationTest, TheExpandTreeCountsAsManyDrivesAsTheControllerLeavesRoomFor) {
  // C holds six drives in two parity groups: drives are added two at a
  // time. The published maximum is the room the controller's limit leaves,
  // not rounded to the step; room for less than one step is published as
  // it is, below the minimum. The room is taken in 16 bits: past the limit
  // (six drives under five) it wraps, and the maximum is the eight drives
  // the offer allows.
  const struct {
    const char* perArray;
    const char* maximum;
  } cases[] = {{"9", "3"}, {"8", "2"}, {"7", "1"}, {"6", "0"}, {"5", "8"}};
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.perArray;
    const Handle array = Array(controller, "C");
    ASSERT_TRUE(array) << c.perArray;
    controller->SetAttribute(Core::Attribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY", Core::AttributeValue(c.perArray)));
    Operations::WriteExpandArray operation;
    const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(array);
    const Common::shared_ptr<Core::Capability> original = Operations::ArrayDriveChange::InstanceFor(
        Operations::ArrayDriveChange::ChildClass(root, "ATTR_NAME_EXPAND_TYPE"), "ATTR_VALUE_EXPAND_TYPE_ORIGINAL");
    const Common::shared_ptr<Core::Capability> drives =
        Operations::ArrayDriveChange::ChildClass(original, "ATTR_NAME_UNIQUE_ID");
    ASSERT_TRUE(drives) << c.perArray;
    EXPECT_EQ("2", drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM")) << c.perArray;
    EXPECT_EQ("2", drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT")) << c.perArray;
    EXPECT_EQ(c.maximum, drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM")) << c.perArray;
  }
}

// The array lacks the attribute: it reads as empty and matches only a
// drive that carries it with an empty text (1I:1:9), never one that lacks
// it too (1I:1:8), whether B grows or A heals.
TEST_F(ArrayDriveChangeOperationTest, AnAttributeTheArrayLacksMatchesOnlyADriveCarryingItEmpty) {
  using Operations::ArrayDriveChange::ChildClass;
  const struct {
    const char* array;
    std::function<Common::shared_ptr<Core::Capability>(const Handle&)> offered;
  } changes[] = {
      {"B",
       [](const Handle& array) {
         Operations::WriteExpandArray operation;
         return ChildClass(Operations::ArrayDriveChange::InstanceFor(
                               ChildClass(operation.pCapabilitiesImpl(array), "ATTR_NAME_EXPAND_TYPE"),
                               "ATTR_VALUE_EXPAND_TYPE_ORIGINAL"),
                           "ATTR_NAME_UNIQUE_ID");
       }},
      {"A",
       [](const Handle& array) {
         Operations::WriteHealArray operation;
         return ChildClass(operation.pCapabilitiesImpl(array), "ATTR_NAME_UNIQUE_ID");
       }},
  };
  for (const auto& change : changes) {
    for (const char* name : {"ATTR_NAME_INTERFACE", "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT"}) {
      SCOPED_TRACE(std::string(change.array) + " " + name);
      const Handle controller = Controller();
      ASSERT_TRUE(controller);
      const Handle array = Array(controller, change.array);
      ASSERT_TRUE(array);
      array->RemoveAttribute(name);
      const std::string lacking = IdOf(controller, "1I:1:8");
      const std::string empty = IdOf(controller, "1I:1:9");
      for (const Handle& drive : Operations::FindPhysicalDrives(controller)) {
        if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") == lacking) drive->RemoveAttribute(name);
        if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") == empty) drive->SetAttribute(Core::Attribute(name, ""));
      }
      const Common::shared_ptr<Core::Capability> drives = change.offered(array);
      ASSERT_TRUE(drives);
      EXPECT_TRUE(Operations::ArrayDriveChange::Offers(drives, empty));
      EXPECT_FALSE(Operations::ArrayDriveChange::Offers(drives, lacking));
    }
  }
}

TEST_F(ArrayDriveChangeOperationTest, AFailedUnassignedDriveIsNeverTakenIntoAnArray) {
  const struct {
    const char* what;
    std::function<OperationHandle()> make;
    std::vector<std::string> drives;
  } cases[] = {
      {"expand", [] {
         const OperationHandle operation(new Operations::WriteExpandArray());
         Core::SetExplicitArgument(*operation, "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL");
         return operation;
       }, {"1I:1:8"}},
      {"move", [] { return OperationHandle(new Operations::WriteMoveArray()); },
       {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"}},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.what;
    const Handle array = Array(controller, "B");
    ASSERT_TRUE(array) << c.what;
    for (const Handle& drive : Operations::FindPhysicalDrives(controller))
      if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") == IdOf(controller, "1I:1:8"))
        drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
    const OperationHandle operation = c.make();
    for (const std::string& location : c.drives) Name(operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = array->Perform(operation);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

TEST_F(ArrayDriveChangeOperationTest, AnExpandWithoutItsTypeStillReportsTooManyDrivesAndSendsNothing) {
  // B holds four drives; the controller takes five per array here, or
  // publishes no limit (nullptr), which reads as 0.
  const struct {
    const char* what;
    bool typed;
    std::vector<std::string> drives;
    const char* status;
    const char* argument;
    const char* reason;
    const char* perArray = "5";
  } cases[] = {
      {"no type, two drives", false, {"1I:1:8", "1I:1:9"}, Ret::ATTR_VALUE_STATUS_FAILURE, "",
       "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY"},
      {"no type, one drive", false, {"1I:1:8"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_EXPAND_TYPE", ""},
      {"no type, no drive", false, {}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_EXPAND_TYPE", ""},
      // No drive: the limits pass for the current count, and the planner
      // expands by the empty map, which changes nothing.
      {"a type, no drive", true, {}, Ret::ATTR_VALUE_STATUS_SUCCESS, "", ""},
      // A controller that publishes no limit reads as a limit of 0.
      {"no type, two drives, no limit", false, {"1I:1:8", "1I:1:9"}, Ret::ATTR_VALUE_STATUS_FAILURE, "",
       "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY", nullptr},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.what;
    const Handle array = Array(controller, "B");
    Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
    ASSERT_NE(nullptr, target) << c.what;
    if (c.perArray != nullptr)
      controller->SetAttribute(Core::Attribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY", Core::AttributeValue(c.perArray)));
    else
      controller->RemoveAttribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY");
    Operations::WriteExpandArray operation;
    if (c.typed) Core::SetExplicitArgument(operation, "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL");
    for (const std::string& location : c.drives)
      Core::SetExplicitArgument(operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = operation.visit(*target);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(c.argument, result.GetValueFor("ATTR_NAME_ARGUMENT_NAME")) << c.what;
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54)) << c.what;
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51)) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

// A drive that reports no block counts has a usable size of 0: the heal
// tree's size test holds it against what the array's logical drives need,
// so it is offered only for an array that needs no blocks, and then the
// heal takes it (its size is not refused) and lays the array over it.
TEST_F(ArrayDriveChangeOperationTest, AHealTakesADriveWithoutBlockCountsOnlyWhereTheArrayNeedsNone) {
  const struct {
    const char* what;
    bool needsNothing;
    const char* status;
  } cases[] = {{"logical drives as read", false, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
               {"logical drives of no blocks", true, Ret::ATTR_VALUE_STATUS_SUCCESS}};
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.what;
    const Handle array = Array(controller, "A");
    Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
    ASSERT_NE(nullptr, target) << c.what;
    const std::string id = IdOf(controller, "1I:1:8");
    for (const Handle& drive : Operations::FindPhysicalDrives(controller)) {
      if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") != id) continue;
      drive->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
      drive->RemoveAttribute("ATTR_NAME_RIS_BLOCKS");
    }
    if (c.needsNothing)
      for (const Handle& drive : Operations::FindLogicalDrives(array)) {
        drive->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", Core::AttributeValue("0")));
        drive->SetAttribute(Core::Attribute("ATTR_NAME_BLOCKS_PER_DRIVE", Core::AttributeValue("0")));
      }
    Operations::WriteHealArray operation;
    const Common::shared_ptr<Core::Capability> drives =
        Operations::ArrayDriveChange::ChildClass(operation.pCapabilitiesImpl(array), "ATTR_NAME_UNIQUE_ID");
    ASSERT_TRUE(drives) << c.what;
    EXPECT_EQ(c.needsNothing, Operations::ArrayDriveChange::Offers(drives, id)) << c.what;
    Core::SetExplicitArgument(operation, "ATTR_NAME_UNIQUE_ID", id);
    const Core::OperationReturn result = operation.visit(*target);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS))
        << c.what << " " << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  }
}

// The expand tree holds each unassigned drive's block count against the
// array's blocks per drive (equal is enough); a drive that reports no
// block count reads as 0 blocks, so it is offered only to an array whose
// drives need none. A 4K-native drive is never offered.
TEST_F(ArrayDriveChangeOperationTest, TheExpandTreeOffersADriveAsLargeAsTheArrayNeedsEachDrive) {
  using Operations::ArrayDriveChange::ChildClass;
  const struct {
    const char* what;
    bool arrayNeedsNothing;
    int blocksAgainstArray;  // the drive's blocks less the array's; 1 for none
    bool fourKNative;
    bool offered;
  } cases[] = {
      {"as large", false, 0, false, true},
      {"one block smaller", false, -1, false, false},
      {"no block count", false, 1, false, false},
      {"no block count, array needing none", true, 1, false, true},
      {"as large, 4K-native", false, 0, true, false},
  };
  for (const auto& c : cases) {
    const Handle controller = Controller();
    ASSERT_TRUE(controller) << c.what;
    const Handle array = Array(controller, "B");
    ASSERT_TRUE(array) << c.what;
    if (c.arrayNeedsNothing)
      array->SetAttribute(Core::Attribute("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE", Core::AttributeValue("0")));
    const unsigned long long needed =
        std::stoull(array->GetValueFor("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE"));
    ASSERT_TRUE(c.arrayNeedsNothing || needed > 0) << c.what;
    const std::string id = IdOf(controller, "1I:1:8");
    for (const Handle& drive : Operations::FindPhysicalDrives(controller)) {
      if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") != id) continue;
      if (c.blocksAgainstArray == 1)
        drive->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
      else
        drive->SetAttribute(Core::Attribute("ATTR_NAME_TOTAL_BLOCKS",
                                            Core::AttributeValue(std::to_string(c.blocksAgainstArray < 0 ? needed - 1 : needed))));
      if (c.fourKNative)
        drive->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")));
    }
    Operations::WriteExpandArray operation;
    const Common::shared_ptr<Core::Capability> drives =
        ChildClass(Operations::ArrayDriveChange::InstanceFor(ChildClass(operation.pCapabilitiesImpl(array),
                                                                        "ATTR_NAME_EXPAND_TYPE"),
                                                             "ATTR_VALUE_EXPAND_TYPE_ORIGINAL"),
                   "ATTR_NAME_UNIQUE_ID");
    ASSERT_TRUE(drives) << c.what;
    EXPECT_EQ(c.offered, Operations::ArrayDriveChange::Offers(drives, id)) << c.what;
  }
}

// C holds one RAID 50 logical drive of two parity groups over six data
// drives: the original expansion adds drives two at a time (the group
// count), the one that adds parity groups three at a time (the drives per
// group), and only where the controller supports parity groups. A stripe
// the controller cannot transform leaves no expansion and says why.
TEST_F(ArrayDriveChangeOperationTest, TheExpandTreeStepsByParityGroupsAndStopsAtTheTransformableStripe) {
  using Operations::ArrayDriveChange::ChildClass;
  using Operations::ArrayDriveChange::InstanceFor;
  const struct {
    const char* what;
    bool mpg;
    const char* stripeLimit;  // nullptr: the controller has no limit
    const char* originalStep;  // nullptr: not offered
    const char* groupsStep;
    const char* reason;  // the root's reason when nothing is offered
  } cases[] = {
      {"with parity groups", true, nullptr, "2", "3", nullptr},
      {"without parity groups", false, nullptr, "2", nullptr, nullptr},
      {"no stripe fits", false, "0", nullptr, nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_MAX_PHYSICAL_DRIVE_AND_STRIPE_SIZE_REACHED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Handle controller = Controller();
    ASSERT_TRUE(controller);
    const Handle array = Array(controller, "C");
    ASSERT_TRUE(array);
    controller->SetAttribute(Core::Attribute(
        "ATTR_NAME_MPG_SUPPORTED", Core::AttributeValue(c.mpg ? "ATTR_VALUE_MPG_SUPPORTED_TRUE" : "ATTR_VALUE_MPG_SUPPORTED_FALSE")));
    if (c.stripeLimit) {
      controller->SetAttribute(Core::Attribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", Core::AttributeValue(c.stripeLimit)));
      controller->SetAttribute(Core::Attribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", Core::AttributeValue("65536")));
    } else {
      controller->RemoveAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
    }
    Operations::WriteExpandArray operation;
    const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(array);
    ASSERT_TRUE(root);
    const Common::shared_ptr<Core::Capability> types = ChildClass(root, "ATTR_NAME_EXPAND_TYPE");
    EXPECT_EQ(c.reason ? c.reason : "", root->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_EQ(c.reason != nullptr, !types);
    const struct {
      const char* type;
      const char* step;
      bool isDefault;
    } expected[] = {{"ATTR_VALUE_EXPAND_TYPE_ORIGINAL", c.originalStep, true},
                    {"ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS", c.groupsStep, false}};
    for (const auto& e : expected) {
      const Common::shared_ptr<Core::Capability> instance = InstanceFor(types, e.type);
      EXPECT_EQ(e.step != nullptr, static_cast<bool>(instance)) << e.type;
      if (!e.step || !instance) continue;
      EXPECT_EQ(e.isDefault, instance->HasAttributeAndIs("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
          << e.type;
      const Common::shared_ptr<Core::Capability> drives = ChildClass(instance, "ATTR_NAME_UNIQUE_ID");
      ASSERT_TRUE(drives) << e.type;
      EXPECT_EQ(e.step, drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM")) << e.type;
      EXPECT_EQ(e.step, drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT")) << e.type;
    }
  }
}

// A step past 16 bits is held at the largest count rather than wrapped to a
// small one that fits none of the group counts.
TEST(ArrayDriveChangeStepTest, AStepPastSixteenBitsIsHeldAtTheLargestCount) {
  using Operations::ArrayDriveChange::CountMultiple;
  const struct {
    std::vector<std::uint16_t> groups;
    std::uint16_t step;
  } cases[] = {{{2, 3}, 6}, {{0, 4}, 4}, {{2, 3, 19, 23, 25}, 65535}};
  for (const auto& c : cases) {
    std::uint16_t step = 1;
    for (std::uint16_t groups : c.groups) step = CountMultiple(step, groups);
    EXPECT_EQ(c.step, step) << c.groups.size();
  }
}

}  // namespace
