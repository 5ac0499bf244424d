// The autoconfig-lab topology as a user meets it: the built tool on a copy
// shows controller slot 0 with array A, its logical drive and 900 GB
// spare, and the unassigned drives the auto-configuration and create
// commands work on, in bay order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

TEST(AutoconfigLabTest, ShowConfigListsTheArrayItsSpareAndTheUnassignedDrives) {
  ScratchDir dir;
  const std::string topology = dir.file("topology.json");
  {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/autoconfig-lab.json");
    json parsed = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(parsed);
    std::ofstream(topology) << parsed.dump(2);
  }
  Child child(QMVLKCLI_PATH, {"ctrl", "slot=0", "show", "config"}, {"QMVLK_SIMULATION=" + topology}, "", dir.path());
  ASSERT_EQ(child.Wait(), 0) << child.output();
  const std::string output = child.output();
  // Each line in this order, below one another.
  const std::vector<std::string> lines = {
      "array A (SAS, Unused Space:",
      "logicaldrive 1 (476.8 GB, RAID 1, OK)",
      "physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 900.0 GB, OK)",
      "physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 900.0 GB, OK)",
      "physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 900.0 GB, OK, spare)",
      "unassigned",
      "physicaldrive 1I:1:5 (port 1I:box 1:bay 5, SAS, 300 GB, OK)",
      "physicaldrive 1I:1:6 (port 1I:box 1:bay 6, SAS, 300 GB, OK)",
      "physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, 600.0 GB, OK)",
      "physicaldrive 1I:1:8 (port 1I:box 1:bay 8, SAS, 600.0 GB, OK)",
      "physicaldrive 1I:1:9 (port 1I:box 1:bay 9, SAS, 600.0 GB, OK)",
      "physicaldrive 1I:1:10 (port 1I:box 1:bay 10, SAS, 600.0 GB, OK)",
      "physicaldrive 1I:2:1 (port 1I:box 2:bay 1, SATA, 480.1 GB, OK)",
      "physicaldrive 1I:2:2 (port 1I:box 2:bay 2, SATA, 480.1 GB, OK)",
  };
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = output.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << output;
    at = found + line.size();
  }
  EXPECT_EQ(output.find("physicaldrive 1I:1:4"), std::string::npos) << "bay 4 is empty";
}

}  // namespace
