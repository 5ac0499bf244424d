// "add drives=", "heal" and "remove drives=" as a user meets them: the built
// tool on a fresh copy of transform-lab.json, what the simulated controller
// saved read back from the copy, the controller commands the run sent, and
// the next run showing the change. A refused command exits 1 with its
// reason and leaves the saved topology byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using Sent = qmvlk_test::SentCommand;

class ArrayDriveChangeCommandTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void UseTopology(const std::function<void(json&)>& edit = nullptr) {
    TopologyCopyTest::UseTopology("transform-lab.json", edit);
  }

  json Array(const std::string& id) const {
    json saved = Saved();
    const json* array = FindArray(Controller(saved), id);
    return array != nullptr ? *array : json();
  }
  std::vector<std::string> DataDrives(const std::string& id) const {
    return Array(id)["dataDrives"].get<std::vector<std::string>>();
  }
};

TEST_F(ArrayDriveChangeCommandTest, AddingDrivesGrowsTheArrayWithOneChangePerLogicalDrive) {
  UseTopology();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B add drives=1I:1:8,1I:1:9", output)) << output;
  // Each logical drive of B (1 and 2) changed once, and nothing else written.
  std::vector<int> changed;
  for (const Sent& s : m_sent) {
    if (!s.IsWrite()) continue;
    EXPECT_EQ(0x54, s.Opcode());
    changed.push_back(static_cast<int>(s.DriveIndex()));
  }
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ((std::vector<int>{1, 2}), changed);
  EXPECT_EQ((std::vector<std::string>{"1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7", "1I:1:8", "1I:1:9"}), DataDrives("B"));
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  const std::size_t b = output.find("array B");
  const std::size_t c = output.find("array C");
  ASSERT_NE(std::string::npos, b);
  const std::string section = output.substr(b, c - b);
  for (const char* bay : {"1I:1:4 ", "1I:1:5 ", "1I:1:6 ", "1I:1:7 ", "1I:1:8 ", "1I:1:9 "})
    EXPECT_NE(std::string::npos, section.find(std::string("physicaldrive ") + bay)) << bay;
}

// "drives=?" lists the drives that may be added by location, in lower
// case as every option, sending no write; a drive typed back as listed is
// added.
TEST_F(ArrayDriveChangeCommandTest, TheDrivesOfferedAreListedInLowerCaseAndTakenAsListed) {
  UseTopology();
  const std::string before = Text();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B add drives=?", output)) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, "Available options are:\n   1i:1:8\n   1i:1:9\n   1i:1:10\n"))
      << output;
  EXPECT_EQ(std::string::npos, output.find("1I:1:")) << output;
  for (const Sent& s : m_sent) EXPECT_FALSE(s.IsWrite());
  EXPECT_EQ(before, Text());
  ASSERT_EQ(0, Run("ctrl slot=0 array B add drives=1i:1:8", output)) << output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:4", "1I:1:5", "1I:1:6", "1I:1:7", "1I:1:8"}), DataDrives("B"));
}

TEST_F(ArrayDriveChangeCommandTest, AParityGroupArrayGrowsByWholeGroupsOrByOneDrivePerGroup) {
  UseTopology();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array C add drives=1I:1:8,1I:1:9,1I:1:10 modifyparitygroups=yes", output)) << output;
  EXPECT_EQ(9u, DataDrives("C").size());
  EXPECT_EQ(3, Array("C")["logicalDrives"][0]["parityGroups"].get<int>());

  UseTopology();
  const std::string before = Text();
  EXPECT_EQ(1, Run("ctrl slot=0 array C add drives=1I:1:8", output));
  // The count told is the array's drive total after the expansion: its
  // six and the one named.
  EXPECT_NE(std::string::npos, output.find("You have selected 7 physical drive(s). In order to expand this array,"))
      << output;
  EXPECT_EQ(0u, Count(0x54, true));
  EXPECT_TRUE(before == Text());
}

TEST_F(ArrayDriveChangeCommandTest, HealPutsTheNamedDriveInTheFailedDrivesPlace) {
  UseTopology();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A heal drives=1I:1:10", output)) << output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:1", "1I:1:2", "1I:1:10"}), DataDrives("A"));
  ASSERT_EQ(0, Run("ctrl slot=0 show config", output)) << output;
  const std::size_t a = output.find("array A");
  const std::size_t b = output.find("array B");
  ASSERT_NE(std::string::npos, a);
  const std::string section = output.substr(a, b - a);
  EXPECT_EQ(std::string::npos, section.find("1I:1:3 ")) << section;
  EXPECT_NE(std::string::npos, section.find("RAID 5, OK)")) << section;
}

// A drive of array B belongs to a logical drive the controller keeps
// disabled; healing array A changes the controller all the same, so the
// heal is refused unasked and runs only with "forced".
TEST_F(ArrayDriveChangeCommandTest, HealIsWarnedOfADisabledLogicalDriveOnAnotherArray) {
  const auto disabledOnB = [](json& t) {
    for (json& drive : t["controllers"][0]["physicalDrives"])
      if (drive["location"] == "1I:1:5") drive["details"]["unsupportedConfigMember"] = true;
  };
  const std::string warning = "The following physical drive(s) is part of a logical drive that is not supported";
  const struct {
    const char* command;
    int code;
    std::vector<std::string> dataDrives;
  } cases[] = {
      {"ctrl slot=0 array A heal drives=1I:1:10", 1, {"1I:1:1", "1I:1:2", "1I:1:3"}},
      {"ctrl slot=0 array A heal drives=1I:1:10 forced", 0, {"1I:1:1", "1I:1:2", "1I:1:10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology(disabledOnB);
    std::string output;
    EXPECT_EQ(c.code, Run(c.command, output)) << output;
    EXPECT_NE(std::string::npos, output.find(warning)) << output;
    EXPECT_EQ(c.dataDrives, DataDrives("A"));
  }
}

// On a controller with encryption on, a heal logs in first; a refused
// login is told and the heal's own checks still follow it, each told
// after the login's error, with nothing healed.
TEST_F(ArrayDriveChangeCommandTest, AHealAfterARefusedLoginGoesOnToItsOwnChecks) {
  const std::string refused = "Error: Invalid Password:";
  const struct {
    const char* command;
    const char* after;  // the heal's own error after the login's, or null
  } cases[] = {
      {"ctrl slot=1 array A heal user=crypto password=Wrong#Pass1",
       "\nError: Expecting \"<target> heal [drives=value[,value]]\"\n"},
      {"ctrl slot=1 heal drives=1I:1:9 user=crypto password=Wrong#Pass1",
       "\nError: The specified target must be an array.\n"},
      {"ctrl slot=1 array A heal drives=1I:1:9 user=crypto password=Wrong#Pass1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TopologyCopyTest::UseTopology("encryption-lab.json");
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << output;
    const std::size_t login = output.find(refused);
    ASSERT_NE(std::string::npos, login) << output;
    const std::size_t next = output.find("Error:", login + refused.size());
    if (c.after == nullptr) {
      EXPECT_EQ(std::string::npos, next) << output;
    } else {
      EXPECT_EQ(output.find(c.after), next == std::string::npos ? next : next - 1) << output;
    }
    EXPECT_EQ(0u, Count(0x54, true) + Count(0x51, true));
  }
}

TEST_F(ArrayDriveChangeCommandTest, RemovingADriveRelaysTheArrayOverTheOthers) {
  UseTopology();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array B remove drives=1I:1:7", output)) << output;
  EXPECT_EQ((std::vector<std::string>{"1I:1:4", "1I:1:5", "1I:1:6"}), DataDrives("B"));
  EXPECT_EQ(2u, Count(0x54, true));
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:7 show", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Unassigned")) << output;
}

// The controller takes the first logical drive's change and refuses the
// second's: the second still lies on the drive being removed, so the array
// keeps it.
TEST_F(ArrayDriveChangeCommandTest, ARefusedSecondChangeLeavesTheArraysDrivesAsTheyWere) {
  UseTopology([](json& t) {
    t["controllers"][0]["faults"] =
        json::array({{{"opcode", "0x54"}, {"commandStatus", 4}, {"after", 1}, {"count", 1}}});
  });
  const std::vector<std::string> before = DataDrives("B");
  std::string output;
  EXPECT_NE(0, Run("ctrl slot=0 array B remove drives=1I:1:7", output)) << output;
  EXPECT_EQ(before, DataDrives("B"));
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:7 show", output)) << output;
  EXPECT_EQ(std::string::npos, output.find("Unassigned")) << output;
}

// The controller's identify features with the ACE-supported bit (byte 0,
// bit 4) set beside the lab's defaults.
void WithAceSupport(json& t) {
  t["controllers"][0]["information"]["identify"]["features"] = json::array({0x13, 0x3C, 0, 0, 0, 1, 0, 0, 0, 0, 0});
}

TEST_F(ArrayDriveChangeCommandTest, ARefusedChangeExitsOneWithItsReasonAndChangesNothing) {
  struct Case {
    const char* command;
    const char* reason;
    std::function<void(json&)> edit;
  };
  const std::vector<Case> cases = {
      {"ctrl slot=0 array D add drives=1I:1:8", "Max physical drive and stripe size reached", nullptr},
      // The wildcard finds 1I:1:1, a drive of array A, named by its
      // address without the wildcard.
      {"ctrl slot=0 array B add drives=1I:1:1*",
       "Error: Drive 1I:1:1  could not be added to the array because it is not", nullptr},
      {"ctrl slot=0 array A heal drives=1I:1:10,1I:1:10", "There cannot be duplicate drives specified.", nullptr},
      // A is one drive short: taken up to the drive that is not there, the
      // list would heal with 1I:1:10 alone.
      {"ctrl slot=0 array A heal drives=1I:1:10,1I:1:99", "Error: Cannot heal array. Cannot add physical drive 1I:1:99",
       nullptr},
      // Array A has one failed drive.
      {"ctrl slot=0 array A heal drives=1I:1:10,1I:1:11",
       "The number of unassigned drives specified to heal the array must be", nullptr},
      {"ctrl slot=0 array B remove drives=1I:1:8", "One or more drives you explicitly indicated", nullptr},
      // A heal not offered on a controller without ACE support (the lab's)
      // is told so, whatever the array's own reason; with ACE support the
      // array's reason is told.
      {"ctrl slot=0 array B heal drives=1I:1:10", "\nError: ACE not supported\n", nullptr},
      {"ctrl slot=0 array A heal drives=1I:1:10", "\nError: ACE not supported\n",
       [](json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][0]["status"] = 10; }},
      {"ctrl slot=0 array B heal drives=1I:1:10", "Reason: Array status ok", WithAceSupport},
      {"ctrl slot=0 array A heal drives=1I:1:10", "Reason: Array is transforming",
       [](json& t) {
         WithAceSupport(t);
         t["controllers"][0]["arrays"][0]["logicalDrives"][0]["status"] = 10;
       }},
      // Seven drives per array leave C (six drives, added two at a time)
      // room for one: the maximum offered is below the minimum.
      {"ctrl slot=0 array C add drives=1I:1:8,1I:1:9",
       "The maximum allowed number of physical drives for this array is 1 due to",
       [](json& t) { t["controllers"][0]["limits"]["maxDrivesPerLogicalDrive"] = 7; }},
      // Under five, C is past the limit: the room wraps in 16 bits, the
      // tree takes the two drives and the expansion refuses them.
      {"ctrl slot=0 array C add drives=1I:1:8,1I:1:9", "Error: This command did not complete properly.",
       [](json& t) { t["controllers"][0]["limits"]["maxDrivesPerLogicalDrive"] = 5; }},
  };
  for (const Case& c : cases) {
    UseTopology(c.edit);
    const std::string before = Text();
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.command;
    EXPECT_NE(std::string::npos, output.find(c.reason)) << c.command << "\n" << output;
    EXPECT_EQ(0u, Count(0x54, true) + Count(0x51, true)) << c.command;
    EXPECT_TRUE(before == Text()) << c.command;
  }
}

// The drives heal offers stand smallest first; drives of one size are in
// the order the neighbour-exchange passes leave them, which moves equal
// neighbours too: with 1I:1:8, 1I:1:9 and 1I:1:12 made the smaller size,
// the passes carry 1I:1:9 behind 1I:1:12 while 1I:1:8 stays in front.
TEST_F(ArrayDriveChangeCommandTest, HealListsItsDrivesInTheOrderOfTheNeighbourExchangeSort) {
  UseTopology([](json& t) {
    for (json& drive : t["controllers"][0]["physicalDrives"])
      if (drive["location"] == "1I:1:8" || drive["location"] == "1I:1:9") drive["sizeBlocks"] = 1172112984;
  });
  const std::string before = Text();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 array A heal drives=?", output)) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output,
                                         "Available options are:\n   physicaldrive 1I:1:8\n   physicaldrive 1I:1:12\n"
                                         "   physicaldrive 1I:1:9\n   physicaldrive 2I:1:14\n"))
      << output;
  for (const Sent& s : m_sent) EXPECT_FALSE(s.IsWrite());
  EXPECT_EQ(before, Text());
}

}  // namespace
