// Moving a logical drive as a user meets it: the built qmvlkcli on a copy
// of transform-lab.json, the saved topology read back after each run. A
// move takes the drive with its layout onto the target's drives and closes
// the gap it leaves; a refused move ends with code 1 and leaves the saved
// topology byte for byte as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"

namespace {

using json = nlohmann::json;

class MoveLogicalDriveTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override {
    UseTopology("transform-lab.json", [](json& topology) {
      // The controller's identify data says it moves logical drives (as
      // extend-lab.json's does).
      topology["controllers"][0]["information"]["identify"]["features"] = json::parse("[3, 60, 0, 0, 12, 1]");
    });
  }

  json Array(const std::string& id) const {
    json saved = Saved();
    const json* array = FindArray(Controller(saved), id);
    return array != nullptr ? *array : json();
  }
  static std::vector<int> Numbers(const json& array) {
    std::vector<int> numbers;
    for (const json& drive : array["logicalDrives"]) numbers.push_back(drive["number"].get<int>());
    return numbers;
  }
};

TEST_F(MoveLogicalDriveTest, IntoAnotherArrayClosesTheGapItLeaves) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 ld 2 modify newarray=d forced", output)) << output;
  const json b = Array("B");
  const json d = Array("D");
  ASSERT_EQ(std::vector<int>{2}, Numbers(b)) << Text();
  ASSERT_EQ((std::vector<int>{4, 1}), Numbers(d)) << Text();
  // B's second drive moved down to where the first began.
  EXPECT_EQ(0u, b["logicalDrives"][0].value("dataOffset", 0ull)) << Text();
  EXPECT_EQ(150000000u, b["logicalDrives"][0]["sizeBlocks"].get<std::uint64_t>());
  // The moved drive keeps its size and level and lies behind D's own.
  const json& moved = d["logicalDrives"][1];
  EXPECT_EQ(300000000u, moved["sizeBlocks"].get<std::uint64_t>());
  EXPECT_EQ("5", moved["raidLevel"]);
  // Past D's own drive: at an offset of its own, or, with none, right
  // behind it, where the loader places a drive.
  if (moved.contains("dataOffset")) {
    EXPECT_GE(moved["dataOffset"].get<std::uint64_t>(), 300000000u / 2) << Text();
  }
  EXPECT_EQ(Array("D")["dataDrives"], json::parse(R"(["2I:1:7","2I:1:8","2I:1:9","2I:1:10"])"));
}

TEST_F(MoveLogicalDriveTest, OntoUnassignedDrivesMakesANewArray) {
  std::string output;
  // B's last logical drive: nothing is left behind it to close.
  ASSERT_EQ(0, Run("ctrl slot=0 ld 3 modify drives=1I:1:8,1I:1:9,1I:1:10,1I:1:11 forced", output)) << output;
  EXPECT_EQ(std::vector<int>{1}, Numbers(Array("B"))) << Text();
  const json fresh = Array("E");
  ASSERT_EQ(std::vector<int>{2}, Numbers(fresh)) << Text();
  EXPECT_EQ(fresh["dataDrives"], json::parse(R"(["1I:1:8","1I:1:9","1I:1:10","1I:1:11"])"));
  EXPECT_EQ(0u, fresh["logicalDrives"][0].value("dataOffset", 0ull));
  // The next run sees the new array holding the drive (arrays are
  // lettered in the order of their logical drives).
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  const std::size_t array = output.find("   array C (SAS");
  const std::size_t next = output.find("   array D (SAS");
  const std::size_t drive = output.find("logicaldrive 3 (71.5 GB, RAID 5, OK)", array);
  const std::size_t member = output.find("physicaldrive 1I:1:8 ", array);
  ASSERT_NE(std::string::npos, array) << output;
  EXPECT_LT(drive, next) << output;
  EXPECT_LT(member, next) << output;
}

TEST_F(MoveLogicalDriveTest, RefusedMovesChangeNothing) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"ctrl slot=0 ld 2 modify newarray=b forced", "Error: Invalid array"},
      {"ctrl slot=0 ld 2 modify newarray=a forced", "Error: Invalid array"},
      // A label that names no array is reported after the target error.
      {"ctrl slot=0 array a modify newarray=zz forced",
       "Error: The specified target must be a logicaldrive.\n\n\nError: Invalid array"},
      // Data drives of array A are no drives to move onto.
      {"ctrl slot=0 ld 2 modify drives=1I:1:1,1I:1:2,1I:1:3,1I:1:8 forced", "Error: "},
      {"ctrl slot=0 ld 2 modify drives=1I:1:8,1I:1:9,1I:1:10 forced", "Error: "},
  };
  const std::string before = Text();
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.command << "\n" << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << c.command << "\n" << output;
    EXPECT_EQ(before, Text()) << c.command;
  }
}

// Array B with its second logical drive 100,000,000 blocks behind the end
// of its first: the free space between them is a gap.
class ConsolidateSpaceTest : public MoveLogicalDriveTest {
 protected:
  void SetUp() override {
    MoveLogicalDriveTest::SetUp();
    json topology = Saved();
    topology["controllers"][0]["arrays"][1]["logicalDrives"][1]["dataOffset"] = 200000000;
    Save(topology);
  }
};

TEST_F(ConsolidateSpaceTest, TheGapGoesToTheArraysEndOnce) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array b modify consolidatespace forced", output)) << output;
  const json b = Array("B");
  ASSERT_EQ((std::vector<int>{1, 2}), Numbers(b)) << Text();
  // The first drive takes 100,000,000 blocks of each drive (RAID 5 on
  // four); the second now follows it within one alignment unit.
  // (Without an offset of its own it lies right behind the first.)
  const std::uint64_t second = b["logicalDrives"][1].value("dataOffset", std::uint64_t{100000000});
  EXPECT_GE(second, 100000000u) << Text();
  EXPECT_LT(second, 100000000u + 4096u) << Text();
  EXPECT_EQ(150000000u, b["logicalDrives"][1]["sizeBlocks"].get<std::uint64_t>());
  // No gap is left to close: the next run refuses and changes nothing.
  const std::string after = Text();
  EXPECT_EQ(1, Run("ctrl slot=0 array b modify consolidatespace forced", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Error: ")) << output;
  EXPECT_EQ(after, Text());
}

TEST_F(ConsolidateSpaceTest, AnArrayWithoutGapsIsRefused) {
  const std::string before = Text();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 array a modify consolidatespace forced", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Error: ")) << output;
  EXPECT_EQ(before, Text());
}

// create-lab.json's slot 2 numbers its drives 0, 300 and 44 (a map of
// more than 128 drives), given here one logical drive on drive 0.
using MoveLogicalDriveBeyondDrive255Test = qmvlk_test::TopologyCopyTest;

TEST_F(MoveLogicalDriveBeyondDrive255Test, TheNewArrayIsOnDrive300) {
  UseTopology("create-lab.json", [](json& topology) {
    json* slot2 = nullptr;
    for (json& controller : topology["controllers"])
      if (controller["slot"] == 2) slot2 = &controller;
    ASSERT_NE(nullptr, slot2);
    // Its identify data says it moves logical drives.
    (*slot2)["information"]["identify"]["features"][4] = 12;
    (*slot2)["arrays"] = json::parse(
        R"([{"id": "A", "dataDrives": ["1I:1:1"], "spares": [],
             "logicalDrives": [{"number": 0, "raidLevel": "0", "sizeBlocks": 1000000, "name": "only"}]}])");
  });
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify drives=1I:1:2 forced")) << m_output;
  const json saved = Saved();
  for (const json& controller : saved["controllers"]) {
    if (controller["slot"] != 2) continue;
    ASSERT_EQ(1u, controller["arrays"].size()) << controller.dump(1);
    EXPECT_EQ(json::parse(R"(["1I:1:2"])"), controller["arrays"][0]["dataDrives"]) << controller.dump(1);
    EXPECT_EQ(0, controller["arrays"][0]["logicalDrives"][0]["number"]);
  }
}

}  // namespace
