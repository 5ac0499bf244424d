// The advisories of "diag" as a user meets them: the built tool on a copy
// of a state topology writes the report zip, and its advisories are read
// back the way a support engineer's tools read them
// (check_report_advisories.py: xml.dom.minidom, html.parser): under each
// device in its "Errors", in the text report's consolidated error report
// and in the HTML page's, with the icon of each severity. The rules only
// read: no BMIC write goes out and the topology stays as it was. The zip
// written is then checked against its checksum member.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "report/library/report_file_validator.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

typedef std::vector<std::string> Message;  // device named, severity, text

class DiagReportAdvisoriesTest : public ::testing::Test {
 protected:
  void Load(const std::string& topology) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology);
    nlohmann::json parsed = nlohmann::json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(parsed);
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ofstream(m_topology) << parsed.dump(2);
  }

  // Runs the words, expects success, and gives what the report holds.
  nlohmann::json Report(const std::vector<std::string>& words, const std::string& zip) {
    const std::string before = ReadFile(m_topology);
    Child child(QMVLKCLI_PATH, words,
                {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_dir.file("commands.log"), "OZTCLI="},
                "", m_dir.path());
    EXPECT_EQ(0, child.Wait()) << child.output();
    EXPECT_EQ(before, ReadFile(m_topology));
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(0u, nlohmann::json::parse(line).value("cdb", "").rfind("27", 0)) << line;
    Child inspect("python3", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/check_report_advisories.py", m_dir.file(zip)},
                  {}, "");
    EXPECT_EQ(0, inspect.Wait()) << inspect.output();
    return nlohmann::json::parse(inspect.output(), nullptr, false);
  }

  static std::vector<Message> ErrorsOf(const nlohmann::json& report, const std::string& device) {
    for (const nlohmann::json& entry : report["devices"])
      if (entry["name"] == device) return entry["errors"].get<std::vector<Message>>();
    ADD_FAILURE() << "no device " << device;
    return {};
  }

  // The frames agree: every device's own messages come first, in the byte
  // order of their texts; the controller's are the consolidated report,
  // which names the device of each message that is not about the
  // controller, and the HTML rows carry the icon of each severity.
  static void CheckFrames(const nlohmann::json& report, const std::string& controller) {
    for (const nlohmann::json& entry : report["devices"]) {
      const std::vector<Message> errors = entry["errors"].get<std::vector<Message>>();
      std::vector<std::string> own;
      std::size_t i = 0;
      while (i < errors.size() && errors[i][0] == entry["name"]) own.push_back(errors[i++][2]);
      for (; i < errors.size(); ++i) EXPECT_NE(entry["name"], errors[i][0]) << errors[i][2];
      EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << entry["name"];
    }
    const std::vector<Message> all = ErrorsOf(report, controller);
    ASSERT_FALSE(all.empty());
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> rows;
    for (const Message& m : all) {
      lines.push_back("   Controller: " + controller);
      if (m[0] != controller) lines.push_back("       Device: " + m[0]);
      lines.push_back("      Message: " + m[2]);
      const char* icon = m[1] == "Critical"  ? "images/critical12.png"
                         : m[1] == "Warning" ? "images/degraded12.png"
                                             : "images/infostat12.png";
      rows.push_back({icon, m[2]});
    }
    EXPECT_EQ(lines, report["consolidated"].get<std::vector<std::string>>());
    EXPECT_EQ(rows, report["htmlRows"].get<std::vector<std::vector<std::string>>>());
  }

  // Rewrites the zip with python's zipfile: every member but skip, and
  // change's first byte flipped.
  void Rewrite(const std::string& from, const std::string& to, const std::string& skip, const std::string& change) {
    const std::string script =
        "import sys, zipfile\n"
        "src, dst, skip, change = sys.argv[1:5]\n"
        "with zipfile.ZipFile(src) as a, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as b:\n"
        "    for n in a.namelist():\n"
        "        d = a.read(n)\n"
        "        if n == skip: continue\n"
        "        if n == change: d = bytes([d[0] ^ 1]) + d[1:]\n"
        "        b.writestr(n, d)\n";
    Child child("python3", {"-c", script, from, to, skip, change}, {}, "");
    ASSERT_EQ(0, child.Wait()) << child.output();
  }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_F(DiagReportAdvisoriesTest, LogicalDriveStatesAndTheStoredReport) {
  Load("logical-drive-states.json");
  const nlohmann::json report = Report({"ctrl", "slot=0", "diag", "file=l.zip"}, "l.zip");
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ((std::vector<Message>{{"Logical Drive 1", "Warning",
                                   "Logical drive status: The array controller is rebuilding this logical drive"}}),
            ErrorsOf(report, "Logical Drive 1"));
  EXPECT_EQ((std::vector<Message>{{"Logical Drive 2", "Warning",
                                   "Logical drive status: The current array controller is performing capacity "
                                   "expansion, extension, or migration on this logical drive."}}),
            ErrorsOf(report, "Logical Drive 2"));
  // An array holds its own messages, then those of its logical drives.
  const std::vector<Message> arrayF = ErrorsOf(report, "SAS Array F");
  ASSERT_FALSE(arrayF.empty());
  EXPECT_EQ("Array status: This is the primary array in a split mirror backup set. Some operations on this array are "
            "not allowed",
            arrayF[0][2]);
  CheckFrames(report, "Corvex C400i in Embedded Slot");

  // The stored report is valid; a member changed, or the checksum member
  // removed, is found out.
  const std::string zip = m_dir.file("l.zip");
  VLKSDL::ReportFileStatus status = VLKSDL::ValidateReportFile(zip);
  EXPECT_EQ(0, status.m_status);
  EXPECT_EQ("Report File is valid.", status.m_message);
  EXPECT_TRUE(status.m_flag);
  Rewrite(zip, m_dir.file("changed.zip"), "", "YRNReport.txt");
  status = VLKSDL::ValidateReportFile(m_dir.file("changed.zip"));
  EXPECT_EQ(3, status.m_status);
  EXPECT_FALSE(status.m_flag);
  Rewrite(zip, m_dir.file("unlisted.zip"), "report.checksum", "");
  EXPECT_EQ(4, VLKSDL::ValidateReportFile(m_dir.file("unlisted.zip")).m_status);
  EXPECT_EQ(2, VLKSDL::ValidateReportFile(m_topology).m_status);
}

TEST_F(DiagReportAdvisoriesTest, PhysicalDriveStates) {
  Load("physical-drive-states.json");
  const nlohmann::json report = Report({"ctrl", "slot=2", "diag", "file=p.zip"}, "p.zip");
  ASSERT_TRUE(report.is_object());
  const struct {
    const char* drive;
    Message message;
  } cases[] = {
      // Failed by predictive spare activation: the report shows no drive
      // status, so this message is the only word of its failure.
      {"Physical Drive (1.2 TB SAS HDD) 1I:1:7", {"", "Critical", "The physical drive has failed."}},
      {"Physical Drive (1.2 TB SAS HDD) 1I:1:6",
       {"", "Warning", "Physical drive status: Predictive failure. This physical drive is predicted to fail soon."}},
      {"Physical Drive (800 GB SAS SSD) 1I:1:8",
       {"", "Warning", "Drive Offline due to Erase Operation: The physical drive is offline and currently being erased."}},
      {"Physical Drive (1.2 TB SAS HDD) 1I:1:11",
       {"", "Warning", "Drive Offline due to Erase Operation: The physical drive is offline and currently being erased."}},
      {"Physical Drive (800 GB SAS SSD) 1I:1:3",
       {"", "Info",
        "SSD has less than an estimated 56 days before it reaches the maximum usage limit for writes (wearout) and "
        "should be replaced as soon as possible."}},
      {"Physical Drive (480 GB SATA SSD) 1I:1:4",
       {"", "Info",
        "SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days before it "
        "reaches the maximum usage limit and should be replaced as soon as possible."}},
      {"Physical Drive (1.2 TB SAS HDD) 1I:1:10",
       {"", "Warning", "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path."}},
  };
  for (const auto& c : cases) {
    Message expected = c.message;
    expected[0] = c.drive;
    EXPECT_EQ(std::vector<Message>{expected}, ErrorsOf(report, c.drive)) << c.drive;
  }
  CheckFrames(report, "Corvex C400i in slot 2");
}

TEST_F(DiagReportAdvisoriesTest, DiagLabsFailedLogicalDrive) {
  Load("diag-lab.json");
  const nlohmann::json report = Report({"ctrl", "slot=0", "diag", "file=d.zip"}, "d.zip");
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ((std::vector<Message>{{"Logical Drive 3", "Critical",
                                   "Logical drive status: This logical drive has failed and cannot be used. All data "
                                   "on this logical drive has been lost."}}),
            ErrorsOf(report, "Logical Drive 3"));
  CheckFrames(report, "Corvex C400i in Embedded Slot");
  EXPECT_EQ(0, VLKSDL::ValidateReportFile(m_dir.file("d.zip")).m_status);
}

}  // namespace
