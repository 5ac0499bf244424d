// The reshaping keywords of "modify" as a user meets them: the built tool
// on a copy of reshape-lab.json, or of move-lab.json for the moves of a
// logical drive (and of extend-lab.json and transform-lab.json for a
// migration to RAID 6 and a shrink), with the real operations. A change
// is read back from the saved topology; a refusal or a query prints its text,
// sends no write and leaves the saved topology byte for byte as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ShowsUnwrapped;

class ModifyReshapeProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  std::size_t Writes() const {
    std::size_t writes = 0;
    for (const qmvlk_test::SentCommand& sent : m_sent) writes += sent.IsWrite();
    return writes;
  }

  // Each saved array as "id: data drives | logical drive numbers".
  std::vector<std::string> Layout() const {
    std::vector<std::string> layout;
    const json saved = Saved();
    for (const json& array : saved["controllers"][0]["arrays"]) {
      std::ostringstream line;
      line << array["id"].get<std::string>() << ":";
      for (const json& drive : array["dataDrives"]) line << " " << drive.get<std::string>();
      line << " |";
      for (const json& drive : array["logicalDrives"]) line << " " << drive["number"].get<int>();
      layout.push_back(line.str());
    }
    return layout;
  }
};

TEST_F(ModifyReshapeProcessTest, RefusalsAndQueriesChangeNothing) {
  const struct {
    const char* command;
    int code;
    const char* text;
  } cases[] = {
      // The first logical drive's move is not offered here.
      {"ctrl slot=0 ld all modify newarray=a", 1, "This operation is not supported"},
      // Array A has a spare: the spares question comes first, so these
      // are forced. Other drives, fewer or more of them: neither "remove"
      // or "add" (nothing removed from or added beside A); the move refuses
      // their count and the replacement, which takes as many drives as A
      // has, refuses them by its own.
      {"ctrl slot=0 array A modify drives=1I:1:8 forced", 1,
       "Invalid number of drives specified. There must be 2 drives specified.\n"
       "Error: Invalid drive(s) specified: 1i:1:8\n"},
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:9,1I:1:16 forced", 1,
       "Invalid number of drives specified. There must be 2 drives specified."},
      // Array C's six drives have no replacement among the unassigned ones:
      // four of them go from the refused move to a replacement not offered.
      {"ctrl slot=0 array C modify drives=1I:1:6,1I:1:8,1I:1:9,1I:1:16 forced", 1,
       "Reason: Valid replacement array not available"},
      {"ctrl slot=0 array A modify drives=1I:1:1,1I:1:2 forced", 1,
       "No changes to the current array configuration have been made."},
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:9 raid=5 forced", 1, "\"raid\"  See help for usage."},
      // A move onto other drives asks first; from a script it is refused.
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:16", 1, "you must use the \"forced\" flag"},
      {"ctrl slot=0 array A modify drivetype=?", 0, "Available options are:\n   sas\n   sata\n"},
      {"ctrl slot=0 array A modify drives=?", 0,
       "Available options are:\n   physicaldrive 1I:1:1 (current value)\n   physicaldrive 1I:1:2 (current value)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("reshape-lab.json");
    const std::string before = Text();
    EXPECT_EQ(c.code, Run(c.command)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.text)) << m_output;
    EXPECT_EQ(0u, Writes()) << m_output;
    EXPECT_EQ(before, Text());
  }
}

// A drive list with a refused entry (1I:1:30 names no drive): the entry is
// told and nothing is moved or handed on, but the command goes through its
// checks first. Array A of reshape-lab.json has a spare, so without
// "forced" the spares question is still asked (and, from a script,
// refused); a list that keeps only some of A's drives still goes to
// "remove", which reports what it cannot take and stops there.
TEST_F(ModifyReshapeProcessTest, ARefusedListEntryStillRunsTheChecksAndChangesNothing) {
  const char kRefused[] = "Error: Cannot create array. Cannot add physical drive 1I:1:30";
  const char kDeclined[] = "Warning: The command was not executed. Under this environment you must use the \"forced\" flag";
  const struct {
    const char* command;
    std::vector<const char*> texts;  // in this order
    const char* absent;
  } cases[] = {
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:30", {kRefused, kDeclined}, "See help for usage."},
      {"ctrl slot=0 array A modify drives=1I:1:1,1I:1:30 raid=5 forced", {kRefused, "Error: \"raid\"  See help for usage."},
       "Warning: "},
      // The leftover check of the move itself stays quiet after the error.
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:30 raid=5 forced", {kRefused}, "See help for usage."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("reshape-lab.json");
    const std::string before = Text();
    EXPECT_EQ(1, Run(c.command)) << m_output;
    std::size_t at = 0;
    for (const char* text : c.texts) {
      at = qmvlk_test::Unwrapped(m_output).find(qmvlk_test::Unwrapped(text), at);
      EXPECT_NE(std::string::npos, at) << text << "\n" << m_output;
    }
    EXPECT_EQ(std::string::npos, m_output.find(c.absent)) << m_output;
    EXPECT_EQ(0u, Writes()) << m_output;
    EXPECT_EQ(before, Text());
  }
}

// Each change on a fresh copy of its topology: what the controller saved
// at the places the command changed, and the line it printed.
TEST_F(ModifyReshapeProcessTest, LogicalDriveChangesAreSaved) {
  const std::string longLabel(70, 'x');
  const struct {
    const char* topology;
    std::string command;
    std::vector<std::pair<const char*, json>> saved;
    const char* line;
  } cases[] = {
      // The only logical drive of A leaves the mirror: A's spare, which a
      // RAID 0 drive cannot use, goes with it.
      {"reshape-lab.json", "ctrl slot=0 ld 1 modify raid=0 forced",
       {{"/controllers/0/arrays/0/logicalDrives/0/raidLevel", "0"}, {"/controllers/0/arrays/0/spares", json::array()}},
       ""},
      {"reshape-lab.json", "ctrl slot=0 ld 1 modify logicaldrivelabel=boot", {{"/controllers/0/arrays/0/logicalDrives/0/name", "boot"}},
       ""},
      // A label longer than the controller keeps is cut to its 64
      // characters, and the user is told.
      {"reshape-lab.json", "ctrl slot=0 ld 1 modify logicaldrivelabel=" + longLabel,
       {{"/controllers/0/arrays/0/logicalDrives/0/name", std::string(64, 'x')}},
       "Warning: The logicaldrivelabel specified has been truncated."},
      // extend-lab.json's RAID 5 on four drives becomes RAID 6 with a strip
      // of 128 KB (256 blocks).
      // Its 1000000000 blocks end inside a cylinder: every one is kept.
      {"extend-lab.json", "ctrl slot=0 ld 1 modify raid=6 stripsize=128 forced",
       {{"/controllers/0/arrays/0/logicalDrives/0/raidLevel", "6"},
        {"/controllers/0/arrays/0/logicalDrives/0/stripeSize", 256},
        {"/controllers/0/arrays/0/logicalDrives/0/sizeBlocks", 1000000000}},
       ""},
      // A shorter list of the array's own drives goes to "remove":
      // transform-lab.json's B gives up 1I:1:7.
      {"transform-lab.json", "ctrl slot=0 array B modify drives=1I:1:4,1I:1:5,1I:1:6 forced",
       {{"/controllers/0/arrays/1/dataDrives", json::array({"1I:1:4", "1I:1:5", "1I:1:6"})}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.topology);
    EXPECT_EQ(0, Run(c.command)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.line)) << m_output;
    const json saved = Saved();
    for (const auto& [pointer, value] : c.saved) {
      const json::json_pointer at(pointer);
      ASSERT_TRUE(saved.contains(at)) << pointer << "\n" << Text();
      EXPECT_EQ(value, saved.at(at)) << pointer;
    }
  }
  // The migration asks first (the spare it costs); from a script without
  // "forced" nothing is done.
  UseTopology("reshape-lab.json");
  const std::string before = Text();
  EXPECT_EQ(1, Run("ctrl slot=0 ld 1 modify raid=0")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "you must use the \"forced\" flag")) << m_output;
  EXPECT_EQ(before, Text());
}

// A migration of one logical drive of an array whose other logical drive
// keeps the spare: the migrated drive's record names its own spares (a
// RAID 0 drive outside predictive spare rebuild none), the array keeps
// the spare, and the drive behind it moves over to close the gap.
// erase-lab.json's controller has no predictive spare rebuild at all,
// spare-mode-sep.json's has it off.
TEST_F(ModifyReshapeProcessTest, AMigrationBesideAnotherLogicalDriveKeepsTheArraysSpare) {
  const struct {
    const char* topology;
    const char* command;
    const char* spare;
    const char* levels[2];
  } cases[] = {
      {"erase-lab.json", "ctrl slot=0 ld 1 modify raid=0 forced", "1I:1:4", {"0", "5"}},
      {"spare-mode-sep.json", "ctrl slot=0 ld 1 modify raid=1 forced", "1I:1:3", {"1", "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(c.topology);
    const json before = Saved()["controllers"][0]["arrays"][0];
    EXPECT_EQ(0, Run(c.command)) << m_output;
    EXPECT_EQ(2u, Count(0x54, true)) << "both logical drives are re-laid";
    const json array = Saved()["controllers"][0]["arrays"][0];
    EXPECT_EQ(json::array({c.spare}), array["spares"]);
    EXPECT_EQ(before["dataDrives"], array["dataDrives"]);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(c.levels[i], array["logicalDrives"][i]["raidLevel"]) << i;
    ASSERT_EQ(0, Run("ctrl slot=0 array A show status")) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, "array A: OK\n")) << m_output;
    ASSERT_EQ(0, Run("ctrl slot=0 show config")) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, std::string("physicaldrive ") + c.spare)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, ", OK, spare)")) << m_output;
  }
}

// A spare added while the array's logical drives name different spares
// (a RAID 0 drive none) is the array's as well: a later migration whose
// record names it is taken.
TEST_F(ModifyReshapeProcessTest, ASpareAddedBesideARaid0DriveIsTheArraysToo) {
  UseTopology("erase-lab.json");
  ASSERT_EQ(0, Run("ctrl slot=0 ld 1 modify raid=0 forced")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A add spares=1I:1:9")) << m_output;
  EXPECT_EQ(json::array({"1I:1:4", "1I:1:9"}), Saved()["controllers"][0]["arrays"][0]["spares"]);
  EXPECT_EQ(0, Run("ctrl slot=0 ld 1 modify raid=5 forced")) << m_output;
  const json array = Saved()["controllers"][0]["arrays"][0];
  EXPECT_EQ(json::array({"1I:1:4", "1I:1:9"}), array["spares"]);
  for (const json& drive : array["logicalDrives"]) EXPECT_EQ("5", drive["raidLevel"]) << drive.dump();
}

// The array's last logical drive that is not RAID 0 becomes RAID 0. On a
// controller that reports predictive spare rebuild off (identify bit 15 of
// the even-more flags, erase-lab.json's "driveFlags" leave it off) the
// migration asks about the spares first, and from a script needs
// "forced", also beside a query of the strip size; erase-lab.json's own
// controller reports no predictive spare rebuild at all, and nothing is
// asked.
TEST_F(ModifyReshapeProcessTest, AMigrationToRaid0AsksAboutTheSparesWherePredictiveSpareRebuildIsOff) {
  for (const bool reported : {true, false}) {
    SCOPED_TRACE(reported ? "reported off" : "not reported");
    UseTopology("erase-lab.json", [reported](json& lab) {
      if (reported) lab["controllers"][0]["information"]["identify"]["evenMoreFlags"] = "0x20019200";
    });
    ASSERT_EQ(0, Run("ctrl slot=0 ld 2 delete forced")) << m_output;
    const std::string before = Text();
    if (reported) {
      EXPECT_EQ(1, Run("ctrl slot=0 ld 1 modify raid=0")) << m_output;
      EXPECT_TRUE(ShowsUnwrapped(m_output, "you must use the \"forced\" flag")) << m_output;
      EXPECT_EQ(0u, Writes());
      EXPECT_EQ(before, Text());
      EXPECT_EQ(1, Run("ctrl slot=0 ld 1 modify raid=0 stripsize=?")) << m_output;
      EXPECT_TRUE(ShowsUnwrapped(m_output, "you must use the \"forced\" flag")) << m_output;
      EXPECT_EQ(0, Run("ctrl slot=0 ld 1 modify raid=0 stripsize=? forced")) << m_output;
      EXPECT_TRUE(ShowsUnwrapped(m_output, "Available options are:")) << m_output;
      EXPECT_EQ(0u, Writes());
      EXPECT_EQ(before, Text());
    }
    EXPECT_EQ(0, Run(std::string("ctrl slot=0 ld 1 modify raid=0") + (reported ? " forced" : ""))) << m_output;
    EXPECT_FALSE(ShowsUnwrapped(m_output, "you must use the \"forced\" flag")) << m_output;
    EXPECT_EQ("0", Saved()["controllers"][0]["arrays"][0]["logicalDrives"][0]["raidLevel"]);
  }
}

// Under predictive spare rebuild reported off, "raid=0" of erase-lab.json's
// logical drive 1 beside its RAID 5 logical drive 2 leaves a drive of the
// array that is not RAID 0: no spare question, and the migration runs from
// a script.
TEST_F(ModifyReshapeProcessTest, AMigrationToRaid0BesideAnotherDriveThatIsNotRaid0AsksNothing) {
  UseTopology("erase-lab.json",
              [](json& lab) { lab["controllers"][0]["information"]["identify"]["evenMoreFlags"] = "0x20019200"; });
  EXPECT_EQ(0, Run("ctrl slot=0 ld 1 modify raid=0")) << m_output;
  EXPECT_FALSE(ShowsUnwrapped(m_output, "you must use the \"forced\" flag")) << m_output;
  const json array = Saved()["controllers"][0]["arrays"][0];
  EXPECT_EQ("0", array["logicalDrives"][0]["raidLevel"]);
  EXPECT_EQ(json::array({"1I:1:4"}), array["spares"]);
}

// The controller's transformation cache is twice the memory it senses for
// expansion. reshape-lab.json's logical drive 2 is RAID 5 on array B's
// three data drives with strip 128: a data stripe of 256, which twice
// over fills a cache of 512 (256 sensed) but not one of 510 (255). Too
// large, the migration is refused before any write.
TEST_F(ModifyReshapeProcessTest, AMigrationFitsTheTransformationCache) {
  const struct {
    int memory;
    int code;
  } cases[] = {{256, 0}, {255, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    UseTopology("reshape-lab.json",
                [&](json& topology) { topology["controllers"][0]["information"]["cache"]["expansionMemory"] = c.memory; });
    const std::string before = Text();
    EXPECT_EQ(c.code, Run("ctrl slot=0 ld 2 modify stripsize=32 forced")) << m_output;
    if (c.code == 0) {
      EXPECT_EQ(64, Saved()["controllers"][0]["arrays"][1]["logicalDrives"][0]["stripeSize"].get<int>());
      continue;
    }
    EXPECT_TRUE(ShowsUnwrapped(m_output,
                               "Error: The logical drive full stripe size exceeds the transformation capabilities of "
                               "this controller. Migration is not be available for this logical drive or its parent "
                               "array."))
        << m_output;
    EXPECT_EQ(0u, Writes()) << m_output;
    EXPECT_EQ(before, Text());
  }
}

// spare-mode-sep.json's logical drive 1 holds 2000000 blocks, 245
// cylinders of 8160 blocks and 800 more. The least size offered is the
// drive's own (977 MB), and a size is cut to whole cylinders: 979 and 980 MB
// come back to 245 of them, below the drive's size, so they are refused and
// send nothing (else the extension would drop the 800 blocks past the last
// whole cylinder); 981 MB is 246 cylinders (2007360 blocks).
TEST_F(ModifyReshapeProcessTest, AnExtensionTakesWholeCylindersPastTheDrivesSize) {
  UseTopology("spare-mode-sep.json");
  const std::string before = Text();
  ASSERT_EQ(0, Run("ctrl slot=0 ld 1 modify size=?")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "   Min: 977 (Units in MB)\n")) << m_output;
  for (const char* size : {"979", "980"}) {
    const std::string line = std::string("ctrl slot=0 ld 1 modify size=") + size + " forced";
    EXPECT_EQ(1, Run(line)) << line << "\n" << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: This command did not complete properly.")) << m_output;
    EXPECT_EQ(0u, Writes()) << line;
    EXPECT_EQ(before, Text()) << line;
  }
  ASSERT_EQ(0, Run("ctrl slot=0 ld 1 modify size=981 forced")) << m_output;
  const json drives = Saved()["controllers"][0]["arrays"][0]["logicalDrives"];
  EXPECT_EQ(2007360u, drives[0]["sizeBlocks"].get<std::uint64_t>());
  EXPECT_EQ(2000000u, drives[1]["sizeBlocks"].get<std::uint64_t>()) << "the drive behind it keeps its size";
}

// A drive made of 100 MB is 25 whole cylinders of 8160 blocks (204000
// blocks, 99 MB). A size that rounds down to those blocks would extend
// nothing: the extension refuses it, the command fails, sends no write
// and leaves the saved topology as it was ("min" too: the least size
// offered is the drive's own).
TEST_F(ModifyReshapeProcessTest, AnExtensionThatKeepsTheCurrentSizeIsRefused) {
  UseTopology("create-lab.json");
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=100")) << m_output;
  const auto blocks = [this] {
    const json saved = Saved();
    for (const json& controller : saved["controllers"])
      if (controller.value("slot", -1) == 1) return controller["arrays"][0]["logicalDrives"][0]["sizeBlocks"].get<std::uint64_t>();
    return std::uint64_t{0};
  };
  ASSERT_EQ(204000u, blocks());
  const std::string before = Text();
  for (const char* size : {"min", "100", "101", "102", "103"}) {
    const std::string line = std::string("ctrl slot=1 ld 1 modify size=") + size + " forced";
    EXPECT_EQ(1, Run(line)) << line << "\n" << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: This command did not complete properly.")) << m_output;
    EXPECT_EQ(0u, Writes()) << line;
    EXPECT_EQ(before, Text()) << line;
  }
  ASSERT_EQ(0, Run("ctrl slot=1 ld 1 modify size=104 forced")) << m_output;
  EXPECT_EQ(212160u, blocks());
}

// spare-mode-sep.json's array A holds two RAID 0 logical drives and the
// spare 1I:1:3 on a controller with predictive spare rebuild off. Only a
// migration to RAID 0 of a drive that is not RAID 0 asks about spares: a
// strip change asks nothing and runs from a script, and "raid=0" of a
// drive that is RAID 0 already asks nothing either (an extension asks its
// own question alone, modify_reshape_test.cpp).
TEST_F(ModifyReshapeProcessTest, ARelayoutOfRaid0DrivesAsksNothingAboutSpares) {
  const struct {
    const char* line;
    int stripeSize;  // the saved strip of ld 1 afterwards, in blocks; 0: none saved
  } cases[] = {{"ctrl slot=0 ld 1 modify stripsize=8", 16}, {"ctrl slot=0 ld 1 modify raid=0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    UseTopology("spare-mode-sep.json");
    EXPECT_EQ(0, Run(c.line)) << m_output;
    EXPECT_FALSE(ShowsUnwrapped(m_output, "you must use the \"forced\" flag")) << m_output;
    EXPECT_EQ(c.stripeSize, Saved()["controllers"][0]["arrays"][0]["logicalDrives"][0].value("stripeSize", 0));
  }
}

// move-lab.json's arrays A (logical drive 1) and B (2 and 3) lie on two
// drives each, C (4) on six.
const char kArrayC[] = "C: 1I:1:10 1I:1:11 1I:1:12 1I:1:13 1I:1:14 1I:1:15 | 3";

TEST_F(ModifyReshapeProcessTest, MovesAndReplacementsAreSaved) {
  const struct {
    const char* command;
    std::vector<std::string> layout;
  } cases[] = {
      // Onto A, behind its own logical drive; B keeps logical drive 2.
      {"ctrl slot=0 ld 3 modify newarray=a forced",
       {"A: 1I:1:1 1I:1:2 | 0 2", "B: 1I:1:3 1I:1:4 | 1", kArrayC}},
      // Onto a new array of two unassigned SAS drives.
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,1I:1:9 drivetype=sas forced",
       {"A: 1I:1:1 1I:1:2 | 0", "B: 1I:1:3 1I:1:4 | 1", kArrayC, "D: 1I:1:8 1I:1:9 | 2"}},
      // An address that names no drive ends the list there, untold: the
      // two drives before it make the new array.
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,1I:1:9,1I:3:99 forced",
       {"A: 1I:1:1 1I:1:2 | 0", "B: 1I:1:3 1I:1:4 | 1", kArrayC, "D: 1I:1:8 1I:1:9 | 2"}},
      // The boot-target drive joins once its questions are answered.
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,2I:1:1 forced",
       {"A: 1I:1:1 1I:1:2 | 0", "B: 1I:1:3 1I:1:4 | 1", kArrayC, "D: 1I:1:8 2I:1:1 | 2"}},
      // The array moves onto other drives of its type ...
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:9 forced",
       {"A: 1I:1:8 1I:1:9 | 0", "B: 1I:1:3 1I:1:4 | 1 2", kArrayC}},
      // ... or, on drives of another type, is replaced by them, with or
      // without "drivetype=".
      {"ctrl slot=0 array A modify drives=1I:2:1,1I:2:2 drivetype=sata forced",
       {"A: 1I:2:1 1I:2:2 | 0", "B: 1I:1:3 1I:1:4 | 1 2", kArrayC}},
      {"ctrl slot=0 array A modify drives=1I:2:1,1I:2:2 forced",
       {"A: 1I:2:1 1I:2:2 | 0", "B: 1I:1:3 1I:1:4 | 1 2", kArrayC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("move-lab.json");
    EXPECT_EQ(0, Run(c.command)) << m_output;
    EXPECT_EQ(std::string::npos, m_output.find("Error")) << m_output;
    EXPECT_EQ(c.layout, Layout()) << Text();
  }
}

// The checks are made for the first selected logical drive, and the move
// is sent for each: logical drive 2 moves onto A, and the controller
// refuses logical drive 3's move while the first is under way.
TEST_F(ModifyReshapeProcessTest, EverySelectedLogicalDriveIsSentTheMove) {
  UseTopology("move-lab.json");
  EXPECT_EQ(1, Run("ctrl slot=0 array B ld all modify newarray=a forced")) << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("only one device")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "logicaldrive 2 was changed; logicaldrive 3 was left as it was.")) << m_output;
  EXPECT_EQ((std::vector<std::string>{"A: 1I:1:1 1I:1:2 | 0 1", "B: 1I:1:3 1I:1:4 | 2", kArrayC}), Layout()) << Text();
}

// The unassigned drives that logical drive 3's move offers.
const char kMoveDrives[] =
    "Available options are:\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:6\n   physicaldrive 1I:1:8\n"
    "   physicaldrive 1I:1:9\n   physicaldrive 1I:1:16\n   physicaldrive 2I:1:1\n   physicaldrive 1I:2:1\n"
    "   physicaldrive 1I:2:2\n";

TEST_F(ModifyReshapeProcessTest, MoveRefusalsQuestionsAndQueriesChangeNothing) {
  const struct {
    const char* command;
    int code;
    const char* text;
  } cases[] = {
      // Each move asks first (the boot-target drive before the time it
      // takes); from a script without "forced" nothing is done.
      {"ctrl slot=0 ld 3 modify newarray=a", 1, "you must use the \"forced\" flag"},
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,2I:1:1", 1, "you must use the \"forced\" flag"},
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:9", 1, "you must use the \"forced\" flag"},
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,1I:1:9,1I:2:1 forced", 1,
       "constrained by the existing logical drive configuration to 2 drive(s)."},
      // No solid-state SAS drive is offered, so no drive count is stated:
      // -1, which no selection matches.
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,1I:1:9 drivetype=ss_sas forced", 1,
       "Error: The number of physical drives you may select is constrained by the existing logical drive "
       "configuration to -1 drive(s).\n"},
      // A spare is no unassigned drive.
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,1I:1:7 forced", 1, "Invalid parameters."},
      // An address that names no drive ends the list there, untold: the
      // drives before it are counted, and with none before it none is
      // selected.
      {"ctrl slot=0 ld 3 modify drives=1I:1:8,1I:3:99 forced", 1,
       "Error: The number of physical drives you may select is constrained by the existing logical drive "
       "configuration to 2 drive(s).\n"},
      {"ctrl slot=0 ld 3 modify drives=1I:3:99,1I:1:8 forced", 1, "Error: Invalid parameters.\n"},
      // Drives of two types, each offered: the move refuses them together
      // and sends nothing.
      {"ctrl slot=0 ld 2 modify drives=1I:1:5,1I:2:1 forced", 1, "Error: This command did not complete properly."},
      // A drive the array move does not offer is never passed over: a data
      // drive of another array, or drives of two types.
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:3 forced", 1, "Invalid drive specified: 1I:1:3"},
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:2:1 forced", 1, "Invalid drive(s) specified: 1I:1:8,1I:2:1"},
      // Named drives of another type than A's: the list is told as typed,
      // never as read ("1I:1:8*,1I:1:9*"), by the move where none is of the
      // type asked for, else by the replacement.
      {"ctrl slot=0 array A modify drives=1i:1:8-1i:1:9 drivetype=sata forced", 1,
       "Invalid drive(s) specified: 1i:1:8-1i:1:9\n"},
      {"ctrl slot=0 array A modify drives=1i:2:1,1i:1:8 drivetype=sata forced", 1,
       "Invalid drive(s) specified: 1i:2:1,1i:1:8\n"},
      // C has six drives, B is the drive's own array.
      {"ctrl slot=0 ld 3 modify newarray=c forced", 1, "Invalid array"},
      {"ctrl slot=0 ld 3 modify newarray=b forced", 1, "Invalid array"},
      {"ctrl slot=0 ld 3 modify drives=?", 0, kMoveDrives},
      {"ctrl slot=0 ld 3 modify drives=? drivetype=sata", 0,
       "Available options are:\n   physicaldrive 1I:2:1\n   physicaldrive 1I:2:2\n"},
      // "drives=?" beside a destination is the drive query still, through
      // either keyword, asked or forced: logical drive 3 stays on B.
      {"ctrl slot=0 ld 3 modify newarray=A drives=? forced", 0, kMoveDrives},
      {"ctrl slot=0 ld 3 modify drives=? newarray=A forced", 0, kMoveDrives},
      {"ctrl slot=0 ld 3 modify newarray=A drives=?", 0, kMoveDrives},
      {"ctrl slot=0 ld 3 modify drivetype=sata drives=? newarray=A forced", 0,
       "Available options are:\n   physicaldrive 1I:2:1\n   physicaldrive 1I:2:2\n"},
      {"ctrl slot=0 ld 3 modify newarray=?", 0, "Available options are:\n   array A\n"},
      {"ctrl slot=0 ld 3 modify drives=1I:1:8 drivetype=?", 0, "Available options are:\n   sas\n   sata\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("move-lab.json");
    const std::string before = Text();
    EXPECT_EQ(c.code, Run(c.command)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.text)) << m_output;
    EXPECT_EQ(0u, Writes()) << m_output;
    EXPECT_EQ(before, Text());
  }
}

// move-lab.json with array A's data drive 1I:1:1 on a port in HBA mode,
// so exposed to the OS, and A without its spare (no spares question). The
// list of A's own drives asks about the exposed drive before it is found
// unchanged: from a script the question is refused, "forced" asks nothing.
TEST_F(ModifyReshapeProcessTest, AnExposedDriveIsAskedAboutBeforeTheListIsFoundUnchanged) {
  const auto exposeA = [](json& topology) {
    json& controller = Controller(topology);
    controller["information"]["ports"] = json::parse(
        R"([{"name": "1I", "connectionNumber": 0, "mode": 0, "modeSupport": 7},
            {"name": "2I", "connectionNumber": 1, "mode": 1, "modeSupport": 7}])");
    controller["physicalDrives"][0]["details"] = {{"connectors", {1, 255, 255, 255}}};
    (*FindArray(controller, "A"))["spares"] = json::array();
  };
  const char kUnchanged[] = "No changes to the current array configuration have been made.";
  const struct {
    const char* command;
    const char* text;
    bool unchanged;
  } cases[] = {
      {"ctrl slot=0 array A modify drives=1I:1:1,1I:1:2", "you must use the \"forced\" flag", false},
      {"ctrl slot=0 array A modify drives=1I:1:2,1I:1:1 forced", kUnchanged, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("move-lab.json", exposeA);
    ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:1 show detail")) << m_output;
    ASSERT_TRUE(ShowsUnwrapped(m_output, "Drive exposed to OS: True")) << m_output;
    const std::string before = Text();
    EXPECT_EQ(1, Run(c.command)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.text)) << m_output;
    EXPECT_EQ(c.unchanged, ShowsUnwrapped(m_output, kUnchanged)) << m_output;
    EXPECT_EQ(0u, Writes()) << m_output;
    EXPECT_EQ(before, Text());
  }
}

// move-lab.json without its unassigned SAS drives: array A has no drive to
// move onto, only the two SATA drives to be replaced by. A list with no
// SATA drive is refused by the replacement's drive count, then as the list.
TEST_F(ModifyReshapeProcessTest, AReplacementOfNoDriveOfTheTypeAskedForIsRefusedByItsCount) {
  UseTopology("move-lab.json", [](json& topology) {
    json kept = json::array();
    for (const json& drive : Controller(topology)["physicalDrives"]) {
      const std::string at = drive["location"].get<std::string>();
      if (at != "1I:1:5" && at != "1I:1:6" && at != "1I:1:8" && at != "1I:1:9" && at != "1I:1:16" && at != "2I:1:1")
        kept.push_back(drive);
    }
    Controller(topology)["physicalDrives"] = kept;
  });
  const std::string before = Text();
  EXPECT_EQ(1, Run("ctrl slot=0 array A modify drives=1I:1:10,1I:1:11 drivetype=sata forced")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Error: Invalid number of drives specified. There must be 2 drives specified.\n"
                                       "Error: Invalid drive(s) specified: 1I:1:10,1I:1:11\n"))
      << m_output;
  EXPECT_EQ(0u, Writes()) << m_output;
  EXPECT_EQ(before, Text());
}

// A move the controller refuses is told and not tried again as a
// replacement: one write, nothing changed.
TEST_F(ModifyReshapeProcessTest, ARefusedArrayMoveIsReportedAndNotRetried) {
  UseTopology("move-lab.json", [](json& topology) {
    Controller(topology)["faults"] = json::array({{{"opcode", "0x54"}, {"commandStatus", 4}}});
  });
  const std::vector<std::string> before = Layout();
  EXPECT_EQ(1, Run("ctrl slot=0 array A modify drives=1I:1:8,1I:1:9 forced")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("Error: ")) << m_output;
  EXPECT_EQ(1u, Writes()) << m_output;
  EXPECT_EQ(before, Layout());
}

}  // namespace
