// "show" end to end: the built qmvlkcli on bundled simulated topologies.
// The forms "show", "show config", "show config detail" and "show status"
// print exactly the texts kept in cli/tests/golden/ (written line by line
// from the printed formats); a changed topology changes the output; the
// exit status is 0 on success and 1 with its error text on a target that
// names nothing, an unknown form or a failed read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "common/string_utils.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

class ShowCommandGoldenTest : public ::testing::Test {
 protected:
  // Runs the tool on a scratch copy of the bundled topology (or on text
  // given instead); returns the exit status.
  int Run(const std::string& topology, const std::vector<std::string>& args, std::string& output,
          const std::string& text = "") {
    const std::string copy = m_dir.file("topology.json");
    std::filesystem::remove(copy);
    if (text.empty()) {
      std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology, copy);
    } else {
      qmvlk_test::WriteFile(copy, text);
    }
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + copy, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }
  static std::string Golden(const std::string& name) {
    return ReadFile(std::string(QMVLK_SOURCE_DIR) + "/cli/tests/golden/" + name);
  }

  ScratchDir m_dir;
};

TEST_F(ShowCommandGoldenTest, FormsPrintTheirGoldenText) {
  struct Case {
    const char* topology;
    std::vector<std::string> args;
    const char* golden;
  } cases[] = {
      {"two-arrays.json", {"ctrl", "all", "show"}, "command-two-arrays-show.txt"},
      {"two-arrays.json", {"ctrl", "all", "show", "config"}, "command-two-arrays-show-config.txt"},
      {"two-arrays.json", {"ctrl", "all", "show", "config", "detail"}, "command-two-arrays-show-config-detail.txt"},
      {"two-arrays.json", {"ctrl", "all", "show", "status"}, "command-two-arrays-show-status.txt"},
      {"two-controllers.json", {"ctrl", "all", "show"}, "command-two-controllers-show.txt"},
      {"two-controllers.json", {"ctrl", "all", "show", "config"}, "command-two-controllers-show-config.txt"},
      {"two-controllers.json", {"ctrl", "all", "show", "config", "detail"}, "command-two-controllers-show-config-detail.txt"},
      {"two-controllers.json", {"ctrl", "all", "show", "status"}, "command-two-controllers-show-status.txt"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.topology, c.args, output), 0) << c.golden << "\n" << output;
    EXPECT_EQ(output, Golden(c.golden)) << c.golden;
  }
}

TEST_F(ShowCommandGoldenTest, AFailedDriveChangesTheStatusLines) {
  std::string text = ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json");
  const std::string drive = "\"location\": \"1I:1:3\",";
  ASSERT_NE(text.find(drive), std::string::npos);
  text.replace(text.find(drive), drive.size(), drive + " \"failed\": true,");
  struct Case {
    std::vector<std::string> args;
    std::string healthy;
    std::string failed;
  } cases[] = {
      {{"ctrl", "slot=2", "pd", "all", "show", "status"},
       "   physicaldrive 1I:1:3 (port 1I:box 1:bay 3, 1200.2 GB): OK\n",
       "   physicaldrive 1I:1:3 (port 1I:box 1:bay 3, 1200.2 GB): Failed\n"},
      {{"ctrl", "slot=2", "array", "all", "show", "status"}, "   array B: OK\n", "   array B: Failed Physical Drive\n"},
  };
  for (const Case& c : cases) {
    std::string before;
    std::string after;
    ASSERT_EQ(Run("two-arrays.json", c.args, before), 0) << before;
    ASSERT_EQ(Run("", c.args, after, text), 0) << after;
    EXPECT_NE(before.find(c.healthy), std::string::npos) << before;
    EXPECT_NE(after.find(c.failed), std::string::npos) << after;
    EXPECT_EQ(after.find(c.healthy), std::string::npos) << after;
  }
}

TEST_F(ShowCommandGoldenTest, ExitCodesOfFailedShows) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      // A target that names nothing.
      {{"ctrl", "slot=7", "show"}, "Error: The controller identified by \"slot=7\" was not detected."},
      {{"ctrl", "all", "array", "Z", "show"}, "Error: "},
      // A form that does not exist.
      {{"ctrl", "all", "show", "bogus"}, "Error: Syntax error at \"bogus\""},
      {{"ctrl", "all", "show", "status=ok"}, "Error: Invalid parameters. status "},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Run("two-arrays.json", c.args, output), 1) << output;
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
  }
  // A controller whose own information cannot be read is not shown as if
  // all were well.
  std::string text = ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/two-arrays.json");
  const std::string anchor = "\"driver\": \"qmra\",";
  text.replace(text.find(anchor), anchor.size(), anchor + " \"faults\": [{\"opcode\": \"0x11\", \"commandStatus\": 4}],");
  std::string output;
  EXPECT_EQ(Run("", {"ctrl", "all", "show", "config"}, output, text), 1) << output;
  EXPECT_NE(output.find("Error: This command did not complete properly."), std::string::npos) << output;
}

// The single-controller topology with its controller's keys changed.
std::string SingleControllerWith(const nlohmann::json& changes) {
  nlohmann::json topology =
      nlohmann::json::parse(ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/single-controller.json"));
  topology["controllers"][0].merge_patch(changes);
  qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
  return topology.dump(2);
}

// The host serial number is the text before its NUL padding, shown
// without trailing blanks.
TEST_F(ShowCommandGoldenTest, TheHostSerialNumberEndsAtItsPadding) {
  const struct {
    const char* stored;
    const char* shown;  // null: no line
  } cases[] = {{"ABC", "   Host Serial Number: ABC\n"}, {"HOST42  ", "   Host Serial Number: HOST42\n"}, {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string output;
    const std::string text = SingleControllerWith({{"information", {{"subsystem", {{"chassisSerialNumber", c.stored}}}}}});
    EXPECT_EQ(Run("", {"ctrl", "all", "show", "detail"}, output, text), 0) << output;
    EXPECT_EQ(output.find('?'), std::string::npos) << output;
    if (c.shown != nullptr) {
      EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    } else {
      EXPECT_EQ(output.find("Host Serial Number"), std::string::npos) << output;
    }
  }
}

// A configured cache that also reports a disable bit and a disable code is
// in order: the controller is OK and is not refused for its cache.
TEST_F(ShowCommandGoldenTest, AConfiguredCacheWithADisableCodeIsNoCacheProblem) {
  for (int code : {0, 17, 18}) {
    SCOPED_TRACE(code);
    const std::string text =
        SingleControllerWith({{"information", {{"cache", {{"flags", "0x10003"}, {"disableCode", code}}}}}});
    std::string output;
    EXPECT_EQ(Run("", {"ctrl", "all", "show", "detail"}, output, text), 0) << output;
    EXPECT_NE(output.find("   Controller Status: OK\n"), std::string::npos) << output;
    // The cache is configured: its status stays OK whatever disable bit
    // it also reports.
    EXPECT_NE(output.find("   Cache Status: OK\n"), std::string::npos) << output;
    // A change command selects the controller without the cache paragraph.
    Run("", {"ctrl", "slot=0", "modify", "dwc=enable"}, output, text);
    EXPECT_EQ(output.find("CACHE STATUS PROBLEM DETECTED"), std::string::npos) << output;
  }
}

// Firmware 2.04 refuses changes on exactly the models the warning names.
TEST_F(ShowCommandGoldenTest, TheFirmwareWarningNamesTheModelsItRefuses) {
  // The board number names the model.
  const struct {
    const char* model;
    const char* board;
    bool refused;
  } cases[] = {{"Corvex C400i", "0x4001", true}, {"Corvex C420i", "0x4201", true}, {"Corvex C440e", "0x4401", true},
               {"Corvex C100", "0x1001", false},  {"Corvex C200i", "0x2001", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string text = SingleControllerWith(
        {{"model", c.model}, {"firmwareVersion", "2.04"}, {"pciIds", {{"subsystemDevice", c.board}}}});
    std::string output;
    Run("", {"ctrl", "slot=0", "modify", "dwc=enable"}, output, text);
    // The paragraph is wrapped: its words, one blank apart.
    std::string flat;
    for (char ch : output) {
      const bool blank = ch == ' ' || ch == '\n';
      if (!blank || (!flat.empty() && flat.back() != ' ')) flat += blank ? ' ' : ch;
    }
    EXPECT_EQ(flat.find("FIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a known potential") !=
                  std::string::npos,
              c.refused)
        << output;
    if (c.refused) {
      EXPECT_NE(flat.find("The affected models are the Corvex C400i, C420i and C440e controllers running firmware "),
                std::string::npos)
          << output;
    }
  }
}

// A controller kept from changes by its firmware is still listed by a
// "show config detail", which only reads; other forms and changes refuse it.
TEST_F(ShowCommandGoldenTest, AControllerRefusedForChangesIsStillListedInFull) {
  const std::string text = SingleControllerWith(
      {{"model", "Corvex C400i"}, {"firmwareVersion", "2.04"}, {"pciIds", {{"subsystemDevice", "0x4001"}}}});
  const struct {
    std::vector<std::string> args;
    int status;
    bool listed;
  } cases[] = {{{"ctrl", "slot=0", "show", "config", "detail"}, 0, true},
               {{"ctrl", "slot=0", "show", "config"}, 1, false},
               {{"ctrl", "slot=0", "modify", "dwc=enable"}, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::string output;
    EXPECT_EQ(Run("", c.args, output, text), c.status) << output;
    EXPECT_NE(output.find("FIRMWARE UPGRADE REQUIRED"), std::string::npos) << output;
    EXPECT_EQ(output.find("   Firmware Version: 2.04") != std::string::npos, c.listed) << output;
  }
}

TEST_F(ShowCommandGoldenTest, DriveTypeWordsNarrowTheDrivesShown) {
  // Slot 2 holds SAS drives and unassigned SAS and solid-state drives, and
  // no shingled-recording drive.
  struct Case {
    const char* word;
    int status;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  } cases[] = {
      {"ss_sas", 0, {"   physicaldrive 1I:1:8 ("}, {"1I:1:1 (", "Invalid drive type"}},
      // A word of the drive-type table that no drive here has shows none.
      {"sas_smr_dm", 0, {}, {"physicaldrive", "Invalid drive type", "Error"}},
      {"sata_smr_dm", 0, {}, {"physicaldrive", "Invalid drive type", "Error"}},
      {"?", 0, {"\nAvailable options are:\n   sas\n   ss_sas\n"}, {"ATTR_VALUE_", "physicaldrive"}},
      {"xyz", 1, {"Invalid drive type specified."}, {"physicaldrive"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::string output;
    EXPECT_EQ(Run("physical-drive-states.json",
                  {"ctrl", "slot=2", "pd", "all", "show", "status", std::string("drivetype=") + c.word}, output),
              c.status)
        << output;
    for (const std::string& text : c.shown) EXPECT_NE(output.find(text), std::string::npos) << output;
    for (const std::string& text : c.notShown) EXPECT_EQ(output.find(text), std::string::npos) << output;
  }
}

}  // namespace

// The large rack (eight controllers of 128 drives and 64 logical drives
// each) prints exactly its stored texts: the listings of the whole
// configuration, its details, the status lines and one controller's drive
// listing keep every byte whatever the show road does to go faster.
TEST_F(ShowCommandGoldenTest, LargeRackPrintsItsStoredTexts) {
  struct Case {
    std::vector<std::string> args;
    const char* golden;
  } cases[] = {
      {{"ctrl", "all", "show", "config"}, "large-8x128-show-config.txt"},
      {{"ctrl", "all", "show", "config", "detail"}, "large-8x128-show-config-detail.txt"},
      {{"ctrl", "all", "show", "status"}, "large-8x128-show-status.txt"},
      {{"ctrl", "slot=8", "pd", "all", "show"}, "large-8x128-slot8-pd-all-show.txt"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Run("large-8x128.json", c.args, output), 0) << c.golden;
    const std::string expected = Golden(c.golden);
    ASSERT_FALSE(expected.empty()) << c.golden;
    if (output == expected) continue;
    // The first differing line says more than two texts of 30,000 lines.
    size_t at = 0;
    while (at < output.size() && at < expected.size() && output[at] == expected[at]) ++at;
    const size_t line = static_cast<size_t>(std::count(expected.begin(), expected.begin() + at, '\n')) + 1;
    ADD_FAILURE() << c.golden << " differs from line " << line << ":\n"
                  << output.substr(output.rfind('\n', at) + 1, 400) << "\nexpected:\n"
                  << expected.substr(expected.rfind('\n', at) + 1, 400);
  }
}
