// "modify clearconfigdata" as a user meets it: the built tool on a copy of
// led-lab.json, whose HBA controller in slot 3 hides drives 1I:1:1 and
// 1I:1:2 from the host because they still carry configuration data. Each
// masked drive gets one clear (0x6E, action 2 with the drive number at byte
// 4), the simulated controller saves the drive unmasked, and a drive
// without such data is refused with nothing sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;
using json = nlohmann::json;

class ClearConfigDataProcessTest : public qmvlk_test::ParsedTopologyTest {
 protected:
  void SetUp() override { Load("led-lab.json"); }
  // Whether the saved drive at location of slot 3 is still masked.
  bool Masked(const std::string& location) {
    const json saved = json::parse(ReadFile(m_topology));
    for (const json& c : saved["controllers"]) {
      if (c.value("slot", -1) != 3) continue;
      for (const json& d : c["physicalDrives"])
        if (d["location"] == location) return d.value("details", json::object()).value("maskedFromHost", false);
    }
    return false;
  }

  // The CDBs of the clears (0x6E written) the last run sent.
  int Clears() {
    int clears = 0;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      if (cdb.size() >= 14 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "6E") == 0) ++clears;
    }
    return clears;
  }
};

TEST_F(ClearConfigDataProcessTest, ADriveAndThenTheRestOfTheControllerAreCleared) {
  std::string output;
  // "?" only answers; the data is then cleared without a question.
  ASSERT_EQ(0, Run("ctrl slot=3 pd 1I:1:1 modify clearconfigdata=?", output)) << output;
  EXPECT_EQ(0, Clears()) << output;
  EXPECT_TRUE(Masked("1I:1:1"));
  ASSERT_EQ(0, Run("ctrl slot=3 pd 1I:1:1 modify clearconfigdata", output)) << output;
  EXPECT_EQ(1, Clears()) << output;
  EXPECT_EQ(std::string::npos, output.find("Continue?")) << output;
  EXPECT_FALSE(Masked("1I:1:1"));
  EXPECT_TRUE(Masked("1I:1:2"));

  ASSERT_EQ(0, Run("ctrl slot=3 pd 1I:1:1 show", output)) << output;
  EXPECT_EQ(std::string::npos, output.find("Masked from HBA")) << output;

  ASSERT_EQ(0, Run("ctrl slot=3 modify clearconfigdata forced", output)) << output;
  EXPECT_EQ(1, Clears()) << output;
  EXPECT_FALSE(Masked("1I:1:2"));

  // Nothing is left to clear.
  EXPECT_EQ(1, Run("ctrl slot=3 modify clearconfigdata forced", output)) << output;
  EXPECT_EQ(0, Clears());
  EXPECT_NE(std::string::npos, output.find("Not applicable. No RIS found.")) << output;
}

// Nothing reads the drive again after its clear.
TEST_F(ClearConfigDataProcessTest, AClearIsFollowedByNoReadOfTheDrive) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=3 pd 1I:1:1 modify clearconfigdata", output)) << output;
  const std::vector<qmvlk_test::SentCommand> sent = qmvlk_test::ReadCommandLog(m_dir.file("commands.log"));
  std::size_t clear = sent.size();
  for (std::size_t i = 0; i < sent.size(); ++i)
    if (sent[i].Opcode() == 0x6E && sent[i].IsWrite()) clear = i;
  ASSERT_LT(clear, sent.size()) << output;
  int inquiries = 0;
  for (std::size_t i = clear + 1; i < sent.size(); ++i) inquiries += !sent[i].cdb.empty() && sent[i].cdb[0] == 0x12;
  EXPECT_EQ(0, inquiries) << output;
}

// Each command reads the drives afresh: the second clear finds nothing.
TEST_F(ClearConfigDataProcessTest, AClearedDriveIsNotClearedAgainInTheSameRun) {
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=3 pd 1I:1:1 modify clearconfigdata forced ; ctrl slot=3 pd 1I:1:1 modify clearconfigdata "
                   "forced",
                   output))
      << output;
  EXPECT_EQ(1, Clears()) << output;
  EXPECT_FALSE(Masked("1I:1:1"));
}

TEST_F(ClearConfigDataProcessTest, ADriveWithoutConfigurationDataIsRefused) {
  const std::string before = ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=3 pd 1I:1:3 modify clearconfigdata forced", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Not applicable. No RIS found.")) << output;
  EXPECT_EQ(0, Clears());
  EXPECT_EQ(before, ReadFile(m_topology));
}

TEST_F(ClearConfigDataProcessTest, AFailedClearStopsTheWalk) {
  // The controller refuses a clear for an array member: make the first
  // masked drive one, so its clear fails and the second is never sent.
  for (json& c : m_parsed["controllers"])
    if (c.value("slot", -1) == 3)
      c["arrays"] = json::array({{{"id", "A"}, {"dataDrives", {"1I:1:1"}}, {"logicalDrives", json::array()}}});
  Save();
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=3 modify clearconfigdata forced", output)) << output;
  EXPECT_NE(std::string::npos, output.find("This command did not complete properly")) << output;
  EXPECT_EQ(1, Clears()) << output;
  EXPECT_TRUE(Masked("1I:1:1"));
  EXPECT_TRUE(Masked("1I:1:2"));
}

}  // namespace
