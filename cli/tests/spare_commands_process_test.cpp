// The spare commands as a user meets them: the built tool on a copy of a
// bundled topology. "add spares=", "remove spares=" and "modify spares="
// set the whole spare set of the array with one spare-map write (0x51) per
// logical drive, which the simulated controller saves; a refused or
// declined command sends no write and leaves the saved topology as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

using qmvlk_test::ReadFile;

bool Has(const std::string& output, const std::string& text) { return qmvlk_test::ShowsUnwrapped(output, text); }

// The configuration listing shows the drive as a spare.
bool SpareLine(const std::string& output, const std::string& address) {
  const std::size_t at = output.find("physicaldrive " + address + " (");
  if (at == std::string::npos) return false;
  const std::string line = output.substr(at, output.find('\n', at) - at);
  return line.find(", spare)") != std::string::npos;
}

class SpareCommandsProcessTest : public qmvlk_test::ParsedTopologyTest {
 protected:
  const nlohmann::json& ArrayOf(const nlohmann::json& topology, const std::string& id) {
    for (const auto& array : topology["controllers"][0]["arrays"])
      if (array.value("id", "") == id) return array;
    static const nlohmann::json none;
    return none;
  }
  std::vector<std::string> Spares(const std::string& id) {
    std::vector<std::string> spares;
    const nlohmann::json saved = Saved();
    for (const auto& spare : ArrayOf(saved, id).value("spares", nlohmann::json::array())) spares.push_back(spare.get<std::string>());
    return spares;
  }

  // The 0x51 writes (SET LOGICAL DRIVE CONFIGURATION) the last run sent.
  int SpareMapWrites() {
    int writes = 0;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      if (cdb.size() >= 14 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "51") == 0) ++writes;
    }
    return writes;
  }
};

TEST_F(SpareCommandsProcessTest, AddRemoveAndReplaceSparesAreSaved) {
  Load("single-controller.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A add spares=1I:1:3", output)) << output;
  EXPECT_EQ(1, SpareMapWrites()) << output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:3", "1I:1:4"}), Spares("A"));

  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  EXPECT_TRUE(SpareLine(output, "1I:1:3")) << output;
  EXPECT_TRUE(SpareLine(output, "1I:1:4")) << output;

  ASSERT_EQ(0, Run("ctrl slot=0 array A remove spares=1I:1:4 forced", output)) << output;
  EXPECT_EQ(1, SpareMapWrites()) << output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:3"}), Spares("A"));

  ASSERT_EQ(0, Run("ctrl slot=0 array A modify spares=1I:1:4 forced", output)) << output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:4"}), Spares("A"));

  ASSERT_EQ(0, Run("ctrl slot=0 array A modify spares=none forced", output)) << output;
  EXPECT_TRUE(Spares("A").empty());
}

TEST_F(SpareCommandsProcessTest, AutoReplaceSparesAreSavedWithTheRoamingBit) {
  Load("spares-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B add spares=1I:1:6 sparetype=autoreplace forced", output)) << output;
  EXPECT_EQ(1, SpareMapWrites()) << output;
  const nlohmann::json saved = Saved();
  EXPECT_EQ(nlohmann::json::array({"1I:1:6"}), ArrayOf(saved, "B").value("spares", nlohmann::json::array()));
  EXPECT_EQ("roaming", ArrayOf(saved, "B").value("spareType", ""));
  ASSERT_EQ(0, Run("ctrl slot=0 array B show", output)) << output;
  EXPECT_TRUE(Has(output, "Spare Type: autoreplace")) << output;
}

// Array B: its own spare 1I:1:6 beside 1I:1:7, which array A shares. The
// shared spare leaves B at its own question, through the remove handler,
// before the change's question; it stays removed whatever follows.
TEST_F(SpareCommandsProcessTest, SpareTypeTakesTheSharedSpareAwayAtItsOwnQuestion) {
  const struct {
    const char* command;
    int status;
    int writes;  // the removal's, then the change's
    std::vector<std::string> spares;  // B's afterwards
    const char* type;
  } cases[] = {
      // The command line asks no question: unforced, the shared spare's
      // question refuses, and nothing is removed or changed.
      {"ctrl slot=0 array B modify sparetype=autoreplace", 1, 0, {"1I:1:6", "1I:1:7"}, "dedicated"},
      {"ctrl slot=0 array B modify sparetype=autoreplace forced", 0, 2, {"1I:1:6"}, "roaming"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load("spares-lab.json");
    std::string output;
    ASSERT_EQ(0, Run("ctrl slot=0 array B add spares=1I:1:6", output)) << output;
    ASSERT_EQ((std::vector<std::string>{"1I:1:6", "1I:1:7"}), Spares("B"));
    EXPECT_EQ(c.status, Run(c.command, output)) << output;
    EXPECT_EQ(c.writes, SpareMapWrites()) << output;
    const nlohmann::json saved = Saved();
    EXPECT_EQ(c.spares, Spares("B"));
    EXPECT_EQ(c.type, ArrayOf(saved, "B").value("spareType", "dedicated"));
    EXPECT_EQ(nlohmann::json::array({"1I:1:7", "1I:1:8"}), ArrayOf(saved, "A").value("spares", nlohmann::json::array()));
  }
}

// A failed spare refuses the change after the shared spare left at its
// own question: array A gives up 1I:1:7, and the remove handler, forced,
// drops the failed 1I:1:8 with it; the spare type stays.
TEST_F(SpareCommandsProcessTest, AFailedSpareRefusesTheChangeAfterTheSharedSpareLeft) {
  Load("spares-lab.json");
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 array A modify sparetype=autoreplace forced", output)) << output;
  EXPECT_TRUE(Has(output, "One or more spare drives are currently failed. Please remove any failed spares and try again."))
      << output;
  EXPECT_EQ(1, SpareMapWrites()) << output;
  const nlohmann::json saved = Saved();
  EXPECT_EQ(nlohmann::json::array(), ArrayOf(saved, "A").value("spares", nlohmann::json::array()));
  EXPECT_EQ("dedicated", ArrayOf(saved, "A").value("spareType", "dedicated"));
  EXPECT_EQ(nlohmann::json::array({"1I:1:7"}), ArrayOf(saved, "B").value("spares", nlohmann::json::array()));
}

// A spare whose identify was refused (1I:1:8, drive 7, or 1I:1:7, drive 6)
// has no status read: it is never told as failed nor dropped as one. The
// spare write that names it (kept, or given with the new type) refuses it
// before anything is sent, that failure is told and the run ends 1, with
// every spare left where it was.
TEST_F(SpareCommandsProcessTest, ASpareWithItsIdentifyRefusedIsNeverToldAsFailed) {
  const struct {
    const char* command;
    int unread;
  } cases[] = {
      {"ctrl slot=0 array A modify sparetype=autoreplace forced", 7},
      {"ctrl slot=0 array A remove spares=1I:1:7 forced", 7},
      // The failed 1I:1:8 goes; the unread 1I:1:7 is kept.
      {"ctrl slot=0 array A remove spares=1I:1:8 forced", 6},
  };
  for (const auto& c : cases) {
    const char* const command = c.command;
    SCOPED_TRACE(command);
    Load("spares-lab.json");
    m_parsed["controllers"][0]["faults"] = {{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", c.unread}}};
    Save();
    const nlohmann::json before = Saved();
    std::string output;
    EXPECT_EQ(1, Run(command, output)) << output;
    EXPECT_FALSE(Has(output, "currently failed")) << output;
    EXPECT_TRUE(Has(output, "This command did not complete properly.")) << output;
    EXPECT_EQ(0, SpareMapWrites()) << output;
    EXPECT_EQ(before, Saved());
  }
}

// The query lists every spare of the array, the one whose identify failed
// as a line holding only its indent, and then tells that failed read as
// the drive listing does: exit 1, nothing written.
TEST_F(SpareCommandsProcessTest, TheRemoveQueryTellsTheFailedReadOfASpareItLists) {
  Load("spares-lab.json");
  m_parsed["controllers"][0]["faults"] = {{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", 7}}};
  Save();
  const std::string before = ReadFile(m_topology);
  std::string listing;
  EXPECT_EQ(1, Run("ctrl slot=0 pd all show status", listing)) << listing;
  const std::string told = "Error: physicaldrive 1:7: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read.";
  ASSERT_TRUE(Has(listing, told)) << listing;
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 array A remove spares=?", output)) << output;
  const std::size_t options = output.find("Available options are:\n   physicaldrive 1I:1:7\n   \n");
  EXPECT_NE(std::string::npos, options) << output;
  EXPECT_TRUE(Has(output.substr(options == std::string::npos ? 0 : options), told)) << output;
  EXPECT_EQ(0, SpareMapWrites()) << output;
  EXPECT_EQ(before, ReadFile(m_topology));
}

// Drive 5 (1I:1:6, unassigned) with its identify refused is listed as 1:5
// and never offered. The "?" answer lists what is offered and then tells
// that failed read; "allunassigned" and a wildcard item that names it tell
// it too and still take the drives that fit (1I:1:9, made as large as the
// data drives); with roaming spares the item is not offered and ends the
// list. Each ends 1. A wildcard item that names no drive, read or
// not, is passed over.
TEST_F(SpareCommandsProcessTest, AnUnassignedDriveWithItsIdentifyRefusedIsToldNotDropped) {
  const struct {
    bool roaming;
    const char* command;
    int exit;
    const char* shown;  // nullptr: nothing looked for
    bool told;
    std::vector<std::string> sparesOfB;
    std::vector<std::string> sparesOfA = {"1I:1:7", "1I:1:8"};
  } cases[] = {
      {true, "ctrl slot=0 array B add spares=?", 1, "Available options are:\n   physicaldrive 1I:1:7\n", true,
       {"1I:1:7"}},
      {true, "ctrl slot=0 array B modify spares=?", 1, "Available options are:\n   physicaldrive 1I:1:7\n", true,
       {"1I:1:7"}},
      {false, "ctrl slot=0 array B add spares=?", 1, "Available options are:\n   physicaldrive 1I:1:7\n", true,
       {"1I:1:7"}},
      {true, "ctrl slot=0 array B add spares=1:5*,1I:1:9 forced", 1,
       "Error: Invalid parameters. 1:5\n\nAvailable options are:\n", false, {"1I:1:7"}},
      {false, "ctrl slot=0 array B add spares=1:5*,1I:1:9 forced", 1, nullptr, true, {"1I:1:7", "1I:1:9"}},
      {true, "ctrl slot=0 array B add spares=allunassigned forced", 1,
       "Warning: Only those drives which were in an OK state", true, {"1I:1:7", "1I:1:9"}},
      // Named alone, it refuses the list after the list's other items; with
      // roaming spares it is not offered.
      {false, "ctrl slot=0 array B add spares=1:5,1I:1:9 forced", 1, nullptr, true, {"1I:1:7"}},
      {true, "ctrl slot=0 array B add spares=1:5,1I:1:9 forced", 1,
       "Error: Invalid parameters. 1:5\n\nAvailable options are:\n", false, {"1I:1:7"}},
      {false, "ctrl slot=0 array B add spares=1:4* forced", 0, nullptr, false, {"1I:1:7"}},
      // Told while array A's drives are chosen, the unread drive's error
      // ends the command before array B: A takes 1I:1:9 (its failed spare
      // 1I:1:8 goes), B is left as it was, and both are said.
      {false, "ctrl slot=0 array all add spares=1:5*,1I:1:9 forced", 1,
       "Error: array A was given the new spares; array B was left as it was.", true, {"1I:1:7"},
       {"1I:1:7", "1I:1:9"}},
  };
  const std::string told = "Error: physicaldrive 1:5: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read.";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.roaming ? " (roaming spares)" : ""));
    Load("spares-lab.json");
    nlohmann::json& controller = m_parsed["controllers"][0];
    // Identify bit 18 offers roaming spares.
    if (!c.roaming) controller["information"]["identify"]["evenMoreFlags"] = "0x20019200";
    controller["faults"] = {{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", 5}}};
    for (auto& drive : controller["physicalDrives"])
      if (drive["location"] == "1I:1:9") drive["sizeBlocks"] = 2344225968;
    Save();
    std::string output;
    EXPECT_EQ(c.exit, Run(c.command, output)) << output;
    if (c.shown) {
      EXPECT_TRUE(Has(output, c.shown)) << output;
    }
    EXPECT_EQ(c.told, Has(output, told)) << output;
    EXPECT_EQ(c.sparesOfB, Spares("B")) << output;
    EXPECT_EQ(c.sparesOfA, Spares("A")) << output;
  }
}

// Three arrays, drive 5's identify refused from its second read on (after
// array A took its spares): array B's choice tells that failed read. Where
// B then takes its spares, the command ends before C and says which arrays
// were given them; where B's set is refused, the set's own failure text
// ends it, with no line of the arrays given and left.
TEST_F(SpareCommandsProcessTest, AReadToldOnALaterArrayIsFollowedByTheArraysGivenAndLeft) {
  const char* const kAddFailed =
      "Error: One or more drives could not be added as spares because either they are in a bad state or are too "
      "small for the targeted array.";
  const struct {
    bool refuseSetOfB;
    const char* shown;  // nullptr: no line of arrays given and left
    std::vector<std::string> sparesOfB;
  } cases[] = {
      {false, "Error: array A and array B were given the new spares; array C was left as it was.",
       {"1I:1:7", "1I:1:9"}},
      {true, nullptr, {"1I:1:7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuseSetOfB ? "B's set refused" : "B's set taken");
    Load("spares-lab.json");
    nlohmann::json& controller = m_parsed["controllers"][0];
    controller["information"]["identify"]["evenMoreFlags"] = "0x20019200";  // no roaming spares
    controller["faults"] = {{{"opcode", "0x15"}, {"commandStatus", 4}, {"drive", 5}, {"after", 1}}};
    if (c.refuseSetOfB) controller["faults"].push_back({{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}});
    nlohmann::json& drives = controller["physicalDrives"];
    for (auto& drive : drives)
      if (drive["location"] == "1I:1:9") drive["sizeBlocks"] = 2344225968;
    for (int number : {10, 11}) {
      nlohmann::json drive = drives[0];
      drive["number"] = number;
      drive["location"] = "1I:1:" + std::to_string(number + 1);
      drive["serialNumber"] = "CVXSP00000" + std::to_string(number + 1);
      drives.push_back(drive);
    }
    controller["arrays"].push_back(
        {{"id", "C"},
         {"dataDrives", {"1I:1:11", "1I:1:12"}},
         {"spares", nlohmann::json::array()},
         {"logicalDrives", {{{"number", 2}, {"raidLevel", "1"}, {"sizeBlocks", 2344191360}, {"name", "more"}}}}});
    Save();
    std::string output;
    EXPECT_EQ(1, Run("ctrl slot=0 array all add spares=1:5*,1I:1:9 forced", output)) << output;
    EXPECT_TRUE(Has(output, "Error: physicaldrive 1:5: The identify data (IDENTIFY PHYSICAL DRIVE) could not be read."))
        << output;
    EXPECT_EQ(c.refuseSetOfB, Has(output, kAddFailed)) << output;
    if (c.shown) {
      EXPECT_TRUE(Has(output, c.shown)) << output;
    } else {
      EXPECT_FALSE(Has(output, "was left as it was")) << output;
    }
    EXPECT_EQ((std::vector<std::string>{"1I:1:7", "1I:1:9"}), Spares("A")) << output;
    EXPECT_EQ(c.sparesOfB, Spares("B")) << output;
    EXPECT_EQ(std::vector<std::string>{}, Spares("C")) << output;
  }
}

// A spare of two arrays is one drive to a command on "pd all": the drives
// are failed from the first listed on, and the one failed is not named
// among those left in service.
TEST_F(SpareCommandsProcessTest, ACommandOnAllDrivesTakesASharedSpareOnce) {
  Load("spares-lab.json");
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 pd all modify failpd forced", output)) << output;
  EXPECT_TRUE(Has(output, "were not disabled.")) << output;
  EXPECT_FALSE(Has(output, "physicaldrive 1I:1:7")) << output;
  bool failed = false;
  const nlohmann::json saved = Saved();
  for (const auto& drive : saved["controllers"][0]["physicalDrives"])
    if (drive.value("location", "") == "1I:1:7") failed = drive.value("failed", false);
  EXPECT_TRUE(failed);
  // A listing shows it under each array.
  Load("spares-lab.json");
  ASSERT_EQ(0, Run("ctrl slot=0 pd all show", output)) << output;
  const std::size_t first = output.find("physicaldrive 1I:1:7 (");
  ASSERT_NE(std::string::npos, first) << output;
  EXPECT_NE(std::string::npos, output.find("physicaldrive 1I:1:7 (", first + 1)) << output;
}

TEST_F(SpareCommandsProcessTest, QueriesListTheOfferedChoices) {
  Load("spares-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B add spares=?", output)) << output;
  EXPECT_TRUE(Has(output, "Available options are:\n   physicaldrive 1I:1:7")) << output;
  EXPECT_TRUE(Has(output, "physicaldrive 1I:1:6")) << output;
  EXPECT_FALSE(Has(output, "1I:1:10")) << output;  // another interface
  EXPECT_FALSE(Has(output, "1I:1:9")) << output;   // too small
  ASSERT_EQ(0, Run("ctrl slot=0 array B add spares=1I:1:6 sparetype=?", output)) << output;
  EXPECT_TRUE(Has(output, "Available options are:\n   dedicated\n   autoreplace")) << output;
  // "?" changes nothing: answered for several arrays too, with no error.
  ASSERT_EQ(0, Run("ctrl slot=0 array all modify sparetype=?", output)) << output;
  EXPECT_TRUE(Has(output, "Available options are:\n   dedicated (current value) (default value)\n   autoreplace"))
      << output;
  EXPECT_FALSE(Has(output, "Error:")) << output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B add spares=1I:1:6 spareactivationmode=?", output)) << output;
  EXPECT_TRUE(Has(output, "predictive (current value)")) << output;
  EXPECT_TRUE(Has(output, "failure")) << output;
  EXPECT_EQ(0, SpareMapWrites());
}

// A word these parameters do not take is refused: an error, a non-zero
// exit and the choices, never the listing alone and 0.
TEST_F(SpareCommandsProcessTest, AValueTheCommandDoesNotTakeIsAnErrorWithTheChoices) {
  const struct {
    const char* command;
    const char* message;
    const char* listed;
  } cases[] = {
      {"ctrl slot=0 array A add spares=1I:1:6 sparetype=bogus", "Error: \"sparetype=bogus\" is not a valid option for array A",
       "Available options are:\n   dedicated\n   autoreplace"},
      {"ctrl slot=0 array A add spares=1I:1:6 spareactivationmode=bogus",
       "Error: \"spareactivationmode=bogus\" is not a valid option for Corvex C400i in Slot 0", "failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load("spares-lab.json");
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    EXPECT_TRUE(Has(output, c.message)) << output;
    EXPECT_TRUE(Has(output, c.listed)) << output;
    EXPECT_EQ(0, SpareMapWrites());
  }
}

TEST_F(SpareCommandsProcessTest, RefusedCommandsChangeNothing) {
  const struct {
    const char* topology;
    const char* command;
    const char* message;
    const char* input;
  } cases[] = {
      // A data drive of array B never becomes a spare of array A.
      {"two-arrays.json", "ctrl slot=2 array A add spares=1I:1:3",
       "Drive 1I:1:3 can not be added to the array as a spare. This drive is not an existing spare", ""},
      {"spares-lab.json", "ctrl slot=0 array A add spares=1I:1:3", "Invalid parameters. 1I:1:3", ""},
      {"spares-lab.json", "ctrl slot=0 array A add spares=1I:1:10", "Could not add drive 1I:1:10 due to drive mixing.",
       ""},
      {"single-controller.json", "ctrl slot=0 array A add spares=,", "Invalid parameters. No valid drives specified.",
       ""},
      // Every comma ends an item, within quotes too.
      {"spares-lab.json", "ctrl slot=0 array B add spares=1I:1:6,\"1I:1:9,1I:1:7\" forced",
       "Error: Invalid parameters. \"1I:1:9\n", ""},
      {"single-controller.json", "ctrl slot=0 array A add spares=1I:1:3,1I:1:1",
       "Drive 1I:1:1 can not be added to the array as a spare.", ""},
      // The failed spare's question, declined.
      {"spares-lab.json", "ctrl slot=0 array A remove spares=1I:1:7", "", "n\n"},
      {"single-controller.json", "ctrl slot=0 array A remove spares=1I:1:3", "This array does not contain spare 1I:1:3",
       ""},
      // Every comma ends a piece, within quotes too, and each piece is
      // still looked at after a refused one.
      {"spares-lab.json", "ctrl slot=0 array A remove spares=1I:1:8,\"1I:1:7,1I:1:9\" forced",
       "Error: This array does not contain spare 1I:1:9\"\n", ""},
      // Only one array's spare type is changed: several are refused.
      {"spares-lab.json", "ctrl slot=0 array all modify sparetype=autoreplace forced",
       "The specified target must be a single device.", ""},
      // The activation mode's question is asked after an error that ends
      // the command too (from a script: the warning that "forced" is
      // needed); the mode is not set.
      {"spares-lab.json", "ctrl slot=0 pd 1I:1:6 add spares=1I:1:6 spareactivationmode=failure",
       "Under this environment you must use the \"forced\" flag", "y\n"},
      // The failed spare refuses the change after its question (from a
      // script: the warning that "forced" is needed).
      {"spares-lab.json", "ctrl slot=0 array A modify sparetype=autoreplace",
       "Under this environment you must use the \"forced\" flag", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load(c.topology);
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output, c.input)) << output;
    EXPECT_TRUE(Has(output, c.message)) << output;
    EXPECT_EQ(0, SpareMapWrites()) << output;
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

// "spareactivationmode=" on "add" sets the controller's mode first, then
// the spares: a drive list refused afterwards leaves the new mode. A "?"
// for the spares or the spare type only lists, and leaves the mode.
TEST_F(SpareCommandsProcessTest, TheActivationModeIsSetBeforeTheSpares) {
  const struct {
    const char* command;
    int status;
    const char* message;
    bool modeSet;
    std::vector<std::string> sparesOfB;
    bool refuseMode = false;  // the controller refuses the mode's write (0x63)
  } cases[] = {
      {"ctrl slot=0 array B add spares=1I:1:6 spareactivationmode=failure forced", 0, "", true, {"1I:1:6", "1I:1:7"}},
      {"ctrl slot=0 array A add spares=1I:1:10 spareactivationmode=failure forced", 1,
       "Error: Could not add drive 1I:1:10 due to drive mixing.", true, {"1I:1:7"}},
      {"ctrl slot=0 array B add spares=? spareactivationmode=failure forced", 0,
       "Available options are:\n   physicaldrive 1I:1:7\n   physicaldrive 1I:1:6", false, {"1I:1:7"}},
      {"ctrl slot=0 array B add spares=1I:1:6 sparetype=? spareactivationmode=failure forced", 0,
       "Available options are:\n   dedicated\n   autoreplace", false, {"1I:1:7"}},
      // A spare type word it does not take is refused where the spare
      // type is looked at, after the mode was set.
      {"ctrl slot=0 array B add spares=1I:1:6 spareactivationmode=failure sparetype=bogus forced", 1,
       "\"sparetype=bogus\" is not a valid option for array B\n\nAvailable options are:\n   dedicated\n   autoreplace",
       true, {"1I:1:7"}},
      // A mode the controller refuses ends the command before the spares.
      {"ctrl slot=0 array B add spares=1I:1:6 spareactivationmode=failure forced", 1,
       "Error: This command did not complete properly.", false, {"1I:1:7"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load("spares-lab.json");
    if (c.refuseMode) {
      m_parsed["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x63"}, {"commandStatus", 4}}});
      Save();
    }
    std::string output;
    EXPECT_EQ(c.status, Run(c.command, output)) << output;
    EXPECT_TRUE(Has(output, c.message)) << output;
    // spares-lab starts in predictive mode: the failure mode drops the flag.
    const nlohmann::json saved = Saved();
    EXPECT_EQ(c.modeSet, !saved["controllers"][0]["information"].contains("parameters")) << saved.dump();
    EXPECT_EQ(c.sparesOfB, Spares("B"));
  }
}

// An error that ends the command on an array still lets what follows it
// for that array show: "remove" reads the list after "No spares found on",
// so its syntax error shows too; a drive that ends an "add" list (drive
// mixing) still lets the warning about the too-small drives that a range
// before it reached show. In that order, and nothing changed.
TEST_F(SpareCommandsProcessTest, AnArrayThatEndsTheCommandStillShowsWhatFollowsIt) {
  const struct {
    const char* topology;
    const char* command;
    std::vector<std::string> shown;  // in this order
  } cases[] = {
      {"two-arrays.json", "ctrl slot=2 array B remove spares=1I:1:3-1I:1:1",
       {"Error: No spares found on array B",
        "Error: The following drive range must be specified in ascending order: 1I:1:3-1I:1:1"}},
      {"single-controller.json", "ctrl slot=0 array A add spares=1I:1:3-1I:1:3,1I:1:5",
       {"Error: Could not add drive 1I:1:5 due to drive mixing.", "Available options are:\n   physicaldrive 1I:1:4",
        "Warning: The following drive(s) can not be added to the array as a spare. Make sure that the size of each "
        "spare specified is greater than or equal to the smallest physical drive on the array.\n 1I:1:3\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load(c.topology);
    // single-controller: 1I:1:3 too small for array A, and a SATA drive
    // 1I:1:5 beside the SAS drives.
    if (std::string(c.topology) == "single-controller.json") {
      nlohmann::json& drives = m_parsed["controllers"][0]["physicalDrives"];
      drives[2]["sizeBlocks"] = 1000000;
      nlohmann::json sata = drives[3];
      sata["location"] = "1I:1:5";
      sata["number"] = 4;
      sata["serialNumber"] = "CVXD00000005";
      sata["interface"] = "SATA";
      drives.push_back(sata);
      Save();
    }
    const std::string before = ReadFile(m_topology);
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    const std::string flat = qmvlk_test::Unwrapped(output);
    std::size_t at = 0;
    for (const std::string& text : c.shown) {
      const std::size_t found = flat.find(qmvlk_test::Unwrapped(text), at);
      ASSERT_NE(std::string::npos, found) << text << "\n" << output;
      at = found + 1;
    }
    EXPECT_EQ(0, SpareMapWrites()) << output;
    EXPECT_EQ(before, ReadFile(m_topology));
  }
}

TEST_F(SpareCommandsProcessTest, ASetTheControllerFailsMidwayKeepsTheNewSparesOfTheLogicalDrivesBeforeIt) {
  Load("two-arrays.json");
  // Array B's first logical drive takes the new map, the second's set fails.
  m_parsed["controllers"][0]["faults"] = nlohmann::json::array(
      {{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", 1}, {"count", 1}}});
  Save();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=2 array B add spares=1I:1:7", output)) << output;
  // The command's own failure text, then the logical drives it changed and
  // those it left; nothing is put back.
  EXPECT_TRUE(Has(output, "Error: One or more drives could not be added as spares because either they are in a bad "
                          "state or are too small for the targeted array."))
      << output;
  EXPECT_TRUE(Has(output, "logicaldrive 2 was given the new spares; logicaldrive 3 was left as it was.")) << output;
  EXPECT_EQ(2, SpareMapWrites()) << output;  // the set, the failed set
  const nlohmann::json saved = Saved();
  const nlohmann::json& drives = ArrayOf(saved, "B")["logicalDrives"];
  ASSERT_EQ(2u, drives.size()) << saved.dump();
  EXPECT_EQ(nlohmann::json::array({"1I:1:7"}), drives[0].value("spareMap", nlohmann::json::array())) << drives.dump();
  EXPECT_EQ(nlohmann::json::array(), drives[1].value("spareMap", nlohmann::json::array())) << drives.dump();
}

// "allunassigned" with no unassigned drive that fits tells which drives it
// takes, as a warning: "add" keeps the spares as they are, "modify", which
// replaces them, leaves the array with none.
TEST_F(SpareCommandsProcessTest, AllUnassignedWithNothingThatFitsAddsNone) {
  const char* const kOnlyThose =
      "Warning: Only those drives which were in an OK state and either unassigned or previously designated as a "
      "spare were added to the array.";
  const struct {
    const char* command;
    std::vector<std::string> sparesOfB;
  } cases[] = {
      {"ctrl slot=0 array B add spares=allunassigned", {"1I:1:7"}},
      {"ctrl slot=0 array B modify spares=allunassigned forced", {}},
      {"ctrl slot=0 array B modify spares=allunassigned", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Load("spares-lab.json");
    // 1I:1:6, the one unassigned drive that would fit, made too small.
    for (auto& drive : m_parsed["controllers"][0]["physicalDrives"])
      if (drive["location"] == "1I:1:6") drive["sizeBlocks"] = 1000000;
    Save();
    std::string output;
    EXPECT_EQ(0, Run(c.command, output)) << output;
    EXPECT_TRUE(Has(output, kOnlyThose)) << output;
    EXPECT_FALSE(Has(output, "Error:")) << output;
    EXPECT_EQ(c.sparesOfB, Spares("B")) << output;
    EXPECT_EQ((std::vector<std::string>{"1I:1:7", "1I:1:8"}), Spares("A"));
  }
}

TEST_F(SpareCommandsProcessTest, ASpareSmallerThanTheDataDrivesIsRefused) {
  Load("single-controller.json");
  for (auto& drive : m_parsed["controllers"][0]["physicalDrives"])
    if (drive["location"] == "1I:1:3") drive["sizeBlocks"] = 1000000;
  Save();
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 array A add spares=1I:1:3", output)) << output;
  EXPECT_TRUE(Has(output, "Drive 1I:1:3 can not be added to the array as a spare. Make sure that the size of each "
                          "spare specified is greater than or equal to the smallest physical drive on the array."))
      << output;
  EXPECT_EQ(0, SpareMapWrites());
  EXPECT_EQ(before, ReadFile(m_topology));
}

}  // namespace
