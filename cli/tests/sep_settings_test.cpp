// "modify configurationmode" and "modify sepzoning" as a user meets them:
// the built tool on a copy of spare-mode-sep.json, whose four enclosure
// processors run firmware 1.98 and 2.00 (a model that keeps modes) and
// 3.09 and 3.10 (a model that also zones). What was sent is read from the
// simulator's command log, what the SEPs kept from the saved topology.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

const char kModeFiveWrite[] = "27000500000010000000";
const char kZoningOnWrite[] = "27000200000010000000";
const char kZoningOffWrite[] = "27000000000010000000";

class SepSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/spare-mode-sep.json");
    m_original = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_original);
    m_log = m_dir.file("commands.log");
  }
  void Write(const json& topology) {
    m_topology = m_dir.file("topology.json");
    std::ofstream(m_topology) << topology.dump(2);
  }

  int Run(const std::string& command, std::string& output) {
    std::ofstream(m_log, std::ios::trunc).close();
    std::vector<std::string> args;
    for (std::size_t at = 0; at < command.size();) {
      const std::size_t end = command.find(' ', at);
      args.push_back(command.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? command.size() : end + 1;
    }
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_log}, "",
                m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  // The CDBs the last run sent to devices behind the controller.
  std::vector<std::string> DeviceCdbs() {
    std::vector<std::string> cdbs;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line);
      if (entry.value("toDevice", false)) cdbs.push_back(entry["cdb"]);
    }
    return cdbs;
  }
  long Count(const std::string& cdb) {
    const std::vector<std::string> cdbs = DeviceCdbs();
    return std::count(cdbs.begin(), cdbs.end(), cdb);
  }
  // Every vendor write of SEP settings the last run sent.
  long SepWrites() {
    long n = 0;
    for (const std::string& cdb : DeviceCdbs()) n += cdb.size() == 20 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "10") == 0;
    return n;
  }

  // The saved "sep" object of enclosure k (0: 1.98, 1: 2.00, 2: 3.09, 3: 3.10).
  json Sep(int k) {
    std::ifstream in(m_topology);
    return json::parse(in)["controllers"][0]["enclosures"][k]["sep"];
  }

  ScratchDir m_dir;
  json m_original;
  std::string m_topology;
  std::string m_log;
};

// The SEPs are changed in turn and the command stops at the first that
// cannot take the change: its error (with the reason) is told and, once
// one SEP was changed, every SEP by whether it was changed. Revisions set
// per enclosure: 1.98 keeps no mode.
TEST_F(SepSettingsTest, ConfigurationModeStopsAtTheFirstSepThatCannotKeepOneNamingEachSep) {
  const std::string sep = "Enclosure SEP (Vendor ID CORVEX, Model Corvex EP 12G";
  const struct {
    std::vector<std::string> revisions;
    int status;
    long writes;
    std::vector<bool> saved;
    std::string told;
  } cases[] = {
      {{"1.98", "2.00", "3.09", "3.10"},
       1,
       0,
       {false, false, false, false},
       ""},
      {{"2.00", "1.98", "3.09", "3.10"},
       1,
       1,
       {true, false, false, false},
       " 15872 was changed; " + sep + ") 15873, " + sep + "X) 15874 and " + sep + "X) 15875 were left as they were."},
      {{"2.00", "2.00", "3.09", "3.10"}, 0, 4, {true, true, true, true}, ""},
  };
  for (const auto& c : cases) {
    json topology = m_original;
    for (int k = 0; k < 4; ++k) topology["controllers"][0]["enclosures"][k]["sep"]["revision"] = c.revisions[k];
    Write(topology);
    std::string output;
    EXPECT_EQ(Run("ctrl slot=0 sep all modify configurationmode=5", output), c.status) << output;
    // Printed wrapped at the terminal's width: compared as one line.
    std::string joined;
    for (std::size_t at = 0; at < output.size(); ++at) {
      if (output[at] == '\n') {
        while (at + 1 < output.size() && output[at + 1] == ' ') ++at;
        if (!joined.empty() && joined.back() != ' ') joined += ' ';
        continue;
      }
      joined += output[at];
    }
    EXPECT_EQ(c.status == 0, joined.find("Error:") == std::string::npos) << output;
    if (c.status != 0) {
      EXPECT_NE(joined.find("Error: This operation is not supported"), std::string::npos) << output;
      EXPECT_NE(joined.find("Reason: "), std::string::npos) << output;
      // The SEPs are named only where one was changed before the stop.
      if (c.told.empty())
        EXPECT_EQ(joined.find("left as"), std::string::npos) << joined;
      else
        EXPECT_NE(joined.find(c.told), std::string::npos) << c.told << "\n" << joined;
    }
    EXPECT_EQ(Count(kModeFiveWrite), c.writes) << output;
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(Sep(k).contains("configurationMode") && Sep(k)["configurationMode"] == 5, c.saved[k]) << k;
  }

  // Every SEP keeps mode 5 now: a query reads the saved modes first and
  // marks each, a run later; it writes nothing and is no error.
  std::string output;
  EXPECT_EQ(Run("ctrl slot=0 sep all modify configurationmode=?", output), 0) << output;
  EXPECT_EQ(SepWrites(), 0);
  std::size_t marked = 0;
  for (std::size_t at = output.find("5 (current value)"); at != std::string::npos;
       at = output.find("5 (current value)", at + 1))
    ++marked;
  EXPECT_EQ(marked, 4u) << output;
  EXPECT_NE(output.find("0 (default value)"), std::string::npos) << output;

  EXPECT_EQ(Run("ctrl slot=0 sep all show detail", output), 0) << output;
  marked = 0;
  for (std::size_t at = output.find("Saved Configuration Mode: 5"); at != std::string::npos;
       at = output.find("Saved Configuration Mode: 5", at + 1))
    ++marked;
  EXPECT_EQ(marked, 4u) << output;
}

TEST_F(SepSettingsTest, ZoningIsSetOnlyWhereTheSepZonesAndReadsBack) {
  Write(m_original);
  std::string output;
  // The first SEP does not zone: the command stops there, nothing sent,
  // and its error is all that is said.
  EXPECT_EQ(Run("ctrl slot=0 sep all modify sepzoning=on", output), 1) << output;
  EXPECT_EQ(output.find("left as"), std::string::npos) << output;
  EXPECT_EQ(SepWrites(), 0) << output;
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Sep(k).contains("zoning") && Sep(k)["zoning"] == true) << k;

  EXPECT_EQ(Run("ctrl slot=0 sep 15875 modify sepzoning=on", output), 0) << output;
  EXPECT_EQ(Count(kZoningOnWrite), 1) << output;
  EXPECT_EQ(Sep(3)["configurationMode"], 2);
  EXPECT_EQ(Sep(3)["zoning"], true);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(Sep(k).contains("zoning")) << k;

  // A later run's query reads the zoning before it marks it.
  EXPECT_EQ(Run("ctrl slot=0 sep 15875 modify sepzoning=?", output), 0) << output;
  EXPECT_NE(output.find("on (current value)"), std::string::npos) << output;
  EXPECT_EQ(SepWrites(), 0);
}

// Zoning off writes mode 0 and zoning on mode 2, over whatever mode the
// SEP keeps, with no question to the SEP before the write.
TEST_F(SepSettingsTest, ZoningWritesModeZeroOrTwoOverAnyOtherMode) {
  const struct {
    int savedMode;
    const char* value;
    const char* write;
    int modeAfter;
  } cases[] = {
      {5, "off", kZoningOffWrite, 0},
      {5, "on", kZoningOnWrite, 2},
      {2, "off", kZoningOffWrite, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.savedMode) + " " + c.value);
    json topology = m_original;
    topology["controllers"][0]["enclosures"][3]["sep"]["configurationMode"] = c.savedMode;
    Write(topology);
    std::string output;
    EXPECT_EQ(Run(std::string("ctrl slot=0 sep 15875 modify sepzoning=") + c.value, output), 0) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    EXPECT_EQ(SepWrites(), 1) << output;
    EXPECT_EQ(Count(c.write), 1) << output;
    EXPECT_EQ(Sep(3)["configurationMode"], c.modeAfter);
  }
}

// A command the checks refuse writes nothing.
TEST_F(SepSettingsTest, RefusedCommandsSendNothingToTheSeps) {
  Write(m_original);
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"ctrl slot=0 modify sepzoning=on", "The specified target must be a SEP."},
      {"ctrl slot=0 modify configurationmode=2", "The specified target must be a SEP."},
      {"ctrl slot=0 sep all modify configurationmode=2 sepzoning=on", "Error:"},
      {"ctrl slot=0 sep all modify configurationmode=8", "Error:"},
      {"ctrl slot=0 sep all modify sepzoning=maybe", "Error:"},
  };
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.command, output), 1) << c.command << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.command << output;
    EXPECT_EQ(SepWrites(), 0) << c.command;
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Sep(k).contains("configurationMode")) << c.command;
  }
}

// A zoning command reads its first target anew whatever it came to, also
// when the target was refused; a mode command refused alike reads nothing
// more than the start-up did.
TEST_F(SepSettingsTest, AZoningCommandReadsItsTargetAgainWhateverItCameTo) {
  Write(m_original);
  const auto sentCount = [this]() {
    std::ifstream in(m_log);
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  };
  std::string output;
  ASSERT_EQ(Run("ctrl slot=0 modify configurationmode=2", output), 1) << output;
  const long refusedMode = sentCount();
  ASSERT_EQ(Run("ctrl slot=0 modify sepzoning=on", output), 1) << output;
  EXPECT_NE(output.find("The specified target must be a SEP."), std::string::npos) << output;
  EXPECT_EQ(SepWrites(), 0);
  EXPECT_GT(sentCount(), refusedMode) << "the controller is read again";
}

// "show detail" on sep-tape.json: the 2.00 and 3.10 processors are asked
// for their modes once each (four bytes), the 1.98 one for neither; the
// 3.10 one's zoning is the same question with a shorter answer, which the
// read cache answers from the mode read. Each prints what it reported.
TEST_F(SepSettingsTest, DetailShowsTheModesAndZoningOfTheSepsThatKeepThem) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/sep-tape.json");
  json topology = json::parse(in);
  qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
  Write(topology);
  std::string output;
  ASSERT_EQ(Run("ctrl slot=1 sep all show detail", output), 0) << output;
  EXPECT_EQ(Count("26000000000011000400"), 2) << output;
  // The lines printed for the SEP whose firmware revision is given.
  auto block = [&](const std::string& revision) {
    const std::size_t at = output.find("Firmware Version: " + revision);
    if (at == std::string::npos) return std::string();
    return output.substr(at, output.find("Firmware Version: ", at + 1) - at);
  };
  const struct {
    const char* revision;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"2.00", {"Current Configuration Mode: 0", "Saved Configuration Mode: 0"}, {"SEP Zoning"}},
      {"3.10", {"Current Configuration Mode: 0", "Saved Configuration Mode: 2", "SEP Zoning: on"}, {}},
      {"1.98", {}, {"Configuration Mode", "SEP Zoning"}},
  };
  for (const auto& c : cases) {
    const std::string lines = block(c.revision);
    ASSERT_FALSE(lines.empty()) << c.revision << "\n" << output;
    for (const std::string& text : c.present) EXPECT_NE(lines.find(text), std::string::npos) << text << "\n" << lines;
    for (const std::string& text : c.absent) EXPECT_EQ(lines.find(text), std::string::npos) << text << "\n" << lines;
  }

  // A saved mode written on one run shows on the next.
  EXPECT_EQ(Run("ctrl slot=1 sep all modify configurationmode=5", output), 1) << output;
  EXPECT_EQ(Sep(0)["configurationMode"], 5);
  EXPECT_EQ(Sep(1)["configurationMode"], 5);
  ASSERT_EQ(Run("ctrl slot=1 sep all show detail", output), 0) << output;
  EXPECT_NE(block("2.00").find("Saved Configuration Mode: 5"), std::string::npos) << output;
  EXPECT_NE(block("3.10").find("Saved Configuration Mode: 5"), std::string::npos) << output;
}

}  // namespace
