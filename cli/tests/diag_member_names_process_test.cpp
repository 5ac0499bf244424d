// The names of a report's controller members as a user meets them: the
// built tool on a copy of diag-lab where two controllers answer no
// identify, so neither their slots nor their serial numbers are known.
// Each controller still keeps its own lock-up dump, serial log and
// base-code log, no two members of an archive share a name, and a
// controller is named the same way in all of its members.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/tests/diag_topology_fixture.h"

namespace {

class DiagMemberNamesProcessTest : public DiagTopologyTest {
 protected:
  // Controllers 0 and 1 keep lock-up dumps (300 and 200 bytes); those
  // named in failing refuse every identify after the first after ones.
  void KeepDumpsAndFailIdentifies(const std::vector<int>& failing, int after) {
    m_parsed["controllers"][1]["information"]["debugLog"] = {{"length", 200}, {"fill", "C800e lock-up record"}};
    for (int controller : failing)
      m_parsed["controllers"][controller]["faults"] =
          nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", after}}});
    Save();
  }

  static std::vector<std::string> Starting(const nlohmann::json& zip, const std::string& prefix) {
    std::vector<std::string> names;
    for (const std::string& name : zip["members"].get<std::vector<std::string>>())
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    return names;
  }

  static void ExpectDistinct(const std::vector<std::string>& names) {
    EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size()) << testing::PrintToString(names);
  }
};

TEST_F(DiagMemberNamesProcessTest, ControllersNothingTellsApartKeepEachDump) {
  KeepDumpsAndFailIdentifies({0, 1}, 0);
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=r.zip", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Generating diagnostic report...done")) << output;
  const nlohmann::json zip = Inspect(m_dir.file("r.zip"));
  ExpectDistinct(zip["members"].get<std::vector<std::string>>());
  const std::vector<std::string> dumps = Starting(zip, "LockupDetails_");
  ASSERT_EQ(2u, dumps.size()) << zip["members"].dump();
  std::multiset<std::size_t> sizes;
  for (const std::string& dump : dumps) sizes.insert(zip["sizes"][dump].get<std::size_t>());
  EXPECT_EQ((std::multiset<std::size_t>{200, 300}), sizes);
  // The first has no name part; the second is told apart by its position
  // in the report.
  EXPECT_EQ(1, std::count(dumps.begin(), dumps.end(), "LockupDetails_.bin")) << zip["members"].dump();
  EXPECT_EQ(1u, Starting(zip, "LockupDetails_ctrl_").size()) << zip["members"].dump();
  EXPECT_TRUE(zip["checksumOk"].get<bool>());
  // The report's own validator takes it.
  qmvlk_test::Child validator(QMVLK_VALIDATE_REPORT_PATH, {m_dir.file("r.zip")});
  EXPECT_EQ(0, validator.Wait()) << validator.output();
}

TEST_F(DiagMemberNamesProcessTest, ControllersNothingTellsApartKeepEachLog) {
  KeepDumpsAndFailIdentifies({0, 1}, 0);
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=l.zip logs=on", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("l.zip"));
  ExpectDistinct(zip["members"].get<std::vector<std::string>>());
  // Every controller's console text, the two read blind among them.
  EXPECT_EQ(4u, Starting(zip, "serial_log_").size()) << zip["members"].dump();
  EXPECT_EQ(2u, Starting(zip, "basecode_log_").size()) << zip["members"].dump();
  // The two read blind: the first without a name part, the second by its
  // position; the console lines taken off the first controller are in its
  // log.
  const std::vector<std::string> unnamed = Starting(zip, "serial_log_.txt");
  ASSERT_EQ(1u, unnamed.size()) << zip["members"].dump();
  EXPECT_EQ(1u, Starting(zip, "serial_log_ctrl_").size()) << zip["members"].dump();
  bool lines = zip["sizes"][unnamed[0]].get<std::size_t>() > 0;
  for (const std::string& name : Starting(zip, "serial_log_ctrl_"))
    lines = lines || zip["sizes"][name].get<std::size_t>() > 0;
  EXPECT_TRUE(lines) << zip.dump();
}

// A controller that answers its first identify and then no more: the
// report's refreshes read it again, so the walk finds it without its
// slot, and the report names it so in its records and its dump alike.
TEST_F(DiagMemberNamesProcessTest, AControllerHasOneNameInItsReport) {
  KeepDumpsAndFailIdentifies({0}, 1);
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=o.zip", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("o.zip"));
  const std::vector<std::string> members = zip["members"].get<std::vector<std::string>>();
  ExpectDistinct(members);
  ASSERT_FALSE(zip["devices"].empty()) << zip.dump();
  const std::string name = zip["devices"][0]["marketingName"];
  const std::vector<std::string> dumps = Starting(zip, "LockupDetails_");
  ASSERT_EQ(1u, dumps.size()) << zip["members"].dump();
  // The walk's refresh found no slot: the walk's name, and the dump's.
  EXPECT_EQ("Corvex C400i in Unknown Slot", name);
  EXPECT_EQ("LockupDetails_.bin", dumps[0]) << name;
}

}  // namespace
