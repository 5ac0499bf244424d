// Joining the two halves of a split mirror that hold two logical drives
// each, as a user meets it: the built tool in the offline environment
// (the only one that joins) on a copy of join-lab.json, the saved topology
// read back. A join refused after its first pair says which logical drive
// was joined and which was left, and the saved topology is that state.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

class JoinArrayProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Runs line offline; its exit status, the output in m_output.
  int RunOffline(const std::string& line) {
    return qmvlk_test::RunTool(qmvlk_test::CommandWords(line), m_topology, m_dir, m_output, "", {"OZTCLI=TRUE"});
  }

  // Each saved array as "id: drives | logical drives", each logical drive
  // as number/level, "@" its first block where the file names one (one
  // without lies right behind the one before it, where the loader places
  // it), and, while it is a split half, "~" its partner's number.
  std::vector<std::string> Layout() const {
    std::vector<std::string> layout;
    const json saved = Saved();
    for (const json& array : saved["controllers"][0]["arrays"]) {
      std::ostringstream line;
      line << array["id"].get<std::string>() << ":";
      for (const json& drive : array["dataDrives"]) line << " " << drive.get<std::string>();
      line << " |";
      for (const json& drive : array["logicalDrives"]) {
        line << " " << drive["number"].get<int>() << "/" << drive["raidLevel"].get<std::string>();
        if (drive.contains("dataOffset")) line << "@" << drive["dataOffset"].get<std::uint64_t>();
        const json details = drive.value("details", json::object());
        if (details.contains("otherVolume")) line << "~" << details["otherVolume"].get<int>();
      }
      layout.push_back(line.str());
    }
    return layout;
  }
};

TEST_F(JoinArrayProcessTest, AJoinEndsAsOneMirrorOrSaysWhichLogicalDriveWasJoined) {
  const struct {
    const char* name;
    json faults;
    int status;
    const char* told;  // the partial state the error tells, or null
    std::vector<std::string> layout;
  } cases[] = {
      // The partner's drives survive: B takes A's drives behind its own.
      {"every pair joined", json::array(), 0, nullptr,
       {"B: 1I:1:3 1I:1:4 1I:1:1 1I:1:2 | 2/1+0 3/1+0"}},
      // The first pair is joined (logical drive 0 went into 2), the
      // second is left as two halves, each where it was.
      {"the second join refused", json::array({{{"opcode", "0x5E"}, {"commandStatus", 4}, {"after", 1}}}), 1,
       "logicaldrive 1 and logicaldrive 3 were joined; logicaldrive 2 and logicaldrive 4 were left as they were.",
       {"A: 1I:1:1 1I:1:2 | 1/0@524288000~3", "B: 1I:1:3 1I:1:4 | 2/0 3/0~1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseTopology("join-lab.json", [&](json& topology) { Controller(topology)["faults"] = c.faults; });
    EXPECT_EQ(c.status, RunOffline("ctrl slot=0 array A splitmirror action=remirror forced")) << m_output;
    if (c.told != nullptr) {
      EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, std::string("the configuration. ") + c.told)) << m_output;
    } else {
      EXPECT_EQ(std::string::npos, m_output.find("Error")) << m_output;
    }
    EXPECT_EQ(c.layout, Layout()) << Text();
  }
}

}  // namespace
