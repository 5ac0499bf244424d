// The values "modify" offers and takes, as a user meets them: the built
// tool on copies of bundled topologies. Every value that "<keyword>=?"
// lists is one the same keyword accepts, and no message shows an
// attribute constant's name. Beside the sweep: the surface scan delay is
// shown in the seconds it was set in, a failed controller read is reported
// as one, and a sanitize answered with an error sense key fails.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ShowsUnwrapped;

// The keywords of "modify", in the order the command compares them.
const char* const kKeywords[] = {
    "drives", "drivetype", "rebuildpriority", "elevatorsort", "degradedperformanceoptimization",
    "inconsistencyrepairpolicy", "waitforcacheroom", "surfaceanalysiseventnotify", "raid1writebuffering",
    "spareactivationmode", "mnpdelay", "queuedepth", "postprompttimeout", "configurationmode", "sepzoning",
    "expandpriority", "rightphys", "replacemissingspares", "parallelsurfacescancount", "surfacescandelay",
    "surfacescanmode", "failpd", "disablepd", "cacheratio", "spares", "led", "logicaldrivelabel", "drivewritecache",
    "number", "raid", "numberparitygroups", "stripesize", "stripsize", "size", "arrayaccelerator", "caching",
    "stoperase", "enableeraseddrive", "erase", "reenable", "nobatterywritecache", "bootcontroller", "bootvolume",
    "readcache", "newarray", "pdrescan", "ldrefresh", "consolidatespace", "writepolicy", "maxlureadcmds",
    "maxluwritecmds", "ssdflintpath", "encryption", "instantsecureerase", "unlockvolumes", "ctrlpasswdstate",
    "fwlock", "sparetype", "lockup", "hbamode", "raidmode", "portmode", "powermode", "clearconfigdata", "latency",
    "volatileencryptionkeys", "volatileencryptionkeyaction", "keymanagerauthentication", "readpdctrlinfo",
    "rebuildmode", "startrebuild",
};

class ModifyValuesProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // The targets of the first controller of a topology: the controller,
  // and its first array, logical drive and physical drive when it has them.
  static std::vector<std::string> Targets(const json& topology) {
    std::vector<std::string> targets;
    for (const json& controller : topology["controllers"]) {
      const std::string self = "ctrl slot=" + std::to_string(controller.value("slot", 0));
      targets.push_back(self);
      if (targets.size() > 1) continue;
      const json arrays = controller.value("arrays", json::array());
      if (!arrays.empty()) {
        targets.push_back(self + " array " + arrays[0].value("id", std::string("A")));
        const json drives = arrays[0].value("logicalDrives", json::array());
        if (!drives.empty()) targets.push_back(self + " ld " + std::to_string(drives[0].value("number", 0) + 1));
      }
      const json physical = controller.value("physicalDrives", json::array());
      if (!physical.empty()) targets.push_back(self + " pd " + physical[0].value("location", std::string()));
    }
    return targets;
  }
};

// The words a "?" listing offers: each option line indented by three
// blanks whose first word is a plain value (ranges, sizes and other forms
// are not words to type back).
std::vector<std::string> ListedWords(const std::string& output) {
  std::vector<std::string> words;
  const std::size_t header = output.find("Available options are:");
  if (header == std::string::npos) return words;
  std::istringstream lines(output.substr(header));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (line.compare(0, 3, "   ") != 0) break;
    std::string word = line.substr(3);
    const std::size_t blank = word.find(' ');
    if (blank != std::string::npos) {
      // "word (current value)" and the like; anything else is no word.
      if (word.compare(blank, 2, " (") != 0) continue;
      word = word.substr(0, blank);
    }
    bool plain = !word.empty();
    for (char c : word) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    if (plain) words.push_back(word);
  }
  return words;
}

// One topology and a share of the keywords: the sweep is cut into such
// slices so that each runs as a test of its own, side by side.
struct SweepSlice {
  const char* topology;
  std::size_t part;
};

constexpr std::size_t kSweepParts = 4;

class ModifyValuesSweepTest : public ModifyValuesProcessTest, public ::testing::WithParamInterface<SweepSlice> {};

TEST_P(ModifyValuesSweepTest, EveryListedValueIsAcceptedAndNoMessageNamesAnAttribute) {
  const char* topologyName = GetParam().topology;
  const std::size_t count = std::size(kKeywords);
  const std::size_t first = count * GetParam().part / kSweepParts;
  const std::size_t end = count * (GetParam().part + 1) / kSweepParts;
  UseTopology(topologyName);
  const json topology = Saved();
  for (const std::string& target : Targets(topology)) {
    for (std::size_t k = first; k < end; ++k) {
      const char* keyword = kKeywords[k];
      UseTopology(topologyName);
      const std::string query = target + " modify " + keyword + "=?";
      const int queried = Run(query);
      EXPECT_EQ(m_output.find("ATTR_"), std::string::npos) << topologyName << ": " << query << "\n" << m_output;
      // A query refused (a target of another kind, a controller without
      // the setting) offers nothing to type back.
      if (queried != 0) continue;
      const std::string listing = m_output;
      for (const std::string& word : ListedWords(listing)) {
        UseTopology(topologyName);
        const std::string line = target + " modify " + keyword + "=" + word + " forced";
        Run(line);
        // The value is taken: the command may still stop for the state of
        // the device (already set, not supported there), never for the
        // value itself.
        EXPECT_EQ(m_output.find("is not a valid option"), std::string::npos)
            << topologyName << ": " << line << "\n" << m_output << "\nlisted:\n" << listing;
        EXPECT_EQ(m_output.find(std::string("Expecting \"") + keyword + "="), std::string::npos)
            << topologyName << ": " << line << "\n" << m_output << "\nlisted:\n" << listing;
        EXPECT_EQ(m_output.find("ATTR_"), std::string::npos) << topologyName << ": " << line << "\n" << m_output;
      }
    }
  }
}

std::vector<SweepSlice> SweepSlices() {
  std::vector<SweepSlice> slices;
  for (const char* topology : {"controller-settings.json", "controller-modes.json", "actions-lab.json",
                               "two-arrays.json", "erase-lab.json"})
    for (std::size_t part = 0; part < kSweepParts; ++part) slices.push_back({topology, part});
  return slices;
}

std::string SliceName(const ::testing::TestParamInfo<SweepSlice>& info) {
  std::string name;
  for (const char* c = info.param.topology; *c != '\0' && *c != '.'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name + "_" + std::to_string(info.param.part);
}

INSTANTIATE_TEST_SUITE_P(Keywords, ModifyValuesSweepTest, ::testing::ValuesIn(SweepSlices()), SliceName);

TEST_F(ModifyValuesProcessTest, RightPhysTakesTheWordsItListsAndNamesItsKeyword) {
  UseTopology("controller-settings.json");
  ASSERT_EQ(0, Run("ctrl slot=0 modify rightphys=?")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "   on")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=0 modify rightphys=on")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=0 modify rightphys=off")) << m_output;
  EXPECT_EQ(1, Run("ctrl slot=0 modify rightphys=maybe")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "\"rightphys=maybe\" is not a valid option")) << m_output;

  UseTopology("two-arrays.json");
  Run("ctrl slot=2 modify rightphys=on");
  EXPECT_EQ(m_output.find("ATTR_"), std::string::npos) << m_output;
}

TEST_F(ModifyValuesProcessTest, SurfaceScanDelayIsShownInTheSecondsItWasSetIn) {
  UseTopology("controller-settings.json");
  ASSERT_EQ(0, Run("ctrl slot=0 modify surfacescanmode=idle surfacescandelay=3")) << m_output;
  ASSERT_EQ(0, Run("ctrl slot=0 show detail")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "Surface Scan Delay: 3 secs")) << m_output;
}

TEST_F(ModifyValuesProcessTest, AFailedPowerModeReadIsReportedAsOne) {
  UseTopology("controller-modes.json", [](json& topology) {
    for (json& controller : topology["controllers"])
      if (controller.value("slot", -1) == 0)
        controller["faults"] = json::array({{{"opcode", "0xEE"}, {"commandStatus", 4}, {"after", 1}}});
  });
  EXPECT_EQ(1, Run("ctrl slot=0 modify powermode=maxperformance forced")) << m_output;
  EXPECT_TRUE(ShowsUnwrapped(m_output, "could not be read")) << m_output;
  EXPECT_EQ(m_output.find("is not a valid option"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("There are no options currently available."), std::string::npos) << m_output;
}

// A drive that answers the sanitize with HARDWARE ERROR was not erased,
// whatever the rest of its sense data holds.
TEST_F(ModifyValuesProcessTest, ASanitizeAnsweredWithAnErrorSenseKeyFails) {
  const std::string line = "ctrl slot=0 pd 1I:1:12 modify erase erasepattern=block unrestricted=off forced";
  UseTopology("erase-lab.json");
  ASSERT_EQ(0, Run(line)) << m_output;
  const std::string clean = m_output;

  UseTopology("erase-lab.json", [](json& topology) {
    for (json& controller : topology["controllers"])
      if (controller.value("slot", -1) == 0)
        controller["faults"] = json::array({{{"scsiOpcode", "0x85"},
                                             {"device", "1I:1:12"},
                                             {"checkCondition", {{"senseKey", 4}, {"asc", "0x44"}, {"ascq", 0}}}}});
  });
  EXPECT_NE(0, Run(line)) << m_output;
  EXPECT_NE(clean, m_output);
}

}  // namespace
