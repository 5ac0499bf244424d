// The SSD wear-gauge report as a user meets it: "diag ... ssdrpt=on" and
// "genssdrep" run the built tool on a copy of diag-lab.json and write a zip
// of the text report, the viewer page, its data file and the checksums.
// The archive is read back with python's zipfile, json and html.parser
// (check_diag_report.py); the viewer page is run against its data file
// without a browser (run_wear_gauge_page.js, under node), and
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
#include "cli/tests/diag_topology_fixture.h"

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

// The viewer page's script runs under node; scripts/setup.sh installs it.
constexpr char kNodeMissing[] = "node is not installed (Debian package nodejs): the viewer page's script cannot run";

// Calls visit for every device object below list, depth first.
void ForEachDevice(const nlohmann::json& list, const std::function<void(const nlohmann::json&)>& visit) {
  if (!list.is_array()) return;
  for (const nlohmann::json& device : list) {
    visit(device);
    if (device.contains("DeviceList")) ForEachDevice(device["DeviceList"], visit);
  }
}

// The labels of a table's rows, in the page's order of keys.
std::vector<std::string> Labels(const nlohmann::json& rows) {
  std::vector<std::string> labels;
  for (const auto& row : rows.items()) labels.push_back(row.key());
  return labels;
}

std::string ValueOf(const nlohmann::json& section, const std::string& id) {
  if (!section.is_array()) return "";
  for (const nlohmann::json& entry : section)
    if (entry.value("id", "") == id) return entry.value("value", "");
  return "";
}

class WearGaugeReportProcessTest : public DiagTopologyTest {
 protected:
  // Unpacks zip into a directory of its own and returns the directory.
  std::string Unpack(const std::string& zip) {
    const std::string directory = m_dir.file("unpacked");
    std::filesystem::remove_all(directory);
    Child child("python3", {"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", zip,
                            directory});
    EXPECT_EQ(0, child.Wait()) << child.output();
    return directory;
  }

  // The unpacked archive of a fresh report of slot 0, for the page to run
  // on; empty, with the failure recorded, where node is missing or the
  // report could not be made.
  std::string PageDirectory() {
    if (!Installed("node")) {
      ADD_FAILURE() << kNodeMissing;
      return "";
    }
    std::string output;
    if (Run("ctrl slot=0 genssdrep file=t.zip", output) != 0) {
      ADD_FAILURE() << output;
      return "";
    }
    return Unpack(m_dir.file("t.zip"));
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
    EXPECT_TRUE(page["crLf"].get<bool>());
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
  // The lab's nvme controller has no drive below it: its namespace is no
  // storage volume of the platform, so no NVMe SSD is counted and the
  // adapter brings no SSD into the report.
  EXPECT_EQ(0, totals.at("Total NVMe SSDs"));
  for (const nlohmann::json& top : report["DeviceList"])
    EXPECT_NE("Corvex N200", top.value("marketingName", "")) << top.dump();
  const std::string directory = Unpack(m_dir.file("a.zip"));

  ASSERT_TRUE(Installed("node")) << kNodeMissing;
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

// A data file for the page: one controller of each make with the SSDs
// below it as (deviceType, marketingName, wear list, drive list) and the
// information items.
std::string DataFile(const nlohmann::json& devices) {
  nlohmann::json report = {{"MetaPropertyList", {{{"id", "YRN Version"}, {"value", "9.9 <beta>"}},
                                                 {{"id", "Time Generated"}, {"value", "today & now"}}}},
                           {"DeviceList", devices}};
  return "var TelvarSSDWearGaugeReportJSON = " + nlohmann::json({{"TelvarSSDWearGaugeReport", report}}).dump(1);
}

nlohmann::json List(const std::vector<std::pair<std::string, std::string>>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& entry : entries) list.push_back({{"id", entry.first}, {"value", entry.second}});
  return list;
}

// What the page shows, run under node on a data file of the one
// controller given, written into the unpacked archive's directory; a
// discarded value when the page did not run.
// A drive "d" whose wear gauge reads OK, with the status list given.
nlohmann::json GaugedDrive(const nlohmann::json& status) {
  return {{"deviceType", "PhysicalDrive"},
          {"id", "d"},
          {"marketingName", "d"},
          {"TelvarSSDWearGauge", List({{"Status", "OK"}, {"Supported", "TRUE"}})},
          {"PhysicalDriveStatus", status}};
}

// A controller "C1" holding drives.
nlohmann::json ControllerOf(const nlohmann::json& drives) {
  return {{"deviceType", "ArrayController"}, {"id", "C1"}, {"marketingName", "C1"}, {"DeviceList", drives}};
}

nlohmann::json PageOf(const std::string& directory, const nlohmann::json& controller) {
  std::ofstream(directory + "/TelvarSSDWearGaugeReport.js") << DataFile(nlohmann::json::array({controller}));
  Child child("node", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/run_wear_gauge_page.js", directory});
  const int status = child.Wait();
  EXPECT_EQ(0, status) << child.output();
  if (status != 0) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(child.output(), nullptr, false);
}

TEST_F(WearGaugeReportProcessTest, ThePageDerivesStatusUsageAndSizeOfEachSsd) {
  const std::string directory = PageDirectory();
  ASSERT_FALSE(directory.empty());

  const auto drive = [](const std::string& blocks, const std::string& bay) {
    return List({{"Total Blocks", blocks}, {"Device Type", "0x01"}, {"Physical Port", "1I"}, {"Physical Box", "0x01"},
                 {"Physical Bay", bay}, {"Drive Serial Number", "S<" + bay + ">"}});
  };
  const nlohmann::json corvex = {
      {"deviceType", "ArrayController"},
      {"id", "C1"},
      {"marketingName", "Corvex <C1> & co"},
      {"DeviceList",
       {{{"deviceType", "PhysicalDrive"}, {"id", "a"}, {"marketingName", "a"},
         {"TelvarSSDWearGauge", List({{"Status", "OK"}, {"Supported", "TRUE"}})},
         {"PhysicalDriveStatus", drive("1953525168", "1")}},
        {{"deviceType", "PhysicalDrive"}, {"id", "b"}, {"marketingName", "b"},
         {"TelvarSSDWearGauge", List({{"Status", "FAILED"}, {"Supported", "TRUE"}, {"Log Full", "TRUE"},
                                      {"Utilization", "50"}})},
         {"PhysicalDriveStatus", drive("2000000", "2")}},
        {{"deviceType", "PhysicalDrive"}, {"id", "c"}, {"marketingName", "c"},
         {"TelvarSSDWearGauge", List({{"Status", "REBUILDING"}, {"Supported", "TRUE"}, {"Utilization", "20"},
                                      {"Has 56 Day Warning", "TRUE"}})},
         {"PhysicalDriveStatus", drive("4110000", "3")}},
        {{"deviceType", "PhysicalDrive"}, {"id", "d"}, {"marketingName", "d"},
         {"TelvarSSDWearGauge", List({{"Status", "OK"}, {"Supported", "TRUE"}, {"Utilization", "96.5"},
                                      {"Has Utilization Warning", "5PERCENT"}})},
         {"PhysicalDriveStatus", drive("117210240", "4")}},
        {{"deviceType", "PhysicalDrive"}, {"id", "e"}, {"marketingName", "e"},
         {"TelvarSSDWearGauge", List({{"Status", "OK"}, {"Supported", "TRUE"}, {"Utilization", "101"}})},
         {"PhysicalDriveStatus", drive("12", "5")}}}}};
  const nlohmann::json adapter = {
      {"deviceType", "HBA"},
      {"id", "H1"},
      {"marketingName", "Adapter H1"},
      {"DeviceList",
       {{{"deviceType", "NonCorvexPhysicalDrive"}, {"id", "n"}, {"marketingName", "Solid State NVMe Drive <n>"},
         {"TelvarSSDWearGauge", List({{"Status", "OK"}, {"Supported", "TRUE"}, {"Utilization", "10"}})},
         {"PhysicalDriveInfo", List({{"Interface", "NVME"}})}}}}};
  std::ofstream(directory + "/TelvarSSDWearGaugeReport.js") << DataFile({corvex, adapter});

  Child child("node", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/run_wear_gauge_page.js", directory, "Status",
                       "Wear", "All"});
  ASSERT_EQ(0, child.Wait()) << child.output();
  const nlohmann::json page = nlohmann::json::parse(child.output());
  EXPECT_EQ(nlohmann::json::array({"TelvarSSD Wear Gauge Report", "Version: 9.9 <beta>"}), page["banner"]);
  // b failed (its full log does not lower it), c warning (its 56-day note
  // is not counted as informational), d informational.
  EXPECT_EQ(nlohmann::json({{"failed", 1}, {"warning", 1}, {"informational", 1}}), page["counts"]);
  // The overall panel shows its two values alone.
  EXPECT_EQ((std::vector<std::string>{"Diagnostic Module Version", "Time Generated"}), Labels(page["overall"]));
  const nlohmann::json& summary = page["summary"];
  EXPECT_EQ("5", summary["Total Corvex SSDs"]);
  EXPECT_EQ("1", summary["Total Non Corvex SSDs"]);
  EXPECT_EQ("1", summary["Total NVMe SSDs"]);
  EXPECT_EQ("5", summary["Total SATA SSDs"]);
  EXPECT_EQ("6", summary["Total SSDs"]);
  EXPECT_NE(std::string::npos, page["summaryText"].get<std::string>().find(
                                   "SSDs with Less Than an Estimated 56 Days of Life Remaining"));

  // Grouped by status, sorted by wear: unknown usage (a, e) last within
  // its group; fixed and computed sizes; the usage rounded down from 5 %.
  const std::vector<std::string> expected = {
      "-", "Failed Status", "(Usage Remaining: 50%) 1.024 GB SATA SSD at Port 1I : Box 1 : Bay 2",
      "-", "Warning Status", "(Usage Remaining: 80%) 2.1 GB SATA SSD at Port 1I : Box 1 : Bay 3",
      "-", "Informational Status", "(Usage Remaining: 3.50%) 60 GB SATA SSD at Port 1I : Box 1 : Bay 4",
      "-", "OK Status", "(Usage Remaining: 90%)  Solid State NVMe Drive <n>", "1 TB SATA SSD at Port 1I : Box 1 : Bay 1",
      "0.006144 MB SATA SSD at Port 1I : Box 1 : Bay 5"};
  EXPECT_EQ(expected, page["tree"].get<std::vector<std::string>>()) << page["tree"].dump();

  // Texts of the data file are text in the page, never markup.
  for (const nlohmann::json& details : page["details"]) {
    const std::string markup = details["markup"];
    EXPECT_EQ(std::string::npos, markup.find("<n>")) << markup;
    EXPECT_EQ(std::string::npos, markup.find("S<")) << markup;
  }
  // The reader's text drops tags: the name survives only as text.
  EXPECT_NE(std::string::npos, page["summaryText"].get<std::string>().find("Corvex <C1> & co")) << page["summaryText"];
}

TEST_F(WearGaugeReportProcessTest, APageWithoutSsdsShowsZeroTotals) {
  const std::string directory = PageDirectory();
  ASSERT_FALSE(directory.empty());
  std::ofstream(directory + "/TelvarSSDWearGaugeReport.js") << DataFile(nlohmann::json::array());
  Child child("node", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/run_wear_gauge_page.js", directory});
  ASSERT_EQ(0, child.Wait()) << child.output();
  const nlohmann::json page = nlohmann::json::parse(child.output());
  for (const char* total : {"Total SSDs with Wearout Status", "Total Corvex SSDs", "Total Non Corvex SSDs",
                            "Total SAS SSDs", "Total SATA SSDs", "Total NVMe SSDs", "Total SSDs"})
    EXPECT_EQ("0", page["summary"].value(total, "?")) << total;
  EXPECT_TRUE(page["tree"].empty()) << page["tree"].dump();
}

// The usage bar's fill: red for a failed SSD with a wearout trip, yellow
// for another with one, blue at 5 % usage left or 56 days or fewer (an
// empty count of days reads as 0), green otherwise.
TEST_F(WearGaugeReportProcessTest, TheUsageBarsColourEachSsdByItsWearAndDaysLeft) {
  const std::string directory = PageDirectory();
  ASSERT_FALSE(directory.empty());
  const struct {
    std::vector<std::pair<std::string, std::string>> wear;
    const char* colour;
  } kCases[] = {
      {{{"Status", "FAILED"}, {"Has Smart Trip SSD Wearout", "TRUE"}}, "#CE0000"},
      {{{"Status", "OK"}, {"Has Smart Trip SSD Wearout", "TRUE"}}, "#FFD600"},
      {{{"Status", "OK"}, {"Utilization", "95"}}, "#258DED"},
      {{{"Status", "OK"}, {"Utilization", "10"}, {"Remaining Days Until Wearout", "56"}}, "#258DED"},
      {{{"Status", "OK"}, {"Utilization", "10"}, {"Remaining Days Until Wearout", ""}}, "#258DED"},
      {{{"Status", "OK"}, {"Utilization", "10"}, {"Remaining Days Until Wearout", "57"}}, "#40D929"},
      {{{"Status", "OK"}, {"Utilization", "10"}}, "#40D929"},
  };
  nlohmann::json drives = nlohmann::json::array();
  std::vector<std::string> expected;
  for (const auto& c : kCases) {
    drives.push_back({{"deviceType", "PhysicalDrive"}, {"id", std::to_string(drives.size())}, {"marketingName", "d"},
                      {"TelvarSSDWearGauge", List(c.wear)}, {"PhysicalDriveStatus", List({{"Device Type", "0x01"}})}});
    expected.push_back(c.colour);
  }
  const nlohmann::json corvex = ControllerOf(drives);
  const nlohmann::json page = PageOf(directory, corvex);
  ASSERT_FALSE(page.is_discarded());
  EXPECT_EQ(nlohmann::json(expected), page["colours"]);
}

// The usage left is 100 minus a utilization from 0 to 100. An empty
// utilization is unknown usage, as a missing one is: read as 0, it would
// show an SSD that reported no utilization as one with all its usage left.
TEST_F(WearGaugeReportProcessTest, AnEmptyUtilizationIsUnknownUsage) {
  const std::string directory = PageDirectory();
  ASSERT_FALSE(directory.empty());
  const struct {
    std::vector<std::pair<std::string, std::string>> wear;
    const char* usage;  // the Usage Remaining row; empty when it is left out
    const char* heading;
  } kCases[] = {
      {{{"Utilization", "20"}}, "80.00%", "(Usage Remaining: 80%) 0 MB SATA SSD"},
      {{{"Utilization", "0x14"}}, "80.00%", "(Usage Remaining: 80%) 0 MB SATA SSD"},
      {{{"Utilization", ""}}, "", "0 MB SATA SSD"},
      {{{"Utilization", " "}}, "", "0 MB SATA SSD"},
      {{}, "", "0 MB SATA SSD"},
      {{{"Utilization", "101"}}, "", "0 MB SATA SSD"},
  };
  nlohmann::json drives = nlohmann::json::array();
  for (const auto& c : kCases) {
    auto wear = c.wear;
    wear.push_back({"Status", "OK"});
    wear.push_back({"Supported", "TRUE"});
    drives.push_back({{"deviceType", "PhysicalDrive"}, {"id", std::to_string(drives.size())}, {"marketingName", "d"},
                      {"TelvarSSDWearGauge", List(wear)}, {"PhysicalDriveStatus", List({{"Device Type", "0x01"}})}});
  }
  const nlohmann::json corvex = ControllerOf(drives);
  const nlohmann::json page = PageOf(directory, corvex);
  ASSERT_FALSE(page.is_discarded());
  ASSERT_EQ(std::size(kCases), page["details"].size());
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& details = page["details"][i];
    EXPECT_EQ(kCases[i].heading, details["heading"].get<std::string>());
    EXPECT_EQ(kCases[i].usage, details["rows"].value("Usage Remaining", std::string()));
  }
}

TEST_F(WearGaugeReportProcessTest, ThePageShowsDriveAndCarrierAuthentication) {
  const std::string directory = PageDirectory();
  ASSERT_FALSE(directory.empty());
  const struct {
    const char* carrier;  // nullptr: no carrier value
    const char* drive;    // nullptr: no drive value
    const char* carrierState;
    const char* driveState;  // nullptr: no drive row
  } cases[] = {
      {nullptr, "0x80", "Not Applicable", nullptr},
      {"0", "0x80", "Not Applicable", nullptr},
      {"", "0x80", "Not Applicable", nullptr},
      {"1", "0x80", "OK", "OK"},
      {"2", "0", "Failed: Communication Error", "Failed: Device failed the first authentication test"},
      {"3", "1", "Failed: This is not an authentic QM carrier", "Failed: Device failed the second authentication test"},
      {"none", "5", "Failed: This is not an authentic QM carrier",
       "Failed: Device failed at least one authentication test"},
      {"1", nullptr, "OK", nullptr},
  };
  nlohmann::json drives = nlohmann::json::array();
  for (const auto& c : cases) {
    nlohmann::json list = List({{"Device Type", "0x01"}, {"Quix Carrier Application Version", "a1"},
                                {"Quix Carrier Bootloader Version", "b1"}});
    if (c.carrier != nullptr) list.push_back({{"id", "Quix Carrier Authentication"}, {"value", c.carrier}});
    if (c.drive != nullptr) list.push_back({{"id", "Drive Authentication"}, {"value", c.drive}});
    drives.push_back(GaugedDrive(list));
  }
  const nlohmann::json corvex = {{"deviceType", "ArrayController"}, {"id", "C1"}, {"marketingName", "C1"},
                                 {"IdentifyController", List({{"Even More Controller Flags", "0x4000"}})},
                                 {"DeviceList", drives}};
  const nlohmann::json page = PageOf(directory, corvex);
  ASSERT_FALSE(page.is_discarded());
  ASSERT_EQ(std::size(cases), page["details"].size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(std::string(c.carrier != nullptr ? c.carrier : "no carrier") + " / " +
                 (c.drive != nullptr ? c.drive : "no drive"));
    const nlohmann::json& rows = page["details"][i]["rows"];
    EXPECT_EQ(c.carrierState, rows.value("Drive Carrier Authentication Status", "?"));
    EXPECT_EQ(c.driveState != nullptr ? c.driveState : "-", rows.value("Drive Authentication Status", "-"));
    const bool ok = std::string(c.carrierState) == "OK";
    EXPECT_EQ(ok ? "a1" : "-", rows.value("Quix Carrier Application Version", "-"));
    EXPECT_EQ(ok ? "b1" : "-", rows.value("Quix Carrier Bootloader Version", "-"));
  }
}

TEST_F(WearGaugeReportProcessTest, ThePageSizesEachSsdAndCountsItsPhysByTheirTexts) {
  const std::string directory = PageDirectory();
  ASSERT_FALSE(directory.empty());
  const struct {
    const char* blocks;  // nullptr: no block count
    const char* size;
    const char* phys;       // nullptr: no PHY count
    const char* phyCount;   // "?": no row
  } cases[] = {
      {nullptr, "0 MB", nullptr, "?"},      {"", "0 MB", "2", "2"},           {"1953525168", "1 TB", "0x10", "16"},
      {"2000000", "1.024 GB", "1f", "31"}, {"0x10", "0.008192 MB", "zz", "NaN"}, {"many", "NaN MB", "", "NaN"},
  };
  nlohmann::json drives = nlohmann::json::array();
  for (const auto& c : cases) {
    nlohmann::json list = List({{"Device Type", "0x01"}});
    if (c.blocks != nullptr) list.push_back({{"id", "Total Blocks"}, {"value", c.blocks}});
    if (c.phys != nullptr) list.push_back({{"id", "PHY Count"}, {"value", c.phys}});
    drives.push_back(GaugedDrive(list));
  }
  const nlohmann::json corvex = ControllerOf(drives);
  const nlohmann::json page = PageOf(directory, corvex);
  ASSERT_FALSE(page.is_discarded());
  ASSERT_EQ(std::size(cases), page["details"].size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].blocks != nullptr ? cases[i].blocks : "no block count");
    EXPECT_EQ(cases[i].size, page["details"][i]["rows"].value("Size", "?"));
    EXPECT_EQ(cases[i].phyCount, page["details"][i]["rows"].value("PHY Count", "?"));
  }
}

// A box and a bay are shown as integers by the script's own number
// conversion, in the title and in the location table alike.
TEST_F(WearGaugeReportProcessTest, ThePageShowsBoxAndBayAsIntegers) {
  const std::string directory = PageDirectory();
  ASSERT_FALSE(directory.empty());
  const struct {
    const char* port;  // the drive list's; nullptr: none
    const char* box;
    const char* bay;
    const char* location;  // the title's end
    const char* boxRow;
    const char* bayRow;
  } cases[] = {
      {"1I", "0x01", "6", "at Port 1I : Box 1 : Bay 6", "1", "6"},
      {"1I", "2.7", "03", "at Port 1I : Box 2 : Bay 3", "2", "3"},
      {"1I", "x", "y", "at Port 1I : Box NaN : Bay NaN", "NaN", "NaN"},
      {"1I", "", "", "at Port 1I : Box 0 : Bay 0", "0 (Not Applicable)", "0 (Not Applicable)"},
      {"1I", "0", "3", "at Port 1I : Box 0 : Bay 3", "0 (Not Applicable)", "3"},
      // No port at all: shown empty, never as "undefined", and no port row.
      {nullptr, "1", "6", "at Port  : Box 1 : Bay 6", "1", "6"},
  };
  nlohmann::json drives = nlohmann::json::array();
  for (const auto& c : cases) {
    nlohmann::json status = List({{"Device Type", "0x01"}, {"Physical Box", c.box}, {"Physical Bay", c.bay}});
    if (c.port != nullptr) status.push_back({{"id", "Physical Port"}, {"value", c.port}});
    drives.push_back(GaugedDrive(status));
  }
  const nlohmann::json corvex = ControllerOf(drives);
  const nlohmann::json page = PageOf(directory, corvex);
  ASSERT_FALSE(page.is_discarded());
  ASSERT_EQ(std::size(cases), page["details"].size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].box) + "/" + cases[i].bay);
    const nlohmann::json& details = page["details"][i];
    const std::string heading = details["heading"];
    EXPECT_EQ(heading.size() - std::string(cases[i].location).size(), heading.rfind(cases[i].location)) << heading;
    EXPECT_EQ(cases[i].boxRow, details["rows"].value("Box", "?"));
    EXPECT_EQ(cases[i].bayRow, details["rows"].value("Bay", "?"));
    EXPECT_EQ(cases[i].port != nullptr ? cases[i].port : "-", details["rows"].value("Port", "-"));
  }
}

}  // namespace
