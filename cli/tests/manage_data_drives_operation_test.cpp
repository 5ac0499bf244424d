// The one operation for an array's data drives, as the started application
// performs it on a copy of transform-lab.json (with ACE support and a
// two-drive RAID 0 array added, shown as E): its tree lists the transformations each
// array allows now with their drives and counts; each transformation ends
// with the saved layout, and the configuration writes, that the
// single-purpose operation of that change gives; whatever its tree does
// not offer is refused with nothing sent and the topology untouched.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/array_transformation_filters.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/write_create_array.h"
#include "operations/config/write_expand_array.h"
#include "operations/config/write_manage_data_drives.h"
#include "operations/config/write_mirror_array.h"
#include "operations/config/write_move_array.h"
#include "operations/config/write_replace_array.h"
#include "operations/config/write_shrink_array.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Change = Operations::ArrayDriveChange;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using json = nlohmann::json;

const char kType[] = "ATTR_NAME_TRANSFORMATION_TYPE";
const std::string kPrefix = "ATTR_VALUE_TRANSFORMATION_TYPE_";

struct LabOptions {
  bool ace = true;
  const char* failingOpcode = nullptr;  // a controller command that fails
};

class ManageDataDrivesTest : public SimulatedAppTest {
 protected:
  explicit ManageDataDrivesTest(LabOptions options = {}) : SimulatedAppTest("transform-lab.json"), m_options(options) {}

  // Each test meets its own lab, whatever the tests before it in this
  // process changed.
  void SetUp() override {
    SimulatedAppTest::SetUp();
    if (!HasFatalFailure()) DiscoverDevicesAnew();
  }

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    json& controller = topology["controllers"][0];
    m_serial = controller["serialNumber"];
    // The simulator's own feature bytes, with ACE support (byte 0, bit 4)
    // when the lab wants it.
    if (m_options.ace) controller["information"]["identify"]["features"] = {0x13, 0x3C, 0, 0, 0, 0x01, 0, 0, 0, 0, 0};
    controller["arrays"].push_back(
        {{"id", "F"},
         {"dataDrives", {"2I:1:11", "2I:1:12"}},
         {"spares", json::array()},
         {"logicalDrives", {{{"number", 5}, {"raidLevel", "0"}, {"sizeBlocks", 100000000}, {"name", "striped"}}}}});
    if (m_options.failingOpcode != nullptr)
      controller["faults"] = json::array({{{"opcode", m_options.failingOpcode}, {"commandStatus", 4}}});
    std::ofstream(path) << topology.dump(2);
  }

  Handle Controller() {
    RunCommand("controller slot=0 show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", m_serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  Handle ArrayOf(const std::string& label) {
    const Handle controller = Controller();
    if (!controller) return Handle();
    for (const Handle& array : Operations::FindArrays(controller))
      if (array->GetValueFor("ATTR_NAME_ARRAY_LABEL") == label) return array;
    return Handle();
  }

  static std::string LocationOf(const Core::Device& drive) {
    return drive.GetValueFor("ATTR_NAME_PORT") + ":" + drive.GetValueFor("ATTR_NAME_BOX") + ":" +
           drive.GetValueFor("ATTR_NAME_BAY");
  }

  std::string IdAt(const std::string& location) {
    for (const Handle& drive : Operations::FindPhysicalDrives(Controller()))
      if (LocationOf(*drive) == location) return drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    return "";
  }

  // The tree as text: a line per node, the drives by location, with the
  // instance flags and the class counts.
  std::string Listing(const CapHandle& node, int depth = 0) {
    std::map<std::string, std::string> locations;
    for (const Handle& drive : Operations::FindPhysicalDrives(Controller()))
      locations[drive->GetValueFor("ATTR_NAME_UNIQUE_ID")] = LocationOf(*drive);
    return ListingOf(node, depth, locations);
  }

  static std::string ListingOf(const CapHandle& node, int depth, const std::map<std::string, std::string>& locations) {
    std::string text;
    for (auto it = node->Begin(); it != node->End(); ++it) {
      const CapHandle& child = *it;
      text.append(static_cast<std::size_t>(depth) * 2, ' ');
      if (child->HasAttribute("ATTR_NAME_ATTRIBUTE_NAME")) {
        text.append(child->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
        for (const char* count : {"MINIMUM", "MAXIMUM", "INCREMENT"}) {
          const std::string name = std::string("ATTR_NAME_CARDINALITY_MULTIPLE_") + count;
          if (child->HasAttribute(name)) text.append(" ").append(count).append("=").append(child->GetValueFor(name));
        }
      } else {
        const std::string value = child->GetValueFor(node->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
        const auto location = locations.find(value);
        text.append(location != locations.end() ? location->second : value);
        if (child->HasAttributeAndIs("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE")) text.append(" default");
        if (child->HasAttributeAndIs("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE")) text.append(" current");
      }
      text.append("\n").append(ListingOf(child, depth + 1, locations));
    }
    return text;
  }

  static void Name(const OperationHandle& operation, const std::string& name, const std::string& value) {
    Core::SetExplicitArgument(*operation, name, value);
  }

  // Performs an operation on the array labelled label, naming the drives
  // at locations (after its own arguments, if any).
  Core::OperationReturn Perform(const std::string& label, const OperationHandle& operation,
                                const std::vector<std::pair<std::string, std::string>>& arguments,
                                const std::vector<std::string>& locations) {
    const Handle array = ArrayOf(label);
    if (!array) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    for (const auto& [name, value] : arguments) Name(operation, name, value);
    for (const std::string& location : locations) Name(operation, "ATTR_NAME_UNIQUE_ID", IdAt(location));
    m_port->GetCounters().Reset();
    return array->Perform(operation);
  }

  Core::OperationReturn Manage(const std::string& label, const std::string& type,
                               const std::vector<std::string>& locations) {
    return Perform(label, OperationHandle(new Operations::WriteManageDataDrives()), {{kType, type}}, locations);
  }

  // The configuration the controller was sent since the last perform: each
  // command that carried data, with its CDB.
  std::vector<std::vector<std::uint8_t>> SentWrites() const {
    std::vector<std::vector<std::uint8_t>> writes;
    for (const Sim::Counters::SentCdb& sent : m_port->GetCounters().SentCdbs()) {
      if (sent.dataOut.empty()) continue;
      std::vector<std::uint8_t> both = sent.cdb;
      both.insert(both.end(), sent.dataOut.begin(), sent.dataOut.end());
      writes.push_back(both);
    }
    return writes;
  }

  json SavedArrays() const { return json::parse(qmvlk_test::ReadFile(TopologyPath()))["controllers"][0]["arrays"]; }

  // Starts over on a fresh copy of the lab.
  void Restart() {
    TearDown();
    std::filesystem::remove(TopologyPath());
    SetUp();
  }

  LabOptions m_options;
  std::string m_serial;
};

std::string Describe(const Core::OperationReturn& result) {
  return result.GetValueFor(Ret::ATTR_NAME_STATUS) + " " + result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON) +
         " " + result.GetValueFor("ATTR_NAME_ARGUMENT_NAME");
}

// The trees of every array of the lab, held against
// cli/tests/golden/manage-data-drives-trees.txt (QMVLK_GOLDEN_DUMP=1
// writes it): type order, the one default, counts, drives in device-tree
// order with the present members of move and shrink chosen, replace's
// target interfaces. A is degraded and E (the RAID 0 array) is mirrored
// only; a tree sends nothing and keeps no plan.
TEST_F(ManageDataDrivesTest, TheTreeOfEachArrayListsWhatItAllowsNow) {
  std::string listing;
  m_port->GetCounters().Reset();
  for (const char* label : {"A", "B", "C", "D", "E"}) {
    const Handle array = ArrayOf(label);
    ASSERT_TRUE(array) << label;
    Operations::WriteManageDataDrives operation;
    listing.append("array ").append(label).append("\n").append(Listing(operation.pCapabilities(array)));
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount()) << label;
  }
  EXPECT_TRUE(SentWrites().empty());
  const std::string path = std::string(QMVLK_SOURCE_DIR) + "/cli/tests/golden/manage-data-drives-trees.txt";
  if (std::getenv("QMVLK_GOLDEN_DUMP") != nullptr) std::ofstream(path) << listing;
  EXPECT_EQ(qmvlk_test::ReadFile(path), listing);
}

// The lines of "show config" output from the "array" line that holds
// logicalDrive up to the next array or the unassigned drives.
std::string ArraySection(const std::string& output, int logicalDrive) {
  std::vector<std::string> sections;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    const std::size_t text = line.find_first_not_of(' ');
    if (text != std::string::npos && (line.compare(text, 6, "array ") == 0 || line.compare(text, 10, "unassigned") == 0 ||
                                      line.compare(text, 10, "Unassigned") == 0))
      sections.emplace_back();
    if (!sections.empty()) sections.back().append(line).append("\n");
    start = end + 1;
  }
  const std::string wanted = "logicaldrive " + std::to_string(logicalDrive) + " ";
  for (const std::string& section : sections)
    if (section.find(wanted) != std::string::npos) return section;
  return "";
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Each transformation, on a fresh copy, ends with the saved layout and the
// configuration writes of the single-purpose operation it stands for, and
// the next run of the tool shows the new layout.
TEST_F(ManageDataDrivesTest, EachTransformationEndsAsItsSinglePurposeOperationEnds) {
  struct Case {
    const char* type;
    const char* label;
    std::vector<std::string> drives;
    std::function<OperationHandle()> single;
    std::vector<std::pair<std::string, std::string>> singleArguments;
    std::vector<std::string> singleDrives;
    std::vector<std::string> shown;  // the drives the next run shows in the array
    int logicalDrive;                 // of that array, as the tool numbers them
  };
  const std::vector<Case> cases = {
      {"EXPAND_ARRAY", "B", {"1I:1:8", "1I:1:9"}, [] { return OperationHandle(new Operations::WriteExpandArray()); },
       {{"ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL"}}, {"1I:1:8", "1I:1:9"},
       {"1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7", "1I:1:8", "1I:1:9"}, 2},
      {"MOVE_ARRAY", "B", {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"},
       [] { return OperationHandle(new Operations::WriteMoveArray()); }, {}, {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"},
       {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"}, 2},
      {"SHRINK_ARRAY", "B", {"1I:1:4", "1I:1:5", "1I:1:6"},
       [] { return OperationHandle(new Operations::WriteShrinkArray()); },
       {{"ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL"}}, {"1I:1:7"}, {"1I:1:4", "1I:1:5", "1I:1:6"}, 2},
      {"REPLACE_ARRAY", "B", {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16"}, nullptr,
       {{"ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}},
       {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16"},
       {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16"}, 2},
      {"MIRROR_ARRAY", "E", {"1I:1:8", "1I:1:9"}, [] { return OperationHandle(new Operations::WriteMirrorArray()); },
       {{"ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING"}}, {"1I:1:8", "1I:1:9"},
       {"2I:1:11", "2I:1:12", "1I:1:8", "1I:1:9"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Restart();
    const json before = SavedArrays();
    const Core::OperationReturn managed = Manage(c.label, kPrefix + c.type, c.drives);
    ASSERT_TRUE(managed.IsSuccess()) << Describe(managed);
    const json managedArrays = SavedArrays();
    const auto managedWrites = SentWrites();
    EXPECT_NE(before, managedArrays);
    EXPECT_FALSE(managedWrites.empty());
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());

    qmvlk_test::Child next(QMVLKCLI_PATH, {"ctrl", "slot=0", "show", "config"}, {"QMVLK_SIMULATION=" + TopologyPath()});
    ASSERT_EQ(0, next.Wait()) << next.output();
    const std::string shown = ArraySection(next.output(), c.logicalDrive);
    for (const std::string& location : c.shown)
      EXPECT_NE(std::string::npos, shown.find("physicaldrive " + location + " ")) << location << "\n" << next.output();
    EXPECT_EQ(c.shown.size(), Occurrences(shown, "physicaldrive ")) << shown;
    if (std::string(c.type) == "MIRROR_ARRAY") {
      EXPECT_NE(std::string::npos, shown.find("RAID 1+0")) << shown;
    }

    if (!c.single) {
      // The replacement's layout: B's logical drives, as they were, on the
      // four SATA drives.
      for (const json& array : managedArrays)
        if (array["id"] == "B") {
          EXPECT_EQ(json(c.drives), array["dataDrives"]);
          EXPECT_EQ(2u, array["logicalDrives"].size());
        }
      continue;
    }
    Restart();
    const Core::OperationReturn single = Perform(c.label, c.single(), c.singleArguments, c.singleDrives);
    EXPECT_TRUE(single.IsSuccess()) << Describe(single);
    EXPECT_EQ(SavedArrays(), managedArrays);
    EXPECT_TRUE(SentWrites() == managedWrites);
  }
}

// What the tree does not offer is refused before anything is sent: the
// topology stays byte for byte, the tree keeps its arrays and no plan is
// left registered.
TEST_F(ManageDataDrivesTest, WhatTheTreeDoesNotOfferIsRefusedWithNothingSent) {
  const struct {
    const char* what;
    std::string type;
    std::vector<std::string> drives;
    const char* argument;  // the argument named invalid, when one level decides
  } cases[] = {
      {"a move onto a data drive of array A", kPrefix + "MOVE_ARRAY", {"1I:1:1", "1I:1:8", "1I:1:9", "1I:1:10"},
       "ATTR_NAME_UNIQUE_ID"},
      {"an expansion by a data drive of array A", kPrefix + "EXPAND_ARRAY", {"1I:1:1"}, "ATTR_NAME_UNIQUE_ID"},
      {"a mirror of a RAID 5 array", kPrefix + "MIRROR_ARRAY", {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"}, kType},
      {"a form for parity groups on an array without them", kPrefix + "EXPAND_ARRAY_NDPG", {"1I:1:8"}, kType},
      {"a shrink keeping an unassigned drive", kPrefix + "SHRINK_ARRAY", {"1I:1:4", "1I:1:5", "1I:1:8"},
       "ATTR_NAME_UNIQUE_ID"},
      {"a replacement mixing SAS and SATA", kPrefix + "REPLACE_ARRAY", {"1I:1:13", "1I:1:16", "2I:1:15", "1I:1:8"}, nullptr},
      {"a replacement onto the array's own interface", kPrefix + "REPLACE_ARRAY",
       {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"}, nullptr},
      {"a drive of no device", kPrefix + "EXPAND_ARRAY", {"9I:9:9"}, "ATTR_NAME_UNIQUE_ID"},
  };
  ASSERT_TRUE(Controller());
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  const std::size_t arrays = Operations::FindArrays(Controller()).size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Core::OperationReturn result = Manage("B", c.type, c.drives);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
    if (c.argument != nullptr) {
      EXPECT_EQ(c.argument, result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
    }
    EXPECT_TRUE(SentWrites().empty());
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
    EXPECT_EQ(arrays, Operations::FindArrays(Controller()).size());
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());
  }
  // A type text of no transformation, its drive found and large enough:
  // success, and nothing changes.
  const Core::OperationReturn none = Manage("B", kPrefix + "FOO", {"1I:1:8"});
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_SUCCESS, none.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(none);
  EXPECT_TRUE(SentWrites().empty());
  EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
  EXPECT_EQ(arrays, Operations::FindArrays(Controller()).size());
  EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());
  // Both arguments missing: the drives are named as the missing one.
  const OperationHandle bare(new Operations::WriteManageDataDrives());
  const Core::OperationReturn missing = ArrayOf("B")->Perform(bare);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, missing.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ("ATTR_NAME_UNIQUE_ID", missing.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
  // A shrink keeping every data drive of B (all of them offered) has no
  // drive leave: the plan commits nothing, and the answer is success.
  const Core::OperationReturn keepAll = Manage("B", kPrefix + "SHRINK_ARRAY", {"1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7"});
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_SUCCESS, keepAll.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(keepAll);
  EXPECT_TRUE(SentWrites().empty());
  EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
}

// Drives in a count the change cannot take: a move onto three drives for
// B's four, an expansion of B past the controller's five drives per array,
// and one past six that names a data drive of B, which counts again. Each
// is refused for its count with nothing sent.
TEST_F(ManageDataDrivesTest, DrivesInACountTheChangeCannotTakeAreRefusedForTheCount) {
  const struct {
    const char* what;
    std::string type;
    std::vector<std::string> drives;
    const char* maximum;  // the controller's drives per array, when lowered
    const char* reason;
  } cases[] = {
      {"a move onto three drives", kPrefix + "MOVE_ARRAY", {"1I:1:8", "1I:1:9", "1I:1:10"}, nullptr,
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
      {"an expansion past five drives", kPrefix + "EXPAND_ARRAY", {"1I:1:8", "1I:1:9"}, "5",
       "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY"},
      // B's own 1I:1:4 counts again: 4 + 3 drives past six.
      {"an expansion naming a data drive of B", kPrefix + "EXPAND_ARRAY", {"1I:1:4", "1I:1:8", "1I:1:9"}, "6",
       "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY"},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> ids;
    for (const std::string& location : c.drives) ids.push_back(IdAt(location));
    const Handle b = ArrayOf("B");
    ASSERT_TRUE(b);
    // Read last, after the discoveries above.
    if (c.maximum != nullptr)
      Operations::FindParentArrayController(b)->SetAttribute(
          Core::Attribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY", Core::AttributeValue(c.maximum)));
    const OperationHandle operation(new Operations::WriteManageDataDrives());
    Name(operation, kType, c.type);
    for (const std::string& id : ids) Name(operation, "ATTR_NAME_UNIQUE_ID", id);
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = b->Perform(operation);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    EXPECT_TRUE(SentWrites().empty());
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());
  }
}

// A replacement's drives are walked to the last named one, and the last
// refusal met is the result; nothing is made or marked.
TEST_F(ManageDataDrivesTest, AReplacementTellsTheLastRefusalOfItsDrives) {
  const struct {
    std::vector<std::string> drives;
    const char* status;
    const char* reason;
  } cases[] = {
      {{"1I:1:13", "9I:9:9", "1I:1:16", "1I:1:8"}, Ret::ATTR_VALUE_STATUS_FAILURE,
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"},
      {{"1I:1:13", "1I:1:8", "9I:9:9"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  const std::size_t arrays = Operations::FindArrays(Controller()).size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drives.size());
    const Core::OperationReturn result =
        Perform("B", OperationHandle(new Operations::WriteReplaceArray()),
                {{"ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY"}}, c.drives);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON")) << Describe(result);
    EXPECT_TRUE(SentWrites().empty());
    EXPECT_EQ(arrays, Operations::FindArrays(Controller()).size());
    EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_UNASSIGNED",
              Change::FindDrive(Controller(), IdAt("1I:1:13"))->GetValueFor("ATTR_NAME_DRIVE_TYPE"));
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
  }
}

// 1I:1:12 holds half of what each drive of B holds: growing B by it asks
// for B's whole size per drive, and the drives are size-tested before the
// type is looked at.
TEST_F(ManageDataDrivesTest, ADriveTooSmallForTheChangeIsRefusedForItsSizeWithNothingSent) {
  ASSERT_TRUE(Controller());
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const std::string& type : {kPrefix + "EXPAND_ARRAY", kPrefix + "FOO"}) {
    SCOPED_TRACE(type);
    const Core::OperationReturn result = Manage("B", type, {"1I:1:12"});
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
    EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL",
              result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    EXPECT_TRUE(SentWrites().empty());
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());
  }
  // The same drive without one of its block counts is not size-tested: a
  // type of no transformation then answers success.
  for (const char* count : {"ATTR_NAME_TOTAL_BLOCKS", "ATTR_NAME_RIS_BLOCKS"}) {
    SCOPED_TRACE(count);
    const std::string id = IdAt("1I:1:12");
    const Handle array = ArrayOf("B");
    ASSERT_TRUE(array);
    const Handle drive = Change::FindDrive(Operations::FindParentArrayController(array), id);
    ASSERT_TRUE(drive);
    drive->RemoveAttribute(count);
    const OperationHandle operation(new Operations::WriteManageDataDrives());
    Name(operation, kType, kPrefix + "FOO");
    Name(operation, "ATTR_NAME_UNIQUE_ID", drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    const Core::OperationReturn result = array->Perform(operation);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_SUCCESS, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
  }
}

// B keeps a spare too small for its drives, and every configuration write
// fails.
class FailingWritesTest : public ManageDataDrivesTest {
 protected:
  FailingWritesTest() : ManageDataDrivesTest(LabOptions{true, "0x54"}) {}
  void PrepareTopology(const std::string& path) override {
    ManageDataDrivesTest::PrepareTopology(path);
    json topology = json::parse(qmvlk_test::ReadFile(path));
    for (json& array : topology["controllers"][0]["arrays"])
      if (array["id"] == "B") array["spares"] = {"1I:1:12"};
    std::ofstream(path) << topology.dump(2);
  }
};

// A failed commit keeps what the change did to the device tree before it:
// the shrink's spare, too small for the drives that stay, stays dropped
// from the array; the replacement's new array stays in the tree until the
// next discovery. The saved topology keeps
// B as it was. Each case on a fresh lab.
TEST_F(FailingWritesTest, AFailedCommitKeepsWhatTheChangeDidBeforeIt) {
  const struct {
    std::string type;
    std::vector<std::string> drives;
    std::size_t addedArrays;
    unsigned spares;
  } cases[] = {
      {kPrefix + "SHRINK_ARRAY", {"1I:1:4", "1I:1:5", "1I:1:6"}, 0, 0},
      {kPrefix + "REPLACE_ARRAY", {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16"}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Restart();
    const Handle b = ArrayOf("B");
    ASSERT_TRUE(b);
    ASSERT_EQ(1u, static_cast<Schema::Array&>(*b).GetSpareDriveMap().CountDrives());
    const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
    const Handle controller = Controller();
    const std::size_t arrays = Operations::FindArrays(controller).size();
    const OperationHandle operation(new Operations::WriteManageDataDrives());
    Name(operation, kType, c.type);
    for (const std::string& location : c.drives) Name(operation, "ATTR_NAME_UNIQUE_ID", IdAt(location));
    const Core::OperationReturn result = b->Perform(operation);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
    // Read without a discovery: the tree as the change left it.
    EXPECT_EQ(arrays + c.addedArrays, Operations::FindArrays(controller).size());
    EXPECT_EQ(c.spares, static_cast<Schema::Array&>(*b).GetSpareDriveMap().CountDrives());
    EXPECT_EQ(4u, static_cast<Schema::Array&>(*b).GetDataDriveMap().CountDrives());
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
    EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());
  }
}

// Every configuration write after the first fails: a replacement of B
// (two logical drives) onto new drives has the first of them taken onto
// the new array, the second refused.
class SecondWriteFailsTest : public ManageDataDrivesTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    ManageDataDrivesTest::PrepareTopology(path);
    json topology = json::parse(qmvlk_test::ReadFile(path));
    topology["controllers"][0]["faults"] = json::array({{{"opcode", "0x54"}, {"commandStatus", 4}, {"after", 1}}});
    std::ofstream(path) << topology.dump(2);
  }
};

// The controller made the new array with the first logical drive on it:
// the tree keeps it, its drives data drives, and the result names it as
// made beside the logical drive moved. Taken out of the tree, the array
// the controller holds would be shown as unassigned drives.
TEST_F(SecondWriteFailsTest, AReplacementRefusedMidwayKeepsTheArrayTheControllerMade) {
  ASSERT_TRUE(ArrayOf("B"));
  const Handle controller = Controller();
  const std::size_t arrays = Operations::FindArrays(controller).size();
  const std::vector<std::string> drives = {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16"};
  std::vector<Handle> handles;
  for (const std::string& location : drives) handles.push_back(Change::FindDrive(controller, IdAt(location)));
  const Core::OperationReturn result = Perform("B", OperationHandle(new Operations::WriteReplaceArray()),
                                               {{"ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY"}}, drives);
  ASSERT_EQ(Ret::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
  EXPECT_EQ(2u, m_port->GetCounters().Commands(0x54));
  // Read without a discovery: the tree as the replacement left it.
  EXPECT_EQ(arrays + 1, Operations::FindArrays(controller).size());
  for (const Handle& drive : handles) {
    ASSERT_TRUE(drive);
    EXPECT_EQ("ATTR_VALUE_DRIVE_TYPE_DATA", drive->GetValueFor("ATTR_NAME_DRIVE_TYPE")) << LocationOf(*drive);
  }
  EXPECT_NE(std::string::npos, result.GetValueFor("ChangedHow").find("\tCreated")) << result.GetValueFor("ChangedHow");
  EXPECT_EQ(0u, Operations::VirtualArrayFactory::RegisteredCount());
}

// An array whose map shows no data drive: the new array it could be
// replaced by has no drives either, on every drive group, as the move of
// a logical drive offers it. Asked for with no drive, the replacement is
// refused for its missing drives and sends nothing.
TEST_F(ManageDataDrivesTest, AnArrayWhoseMapShowsNoDataDriveIsOfferedANewArrayOfNoDrives) {
  const Handle b = ArrayOf("B");
  ASSERT_TRUE(b);
  Schema::Array& array = static_cast<Schema::Array&>(*b);
  for (std::uint32_t bit = 0; bit < array.GetDataDriveMap().GetCapacity(); ++bit) array.GetDataDriveMap().Clear(bit);
  Operations::WriteReplaceArray operation;
  const CapHandle tree = operation.pCapabilities(b);
  const std::string listing = ListingOf(tree, 0, {});
  std::string groups;
  for (const char* group : {"SAS_SSD", "SAS", "SAS_SMR_DM", "SATA_SSD", "SATA", "SATA_SMR_DM"}) {
    groups += std::string("      ATTR_VALUE_INTERFACE_") + group + "\n        ATTR_NAME_UNIQUE_ID MINIMUM=0 MAXIMUM=0\n";
  }
  std::string shown;
  for (std::size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = listing.substr(at, end - at + 1);
    // The drives below each group are not counted here.
    if (line.rfind("          ", 0) != 0) shown += line;
  }
  EXPECT_EQ("ATTR_NAME_REPLACE_TYPE\n  ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY default\n    ATTR_NAME_INTERFACE\n" +
                std::string(groups).replace(groups.find('\n'), 0, " default"),
            shown);
  m_port->GetCounters().Reset();
  const OperationHandle replace(new Operations::WriteReplaceArray());
  Name(replace, "ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY");
  const Core::OperationReturn result = b->Perform(replace);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
  EXPECT_EQ("ATTR_NAME_UNIQUE_ID", result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
  EXPECT_TRUE(SentWrites().empty());
}

// A failed unassigned drive is no place for B's logical drives: moved
// onto it they would be lost. With 1I:1:13 failed, three SATA drives are
// left for B's four, and the SATA group is not offered at all.
TEST_F(ManageDataDrivesTest, AFailedDriveIsNoReplacementForAnArraysDrives) {
  const Handle b = ArrayOf("B");
  ASSERT_TRUE(b);
  const std::string failed = IdAt("1I:1:13");
  const std::string other = IdAt("1I:1:16");
  Operations::WriteReplaceArray operation;
  const std::string before = ListingOf(operation.pCapabilities(b), 0, {});
  ASSERT_NE(std::string::npos, before.find(failed)) << before;
  ASSERT_NE(std::string::npos, before.find("ATTR_VALUE_INTERFACE_SATA")) << before;
  Change::FindDrive(Controller(), failed)
      ->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
  const std::string after = ListingOf(operation.pCapabilities(b), 0, {});
  EXPECT_EQ(std::string::npos, after.find(failed)) << after;
  EXPECT_EQ(std::string::npos, after.find(other)) << after;
}

// 2I:1:14 made SATA: five unassigned SATA drives for B's four.
class FiveSataDrivesTest : public ManageDataDrivesTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    ManageDataDrivesTest::PrepareTopology(path);
    json topology = json::parse(qmvlk_test::ReadFile(path));
    for (json& drive : topology["controllers"][0]["physicalDrives"])
      if (drive["location"] == "2I:1:14") drive["interface"] = "SATA";
    std::ofstream(path) << topology.dump(2);
  }
};

// Five drives named for B's four, the fifth without a device number:
// skipped, it would leave a new array of four made, and the replacement
// told done, on a list of five. The list is refused with nothing sent.
TEST_F(FiveSataDrivesTest, ANamedDriveWithoutADeviceNumberRefusesTheReplacement) {
  const Handle b = ArrayOf("B");
  ASSERT_TRUE(b);
  const Handle controller = Controller();
  const std::size_t arrays = Operations::FindArrays(controller).size();
  const OperationHandle operation(new Operations::WriteReplaceArray());
  Name(operation, "ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY");
  Handle last;
  for (const char* location : {"1I:1:13", "1I:1:16", "2I:1:15", "2I:1:16", "2I:1:14"}) {
    last = Change::FindDrive(controller, IdAt(location));
    ASSERT_TRUE(last) << location;
    Name(operation, "ATTR_NAME_UNIQUE_ID", last->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  }
  // After the last discovery, which would give the number back.
  last->RemoveAttribute("ATTR_NAME_DEVICE_NUMBER");
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = b->Perform(operation);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << Describe(result);
  EXPECT_EQ("ATTR_NAME_UNIQUE_ID", result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
  EXPECT_EQ(arrays, Operations::FindArrays(controller).size());
}

class AcelessLabTest : public ManageDataDrivesTest {
 protected:
  AcelessLabTest() : ManageDataDrivesTest(LabOptions{false, nullptr}) {}
};

// Without ACE support the controller offers no move, shrink or
// replacement; an array left with no transformation is told the mirror's
// reason.
TEST_F(AcelessLabTest, WithoutAceOnlyExpandAndMirrorRemain) {
  const Handle b = ArrayOf("B");
  ASSERT_TRUE(b);
  Operations::WriteManageDataDrives operation;
  const std::string listing = Listing(operation.pCapabilities(b));
  EXPECT_NE(std::string::npos, listing.find(kPrefix + "EXPAND_ARRAY default")) << listing;
  for (const char* type : {"MOVE_ARRAY", "SHRINK_ARRAY", "REPLACE_ARRAY"})
    EXPECT_EQ(std::string::npos, listing.find(kPrefix + type)) << listing;
  const Core::OperationReturn move = Manage("B", kPrefix + "MOVE_ARRAY", {"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"});
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, move.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_TRUE(SentWrites().empty());

  // With B at the controller's drives per array, nothing is left to B.
  const Handle controller = Controller();
  controller->SetAttribute(Core::Attribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY", Core::AttributeValue("4")));
  const Core::FilterReturn none = operation.pFilter()->Apply(b);
  EXPECT_FALSE(none.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0", none.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  EXPECT_TRUE(operation.pFilter()->Apply(ArrayOf("E")).IsAvailable());
}

// The array's own state decides before any way is tried: B (RAID 5, which
// no way but mirroring would turn away for its level) is told what is
// wrong with it, not the mirror way's reason.
TEST_F(ManageDataDrivesTest, TheArraysOwnStateIsToldBeforeAnyWayIsTried) {
  const struct {
    const char* what;
    std::function<void(const Handle& controller, const Handle& array)> change;
    const char* reason;
  } cases[] = {
      {"no transformation memory",
       [](const Handle& controller, const Handle&) {
         controller->SetAttribute(Core::Attribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", Core::AttributeValue("0")));
       },
       "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO"},
      {"a failed logical drive",
       [](const Handle&, const Handle& array) {
         for (const Handle& drive : Operations::FindLogicalDrives(array))
           drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_FAILED")));
       },
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE"},
      {"no status", [](const Handle&, const Handle& array) { array->RemoveAttribute("ATTR_NAME_STATUS"); },
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
  };
  for (const auto& c : cases) {
    Restart();
    const Handle controller = Controller();
    const Handle b = ArrayOf("B");
    ASSERT_TRUE(controller && b) << c.what;
    Operations::WriteManageDataDrives operation;
    ASSERT_TRUE(operation.pFilter()->Apply(b).IsAvailable()) << c.what;
    c.change(controller, b);
    const Core::FilterReturn result = operation.pFilter()->Apply(b);
    EXPECT_FALSE(result.IsAvailable()) << c.what;
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")) << c.what;
  }
}

// An array that holds no logical drive yet (as this process alone knows
// it) has nothing to transform.
TEST_F(ManageDataDrivesTest, AnArrayWithoutLogicalDrivesIsNotSaved) {
  const Handle controller = Controller();
  ASSERT_TRUE(controller);
  PhysicalDriveMap map = Change::EmptyMapFor(controller);
  for (int number : {28, 29}) map.Set(static_cast<std::uint32_t>(number));
  Common::shared_ptr<Schema::Array> made;
  ASSERT_TRUE(Operations::WriteCreateArray::CreateArrayOnController(false, map, "ATTR_VALUE_INTERFACE_SAS", controller, made)
                  .IsSuccess());
  const Handle empty = made;
  controller->AddChild(empty);
  Core::Device::ReenumeratePredicate all;
  empty->Reenumerate(all);
  Operations::WriteManageDataDrives operation;
  const Core::FilterReturn result = operation.pFilter()->Apply(empty);
  EXPECT_FALSE(result.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED", result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  EXPECT_TRUE(operation.pFilter()->Apply(ArrayOf("B")).IsAvailable());
}

// Each change's own filter, on the lab as it is or after one change to the
// stored attributes: what keeps the change from the array is told by the
// first test that fails.
using FilterMaker = std::function<std::unique_ptr<Core::Filter>()>;
template <class Filter>
FilterMaker Make() {
  return [] { return std::unique_ptr<Core::Filter>(new Filter()); };
}

struct FilterCase {
  const char* what;
  const char* label;
  FilterMaker filter;
  std::function<void(const Handle& controller, const Handle& array)> change;
  const char* reason;  // empty when available
};

void SetValue(const Handle& device, const char* name, const char* value) {
  device->SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
}

// Every unassigned drive of interface becomes one of interface other.
void Reinterface(const Handle& controller, const char* interface, const char* other) {
  for (const Handle& drive : Operations::FindPhysicalDrives(controller))
    if (drive->HasAttributeAndIs("ATTR_NAME_INTERFACE", interface)) SetValue(drive, "ATTR_NAME_INTERFACE", other);
}

const auto kNoChange = [](const Handle&, const Handle&) {};
const char kNoDrives[] = "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE";
const char kAce[] = "ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED";
const char kMaximum[] = "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES";

template <class Test>
void RunFilterCases(Test& test, const std::vector<FilterCase>& cases) {
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    test.Restart();
    const Handle controller = test.Controller();
    const Handle array = test.ArrayOf(c.label);
    ASSERT_TRUE(controller && array);
    c.change(controller, array);
    const Core::FilterReturn result = c.filter()->Apply(array);
    EXPECT_EQ(*c.reason == '\0', result.IsAvailable());
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  }
}

class TransformationFiltersTest : public ManageDataDrivesTest {
 public:
  using ManageDataDrivesTest::ArrayOf;
  using ManageDataDrivesTest::Controller;
  using ManageDataDrivesTest::Restart;
};

TEST_F(TransformationFiltersTest, EachChangeIsToldWhatKeepsItFromTheArray) {
  using namespace Operations;
  const auto noUnassignedSas = [](const Handle& controller, const Handle&) {
    for (const Handle& drive : FindPhysicalDrives(controller))
      if (drive->HasAttributeAndIs("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS") &&
          drive->HasAttributeAndIs("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
        SetValue(drive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA");
  };
  const auto maximum = [](const char* count) {
    return [count](const Handle& controller, const Handle&) { SetValue(controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY", count); };
  };
  RunFilterCases(*this, {
      {"B may grow", "B", Make<AllowExpandArrayFilter>(), kNoChange, ""},
      {"B with a too-small spare may not grow", "B", Make<AllowExpandArrayFilter>(),
       [](const Handle&, const Handle& b) { SetValue(b, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"); },
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
      {"B at the controller's maximum", "B", Make<AllowExpandArrayFilter>(), maximum("4"), kMaximum},
      {"B above the controller's maximum", "B", Make<AllowExpandArrayFilter>(), maximum("3"), kMaximum},
      {"B with no unassigned drive of its interface", "B", Make<AllowExpandArrayFilter>(), noUnassignedSas, kNoDrives},
      {"B may move", "B", Make<AllowMoveArrayFilter>(), kNoChange, ""},
      {"B with nowhere to move", "B", Make<AllowMoveArrayFilter>(), noUnassignedSas, kNoDrives},
      {"B may shrink", "B", Make<AllowShrinkArrayFilter>(), kNoChange, ""},
      {"B with unaligned logical drives", "B", Make<AllowShrinkArrayFilter>(),
       [](const Handle&, const Handle& b) {
         SetValue(b, "ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE");
       },
       "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES"},
      {"B may be replaced by its four SATA drives", "B", Make<AllowReplaceArrayFilter>(), kNoChange, ""},
      {"C's six drives find four SATA drives", "C", Make<AllowReplaceArrayFilter>(), kNoChange, kNoDrives},
      {"A's three drives find two SATA and two SATA SSD drives", "A", Make<AllowReplaceArrayFilter>(),
       [](const Handle& controller, const Handle&) {
         int left = 2;
         for (const Handle& drive : FindPhysicalDrives(controller))
           if (left > 0 && drive->HasAttributeAndIs("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA")) {
             SetValue(drive, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD");
             --left;
           }
       },
       kNoDrives},
      {"A's three drives find four SATA drives", "A", Make<AllowReplaceArrayFilter>(), kNoChange, ""},
      {"B's RAID 5 is not mirrored", "B", Make<AllowMirrorArrayFilter>(), kNoChange,
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0"},
      {"E may be mirrored", "E", Make<AllowMirrorArrayFilter>(), kNoChange, ""},
      {"E with a failed logical drive", "E", Make<AllowMirrorArrayFilter>(),
       [](const Handle&, const Handle& e) {
         for (const Handle& drive : FindLogicalDrives(e)) SetValue(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
       },
       "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK"},
      {"E without a new drive for each of its own", "E", Make<AllowMirrorArrayFilter>(), noUnassignedSas, kNoDrives},
  });
}

class AcelessFiltersTest : public TransformationFiltersTest {
 protected:
  AcelessFiltersTest() : TransformationFiltersTest() { m_options.ace = false; }
};

// Without ACE, move and shrink stop there; a replacement still looks for
// its drives, and an array without a whole set is told that they are
// missing.
TEST_F(AcelessFiltersTest, ReplacingWithoutAceIsToldTheMissingDrivesFirst) {
  using namespace Operations;
  RunFilterCases(*this, {
      {"B has a SATA set", "B", Make<AllowReplaceArrayFilter>(), kNoChange, kAce},
      {"C has none", "C", Make<AllowReplaceArrayFilter>(), kNoChange, kNoDrives},
      {"B moves", "B", Make<AllowMoveArrayFilter>(), kNoChange, kAce},
      {"B shrinks", "B", Make<AllowShrinkArrayFilter>(), kNoChange, kAce},
      {"the controller itself", "B", Make<ACERequirementFilter>(), kNoChange, kAce},
      {"B grows", "B", Make<AllowExpandArrayFilter>(), kNoChange, ""},
  });
}

// What the tree offers when a change's filter lets it run but its drives
// are fewer: a member the candidate search rules out (predictive failure
// under predictive spare rebuild) is offered by no type; a replacement
// whose other-interface drives are of none of the four target interfaces
// is still offered, with no interface to choose.
TEST_F(ManageDataDrivesTest, ATypeItsFilterAllowsKeepsItsPlaceWithTheDrivesThatQualify) {
  {
    const Handle controller = Controller();
    const Handle b = ArrayOf("B");
    ASSERT_TRUE(controller && b);
    SetValue(controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    SetValue(Change::FindDrive(controller, IdAt("1I:1:7")), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
    Operations::WriteManageDataDrives operation;
    const std::string listing = Listing(operation.pCapabilities(b));
    EXPECT_EQ(std::string::npos, listing.find("1I:1:7")) << listing;
    EXPECT_NE(std::string::npos,
              listing.find("  ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY\n"
                           "    ATTR_NAME_UNIQUE_ID MINIMUM=3 MAXIMUM=3 INCREMENT=1\n"
                           "      1I:1:4 default current\n      1I:1:5 default current\n      1I:1:6 default current\n"
                           "  ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY\n"))
        << listing;
  }
  Restart();
  const Handle controller = Controller();
  const Handle b = ArrayOf("B");
  ASSERT_TRUE(controller && b);
  Reinterface(controller, "ATTR_VALUE_INTERFACE_SATA", "ATTR_VALUE_INTERFACE_NVME");
  Operations::WriteManageDataDrives operation;
  const std::string listing = Listing(operation.pCapabilities(b));
  const std::string replace = "  ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY\n    ATTR_NAME_INTERFACE\n";
  ASSERT_GE(listing.size(), replace.size());
  EXPECT_EQ(replace, listing.substr(listing.size() - replace.size())) << listing;
  EXPECT_TRUE(operation.pFilter()->Apply(b).IsAvailable());
}

// With E at the controller's drives per array and no ACE, mirroring is all
// that is left, and it is the default.
TEST_F(AcelessLabTest, TheOnlyTypeLeftIsTheDefault) {
  const Handle controller = Controller();
  const Handle e = ArrayOf("E");
  ASSERT_TRUE(controller && e);
  SetValue(controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY", "2");
  Operations::WriteManageDataDrives operation;
  const std::string listing = Listing(operation.pCapabilities(e));
  const std::string head =
      "ATTR_NAME_TRANSFORMATION_TYPE\n  ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY default\n"
      "    ATTR_NAME_UNIQUE_ID MINIMUM=2 MAXIMUM=2\n";
  EXPECT_EQ(0u, listing.find(head)) << listing;
  EXPECT_EQ(1u, Occurrences(listing, "ATTR_VALUE_TRANSFORMATION_TYPE_")) << listing;
}

}  // namespace
