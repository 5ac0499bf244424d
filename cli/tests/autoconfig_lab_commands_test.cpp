// The create and spare commands on the auto-configuration lab as a user
// meets them: the built tool on a copy of autoconfig-lab.json (array A,
// RAID 1 over two 900 GB drives with a 900 GB spare; unassigned SAS
// drives of two sizes and SATA drives, one of them exposed to the host).
// Each command either changes the saved topology as stated or is refused
// with its message, exit 1 and the saved topology byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

const json& ArrayOf(const json& saved, const std::string& id) {
  for (const json& array : saved["controllers"][0]["arrays"])
    if (array.value("id", "") == id) return array;
  static const json none;
  return none;
}

std::vector<std::string> Texts(const json& list) {
  std::vector<std::string> texts;
  if (list.is_array())
    for (const json& entry : list) texts.push_back(entry.get<std::string>());
  return texts;
}

using Strings = std::vector<std::string>;

struct Case {
  const char* name;
  const char* command;
  int exitCode;
  const char* shows;  // a text the output holds (line breaks of the wrapping aside)
  // Checks the saved topology; none means it must be byte-identical.
  std::function<void(const json&)> saved;
};

class AutoconfigLabCommandsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    m_topology = m_dir.file("topology.json");
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/autoconfig-lab.json");
    json parsed = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(parsed);
    std::ofstream(m_topology) << parsed.dump(2);
  }

  int Run(const std::string& command, std::string& output) {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
    Child child(QMVLKCLI_PATH, words, {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="}, "", m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_P(AutoconfigLabCommandsTest, ChangesTheSavedTopologyOrRefusesWithNothingChanged) {
  const Case& c = GetParam();
  const std::string before = qmvlk_test::ReadFile(m_topology);
  std::string output;
  EXPECT_EQ(c.exitCode, Run(c.command, output)) << output;
  if (*c.shows != '\0') {
    EXPECT_NE(qmvlk_test::Unwrapped(output).find(qmvlk_test::Unwrapped(c.shows)), std::string::npos) << output;
  }
  const std::string after = qmvlk_test::ReadFile(m_topology);
  if (!c.saved) {
    EXPECT_EQ(before, after) << output;
    return;
  }
  c.saved(json::parse(after));
}

const Case kCases[] = {
    {"NewMirrorOfTheWholeDrives", "ctrl slot=0 create type=logicaldrive drives=1I:1:8,1I:1:9 raid=1 size=max", 0, "",
     [](const json& saved) {
       const json& array = ArrayOf(saved, "B");
       EXPECT_EQ((Strings{"1I:1:8", "1I:1:9"}), Texts(array["dataDrives"]));
       ASSERT_EQ(1u, array["logicalDrives"].size());
       EXPECT_EQ("1", array["logicalDrives"][0].value("raidLevel", ""));
       // The whole 600 GB of each drive, less the controller's reserve.
       EXPECT_GT(array["logicalDrives"][0].value("sizeBlocks", 0ULL), 1150000000ULL);
     }},
    {"SecondDriveOnArrayA", "ctrl slot=0 array a create type=logicaldrive raid=0 size=1024", 0, "",
     [](const json& saved) {
       const json& drives = ArrayOf(saved, "A")["logicalDrives"];
       ASSERT_EQ(2u, drives.size());
       EXPECT_EQ("0", drives[1].value("raidLevel", ""));
       // 1024 MB in the whole cylinders of 255 heads of 32 sectors.
       EXPECT_EQ(257ULL * 8160, drives[1].value("sizeBlocks", 0ULL));
       // Behind the first drive, at block 1000000000 of each drive: where the
       // loader places a drive without an offset of its own.
       EXPECT_EQ(1000000000ULL, drives[1].value("dataOffset", 1000000000ULL));
       EXPECT_FALSE(drives[0].contains("dataOffset"));
       EXPECT_TRUE(ArrayOf(saved, "B").is_null());
     }},
    {"MixedInterfaces", "ctrl slot=0 create type=logicaldrive drives=1I:1:8,1I:2:1", 1, "drives of differing types",
     nullptr},
    {"MixedInterfacesForced", "ctrl slot=0 create type=logicaldrive drives=1I:1:8,1I:2:1 forced", 1,
     "drives of differing types", nullptr},
    // The size is taken in whole MB: 100.7 is 100, in whole cylinders.
    {"FractionalSize", "ctrl slot=0 create type=logicaldrive drives=1I:1:8,1I:1:9 raid=1 size=100.7", 0, "",
     [](const json& saved) {
       const json& drives = ArrayOf(saved, "B")["logicalDrives"];
       ASSERT_EQ(1u, drives.size());
       EXPECT_EQ(25ULL * 8160, drives[0].value("sizeBlocks", 0ULL));
     }},
    // Every unassigned drive, 1I:2:2 exposed to the host among them: the
    // question is not asked on a command line, so only "forced" creates.
    {"RaidZeroPerDriveAsksFirst", "ctrl slot=0 create type=arrayr0 drives=allunassigned", 1,
     "you must use the \"forced\" flag", nullptr},
    {"RaidZeroPerDrive", "ctrl slot=0 create type=arrayr0 drives=allunassigned forced", 0, "",
     [](const json& saved) {
       const json& arrays = saved["controllers"][0]["arrays"];
       ASSERT_EQ(9u, arrays.size());
       const Strings expected = {"1I:1:5", "1I:1:6", "1I:1:7", "1I:1:8", "1I:1:9", "1I:1:10", "1I:2:1", "1I:2:2"};
       for (std::size_t i = 0; i < expected.size(); ++i) {
         const json& array = arrays[i + 1];
         EXPECT_EQ(Strings{expected[i]}, Texts(array["dataDrives"]));
         ASSERT_EQ(1u, array["logicalDrives"].size());
         EXPECT_EQ("0", array["logicalDrives"][0].value("raidLevel", ""));
       }
       // The spare stays array A's.
       EXPECT_EQ(Strings{"1I:1:3"}, Texts(ArrayOf(saved, "A")["spares"]));
     }},
    // An address that names no drive refuses the whole list: 1I:1:8 is not
    // made an array alone.
    {"RaidZeroWithAnAddressOfNoDrive", "ctrl slot=0 create type=arrayr0 drives=1I:1:8,1I:1:99", 1,
     "Error: Cannot create array. Cannot add physical drive 1I:1:99\n", nullptr},
    // A 600 GB drive cannot stand in for a 900 GB data drive: the spare
    // operation does not offer it.
    {"SmallerSpare", "ctrl slot=0 array a modify spares=1I:1:10", 1, "Invalid parameters. 1I:1:10", nullptr},
    {"NoSpares", "ctrl slot=0 array a modify spares=none", 0, "",
     [](const json& saved) {
       const json& array = ArrayOf(saved, "A");
       EXPECT_TRUE(Texts(array["spares"]).empty());
       EXPECT_TRUE(Texts(array["logicalDrives"][0].value("spareMap", json::array())).empty());
       EXPECT_EQ((Strings{"1I:1:1", "1I:1:2"}), Texts(array["dataDrives"]));
     }},
    {"AutoReplaceAsksFirst", "ctrl slot=0 array a modify sparetype=autoreplace", 1,
     "you must use the \"forced\" flag", nullptr},
    {"AutoReplace", "ctrl slot=0 array a modify sparetype=autoreplace forced", 0, "",
     [](const json& saved) {
       const json& array = ArrayOf(saved, "A");
       EXPECT_EQ("roaming", array.value("spareType", ""));
       EXPECT_EQ(Strings{"1I:1:3"}, Texts(array["spares"]));
       // Its logical drive reports them roaming: by its own map, or by
       // taking the array's.
       const json& drive = array["logicalDrives"][0];
       EXPECT_TRUE(drive.contains("spareMap") ? drive.value("roamingSpares", false)
                                              : array.value("spareType", "") == "roaming");
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, AutoconfigLabCommandsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
