// "create type=logicaldrive" as a user meets it: the built tool on a copy
// of a topology. A new array with its logical drive, a second drive on an
// existing array named by its drives, the "?" listings, the refusals (each
// leaving the saved topology byte for byte as it was, also when the new
// array was already made), a ";" chain whose first command stops, and
// "type=arrayr0", one RAID 0 array per drive named.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"

namespace {

using json = nlohmann::json;

constexpr char kNotExecuted[] = "Warning: The command was not executed.";

class CreateCommandTest : public qmvlk_test::TopologyCopyTest {
 protected:
  json Arrays(std::size_t controller = 0) const { return json::parse(Text())["controllers"][controller]["arrays"]; }

  // The saved (0-based) logical-drive numbers of each array: "0,1;2".
  std::string Layout(std::size_t controller = 0) const {
    std::string out;
    for (const json& array : Arrays(controller)) {
      if (!out.empty()) out += ";";
      std::string numbers;
      for (const json& drive : array["logicalDrives"]) {
        if (!numbers.empty()) numbers += ",";
        numbers += std::to_string(drive["number"].get<int>());
      }
      out += numbers;
    }
    return out;
  }
};

TEST_F(CreateCommandTest, ANewArrayWithItsLogicalDriveIsSavedAndShown) {
  UseTopology("single-controller.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 create type=ld drives=1I:1:3 raid=0", output)) << output;
  EXPECT_EQ("0;1", Layout()) << Text();
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  const std::size_t array = output.find("array B");
  ASSERT_NE(std::string::npos, array) << output;
  EXPECT_NE(std::string::npos, output.find("logicaldrive 2 (", array)) << output;
  EXPECT_NE(std::string::npos, output.find("RAID 0", array)) << output;
}

// The controller refuses the configuration write: the command says so,
// fails, and leaves no new array behind.
TEST_F(CreateCommandTest, AConfigurationWriteTheControllerRefusesFailsTheCommand) {
  UseTopology("single-controller.json", [](json& t) {
    t["controllers"][0]["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}}});
  });
  const std::string before = Text();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 create type=ld drives=1I:1:3 raid=0", output)) << output;
  EXPECT_NE(output.find("This command did not complete properly"), std::string::npos) << output;
  EXPECT_EQ(before, Text());
}

TEST_F(CreateCommandTest, NamingAnArraysDrivesPutsASecondDriveOnIt) {
  UseTopology("create-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:1-1I:1:4 raid=5 size=max", output)) << output;
  ASSERT_EQ("0", Layout()) << Text();
  // The largest RAID 5 leaves no room the controller allows another drive
  // of the same size in; half the space: a second one of the rest fits.
  UseTopology("create-lab.json");
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:1-1I:1:4 raid=5 size=1024", output)) << output;
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:1-1I:1:4 raid=5 size=max", output)) << output;
  EXPECT_EQ("0,1", Layout()) << Text();
  ASSERT_EQ(0, Run("ctrl slot=1 show config", output)) << output;
  EXPECT_EQ(std::string::npos, output.find("array B")) << output;
}

// A size in megabytes becomes the whole cylinders of the geometry table
// the controller holds the drive in: the configuration sent names them
// alone (no 64-bit size beside them), and the drive is saved and shown at
// that size. 100 MB are 204800 blocks: 25 cylinders of 8160 blocks and 800
// more with 32 sectors a track, 12 of 16065 with 63. The drive keeps the
// geometry it was made with: shown, saved, and sent again when it grows.
TEST_F(CreateCommandTest, AUsersSizeIsMadeInWholeCylinders) {
  const struct {
    const char* sectors;
    unsigned cylinders;
    std::uint64_t blocks;
    const char* shown;
    unsigned sectorsPerTrack;
  } cases[] = {
      {"", 25, 204000, "Cylinders: 25\n", 32},
      {" sectors=63", 12, 192780, "Cylinders: 12\n", 63},
      // What follows a "." of the size is dropped: 100.7 MB is 100.
      {".7", 25, 204000, "Cylinders: 25\n", 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("size=100") + c.sectors);
    UseTopology("create-lab.json");
    ASSERT_EQ(0, Run(std::string("ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=100") + c.sectors))
        << m_output;
    std::vector<qmvlk_test::SentCommand> sets;
    for (const qmvlk_test::SentCommand& sent : WithOpcode(0x51))
      if (sent.IsWrite()) sets.push_back(sent);
    ASSERT_EQ(1u, sets.size());
    const std::vector<std::uint8_t>& record = sets[0].data;
    ASSERT_LE(48u, record.size());
    std::uint64_t big = 0;
    for (int i = 7; i >= 0; --i) big = big << 8 | record[16 + i];
    EXPECT_EQ(0u, big);
    EXPECT_EQ(c.cylinders, unsigned{record[30]} | unsigned{record[31]} << 8);
    EXPECT_EQ(c.blocks, Arrays()[0]["logicalDrives"][0]["sizeBlocks"].get<std::uint64_t>()) << Text();
    ASSERT_EQ(0, Run("ctrl slot=1 ld 1 show")) << m_output;
    EXPECT_NE(std::string::npos, m_output.find(c.shown)) << m_output;
    const std::string sectorsShown = "Sectors Per Track: " + std::to_string(c.sectorsPerTrack) + "\n";
    EXPECT_NE(std::string::npos, m_output.find(sectorsShown)) << m_output;
    // Saved where it is not the controller's own 32.
    const json drive = Arrays()[0]["logicalDrives"][0];
    EXPECT_EQ(c.sectorsPerTrack == 32 ? json() : json(c.sectorsPerTrack), drive.value("sectorsPerTrack", json()))
        << drive.dump();
    ASSERT_EQ(0, Run("ctrl slot=1 ld 1 modify size=200 forced")) << m_output;
    std::vector<std::uint8_t> grown;
    for (const qmvlk_test::SentCommand& sent : WithOpcode(0x54))
      if (sent.IsWrite()) grown = sent.data;
    ASSERT_LE(48u, grown.size()) << m_output;
    EXPECT_EQ(c.sectorsPerTrack, grown[44]);
    ASSERT_EQ(0, Run("ctrl slot=1 ld 1 show")) << m_output;
    EXPECT_NE(std::string::npos, m_output.find(sectorsShown)) << m_output;
  }
}

TEST_F(CreateCommandTest, QueriesListTheOffersAndChangeNothing) {
  UseTopology("create-lab.json");
  const std::string before = Text();
  const struct {
    const char* parameters;
    std::vector<const char*> shown;
  } cases[] = {
      {"drives=1I:1:1-1I:1:4 raid=?", {"Available options are:", "   0\n", "   1+0\n", "   5 (default value)"}},
      {"drives=1I:1:1-1I:1:4 raid=5 stripsize=?", {"Available options are:", "(default value)", "Full Stripe Size"}},
      {"drives=1I:1:1-1I:1:4 raid=5 size=?", {"Available options are:", "Max: ", "(Units in MB)", "Min: "}},
      {"drives=?", {"\"drives\" Available options are:", "\nSAS\n", "physicaldrive 1I:1:1\n", "Solid State SATA",
                    "physicaldrive 1I:1:9\n"}},
  };
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(0, Run(std::string("ctrl slot=1 create type=ld ") + c.parameters, output)) << c.parameters << output;
    for (const char* text : c.shown) EXPECT_NE(std::string::npos, output.find(text)) << c.parameters << output;
    EXPECT_EQ(std::string::npos, output.find("Error")) << c.parameters << output;
    EXPECT_EQ(before, Text()) << c.parameters;
  }
  // The failed drive is never offered for a new array.
  std::string output;
  Run("ctrl slot=1 create type=ld drives=?", output);
  EXPECT_EQ(std::string::npos, output.find("physicaldrive 1I:1:11\n")) << output;
}

TEST_F(CreateCommandTest, RefusalsLeaveTheTopologyAsItWas) {
  const struct {
    const char* name;
    std::function<void(json&)> edit;
    const char* parameters;
    const char* shown;
  } cases[] = {
      {"TwoKinds", nullptr, "drives=1I:1:1,1I:1:9 raid=0", "drives of differing types were"},
      {"TwoKindsForced", nullptr, "drives=1I:1:1,1I:1:9 raid=0 forced", "drives of differing types were"},
      {"FailedDrive", nullptr, "drives=1I:1:11 raid=0", "currently in a state that is preventing"},
      // "forced" skips the drive checks; the create refuses the drive itself.
      {"FailedDriveForced", nullptr, "drives=1I:1:11 raid=0 forced", "currently in a state that is preventing"},
      // A drive type no drive has: the drives are not of that type, and
      // with "forced" the create offers no such type.
      {"UnknownDriveType", nullptr, "drives=1I:1:1,1I:1:2 drivetype=foo raid=1", "drives of differing types were"},
      {"UnknownDriveTypeForced", nullptr, "drives=1I:1:1,1I:1:2 drivetype=foo raid=1 forced",
       "\"drivetype=foo\" is not a valid option"},
      {"RapidWithRaid1", nullptr, "drives=1I:1:1,1I:1:2 raid=1 parityinitializationmethod=rapid forced",
       "parityinitializationmethod"},
      // The overwrite question is asked for the word in any case.
      {"RapidInAnyCase", nullptr, "drives=1I:1:1-1I:1:3 raid=5 parityinitializationmethod=Rapid", kNotExecuted},
      {"AboveTheMaximum", nullptr, "drives=1I:1:1 raid=0 size=99999999", "\"size=99999999\" is not a valid option"},
      {"PredictiveFailure", nullptr, "drives=2I:1:1 raid=0", kNotExecuted},
      {"VisibleToTheOs", nullptr, "drives=2I:1:2 raid=0", kNotExecuted},
      {"NotANumber", nullptr, "drives=1I:1:1,1I:1:2 raid=1 size=abc.5", "Syntax error at \"abc\", expecting numeric"},
      // Cut at the ".", no size is left: the create offers no such size.
      {"NothingBeforeThePoint", nullptr, "drives=1I:1:1,1I:1:2 raid=1 size=.5", "\"size=\" is not a valid option"},
      {"NoDrive", nullptr, "drives=1I:1:1,1I:1:99 raid=0", "1I:1:99"},
      {"NotAnOffer", nullptr, "drives=1I:1:1 raid=5", "\"raid=5\" is not a valid option"},
  };
  for (const auto& c : cases) {
    UseTopology("create-lab.json", c.edit);
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(std::string("ctrl slot=1 create type=ld ") + c.parameters, output, "n\n")) << c.name << output;
    EXPECT_NE(std::string::npos, output.find(c.shown)) << c.name << output;
    EXPECT_EQ(before, Text()) << c.name;
    // A declined predictive-failure question is a refusal, told as the
    // error "Array not created."; the boot drive's question, declined, is
    // told by nothing more.
    if (std::string(c.name) == "PredictiveFailure") {
      EXPECT_NE(std::string::npos, output.find("Error: Array not created.\n")) << c.name << output;
    }
  }
}

TEST_F(CreateCommandTest, ASubsetOfAnArraysDrivesIsRefused) {
  UseTopology("create-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", output)) << output;
  const std::string before = Text();
  EXPECT_EQ(1, Run("ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2 raid=5", output)) << output;
  EXPECT_NE(std::string::npos, output.find("The drives specified must match the drives in the targeted array")) << output;
  EXPECT_EQ(before, Text());
}

// A refused logical drive takes the array the same command made with it,
// so that the next command of a chain finds the drives unassigned again,
// and nothing of the first command's arguments reaches the second.
TEST_F(CreateCommandTest, AStoppedCreateLeavesNothingForTheNextOfAChain) {
  UseTopology("create-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:5 raid=? ; ctrl slot=1 create type=ld drives=1I:1:5 raid=0 ; "
                   "ctrl slot=1 show config",
                   output))
      << output;
  EXPECT_EQ("0", Layout()) << Text();
  EXPECT_NE(std::string::npos, output.find("array A")) << output;
  EXPECT_EQ(std::string::npos, output.find("array B")) << output;
  EXPECT_EQ(1u, Arrays().size());

  UseTopology("create-lab.json");
  // The run's status is its last command's (the show).
  EXPECT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:5 raid=0 size=99999999 ; ctrl slot=1 create type=ld "
                   "drives=1I:1:6 raid=0 ; ctrl slot=1 show config",
                   output))
      << output;
  EXPECT_EQ("0", Layout()) << Text();
  EXPECT_NE(std::string::npos, output.find("physicaldrive 1I:1:5 (port 1I:box 1:bay 5, SAS, 1200.2 GB, OK)\n")) << output;
  EXPECT_EQ(std::string::npos, output.find("array B")) << output;
}

TEST_F(CreateCommandTest, AControllerInHbaModeIsRefused) {
  UseTopology("hba-mode.json");
  const std::string before = Text();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=2 create type=ld drives=allunassigned raid=0", output)) << output;
  EXPECT_NE(std::string::npos, output.find("This operation is not supported in HBA mode, or while HBA mode is")) << output;
  EXPECT_EQ(before, Text());
}

// Slot 3 runs in RAID mode with HBA mode set to come on at its next
// restart; slot 4 encrypts and allows no plaintext volumes.
TEST_F(CreateCommandTest, PendingHbaModeAndEncryptionRulesRefuseWithNothingChanged) {
  const struct {
    const char* command;
    int exitCode;
    const char* shown;
  } cases[] = {
      {"ctrl slot=3 create type=ld drives=allunassigned raid=1", 1,
       "This operation is not supported in HBA mode, or while HBA mode is"},
      {"ctrl slot=4 create type=ld drives=allunassigned raid=1 plaintextvolume=yes", 1,
       "Error: Creating plain text volumes is not allowed on this controller."},
      {"ctrl slot=4 create type=ld drives=allunassigned raid=1 plaintextvolume=?", 0,
       "Available options are:\n   no\n"},
  };
  for (const auto& c : cases) {
    UseTopology("create-lab.json");
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(c.exitCode, Run(c.command, output)) << c.command << output;
    EXPECT_NE(std::string::npos, output.find(c.shown)) << c.command << output;
    EXPECT_EQ(before, Text()) << c.command;
  }
}

// A controller with encryption on encrypts the drive it makes.
TEST_F(CreateCommandTest, AnEncryptingControllerMakesAnEncryptedDrive) {
  UseTopology("create-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=4 create type=ld drives=allunassigned raid=1 plaintextvolume=no", output)) << output;
  const json drive = Arrays(3)[0]["logicalDrives"][0];
  EXPECT_EQ(1, drive["details"].value("encryptionFlags", 0) & 1) << drive.dump();
  ASSERT_EQ(0, Run("ctrl slot=4 ld 1 show detail", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Encryption: On\n")) << output;
}

// Each drive named becomes an array of its own with one RAID 0 logical
// drive, saved to the controller and shown.
TEST_F(CreateCommandTest, ArrayR0MakesOneRaid0ArrayPerDrive) {
  UseTopology("create-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3", output)) << output;
  EXPECT_EQ("0;1;2", Layout()) << Text();
  const json arrays = Arrays();
  ASSERT_EQ(3u, arrays.size());
  const char* const drives[] = {"1I:1:1", "1I:1:2", "1I:1:3"};
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    EXPECT_EQ(json::array({drives[i]}), arrays[i]["dataDrives"]) << Text();
    EXPECT_EQ("0", arrays[i]["logicalDrives"][0]["raidLevel"]) << Text();
  }
  ASSERT_EQ(0, Run("ctrl slot=1 show config", output)) << output;
  for (const char* array : {"array A", "array B", "array C"})
    EXPECT_NE(std::string::npos, output.find(array)) << output;
  EXPECT_EQ(std::string::npos, output.find("array D")) << output;
}

// The controller is read again (its drives asked INQUIRY once more) after
// a refused or queried "type=arrayr0", not after one that made its array.
// Counted against a "create" of no type, which makes the same discovery.
TEST_F(CreateCommandTest, ArrayR0RereadsTheControllerOnlyWhenItMadeNothing) {
  const auto inquiries = [this](const std::string& line) {
    UseTopology("create-lab.json");
    Run(line);
    int count = 0;
    for (const qmvlk_test::SentCommand& sent : m_sent) count += !sent.cdb.empty() && sent.cdb[0] == 0x12;
    return count;
  };
  const int discovery = inquiries("ctrl slot=1 create type=bogus");
  ASSERT_GT(discovery, 0) << m_output;
  const struct {
    const char* parameters;
    bool reread;
  } cases[] = {
      {"drives=1I:1:1", false},
      {"drives=?", true},
      {"drives=1I:1:1 drivetype=bogus", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    const int count = inquiries(std::string("ctrl slot=1 create type=arrayr0 ") + c.parameters);
    if (c.reread)
      EXPECT_GT(count, discovery) << m_output;
    else
      EXPECT_EQ(count, discovery) << m_output;
  }
}

// An address that names no drive, a drive named twice or one not offered
// refuses the whole command once other drives were taken, naming it, with
// nothing written; with no drive taken, "No valid drives specified." and
// the options follow. The failed
// 1I:1:11 is offered, and the controller's create-array takes it as
// offered: every array is made, and the logical-drive step writes 1I:1:1's
// logical drive before the failed drive's array, which takes none, ends
// the run; no array stays. The erasing 1I:1:12 is not offered: refused
// with nothing written.
TEST_F(CreateCommandTest, ArrayR0RefusesADriveItCannotTakeAndEndsAtARefusedDrive) {
  const struct {
    const char* drives;
    int exit;
    const char* made;   // the data drives of the arrays, in order
    const char* error;  // the error text of a failed run
    bool options;       // the drive options follow it
    bool written;       // a logical drive's configuration was written
  } cases[] = {
      {"1I:1:1,1I:1:11", 1, "[]", "Error: This command did not complete properly.", false, true},
      {"1I:1:11,1I:1:1", 1, "[]", "Error: This command did not complete properly.", false, false},
      {"1I:1:12", 1, "[]", "Error: No valid drives specified.\n", true, false},
      {"1I:1:8,1I:1:99", 1, "[]", "Error: Cannot create array. Cannot add physical drive 1I:1:99\n", false, false},
      {"1I:1:8,1I:1:99,1I:1:1", 1, "[]", "Error: Cannot create array. Cannot add physical drive 1I:1:99\n", false,
       false},
      {"1I:1:8,1I:1:8", 1, "[]", "Error: There cannot be duplicate drives specified.\n", false, false},
      {"1I:1:8,1I:1:12", 1, "[]", "Error: Cannot create array. Cannot add physical drive 1I:1:12\n", false, false},
      {"1I:1:99,1I:1:8", 1, "[]", "Error: No valid drives specified.\n", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drives);
    UseTopology("create-lab.json");
    std::string output;
    EXPECT_EQ(c.exit, Run(std::string("ctrl slot=1 create type=arrayr0 drives=") + c.drives, output)) << output;
    json made = json::array();
    for (const json& array : Arrays()) made.push_back(array["dataDrives"]);
    EXPECT_EQ(c.made, made.dump()) << output;
    EXPECT_EQ(c.written, Count(0x51, true) != 0) << output;
    if (c.error == nullptr) {
      EXPECT_EQ(std::string::npos, output.find("Error")) << output;
    } else {
      EXPECT_NE(std::string::npos, output.find(c.error)) << output;
      EXPECT_EQ(c.options, output.find("\"drives\" Available options are:") != std::string::npos) << output;
    }
  }
}

// "drives=?" with a drive type lists only that type's group; with no
// unassigned drive of the type left, the heading is followed by the
// type's name and " None". A drives value that finds no drive names
// nothing detected. None of them changes anything.
TEST_F(CreateCommandTest, TheDrivesQueryNarrowedByDriveTypeAndAValueThatFindsNoDrive) {
  UseTopology("create-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=? drivetype=ss_sata", output)) << output;
  EXPECT_NE(std::string::npos,
            output.find("\"drives\" Available options are:\n\nSolid State SATA\n   physicaldrive 1I:1:9\n"
                        "   physicaldrive 1I:1:10\n"))
      << output;
  EXPECT_EQ(std::string::npos, output.find("\nSAS\n")) << output;
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:9,1I:1:10 raid=1", output)) << output;
  const std::string before = Text();
  ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=? drivetype=ss_sata", output)) << output;
  EXPECT_NE(std::string::npos, output.find("\"drives\" Available options are:\nSolid State SATA\n None")) << output;
  EXPECT_EQ(1, Run("ctrl slot=1 create type=ld drives=2I:*:*", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Error: None of the specified physical drives were detected.")) << output;
  EXPECT_EQ(before, Text());
}

// A failed drive alone is offered and made an array, which takes no
// logical drive, and no more arrays are taken than logical drives can
// still be made: each refusal leaves the controller as it was.
TEST_F(CreateCommandTest, ArrayR0RefusalsMakeNothing) {
  const struct {
    const char* drives;
    int maxLogicalDrives;
  } cases[] = {
      {"1I:1:11", 64},
      {"1I:1:1-1I:1:3", 2},
  };
  for (const auto& c : cases) {
    UseTopology("create-lab.json", [&](json& t) { t["controllers"][0]["limits"]["maxLogicalDrives"] = c.maxLogicalDrives; });
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(std::string("ctrl slot=1 create type=arrayr0 drives=") + c.drives, output)) << c.drives << output;
    EXPECT_NE(std::string::npos, output.find("Error")) << c.drives << output;
    EXPECT_EQ(before, Text()) << c.drives;
  }
  UseTopology("create-lab.json");
  std::string output;
  EXPECT_EQ(0, Run("ctrl slot=1 create type=arrayr0 drives=?", output)) << output;
  EXPECT_NE(std::string::npos, output.find("physicaldrive 1I:1:1\n")) << output;
  EXPECT_NE(std::string::npos, output.find("physicaldrive 1I:1:11\n")) << output;
}

// A controller whose saved state holds more logical drives than its limit
// (ld 2 of ssd-caching-lab at a limit of 1): only those numbered below the
// limit are read, so the count never passes it and the one-drive arrays
// are refused at the limit, the controller left as it was.
TEST_F(CreateCommandTest, ArrayR0CountsOnlyTheLogicalDrivesBelowTheLimit) {
  UseTopology("ssd-caching-lab.json", [](json& t) { t["controllers"][0]["limits"]["maxLogicalDrives"] = 1; });
  const std::string before = Text();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  EXPECT_NE(std::string::npos, output.find("logicaldrive 1 (")) << output;
  EXPECT_EQ(std::string::npos, output.find("logicaldrive 2 (")) << output;
  for (const char* drives : {"?", "1I:1:9", "allunassigned"}) {
    EXPECT_EQ(1, Run(std::string("ctrl slot=0 create type=arrayr0 drives=") + drives, output)) << drives << output;
    EXPECT_NE(std::string::npos, output.find("Reason: Max array count reached")) << drives << output;
    EXPECT_EQ(before, Text()) << drives;
  }
}

// The controller refuses the create: the command says so and exits 1
// rather than end quietly in exit 0 with no array made. Refused at the
// third drive's logical drive, the two arrays made before it, each with
// its logical drive, are deleted again rather than left behind unsaid.
TEST_F(CreateCommandTest, ARefusedArrayR0IsToldNotPassedOverAsDone) {
  const struct {
    const char* drives;
    int after;  // configuration writes the controller takes first
  } cases[] = {
      {"1I:1:1", 0},
      {"1I:1:1-1I:1:3", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drives);
    UseTopology("create-lab.json", [&](json& t) {
      t["controllers"][0]["faults"] =
          json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", c.after}, {"count", 1}}});
    });
    const std::string before = Arrays().dump();
    std::string output;
    EXPECT_EQ(1, Run(std::string("ctrl slot=1 create type=arrayr0 drives=") + c.drives, output)) << output;
    EXPECT_NE(std::string::npos, output.find("Error: This command did not complete properly.")) << output;
    EXPECT_EQ(std::string::npos, output.find("could not be deleted")) << output;
    EXPECT_EQ(before, Arrays().dump()) << output;
  }
}

TEST_F(CreateCommandTest, TypeMustComeFirst) {
  UseTopology("single-controller.json");
  const std::string before = Text();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 create drives=1I:1:3 type=ld", output)) << output;
  EXPECT_NE(std::string::npos,
            output.find("Expecting \"type=logicaldrive\" | \"type=ldcache\" | \"type=arrayr0\""))
      << output;
  EXPECT_EQ(before, Text());
}

// The SSD I/O bypass and the array accelerator of a new logical drive on
// solid state drives: caching left to its default follows a bypass turned
// off; caching asked for beside a bypass turned on is ignored aloud.
TEST_F(CreateCommandTest, BypassAndCachingOfANewSolidStateLogicalDrive) {
  const char kIgnored[] =
      "Caching cannot be enabled on this logical drive because the QMK SSD Flintpath feature is currently enabled on "
      "the array. - Ignoring caching=enable";
  const struct {
    std::string words;
    bool ignored;
    bool bypass;
    bool cacheDisabled;
  } cases[] = {
      {"ssdflintpath=disable", false, false, true},
      {"ssdflintpath=disable caching=enable", false, false, false},
      {"ssdflintpath=enable caching=enable", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    UseTopology("create-lab.json");
    std::string output;
    ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drivetype=ss_sata raid=1 forced " + c.words, output)) << output;
    EXPECT_EQ(c.ignored, output.find(kIgnored) != std::string::npos) << output;
    const json arrays = Arrays(0);
    ASSERT_EQ(1u, arrays.size()) << arrays.dump();
    const json details = arrays[0]["logicalDrives"][0].value("details", json::object());
    EXPECT_EQ(c.bypass, details.value("ioBypass", false)) << details.dump();
    EXPECT_EQ(c.cacheDisabled, details.value("cacheDisabled", false)) << details.dump();
  }
}

// An array of hard drives offers no bypass: "ssdflintpath=enable" is said
// to be ignored where the array reports the bypass off, and passed over
// without a word on a controller without the bypass, whose arrays report
// no acceleration mode. The logical drive is made either way.
TEST_F(CreateCommandTest, ABypassAskedOfAnArrayThatCannotTakeItIsIgnored) {
  const char kIgnored[] = "Invalid parameters. ssdflintpath - Ignoring";
  const struct {
    const char* evenMoreFlags;
    bool told;
  } cases[] = {
      {"0x20031200", true},   // the bypass supported: the array is independent
      {"0x20011200", false},  // no bypass on the controller
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.evenMoreFlags);
    UseTopology("create-lab.json", [&c](json& topology) {
      topology["controllers"][0]["information"]["identify"]["evenMoreFlags"] = c.evenMoreFlags;
    });
    std::string output;
    ASSERT_EQ(0, Run("ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2 raid=1 ssdflintpath=enable forced", output))
        << output;
    EXPECT_EQ(c.told, output.find(kIgnored) != std::string::npos) << output;
    EXPECT_EQ(std::string::npos, output.find("Error")) << output;
    EXPECT_EQ(1u, Arrays(0).size()) << output;
  }
}

// A new logical drive numbered below every logical drive of an earlier
// array renames the array letters, and says so once; numbered above them,
// nothing is said.
TEST_F(CreateCommandTest, ANewLogicalDriveNumberedBelowAnEarlierArraysSaysTheLettersAreRenamed) {
  const char kRenamed[] = "\nWarning: Creation of this logical drive has caused array letters to become\n         renamed.\n\n";
  const struct {
    bool emptyFirstArray;
    const char* create;
    bool told;
  } cases[] = {
      // Logical drive 4 on the second array: above logical drive 1.
      {false, "ctrl slot=2 array B create type=ld size=1000", false},
      // Array A's only logical drive goes, and array A with it: the array
      // of logical drives 2 and 3 comes first, and the new array's logical
      // drive takes the lowest free number, 1.
      {true, "ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1 size=1000", true},
      // On the first array it is never said.
      {true, "ctrl slot=2 array A create type=ld size=1000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.create);
    UseTopology("two-arrays.json");
    std::string output;
    if (c.emptyFirstArray) { ASSERT_EQ(0, Run("ctrl slot=2 ld 1 delete forced", output)) << output; }
    ASSERT_EQ(0, Run(c.create, output)) << output;
    const std::size_t at = output.find(kRenamed);
    EXPECT_EQ(c.told, at != std::string::npos) << output;
    if (c.told) { EXPECT_EQ(std::string::npos, output.find(kRenamed, at + 1)) << output; }
  }
}

// A controller without a cache board offers no array accelerator change:
// caching asked for is refused aloud, with the new logical drive named,
// and the command fails; left to its default, nothing is said.
TEST_F(CreateCommandTest, CachingAskedOfAControllerWithoutACacheBoardIsRefusedAloud) {
  const struct {
    const char* words;
    int exit;
  } cases[] = {{"caching=enable", 1}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    UseTopology("create-lab.json", [](json& topology) {
      topology["controllers"][0]["information"]["cache"]["boardPresent"] = false;
    });
    std::string output;
    EXPECT_EQ(c.exit, Run(std::string("ctrl slot=1 create type=ld drives=1I:1:1,1I:1:2 raid=1 ") + c.words, output))
        << output;
    EXPECT_EQ(c.exit == 1, output.find("Reason: Cache board not present") != std::string::npos) << output;
    EXPECT_EQ(c.exit == 1, output.find("array A and logicaldrive 1 were created, but its setting caching=enable") !=
                               std::string::npos)
        << output;
    const json arrays = Arrays(0);
    ASSERT_EQ(1u, arrays.size()) << output;
    EXPECT_TRUE(arrays[0]["logicalDrives"][0].value("details", json::object()).value("cacheDisabled", false));
  }
}

}  // namespace
