// The SSD wear-gauge report as a user meets it: "diag ... ssdrpt=on" and
// "genssdrep" run the built tool on a copy of diag-lab.json and write a zip
// of the text report, the viewer page, its data file and the checksums.
// The archive is read back with python's zipfile, json and html.parser
// (check_diag_report.py); the viewer page is run against its data file
// without a browser (run_wear_gauge_page.js, when node is installed), and
// in headless chromium when that is installed. The simulated controllers
// are only read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

const std::vector<std::string> kWearGaugeMembers = {"TelvarSSDWearGaugeReport.txt", "TelvarSSDWearGaugeReport.htm",
                                                    "TelvarSSDWearGaugeReport.js", "report.checksum"};

// Whether program is on the search path.
bool Installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (!directory.empty() && std::filesystem::exists(directory + "/" + program)) return true;
  }
  return false;
}

// Calls visit for every device object below list, depth first.
void ForEachDevice(const nlohmann::json& list, const std::function<void(const nlohmann::json&)>& visit) {
  if (!list.is_array()) return;
  for (const nlohmann::json& device : list) {
    visit(device);
    if (device.contains("DeviceList")) ForEachDevice(device["DeviceList"], visit);
  }
}

std::string ValueOf(const nlohmann::json& section, const std::string& id) {
  if (!section.is_array()) return "";
  for (const nlohmann::json& entry : section)
    if (entry.value("id", "") == id) return entry.value("value", "");
  return "";
}

class WearGaugeReportProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { Load("diag-lab.json"); }

  void Load(const std::string& topology) {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology);
    m_parsed = nlohmann::json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_parsed);
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ofstream(m_topology) << m_parsed.dump(2);
  }

  int Run(const std::vector<std::string>& words, std::string& output) {
    std::filesystem::remove(m_dir.file("commands.log"));
    Child child(QMVLKCLI_PATH, words,
                {"QMVLK_SIMULATION=" + m_topology, "QMVLK_SIMULATION_LOG=" + m_dir.file("commands.log"), "OZTCLI="}, "",
                m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }
  int Run(const std::string& command, std::string& output) {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
    return Run(words, output);
  }

  nlohmann::json Inspect(const std::string& zip, const std::string& texts = "") {
    Child child("python3", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/check_diag_report.py", zip}, {}, texts);
    const int status = child.Wait();
    EXPECT_EQ(0, status) << child.output();
    return nlohmann::json::parse(child.output(), nullptr, false);
  }

  // Unpacks zip into a directory of its own and returns the directory.
  std::string Unpack(const std::string& zip) {
    const std::string directory = m_dir.file("unpacked");
    std::filesystem::remove_all(directory);
    Child child("python3", {"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", zip,
                            directory});
    EXPECT_EQ(0, child.Wait()) << child.output();
    return directory;
  }

  int BmicWrites() {
    int writes = 0;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      if (cdb.compare(0, 2, "27") == 0) ++writes;
    }
    return writes;
  }

  ScratchDir m_dir;
  std::string m_topology;
  nlohmann::json m_parsed;
};

TEST_F(WearGaugeReportProcessTest, BothCommandsWriteTheWearGaugeArchive) {
  const std::string before = ReadFile(m_topology);
  const struct {
    std::string command;
    std::string file;
  } cases[] = {{"ctrl slot=0 diag file=s.zip ssdrpt=on", "s.zip"}, {"ctrl slot=0 genssdrep file=t.zip", "t.zip"}};
  for (const auto& c : cases) {
    std::string output;
    ASSERT_EQ(0, Run(c.command, output)) << c.command << "\n" << output;
    EXPECT_NE(std::string::npos, output.find("done")) << output;
    const nlohmann::json zip = Inspect(m_dir.file(c.file));
    EXPECT_EQ(kWearGaugeMembers, zip["members"].get<std::vector<std::string>>()) << c.command;
    EXPECT_TRUE(zip["checksumOk"].get<bool>()) << c.command;
    EXPECT_TRUE(zip["wearGaugePrefixed"].get<bool>()) << c.command;

    // The controller, its SATA SSD with its port and wear list, and no
    // rotating drive.
    const nlohmann::json& report = zip["wearGauge"]["TelvarSSDWearGaugeReport"];
    ASSERT_EQ(1u, report["DeviceList"].size()) << report.dump();
    const nlohmann::json& controller = report["DeviceList"][0];
    EXPECT_EQ("ArrayController", controller["deviceType"]);
    EXPECT_EQ("Corvex C400i in Embedded Slot", controller["marketingName"]);
    std::vector<std::string> ssds;
    ForEachDevice(controller["DeviceList"], [&](const nlohmann::json& device) {
      const std::string name = device.value("marketingName", "");
      EXPECT_EQ(std::string::npos, name.find("HDD")) << name;
      if (!device.contains("TelvarSSDWearGauge")) return;
      ssds.push_back(device.value("port", "?") + " " + name);
      EXPECT_FALSE(device["TelvarSSDWearGauge"].empty()) << name;
    });
    ASSERT_FALSE(ssds.empty());
    EXPECT_NE(std::string::npos, ssds[0].find("1I:1:6")) << ssds[0];
    EXPECT_EQ(0u, ssds[0].rfind("1I ", 0)) << ssds[0];

    // The text: the frame with the controller, its SSDs' wear structures
    // and none of the full report's sections.
    const std::string text = zip["wearGaugeText"];
    EXPECT_NE(std::string::npos, text.find("Device Summary:\r\n   Corvex C400i in Embedded Slot\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("Report for Corvex C400i in Embedded Slot\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("1I:1:6")) << text;
    EXPECT_NE(std::string::npos, text.find(" : TelvarSSD Wear Gauge\r\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("Identify Controller")) << text;
    EXPECT_EQ(std::string::npos, text.find("Consolidated Error Report")) << text;

    // The page loads the data file beside it and has the divisions it
    // draws into.
    const nlohmann::json& page = zip["wearGaugePage"];
    EXPECT_EQ(nlohmann::json::array({"TelvarSSDWearGaugeReport.js"}), page["scriptSources"]);
    EXPECT_EQ(nlohmann::json::array({"banner", "TelvarSSDWearGaugeReport"}), page["divisionIds"]);
    EXPECT_EQ(0, BmicWrites()) << c.command;
  }
  EXPECT_EQ(before, ReadFile(m_topology));
}

TEST_F(WearGaugeReportProcessTest, AnyOtherSsdReportValueMakesTheFullReport) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=f.zip ssdrpt=off", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("f.zip"));
  EXPECT_EQ("YRNReport.htm", zip["members"][0]);
  EXPECT_FALSE(zip.contains("wearGauge"));
}

// The totals that a reader of the data file counts: SSDs by their drive
// type and make, as the page is to show them.
std::map<std::string, int> CountedTotals(const nlohmann::json& report) {
  std::map<std::string, int> totals = {{"Total SSDs with Wearout Status", 0}, {"Total Corvex SSDs", 0},
                                       {"Total Non Corvex SSDs", 0},          {"Total SAS SSDs", 0},
                                       {"Total SATA SSDs", 0},                {"Total NVMe SSDs", 0},
                                       {"Total SSDs", 0}};
  for (const nlohmann::json& top : report["DeviceList"]) {
    ForEachDevice(top.value("DeviceList", nlohmann::json::array()), [&](const nlohmann::json& device) {
      if (!device.contains("TelvarSSDWearGauge")) return;
      ++totals["Total SSDs"];
      if (ValueOf(device["TelvarSSDWearGauge"], "Has Smart Trip SSD Wearout") == "TRUE")
        ++totals["Total SSDs with Wearout Status"];
      if (device.value("deviceType", "") == "NonCorvexPhysicalDrive") {
        ++totals["Total Non Corvex SSDs"];
        const std::string kind = ValueOf(device.value("PhysicalDriveInfo", nlohmann::json()), "Interface");
        if (kind == "SAS_SSD") ++totals["Total SAS SSDs"];
        if (kind == "SATA_SSD") ++totals["Total SATA SSDs"];
        if (kind == "NVME") ++totals["Total NVMe SSDs"];
      } else {
        ++totals["Total Corvex SSDs"];
        const bool sas = ValueOf(device.value("PhysicalDriveStatus", nlohmann::json()), "Device Type") == "0x02";
        ++totals[sas ? "Total SAS SSDs" : "Total SATA SSDs"];
      }
    });
  }
  return totals;
}

TEST_F(WearGaugeReportProcessTest, ThePageShowsEverySsdAndTheTotalsOfItsDataFile) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=a.zip ssdrpt=on", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("a.zip"));
  EXPECT_EQ(kWearGaugeMembers, zip["members"].get<std::vector<std::string>>());
  const nlohmann::json& report = zip["wearGauge"]["TelvarSSDWearGaugeReport"];
  const std::map<std::string, int> totals = CountedTotals(report);
  ASSERT_GT(totals.at("Total SSDs"), 0);
  const std::string directory = Unpack(m_dir.file("a.zip"));

  if (!Installed("node")) GTEST_SKIP() << "node is not installed: the page's script is read by html.parser only";
  Child child("node", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/run_wear_gauge_page.js", directory});
  ASSERT_EQ(0, child.Wait()) << child.output();
  const nlohmann::json page = nlohmann::json::parse(child.output());
  EXPECT_EQ(nlohmann::json::array({"TelvarSSD Wear Gauge Report", "Version: 2.40.13.0"}), page["banner"]);
  EXPECT_EQ(ValueOf(report["MetaPropertyList"], "Time Generated"), page["overall"]["Time Generated"]);
  EXPECT_EQ("TelvarSSD Wear Gauge Summary", page["summaryHeading"]);
  for (const auto& total : totals)
    EXPECT_EQ(std::to_string(total.second), page["summary"].value(total.first, "?")) << total.first;

  // 1I:1:6 uses 12.5 % of its rated writes: 87 % remain, with its size,
  // kind and place in the title and its figures in the details.
  const std::string title = "(Usage Remaining: 87%) 960.197124096 GB SATA SSD at Port 1I : Box 1 : Bay 6";
  bool found = false;
  for (const nlohmann::json& details : page["details"]) {
    if (details["heading"] != title) continue;
    found = true;
    EXPECT_EQ("OK", details["rows"]["SSD Wear Status"]);
    EXPECT_EQ("87.50%", details["rows"]["Usage Remaining"]);
    EXPECT_EQ("12.50%", details["rows"]["SSD Utilization"]);
    EXPECT_EQ("Solid State SATA Drive", details["rows"]["Drive Type"]);
    EXPECT_EQ("CVXDDG000006", details["rows"]["Serial Number"]);
    EXPECT_EQ("6", details["rows"]["Bay"]);
  }
  EXPECT_TRUE(found) << page["details"].dump();
  const std::vector<std::string> tree = page["tree"];
  EXPECT_NE(tree.end(), std::find(tree.begin(), tree.end(), title)) << page["tree"].dump();
  EXPECT_NE(tree.end(), std::find(tree.begin(), tree.end(), "Corvex C400i in Embedded Slot")) << page["tree"].dump();

  // Where chromium is installed, the page as a browser draws it.
  if (!Installed("chromium")) return;
  Child browser("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                             "--dump-dom", "file://" + directory + "/TelvarSSDWearGaugeReport.htm"});
  ASSERT_EQ(0, browser.Wait()) << browser.output();
  const std::string dom = browser.output();
  EXPECT_NE(std::string::npos, dom.find("TelvarSSD Wear Gauge Summary")) << dom.substr(0, 2000);
  EXPECT_NE(std::string::npos, dom.find("Total SSDs</td><td>" + std::to_string(totals.at("Total SSDs")) + "</td>"))
      << dom.substr(0, 2000);
}

}  // namespace
