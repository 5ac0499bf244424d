// "diag" as a user meets it: the built tool on a copy of a bundled topology
// writes the diagnostic report zip. The archive is read back the way a
// support engineer's tools read it (python's zipfile, xml.dom.minidom and
// html.parser, check_diag_report.py); the simulated controllers are only
// read (no BMIC write goes out), a refused command exits 1 before any
// file is opened, and a report that does not reach its file exits 1
// without "done".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::Child;
using qmvlk_test::ReadFile;
using qmvlk_test::ScratchDir;

const std::vector<std::string> kFullReportMembers = {
    "YRNReport.htm", "YRNReport.txt", "YRNReport.xml", "slot.0", "slot.0.old", "LockupDetails_slot_0.bin",
    "report.checksum"};

class DiagReportProcessTest : public ::testing::Test {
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

  // What check_diag_report.py found in the zip; texts are searched in
  // every member.
  nlohmann::json Inspect(const std::string& zip, const std::string& texts = "") {
    Child child("python3", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/check_diag_report.py", zip}, {}, texts);
    const int status = child.Wait();
    EXPECT_EQ(0, status) << child.output();
    return nlohmann::json::parse(child.output(), nullptr, false);
  }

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

  ScratchDir m_dir;
  std::string m_topology;
  nlohmann::json m_parsed;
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

TEST_F(DiagReportProcessTest, RefusedCommandsWriteNothing) {
  const struct {
    std::string command;
    std::string message;
  } cases[] = {
      {"ctrl slot=0 diag", "You must provide a filename to obtain diagnostic information."},
      {"ctrl slot=0 diag file=x.zip foo=1", "Error: Syntax error at \"foo\""},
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
  EXPECT_NE(std::string::npos, output.find("Error: The diagnostic report could not be written to /dev/full."))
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
                    "password=" + cryptoPassword, ";", "ctrl", "all", "diag", "file=s.zip"},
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
  EXPECT_EQ(std::string::npos, output.find(userPassword));
  EXPECT_EQ(std::string::npos, output.find(answer));
}

}  // namespace
