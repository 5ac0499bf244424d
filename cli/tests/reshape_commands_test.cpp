// Reshaping commands as a user meets them: the built qmvlkcli on a copy of
// reshape-lab.json. Extensions, migrations and the growing of an array are
// written through to the saved topology; every refused command ends with
// code 1 and leaves the saved topology byte for byte as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"

namespace {

using json = nlohmann::json;

class ReshapeCommandsTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override { Restore(); }

  // The topology copy as the bundled file has it, changed by edit.
  void Restore(const std::function<void(json&)>& edit = nullptr) { UseTopology("reshape-lab.json", edit); }

  json LogicalDrive(std::size_t array, std::size_t drive) const {
    return Saved()["controllers"][0]["arrays"][array]["logicalDrives"][drive];
  }
};

// On spares-lab, logical drive 1 is the one drive of array A, which has
// spares: made RAID 0 under a disabled predictive spare rebuild, it would
// leave the spares nothing to serve, and that is asked first.
TEST_F(ReshapeCommandsTest, TheSpareQuestionOfAMigrationToRaidZero) {
  const struct {
    int driveFlags;  // bit 7: predictive spare rebuild
    const char* command;
    bool asked;
  } cases[] = {
      {0, "ctrl slot=0 ld 1 modify raid=0", true},
      {0, "ctrl slot=0 ld 1 modify raid=0 forced", false},
      {128, "ctrl slot=0 ld 1 modify raid=0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.driveFlags));
    UseTopology("spares-lab.json", [&c](json& lab) {
      lab["controllers"][0]["information"]["parameters"]["driveFlags"] = c.driveFlags;
    });
    const std::string before = Text();
    std::string output;
    const int status = Run(c.command, output);
    EXPECT_EQ(c.asked, output.find("you must use the \"forced\" flag") != std::string::npos) << output;
    if (c.asked) {
      EXPECT_NE(0, status) << output;
      EXPECT_EQ(before, Text());
    } else {
      EXPECT_EQ(0, status) << output;
      EXPECT_NE(before, Text());
    }
  }
}

TEST_F(ReshapeCommandsTest, ExtendingALogicalDriveIsSaved) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 ld 1 modify size=2048 forced", output)) << output;
  // 2048 MB are 4194304 blocks; the drive of array A grew to them, less
  // what the controller's geometry rounds off, and never beyond.
  const std::uint64_t blocks = LogicalDrive(0, 0)["sizeBlocks"].get<std::uint64_t>();
  EXPECT_LE(blocks, 4194304u) << Text();
  EXPECT_GT(blocks, 4194304u - 1024u) << Text();
  EXPECT_EQ(200000000u, LogicalDrive(1, 1)["sizeBlocks"].get<std::uint64_t>()) << Text();
}

// Each command on a fresh copy: what the controller saved afterwards, at
// the place the command changed, and the lines it printed.
TEST_F(ReshapeCommandsTest, ReshapesAreSaved) {
  const struct {
    const char* command;
    const char* pointer;
    json expected;
    const char* line;
  } cases[] = {
      // A longer list that keeps every drive of array B goes to "add": the
      // array grows by 1I:1:8.
      {"ctrl slot=0 array b modify drives=1I:1:3,1I:1:4,1I:1:5,1I:1:8 forced", "/controllers/0/arrays/1/dataDrives",
       json::array({"1I:1:3", "1I:1:4", "1I:1:5", "1I:1:8"}), ""},
      // Every unassigned SAS drive the expansion offers; the spare of
      // array A and the SATA drives stay out.
      {"ctrl slot=0 array b add drives=allunassigned forced", "/controllers/0/arrays/1/dataDrives",
       json::array({"1I:1:3", "1I:1:4", "1I:1:5", "1I:1:6", "1I:1:8", "1I:1:9", "1I:1:16", "2I:1:1"}), ""},
      // A strip of 128 KB is 256 blocks; RAID 5 has no parity groups to hand
      // on, and its own level stays.
      {"ctrl slot=0 ld 2 modify stripsize=128 forced", "/controllers/0/arrays/1/logicalDrives/0/stripeSize", 256, ""},
      {"ctrl slot=0 ld 2 modify stripesize=128 forced", "/controllers/0/arrays/1/logicalDrives/0/stripeSize", 256,
       "Warning: stripesize is deprecated. Use stripsize instead."},
      {"ctrl slot=0 ld 2 modify raid=0 forced", "/controllers/0/arrays/1/logicalDrives/0/raidLevel", "0", ""},
      // RAID 50 keeps its two parity groups through a strip change.
      {"ctrl slot=0 ld 4 modify stripsize=256 forced", "/controllers/0/arrays/2/logicalDrives/0/stripeSize", 512, ""},
      {"ctrl slot=0 ld 4 modify stripsize=256 forced", "/controllers/0/arrays/2/logicalDrives/0/parityGroups", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Restore();
    std::string output;
    EXPECT_EQ(0, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find(c.line)) << output;
    const json saved = json::parse(Text());
    const json::json_pointer pointer(c.pointer);
    ASSERT_TRUE(saved.contains(pointer)) << Text();
    EXPECT_EQ(c.expected, saved.at(pointer)) << Text();
  }
}

TEST_F(ReshapeCommandsTest, QueriesListOptionsAndChangeNothing) {
  const struct {
    const char* command;
    const char* listing;
  } cases[] = {
      {"ctrl slot=0 array a modify drivetype=?", "Available options are:\n   sas\n   sata\n"},
      {"ctrl slot=0 ld 4 modify numberparitygroups=?", "Available options are:\n   2 (current value) (default value)\n"},
      // One drive more for a mirror asks about its layout, a query too;
      // with "forced" nothing is asked and the expand types are listed.
      {"ctrl slot=0 array a add drives=1I:1:8 modifyparitygroups=? forced",
       "Available options are:\n   no (increase number of drives in each parity group) (default value)\n"},
  };
  const std::string before = Text();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(0, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find(c.listing)) << output;
    EXPECT_EQ(before, Text());
  }
}

TEST_F(ReshapeCommandsTest, RefusedCommandsChangeNothing) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      // The leading number counts: "99abc" is 99; no digits read as 0.
      {"ctrl slot=0 ld 1 modify number=99abc", "Error: Value must be between 1 and "},
      {"ctrl slot=0 ld 1 modify number=abc", "Error: Value must be between 1 and "},
      {"ctrl slot=0 ld 1 modify number=-1", "Error: Value must be between 1 and "},
      {"ctrl slot=0 ld 1 modify number=4294967297", "Error: Value must be between 1 and "},
      {"ctrl slot=0 ld 1 modify number=0", "Error: Value must be between 1 and "},
      {"ctrl slot=0 ld 1 modify number=3 forced extra=1", "Error: Syntax error at \"extra\""},
      {"ctrl slot=0 ld all modify number=3", "Error: Must specify only one device for this operation."},
      // No kind check: the array does not offer the reorder.
      {"ctrl slot=0 array a modify number=3", "Error: This operation is not supported"},
      // Several logical drives: the first one's move is not offered here.
      {"ctrl slot=0 ld all modify newarray=a forced", "Error: This operation is not supported"},
      {"ctrl slot=0 ld 3 modify newarray=a drives=1I:1:8", "Error: Either an existing array must be specified"},
      {"ctrl slot=0 ld 2 modify stripesize=64 stripsize=64", "Error: \"stripsize\"  See help for usage."},
      {"ctrl slot=0 array b modify raid=5", "Error: The specified target must be a logicaldrive."},
      {"ctrl slot=0 ld 2 modify size=4096 forced raid=5", "Error: \"raid\"  See help for usage."},
      // "reenable" looks at no other parameter: the re-enable is sent, and
      // refused for a drive that is not disabled.
      {"ctrl slot=0 ld 1 modify reenable forced raid=5", "Reason: Logical drive not disabled"},
      {"ctrl slot=0 ld 1 modify consolidatespace forced", "Error: The specified target must be an array."},
      {"ctrl slot=0 array b modify consolidatespace=yes forced", "Error: \"consolidatespace\"  See help for usage."},
      // An entry that names no drive refuses the whole list.
      {"ctrl slot=0 array a modify drives=1I:1:8,1I:1:30 forced", "Error: "},
      {"ctrl slot=0 modify drives=1I:1:8 forced", "Error: The specified target must be an array."},
      // RAID 6 needs four drives; array B has three.
      {"ctrl slot=0 ld 2 modify raid=6 stripsize=128 forced",
       "Error: \"raid=6\" is not a valid option for logicaldrive 2"},
      {"ctrl slot=0 ld 4 modify raid=50 numberparitygroups=3 forced",
       "Error: \"numberparitygroups=3\" is not a valid option for logicaldrive 4"},
      // The move of a logical drive is not offered by this controller.
      {"ctrl slot=0 ld 3 modify newarray=a forced", "Error: This operation is not supported"},
      // Handed to "add", which the controller refuses: three drives of a
      // mirror exceed its strip limit.
      {"ctrl slot=0 array a modify drives=1I:1:1,1I:1:2,1I:1:8 forced",
       "Error: The maximum strip size has been exceeded."},
      // Other drives, fewer of them: nothing of array A goes to "remove",
      // and the move takes as many drives as A has.
      {"ctrl slot=0 array a modify drives=1I:1:8 forced",
       "Error: Invalid number of drives specified. There must be 2 drives specified."},
      {"ctrl slot=0 array b add drives=1I:1:8,1I:1:8 forced", "Error: Duplicate PD specified: 1I:1:8"},
      {"ctrl slot=0 array b add drives=1I:2:1 forced", "Error: Could not add drive 1I:2:1 due to drive mixing."},
      // The boot-target drive among the unassigned ones: asked about, and
      // a command line cannot answer.
      {"ctrl slot=0 array b add drives=allunassigned", "you must use the \"forced\" flag"},
  };
  const std::string before = Text();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << output;
    EXPECT_EQ(before, Text());
  }
}

// The whole-controller form takes every unassigned drive of the array's
// interface that is large enough and checks none of them: on spares-lab,
// under predictive spare rebuild, 1I:1:6 in predictive failure is taken
// unnamed with 1I:1:9 and the count the array takes refuses the two, where
// the same drive named in a list is refused by name. Nothing changes.
TEST_F(ReshapeCommandsTest, OnlyANamedDriveIsRefusedForPredictiveFailure) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"ctrl slot=0 array b add drives=allunassigned forced",
       "Error: The maximum allowed number of physical drives for this array is 1 due to"},
      {"ctrl slot=0 array b add drives=1I:1:6 forced",
       "Error: Drive 1I:1:6 can not be added to the array because it is in predictive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("spares-lab.json", [](json& lab) {
      for (json& drive : lab["controllers"][0]["physicalDrives"]) {
        if (drive["location"] == "1I:1:6") drive["details"]["predictiveFailure"] = true;
        // As large as 1I:1:6: taken beside it.
        if (drive["location"] == "1I:1:9") drive["sizeBlocks"] = 2344225968;
      }
    });
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, c.message)) << output;
    EXPECT_EQ(std::string::npos, output.find(&c == &cases[0] ? "predictive failure" : "maximum allowed")) << output;
    EXPECT_EQ(before, Text());
  }
}

// A RAID 1(+0) (VOZ) drive takes drives in threes: one drive more asks
// whether to migrate it (which this environment declines), and with
// "forced" the expansion's own count refuses it. Nothing changes.
TEST_F(ReshapeCommandsTest, ATripleMirrorTakesDrivesOnlyInThrees) {
  Restore([](json& lab) {
    json& a = lab["controllers"][0]["arrays"][0];
    a["dataDrives"] = json::array({"1I:1:1", "1I:1:2", "1I:1:6"});
    a["logicalDrives"][0]["raidLevel"] = "1voz";
  });
  const std::string before = Text();
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"ctrl slot=0 array a add drives=1I:1:8", "Under this environment you must use the \"forced\" flag"},
      {"ctrl slot=0 array a add drives=1I:1:8 forced",
       "Error: You have selected 4 physical drive(s). In order to expand this array, you must select exactly 3 "
       "physical drives."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, c.message)) << output;
    EXPECT_EQ(before, Text());
  }
}

}  // namespace
