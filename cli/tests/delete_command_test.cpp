// "delete" as a user meets it: the built tool on a copy of a bundled
// topology, what the simulated controller saved read back from the copy,
// and the next run showing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

constexpr char kRenameWarning[] = "Deleting an array can cause other array letters to become renamed.";
constexpr char kNotExecuted[] =
    "Warning: The command was not executed. Under this environment you must use the \"forced\" flag";

// The controller of two-arrays.json, able to move logical drives (which
// deleting one in front of others needs).
void MovesLogicalDrives(json& t) {
  t["controllers"][0]["information"]["identify"]["features"] = json::array({3, 60, 0, 0, 4, 1, 0, 0, 0, 0, 0});
}

class DeleteCommandTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Array id -> the numbers of its logical drives, of one controller.
  std::map<std::string, std::set<int>> Layout(std::size_t controller = 0) const {
    std::map<std::string, std::set<int>> layout;
    const json saved = Saved();
    for (const json& array : saved["controllers"][controller]["arrays"]) {
      std::set<int>& numbers = layout[array["id"].get<std::string>()];
      for (const json& drive : array["logicalDrives"]) numbers.insert(drive["number"].get<int>());
    }
    return layout;
  }
};

TEST_F(DeleteCommandTest, DeletesLogicalDrivesAndArraysOfTwoArrays) {
  typedef std::map<std::string, std::set<int>> Arrays;
  struct Case {
    const char* command;
    Arrays after;
    bool renameWarning;
  } cases[] = {
      {"ctrl slot=2 ld 3 delete forced", {{"A", {0}}, {"B", {1}}}, false},
      // The drive behind it moves into its place.
      {"ctrl slot=2 ld 2 delete forced", {{"A", {0}}, {"B", {2}}}, false},
      {"ctrl slot=2 array A delete forced", {{"B", {1, 2}}}, true},
      // Every drive of one array named: the array's deletion.
      {"ctrl slot=2 array B ld all delete forced", {{"A", {0}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("two-arrays.json", MovesLogicalDrives);
    std::string output;
    EXPECT_EQ(0, Run(c.command, output)) << output;
    EXPECT_EQ(c.renameWarning, output.find(kRenameWarning) != std::string::npos) << output;
    EXPECT_EQ(c.after, Layout());
  }
}

TEST_F(DeleteCommandTest, TheNextRunNoLongerShowsTheDeletedDrive) {
  UseTopology("two-arrays.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 show config", output)) << output;
  ASSERT_NE(std::string::npos, output.find("logicaldrive 3")) << output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 delete forced", output)) << output;
  ASSERT_EQ(0, Run("ctrl slot=2 show config", output)) << output;
  EXPECT_EQ(std::string::npos, output.find("logicaldrive 3")) << output;
  EXPECT_NE(std::string::npos, output.find("logicaldrive 2")) << output;
}

TEST_F(DeleteCommandTest, ADeletedArraysSpareBecomesUnassigned) {
  UseTopology("two-arrays.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 array A delete forced", output)) << output;
  const json saved = Saved();
  for (const json& array : saved["controllers"][0]["arrays"]) EXPECT_TRUE(array["spares"].empty());
  ASSERT_EQ(0, Run("ctrl slot=2 show config", output)) << output;
  EXPECT_NE(std::string::npos, output.find("   unassigned\n")) << output;
  EXPECT_NE(std::string::npos, output.find("1I:1:7")) << output;
}

TEST_F(DeleteCommandTest, WithoutForcedNothingIsDeleted) {
  for (const char* command : {"ctrl slot=2 ld 3 delete", "ctrl slot=2 array A delete"}) {
    SCOPED_TRACE(command);
    UseTopology("two-arrays.json");
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(command, output, "n\n")) << output;
    EXPECT_NE(std::string::npos, output.find(kNotExecuted)) << output;
    EXPECT_EQ(before, Text());
  }
}

TEST_F(DeleteCommandTest, RefusedDeletionsChangeNothing) {
  struct Case {
    const char* command;
    const char* message;
  } cases[] = {
      {"ctrl slot=1 ld 5 delete forced",
       "Error: Unable to delete logicaldrive 5. This logical drive is currently being"},
      // The cache logical drive of that pair.
      {"ctrl slot=1 ld 7 delete forced", "Error: Unable to delete logicaldrive 7."},
      // The controller refuses the deletion itself.
      {"ctrl slot=3 ld 2 delete forced", "Error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("delete-lab.json");
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << output;
    EXPECT_EQ(before, Text());
  }
}

// A physical drive reaches the delete object like an array that neither
// offers nor lists the array deletion: nothing is printed, nothing changes
// and the error code stays 0.
TEST_F(DeleteCommandTest, ADeviceThatNeitherOffersNorListsADeletionPrintsNothing) {
  UseTopology("two-arrays.json");
  const std::string before = Text();
  std::string output;
  EXPECT_EQ(0, Run("ctrl slot=2 pd 1I:1:1 delete forced", output)) << output;
  EXPECT_EQ(std::string::npos, output.find("Error")) << output;
  EXPECT_EQ(std::string::npos, output.find("Unable to delete")) << output;
  EXPECT_EQ(before, Text());
}

// Every controller at once is refused, and the checks after that refusal
// still say what they find on the first controller.
TEST_F(DeleteCommandTest, EveryControllerAtOnceIsRefusedWithWhatTheLaterChecksFind) {
  UseTopology("empty-controller.json");
  const std::string before = Text();
  std::string output;
  EXPECT_EQ(1, Run("ctrl all delete forced", output)) << output;
  const std::size_t all = output.find("Error: Deleting all controllers is currently not supported.");
  const std::size_t empty = output.find("Error: The specified device does not have any logical drives.");
  EXPECT_NE(std::string::npos, all) << output;
  EXPECT_NE(std::string::npos, empty) << output;
  EXPECT_LT(all, empty) << output;
  EXPECT_EQ(before, Text());
}

TEST_F(DeleteCommandTest, ACachedPrimaryGoesWithItsCacheDrive) {
  UseTopology("delete-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 ld 6 delete forced", output)) << output;
  const std::map<std::string, std::set<int>> layout = Layout();
  EXPECT_EQ(0u, layout.count("D"));
  EXPECT_EQ((std::set<int>{6}), layout.at("E"));
  EXPECT_EQ((std::set<int>{4}), layout.at("C"));
}

TEST_F(DeleteCommandTest, AFailedDestroyDeletesNothing) {
  UseTopology("delete-lab.json", [](json& t) {
    t["controllers"][0]["faults"] = json::array({{{"opcode", 192}, {"commandStatus", 4}}});
  });
  const json before = Saved()["controllers"][0]["arrays"];
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=1 ld 6 delete forced", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Error:")) << output;
  EXPECT_EQ(before, Saved()["controllers"][0]["arrays"]);
}

// The controller takes the deletion of logical drive 1 but refuses to
// move logical drive 2 into its place: the user learns that the drive is
// gone and its gap stays, and the run fails.
TEST_F(DeleteCommandTest, ARefusedMoveOfTheDriveBehindIsReported) {
  UseTopology("delete-lab.json", [](json& t) {
    t["controllers"][1]["faults"] = json::array({{{"opcode", "0x54"}, {"commandStatus", 4}}});
  });
  const json drives = Saved()["controllers"][1]["arrays"][0]["logicalDrives"];
  const json before = drives[1];
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=2 ld 1 delete forced", output)) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(
      output, "Error: This command did not complete properly. Please check your configuration for possible hardware or "
              "configuration problems. Use the \"show\" command on devices to show additional details about the "
              "configuration. logicaldrive 1 was deleted, but the logical drives behind it could not be moved into its "
              "place."))
      << output;
  // Logical drive 2 stays where it was, as it was.
  json left = Saved()["controllers"][1]["arrays"][0]["logicalDrives"];
  ASSERT_EQ(1u, left.size()) << left.dump();
  EXPECT_EQ(drives[0]["sizeBlocks"].get<std::uint64_t>(), left[0].value("dataOffset", std::uint64_t{0}));
  left[0].erase("dataOffset");
  EXPECT_EQ(before, left[0]);
}

// A deleted drive leaves the boot volume slot it held; the other slot
// keeps its volume.
TEST_F(DeleteCommandTest, ADeletedDriveLeavesItsBootVolumeSlot) {
  UseTopology("two-arrays.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 modify bootvolume=primary", output)) << output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 modify bootvolume=secondary", output)) << output;
  const std::string empty(32, '0');
  const auto slot = [this, &empty](const char* key) {
    return Saved()["controllers"][0]["information"]["parameters"].value(key, empty);
  };
  const std::string secondary = slot("secondaryBootVolume");
  ASSERT_NE(empty, slot("primaryBootVolume"));
  ASSERT_NE(empty, secondary);

  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 delete forced", output)) << output;
  EXPECT_EQ(empty, slot("primaryBootVolume"));
  EXPECT_EQ(secondary, slot("secondaryBootVolume"));
  ASSERT_EQ(0, Run("ctrl slot=2 show detail", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Secondary Boot Volume: logicaldrive 1 (" + secondary + ")")) << output;
  EXPECT_EQ(std::string::npos, output.find("Primary Boot Volume: logicaldrive")) << output;
}

TEST_F(DeleteCommandTest, ShowAndFixTheBootRecord) {
  std::string invalidated(1020, '0');
  invalidated += "DEAD";
  UseTopology("two-arrays.json", [&invalidated](json& t) {
    t["controllers"][0]["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0", invalidated}};
  });
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 showmbr", output)) << output;
  std::vector<std::string> rows;
  std::size_t at = 0;
  while ((at = output.find("00 00 00 00 00 00 00 00 00 00 00 00 00 00", at)) != std::string::npos) {
    rows.push_back(output.substr(at, output.find('\n', at) - at));
    at = output.find('\n', at);
  }
  ASSERT_EQ(32u, rows.size()) << output;
  EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00 00 00 00 DE AD ", rows.back());

  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 fixmbr", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Fixing MBR ...\nFixed!\n")) << output;
  EXPECT_NE(std::string::npos, output.find("00 00 00 00 00 00 00 00 00 00 00 00 00 00 55 AA \n")) << output;
  // The block written is saved: the next run reads the repaired signature.
  EXPECT_EQ(std::string(1020, '0') + "55AA", Saved()["controllers"][0]["arrays"][0]["logicalDrives"][0]["blocks"]["0"]);
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 showmbr", output)) << output;
  EXPECT_NE(std::string::npos, output.find("00 00 00 00 00 00 00 00 00 00 00 00 00 00 55 AA \n")) << output;
  EXPECT_EQ(std::string::npos, output.find("DE AD")) << output;

  // A block 0 that carries no invalidated signature is left alone.
  UseTopology("two-arrays.json");
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 fixmbr", output)) << output;
  EXPECT_EQ(std::string::npos, output.find("Fixing")) << output;
  EXPECT_EQ(1, Run("ctrl slot=2 array A showmbr", output)) << output;
  EXPECT_NE(std::string::npos, output.find("The specified target must be a logicaldrive.")) << output;
}

// A target of several logical drives is refused, nothing read or written:
// on the first alone, the others' invalid block 0 would stay behind a
// "Fixed!" and exit 0.
TEST_F(DeleteCommandTest, SeveralLogicalDrivesAreRefusedUntouched) {
  UseTopology("two-arrays.json", [](json& t) {
    for (json& array : t["controllers"][0]["arrays"])
      for (json& drive : array["logicalDrives"]) drive["blocks"] = {{"0", std::string(1020, '0') + "DEAD"}};
  });
  const json before = Saved();
  for (const char* command : {"ctrl slot=2 ld all fixmbr", "ctrl slot=2 ld all showmbr"}) {
    SCOPED_TRACE(command);
    std::string output;
    EXPECT_EQ(1, Run(command, output)) << output;
    EXPECT_NE(std::string::npos, output.find("Must specify only one device for this operation.")) << output;
    EXPECT_EQ(std::string::npos, output.find("Fixed!")) << output;
    EXPECT_EQ(before, Saved());
  }
}

// On a volume of 4096-byte blocks each block read or written for the
// signatures counts one block of the volume: counted in 512-byte blocks,
// the write of block 0 would ask for eight blocks from a one-block buffer.
TEST_F(DeleteCommandTest, SignatureBlocksOfALargeBlockVolumeAreOneBlockEach) {
  UseTopology("two-arrays.json", [](json& t) {
    for (json& drive : t["controllers"][0]["physicalDrives"]) drive["blockSize"] = 4096;
    t["controllers"][0]["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0", std::string(1020, '0') + "55AA"}};
  });
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 ld 1 delete forced", output)) << output;
  std::size_t transfers = 0, writes = 0;
  for (const qmvlk_test::SentCommand& c : m_sent) {
    if (!c.toDevice || c.cdb.size() != 16 || (c.cdb[0] != 0x88 && c.cdb[0] != 0x8A)) continue;
    ++transfers;
    EXPECT_EQ(4096u, c.length);
    const std::uint32_t count = c.cdb[10] << 24 | c.cdb[11] << 16 | c.cdb[12] << 8 | c.cdb[13];
    EXPECT_EQ(1u, count);
    if (c.cdb[0] == 0x8A && c.cdb[9] == 0) {
      ++writes;
      ASSERT_EQ(4096u, c.data.size());
      EXPECT_EQ(0xDE, c.data[510]);
      EXPECT_EQ(0xAD, c.data[511]);
    }
  }
  EXPECT_LT(0u, transfers);
  EXPECT_EQ(1u, writes);
}

// A block has one address form: a key of another form would stand beside
// the one a write keeps, and the next run would read the old bytes under
// it. Such a file is refused at the start, naming the file and the key;
// nothing is written.
TEST_F(DeleteCommandTest, ABlockAddressOfAnotherFormIsRefusedAtTheStart) {
  const std::string invalidated = std::string(1020, '0') + "DEAD";
  for (const char* key : {"00", "0x0", "+0", " 0", "0.0"}) {
    SCOPED_TRACE(key);
    UseTopology("two-arrays.json", [&](json& t) {
      t["controllers"][0]["arrays"][0]["logicalDrives"][0]["blocks"] = {{key, invalidated}};
    });
    const std::string before = Text();
    std::string output;
    EXPECT_NE(0, Run("ctrl slot=2 ld 1 fixmbr", output)) << output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, m_topology + ": controller qmra0, logical drive 0: \"blocks\" entry \"" +
                                                       key + "\" is not a block address"))
        << output;
    EXPECT_EQ(std::string::npos, output.find("Fixed")) << output;
    EXPECT_EQ(before, Text());
  }
}

// A failed logical drive's block 0 cannot be read: both commands say so
// and exit 1, nothing written.
TEST_F(DeleteCommandTest, TheBootRecordOfAFailedDriveCannotBeRead) {
  std::string invalidated(1020, '0');
  invalidated += "DEAD";
  for (const char* command : {"ctrl slot=2 ld 1 showmbr", "ctrl slot=2 ld 1 fixmbr"}) {
    SCOPED_TRACE(command);
    UseTopology("two-arrays.json", [&invalidated](json& t) {
      json& drive = t["controllers"][0]["arrays"][0]["logicalDrives"][0];
      drive["status"] = 1;
      drive["blocks"] = {{"0", invalidated}};
    });
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(command, output)) << output;
    EXPECT_NE(std::string::npos, output.find("Error: The first block of the logical drive could not be read.")) << output;
    EXPECT_EQ(std::string::npos, output.find("Fixing")) << output;
    EXPECT_EQ(std::string::npos, output.find("00 00 00 00")) << output;
    EXPECT_EQ(before, Text());
  }
}

}  // namespace
