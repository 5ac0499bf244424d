// "diag" as a user meets it: the built tool on a copy of a bundled topology
// writes the diagnostic report zip. The archive is read back the way a
// support engineer's tools read it (python's zipfile, xml.dom.minidom and
// html.parser, check_diag_report.py); the simulated controllers are only
// read (no BMIC write goes out), a refused command exits 1 before any
// file is opened, and a report that does not reach its file exits 1
// without "done".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "cli/tests/diag_topology_fixture.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

const std::vector<std::string> kFullReportMembers = {
    "YRNReport.htm", "YRNReport.txt", "YRNReport.xml", "slot.0", "slot.0.old", "LockupDetails_slot_0.bin",
    "report.checksum"};

class DiagReportProcessTest : public DiagTopologyTest {
 protected:
  // The BMIC commands of the last run with the write direction (CDB 0x27).
  int BmicWrites() {
    int writes = 0;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) {
      const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
      if (cdb.compare(0, 2, "27") == 0) ++writes;
    }
    return writes;
  }
  int CommandsSent() {
    int sent = 0;
    std::istringstream lines(ReadFile(m_dir.file("commands.log")));
    for (std::string line; std::getline(lines, line);) ++sent;
    return sent;
  }

};

TEST_F(DiagReportProcessTest, OneControllerGivesTheWholeArchive) {
  const std::string before = ReadFile(m_topology);
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=r.zip", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Generating diagnostic report...done")) << output;
  const nlohmann::json zip = Inspect(m_dir.file("r.zip"));
  EXPECT_EQ(kFullReportMembers, zip["members"].get<std::vector<std::string>>());
  EXPECT_TRUE(zip["checksumOk"].get<bool>());
  EXPECT_EQ(std::vector<std::string>(kFullReportMembers.begin(), kFullReportMembers.end() - 1),
            zip["checksumNames"].get<std::vector<std::string>>());

  EXPECT_EQ("YRNReport", zip["xmlRoot"]);
  const nlohmann::json& members = zip["xmlMembers"];
  ASSERT_EQ(3u, members.size()) << members.dump();
  EXPECT_EQ(nlohmann::json::array({"YRN Version", "2.40.13.0"}), members[0]);
  EXPECT_EQ(nlohmann::json::array({"Diagnostic Module Version", "8.4.13.0"}), members[1]);
  EXPECT_EQ("Time Generated", members[2][0]);
  EXPECT_NE("", members[2][1]);

  EXPECT_TRUE(zip["htmlContainer"].get<bool>());
  EXPECT_GT(zip["htmlTagsInContainer"].get<int>(), 0);
  EXPECT_FALSE(zip["placeholderLeft"].get<bool>());
  EXPECT_TRUE(zip["htmlCrLf"].get<bool>());

  // The lock-up dump is the controller's 300-byte log as the simulated
  // controller fills it, read and left there.
  const std::string fill = std::string("Corvex C400i lock-up record") + '\0';
  std::string log;
  while (log.size() < 300) log += fill;
  log.resize(300);
  std::string hex;
  for (unsigned char c : log) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  EXPECT_EQ(hex, zip["lockups"]["LockupDetails_slot_0.bin"]);
  // The serial-output copies are the saved files, whole.
  for (const auto& file : m_parsed["files"]) {
    const std::string path = file["path"];
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(file["content"].get<std::string>().size(), zip["sizes"][name].get<std::size_t>()) << name;
  }

  EXPECT_EQ(0, BmicWrites());
  EXPECT_EQ(before, ReadFile(m_topology));
}

// The report goes to the file named as typed, though "x" is the short form
// of exit: a file "exit" in the same place is left as it was.
TEST_F(DiagReportProcessTest, AFileNamedLikeAShortFormIsTheFileWritten) {
  qmvlk_test::WriteFile(m_dir.file("exit"), "kept");
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=x", output)) << output;
  EXPECT_TRUE(ReadFile(m_dir.file("exit")) == "kept");
  EXPECT_TRUE(Inspect(m_dir.file("x"))["checksumOk"].get<bool>());
}

// A drive model with an apostrophe, ">", "&", "<" and a double quote: the
// XML report escapes the ampersand, and of the rest only what no reader
// would take ("<", the quote inside the quoted value); the file parses.
TEST_F(DiagReportProcessTest, TheXmlReportEscapesAmpersandsAndWhatWouldNotParse) {
  m_parsed["controllers"][0]["physicalDrives"][0]["model"] = "CORVEX SD'1>2&<\"3";
  Save();
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=r.zip", output)) << output;
  const std::string written = "value=\"CORVEX SD'1>2&amp;&lt;&quot;3\"";
  const nlohmann::json zip = Inspect(m_dir.file("r.zip"), written + "\ncouldn&apos;t\n");
  EXPECT_EQ("YRNReport", zip["xmlRoot"]);
  // Found in the XML member alone; nowhere an escaped apostrophe.
  EXPECT_EQ(1, zip["secretHits"].get<int>());
}

TEST_F(DiagReportProcessTest, AllControllersAndTheGeneralCommandGiveTheSameMembers) {
  const struct {
    std::string command;
    std::string file;
  } cases[] = {{"ctrl all diag file=a.zip", "a.zip"}, {"ctrl all genyrnrep file=g.zip", "g.zip"}};
  for (const auto& c : cases) {
    std::string output;
    ASSERT_EQ(0, Run(c.command, output)) << c.command << "\n" << output;
    const nlohmann::json zip = Inspect(m_dir.file(c.file));
    // Every controller is asked for its crash dump; only slot 0 keeps one.
    EXPECT_EQ(kFullReportMembers, zip["members"].get<std::vector<std::string>>()) << c.command;
    EXPECT_TRUE(zip["checksumOk"].get<bool>()) << c.command;
    EXPECT_EQ(0, BmicWrites()) << c.command;
  }
}

TEST_F(DiagReportProcessTest, TwoReportsInOneRunEachHoldTheirOwnTree) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=one.zip ; ctrl slot=1 diag file=two.zip", output)) << output;
  const nlohmann::json one = Inspect(m_dir.file("one.zip"));
  const nlohmann::json two = Inspect(m_dir.file("two.zip"));
  EXPECT_EQ(kFullReportMembers, one["members"].get<std::vector<std::string>>());
  // Slot 1 keeps neither serial output nor a lock-up log.
  EXPECT_EQ((std::vector<std::string>{"YRNReport.htm", "YRNReport.txt", "YRNReport.xml", "report.checksum"}),
            two["members"].get<std::vector<std::string>>());
  EXPECT_EQ(3u, two["xmlMembers"].size());
  EXPECT_TRUE(two["checksumOk"].get<bool>());
}

// A target that is no array controller ("noncx": the host bus adapters)
// selects no candidate: its report holds every top-level device, the NVMe
// adapter among them, also after a report of one controller in the same
// run.
TEST_F(DiagReportProcessTest, AHostBusAdapterTargetsReportHoldsTheAdapter) {
  const char* const commands[] = {"ctrl noncx diag file=b.zip", "ctrl slot=0 diag file=a.zip ; ctrl noncx diag file=b.zip"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    std::string output;
    ASSERT_EQ(0, Run(command, output)) << output;
    const nlohmann::json zip = Inspect(m_dir.file("b.zip"));
    ASSERT_TRUE(zip["devices"].is_array()) << zip.dump();
    std::vector<std::string> adapters;
    std::string reported;
    for (const nlohmann::json& device : zip["devices"]) {
      reported += device.value("deviceType", "?") + " " + device.value("marketingName", "?") + "\n";
      if (device["deviceType"] == "HBA") adapters.push_back(device.value("marketingName", "?"));
    }
    EXPECT_EQ(std::vector<std::string>{"Corvex N200"}, adapters) << reported;
  }
}

TEST_F(DiagReportProcessTest, RefusedCommandsWriteNothing) {
  const struct {
    std::string command;
    std::string message;
  } cases[] = {
      {"ctrl slot=0 diag", "You must provide a filename to obtain diagnostic information."},
      {"ctrl slot=0 diag file=", "You must provide a filename to obtain diagnostic information."},
      {"ctrl slot=0 genyrnrep file", "You must provide a filename to obtain diagnostic information."},
      // A word no command knows is a syntax error, as for every command;
      // a parameter the report does not take is its own refusal.
      {"ctrl slot=0 diag file=x.zip foo=1", "Error: Syntax error at \"foo\""},
      {"ctrl slot=0 genssdrep file=x.zip foo", "Error: Syntax error at \"foo\""},
      {"ctrl slot=0 diag file=x.zip 1", "Error: Syntax error at \"1\""},
      {"ctrl slot=0 diag file=x.zip logs", "Error: Syntax error at \"logs\""},
      {"ctrl slot=0 diag file=x.zip zip=", "Error: Syntax error at \"zip\""},
      {"ctrl slot=0 diag file=x.zip duration=1", "Error: Invalid parameters."},
      {"ctrl slot=0 diag file=x.zip logs=on zip=1", "Error: Invalid for this report type."},
      {"ctrl slot=0 diag file=missing/x.zip", "Error: Could not open file"},
  };
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(1, Run(c.command, output)) << c.command;
    EXPECT_NE(std::string::npos, output.find(c.message)) << c.command << "\n" << output;
    EXPECT_EQ(std::string::npos, output.find("done")) << c.command << "\n" << output;
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("x.zip"))) << c.command;
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("missing"))) << c.command;
  }
}

TEST_F(DiagReportProcessTest, AReportThatCannotBeWrittenFailsTheCommand) {
  // /dev/full takes the open and refuses every write: the archive never
  // reaches it, and the command must say so instead of "done".
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 diag file=/dev/full", output));
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(
      output, "Error: The diagnostic report could not be written to /dev/full: writing it failed (No space left on "
              "device)."))
      << output;
  EXPECT_EQ(std::string::npos, output.find("done")) << output;
}

TEST_F(DiagReportProcessTest, SecretsSetBeforeTheReportStayOutOfIt) {
  Load("encryption-lab.json");
  const std::string userPassword = "New#User99";
  const std::string answer = "Blue-Harbour-1977";
  const std::string cryptoPassword = "Crypto#Lab1";
  std::string output;
  ASSERT_EQ(0, Run({"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=" + userPassword, "user=crypto",
                    "password=" + cryptoPassword, ";", "ctrl", "slot=1", "setrecoveryparams",
                    "question=Name of the first data centre?", "answer=" + answer, "user=crypto",
                    "password=" + cryptoPassword, ";", "ctrl", "all", "diag", "file=s.zip", ";", "ctrl", "all", "diag",
                    "file=w.zip", "ssdrpt=on"},
                   output))
      << output;
  // The stored secrets and keys of every engine, as the controllers keep
  // them after the chain (salts and digests).
  std::vector<std::string> keys;
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(m_topology));
  for (const auto& controller : saved["controllers"]) {
    const nlohmann::json engine =
        controller.value("information", nlohmann::json::object()).value("encryption", nlohmann::json::object());
    for (const char* field : {"cryptoPassword", "userPassword", "recoveryAnswer", "localKey", "remoteKey",
                              "bootPassword"}) {
      if (!engine.contains(field) || !engine[field].is_object()) continue;
      for (const auto& part : engine[field].items())
        if (part.value().is_string()) keys.push_back(part.value());
    }
  }
  ASSERT_FALSE(keys.empty());
  std::string texts = userPassword + "\n" + answer + "\n" + cryptoPassword + "\n";
  for (const std::string& key : keys) texts += key + "\n";
  const nlohmann::json zip = Inspect(m_dir.file("s.zip"), texts);
  EXPECT_EQ(3u, zip["xmlMembers"].size());
  EXPECT_EQ(0, zip["secretHits"].get<int>());
  // The SSD wear-gauge report of the same controllers.
  const nlohmann::json wear = Inspect(m_dir.file("w.zip"), texts);
  EXPECT_TRUE(wear["wearGauge"].is_object()) << wear.dump().substr(0, 400);
  EXPECT_EQ(0, wear["secretHits"].get<int>());
  EXPECT_EQ(std::string::npos, output.find(userPassword));
  EXPECT_EQ(std::string::npos, output.find(answer));
}

TEST_F(DiagReportProcessTest, SecretsStayOutOfTheLogZip) {
  Load("encryption-lab.json");
  const std::string userPassword = "New#User99";
  const std::string cryptoPassword = "Crypto#Lab1";
  std::string output;
  ASSERT_EQ(0, Run({"ctrl", "slot=1", "setpasswd", "suser=user", "spassword=" + userPassword, "user=crypto",
                    "password=" + cryptoPassword, ";", "ctrl", "all", "diag", "file=l.zip", "logs=on"},
                   output))
      << output;
  std::string texts = userPassword + "\n" + cryptoPassword + "\n";
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(m_topology));
  for (const auto& controller : saved["controllers"]) {
    const nlohmann::json engine =
        controller.value("information", nlohmann::json::object()).value("encryption", nlohmann::json::object());
    for (const auto& field : engine.items())
      if (field.value().is_object())
        for (const auto& part : field.value().items())
          if (part.value().is_string() && part.value().get<std::string>().size() >= 8) texts += part.value().get<std::string>() + "\n";
  }
  const nlohmann::json zip = Inspect(m_dir.file("l.zip"), texts);
  EXPECT_FALSE(zip["members"].empty());
  EXPECT_EQ(0, zip["secretHits"].get<int>());
  EXPECT_EQ(std::string::npos, output.find(userPassword));
}

}  // namespace

namespace {

// The devices of a report by name, and the one whose name ends with tail.
const nlohmann::json& DeviceEndingWith(const nlohmann::json& zip, const std::string& tail) {
  static const nlohmann::json none;
  for (const nlohmann::json& device : zip["devices"]) {
    const std::string name = device["marketingName"];
    if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) return device;
  }
  ADD_FAILURE() << "no device " << tail;
  return none;
}

const nlohmann::json& SectionStartingWith(const nlohmann::json& device, const std::string& head) {
  static const nlohmann::json none;
  for (const nlohmann::json& section : device["sections"])
    if (section["id"].get<std::string>().rfind(head, 0) == 0) return section;
  ADD_FAILURE() << "no section " << head << " in " << device.value("marketingName", "");
  return none;
}

}  // namespace

TEST_F(DiagReportProcessTest, EveryReportDeviceHasItsRecordInWalkOrder) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=r.zip", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("r.zip"));
  ASSERT_TRUE(zip["devices"].is_array()) << zip.dump();

  // Arrays with their logical drives first, then the cages with their
  // drives by bay, then the expander; each below its nearest recorded
  // ancestor. Drive cages hold no structures of a device of their own
  // beyond their bus parameters.
  std::vector<std::string> order;
  for (const nlohmann::json& device : zip["devices"]) {
    std::string name = device["marketingName"];
    const std::string::size_type location = name.rfind(' ');
    if (name.rfind("Physical Drive", 0) == 0) name = name.substr(location + 1);
    order.push_back(name + " < " + (device["under"].is_null() ? "-" : device["under"].get<std::string>()));
  }
  const std::string controller = "Corvex C400i in Embedded Slot";
  const std::string cage1 = "Internal Drive Cage at Port 1I : Box 1";
  const std::string cage2 = "Internal Drive Cage at Port 2I : Box 1";
  std::vector<std::string> expected = {controller + " < -",
                                       "SAS Array A < " + controller,
                                       "Logical Drive 1 < SAS Array A",
                                       "SAS Array B < " + controller,
                                       "Logical Drive 2 < SAS Array B",
                                       "SAS Array C < " + controller,
                                       "Logical Drive 3 < SAS Array C",
                                       "SAS SSD Zephcache Array D < " + controller,
                                       "Logical Drive 4 (Zephcache for Logical Drive 2) < SAS SSD Zephcache Array D",
                                       cage1 + " < " + controller};
  for (int bay = 1; bay <= 8; ++bay)
    expected.push_back("1I:1:" + std::to_string(bay) + " < " + cage1);
  expected.push_back(cage2 + " < " + controller);
  for (int bay = 1; bay <= 7; ++bay)
    expected.push_back("2I:1:" + std::to_string(bay) + " < " + cage2);
  expected.push_back("Controller Expander < " + controller);
  EXPECT_EQ(expected, order);

  for (const nlohmann::json& device : zip["devices"]) {
    const std::string name = device["marketingName"];
    EXPECT_EQ(1, device["errors"].get<int>()) << name;
    EXPECT_TRUE(device["port"].is_null()) << name;
    for (const nlohmann::json& section : device["sections"]) {
      std::string id = section["id"];
      for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(std::string::npos, id.find("created")) << name << ": " << id;
      if (id.rfind("surface status", 0) == 0) {
        EXPECT_EQ("ArrayController", device["deviceType"]) << name;
      }
    }
  }
  EXPECT_EQ("ArrayController", zip["devices"][0]["deviceType"]);
  SectionStartingWith(zip["devices"][0], "Surface Status");

  // The controller's drive maps: one row per drive with its position, the
  // drive and its status.
  const nlohmann::json& identify = SectionStartingWith(zip["devices"][0], "Identify Controller");
  ASSERT_FALSE(identify["rows"].empty());
  for (const nlohmann::json& row : identify["rows"]) {
    ASSERT_GE(row.size(), 3u) << row.dump();
    EXPECT_EQ("Position", row[1]) << row.dump();
    EXPECT_EQ("Status", row[row.size() - 1]) << row.dump();
  }

  // 1I:1:7's log has wrapped: its entries come oldest first, each once,
  // with the sense code before its qualifier.
  const nlohmann::json& log = SectionStartingWith(DeviceEndingWith(zip, "1I:1:7"), "Serial SCSI Physical Drive Error Log");
  ASSERT_FALSE(log["entries"].empty());
  std::vector<std::string> times;
  for (const nlohmann::json& entry : log["entries"]) {
    std::vector<std::string> ids;
    for (const nlohmann::json& field : entry) {
      ids.push_back(field[0]);
      if (field[0] == "Reference Time") times.push_back(field[1]);
    }
    const auto code = std::find(ids.begin(), ids.end(), "ASC");
    ASSERT_NE(ids.end(), code) << entry.dump();
    EXPECT_EQ("ASCQ", *(code + 1)) << entry.dump();
  }
  ASSERT_EQ(log["entries"].size(), times.size());
  for (std::size_t i = 1; i < times.size(); ++i)
    EXPECT_LT(std::stoul(times[i - 1], nullptr, 16), std::stoul(times[i], nullptr, 16)) << i;

  // 1I:1:8 keeps only cached statistics; the variation is in the title.
  const nlohmann::json& refused = DeviceEndingWith(zip, "1I:1:8");
  SectionStartingWith(refused, "Monitor and Performance Statistics (Since Factory - Cached Values)");
  SectionStartingWith(refused, "Monitor and Performance Statistics (Since Reset - Cached Values)");

  // Workload figures: the SATA SSD with its remaining usage, the rotating
  // drive with its rating and no usage figure; other drives have none.
  const nlohmann::json& ssd = SectionStartingWith(DeviceEndingWith(zip, "1I:1:6"), "Workload Information")["values"];
  EXPECT_EQ("87.50", ssd["SSD Usage Remaining (%)"]);
  EXPECT_EQ("12.000000", ssd["Month(s) of Operation"]);
  EXPECT_EQ("0.166667", ssd["Workload Rate (TB/Month)"]);
  const nlohmann::json& disk = SectionStartingWith(DeviceEndingWith(zip, "1I:1:5"), "Workload Information")["values"];
  EXPECT_EQ("550", disk["Workload Rating (TB/Yr)"]);
  EXPECT_EQ("Not Applicable", disk["SSD Usage Remaining (%)"]);
  for (const nlohmann::json& section : DeviceEndingWith(zip, "1I:1:4")["sections"])
    EXPECT_NE("Workload Information", section["id"]);

  // The text lists the controller and its part; the page has one table
  // per device after its top table.
  const std::string text = zip["text"];
  EXPECT_NE(std::string::npos, text.find("Device Summary:\r\n   " + controller)) << text.substr(0, 400);
  EXPECT_NE(std::string::npos, text.find("Report for " + controller));
  std::vector<std::string> ids;
  for (const nlohmann::json& device : zip["devices"]) ids.push_back(device["id"]);
  std::vector<std::string> tables = zip["htmlDeviceTables"];
  ASSERT_FALSE(tables.empty());
  EXPECT_EQ(ids, std::vector<std::string>(tables.begin() + 1, tables.end()));
  EXPECT_EQ(0, BmicWrites());
}

TEST_F(DiagReportProcessTest, WorkloadTotalsOfTheLargestCountsDoNotWrap) {
  // report-lab's 1I:1:3 has read 2^64 - 1 blocks and written 5.
  Load("report-lab.json");
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=r.zip", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("r.zip"));
  const nlohmann::json& figures =
      SectionStartingWith(DeviceEndingWith(zip, "1I:1:3"), "Workload Information")["values"];
  EXPECT_EQ("18446744073709551615", figures["Total LBA Read"]);
  EXPECT_EQ("9444732965.739290", figures["Total Bytes Read (TB)"]);
  EXPECT_EQ("0.000000", figures["Total Bytes Written (TB)"]);
  EXPECT_EQ("9444732965.739290", figures["Total Combined Read/Write Bytes (TB)"]);
  EXPECT_EQ("105205692.606846", figures["Workload Rate (TB/Month)"]);
  EXPECT_EQ("1262468311.282157", figures["Projected Rate (TB/Year)"]);
}

TEST_F(DiagReportProcessTest, AFailedSenseIsASectionOfCriticalFields) {
  m_parsed["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x70"}, {"after", 0}, {"commandStatus", 4}}});
  std::filesystem::remove(m_topology);
  std::ofstream(m_topology) << m_parsed.dump(2);
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=f.zip", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("f.zip"));
  const nlohmann::json& failed = SectionStartingWith(zip["devices"][0], "Surface Status");
  ASSERT_FALSE(failed["levels"].empty());
  EXPECT_EQ("0x0004", failed["values"]["Command Status"]);
  for (const nlohmann::json& level : failed["levels"]) EXPECT_EQ("Critical", level);
  // The other sections are read as before.
  const nlohmann::json& identify = SectionStartingWith(zip["devices"][0], "Identify Controller");
  for (const nlohmann::json& level : identify["levels"]) EXPECT_NE("Critical", level);
}

// A controller that answers its first two identifies (the start-up's and
// the first command's, which reads its controller afresh) and then refuses
// every one, the second command's own among them (the report shares the
// reads of its command, each structure read once): the report names it as
// a controller whose slot is not known, in its records and in its lock-up member, never with the bare
// "UNKNOWN" of discovery.
const char kIdentifyFailsFromTheSecondCommand[] = "ctrl slot=0 show ; ";

TEST_F(DiagReportProcessTest, AControllerWhoseIdentifyFailsIsInAnUnknownSlot) {
  m_parsed["controllers"][0]["faults"] =
      nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 2}}});
  Save();
  std::string output;
  ASSERT_EQ(0, Run(std::string(kIdentifyFailsFromTheSecondCommand) + "ctrl slot=0 diag file=u.zip", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("u.zip"), "in slot UNKNOWN\nslot_UNKNOWN\n");
  ASSERT_TRUE(zip["devices"].is_array()) << zip.dump();
  ASSERT_FALSE(zip["devices"].empty());
  EXPECT_EQ("Corvex C400i in Unknown Slot", zip["devices"][0]["marketingName"]);
  EXPECT_NE(std::string::npos, zip["text"].get<std::string>().find("Report for Corvex C400i in Unknown Slot"));
  // Without a slot and without a serial number read, the lock-up member
  // of the report's only controller has no name part.
  const std::vector<std::string> members = zip["members"].get<std::vector<std::string>>();
  EXPECT_NE(members.end(), std::find(members.begin(), members.end(), "LockupDetails_.bin"))
      << zip["members"].dump();
  for (const std::string& member : members) EXPECT_EQ(std::string::npos, member.find("UNKNOWN")) << member;
  EXPECT_EQ(0, zip["secretHits"].get<int>());
  EXPECT_TRUE(zip["checksumOk"].get<bool>());
  EXPECT_EQ(0, BmicWrites());
}

// The same controller: its failed identify on the second command's fresh
// read leaves out of the tree what the first command read below it, so
// "show config" lists no array, logical drive or physical drive of it and
// ends in the controller's error, and the report holds none of them beside
// the controller's record, whose text tells that it did not respond.
TEST_F(DiagReportProcessTest, AControllerWhoseIdentifyFailsHasNoDeviceBelowIt) {
  m_parsed["controllers"][0]["faults"] =
      nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 2}}});
  Save();
  std::string config;
  ASSERT_EQ(1, Run(std::string(kIdentifyFailsFromTheSecondCommand) + "ctrl slot=0 show config", config)) << config;
  EXPECT_NE(std::string::npos, config.find("The controller information could not")) << config;
  const std::size_t listing = config.find("Corvex C400i in Slot 0");
  ASSERT_NE(std::string::npos, listing) << config;
  for (const char* kind : {"   array ", "logicaldrive ", "physicaldrive "})
    EXPECT_EQ(std::string::npos, config.find(kind, listing)) << kind << config;
  Load("diag-lab.json");
  m_parsed["controllers"][0]["faults"] =
      nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 2}}});
  Save();

  std::string output;
  ASSERT_EQ(0, Run(std::string(kIdentifyFailsFromTheSecondCommand) + "ctrl slot=0 diag file=u.zip", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("u.zip"));
  ASSERT_TRUE(zip["devices"].is_array()) << zip.dump();
  ASSERT_FALSE(zip["devices"].empty());
  EXPECT_EQ("Corvex C400i in Unknown Slot", zip["devices"][0]["marketingName"]);
  for (const nlohmann::json& device : zip["devices"]) {
    const std::string name = device["marketingName"];
    EXPECT_EQ(std::string::npos, name.find(" Array ")) << name;
    EXPECT_NE(0u, name.rfind("Logical Drive", 0)) << name;
    EXPECT_EQ(std::string::npos, name.find(" 1I:")) << name;
  }
  // Its row in the report's error list.
  EXPECT_NE(std::string::npos,
            zip["text"].get<std::string>().find("Corvex C400i in Unknown Slot Critical The "
                                                "controller did not respond correctly to configuration commands."));
  EXPECT_TRUE(zip["checksumOk"].get<bool>());
  EXPECT_EQ(0, BmicWrites());
}

namespace {

// The lab's nvme controller is a host bus adapter of its own, with its
// record after the controllers'. Its namespace is no storage volume of the
// platform, so the adapter's record has no drive below it.
TEST_F(DiagReportProcessTest, TheNvmeAdapterHasItsRecordAndNoDrive) {
  std::string output;
  ASSERT_EQ(0, Run("ctrl all diag file=a.zip", output)) << output;
  const nlohmann::json zip = Inspect(m_dir.file("a.zip"));
  ASSERT_TRUE(zip["devices"].is_array()) << zip.dump();
  const nlohmann::json& devices = zip["devices"];
  ASSERT_GE(devices.size(), 1u);
  const nlohmann::json& adapter = devices[devices.size() - 1];
  EXPECT_EQ("HBA", adapter["deviceType"]);
  EXPECT_EQ("Corvex N200", adapter["marketingName"]);
  EXPECT_TRUE(adapter["under"].is_null());
  const nlohmann::json& info = SectionStartingWith(adapter, "Host Bus Adapter Info");
  EXPECT_EQ("NVMe", info["values"].value("Adapter Type", "?"));
  EXPECT_EQ("CVXNDGL00001", info["values"].value("Serial Number", "?"));
  EXPECT_EQ("N2.1", info["values"].value("Firmware Version", "?"));
  for (const nlohmann::json& device : devices) EXPECT_NE("Corvex N200", device["under"]) << device.dump();
  EXPECT_EQ(0, BmicWrites());
}

}  // namespace
